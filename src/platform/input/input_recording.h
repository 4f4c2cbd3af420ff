#pragma once
// A recorded run: what it started from (game version, content fingerprint, seed, start scene, screen
// size, stored settings, bindings), every frame's real seconds and input events, and hashes of the
// game state taken every few frames. `--record FILE` writes one, `--replay FILE` plays it back.
// The file format is described in docs/recording.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_source.h"

namespace pavouk {

/// One stored setting as the run started with it.
struct RecordedSetting {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
    friend bool operator==(const RecordedSetting&, const RecordedSetting&) = default;
};

/// One frame: the real seconds handed to the world and the events the input service applied.
struct RecordedFrame {
    float seconds = 0;
    std::vector<InputEvent> events;
};

struct InputRecording {
    /// The version of the file format this game writes; it reads this one and the one before, which
    /// had no build member.
    static constexpr int kFormatVersion = 2;
    static constexpr int kOldestFormatVersion = 1;

    std::string gameVersion;
    /// The kind of build that recorded it (build type, sanitizers, compiler); empty from a version 1
    /// file.
    std::string build;
    std::string contentFingerprint;
    std::uint64_t seed = 0;
    std::optional<std::string> scene;  ///< the start scene; none: build position 0
    int width = 1280;
    int height = 720;
    std::vector<RecordedSetting> settings;
    std::string bindings;  ///< the bindings document (bindings_file.h) the run used
    std::vector<RecordedFrame> frames;
    /// State hashes after frames hashEvery, 2 × hashEvery, ...; 0: none.
    int hashEvery = 0;
    std::vector<std::uint64_t> hashes;
};

/// The file's text, with its checksum.
[[nodiscard]] std::string formatRecording(const InputRecording& recording);

/// Reads a recording. On a file that is cut short or damaged, of a format version it does not read, altered
/// after it was written (its checksum no longer matches) or malformed (the JSON path and what was
/// expected there), returns nothing and says why in `error`.
[[nodiscard]] std::optional<InputRecording> parseRecording(std::string_view text, std::string& error);

/// 64-bit FNV-1a, the checksum and fingerprint function of recordings, as 16 hex digits.
[[nodiscard]] std::string hashText(std::uint64_t value);

/// Plays recorded frames back: the events of recorded frame i at its i-th poll.
class ReplayInput : public InputSource {
public:
    explicit ReplayInput(std::vector<RecordedFrame> frames) : frames_(std::move(frames)) {}
    void poll(std::int64_t frame, std::vector<InputEvent>& out) override;
    /// Frames polled so far.
    [[nodiscard]] std::int64_t played() const { return played_; }

private:
    std::vector<RecordedFrame> frames_;
    std::int64_t played_ = 0;
};

}  // namespace pavouk
