/*
 * Moves a highlight over the menu's buttons and sliders by keys, stick or pad, and hides it when
 * the pointer is used. `update` reads a direction, lets `move` or `placeFocus` pick a widget from
 * the current candidates, and clicks a focused button on a press. The highlight is painted into
 * the widget's own colour, with the original kept in `savedColor_`, so focus must change through
 * `focus` and `clearFocus` for that colour to come back.
 */
#include "menu/menu_navigator.h"

#include <cmath>
#include <limits>

#include "input/input_service.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/slider.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {

/// The colour the highlight replaces: a button's face, a slider's handle.
Vec4& tintOf(Graphic& g) {
    if (auto* s = dynamic_cast<Slider*>(&g)) return s->handleColor;
    return g.color;
}

}  // namespace

Graphic* MenuNavigator::focused() const {
    return showing_ ? focused_.get() : nullptr;
}

bool MenuNavigator::usable(const Graphic* g) {
    if (!g || !g->isActiveAndEnabled()) return false;
    if (auto* b = dynamic_cast<const Button*>(g)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(g)) return s->interactable;
    return false;
}

std::vector<MenuNavigator::Candidate> MenuNavigator::candidates() const {
    std::vector<Candidate> out;
    const UiService* ui = world().service<UiService>();
    if (!ui) return out;
    auto add = [&](Graphic* g) {
        if (!usable(g)) return;
        const std::optional<UiRect> rect = ui->screenRect(g->object());
        // Widgets less than one unit wide or high are left out, as the highlight could not be seen
        // on them.
        if (rect && rect->size.x >= 1 && rect->size.y >= 1) out.push_back({g, rect->center()});
    };
    for (Button* b : world().findObjectsOfType<Button>()) add(b);
    for (Slider* s : world().findObjectsOfType<Slider>()) add(s);
    // Only the topmost canvas that offers anything: a panel drawn over the menu keeps the
    // highlight from wandering onto the buttons it covers.
    auto order = [](const Candidate& c) {
        const Canvas* canvas = c.widget->object().getComponentInParent<Canvas>();
        return canvas ? canvas->sortOrder : 0;
    };
    // With sort orders 0, 0 and 5, `top` becomes 5 and the first two widgets are dropped. A widget
    // without a canvas counts as 0.
    int top = std::numeric_limits<int>::min();
    for (const Candidate& c : out) top = std::max(top, order(c));
    std::erase_if(out, [&](const Candidate& c) { return order(c) != top; });
    return out;
}

void MenuNavigator::focus(Graphic* g) {
    if (g == focused_.get()) return;
    // The old widget must get its colour back before `savedColor_` is overwritten below; otherwise
    // it would stay tinted.
    clearFocus();
    if (!g) return;
    focused_ = Ref<Graphic>(g);
    Vec4& tint = tintOf(*g);
    savedColor_ = tint;
    // The alphas are multiplied so that a see-through widget stays so: 0.5 with a highlight alpha
    // of 0.8 gives 0.4.
    tint = Vec4(Vec3(focusColor), savedColor_.w * focusColor.w);
}

void MenuNavigator::clearFocus() {
    if (Graphic* g = focused_.get()) tintOf(*g) = savedColor_;
    focused_.reset();
}

// Takes the first entry of `preferred` that is a candidate, else the topmost widget, and the
// leftmost within a row. Heights within 1 of each other count as one row: of centres (300, 100)
// and (100, 100.5) the second wins. An empty list clears the focus.
void MenuNavigator::placeFocus(const std::vector<Candidate>& all) {
    for (const ObjectRef& o : preferred) {
        if (!o) continue;
        for (const Candidate& c : all)
            if (&c.widget->object() == o.get()) return focus(c.widget);
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : all)
        if (!best || c.centre.y < best->centre.y - 1 ||
            (std::abs(c.centre.y - best->centre.y) <= 1 && c.centre.x < best->centre.x))
            best = &c;
    focus(best ? best->widget : nullptr);
}

