/*
 * Fires when the enemy can hear at least one of a cached set of audio sources. The cache is filled
 * from the finder's objects at creation, on Init or on each evaluation, as `audioCachePoint` says.
 * Evaluate looks for the nearest audible source and can hand its object to a seek state as the
 * target.
 */
#include "ai/triggers/audio_trigger.h"

#include <cmath>
#include <limits>

#include "ai/core/ai_behaviors.h"
#include "ai/states/seek_state.h"
#include "audio/audio_source.h"

namespace pavouk {

void AudioTrigger::describe(TypeBuilder<AudioTrigger>& t) {
    t.base<BaseTrigger>()
        .field("audioCachePoint", &AudioTrigger::audioCachePoint)
        .field("volumeTriggerLevel", &AudioTrigger::volumeTriggerLevel)
        .field("setAudioTransformAsSeekTarget", &AudioTrigger::setAudioTransformAsSeekTarget)
        .field("seekState", &AudioTrigger::seekState);
}

void AudioTrigger::CacheAudioSources() {
    audioSources.clear();
    for (const ObjectRef& ref : finder().GetTransforms()) {
        const SceneObject* o = ref.get();
        if (!o) continue;
        // Sources on child objects count too, so a tagged parent is enough.
        for (AudioSource* s : o->getComponentsInChildren<AudioSource>()) audioSources.emplace_back(s);
    }
}

void AudioTrigger::awake() {
    BaseTrigger::awake();
    if (audioCachePoint == CachePoint::OnCreation) CacheAudioSources();
}

void AudioTrigger::Init(AIBehaviors& fsm) {
    (void)fsm;
    if (audioCachePoint == CachePoint::StateChanged) CacheAudioSources();
}

bool AudioTrigger::IsAudible(const AudioSource& source, float distance) const {
    // The fade as the enemy reckons it, which is not the one the mixer applies to logarithmic sources.
    float attenuation = 1;
    // Linear fade from 2 to 10 metres gives 0.5 at 6 metres; a zero span means no fade. Other
    // modes stay at full level up to 2 metres, then drop to 0.25 at 5.
    if (source.rolloffMode == AudioRolloff::Linear) {
        const float span = source.maxDistance - source.minDistance;
        attenuation = 1 - (span != 0 ? clamp01((distance - source.minDistance) / span) : 0.0f);
    } else if (distance - 1 > 1) {
        attenuation = 1 / (distance - 1);
    }
    for (const float sample : source.latestOutputSamples()) {
        const float level = std::abs(sample);
        if (level > volumeTriggerLevel && level * attenuation > volumeTriggerLevel) return true;
    }
    return false;
}

bool AudioTrigger::Evaluate(AIBehaviors& fsm) {
    if (audioCachePoint == CachePoint::EveryFrame) CacheAudioSources();
    const Vec3 here = fsm.transform().position();
    float best = std::numeric_limits<float>::infinity();
    const AudioSource* heard = nullptr;
    for (const Ref<AudioSource>& ref : audioSources) {
        const AudioSource* source = ref.get();
        if (!source) continue;
        const Vec3 offset = source->transform().position() - here;
        const float sqrDistance = glm::dot(offset, offset);
        // Distance is tested first, so samples are scanned only for sources nearer than the best
        // so far.
        if (sqrDistance >= best || !IsAudible(*source, std::sqrt(sqrDistance))) continue;
        best = sqrDistance;
        heard = source;
        // Written for each nearer audible source in turn, so the last write leaves the nearest one
        // as the target.
        if (setAudioTransformAsSeekTarget) {
            if (SeekState* seek = seekState.get()) {
                seek->specifySeekTarget = true;
                seek->seekTarget = &source->object();
            }
        }
    }
    return heard != nullptr;
}

}  // namespace pavouk
