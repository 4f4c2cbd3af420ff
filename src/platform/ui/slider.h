#pragma once
// A slider between `minValue` and `maxValue`. Each change of its value (dragged by the player or set
// with setValue) calls its bound operation with the new value as a float, e.g.
//     {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "target": "Player", "operation":
//     "sliderX"}}
// An operation without argument is called too (it reads the slider itself).

#include <functional>
#include <string>

#include "ui/graphic.h"

namespace pavouk {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumTraits<SliderDirection> {
    static constexpr std::array values{
        std::pair{std::string_view("LeftToRight"), SliderDirection::LeftToRight},
        std::pair{std::string_view("RightToLeft"), SliderDirection::RightToLeft},
        std::pair{std::string_view("BottomToTop"), SliderDirection::BottomToTop},
        std::pair{std::string_view("TopToBottom"), SliderDirection::TopToBottom}};
};

class Slider : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Slider";
    static void describe(TypeBuilder<Slider>& t) {
        t.base<Graphic>()
            .field("interactable", &Slider::interactable)
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("value", &Slider::value)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("direction", &Slider::direction)
            .field("fillColor", &Slider::fillColor)
            .field("handleColor", &Slider::handleColor)
            .field("target", &Slider::target)
            .field("operation", &Slider::operation)
            .operation("setValue", &Slider::setValue);
    }

    Slider() { color = {0.2f, 0.2f, 0.2f, 0.8f}; }

    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    /// The current value. Read it freely; change it with setValue() so the change is announced.
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Vec4 fillColor{0.9f, 0.6f, 0.1f, 1};
    Vec4 handleColor{1, 1, 1, 1};
    /// The object whose components receive `operation`; none: the slider's own object.
    ObjectRef target;
    std::string operation;
    /// Called after the bound operation on every change (code-side listeners; not copied on spawn).
    std::function<void(float)> onValueChanged;

    /// Clamps to the range (rounding with `wholeNumbers`) and, when the value changes, calls the bound
    /// operation and onValueChanged.
    void setValue(float v);
    /// The value as 0..1 of the range.
    [[nodiscard]] float normalizedValue() const;
    void setNormalizedValue(float t);
    /// The value that setValue(v) would store.
    [[nodiscard]] float clampValue(float v) const;
};

}  // namespace pavouk
