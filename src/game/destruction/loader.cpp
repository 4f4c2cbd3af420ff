#include "destruction/loader.h"

#include <string>

#include "core/world.h"
#include "scene/templates.h"

namespace pavouk {

SceneObject* Loader::LoadGameObject(World& world, std::string_view path) {
    TemplateLibrary* templates = world.service<TemplateLibrary>();
    if (!templates) return nullptr;
    SceneObject* prototype = templates->resource(path);
    if (!prototype) return nullptr;
    SceneObject& copy = world.instantiate(*prototype);
    // Split at the first "/": the second part names the copy (the whole path when there is none).
    const std::size_t slash = path.find('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t next = name.find('/');
    if (next != std::string_view::npos) name = name.substr(0, next);
    copy.setName(std::string(name));
    return &copy;
}

}  // namespace pavouk
