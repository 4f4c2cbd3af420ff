/*
 * Maps between world space and a camera's part of the screen, and keeps the camera listed with the
 * render service while enabled. The clamped viewport rectangle is the base: it sets the aspect
 * ratio, hence the projection, and offsets the screen conversions. Results follow the current
 * transform, fields and screen size, as no matrix is cached.
 */
#include "render/camera.h"

#include <algorithm>

#include "core/world.h"
#include "render/render_service.h"

namespace pavouk {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewportRect", &Camera::viewportRect);
}

Camera* Camera::main(const World& world) {
    // The render service's answer is final, even when null; the tag search serves worlds without
    // one.
    if (const auto* render = world.service<RenderService>()) return render->mainCamera();
    for (SceneObject* o : world.findObjectsWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

PixelRect Camera::pixelRect() const {
    const auto w = static_cast<float>(screenWidth_), h = static_cast<float>(screenHeight_);
    const float x0 = std::clamp(viewportRect.x, 0.0f, 1.0f), y0 = std::clamp(viewportRect.y, 0.0f, 1.0f);
    // Each edge is clamped on its own, so a rectangle partly off screen is cut, not shifted: x
    // −0.25 with width 0.5 covers 0 to 0.25, or 320 of 1280 pixels.
    const float x1 = std::clamp(viewportRect.x + viewportRect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(viewportRect.y + viewportRect.w, 0.0f, 1.0f);
    // At least one pixel each way, so that aspect() and worldToViewportPoint() never divide by
    // zero.
    return {x0 * w, y0 * h, std::max((x1 - x0) * w, 1.0f), std::max((y1 - y0) * h, 1.0f)};
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    const PixelRect r = pixelRect();
    return r.width / r.height;
}

Mat4 Camera::viewMatrix() const {
    return makeViewMatrix(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const {
    return makeProjection(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return projectToScreen(viewProjectionMatrix(), transform().position(), transform().forward(), pixelRect(),
                           world);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const PixelRect r = pixelRect();
    const Vec3 s = worldToScreenPoint(world);
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Ray Camera::screenPointToRay(const Vec3& screen) const {
    return screenRay(viewProjectionMatrix(), transform().position(), pixelRect(), Vec2(screen));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    // Along the pixel's ray from the camera, to the plane `z` in front of it.
    const Ray r = screenRay(viewProjectionMatrix(), transform().position(), pixelRect(), Vec2(screen));
    const Vec3 forward = transform().forward();
    const float along = glm::dot(r.direction, forward);
    const Vec3 eye = transform().position();
    // Depth is measured along the view axis, not along the ray, so rays off the centre must go
    // further: with along 0.5, a depth of 10 needs 20 units. A ray nearly square to the axis skips
    // the division.
    return eye + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

void Camera::setScreenSize(int width, int height) {
    // A minimised window may report zero size.
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void Camera::onEnable() {
    if (auto* render = world().service<RenderService>()) render->addCamera(*this);
}

void Camera::onDisable() {
    if (auto* render = world().service<RenderService>()) render->removeCamera(*this);
}

}  // namespace pavouk
