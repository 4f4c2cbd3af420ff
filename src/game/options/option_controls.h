#pragma once
// The controls of the options panels, each bound to one stored option by its key, so the panels are
// content: a slider, a button that steps through choices, and the tabs that show one page at a time.
// Each shows the stored value whenever it is shown, and a change is stored and put into effect at once
// (applyStoredOptions).
//
//   {"type": "Slider", "minValue": 60, "maxValue": 110, "operation": "changed"},
//   {"type": "OptionSlider", "key": "fov", "valueText": "#1", "unit": "°"}

#include <string>
#include <vector>

#include "core/world.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {

/// On a Slider's object (the slider's operation "changed", no target).
class OptionSlider : public Component {
public:
    static constexpr std::string_view kTypeName = "OptionSlider";
    static void describe(TypeBuilder<OptionSlider>& t) {
        t.field("key", &OptionSlider::key)
            .field("valueText", &OptionSlider::valueText)
            .field("unit", &OptionSlider::unit)
            .operation("changed", &OptionSlider::changed);
    }

    /// The option's stored key (shared/options_table.h).
    std::string key;
    /// Shows the value; optional.
    Ref<Text> valueText;
    /// How the value reads: "%" a share shown as a percentage, "°" degrees, empty a whole number.
    std::string unit;

    /// The slider shows the stored value (without announcing a change).
    void onEnable() override;
    /// The slider moved: stores, applies and shows the value.
    void changed(float value);

    /// `value` as the value text shows it.
    [[nodiscard]] std::string format(float value) const;

private:
    void show(float value);
};

/// On a Button's object (the button's operation "next", no target): each click stores the next of
/// `values`. Without `values` it is a switch of the options table (0 / 1, shown "OFF" / "ON").
class OptionChoice : public Component {
public:
    static constexpr std::string_view kTypeName = "OptionChoice";
    static void describe(TypeBuilder<OptionChoice>& t) {
        t.field("key", &OptionChoice::key)
            .field("values", &OptionChoice::values)
            .field("texts", &OptionChoice::texts)
            .field("labelText", &OptionChoice::labelText)
            .operation("next", &OptionChoice::next);
    }

    std::string key;
    /// The stored integers in the order the clicks step through them.
    std::vector<int> values;
    /// What the label says for each of `values`.
    std::vector<std::string> texts;
    /// The button's own text.
    Ref<Text> labelText;

    void onEnable() override;
    void next();
    /// The stored value (the table's default for an option of it, else the store's int, else 0).
    [[nodiscard]] int current() const;

private:
    void show();
};

/// Shows one of `pages` at a time; `tabs` are their buttons, the current one drawn in `selectedColor`.
class OptionsTabs : public Component {
public:
    static constexpr std::string_view kTypeName = "OptionsTabs";
    static void describe(TypeBuilder<OptionsTabs>& t) {
        t.field("pages", &OptionsTabs::pages)
            .field("tabs", &OptionsTabs::tabs)
            .field("selectedColor", &OptionsTabs::selectedColor)
            .field("color", &OptionsTabs::color)
            .operation("showPage", &OptionsTabs::showPage);
    }

    std::vector<ObjectRef> pages;
    std::vector<Ref<Button>> tabs;
    Vec4 selectedColor{0.86f, 0.22f, 0.12f, 1};
    Vec4 color{0.14f, 0.15f, 0.13f, 0.92f};

    void onEnable() override;
    void showPage(int index);
    [[nodiscard]] int page() const { return page_; }

private:
    int page_ = 0;
};

/// Puts the stored options into effect when its scene starts (the menu, a level).
class OptionsApplier : public Component {
public:
    static constexpr std::string_view kTypeName = "OptionsApplier";
    static void describe(TypeBuilder<OptionsApplier>&) {}
    void start() override;
};

}  // namespace pavouk
