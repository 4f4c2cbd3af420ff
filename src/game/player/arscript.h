#pragma once
// The armour box: the player walking into it gains 1000 armour (no upper limit) while below the
// armour maximum; then the box is taken and disappears a second later. Otherwise it stays.

#include "core/world.h"

namespace pavouk {

class ARScript : public Component {
public:
    static constexpr std::string_view kTypeName = "ARScript";
    static void describe(TypeBuilder<ARScript>&) {}

    /// Armour a box gives.
    static constexpr float kGain = 1000;

    void onTriggerEnter(Collider& other) override;

private:
    bool pouzito = false;  // taken
};

}  // namespace pavouk
