/*
 * Records the original colours, positions, sizes and font sizes once, then derives each look from
 * those records rather than from the current values. Repeated calls to apply therefore do not
 * compound: a scale of 1.5 followed by 1 brings back the recorded sizes. Because apply captures
 * first, it also works when called before awake has run.
 */
#include "player/hud_look.h"

#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/graphic.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"

namespace pavouk {

void HudLook::awake() {
    // A second capture would take already changed values for the originals and add each entry
    // twice.
    if (captured_) return;
    captured_ = true;
    auto colour = [&](const Ref<Graphic>& g, Vec4 safe) {
        if (const Graphic* graphic = g.get()) colours_.push_back({g, graphic->color, safe});
    };
    colour(health, kSafeHealth);
    colour(armour, kSafeArmour);
    colour(crosshairCentre, kSafeCrosshair);
    colour(pain, kSafePain);
    for (const ObjectRef& o : scaled) {
        SceneObject* root = o.get();
        if (!root) continue;
        for (RectTransform* rt : root->getComponentsInChildren<RectTransform>(true))
            sizes_.push_back({rt, rt->anchoredPosition, rt->sizeDelta});
        for (Text* t : root->getComponentsInChildren<Text>(true)) fonts_.push_back({t, t->fontSize});
    }
}

void HudLook::start() {
    const Settings* settings = world().service<Settings>();
    apply(optionOn(settings, kColourBlind), optionValue(settings, kHudScale));
}

void HudLook::apply(bool colourBlindSafe, float scale) {
    awake();
    for (const Colour& c : colours_) {
        Graphic* g = c.graphic.get();
        if (!g) continue;
        const Vec4 wanted = colourBlindSafe ? c.safe : c.standard;
        // The pain overlay's alpha is its fade's business; only the colour changes here.
        g->color = {wanted.x, wanted.y, wanted.z, c.standard.w};
    }
    for (const Size& s : sizes_) {
        if (RectTransform* rt = s.rect.get()) {
            // Scaling the offset from the anchor keeps the layout in proportion: (-40, 20) at 1.5
            // becomes (-60, 30).
            rt->anchoredPosition = s.anchoredPosition * scale;
            rt->sizeDelta = s.sizeDelta * scale;
        }
    }
    for (const Font& f : fonts_)
        if (Text* t = f.text.get()) t->fontSize = f.size * scale;
}

}  // namespace pavouk
