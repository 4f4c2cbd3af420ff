/*
 * Parses the layout JSON again for each spider and turns it into live scene objects. Bones are
 * created first, under a new root, and kept by name in a map. The parts then look up their bone
 * there and fill the renderer's three parallel lists, where one index means one part.
 */
#pragma once
// Builds the spider's bones and its SkinnedMeshRenderer from content/meshes/spider/layout.json,
// the way a template made from that layout does.

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/world.h"
#include "render/skinned_mesh_renderer.h"

namespace pavouk::testing {

inline Vec3 vec3Of(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

/// The layout file, parsed.
inline nlohmann::json spiderLayout() {
    std::ifstream in(std::string(PAVOUK_CONTENT_DIR) + "/meshes/spider/layout.json");
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are off: text that is not JSON, the empty text of an unopened file included,
    // gives a discarded value instead of a throw.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

/// A spider under a new root object; `material` overrides the layout's kind.
inline SceneObject& buildSpider(World& world, const Vec3& position, float yaw,
                                const std::string& material = "") {
    const nlohmann::json layout = spiderLayout();
    SceneObject& root = world.createObject("Spider");
    root.transform().setPosition(position);
    root.transform().setEulerAngles({0, yaw, 0});
    std::map<std::string, SceneObject*> bones;
    for (const auto& b : layout["bones"]) {
        // A parent must be listed before its children, because at() throws for a name not yet in
        // the map. An empty parent hangs the bone on the root.
        const std::string parent = b["parent"].get<std::string>();
        SceneObject& o =
            world.createObject(b["name"].get<std::string>(), parent.empty() ? &root : bones.at(parent));
        o.transform().setLocalPosition(vec3Of(b["position"]));
        o.transform().setLocalEulerAngles(vec3Of(b["rotation"]));
        if (b.contains("scale")) o.transform().setLocalScale(vec3Of(b["scale"]));
        bones[o.name()] = &o;
    }
    auto& skin = root.addComponent<SkinnedMeshRenderer>();
    skin.material = {material.empty() ? layout["material"].get<std::string>() : material};
    for (const auto& p : layout["parts"]) {
        skin.bones.push_back(bones.at(p["bone"].get<std::string>()));
        skin.meshes.push_back({p["mesh"].get<std::string>()});
        // A part without a material still pushes an empty entry, which keeps this list in step
        // with bones and meshes.
        skin.materials.push_back({p.value("material", std::string())});
    }
    return root;
}

}  // namespace pavouk::testing
