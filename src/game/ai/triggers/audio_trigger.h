#pragma once
// A trigger that hears sounds played on the tagged objects (or below them), and can send a seek
// state after the nearest one it hears.

#include <string>
#include <string_view>
#include <vector>

#include "ai/core/base_trigger.h"

namespace pavouk {

class AudioSource;
class SeekState;

/// Fires when a sound on a tagged object is still louder than `volumeTriggerLevel` after its fade
/// over the distance to the enemy.
class AudioTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "AudioTrigger";
    static void describe(TypeBuilder<AudioTrigger>& t);

    /// When the list of sources is gathered again.
    CachePoint audioCachePoint = CachePoint::StateChanged;
    float volumeTriggerLevel = 0.01f;
    /// Hand the nearest source heard to `seekState` as its target.
    bool setAudioTransformAsSeekTarget = false;
    Ref<SeekState> seekState;
    /// The audio sources at or below the tagged objects, in order (run-time cache).
    std::vector<Ref<AudioSource>> audioSources;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Audio Trigger"; }

    /// Gathers the sources again.
    void CacheAudioSources();
    /// Whether `source`, `distance` metres away, is heard above the trigger level.
    [[nodiscard]] bool IsAudible(const AudioSource& source, float distance) const;

    void awake() override;
    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;
};

}  // namespace pavouk
