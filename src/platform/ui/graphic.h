#pragma once
// The base of everything a canvas draws: a colour, whether it catches the pointer, and an alpha
// cross-fade that runs on game time (standing still at time scale 0) or on unscaled time.

#include "core/world.h"

namespace pavouk {

class Graphic : public Component {
public:
    static constexpr std::string_view kTypeName = "Graphic";
    static void describe(TypeBuilder<Graphic>& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }

    /// RGBA, each 0..1.
    Vec4 color{1, 1, 1, 1};
    /// Catches the pointer: widgets below it do not get it, and isPointerOverUi() is true over it.
    bool raycastTarget = true;

    /// Fades the drawn alpha (a factor on `color`'s alpha) from its current value to `alpha` over
    /// `duration` seconds of game time, or of unscaled time with `ignoreTimeScale`. A duration of 0 or
    /// less sets it at once. A new fade replaces a running one, starting where that one is.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The fade factor now, 0..1.
    [[nodiscard]] float fadeAlpha() const;
    /// `color` with the fade factor applied to its alpha.
    [[nodiscard]] Vec4 drawColor() const;

private:
    [[nodiscard]] float clock(bool unscaled) const;

    float fadeFrom_ = 1;
    float fadeTo_ = 1;
    float fadeStart_ = 0;
    float fadeDuration_ = 0;
    bool fadeUnscaled_ = false;
};

}  // namespace pavouk
