#pragma once
// A flying rocket: pushed forward every frame, it explodes at the first physical contact (the
// explosion upright, whatever the rocket's heading) and vanishes unexploded after `waitTime` seconds.
// Its rigid body gets continuous collision from the physics world, so it does not pass through
// thin walls at speed.

#include "core/world.h"

namespace pavouk {

class rocket : public Component {
public:
    static constexpr std::string_view kTypeName = "rocket";
    static void describe(TypeBuilder<rocket>& t);

    /// Forward force applied every frame.
    float speed = 100;
    /// Spawned at the point of impact.
    TemplateRef explosion;
    /// Lifetime, seconds, after which the rocket vanishes without exploding.
    float waitTime = 5;

    void start() override;
    void update() override;
    void onContactBegin(const Contact& contact) override;

private:
    bool exploded_ = false;
    bool warnedBody_ = false;
};

}  // namespace pavouk
