/*
 * Keeps local placement as the source of truth and derives world values from the parent chain.
 * Local setters mark the cached matrix of the object and its descendants stale, and the next read
 * rebuilds it. World setters convert their input into the parent's space and then go through the
 * local setters. Rotation and scale are gathered by walking the parents, not taken from the
 * matrix.
 */
#include "core/transform.h"

#include "core/scene_object.h"

namespace pavouk {

void Transform::markDirty() {
    // Holds because localToWorld() refreshes the parents before clearing its own flag, so a clean
    // transform never sits below a dirty one.
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    for (SceneObject* c : owner_.children()) c->transform().markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Read right to left: a point is scaled, then rotated, then moved.
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        SceneObject* p = owner_.parent();
        world_ = p ? p->transform().localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    Quat r = localRotation_;
    // Each parent multiplies from the left, since its rotation applies after the child's.
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) r = p->transform().localRotation_ * r;
    return r;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) s *= p->transform().localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    SceneObject* parent = owner_.parent();
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& r) {
    // Cancels the parent's world rotation, so that rotation() multiplies back to r.
    SceneObject* parent = owner_.parent();
    setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * r : r);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1));
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    const Quat q = eulerToQuat(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::translate(const Vec3& offset, Space space) {
    // The offset is rotated but not scaled: an offset of length 1 moves an object of scale 2 by
    // one world unit.
    setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

}  // namespace pavouk
