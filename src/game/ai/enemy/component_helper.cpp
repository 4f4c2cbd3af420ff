/*
 * Resolves a component type by name and adds it: namespace "a" with name "b" tries "a.b" and then
 * "b", while an empty namespace gets a single lookup.
 */
#include "ai/enemy/component_helper.h"

#include "core/world.h"

namespace pavouk {

Component* ComponentHelper::AddComponentByName(SceneObject& targetObject, const std::string& componentName,
                                               const std::string& namespaceName) {
    const TypeRegistry& types = targetObject.world().types();
    const TypeInfo* type =
        types.find(namespaceName.empty() ? componentName : namespaceName + "." + componentName);
    if (!type && !namespaceName.empty()) type = types.find(componentName);
    return type ? &targetObject.addComponent(*type) : nullptr;
}

}  // namespace pavouk
