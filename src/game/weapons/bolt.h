#pragma once
// A crossbow bolt in flight (its speed is so high that it keeps its heading): at the first contact sends
// "Damage" with `damage` to what it struck (the body's object, else the collider's, and upwards),
// pushes it along the flight, leaves `impact` there and is gone. One that strikes nothing is
// removed after `waitTime` seconds.

#include "core/world.h"

namespace pavouk {

class bolt : public Component {
public:
    static constexpr std::string_view kTypeName = "bolt";
    static void describe(TypeBuilder<bolt>& t);

    /// Sent with "Damage" to what the bolt strikes.
    float damage = 150;
    /// Push along the flight on a struck rigid body.
    float force = 300;
    /// Lifetime of a bolt that strikes nothing, seconds.
    float waitTime = 4;
    /// Left where it strikes (optional).
    TemplateRef impact;

    void start() override;
    void onContactBegin(const Contact& contact) override;

private:
    bool struck_ = false;
};

}  // namespace pavouk
