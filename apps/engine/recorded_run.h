#pragma once
// Recording a run's input and playing it back, with state hashes to show where two runs part:
//
//   RunRecorder recorder(engine, start);          // before engine.start(): taps the input service
//   ... engine.frame(dt); recorder.afterFrame(); ...
//   recorder.save(file);
//
//   std::optional<InputRecording> rec = readRecording(file, fingerprint, version, why);
//   RunReplayer replayer(engine, *rec);            // before engine.start(): stored values, bindings,
//   ... engine.frame(replayer.seconds()); replayer.afterFrame(); ...   // the recorded input
//
// The file format is in docs/recording.md.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "input/input_recording.h"

namespace pavouk {

class Engine;

/// A fingerprint of the game's content: every file under `dir`, its relative path and its bytes.
[[nodiscard]] std::string contentFingerprint(const std::filesystem::path& dir);

/// The kind of this build as a recording names it: build type, sanitizers, compiler.
[[nodiscard]] std::string buildKind();

/// The state hash of a running engine: the world (scene/state_hash.h) and every stored setting.
[[nodiscard]] std::uint64_t engineStateHash(Engine& engine);

/// What a recording starts from, besides the stored values and the bindings the engine holds.
struct RecordingStart {
    std::string gameVersion;
    std::string contentFingerprint;
    std::uint64_t seed = 0;
    std::optional<std::string> scene;
    int width = 1280;
    int height = 720;
    int hashEvery = 60;  ///< hashes stored every this many frames (at least 1)
};

class RunRecorder {
public:
    /// Takes the stored values and bindings now and records every later frame's input.
    RunRecorder(Engine& engine, const RecordingStart& start);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;
    /// After each frame: stores the state hash when one is due.
    void afterFrame();
    /// Writes the file (through a temporary file, so a failed write leaves no half file); false
    /// (logged) when it cannot.
    bool save(const std::filesystem::path& file);

private:
    Engine& engine_;
    InputRecording recording_;
};

/// Reads and checks a recording for this game and content: a clear reason in `why` when it cannot be
/// played (unreadable, cut short, altered, another format version, another game version, other
/// content).
[[nodiscard]] std::optional<InputRecording> readRecording(const std::filesystem::path& file,
                                                          const std::string& fingerprint,
                                                          const std::string& gameVersion, std::string& why);

class RunReplayer {
public:
    /// Writes the recorded stored values and bindings into the engine (whose store must be fresh) and
    /// makes the recorded input the only input.
    RunReplayer(Engine& engine, const InputRecording& recording);
    /// Frames in the recording.
    [[nodiscard]] long long frames() const { return static_cast<long long>(recording_.frames.size()); }
    /// The real seconds of the next frame.
    [[nodiscard]] float seconds() const;
    /// After each frame: compares the state hash with the recorded one when one is due; the first
    /// difference is logged as an error, once.
    void afterFrame();
    /// A hash differed from the recording.
    [[nodiscard]] bool diverged() const { return diverged_; }

private:
    Engine& engine_;
    const InputRecording& recording_;
    long long played_ = 0;
    bool diverged_ = false;
};

}  // namespace pavouk
