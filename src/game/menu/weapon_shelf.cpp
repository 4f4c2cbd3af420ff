#include "menu/weapon_shelf.h"

#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "render/mesh_renderer.h"

namespace pavouk {

void WeaponShelf::awake() {
    if (loaded_) return;
    loaded_ = WeaponCatalogue::load(world(), catalogue.path);
    if (!loaded_) return;
    SceneObject* parent = items.get() ? items.get() : &object();
    std::vector<Ref<ItemsManager>> made;
    for (const WeaponEntry& w : loaded_->weapons()) {
        SceneObject& item = world().createObject(w.name, parent);
        auto& manager = item.addComponent<ItemsManager>();
        manager.ItemData = w.description;
        manager.AvailableAtLvl = w.level;
        manager.value = w.price;
        for (const std::string& look : w.looks) manager.Materials.push_back({look});
        SceneObject& model = world().createObject("Model", &item);
        model.transform().setLocalScale(Vec3(itemScale));
        auto& renderer = model.addComponent<MeshRenderer>();
        renderer.mesh = {w.mesh};
        renderer.setMaterial(lockMaterial.empty() ? manager.Materials.front() : lockMaterial);
        made.emplace_back(&manager);
    }
    if (GameManager* m = menu.get())
        m->zbrane = std::move(made);
    else
        world().log().error("WeaponShelf on \"", object().name(),
                            "\": menu is not set; the items reach no menu");
}

}  // namespace pavouk
