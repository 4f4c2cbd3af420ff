#pragma once
// The blast of rockets, grenades and cars: once, when its object starts, it plays one of its
// explosion sounds, pushes every rigid body in reach away from the centre and sends every collider
// in reach the full `damage` with "Damage" (no falloff), then removes its object after `waitTime`
// unless `Timeoff` is set.
//
// Choices where the content may fall short:
//  - Place 0 of `explodeSounds` is never drawn when there are two or more; a single clip is played
//    as it is, and an empty list plays nothing.
//  - Trigger volumes (pickup boxes, a car's touch zone) are zones, not bodies: the blast ignores them.

#include <vector>

#include "core/world.h"

namespace pavouk {

class AudioSource;

class explosionForce : public Component {
public:
    static constexpr std::string_view kTypeName = "explosionForce";
    static void describe(TypeBuilder<explosionForce>& t);

    /// Reach of the blast, world units.
    float radius = 5;
    /// Strength of the push.
    float power = 200;
    /// Sent with "Damage" to each collider in reach and upwards, whatever its distance.
    float damage = 150;
    /// Seconds until the object removes itself.
    float waitTime = 5;
    /// When set the object stays after its blast.
    bool Timeoff = false;
    /// Explosion sounds; one of places 1.. is played.
    std::vector<AssetRef> explodeSounds;
    /// The object's own audio source, looked up at start.
    Ref<AudioSource> myaudio;

    /// Lift of the push: the centre is lowered this far for the direction.
    static constexpr float kUpwardsModifier = 3;

    void start() override;

    /// The place of `explodeSounds` to play, or -1 for none.
    [[nodiscard]] int chooseSound();
};

}  // namespace pavouk
