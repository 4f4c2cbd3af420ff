#pragma once
// The world a harness feeds its input into: a private copy of the game's content, so that the input
// can stand in for one of its files, and an empty data directory; both go when the process ends.
// Every input gets a fresh headless engine over them, so what a long run finds replays from the input
// alone.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "engine.h"

namespace pavouk::fuzz {

/// The stage's own scene, added to the copied build list: a harness writes it to place what it tests.
inline constexpr std::string_view kStageScene = "Fuzz stage";
inline constexpr std::string_view kStageSceneFile = "scenes/fuzz_stage.json";

class Stage {
public:
    /// The stage of this process, made on first use, with every file written for the last input put back
    /// and the data directory emptied.
    static Stage& fresh();

    [[nodiscard]] const std::filesystem::path& content() const { return content_; }
    [[nodiscard]] const std::filesystem::path& data() const { return data_; }

    /// Replaces (or adds) a content file; it is put back before the next input.
    void writeContent(std::string_view path, std::string_view bytes);
    /// Writes a file into the data directory.
    void writeData(std::string_view name, std::string_view bytes);

    /// How the stage's engines are made: headless, over the stage's content and data, seed 1.
    [[nodiscard]] EngineConfig config() const;
    /// A headless engine over the stage; nullptr when it refuses to start (a refused input).
    std::unique_ptr<Engine> engine(Log& log, std::optional<std::filesystem::path> inputScript = std::nullopt);

    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

private:
    Stage();
    void reset();

    std::filesystem::path root_;
    std::filesystem::path content_;
    std::filesystem::path data_;
    std::filesystem::path pristine_;  // the game's own content
    std::vector<std::string> written_;
};

/// A log for one input: silent, or echoed to stderr when PAVOUK_FUZZ_LOG is set (to see why an input
/// is refused while minimising a finding).
class InputLog {
public:
    InputLog();
    ~InputLog();
    InputLog(const InputLog&) = delete;
    InputLog& operator=(const InputLog&) = delete;
    [[nodiscard]] Log& log() { return log_; }

private:
    Log log_;
    int sink_ = 0;
};

/// Frames a harness runs after loading: starts, an update, physics, drawing and sound each happen.
inline constexpr int kFrames = 4;

/// Builds the engine, runs `setUp` on it and loads `scene`; nullptr when the engine or the scene refuses
/// to start (a refused input).
std::unique_ptr<Engine> start(Stage& stage, Log& log, std::string_view scene,
                              const std::function<void(Engine&)>& setUp = {});
/// Writes `sceneJson` as the stage scene and starts it.
std::unique_ptr<Engine> startStage(Stage& stage, Log& log, std::string_view sceneJson,
                                   const std::function<void(Engine&)>& setUp = {});
/// Runs `frames` frames of 1/60 s, fewer when the run asks to quit.
void runFrames(Engine& engine, int frames = kFrames);

/// A stage scene: a camera with the audio listener, then `objects` (JSON objects, comma-separated).
[[nodiscard]] std::string stageScene(std::string_view objects);

/// The main menu's manager alone, as a stage object: it reads the player's progress, the links and the
/// weapon list when it wakes. The whole menu scene costs a second per input under the sanitizers.
inline constexpr std::string_view kMenuManager =
    R"({"name": "Menu", "components": [{"type": "GameManager"}]})";

/// `text` as a JSON string literal (quotes and escapes), for building stage scenes.
[[nodiscard]] std::string quoted(std::string_view text);

}  // namespace pavouk::fuzz
