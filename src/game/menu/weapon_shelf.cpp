/*
 * Turns each catalogue entry into a scene item with a scaled, centred model and an optional
 * padlock, then hands the list to the menu. awake drives it: the catalogue is loaded first,
 * because carried() compares its entries with the weapon list in the player's rig. That comparison
 * only sets each item's availability; no entry is dropped.
 */
#include "menu/weapon_shelf.h"

#include <cmath>

#include "core/content.h"
#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "render/mesh_renderer.h"
#include "scene/scene_parser.h"

namespace pavouk {

namespace {

/// The last name of an object path ("Player/Main Camera/arms@pistol" → "arms@pistol").
std::string_view lastName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An empty result means "unknown", not "none": awake then makes every item available. Otherwise
// there is one flag per entry in catalogue order, which awake reads by w.index, so entries must
// stand in index order.
std::vector<bool> WeaponShelf::carried() const {
    if (playerRig.empty() || !loaded_) return {};
    const Content* content = world().service<Content>();
    if (!content) return {};
    SceneParser parser(world().types(), world().layers(), *content, world().log());
    const std::optional<SceneData> rig = parser.parseTemplate(playerRig.path);
    if (!rig) {
        world().log().warning("WeaponShelf: the player's rig ", playerRig.path,
                              " cannot be read; every shop item is offered");
        return {};
    }
    std::optional<nlohmann::json> list;
    rig->forEachComponent("weaponselector", [&](const ObjectDesc&, const ComponentDesc& c, const Mat4&) {
        // The first selector with a "Weapons" field wins; later ones are ignored.
        if (!list && c.fields.contains("Weapons")) list = c.fields["Weapons"];
    });
    if (!list || !list->is_array()) {
        world().log().warning("WeaponShelf: the player's rig ", playerRig.path,
                              " has no weapon selector with a weapon list; every shop item is offered");
        return {};
    }
    std::vector<bool> out;
    std::string missing;
    for (const WeaponEntry& w : loaded_->weapons()) {
        const std::size_t i = static_cast<std::size_t>(w.index);
        // The bound is tested before indexing, and the type before get_ref, which needs a string.
        // A negative index becomes a huge unsigned number and counts as not carried.
        const bool has = i < list->size() && (*list)[i].is_string() &&
                         lastName((*list)[i].get_ref<const std::string&>()) == w.object;
        out.push_back(has);
        if (!has) missing += cat(missing.empty() ? "" : ", ", w.name, " (", w.object, ")");
    }
    if (!missing.empty())
        world().log().info("WeaponShelf: the player's rig ", playerRig.path, " carries no weapon for ",
                           missing, "; the shop shows them as not available");
    return out;
}

void WeaponShelf::awake() {
    // Keeps a repeated call from making the items twice; after a failed load loaded_ stays empty,
    // so another call tries again.
    if (loaded_) return;
    loaded_ = WeaponCatalogue::load(world(), catalogue.path);
    if (!loaded_) return;
    const std::vector<bool> canCarry = carried();
    SceneObject* parent = items.get() ? items.get() : &object();
    std::vector<Ref<ItemsManager>> made;
    for (const WeaponEntry& w : loaded_->weapons()) {
        SceneObject& item = world().createObject(w.name, parent);
        auto& manager = item.addComponent<ItemsManager>();
        manager.ItemData = w.description;
        manager.AvailableAtLvl = w.level;
        manager.value = w.price;
        const auto at = static_cast<std::size_t>(w.index);
        manager.available = canCarry.empty() || (at < canCarry.size() && canCarry[at]);
        for (const std::string& look : w.looks) manager.Materials.push_back({look});

        SceneObject& model = world().createObject("Model", &item);
        auto& renderer = model.addComponent<MeshRenderer>();
        renderer.mesh = {w.mesh};
        // With no lockMaterial the entry must have at least one look, since front() on an empty
        // list is undefined.
        renderer.setMaterial(lockMaterial.empty() ? manager.Materials.front() : lockMaterial);
        const Bounds b = renderer.localBounds();
        const float longest = std::max({b.size().x, b.size().y, b.size().z});
        float scale = itemScale * w.shopScale;
        // With itemLength 1 and other factors 1, a mesh 16 long gets scale 2 / 16 = 0.125 and
        // shows 2 long. The lower bound avoids dividing by the size of an empty mesh.
        if (itemLength > 0 && longest > 1e-4f)
            scale *= itemLength * std::pow(longest / itemLength, 0.25f) / longest;
        model.transform().setLocalScale(Vec3(scale));
        model.transform().setLocalPosition(-b.center() * scale);  // the item's origin is the model's middle

        if (!lockMesh.empty()) {
            SceneObject& lock = world().createObject("Lock", &item);
            auto& badge = lock.addComponent<MeshRenderer>();
            badge.mesh = lockMesh;
            badge.setMaterial(lockBadgeMaterial);
            badge.castShadows = false;
            // The padlock hangs on the item, not the scaled model, so the height is scaled here: a
            // model shown 0.4 high puts it at 0.2 + 0.12 = 0.32.
            lock.transform().setLocalPosition({0, b.size().y * scale * 0.5f + 0.12f, 0});
        }
        made.emplace_back(&manager);
    }
    if (GameManager* m = menu.get())
        m->zbrane = std::move(made);
    else
        world().log().error("WeaponShelf on \"", object().name(),
                            "\": menu is not set; the items reach no menu");
}

}  // namespace pavouk
