/*
 * Turns a run into a file and plays it back, checking that both runs pass through the same states.
 * The recorder copies the starting values, then gathers frames through a tap on the input service;
 * the replayer puts those values into another engine and feeds it the same frames. Both hash with
 * engineStateHash at the same frame numbers, so the first differing hash places a divergence after
 * the last matching one.
 */
#include "recorded_run.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "core/world.h"
#include "engine.h"
#include "core/text.h"
#include "input/bindings_file.h"
#include "input/input_service.h"
#include "scene/state_hash.h"
#include "store/settings.h"

namespace pavouk {

namespace fs = std::filesystem;

std::string contentFingerprint(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified and the hash depends on order, so the paths are sorted first.
    std::sort(files.begin(), files.end());
    StateHash h;
    std::vector<char> buffer(1 << 16);
    for (const fs::path& f : files) {
        // The relative path lets the same content in another folder give the same fingerprint,
        // while a renamed file changes it.
        h.text(f.lexically_relative(dir).generic_string());
        std::ifstream in(f, std::ios::binary);
        // The last read comes up short and ends the loop, so gcount gives the real length: a
        // 100000-byte file is hashed as 65536 and then 34464 bytes.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            h.bytes(buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    return hashText(h.value());
}

std::string buildKind() {
    return PAVOUK_BUILD_KIND;
}

// The recorder stores these values and the replayer recomputes them, so changing what goes in, or
// its order, makes existing recordings report a divergence.
std::uint64_t engineStateHash(Engine& engine) {
    StateHash h;
    hashWorldState(engine.world(), h);
    for (const SettingEntry& e : engine.settings().entries()) {
        h.text(e.key);
        // Going through 32 bits keeps a negative value from being sign-extended: -1 is hashed as
        // 4294967295.
        if (e.kind == SettingKind::Int)
            h.number(static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.intValue)));
        else
            h.number(e.floatValue);
    }
    return h.value();
}

// ---------------------------------------------------------------- recording

RunRecorder::RunRecorder(Engine& engine, const RecordingStart& start) : engine_(engine) {
    recording_.gameVersion = start.gameVersion;
    recording_.build = buildKind();
    recording_.contentFingerprint = start.contentFingerprint;
    recording_.seed = start.seed;
    recording_.scene = start.scene;
    recording_.width = start.width;
    recording_.height = start.height;
    // At least 1, because afterFrame takes a remainder by it.
    recording_.hashEvery = std::max(1, start.hashEvery);
    for (const SettingEntry& e : engine.settings().entries())
        recording_.settings.push_back({e.key, e.kind == SettingKind::Float, e.intValue, e.floatValue});
    auto* input = engine.world().service<InputService>();
    recording_.bindings = formatBindings(input->bindings());
    // The tap captures this, so the destructor has to clear it, and the engine must outlive the
    // recorder.
    input->setEventTap([this](std::int64_t, float seconds, const std::vector<InputEvent>& events) {
        recording_.frames.push_back({seconds, events});
    });
}

RunRecorder::~RunRecorder() {
    if (auto* input = engine_.world().service<InputService>()) input->setEventTap({});
}

// Relies on the tap having already added this frame. At hashEvery 60, frames 60 and 120 fill
// hashes 0 and 1.
void RunRecorder::afterFrame() {
    const std::size_t frames = recording_.frames.size();
    if (frames > 0 && frames % static_cast<std::size_t>(recording_.hashEvery) == 0)
        recording_.hashes.push_back(engineStateHash(engine_));
}

