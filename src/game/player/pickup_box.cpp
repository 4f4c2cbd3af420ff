/*
 * Recognises the player at a pickup box and retires the box once taken, with each missing sound,
 * mesh or collider simply skipped.
 */
#include "player/pickup_box.h"

#include "audio/audio_source.h"
#include "physics/colliders.h"
#include "player/playercontroller.h"
#include "render/mesh_renderer.h"

namespace pavouk {

playercontroller* playerEntering(const Component& box, Collider& other) {
    SceneObject& who = other.object();
    if (!who.compareTag("Player")) return nullptr;
    playercontroller* p = who.getComponent<playercontroller>();
    if (!p)
        box.world().log().error(box.type().name, " on \"", box.object().name(), "\": \"", who.name(),
                                "\" is tagged Player but has no playercontroller");
    return p;
}

void consumeBox(Component& box) {
    SceneObject& object = box.object();
    if (AudioSource* sound = object.getComponent<AudioSource>()) sound->play();
    if (MeshRenderer* mesh = object.getComponentInChildren<MeshRenderer>()) mesh->setEnabled(false);
    // The object outlives the pickup by a second, so its zone goes off now; otherwise the player
    // could enter it again and take the same box twice.
    if (BoxCollider* zone = object.getComponent<BoxCollider>()) zone->setEnabled(false);
    box.world().destroy(object.root(), 1);
}

}  // namespace pavouk
