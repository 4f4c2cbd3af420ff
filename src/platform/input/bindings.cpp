/*
 * Builds the default table of axes and buttons, and finds, replaces and merges entries by name.
 * The two kinds live in separate lists, each searched from the front, so "Aim" can stand in both.
 * Lookups return pointers into these vectors, which adding an entry can leave dangling.
 */
#include "input/bindings.h"

#include <algorithm>

namespace pavouk {
namespace {

// Pointer axes are speeds (pixels per second); the look code multiplies them by the frame time, so the
// turn per pixel does not depend on the frame rate. 0.03 gives about 0.1 degree per pixel at the look
// code's default sensitivity. Stick values are held positions, so they get a larger factor.
constexpr float kMouseLook = 0.03f;
// A stick value of 1 gives 40, as much as a mouse moving at about 1333 pixels per second (1333 *
// 0.03).
constexpr float kStickLook = 40.0f;

// Sensitivity, gravity, snap and dead zone keep the values set in AxisBinding.
AxisBinding axis(std::string name, std::vector<std::string> pos, std::vector<std::string> neg,
                 std::vector<AnalogInput> analog) {
    AxisBinding a;
    a.name = std::move(name);
    a.positive = std::move(pos);
    a.negative = std::move(neg);
    a.analog = std::move(analog);
    return a;
}

ButtonBinding button(std::string name, std::vector<std::string> inputs,
                     std::vector<AnalogInput> analog = {}) {
    ButtonBinding b;
    b.name = std::move(name);
    b.inputs = std::move(inputs);
    b.analog = std::move(analog);
    return b;
}

// Replaces in place, so the entry keeps its position: setting A again in a list A, B gives the new
// A, then B. Names thus stay unique in a list.
template <class T>
void upsert(std::vector<T>& list, T item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.name == item.name; });
    if (it != list.end())
        *it = std::move(item);
    else
        list.push_back(std::move(item));
}

template <class T>
const T* findByName(const std::vector<T>& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

// Stored tables are matched to these entries by name. After a rename here, an older stored table
// keeps its old entry and gains the new one beside it.
InputBindings InputBindings::defaults() {
    InputBindings b;
    b.axes_ = {
        axis("Horizontal", {"d", "right"}, {"a", "left"}, {{"pad leftx", 1}, {"touch Horizontal", 1}}),
        axis("Vertical", {"w", "up"}, {"s", "down"}, {{"pad lefty", 1}, {"touch Vertical", 1}}),
        axis("Mouse X", {}, {},
             {{"mouse x", kMouseLook}, {"pad rightx", kStickLook}, {"touch HorizontalFreeLook", 1}}),
        axis("Mouse Y", {}, {},
             {{"mouse y", kMouseLook}, {"pad righty", kStickLook}, {"touch VerticalFreeLook", 1}}),
        axis("Mouse ScrollWheel", {}, {}, {{"mouse wheel", 1}}),
        axis("CycleWeapons", {"e"}, {"q"}, {{"mouse wheel", 1}}),
        axis("Aim", {}, {}, {{"pad left trigger", 1}}),
    };
    b.buttons_ = {
        button("Fire1", {"mouse 0", "left ctrl"}, {{"pad right trigger", 1}}),
        button("Shoot", {"mouse 0"}, {{"pad right trigger", 1}}),
        button("Fire2", {"left shift", "pad left stick"}),
        button("Aim", {"mouse 1", "pad left shoulder"}, {{"pad left trigger", 1}}),
        button("Jump", {"space", "pad a"}),
        button("ThrowGrenade", {"g", "pad y"}),
        button("Reload", {"r", "pad x"}),
        button("Cancel", {"escape", "pad b"}),
        // Escape always pauses as the back key; this is the player's own pause key.
        button("Pause", {"p", "pad start"}),
    };
    return b;
}

const AxisBinding* InputBindings::findAxis(std::string_view name) const {
    return findByName(axes_, name);
}

const ButtonBinding* InputBindings::findButton(std::string_view name) const {
    return findByName(buttons_, name);
}

void InputBindings::setAxis(AxisBinding a) {
    upsert(axes_, std::move(a));
}

void InputBindings::setButton(ButtonBinding b) {
    upsert(buttons_, std::move(b));
}

// Analog sources and threshold stay: "Fire1" rebound to "f" still fires on the right trigger. The
// names must satisfy isDigitalInput, or parseBindings will refuse the saved table.
bool InputBindings::rebindButton(std::string_view name, std::vector<std::string> inputs) {
    for (ButtonBinding& b : buttons_) {
        if (b.name != name) continue;
        b.inputs = std::move(inputs);
        return true;
    }
    return false;
}

// Works on whole entries: a "Jump" present with no inputs stays empty, so a cleared binding is not
// filled in again.
void InputBindings::addMissingFrom(const InputBindings& other) {
    for (const AxisBinding& a : other.axes_)
        if (!findAxis(a.name)) axes_.push_back(a);
    for (const ButtonBinding& b : other.buttons_)
        if (!findButton(b.name)) buttons_.push_back(b);
}

}  // namespace pavouk
