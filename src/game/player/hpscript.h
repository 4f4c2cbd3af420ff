#pragma once
// The health box: the player walking into it gains 500 health (no upper limit) while below twice
// the maximum; then the box is taken and disappears a second later. Otherwise it stays.

#include "core/world.h"

namespace pavouk {

class HPScript : public Component {
public:
    static constexpr std::string_view kTypeName = "HPScript";
    static void describe(TypeBuilder<HPScript>&) {}

    /// Health a box gives.
    static constexpr float kGain = 500;

    void onTriggerEnter(Collider& other) override;

private:
    bool pouzito = false;  // taken
};

}  // namespace pavouk
