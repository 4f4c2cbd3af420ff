#pragma once
// How the HUD looks to the player, on the HUD's canvas: a colour-blind-safe palette and a scale.
//
// The safe palette tells health, armour, the crosshair's centre and the pain overlay apart by blue
// against orange and by brightness, never by red against green: health orange, armour sky blue, the
// crosshair's centre yellow and the pain overlay a deep blue. The standard palette is the content's
// own colours, taken when the HUD is created.
//
// The scale grows or shrinks the readouts and the crosshair: each object below `scaled` keeps its
// anchor and its distance from it grows with its size, so a readout in a corner stays in the corner.

#include <vector>

#include "core/world.h"
#include "ui/graphic.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"

namespace pavouk {

class HudLook : public Component {
public:
    static constexpr std::string_view kTypeName = "HudLook";
    static void describe(TypeBuilder<HudLook>& t) {
        t.field("health", &HudLook::health)
            .field("armour", &HudLook::armour)
            .field("crosshairCentre", &HudLook::crosshairCentre)
            .field("pain", &HudLook::pain)
            .field("scaled", &HudLook::scaled);
    }

    Ref<Graphic> health;
    Ref<Graphic> armour;
    Ref<Graphic> crosshairCentre;
    Ref<Graphic> pain;
    /// The objects whose size follows the HUD scale, with everything below them.
    std::vector<ObjectRef> scaled;

    static constexpr Vec4 kSafeHealth{0.95f, 0.62f, 0.1f, 1};
    static constexpr Vec4 kSafeArmour{0.35f, 0.72f, 0.98f, 1};
    static constexpr Vec4 kSafeCrosshair{1, 0.9f, 0.15f, 1};
    static constexpr Vec4 kSafePain{0.04f, 0.12f, 0.6f, 1};

    /// Takes the content's colours and sizes.
    void awake() override;
    /// Applies the stored options.
    void start() override;
    void apply(bool colourBlindSafe, float scale);

private:
    struct Colour {
        Ref<Graphic> graphic;
        Vec4 standard;
        Vec4 safe;
    };
    struct Size {
        Ref<RectTransform> rect;
        Vec2 anchoredPosition;
        Vec2 sizeDelta;
    };
    struct Font {
        Ref<Text> text;
        float size;
    };
    std::vector<Colour> colours_;
    std::vector<Size> sizes_;
    std::vector<Font> fonts_;
    bool captured_ = false;
};

}  // namespace pavouk
