/*
 * Resizes, mirrors and fades the on-screen controls below this object. awake records the original
 * layout, and apply rebuilds each rectangle from that record, so settings can change repeatedly
 * without drift. start feeds it the stored options.
 */
#include "player/touch_layout.h"

#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/button.h"
#include "ui/touch_controls.h"
#include "ui/ui_service.h"

namespace pavouk {

void TouchLayout::awake() {
    if (captured_) return;
    captured_ = true;
    for (RectTransform* rt : object().getComponentsInChildren<RectTransform>(true)) {
        // The container's own rectangle stays put; moving it would shift everything inside.
        if (&rt->object() == &object()) continue;
        const SceneObject& o = rt->object();
        const bool button = o.getComponent<TouchButton>() || o.getComponent<Button>();
        // Only the controls themselves move: a button's label follows its button.
        if (!button && !o.getComponent<TouchControl>()) continue;
        bool kept = false;
        // A control listed here never enters placed_, so apply neither scales nor mirrors its
        // rectangle.
        for (const ObjectRef& k : keepInPlace) kept = kept || k.get() == &o;
        if (kept) continue;
        placed_.push_back(
            {rt, {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta}, button});
    }
    for (TouchJoystick* j : object().getComponentsInChildren<TouchJoystick>(true))
        reaches_.push_back({j, j->radius});
    if (const Text* t = help.get()) helpText_ = t->text;
}

void TouchLayout::start() {
    const Settings* settings = world().service<Settings>();
    apply(optionValue(settings, kTouchSize), optionValue(settings, kTouchOpacity),
          optionOn(settings, kLeftHanded));
}

void TouchLayout::apply(float size, float opacity, bool mirrored) {
    awake();
    for (const Placed& p : placed_) {
        RectTransform* rt = p.rect.get();
        if (!rt) continue;
        rt->anchorMin = p.original.anchorMin;
        rt->anchorMax = p.original.anchorMax;
        rt->pivot = p.original.pivot;
        rt->anchoredPosition = p.original.anchoredPosition;
        rt->sizeDelta = p.original.sizeDelta;
        // Only buttons are sized. The offset grows with the extent to keep the spacing in
        // proportion: at size 1.5, a width of 80 at offset 100 becomes 120 at 150.
        if (p.sized) {
            rt->sizeDelta *= size;
            rt->anchoredPosition *= size;
        }
        // Reflects left and right. The anchors trade places so that the minimum stays below the
        // maximum: 0.7 to 0.9 becomes 0.1 to 0.3. The offset is negated in its current, already
        // scaled form, so both options combine.
        if (mirrored) {
            rt->anchorMin.x = 1 - p.original.anchorMax.x;
            rt->anchorMax.x = 1 - p.original.anchorMin.x;
            rt->pivot.x = 1 - p.original.pivot.x;
            rt->anchoredPosition.x = -rt->anchoredPosition.x;
        }
    }
    for (const Reach& r : reaches_)
        if (TouchJoystick* j = r.joystick.get()) j->radius = r.radius * size;
    if (UiService* ui = world().service<UiService>()) ui->touchControls().opacity = opacity;
    // Without a mirrored text the recorded one is shown, which also restores it when mirroring is
    // switched off.
    if (Text* t = help.get()) t->text = mirrored && !mirroredHelp.empty() ? mirroredHelp : helpText_;
}

}  // namespace pavouk
