/*
 * Polls two conditions each frame, the stored bite flag and a geometric test for spiders, and puts
 * up a caption when one turns from false to true. The previous values are kept so that a lasting
 * condition does not repeat its caption. Both captions share one line and one deadline, so a newer
 * one replaces the older and restarts the time.
 */
#include "player/danger_captions.h"

#include <cmath>

#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/text_label.h"

namespace pavouk {

namespace {
/// cos 110°: a spider further round than this from the facing is behind.
constexpr float kBehindCosine = -0.342f;
}  // namespace

bool DangerCaptions::spiderBehind() const {
    const SceneObject* eye = view.get();
    if (!eye) return false;
    const Vec3 at = eye->transform().position();
    Vec3 facing = eye->transform().forward();
    facing.y = 0;
    // Looking straight up or down leaves no direction on the ground, and normalizing it would
    // divide by zero.
    if (glm::length(facing) < 1e-4f) return false;
    facing = glm::normalize(facing);
    for (const SceneObject* spider : world().findObjectsWithTag("dino")) {
        Vec3 to = spider->transform().position() - at;
        to.y = 0;
        const float distance = glm::length(to);
        if (distance > behindDistance || distance < 1e-4f) continue;
        // The cosine falls as the angle grows: a spider directly behind gives -1, one beside gives
        // 0.
        if (glm::dot(to / distance, facing) < kBehindCosine) return true;
    }
    return false;
}

void DangerCaptions::show(std::string_view text) {
    if (Text* line = caption.get()) line->text = std::string(text);
    shownUntil_ = world().time().unscaledTime + showFor;
}

void DangerCaptions::update() {
    const Settings* settings = world().service<Settings>();
    Text* line = caption.get();
    if (!optionOn(settings, kCaptions)) {
        if (line) line->text.clear();
        return;
    }
    const bool bitten = settings && settings->getInt(kUtok, 0) != 0;
    const bool behind = world().time().timeScale > 0 && spiderBehind();
    // A bite wins when both begin in the same frame.
    if (bitten && !wasBitten_)
        show(kBiteText);
    else if (behind && !wasBehind_)
        show(kBehindText);
    wasBitten_ = bitten;
    wasBehind_ = behind;
    if (line && world().time().unscaledTime >= shownUntil_) line->text.clear();
}

}  // namespace pavouk
