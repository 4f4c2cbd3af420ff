#include "loading.h"

#include "scene/scene_manager.h"

namespace pavouk {

void Loading::start() {
    startRoutine(load());
}

Routine Loading::load() {
    co_await wait(3);
    SceneManager* scenes = world().service<SceneManager>();
    std::shared_ptr<SceneLoad> op = scenes ? scenes->loadSceneAsync(1) : nullptr;
    if (!op) co_return;  // the scene manager has said why
    for (;;) {
        if (op->isDone()) {
            world().log().info("load done");
            co_return;
        }
        // A load that failed never becomes done; its reason is in the log, and the screen stays.
        if (op->failed()) co_return;
        co_await nextFrame();
        const float progress = op->progress();
        if (Image* bar = loadingUI.get()) bar->fillAmount = progress;
        world().log().info("loading progress: ", progress);
    }
}

}  // namespace pavouk
