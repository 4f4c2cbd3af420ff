/*
 * Polls the UI service each frame and switches two lists of HUD objects against each other,
 * touching them only when the answer changes.
 */
#include "player/touch_ui.h"

#include "ui/ui_service.h"

namespace pavouk {

namespace {

bool touchShown(const World& world) {
    const UiService* ui = world.service<UiService>();
    return ui && ui->touchControls().shown();
}

}  // namespace

void TouchUi::start() {
    // Applied without comparing, because touch_ begins false whatever state the objects are in.
    apply(touchShown(world()));
}

void TouchUi::update() {
    const bool touch = touchShown(world());
    if (touch != touch_) apply(touch);
}

void TouchUi::apply(bool touch) {
    touch_ = touch;
    for (const ObjectRef& o : touchObjects)
        if (SceneObject* s = o.get()) s->setActive(touch);
    for (const ObjectRef& o : pointerObjects)
        if (SceneObject* s = o.get()) s->setActive(!touch);
}

}  // namespace pavouk
