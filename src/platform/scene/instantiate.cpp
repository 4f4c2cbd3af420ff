/*
 * Builds the objects of a scene in two passes. `construct` first makes the whole tree with its
 * components, recording objects by path and components by description; only then does
 * `constructScene` write the fields, so that a reference can point to an object that comes later
 * in the file.
 */
#include "scene/instantiate.h"

#include <unordered_map>

#include "core/world.h"
#include "core/world_internal.h"
#include "scene/field_reader.h"
#include "scene/scene_data.h"

namespace pavouk {

namespace {

struct Built {
    const ComponentDesc* desc;
    Component* component;
};

// Works depth first, since a child needs its parent to exist. `built` keeps pointers into the
// descriptions, so the scene data must outlive it.
void construct(World& world, const ObjectDesc& desc, SceneObject* parent,
               std::unordered_map<std::string, SceneObject*>& byPath, std::vector<Built>& built,
               std::vector<SceneObject*>* roots) {
    SceneObject& o = WorldInternal::constructObject(world, desc.name, parent);
    if (roots) roots->push_back(&o);
    o.setTag(desc.tag);
    o.setLayer(desc.layer);
    o.setActive(desc.active);
    o.transform().setLocalPosition(desc.position);
    o.transform().setLocalRotation(desc.rotation);
    o.transform().setLocalScale(desc.scale);
    byPath.emplace(desc.path, &o);
    for (const auto& c : desc.components) {
        Component& comp = WorldInternal::constructComponent(world, o, *c.type);
        if (!c.enabled) comp.setEnabled(false);
        comp.setLabel(c.label);
        built.push_back({&c, &comp});
    }
    // Children get a null `roots`, so only top-level objects are collected.
    for (const auto& child : desc.children) construct(world, child, &o, byPath, built, nullptr);
}

}  // namespace

std::optional<std::vector<SceneObject*>> constructScene(World& world, const SceneData& data) {
    std::unordered_map<std::string, SceneObject*> byPath;
    std::vector<Built> built;
    std::vector<SceneObject*> roots;
    for (const auto& r : data.roots) construct(world, r, nullptr, byPath, built, &roots);

    const ObjectLookup lookup = [&](const std::string& path) -> SceneObject* {
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    };
    for (const Built& b : built) {
        for (const auto& [name, value] : b.desc->fields.items()) {
            const FieldInfo* f = b.desc->type->findField(name);
            FieldProblem problem;
            // `f` is used without a null test, so each field name must exist on the component's
            // type.
            if (!readFieldValue(value, *f->type, f->address(*b.component), world.layers(), lookup, problem)) {
                world.log().error("SCENE: ", b.desc->file, ": ", b.desc->jsonPath, "/", name, problem.where,
                                  ": ", problem.message);
                // One failed field gives up the whole scene: each root made so far is discarded
                // before nothing is returned.
                for (SceneObject* r : roots) WorldInternal::discardConstructed(world, *r);
                return std::nullopt;
            }
        }
    }
    return roots;
}

}  // namespace pavouk
