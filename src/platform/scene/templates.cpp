/*
 * Turns template files into prototypes held in the world and spawns copies of them. Both spawn()
 * forms and resource() go through prototype(), which answers from a cache of handles and otherwise
 * parses the file, constructs its objects and marks the root as a prototype. A path that failed is
 * remembered, so later calls return nullptr without parsing or logging again.
 */
#include "scene/templates.h"

#include "core/content.h"
#include "core/world.h"
#include "core/world_internal.h"
#include "scene/instantiate.h"

namespace pavouk {

TemplateLibrary::TemplateLibrary(World& world, const Content& content)
    : world_(world), content_(content), parser_(world.types(), world.layers(), content, world.log()) {}

SceneObject* TemplateLibrary::prototype(std::string_view path) {
    const std::string key(path);
    // When the handle no longer yields an object, control falls through and the prototype is built
    // anew.
    if (auto it = prototypes_.find(key); it != prototypes_.end())
        if (SceneObject* o = world_.get(it->second)) return o;
    if (failed_.contains(key)) return nullptr;
    std::optional<SceneData> data = parser_.parseTemplate(path);
    std::optional<std::vector<SceneObject*>> roots;
    if (data) roots = constructScene(world_, *data);
    // Exactly one root is required, since that root is what gets copied.
    if (!roots || roots->size() != 1) {
        world_.log().error("SCENE: the template ", quoteText(path), " cannot be spawned (see above)");
        failed_[key] = true;
        return nullptr;
    }
    SceneObject* root = roots->front();
    WorldInternal::makePrototype(world_, *root);
    prototypes_[key] = root->handle();
    return root;
}

SceneObject* TemplateLibrary::spawn(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                                    SceneObject* parent) {
    SceneObject* proto = ref.empty() ? nullptr : prototype(ref.path);
    return proto ? &world_.instantiate(*proto, position, rotation, parent) : nullptr;
}

SceneObject* TemplateLibrary::spawn(const TemplateRef& ref, SceneObject* parent) {
    SceneObject* proto = ref.empty() ? nullptr : prototype(ref.path);
    return proto ? &world_.instantiate(*proto, parent) : nullptr;
}

SceneObject* TemplateLibrary::resource(std::string_view path) {
    const std::string file = cat("resources/Prefabs/", path, ".json");
    // Checked first, so that a missing resource is neither logged nor put in failed_. "Bat"
    // becomes "resources/Prefabs/Bat.json".
    if (!content_.resolve(file)) return nullptr;
    return prototype(file);
}

}  // namespace pavouk
