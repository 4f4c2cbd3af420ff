#pragma once
// The scene's light and air: one directional sun, a sky/ground ambient, distance fog and the sky
// gradient. The first enabled RenderSettings in the scene is used; without one, defaults apply.

#include <string_view>

#include "core/component.h"

namespace pavouk {

/// The values a frame is lit with (what RenderSettings holds, and its defaults).
struct Environment {
    Vec3 sunDirection = glm::normalize(Vec3(-0.45f, -0.75f, 0.5f));  ///< the way the light travels
    Vec3 sunColor{1.0f, 0.93f, 0.8f};
    float sunIntensity = 1.3f;
    Vec3 ambientSky{0.46f, 0.53f, 0.64f};    ///< light from above
    Vec3 ambientGround{0.3f, 0.27f, 0.23f};  ///< light bounced from below
    bool fog = true;
    Vec3 fogColor{0.7f, 0.77f, 0.84f};  ///< also the sky at the horizon
    float fogStart = 15;                ///< world units from the camera
    float fogEnd = 140;                 ///< full fog; never beyond the camera's far plane
    Vec3 skyColor{0.33f, 0.52f, 0.8f};  ///< the sky straight up
    float shadowStrength = 0.8f;        ///< 0: no darkening in shadow, 1: sun fully blocked
    float shadowDistance = 60;          ///< shadows are drawn up to this far from the camera
};

class RenderSettings : public Component {
public:
    static constexpr std::string_view kTypeName = "RenderSettings";
    static void describe(TypeBuilder<RenderSettings>& t);

    Vec3 sunDirection = Environment{}.sunDirection;
    Vec3 sunColor = Environment{}.sunColor;
    float sunIntensity = Environment{}.sunIntensity;
    Vec3 ambientSky = Environment{}.ambientSky;
    Vec3 ambientGround = Environment{}.ambientGround;
    bool fog = true;
    Vec3 fogColor = Environment{}.fogColor;
    float fogStart = Environment{}.fogStart;
    float fogEnd = Environment{}.fogEnd;
    Vec3 skyColor = Environment{}.skyColor;
    float shadowStrength = Environment{}.shadowStrength;
    float shadowDistance = Environment{}.shadowDistance;

    /// The values as the renderer uses them (direction normalised, ranges clamped).
    [[nodiscard]] Environment environment() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace pavouk
