#pragma once
// A camera component: draws the layers of its culling mask into its part of the screen, in the
// order of its depth. A camera that clears only depth draws over the cameras before it (the
// weapon camera over the main camera).

#include <array>
#include <string_view>
#include <utility>

#include "core/component.h"
#include "core/layers.h"
#include "render/view_math.h"

namespace pavouk {

class World;

/// What a camera does to its viewport before drawing.
enum class ClearFlags {
    Skybox,      ///< sky gradient, depth cleared
    SolidColor,  ///< backgroundColor, depth cleared
    DepthOnly,   ///< keeps the colour of the cameras before it
    Nothing,     ///< keeps colour and depth
};

template <>
struct EnumTraits<ClearFlags> {
    static constexpr std::array values{std::pair{std::string_view("Skybox"), ClearFlags::Skybox},
                                       std::pair{std::string_view("SolidColor"), ClearFlags::SolidColor},
                                       std::pair{std::string_view("DepthOnly"), ClearFlags::DepthOnly},
                                       std::pair{std::string_view("Nothing"), ClearFlags::Nothing}};
};

class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static void describe(TypeBuilder<Camera>& t);

    float fieldOfView = 60;      ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< world units
    float farClipPlane = 1000;   ///< world units; nothing beyond is drawn, fog reaches full here
    float depth = 0;             ///< draw order: lower first
    LayerMask cullingMask = LayerMask::all();
    ClearFlags clearFlags = ClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1};  ///< for SolidColor
    Vec4 viewportRect{0, 0, 1, 1};                ///< x, y, width, height as parts of the screen

    /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
    [[nodiscard]] static Camera* main(const World& world);

    /// Viewport in screen pixels (bottom-left origin).
    [[nodiscard]] PixelRect pixelRect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;
    [[nodiscard]] Mat4 viewMatrix() const;
    [[nodiscard]] Mat4 projectionMatrix() const;
    [[nodiscard]] Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// A world point in screen pixels; z is its distance in front of the camera (negative: behind).
    [[nodiscard]] Vec3 worldToScreenPoint(const Vec3& world) const;
    /// As worldToScreenPoint, with x and y as parts (0..1) of the viewport.
    [[nodiscard]] Vec3 worldToViewportPoint(const Vec3& world) const;
    /// The ray from the near plane through a screen pixel (z of the point is ignored).
    [[nodiscard]] Ray screenPointToRay(const Vec3& screen) const;
    [[nodiscard]] Ray screenPointToRay(const Vec2& screen) const { return screenPointToRay(Vec3(screen, 0)); }
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    [[nodiscard]] Vec3 screenToWorldPoint(const Vec3& screen) const;

    /// Size of the whole screen in pixels; the renderer sets it every frame (1280×720 until then).
    void setScreenSize(int width, int height);
    [[nodiscard]] int screenWidth() const { return screenWidth_; }
    [[nodiscard]] int screenHeight() const { return screenHeight_; }

    void onEnable() override;
    void onDisable() override;

private:
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

}  // namespace pavouk
