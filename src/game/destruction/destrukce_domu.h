#pragma once
// A destructible building. Each hit ("Damage") costs half its amount of durability and shakes the
// building briefly with a random hit sound; when the durability is used up the building collapses:
// it sinks into the ground at 2.5 units per second while shaking sideways, small explosions burst
// every fifth frame on a rectangle 2.5 units outside its footprint, a dust emitter covers the
// footprint, and when it has sunk by its full height it is removed and "SkoreDomy" is stored as
// four times its starting durability.
//
// The building's mesh (a MeshRenderer on its own object) gives its size. The component is idle
// (its per-frame step off) until the first hit.
//
// Choices where the design leaves room:
//  - "Damage" arrives as a decimal; the message layer truncates it toward zero before the halving
//    (49.9 → 49 → 24). The same rule holds for vehicles.
//  - The burst height is drawn from the depth already sunk (inclusive) to the height (exclusive),
//    in the building's own units; once the sunk depth has reached the height (the last frame) the
//    range is empty and the burst goes off at the sunk depth, i.e. at ground level. The sunk depth is
//    measured as start y − current y, so buildings below y = 0 burst where they stand too.
//  - The explosion effect loaded at the collapse is kept inactive as the source of the bursts, so
//    it never goes off on its own at the resource's placement; it goes with the building.
//  - Dust is placed over the footprint before it is switched on (its first burst went off at the
//    resource's own placement, the world origin, otherwise).
//  - The collapse leaves `rubble` behind: a template spawned at the footprint and scaled to it (a
//    low pile with its collider and navmesh footprint), so a fallen house is still cover and still
//    in the spiders' way. Empty: nothing is left.
//  - A building without a mesh logs an error and shakes about where it stands (not the origin);
//    with no height it is removed at the first step of its collapse. Missing effect resources are
//    logged and the collapse goes on without them.

#include <array>
#include <vector>

#include "core/world.h"
#include "mesh/mesh_data.h"

namespace pavouk {

class AudioSource;

class Destrukce_domu : public Component {
public:
    /// The building's state.
    enum class State { INACTIVE = 0, ACTIVE = 1, HIT_SHAKE = 2, SHAKE = 3, HIT_DESTROY = 4, DESTROY = 5 };

    static constexpr std::string_view kTypeName = "Destrukce_domu";
    static void describe(TypeBuilder<Destrukce_domu>& t);

    State state = State::INACTIVE;
    /// Durability.
    int zivotnost = 100;
    /// The building's score: its starting durability.
    int Skore = 100;
    /// The collapse has begun; hits are ignored from then on.
    bool dead = false;
    /// Current shake amplitude, world units.
    float shakeIntensity = 0;
    /// Current sideways offset from `sourcePosition`.
    Vec3 shakeVector{0};
    /// The building's position at start.
    Vec3 sourcePosition{0};
    /// The mesh's bounds in its own axes, taken at start.
    Bounds bounds;
    /// Height of `bounds`.
    float height = 0;
    /// Hit sounds.
    std::vector<AssetRef> zvuky;
    /// The building's audio source, looked up at start.
    Ref<AudioSource> audio;
    /// The explosion effect loaded at the collapse, the source of the bursts.
    ObjectRef vybuch;
    /// The burst spawned last.
    ObjectRef bod2;
    /// The dust emitter spawned at the collapse.
    ObjectRef destructionEmitter;
    /// What the collapse leaves on the footprint, scaled to it (x, z) and to a fraction of the height.
    TemplateRef rubble;
    /// The rubble spawned by the collapse.
    ObjectRef rubbleLeft;

    /// Resource paths of the two effects.
    static constexpr std::string_view kExplosionResource = "Effects/ExplosionDefault_Prefab";
    static constexpr std::string_view kDustResource = "Effects/BuildingDestructionEmitter_Prefab";
    /// Stored score key.
    static constexpr std::string_view kScoreKey = "SkoreDomy";
    /// Shake decay: intensity lost per second is 1 / kShakeDecay.
    static constexpr float kShakeDecay = 1.8f;
    /// Sinking speed, units per second.
    static constexpr float kSinkSpeed = 2.5f;
    /// Bursts lie this far outside the footprint.
    static constexpr float kBurstMargin = 2.5f;
    /// Lifetime of one burst, seconds.
    static constexpr float kBurstSeconds = 0.5f;
    /// Lifetime of the dust after the collapse, seconds.
    static constexpr float kDustLinger = 1.2f;
    /// The rubble pile's height: this share of the building's, within the limits below.
    static constexpr float kRubbleShare = 0.2f;
    static constexpr float kRubbleLow = 1.0f;
    static constexpr float kRubbleHigh = 2.2f;

    void start() override;
    /// The state step.
    void update() override;
    void onDestroy() override;

    /// "Damage": half of `d` (truncated) off the durability, then a shake or the collapse.
    void Damage(int d);
    /// The end of the collapse: dust out, score stored, building removed.
    void Kill();

private:
    void collapseStep();
    void burst();
    [[nodiscard]] Vec3 randomUnitVector();
    void playHitSound();
    void leaveRubble();

    bool killed_ = false;
};

}  // namespace pavouk

template <>
struct pavouk::EnumTraits<pavouk::Destrukce_domu::State> {
    using S = pavouk::Destrukce_domu::State;
    static constexpr std::array values{std::pair{std::string_view("INACTIVE"), S::INACTIVE},
                                       std::pair{std::string_view("ACTIVE"), S::ACTIVE},
                                       std::pair{std::string_view("HIT_SHAKE"), S::HIT_SHAKE},
                                       std::pair{std::string_view("SHAKE"), S::SHAKE},
                                       std::pair{std::string_view("HIT_DESTROY"), S::HIT_DESTROY},
                                       std::pair{std::string_view("DESTROY"), S::DESTROY}};
};
