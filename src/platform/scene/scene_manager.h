#pragma once
// Loading scenes by name or build position: immediately (the scene is replaced at the end of the
// frame) or in the background (parsing and the load hooks' work run on a worker thread; the scene is
// replaced at the end of the frame in which the load reports done). A scene that fails to parse or
// build leaves the current scene as it is.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/routine.h"
#include "core/service.h"
#include "scene/build_list.h"
#include "scene/load_hook.h"
#include "scene/scene_data.h"

namespace pavouk {

class World;
class Content;

/// The state of one background load, shared between the game and its worker.
class SceneLoad {
public:
    /// 0 to 1; 1 once done.
    [[nodiscard]] float progress() const { return progress_.load(); }
    /// True from the frame in which the new scene is ready; the swap happens at that frame's end.
    [[nodiscard]] bool isDone() const { return done_.load(); }
    /// True when the scene could not be loaded (the reason is in the log); never done then.
    [[nodiscard]] bool failed() const { return failed_.load(); }
    [[nodiscard]] const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex_ = -1;
    std::int64_t startFrame_ = 0;
    std::atomic<float> progress_{0};
    std::atomic<bool> ready_{false};  // worker finished (successfully or not)
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::unique_ptr<SceneData> data_;
    std::vector<std::unique_ptr<ScenePreparation>> preparations_;
    std::thread worker_;
};

/// Waits in a routine until a background load is done (or has failed).
[[nodiscard]] WaitUntil untilLoaded(std::shared_ptr<SceneLoad> load);

class SceneManager : public Service {
public:
    SceneManager(World& world, const Content& content, BuildList build);
    ~SceneManager() override;

    [[nodiscard]] const BuildList& build() const { return build_; }
    /// Work a service does for every scene while it loads. The manager owns the hook: loader threads
    /// call into it, so it must live until they have been joined, and only the manager knows when.
    template <class Hook>
    Hook& addLoadHook(std::unique_ptr<Hook> hook) {
        Hook& ref = *hook;
        hooks_.push_back(std::move(hook));
        return ref;
    }

    /// Replaces the scene now (start-up). False (logged) when the scene is unknown or bad.
    bool loadNow(std::string_view name);
    bool loadNow(int buildIndex);
    /// Replaces the scene at the end of this frame. False (logged) when unknown or bad.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Starts a background load; nullptr (logged) when the scene is not in the build.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);

    /// Headless runs repeat exactly: a background load then always finishes in the frame after the one
    /// that started it (the frame waits for the worker), however busy the machine is.
    void setDeterministicLoads(bool on) { deterministic_ = on; }

    void beginFrame(World& world) override;

private:
    int indexOf(std::string_view name) const;
    bool validIndex(int buildIndex) const;
    /// Parses a scene and runs the load hooks; any thread.
    std::unique_ptr<SceneData> prepare(int buildIndex, std::vector<std::unique_ptr<ScenePreparation>>& out,
                                       std::atomic<float>* progress);
    /// Swaps the scene on the game thread.
    bool activate(int buildIndex, const SceneData& data,
                  std::vector<std::unique_ptr<ScenePreparation>>& preparations);

    World& world_;
    const Content& content_;
    BuildList build_;
    // Destroyed after the destructor has joined every loader thread (they run inside the hooks).
    std::vector<std::unique_ptr<SceneLoadHook>> hooks_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    bool deterministic_ = false;
};

}  // namespace pavouk
