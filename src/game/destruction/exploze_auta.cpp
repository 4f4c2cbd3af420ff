/*
 * Lets a car be freed by the player, worn down by hits and turned into a wreck. The trigger
 * unfreezes the body, Damage lowers zivotnost and calls Kill once it is used up, and Kill freezes
 * the body again and swaps the model. The dead flag ties these together: it blocks both waking the
 * wreck and a second explosion from Damage.
 */
#include "destruction/exploze_auta.h"

#include "audio/audio_source.h"
#include "messages.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/mesh_renderer.h"

namespace pavouk {

void explozeAuta::describe(TypeBuilder<explozeAuta>& t) {
    t.field("zivotnost", &explozeAuta::zivotnost)
        .field("dead", &explozeAuta::dead)
        .field("exploze", &explozeAuta::exploze)
        .field("zvuky", &explozeAuta::zvuky)
        .field("Vybuch", &explozeAuta::Vybuch)
        .field("audio", &explozeAuta::audio)
        .field("wreckMesh", &explozeAuta::wreckMesh)
        .field("wreckMaterial", &explozeAuta::wreckMaterial)
        .operation(msg::Damage, &explozeAuta::Damage)
        .operation("Kill", &explozeAuta::Kill);
}

void explozeAuta::start() {
    audio = getComponent<AudioSource>();
}

void explozeAuta::setKinematic(bool kinematic) {
    if (RigidBody* body = getComponent<RigidBody>())
        body->isKinematic = kinematic;
    else
        world().log().error("explozeAuta on \"", object().name(), "\": the car has no RigidBody");
}

void explozeAuta::onTriggerEnter(Collider& other) {
    if (dead || !other.object().compareTag("Player")) return;
    setKinematic(false);
}

void explozeAuta::playOne(const std::vector<AssetRef>& sounds) {
    // The empty check must precede the draw, which needs at least one place to choose from.
    if (sounds.empty() || !audio) return;
    const int i = world().random().range(0, static_cast<int>(sounds.size()));
    audio->playOneShot(sounds[static_cast<std::size_t>(i)], 1);
}

void explozeAuta::Damage(int d) {
    // Two hits of 60 take 100 to 40 and then to -20, which calls Kill.
    zivotnost -= d;
    playOne(zvuky);
    if (zivotnost <= 0 && !dead) Kill();
}

void explozeAuta::Kill() {
    playOne(Vybuch);
    // Set before the blast object is switched on: a blast may send Damage back to this car, which
    // must not call Kill again.
    dead = true;
    if (SceneObject* blast = exploze.get())
        blast->setActive(true);
    else
        world().log().warning("explozeAuta on \"", object().name(), "\": no explosion object to switch on");
    setKinematic(true);
    becomeWreck();
}

void explozeAuta::becomeWreck() {
    if (wreckMesh.empty() && wreckMaterial.empty()) return;
    MeshRenderer* model = getComponent<MeshRenderer>();
    if (!model) {
        world().log().warning("explozeAuta on \"", object().name(),
                              "\": no MeshRenderer to show the wreck on");
        return;
    }
    if (!wreckMesh.empty()) model->mesh = wreckMesh;
    if (!wreckMaterial.empty()) model->material = wreckMaterial;
}

}  // namespace pavouk
