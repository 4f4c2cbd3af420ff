/*
 * Looks up a shop item's renderer and collider size, trying the direct children before the item
 * itself, cycles its looks and destroys it.
 */
#include "menu/items_manager.h"

#include "physics/collider.h"
#include "render/renderer.h"

namespace pavouk {

Renderer* ItemsManager::ItemMesh() const {
    for (SceneObject* child : object().children())
        if (auto* r = child->getComponent<Renderer>()) return r;
    return getComponent<Renderer>();
}

Vec3 ItemsManager::BoundingBox() const {
    for (SceneObject* child : object().children())
        if (auto* c = child->getComponent<Collider>()) return c->bounds().size();
    if (auto* c = getComponent<Collider>()) return c->bounds().size();
    return Vec3(0);
}

void ItemsManager::SetNewMaterial(bool up) {
    const int count = static_cast<int>(Materials.size());
    if (count == 0) return;
    const bool inList = materialSelected >= 0 && materialSelected < count;
    if (up) {
        // The remainder wraps the last look to the first: with three looks, index 2 gives (2 + 1)
        // % 3 = 0.
        materialSelected = inList ? (materialSelected + 1) % count : 0;
    } else {
        // With three looks, index 0 or -1 takes 3 - 1 = 2, the last look, and index 2 gives 1.
        materialSelected = (inList && materialSelected > 0 ? materialSelected : count) - 1;
    }
    Renderer* renderer = ItemMesh();
    // The index has already moved here, so a step without a renderer still counts.
    if (!renderer) {
        world().log().warning("No Renderer Found");
        return;
    }
    renderer->setMaterial(Materials[static_cast<std::size_t>(materialSelected)]);
}

void ItemsManager::DestroyItem() {
    world().destroy(object());
}

}  // namespace pavouk
