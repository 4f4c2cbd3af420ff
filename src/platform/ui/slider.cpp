/*
 * Clamps each new slider value and, when it differs from the stored one, announces it to the bound
 * operation and then to the code listener.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

namespace pavouk {

float Slider::clampValue(float v) const {
    // The range may be given reversed, while std::clamp requires lo <= hi.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    if (next == value) return;
    // Stored before the calls below, so a handler reading the slider sees the new value, and one
    // setting the same value again returns early.
    value = next;
    if (!operation.empty()) {
        SceneObject* to = target.handle().isNull() ? &object() : target.get();
        if (to)
            to->deliver(Name(operation), Arg(next), Delivery::Object, Receiver::Required);
        else
            world().log().error("UI: slider '", object().name(), "' is bound to \"", operation,
                                "\" of an object that no longer exists");
    }
    if (onValueChanged) onValueChanged(next);
}

}  // namespace pavouk
