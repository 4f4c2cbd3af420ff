// The look and option controls of playercontroller: sensitivities restored at creation and set by
// the option sliders, the volume, the options page and the touch controls the UI switches.

#include <algorithm>
#include <limits>

#include "audio/audio_service.h"
#include "player/look_sensitivity.h"
#include "player/playercontroller.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/slider.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {

// The slider constants are positions in `slidery`, the page constants positions in `pauseObj`.
// Vertical comes before horizontal, so the order set up in the scene has to match.
constexpr std::size_t kVerticalSlider = 0;
constexpr std::size_t kHorizontalSlider = 1;
constexpr std::size_t kVolumeSlider = 2;
constexpr std::size_t kReplacedPage = 0;
constexpr std::size_t kOptionsPage = 1;

void setMasterVolume(World& world, float volume) {
    if (AudioService* audio = world.service<AudioService>()) audio->setMasterVolume(volume);
}

}  // namespace

// Bounds and an unset reference are both checked here, so callers only test for nullptr. The error
// is logged on every failed call, not just the first.
Slider* playercontroller::sliderAt(std::size_t index, std::string_view what) {
    Slider* s = index < slidery.size() ? slidery[index].get() : nullptr;
    if (!s)
        world().log().error("playercontroller on \"", object().name(), "\": slidery[", index, "] (", what,
                            ") is not set");
    return s;
}

// Without a settings service the first-run value is used; with one, a missing key reads 0 and is
// caught by the range check. The slider's ends are sorted in case they are set in reverse, and
// without a slider any positive value passes.
void playercontroller::restoreSensitivity(std::size_t index, std::string_view key, const LookAxis& axis) {
    const Settings* settings = world().service<Settings>();
    float value = settings ? settings->getFloat(key, 0.0f) : kFirstRunSensitivity;
    Slider* slider = sliderAt(index, key == kXosa ? "horizontal look" : "vertical look");
    const float low = slider ? std::min(slider->minValue, slider->maxValue) : 0.0f;
    const float high =
        slider ? std::max(slider->minValue, slider->maxValue) : std::numeric_limits<float>::infinity();
    // A lost key reads 0, which would freeze this look axis for good.
    if (!(value > 0 && value >= low && value <= high)) {
        // The negated test also lands here for NaN, which fails every comparison. The fallback is
        // applied but not written back, so the stored value stays until the slider handler saves a
        // new one.
        const float fallback = slider ? slider->clampValue(kFirstRunSensitivity) : kFirstRunSensitivity;
        world().log().warning("playercontroller: stored \"", key, "\" = ", value,
                              " is outside the look slider's range ", low, "..", high, "; using ", fallback);
        value = fallback;
    }
    if (slider) slider->value = value;
    applyLookSensitivity(world(), axis, value);
}

// Applies the value before saving it, so the look changes at once even without a settings service.
// Without the slider nothing is applied or saved.
void playercontroller::sliderX() {
    Slider* slider = sliderAt(kHorizontalSlider, "horizontal look");
    if (!slider) return;
    applyLookSensitivity(world(), kHorizontalLook, slider->value);
    if (Settings* settings = world().service<Settings>()) settings->setFloat(kXosa, slider->value);
}

void playercontroller::sliderY() {
    Slider* slider = sliderAt(kVerticalSlider, "vertical look");
    if (!slider) return;
    applyLookSensitivity(world(), kVerticalLook, slider->value);
    if (Settings* settings = world().service<Settings>()) settings->setFloat(kYosa, slider->value);
}

void playercontroller::audioss() {
    Slider* slider = sliderAt(kVolumeSlider, "volume");
    if (!slider) return;
    setMasterVolume(world(), slider->value);
    if (Settings* settings = world().service<Settings>()) settings->setFloat(kAudio, slider->value);
}

// Unlike setLevelObject, which reports a missing entry once, this logs on every call. `list` only
// names the vector in the message, so it must match the `pages` passed in.
void playercontroller::setPage(const std::vector<ObjectRef>& pages, std::size_t index, std::string_view list,
                               bool active) {
    if (SceneObject* page = index < pages.size() ? pages[index].get() : nullptr)
        page->setActive(active);
    else
        world().log().error("playercontroller on \"", object().name(), "\": ", list, "[", index,
                            "] is not set");
}

// Works on `pauseObj`, a different list from the `pauzeObj` that pause() switches. The two pages
// swap places, and optionsBack() is the exact reverse.
void playercontroller::options() {
    setPage(pauseObj, kReplacedPage, "pauseObj", false);
    setPage(pauseObj, kOptionsPage, "pauseObj", true);
}

void playercontroller::optionsBack() {
    setPage(pauseObj, kReplacedPage, "pauseObj", true);
    setPage(pauseObj, kOptionsPage, "pauseObj", false);
}

// Reads the page's own active flag, so no separate state has to be kept in step. backPressed()
// asks this first, so that back closes the options before it touches the pause. A missing page
// counts as closed.
bool playercontroller::optionsOpen() const {
    const SceneObject* page = kOptionsPage < pauseObj.size() ? pauseObj[kOptionsPage].get() : nullptr;
    return page && page->activeSelf();
}

void playercontroller::TouchPadSwipe(bool value) {
    if (UiService* ui = world().service<UiService>())
        ui->touchControls().setSwipeIn("FreeLookTouchPad", value);
}

// Only hides the "Shoot" touch control; noFire() brings it back.
void playercontroller::fire() {
    if (UiService* ui = world().service<UiService>()) ui->touchControls().setVisible("Shoot", false);
}

void playercontroller::noFire() {
    if (UiService* ui = world().service<UiService>()) ui->touchControls().setVisible("Shoot", true);
}

// Called from awake(), before start() sets up the level. The volume is set directly first, so it
// applies even when the volume slider is missing.
void playercontroller::restoreControls() {
    setMasterVolume(world(), 1);
    restoreSensitivity(kVerticalSlider, kYosa, kVerticalLook);
    restoreSensitivity(kHorizontalSlider, kXosa, kHorizontalLook);
    // Every level starts at full volume; the slider shows the volume actually set.
    if (Slider* volume = sliderAt(kVolumeSlider, "volume")) volume->value = volume->clampValue(1);
}

}  // namespace pavouk
