/*
 * Waits a fixed time, then loads a scene in the background, with both phases drawn on one bar.
 * `start` records the time and the bar's fill and launches the routine; `update` moves the bar
 * until the routine clears `waiting_` and feeds it load progress instead.
 */
#include "loading.h"

#include <algorithm>

#include "scene/scene_manager.h"

namespace pavouk {

void Loading::start() {
    startedAt_ = world().time().time;
    if (Image* bar = loadingUI.get()) initialFill_ = bar->fillAmount;
    startRoutine(load());
}

void Loading::update() {
    if (!waiting_) return;
    const float waited = (world().time().time - startedAt_) / kWaitSeconds;
    show(kWaitShare * std::clamp(waited, 0.0f, 1.0f));
}

void Loading::show(float fraction) {
    Image* bar = loadingUI.get();
    if (!bar) return;
    // Scales into the room left above the initial fill: from 0.2, a fraction of 0.75 gives 0.2 +
    // 0.8 × 0.75 = 0.8.
    const float fill = initialFill_ + (1.0f - initialFill_) * std::clamp(fraction, 0.0f, 1.0f);
    bar->fillAmount = std::max(bar->fillAmount, fill);
}

Routine Loading::load() {
    co_await wait(kWaitSeconds);
    waiting_ = false;
    show(kWaitShare);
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
        // Half the load's progress gives 0.75 + 0.25 × 0.5 = 0.875.
        show(kWaitShare + (1.0f - kWaitShare) * progress);
        world().log().info("loading progress: ", progress);
    }
}

}  // namespace pavouk
