/*
 * Keeps eight cartridge models in step with the magazine count and delays the refill during a
 * reload. magazineRow() decides what changes, showMagazine() applies it and remembers the next
 * model, and the shot hooks then hide or show that model.
 */
#include "weapons/machine_gun.h"

#include "anim/animation.h"
#include "weapons/magazine_display.h"

namespace pavouk {

void machinegun::describe(TypeBuilder<machinegun>& t) {
    t.base<Firearm>()
        .field("bullet1", &machinegun::bullet1)
        .field("bullet2", &machinegun::bullet2)
        .field("bullet3", &machinegun::bullet3)
        .field("bullet4", &machinegun::bullet4)
        .field("bullet5", &machinegun::bullet5)
        .field("bullet6", &machinegun::bullet6)
        .field("bullet7", &machinegun::bullet7)
        .field("bullet8", &machinegun::bullet8)
        .field("nextbullet", &machinegun::nextbullet);
}

SceneObject* machinegun::bullet(int index) const {
    // Pointers to members let a number select one of the separately registered fields; index 1 is
    // entry 0.
    static constexpr ObjectRef machinegun::*kBullets[] = {
        &machinegun::bullet1, &machinegun::bullet2, &machinegun::bullet3, &machinegun::bullet4,
        &machinegun::bullet5, &machinegun::bullet6, &machinegun::bullet7, &machinegun::bullet8};
    // Index 0 is a normal input: magazineRow() uses it for "no next model", and the nullptr then
    // clears `nextbullet`.
    if (index < 1 || index > 8) return nullptr;
    return (this->*kBullets[index - 1]).get();
}

void machinegun::showMagazine() {
    // With 5 cartridges left, models 7 and 8 are hidden and model 6 becomes the next one.
    const MagazineRow row = magazineRow(currentammo);
    switch (row.action) {
        case MagazineRow::Action::Keep:
            // Returns before the assignment below, so `nextbullet` also keeps its earlier value.
            return;
        case MagazineRow::Action::ShowAll:
            for (int i = 1; i <= 8; ++i)
                if (SceneObject* b = bullet(i)) b->setActive(true);
            break;
        case MagazineRow::Action::Hide:
            for (int i = row.firstHidden; i <= 8; ++i)
                if (SceneObject* b = bullet(i)) b->setActive(false);
            break;
    }
    nextbullet = bullet(row.nextBullet);
}

void machinegun::shotHeldBack() {
    if (SceneObject* b = nextbullet.get()) b->setActive(true);
}

void machinegun::beforeShot() {
    if (SceneObject* b = nextbullet.get()) b->setActive(false);
}

void machinegun::startReload(float length) {
    // Runs beside the reload routine: in a 2 s reload the cartridges arrive after 0.7 s.
    startRoutine(setammo(kRefillPoint * length));
    startRoutine(setreload(length));
    playOnMyAudio(reloadSound);
    if (Animation* anim = clips()) anim->play(reloadAnim);
}

Routine machinegun::setammo(float delay) {
    co_await wait(delay);
    moveCartridges();
}

}  // namespace pavouk
