/*
 * Replaces the world's scene in two halves: prepare() parses the file and runs the load hooks, and
 * activate() builds the objects and swaps them in on the game thread. loadNow() runs both at once,
 * loadScene() leaves the swap to the end of the frame, and loadSceneAsync() runs prepare() on a
 * worker. beginFrame() collects finished workers and queues their swap. Worker and game thread
 * share a SceneLoad, whose ready flag hands over the parsed data.
 */
#include "scene/scene_manager.h"

#include "core/content.h"
#include "core/world.h"
#include "core/world_internal.h"
#include "scene/instantiate.h"
#include "scene/scene_parser.h"

namespace pavouk {

// The condition keeps its own share of the load, which therefore outlives its entry in the
// manager's list. A null load, as an unknown scene gives, counts as finished.
WaitUntil untilLoaded(std::shared_ptr<SceneLoad> load) {
    return until([load] { return !load || load->isDone() || load->failed(); });
}

SceneManager::SceneManager(World& world, const Content& content, BuildList build)
    : world_(world), content_(content), build_(std::move(build)) {}

SceneManager::~SceneManager() {
    // Loader threads may be inside a hook or reading the build list; both go only after the threads.
    for (auto& l : loads_)
        if (l->worker_.joinable()) l->worker_.join();
}

int SceneManager::indexOf(std::string_view name) const {
    const int i = build_.find(name);
    if (i < 0) world_.log().error("SCENE: the scene \"", name, "\" is not in the build list");
    return i;
}

bool SceneManager::validIndex(int buildIndex) const {
    if (buildIndex >= 0 && buildIndex < static_cast<int>(build_.entries().size())) return true;
    world_.log().error("SCENE: there is no scene at build position ", buildIndex, " (the build has ",
                       static_cast<long long>(build_.entries().size()), ")");
    return false;
}

std::unique_ptr<SceneData> SceneManager::prepare(int buildIndex,
                                                 std::vector<std::unique_ptr<ScenePreparation>>& out,
                                                 std::atomic<float>* progress) {
    const BuildEntry& entry = build_.entries()[static_cast<std::size_t>(buildIndex)];
    // Each call has its own parser, so loader threads do not share a template cache or stack.
    SceneParser parser(world_.types(), world_.layers(), content_, world_.log());
    std::optional<SceneData> data = parser.parseScene(entry.file);
    if (!data) return nullptr;
    if (progress) progress->store(0.5f);
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (auto p = hooks_[i]->prepare(*data, content_, world_.log())) out.push_back(std::move(p));
        // With two hooks the value goes 0.5, 0.7, 0.9.
        if (progress)
            progress->store(0.5f + 0.4f * static_cast<float>(i + 1) / static_cast<float>(hooks_.size()));
    }
    // Without hooks the loop above reports nothing, so the value goes from 0.5 to 0.9 here.
    if (progress) progress->store(0.9f);
    return std::make_unique<SceneData>(std::move(*data));
}

bool SceneManager::activate(int buildIndex, const SceneData& data,
                            std::vector<std::unique_ptr<ScenePreparation>>& preparations) {
    // Built while the current scene still stands, so that a failure can return before anything is
    // unloaded.
    std::optional<std::vector<SceneObject*>> roots = constructScene(world_, data);
    if (!roots) {
        world_.log().error("SCENE: the scene \"", build_.entries()[static_cast<std::size_t>(buildIndex)].name,
                           "\" was not loaded; the current scene stays");
        return false;
    }
    WorldInternal::unloadScene(world_, *roots);
    WorldInternal::setSceneIdentity(world_, build_.entries()[static_cast<std::size_t>(buildIndex)].name,
                                    buildIndex);
    for (auto& p : preparations) p->apply(world_);
    // Each root is looked up by its handle just before its turn, and one the world no longer holds
    // is skipped.
    for (SceneObject* r : *roots)
        if (world_.get(r->handle()) == r) WorldInternal::activateConstructed(world_, *r);
    WorldInternal::deliverSceneLoaded(world_);
    return true;
}

bool SceneManager::loadNow(int buildIndex) {
    if (!validIndex(buildIndex)) return false;
    std::vector<std::unique_ptr<ScenePreparation>> preparations;
    auto data = prepare(buildIndex, preparations, nullptr);
    return data && activate(buildIndex, *data, preparations);
}

bool SceneManager::loadNow(std::string_view name) {
    const int i = indexOf(name);
    return i >= 0 && loadNow(i);
}

bool SceneManager::loadScene(int buildIndex) {
    if (!validIndex(buildIndex)) return false;
    auto preparations = std::make_shared<std::vector<std::unique_ptr<ScenePreparation>>>();
    std::shared_ptr<SceneData> data(prepare(buildIndex, *preparations, nullptr));
    if (!data) return false;
    // The callback runs after this call has returned, so it shares ownership of both. True
    // therefore means only that the scene parsed; a failed build shows up later, in the log.
    world_.atEndOfFrame(
        [this, buildIndex, data, preparations] { activate(buildIndex, *data, *preparations); });
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    const int i = indexOf(name);
    return i >= 0 && loadScene(i);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    if (!validIndex(buildIndex)) return nullptr;
    auto load = std::make_shared<SceneLoad>();
    load->name_ = build_.entries()[static_cast<std::size_t>(buildIndex)].name;
    load->buildIndex_ = buildIndex;
    load->startFrame_ = world_.time().frameCount;
    // A raw pointer, because a worker holding the last share would destroy its own thread object
    // while running. loads_ keeps the load alive until the thread is joined.
    SceneLoad* l = load.get();
    load->worker_ = std::thread([this, l] {
        l->data_ = prepare(l->buildIndex_, l->preparations_, &l->progress_);
        // Must come last: beginFrame() reads the data and preparations only after seeing this
        // flag.
        l->ready_.store(true);
    });
    loads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int i = indexOf(name);
    return i >= 0 ? loadSceneAsync(i) : nullptr;
}

void SceneManager::beginFrame(World&) {
    for (auto it = loads_.begin(); it != loads_.end();) {
        // This copy keeps the load alive once erase() has dropped the list's share.
        std::shared_ptr<SceneLoad> load = *it;
        if (deterministic_ && load->startFrame_ < world_.time().frameCount && load->worker_.joinable())
            load->worker_.join();
        if (!load->ready_.load()) {
            ++it;
            continue;
        }
        if (load->worker_.joinable()) load->worker_.join();
        it = loads_.erase(it);
        if (!load->data_) {
            load->failed_.store(true);
            continue;
        }
        // Done from now on for this whole frame; the swap comes at its end.
        load->progress_.store(1.0f);
        load->done_.store(true);
        world_.atEndOfFrame([this, load] {
            if (!activate(load->buildIndex_, *load->data_, load->preparations_)) load->failed_.store(true);
            // The game may hold on to the load for its status, so the bulky parts are freed here.
            load->data_.reset();
            load->preparations_.clear();
        });
    }
}

}  // namespace pavouk