bool RunRecorder::save(const fs::path& file) {
    Log& log = engine_.log();
    fs::path tmp = file;
    tmp += ".part";
    {
        // The flush brings out a late write error before the check, and the inner scope closes the
        // stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << formatRecording(recording_);
        out.flush();
        if (!out) {
            log.error("REPLAY: cannot write the recording to ", tmp.string());
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        // Logged before the clean-up, since remove overwrites ec.
        log.error("REPLAY: cannot write the recording to ", file.string(), " (", ec.message(), ")");
        fs::remove(tmp, ec);
        return false;
    }
    log.info("REPLAY: recorded ", recording_.frames.size(), " frames to ", file.string());
    return true;
}

// ---------------------------------------------------------------- playback

std::optional<InputRecording> readRecording(const fs::path& file, const std::string& fingerprint,
                                            const std::string& gameVersion, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "the recording " + file.string() + " cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    std::optional<InputRecording> rec = parseRecording(text.str(), problem);
    if (!rec) {
        why = "the recording " + file.string() + " cannot be played: " + problem;
        return std::nullopt;
    }
    if (rec->gameVersion != gameVersion) {
        why = "the recording " + file.string() + " was made by pavouk " + rec->gameVersion +
              "; this is pavouk " + gameVersion + ", which may play it differently";
        return std::nullopt;
    }
    if (rec->contentFingerprint != fingerprint) {
        why = "the recording " + file.string() + " was made with other content (fingerprint " +
              rec->contentFingerprint + ", this content " + fingerprint + ")";
        return std::nullopt;
    }
    std::string bindingsProblem;
    // Parsed here only as a check, so that bad bindings are refused with a reason; RunReplayer
    // parses the text again to apply it.
    if (!parseBindings(rec->bindings, bindingsProblem)) {
        why = "the recording " + file.string() + " holds bindings that cannot be read: " + bindingsProblem;
        return std::nullopt;
    }
    return rec;
}

// Keeps a reference to the recording, which must outlive the replayer. Settings absent from the
// recording are left alone, yet engineStateHash covers every entry, so a leftover value could show
// up as a divergence.
RunReplayer::RunReplayer(Engine& engine, const InputRecording& recording)
    : engine_(engine), recording_(recording) {
    Settings& settings = engine.settings();
    for (const RecordedSetting& s : recording.settings) {
        if (s.isFloat)
            settings.setFloat(s.key, s.floatValue);
        else
            settings.setInt(s.key, s.intValue);
    }
    auto* input = engine.world().service<InputService>();
    std::string problem;
    if (std::optional<InputBindings> bindings = parseBindings(recording.bindings, problem))
        input->bindings() = *bindings;
    input->setReplaySource(std::make_unique<ReplayInput>(recording.frames));
}

// Past the last recorded frame, that frame's length is repeated; an empty recording gives 1/60 s.
float RunReplayer::seconds() const {
    if (played_ < frames()) return recording_.frames[static_cast<std::size_t>(played_)].seconds;
    return recording_.frames.empty() ? 1.0f / 60.0f : recording_.frames.back().seconds;
}

void RunReplayer::afterFrame() {
    ++played_;
    const int every = recording_.hashEvery;
    // After a divergence no more hashes are computed; testing every first keeps a zero out of the
    // remainder.
    if (diverged_ || every <= 0 || played_ % every != 0) return;
    // played_ already counts this frame: 120 played with every at 60 gives index 1, the second
    // stored hash.
    const auto index = static_cast<std::size_t>(played_ / every - 1);
    if (index >= recording_.hashes.size()) return;
    const std::uint64_t now = engineStateHash(engine_);
    if (now == recording_.hashes[index]) return;
    diverged_ = true;
    // Optimisation and sanitizers may change how floating-point code rounds or which paths it takes.
    const std::string otherBuild =
        recording_.build.empty() || recording_.build == buildKind()
            ? std::string()
            : cat("; it was recorded by a build of another kind (", recording_.build, "; this one is ",
                  buildKind(),
                  "), and a recording is sure to replay exactly only in the kind of build that made it");
    engine_.log().error("REPLAY: at frame ", played_, " the game state differs from the recording (recorded ",
                        hashText(recording_.hashes[index]), ", now ", hashText(now),
                        "): the game or its content no longer plays this recording the same way", otherBuild);
}

}  // namespace pavouk
