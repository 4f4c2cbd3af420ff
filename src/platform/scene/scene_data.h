#pragma once
// A parsed and checked scene or template file: plain data, made on any thread, turned into scene
// objects on the game thread. Template instances are already expanded, and every object reference is
// already an absolute path from the top of the scene.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math.h"

namespace pavouk {

class TypeInfo;

/// One component of an object, with its field values as written (already checked against its type).
struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::string label;      ///< "" or the name that tells it from others on its object
    nlohmann::json fields;  ///< object: field name → value
    std::string file;       ///< where it was written, for messages
    std::string jsonPath;   ///< e.g. "/objects/2/components/0"
};

/// One object and its children.
struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string path;           ///< absolute path of names from the top, e.g. "Player/Main Camera"
    bool instanceRoot = false;  ///< the root of a template instance
};

struct SceneData {
    std::string name;  ///< the scene's name ("Hra"), or the template's path
    std::string file;  ///< content path of the file
    std::vector<ObjectDesc> roots;

    /// Visits every component of a type (by type name) with its object's world matrix.
    void forEachComponent(
        std::string_view typeName,
        const std::function<void(const ObjectDesc&, const ComponentDesc&, const Mat4&)>& visit) const;
    [[nodiscard]] std::size_t objectCount() const;
};

}  // namespace pavouk
