/*
 * Plays clips through OpenAL, on a sound device or into memory through a loopback device. The open
 * functions create device and context and hand both to the backend, which destroys them at its
 * end. A started clip gets a cached buffer and a pooled source and is known to callers by a voice
 * id; later updates send only changed values to that source. Advancing renders the loopback output
 * and, in both modes, now and then frees buffers no longer needed.
 */
#include "audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "core/text.h"

namespace pavouk {
namespace {

constexpr float kMaxGain = 4;
constexpr int kRenderChunk = 1024;         // frames rendered per call into the scratch buffer
constexpr std::int64_t kSweepEvery = 600;  // frames between sweeps of buffers no clip needs any more

// The helpers apply, acquireSource, release, bufferFor and deleteBuffers act on whichever context
// is current, so their callers run bind first.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback, int frequency)
        : device_(device), context_(context), loopback_(loopback), frequency_(frequency) {
        // The extension queries below ask the current context, so it has to be this one before
        // they run.
        bind();
        alDistanceModel(AL_NONE);  // the service computes distance attenuation itself
        float32_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        radius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
        if (loopback_)
            render_ =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
        scratch_.resize(static_cast<std::size_t>(kRenderChunk) * 2);
    }

    ~OpenAlBackend() override {
        bind();
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
        // source. Release detaches each one and moves it to the free list, so the single delete
        // below covers them all.
        for (auto& [id, v] : voices_) release(v.source);
        if (!freeSources_.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        for (auto& [clip, entry] : buffers_) deleteBuffers(entry.buffers);
        // A context must not be current when it is destroyed; one that another backend made
        // current is left as it is.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    AudioDeviceMode mode() const override {
        return loopback_ ? AudioDeviceMode::Loopback : AudioDeviceMode::Device;
    }

    // Gives kNoVoice for a missing or empty clip and when no buffer or source can be had.
    // AudioSource::startVoice then reaps ended sounds, which can refill the free list, and tries
    // once more.
    VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override {
        if (!clip || clip->frames() == 0) return kNoVoice;
        bind();
        const ALuint buffer = bufferFor(clip, params.spatial);
        if (!buffer) return kNoVoice;
        const ALuint source = acquireSource();
        if (!source) return kNoVoice;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // The position is taken relative to the listener and OpenAL's own rolloff is off, so what
        // apply sets as position only pans.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        // OpenAL's default maximum is 1, which would cut off the gains up to 4 that apply lets
        // through.
        alSourcef(source, AL_MAX_GAIN, kMaxGain);
        // Set either way, since a pooled source may still carry the choice of its previous voice.
        if (directChannels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, params.spatial ? AL_FALSE : AL_TRUE);
        Voice v{source, std::move(clip), params, paused_};
        // Forced, because a reused source keeps its last voice's settings, which the fresh
        // `applied` knows nothing of.
        apply(v, true);
        if (!paused_) alSourcePlay(source);
        const VoiceId id = nextId_++;
        voices_.emplace(id, std::move(v));
        return id;
    }

    void update(VoiceId id, const VoiceParams& params) override {
        const auto it = voices_.find(id);
        if (it == voices_.end()) return;
        bind();
        it->second.params = params;
        apply(it->second, false);
    }

    void stop(VoiceId id) override {
        const auto it = voices_.find(id);
        if (it == voices_.end()) return;
        bind();
        release(it->second.source);
        voices_.erase(it);
    }

    bool playing(VoiceId id) const override {
        const auto it = voices_.find(id);
        if (it == voices_.end()) return false;
        // A waiting source has not been played yet, so its state alone would make the voice look
        // ended.
        if (it->second.waiting) return true;
        bind();
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    double position(VoiceId id) const override {
        const auto it = voices_.find(id);
        if (it == voices_.end() || it->second.waiting) return 0;
        bind();
        ALfloat frame = 0;
        // The offset counts frames, not single samples, so it fits the clip's own frame count
        // whichever buffer is playing.
        alGetSourcef(it->second.source, AL_SAMPLE_OFFSET, &frame);
        return frame;
    }

    void setMasterGain(float gain) override {
        bind();
        alListenerf(AL_GAIN, std::max(gain, 0.0f));
    }

    void setPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        bind();
        for (auto& [id, v] : voices_) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (paused && state == AL_PLAYING) alSourcePause(v.source);
            // Paused sources resume where they were held and waiting ones start for the first
            // time. A voice that had already ended is in neither state, so it is not played again.
            if (!paused && (state == AL_PAUSED || v.waiting)) alSourcePlay(v.source);
            if (!paused) v.waiting = false;
        }
    }

