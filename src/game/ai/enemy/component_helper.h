#pragma once
// Adding a component to an object by its type name, for tools and data-driven set-ups.

#include <string>

namespace pavouk {

class Component;
class SceneObject;

struct ComponentHelper {
    /// Adds a component of the type `namespaceName` + "." + `componentName` (just `componentName`
    /// when the namespace is empty), falling back to the bare name. Returns the added component, or
    /// nullptr when the world knows no creatable type of either name.
    static Component* AddComponentByName(SceneObject& targetObject, const std::string& componentName,
                                         const std::string& namespaceName);
};

}  // namespace pavouk
