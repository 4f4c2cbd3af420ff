/*
 * Maps level numbers and scene names onto one wrapping list and hands load requests to the world's
 * scene manager. The three loaders get the manager through the same helper, so a missing one is
 * logged with the failed action and reported as false.
 */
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

std::string_view levelScene(int storedLevel) {
    // The remainder of a negative number is negative in C++ and would become a huge index after
    // the cast. Level 7 gives 7 % 6 = 1, the second scene.
    const int level = storedLevel < 0 ? 0 : storedLevel;
    return kLevelScenes[static_cast<std::size_t>(level % static_cast<int>(kLevelScenes.size()))];
}

std::optional<std::string_view> nextLevelScene(std::string_view current) {
    for (std::size_t i = 0; i < kLevelScenes.size(); ++i)
        if (kLevelScenes[i] == current) return kLevelScenes[(i + 1) % kLevelScenes.size()];
    return std::nullopt;
}

bool loadMenu(World& world) {
    SceneManager* manager = scenes(world, "load the menu");
    return manager && manager->loadScene(kMenuScene);
}

bool reloadLevel(World& world) {
    SceneManager* manager = scenes(world, "restart the level");
    return manager && manager->loadScene(world.sceneBuildIndex());
}

bool loadLevelInBackground(World& world, std::string_view scene) {
    SceneManager* manager = scenes(world, "load the next level");
    return manager && manager->loadSceneAsync(scene) != nullptr;
}

}  // namespace pavouk
