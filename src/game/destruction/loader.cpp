#include "destruction/loader.h"

#include <string>

#include "core/world.h"
#include "scene/templates.h"

namespace pavouk {

namespace {

/// The copy's name: the part of `path` after its first "/" (the whole path when there is none).
void nameAfter(SceneObject& copy, std::string_view path) {
    const std::size_t slash = path.find('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t next = name.find('/');
    if (next != std::string_view::npos) name = name.substr(0, next);
    copy.setName(std::string(name));
}

SceneObject* prototypeOf(World& world, std::string_view path) {
    TemplateLibrary* templates = world.service<TemplateLibrary>();
    return templates ? templates->resource(path) : nullptr;
}

}  // namespace

SceneObject* Loader::LoadGameObject(World& world, std::string_view path) {
    SceneObject* prototype = prototypeOf(world, path);
    if (!prototype) return nullptr;
    SceneObject& copy = world.instantiate(*prototype);
    nameAfter(copy, path);
    return &copy;
}

SceneObject* Loader::LoadGameObject(World& world, std::string_view path, const Vec3& position,
                                    const Quat& rotation, const Vec3& scale) {
    SceneObject* prototype = prototypeOf(world, path);
    if (!prototype) return nullptr;
    SceneObject& copy = world.instantiate(*prototype, position, rotation);
    nameAfter(copy, path);
    if (scale != copy.transform().localScale()) {
        // A copy is switched on as it is made; off and on again, it starts over at its new size.
        copy.setActive(false);
        copy.transform().setLocalScale(scale);
        copy.setActive(true);
    }
    return &copy;
}

}  // namespace pavouk
