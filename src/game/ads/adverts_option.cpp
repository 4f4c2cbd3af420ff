#include "ads/adverts_option.h"

#include "shared/ad_keys.h"
#include "store/settings.h"
#include "ui/canvas.h"
#include "ui/text_label.h"

namespace pavouk {

bool AdvertsOption::on() const {
    const Settings* s = world().service<Settings>();
    return !s || s->getInt(kAdvertsBetweenLevels, 1) != 0;
}

void AdvertsOption::start() {
    refresh();
}

void AdvertsOption::update() {
    if (SceneObject* v = view.get(); v && !shownWith.handle().isNull()) {
        const SceneObject* panel = shownWith.get();
        const bool shown = panel && panel->activeInHierarchy();
        if (v->activeSelf() == shown) return;
        v->setActive(shown);
        // Canvases of one order draw in the order they were enabled: joining again puts the toggle over
        // the panel that was just opened (and its dimming), while the keyboard still reaches both.
        if (Canvas* canvas = object().getComponentInParent<Canvas>(); canvas && shown) {
            canvas->setEnabled(false);
            canvas->setEnabled(true);
        }
    }
}

void AdvertsOption::Toggle() {
    Settings* s = world().service<Settings>();
    if (!s) {
        world().log().warning("AdvertsOption: no stored settings; the option cannot change");
        return;
    }
    s->setInt(kAdvertsBetweenLevels, on() ? 0 : 1);
    refresh();
}

void AdvertsOption::refresh() {
    if (Text* t = caption.get())
        t->text = on() ? "Adverts between levels: ON" : "Adverts between levels: OFF";
}

}  // namespace pavouk
