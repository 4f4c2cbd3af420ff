#pragma once
// The world's internal operations, for the engine's scene building and loading and for the engine's
// own tests: objects constructed without hooks and activated later, prototypes, the scene's identity
// and its unloading. Game code never includes this (tools/check-house-rules refuses it): the game
// creates objects with World::createObject() and instantiate(), and changes scenes through the
// scene manager.

#include <string>
#include <utility>
#include <vector>

#include "core/world.h"

namespace pavouk {

class WorldInternal {
public:
    static SceneObject& constructObject(World& world, std::string name, SceneObject* parent) {
        return world.constructObject(std::move(name), parent);
    }
    static Component& constructComponent(World& world, SceneObject& object, const TypeInfo& type) {
        return world.constructComponent(object, type);
    }
    static SceneObject& constructClone(World& world, const SceneObject& original, SceneObject* parent) {
        return world.constructClone(original, parent);
    }
    static void activateConstructed(World& world, SceneObject& root) { world.activateConstructed(root); }
    static void discardConstructed(World& world, SceneObject& root) { world.discardConstructed(root); }
    static void makePrototype(World& world, SceneObject& root) { world.makePrototype(root); }

    static void setSceneIdentity(World& world, std::string name, int buildIndex) {
        world.setSceneIdentity(std::move(name), buildIndex);
    }
    static void unloadScene(World& world, const std::vector<SceneObject*>& spare = {}) {
        world.unloadScene(spare);
    }
    static void deliverSceneLoaded(World& world) { world.deliverSceneLoaded(); }
};

}  // namespace pavouk
