#include "player/level_scenes.h"

#include "core/world.h"
#include "scene/scene_manager.h"

namespace pavouk {

namespace {

SceneManager* scenes(World& world, const char* what) {
    SceneManager* manager = world.service<SceneManager>();
    if (!manager) world.log().error("The world has no scene manager; cannot ", what);
    return manager;
}

}  // namespace

bool loadMenu(World& world) {
    SceneManager* manager = scenes(world, "load the menu");
    return manager && manager->loadScene(kMenuScene);
}

bool reloadLevel(World& world) {
    SceneManager* manager = scenes(world, "restart the level");
    return manager && manager->loadScene(world.sceneBuildIndex());
}

}  // namespace pavouk