    void advance(float seconds) override {
        // Counted per call and done before the early return, so device mode sweeps too; at 60
        // calls a second this comes about every ten seconds.
        if (++frames_ % kSweepEvery == 0) sweepBuffers();
        if (!loopback_ || !render_ || seconds <= 0) return;
        // At 44100 Hz, 0.016 s adds 705.6 frames: 705 are rendered now and 0.6 stays owed, so the
        // output does not drift from the time passed in.
        owed_ += static_cast<double>(seconds) * frequency_;
        auto count = static_cast<std::int64_t>(owed_);
        owed_ -= static_cast<double>(count);
        while (count > 0) {
            const auto n = static_cast<ALCsizei>(std::min<std::int64_t>(count, kRenderChunk));
            render_(device_, scratch_.data(), n);
            if (capturing_) capture_.insert(capture_.end(), scratch_.begin(), scratch_.begin() + 2 * n);
            count -= n;
        }
    }

    void setCapture(bool on) override {
        capturing_ = on;
        // Switching capture off drops whatever has not been taken yet.
        if (!on) capture_.clear();
    }
    std::vector<float> takeCapture() override { return std::exchange(capture_, {}); }
    int outputFrequency() const override { return loopback_ ? frequency_ : 0; }

private:
    struct Buffers {
        ALuint spatial = 0;   // mono, panned
        ALuint straight = 0;  // stereo, played as it is
    };
    // Sharing the clip keeps its address from being reused by another clip while the entry exists,
    // which the raw pointer key of `buffers_` depends on.
    struct BufferEntry {
        std::shared_ptr<const AudioClip> clip;
        Buffers buffers;
    };
    struct Voice {
        ALuint source;
        // This share also keeps the use count above one, so a sweep leaves the buffer of a living
        // voice alone.
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        bool waiting;  // started while paused: plays when the pause ends
        // The values last sent to the source; apply compares against them to skip needless OpenAL
        // calls.
        VoiceParams applied{};
    };

