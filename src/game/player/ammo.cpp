/*
 * Turns a player's contact with the trigger into ammunition: the refill table is walked in order,
 * the first kind found on an active object at or below the collider has its reserve raised through
 * the type's field description, and only then is the box spent. A failed refill leaves the box in
 * place for another entry, and the flag set at the end makes later contacts do nothing.
 */
#include "player/ammo.h"

#include "audio/audio_source.h"
#include "physics/colliders.h"
#include "render/mesh_renderer.h"

namespace pavouk {

namespace {

/// The first component of type `kind` on `object` or below, active objects only, depth first.
Component* findKind(const SceneObject& object, std::string_view kind) {
    // An inactive object cuts off its whole subtree, so a weapon that has been put away is never
    // matched.
    if (!object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components())
        if (c->type().name == kind) return c.get();
    for (const SceneObject* child : object.children())
        if (Component* found = findKind(*child, kind)) return found;
    return nullptr;
}

struct NamedRefill {
    std::string_view name;
    int amount;
};
constexpr NamedRefill kNamedRefills[] = {
    {"arms@pistol", 25}, {"arms@pistol2", 25}, {"arms@smg", 50},     {"arms@smg2", 50}, {"arms@PDR", 35},
    {"arms@CQ16", 35},   {"arms@AMrifle", 35}, {"arms@shotgun", 10}, {"arms@m64C", 80},
};

}  // namespace

int Ammo::byName(std::string_view objectName) {
    for (const NamedRefill& r : kNamedRefills)
        if (r.name == objectName) return r.amount;
    return 0;
}

bool Ammo::addAmmo(Component& weapon, float amount) {
    const FieldInfo* field = weapon.type().findField("ammo");
    // The cast below is valid only once the field's kind is known. An integer reserve drops any
    // fraction of the amount.
    if (field && field->type->kind == FieldKind::Int) {
        *static_cast<int*>(field->address(weapon)) += static_cast<int>(amount);
        return true;
    }
    if (field && field->type->kind == FieldKind::Float) {
        *static_cast<float*>(field->address(weapon)) += amount;
        return true;
    }
    world().log().error("Ammo on \"", object().name(), "\": the weapon ", weapon.type().name, " on \"",
                        weapon.object().name(), "\" has no number field \"ammo\"; the box stays");
    return false;
}

void Ammo::onTriggerEnter(Collider& other) {
    SceneObject& who = other.object();
    if (!who.compareTag("Player") || pouzito) return;
    for (const Refill& row : kRefills) {
        // The order of rows decides when several kinds are active: with a shotgun and a sniper
        // both present, the shotgun's row comes first and gets its 25.
        Component* weapon = findKind(who, row.kind);
        if (!weapon) continue;
        if (row.amount < 0) {
            if (AudioSource* sound = getComponent<AudioSource>()) sound->play();
            if (!addAmmo(*weapon, static_cast<float>(byName(weapon->object().name())))) return;
        } else if (!addAmmo(*weapon, row.amount)) {
            return;
        }
        take();
        return;
    }
}

void Ammo::take() {
    if (MeshRenderer* mesh = object().getComponentInChildren<MeshRenderer>()) mesh->setEnabled(false);
    if (BoxCollider* zone = getComponent<BoxCollider>()) zone->setEnabled(false);
    if (AudioSource* sound = getComponent<AudioSource>()) sound->play();
    world().destroy(object(), 1);
    pouzito = true;
}

}  // namespace pavouk
