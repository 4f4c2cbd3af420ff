#pragma once
// The player's own options, on the player's object: the field of view and the weapon's bob with the
// steps. The weapons drive the view's field of view each frame toward their resting and aiming
// values; the option sets the resting one and scales the aiming one by the same ratio, so aiming
// still zooms as much. Head-bob off stills the weapon's step bob (the landing dip stays).
//
// The content's values are taken when the player is created, so the options can be changed back
// and forth any number of times.

#include <vector>

#include "core/world.h"

namespace pavouk {

class Firearm;
class WeaponRoot;

class PlayerOptions : public Component {
public:
    static constexpr std::string_view kTypeName = "PlayerOptions";
    static void describe(TypeBuilder<PlayerOptions>& t) { t.field("camera", &PlayerOptions::camera); }

    /// The view's camera; its field of view is set at once (the weapons ease it from there).
    ObjectRef camera;

    /// Takes the weapons' own values.
    void awake() override;
    /// Applies the stored options.
    void start() override;
    /// `fov` degrees at rest; `headBob` false stills the step bob.
    void apply(float fov, bool headBob);

private:
    struct WeaponFov {
        Ref<Firearm> weapon;
        float normal;
        float aim;
    };
    struct Bob {
        Ref<WeaponRoot> root;
        float normal;
        float aim;
    };
    std::vector<WeaponFov> weapons_;
    std::vector<Bob> bobs_;
    bool captured_ = false;
};

}  // namespace pavouk
