#pragma once
// The grenade thrower: an inactive child of every weapon that the weapon's grenade routine switches
// on for one throw. On "throwstuff" it plays its throw clip ("throwAnim") and sound and, `ejectdelay`
// seconds later, spawns `projectile` at its placement and throws it forward and a quarter of that
// upward. A second "throwstuff" while the clip plays is refused. Switched off before the release
// (a clip shorter than the delay), it throws nothing.

#include "core/world.h"

namespace pavouk {

class AudioSource;

class throwgrenade : public Component {
public:
    static constexpr std::string_view kTypeName = "throwgrenade";
    static void describe(TypeBuilder<throwgrenade>& t);

    /// Forward force of the throw; the upward part is a quarter of it.
    float throwforce = 200;
    /// Seconds from the start of the throw clip to the release.
    float ejectdelay = 1;
    /// The grenade to spawn.
    TemplateRef projectile;
    /// Played at the start of a throw.
    AssetRef throwSound;
    /// Plays `throwSound`.
    Ref<AudioSource> myAudioSource;

    /// The clip on the thrower's Animation.
    static constexpr std::string_view kThrowClip = "throwAnim";

    /// "throwstuff": starts a throw unless one is under way.
    void throwstuff();

private:
    Routine throwprojectile(float delay);
    bool warnedClips_ = false;
};

}  // namespace pavouk