    // One process has one current context; two worlds (tests) each hold their own.
    void bind() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    void apply(Voice& v, bool force) {
        const VoiceParams& p = v.params;
        const VoiceParams& a = v.applied;
        if (force || p.gain != a.gain) alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, kMaxGain));
        if (force || p.pitch != a.pitch) alSourcef(v.source, AL_PITCH, std::max(p.pitch, 0.01f));
        if (force || p.loop != a.loop) alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (force || p.direction != a.direction || p.spread != a.spread) {
            // OpenAL's listener looks down −z; ours looks down +z. A wider spread pulls the source in to a
            // radius that surrounds the listener more and more.
            Vec3 d = v.params.spatial ? normalizeOrZero(p.direction) : Vec3(0);
            const float spread = std::clamp(p.spread, 0.0f, 1.0f);
            // With a spread of 0.25 a spatial source sits 0.75 away with a radius of 0.25; at 1 it
            // is on the listener. Without the extension the spread changes nothing.
            if (radius_) {
                d *= 1 - spread;
                alSourcef(v.source, AL_SOURCE_RADIUS, spread);
            }
            // A straight voice, or one with no direction, ends up at the origin and so leans to no
            // side.
            alSource3f(v.source, AL_POSITION, d.x, d.y, -d.z);
        }
        v.applied = p;
    }

    ALuint acquireSource() {
        if (!freeSources_.empty()) {
            const ALuint s = freeSources_.back();
            freeSources_.pop_back();
            return s;
        }
        // Clears any older error, which would otherwise be taken for a failure of the call below.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        return alGetError() == AL_NO_ERROR ? s : 0;
    }

    // The order matters: OpenAL rejects a buffer change on a playing source. Detaching lets a
    // later sweep delete the buffer while the source waits for reuse.
    void release(ALuint source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        freeSources_.push_back(source);
    }

    // Makes each of a clip's two buffers on first need, so a clip played both ways keeps both.
    // `buffer` refers into the cache entry: success is remembered there, while a failure leaves 0
    // and the next call tries again.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip, bool spatial) {
        BufferEntry& e = buffers_[clip.get()];
        if (!e.clip) e.clip = clip;
        ALuint& buffer = spatial ? e.buffers.spatial : e.buffers.straight;
        if (buffer) return buffer;

        // Spatial voices are panned, which only a mono buffer can be; straight ones play a stereo buffer
        // with each channel direct, so a mono clip is heard at its full level in both ears.
        const std::size_t frames = clip->frames();
        const int channels = spatial ? 1 : 2;
        std::vector<float> data(frames * channels);
        for (std::size_t i = 0; i < frames; ++i) {
            const float* f = clip->samples.data() + i * clip->channels;
            // A stereo frame of 0.8 and 0.2 becomes 0.5 when spatial; a mono 0.8 becomes 0.8 in
            // both channels when straight.
            if (spatial)
                data[i] = clip->channels == 2 ? 0.5f * (f[0] + f[1]) : f[0];
            else
                data[2 * i] = f[0], data[2 * i + 1] = clip->channels == 2 ? f[1] : f[0];
        }
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return buffer = 0;
        // OpenAL copies the samples during the call, so the local vectors may go afterwards.
        if (float32_) {
            alBufferData(buffer, spatial ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, data.data(),
                         static_cast<ALsizei>(data.size() * sizeof(float)), clip->frequency);
        } else {
            std::vector<std::int16_t> pcm(data.size());
            // Without the clamp a sample of 1.2 would scale to 39320, beyond what 16 bits can
            // hold.
            for (std::size_t i = 0; i < data.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(buffer, spatial ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency);
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return buffer = 0;
        }
        return buffer;
    }

    static void deleteBuffers(Buffers& b) {
        if (b.spatial) alDeleteBuffers(1, &b.spatial);
        if (b.straight) alDeleteBuffers(1, &b.straight);
        b = {};
    }

    // Clips held by nobody but this cache (no voice, no library) give their buffers back.
    void sweepBuffers() {
        bind();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // The one remaining share is the cache's own.
            if (it->second.clip.use_count() == 1) {
                deleteBuffers(it->second.buffers);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int frequency_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    bool float32_ = false;
    bool directChannels_ = false;
    bool radius_ = false;
    bool paused_ = false;
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<ALuint> freeSources_;
    // Only counts up, so the id of a stopped voice does not come to mean a later one.
    VoiceId nextId_ = 1;
    std::vector<float> scratch_;
    std::vector<float> capture_;
    bool capturing_ = false;
    double owed_ = 0;  // frames of output time not yet rendered (fractions carry over)
    std::int64_t frames_ = 0;
};

}  // namespace

// On failure returns null with the reason in `why`; on success `why` is left untouched.
std::unique_ptr<AudioBackend> openDeviceBackend(const std::string& deviceName, std::string& why) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        why = deviceName.empty() ? "no sound device could be opened"
                                 : cat("the sound device \"", deviceName, "\" could not be opened");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        // The error is read while the device is still open; with no backend made yet to own it,
        // the device has to be closed here.
        why = cat("the sound device opened but refused a context (ALC error ", alcGetError(device), ")");
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    return std::make_unique<OpenAlBackend>(device, context, false, frequency);
}

std::unique_ptr<AudioBackend> openLoopbackBackend(int frequency, std::string& why) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        why = "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are looked up at run time and may come back null, so both pointers are
    // tested before use.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        why = "the loopback device could not be opened";
        return nullptr;
    }
    if (!formatSupported || !formatSupported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        why = cat("the loopback device cannot render stereo float samples at ", frequency, " Hz");
        alcCloseDevice(device);
        return nullptr;
    }
    // Pairs of name and value, ended by a 0. The format has to match the stereo float scratch
    // buffer that advance renders into; HRTF and the limiter are off so that neither alters the
    // rendered samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        why = cat("the loopback device refused a context (ALC error ", alcGetError(device), ")");
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, true, frequency);
}

}  // namespace pavouk
