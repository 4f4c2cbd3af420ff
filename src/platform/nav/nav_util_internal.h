#pragma once
// Small helpers shared by the navigation module's sources: vectors to and from the library's float
// triples, and object names for log lines.

#include <string>

#include "core/math.h"
#include "core/scene_object.h"

namespace pavouk::nav {

/// The library takes points as three floats; a Vec3 is laid out as exactly that.
inline const float* xyz(const Vec3& v) {
    return &v.x;
}
inline float* xyz(Vec3& v) {
    return &v.x;
}
inline Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

inline float distance2D(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// "Parent/Child" path of names, for log lines.
inline std::string objectPath(const SceneObject& object) {
    std::string path = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

/// "(x, y, z)" with two decimals.
std::string formatPoint(const Vec3& p);

}  // namespace pavouk::nav
