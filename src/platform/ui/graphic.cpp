#include "ui/graphic.h"

#include <algorithm>

namespace pavouk {

float Graphic::clock(bool unscaled) const {
    const Time& t = world().time();
    return unscaled ? t.unscaledTime : t.time;
}

float Graphic::fadeAlpha() const {
    if (fadeDuration_ <= 0) return fadeTo_;
    // Computed from the clock instead of ticked, so a fade costs nothing per frame and game-time fades
    // stop exactly when game time does.
    const float t = std::clamp((clock(fadeUnscaled_) - fadeStart_) / fadeDuration_, 0.0f, 1.0f);
    return fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    const float target = std::clamp(alpha, 0.0f, 1.0f);
    fadeFrom_ = fadeAlpha();
    fadeTo_ = target;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = clock(ignoreTimeScale);
    fadeDuration_ = duration > 0 ? duration : 0;
}

Vec4 Graphic::drawColor() const {
    Vec4 c = color;
    c.w *= fadeAlpha();
    return c;
}

}  // namespace pavouk
