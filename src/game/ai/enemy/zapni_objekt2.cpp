/*
 * Shows or hides one object by the player's distance, using the near radius of the same quality
 * table as zapniObjekt. start sets the radius and schedules an initial switch-off and the
 * repeating progress, which measures and calls zapni or vypni. zaply holds the last switch made by
 * progress, so the object is touched only when the player crosses the radius.
 */
#include "ai/enemy/zapni_objekt2.h"

#include "ai/enemy/zapni_objekt.h"
#include "anim/animation.h"

namespace pavouk {

void zapniObjekt2::describe(TypeBuilder<zapniObjekt2>& t) {
    t.field("hrac", &zapniObjekt2::hrac)
        .field("Objekt", &zapniObjekt2::Objekt)
        .field("zaply", &zapniObjekt2::zaply)
        .field("zaply2", &zapniObjekt2::zaply2)
        .field("enable", &zapniObjekt2::enable)
        .field("distance", &zapniObjekt2::distance)
        .field("Blizko", &zapniObjekt2::Blizko)
        .field("Daleko", &zapniObjekt2::Daleko)
        .field("anim", &zapniObjekt2::anim)
        .operation("progress", &zapniObjekt2::progress)
        .operation("vypni", &zapniObjekt2::vypni)
        .operation("zapni", &zapniObjekt2::zapni);
}

void zapniObjekt2::start() {
    int level = 0;
    int unusedFar = 0;
    if (currentQualityLevel(world(), level)) {
        int nearRadius = Blizko;
        // Blizko changes only when the level has a row; the far radius is required by the call but
        // dropped.
        if (activationRadiiForQuality(level, nearRadius, unusedFar)) Blizko = nearRadius;
    }
    hrac = world().findWithTag("Player");
    if (!Objekt)
        world().log().warning("zapniObjekt2 on \"", object().name(),
                              "\": Objekt is not set; nothing is switched");
    // Runs before the first progress at 1 s, so the object is off when zaply, still false, is
    // first tested.
    invoke("vypni", 0.2f);
    invokeRepeating("progress", 1.0f, 0.5f);
}

void zapniObjekt2::progress() {
    SceneObject* player = hrac.get();
    SceneObject* target = Objekt.get();
    if (player && target)
        distance = glm::distance(target->transform().position(), player->transform().position());

    // At exactly the radius neither branch applies and the object keeps its state. With Objekt or
    // the player gone, the previous distance is used again.
    const float radius = static_cast<float>(Blizko);
    if (distance < radius && !zaply) {
        zapni();
        zaply = true;
        return;
    }
    if (distance > radius && zaply) {
        vypni();
        zaply = false;
    }
}

void zapniObjekt2::vypni() {
    if (SceneObject* target = Objekt.get()) target->setActive(false);
}

void zapniObjekt2::zapni() {
    if (SceneObject* target = Objekt.get()) target->setActive(true);
}

}  // namespace pavouk
