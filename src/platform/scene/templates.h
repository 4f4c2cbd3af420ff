#pragma once
// Templates (content objects) for spawning: each file is parsed once and kept as a prototype, and
// copies are spawned from it. Also the game's resources: content objects found by path.

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/handle.h"
#include "core/math.h"
#include "core/refs.h"
#include "scene/scene_parser.h"

namespace pavouk {

class World;
class SceneObject;
class Content;

class TemplateLibrary {
public:
    TemplateLibrary(World& world, const Content& content);

    /// The prototype of a template file, loaded on first use; nullptr (logged once) when it cannot be.
    SceneObject* prototype(std::string_view path);
    /// Spawns a copy of a template at a world position and rotation; nullptr when it cannot be loaded.
    SceneObject* spawn(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                       SceneObject* parent = nullptr);
    /// Spawns a copy at the template's own placement.
    SceneObject* spawn(const TemplateRef& ref, SceneObject* parent = nullptr);
    /// The prototype of a resource: "Prefabs/" + path under content/resources/, with ".json" added.
    /// Nothing (and no error) when there is no such resource.
    SceneObject* resource(std::string_view path);

private:
    World& world_;
    const Content& content_;
    SceneParser parser_;
    std::unordered_map<std::string, ObjectHandle> prototypes_;
    std::unordered_map<std::string, bool> failed_;
};

}  // namespace pavouk