// Gives a unit step when a direction is first pressed, then zero until a repeat is due. It updates
// `heldDir_` and `nextRepeat_`, so a second call in the same frame would swallow the step. The
// caller must have checked that the input service exists.
Vec2 MenuNavigator::direction() {
    const InputService* in = world().service<InputService>();
    float h = in->getAxisRaw("Horizontal");
    float v = in->getAxisRaw("Vertical");
    // The pad's buttons override the axes; with opposite ones held, right and down win because
    // they are tested last.
    if (in->getKey("pad dpad left")) h = -1;
    if (in->getKey("pad dpad right")) h = 1;
    if (in->getKey("pad dpad up")) v = 1;
    if (in->getKey("pad dpad down")) v = -1;
    Vec2 dir{0, 0};
    // A diagonal is reduced to its stronger axis, and a tie goes to the vertical one.
    if (std::max(std::abs(h), std::abs(v)) >= threshold) {
        // Screen y grows downward; the axes count up as positive.
        dir = std::abs(h) > std::abs(v) ? Vec2(h > 0 ? 1 : -1, 0) : Vec2(0, v > 0 ? -1 : 1);
    }
    // Unscaled time keeps the repeat working while game time is slowed or stopped.
    const float now = world().time().unscaledTime;
    if (dir == Vec2(0, 0)) {
        heldDir_ = dir;
        return dir;
    }
    if (dir != heldDir_) {
        heldDir_ = dir;
        // With a delay of 0.4 and a rate of 0.1, a direction held from time 10 steps at 10, 10.4,
        // 10.5 and so on.
        nextRepeat_ = now + repeatDelay;
        return dir;
    }
    if (now < nextRepeat_) return {0, 0};
    nextRepeat_ = now + repeatRate;
    return dir;
}

void MenuNavigator::move(Vec2 dir) {
    Graphic* current = focused_.get();
    // Sideways steps change a focused slider and never leave it; up and down move on to another
    // widget.
    if (auto* s = dynamic_cast<Slider*>(current); s && dir.y == 0) {
        const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10.0f;
        // On a right-to-left slider the sign flips, so pressing right lowers the value.
        const bool increase = (dir.x > 0) == (s->direction != SliderDirection::RightToLeft);
        s->setValue(s->value + (increase ? step : -step));
        return;
    }
    const std::vector<Candidate> all = candidates();
    const Candidate* from = nullptr;
    for (const Candidate& c : all)
        if (c.widget == current) from = &c;
    // The focused widget may have vanished or been covered by a higher canvas, leaving nothing to
    // measure from.
    if (!from) return placeFocus(all);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (&c == from) continue;
        const Vec2 d = c.centre - from->centre;
        const float along = glm::dot(d, dir);
        // Skips widgets behind the current one or level with it.
        if (along <= 1) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats a shorter step off to the side.
        const float score = along + 3 * across;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    if (best) focus(best->widget);
}

void MenuNavigator::update() {
    const InputService* in = world().service<InputService>();
    if (!in) return;
    if (in->mouseDelta() != Vec2(0, 0) || in->pointerPressed() || !in->touches().empty()) {
        // The player took the pointer: no highlight until a key asks for one again.
        clearFocus();
        showing_ = false;
    }
    const Vec2 dir = direction();
    const bool press = in->getKeyDown("return") || in->getKeyDown("space") || in->getKeyDown("pad a");
    // A focused widget that was hidden or made non-interactable is replaced before any key acts on
    // it.
    if (showing_ && !usable(focused_.get())) placeFocus(candidates());
    if (dir == Vec2(0, 0) && !press) return;
    if (!showing_) {
        // The first key only shows where the highlight is.
        showing_ = true;
        placeFocus(candidates());
        return;
    }
    // Moving comes before the press, so when both fall in one frame the newly focused button is
    // clicked.
    if (dir != Vec2(0, 0)) move(dir);
    if (press)
        if (auto* b = dynamic_cast<Button*>(focused_.get())) b->click();
}

void MenuNavigator::onDisable() {
    // Without this the widget would keep the highlight colour while the navigator is off.
    clearFocus();
    showing_ = false;
}

}  // namespace pavouk
