#pragma once
// The whole engine around one world: every service, every component type (engine and game), the
// content and the stored settings. The executable and the integration tests make it the same way.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/world.h"

namespace pavouk {

class Settings;
class SceneManager;
class TemplateLibrary;

struct EngineConfig {
    bool headless = true;  ///< no window, no sound device: the null renderer, loopback audio, scripted input
    /// Full screen or a window for this run, over the player's stored choice (which stays as it is);
    /// none: the stored choice, else a window.
    std::optional<bool> fullscreen;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool debugDraw = false;
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;     ///< where the stored settings live
    std::filesystem::path cacheDir;    ///< rebuildable files (defaultCacheDir()); empty: none kept
    std::filesystem::path contentDir;  ///< the game's content
    std::optional<std::filesystem::path> inputScript;  ///< scripted input, read from a file
};

class Engine {
public:
    /// Builds the engine; nullptr after a fatal start-up error (already reported).
    static std::unique_ptr<Engine> create(Log& log, const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] World& world() { return *world_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Settings& settings();
    [[nodiscard]] SceneManager& scenes();

    /// Loads the first scene: `scene` by name, else build position 0. False (logged) when it cannot.
    bool start(const std::optional<std::string>& scene = std::nullopt);
    /// One frame of `seconds` real time.
    void frame(float seconds);
    /// Steps frames of `seconds` each until `done()` or `maxFrames`; returns the frames run.
    int runUntil(const std::function<bool()>& done, int maxFrames, float seconds = 1.0f / 60.0f);
    /// The window was closed, the player chose to quit, or an input script ended the run.
    [[nodiscard]] bool quitRequested() const;
    /// Saves the last drawn frame as a PNG; false (logged) headless or on failure.
    bool screenshot(const std::filesystem::path& file);

private:
    Engine(Log& log, const EngineConfig& config);
    Log& log_;
    EngineConfig config_;
    std::unique_ptr<World> world_;
};

}  // namespace pavouk
