/*
 * Ties the widgets of the options panels to stored values. On being enabled, a slider or choice
 * reads its value from the store and shows it; on a change it writes the store first, then
 * applies, because the apply functions take their values from the store. Keys found in the options
 * table go through optionValue and setOptionValue, while a choice may also use a plain integer key
 * of the settings. The tabs keep nothing but the current page's index.
 */
#include "options/option_controls.h"

#include <algorithm>
#include <cmath>

#include "options/apply_options.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {

namespace {

/// Applies what a change of `key` affects, and only that: a vsync change keeps a window that the
/// command line chose over a stored full screen.
void applyChange(World& world, std::string_view key) {
    if (key == kFullscreen)
        applyFullscreenOption(world);
    else if (key == kVsync)
        applyVsyncOption(world);
    else
        applyStoredOptions(world);
}

}  // namespace

// ---- OptionSlider ----

void OptionSlider::onEnable() {
    // With an unknown key the slider and text stay as the scene set them, and changed() ignores
    // every move.
    if (!findOption(key)) {
        world().log().error("OptionSlider on \"", object().name(), "\": \"", key, "\" is not an option");
        return;
    }
    const float value = optionValue(world().service<Settings>(), key);
    if (Slider* slider = getComponent<Slider>()) slider->value = slider->clampValue(value);
    show(value);
}

void OptionSlider::changed(float value) {
    if (!findOption(key)) return;
    // The text shows what setOptionValue returns, not the raw slider position.
    show(setOptionValue(world().service<Settings>(), key, value));
    applyChange(world(), key);
}

std::string OptionSlider::format(float value) const {
    // Rounds to the nearest whole number: 0.456 with "%" reads "46%", and 72.4 with "°" reads
    // "72°".
    if (unit == "%") return std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
    const std::string number = std::to_string(static_cast<int>(std::lround(value)));
    return unit == "°" ? number + "°" : number;
}

void OptionSlider::show(float value) {
    if (Text* t = valueText.get()) t->text = format(value);
}

// ---- OptionChoice ----

int OptionChoice::current() const {
    const Settings* settings = world().service<Settings>();
    if (findOption(key)) return static_cast<int>(optionValue(settings, key));
    return settings ? settings->getInt(key, 0) : 0;
}

void OptionChoice::onEnable() {
    show();
}

void OptionChoice::next() {
    Settings* settings = world().service<Settings>();
    const std::vector<int> steps = values.empty() ? std::vector<int>{0, 1} : values;
    const auto at = std::find(steps.begin(), steps.end(), current());
    // Wraps after the last step, and a stored value that is not among the steps also leads to the
    // first: with 0, 30, 60, both 60 and 45 are followed by 0.
    const int value = at == steps.end() || at + 1 == steps.end() ? steps.front() : *(at + 1);
    if (findOption(key))
        setOptionValue(settings, key, static_cast<float>(value));
    else if (settings)
        settings->setInt(key, value);
    applyChange(world(), key);
    show();
}

void OptionChoice::show() {
    Text* t = labelText.get();
    if (!t) return;
    const std::vector<int> steps = values.empty() ? std::vector<int>{0, 1} : values;
    const std::vector<std::string> names = texts.empty() ? std::vector<std::string>{"OFF", "ON"} : texts;
    const auto at = std::find(steps.begin(), steps.end(), current());
    const std::size_t index = at == steps.end() ? 0 : static_cast<std::size_t>(at - steps.begin());
    // A step without a text shows its number: with values 30, 60 and the single text "Low", 60
    // reads "60". A stored value outside the steps shows the first text.
    t->text = index < names.size() ? names[index] : std::to_string(current());
}

// ---- OptionsTabs ----

void OptionsTabs::onEnable() {
    showPage(page_);
}

void OptionsTabs::showPage(int index) {
    if (pages.empty()) return;
    // An index out of range picks the nearest page: with three pages, 7 gives 2 and -1 gives 0.
    // The early return for no pages matters here, since clamp needs its upper bound to be no lower
    // than 0.
    page_ = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (SceneObject* p = pages[i].get()) p->setActive(static_cast<int>(i) == page_);
    // Tabs have a loop of their own because the two lists come from content and may differ in
    // length.
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (Button* b = tabs[i].get()) b->color = static_cast<int>(i) == page_ ? selectedColor : color;
}

// ---- OptionsApplier ----

void OptionsApplier::start() {
    applyStoredOptions(world());
}

}  // namespace pavouk
