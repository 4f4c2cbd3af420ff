// The further weapon kinds, each from its real template in a small world, where a fault in its own
// behaviour would hide: the pellets of a shotgun, the minigun's spin-up, the pulser's charge, the
// flamethrower's fuel and cone, the reach of a blade, a tube loaded shell by shell, the revolver's
// cylinder, a slug going through, and a bolt that flies.

#include <gtest/gtest.h>

#include <string>

#include "render/camera.h"
#include "render/particle_system.h"
#include "weapon_content_world.h"
#include "weapons/flamethrower.h"
#include "weapons/minigun.h"
#include "weapons/pulser.h"
#include "weapons/sniper.h"
#include "weapons/weapon_selector.h"

namespace pavouk::weapons_test {
namespace {

// Fires real weapon templates in a stepped world and judges them by what is left behind: damage
// recorded by probe boxes, counts of shots or objects, and the ammunition fields. A test first
// calls hold(), which spawns the weapon under the camera, puts it in the selector, wakes the
// player and waits out the ready clip. After that trigger() only queues an input event for the
// current input frame, so nothing happens until step() or stepFor() runs. The fixed seed of 9
// makes spreads repeat from run to run.
struct KindTest : WeaponContentWorld {
    KindTest() : WeaponContentWorld(9) {}
    /// The weapon of a template in the player's hands, ready to fire.
    template <class W = Firearm>
    W& hold(const char* file) {
        SceneObject* w = templates->spawn({std::string("templates/weapons/") + file}, camera);
        EXPECT_NE(w, nullptr);
        auto& sel = player->addComponent<weaponselector>();
        // The same object fills all three slots, so the choice of slot cannot matter. The slots
        // are set while the player is still inactive, before the selector wakes with it.
        sel.Weapons = {w, w, w};
        player->setActive(true);
        stepFor(1.5f);  // the ready clip
        W* gun = w->getComponent<W>();
        EXPECT_NE(gun, nullptr);
        return *gun;
    }
    // The button stays down across frames until trigger(false) is queued and another step is run,
    // which is why tests step once more after letting go.
    void trigger(bool down) {
        if (down)
            script.at(input.frame()).buttonDown("Shoot");
        else
            script.at(input.frame()).buttonUp("Shoot");
    }
    [[nodiscard]] Vec3 eye() const { return camera->transform().position(); }
};

TEST_F(KindTest, APumpShotgunShotIsTenPelletsSpreadAroundTheAim) {
    Firearm& gun = hold("pump_shotgun.json");
    // A post on the line of fire 5 m out, a wall behind it: a spread hits both, a single ray (or no
    // spread) only the post.
    const Vec3 muzzle = gun.rayfirer->transform().position();
    // The post reaches 0.2 m to either side of the aim, a little over 2 degrees at about 5 m, so
    // only pellets close to the axis strike it.
    DamageProbe& post = target(Vec3(muzzle.x, muzzle.y, 5), Vec3(0.4f, 0.4f, 0.2f), "Post");
    DamageProbe& wall = target(Vec3(0, 1.75f, 9), Vec3(20, 20, 0.5f), "Wall");
    trigger(true);
    step();
    trigger(false);
    step();
    EXPECT_EQ(gun.currentammo, 5);
    // Post and wall are added up because a pellet stopped by the post never reaches the wall; a
    // total of ten means that none was lost or counted twice.
    EXPECT_EQ(post.amounts.size() + wall.amounts.size(), 10u) << "one ray per pellet";
    EXPECT_GE(post.amounts.size(), 1u) << "pellets around the aim";
    EXPECT_GE(wall.amounts.size(), 1u) << "and others spread past it";
    for (float a : post.amounts) EXPECT_FLOAT_EQ(a, 24);
}

TEST_F(KindTest, APumpShotgunLoadsShellByShellAndTheTriggerStopsIt) {
    Firearm& gun = hold("pump_shotgun.json");
    target(Vec3(0, 1.75f, 10), Vec3(20, 20, 0.5f));
    for (int shot = 0; shot < 3; ++shot) {
        trigger(true);
        step();
        trigger(false);
        // The 0.8 s leaves time for the weapon to be ready again. A pull that came too early would
        // be lost and the count of three below would fail.
        stepFor(0.8f);
    }
    ASSERT_EQ(gun.currentammo, 3);
    const int reserve = gun.ammo;
    script.at(input.frame()).tapKey("r");
    // The two waits bracket one shell: at 0.25 s it is not in yet, at 0.75 s it is, and the next
    // one is already under way.
    stepFor(0.25f);
    EXPECT_TRUE(gun.isreloading);
    EXPECT_EQ(gun.currentammo, 3) << "the first shell is still going in";
    stepFor(0.5f);
    EXPECT_EQ(gun.currentammo, 4) << "one shell per reload clip";
    EXPECT_EQ(gun.ammo, reserve - 1);
    // The trigger pulled while a shell goes in: that shell finishes, the loading stops, the shot goes.
    trigger(true);
    // The trigger is held rather than tapped, so it is still down when the second shell is in and
    // the shot can go.
    stepFor(0.6f);
    trigger(false);
    step();
    EXPECT_FALSE(gun.isreloading);
    // The reserve is what proves the second shell went in: 4 + 1 loaded - 1 fired is 4 again, so
    // the magazine alone would look as if nothing had happened.
    EXPECT_EQ(gun.ammo, reserve - 2);
    EXPECT_EQ(gun.currentammo, 4) << "five shells in, one fired";
}

TEST_F(KindTest, TheMinigunFiresOnlyOnceItsBarrelsHaveSpunUp) {
    auto& gun = hold<minigun>("minigun.json");
    ShotProbe& shots = gun.rayfirer->addComponent<ShotProbe>();
    trigger(true);
    // 0.55 s and then 0.65 s lie on either side of the 0.6 s wind-up, so a weapon firing too early
    // or too late fails one of the two checks.
    stepFor(0.55f);
    EXPECT_EQ(shots.shots, 0) << "still winding up";
    EXPECT_GT(gun.spin, 0.8f);
    stepFor(0.1f);
    EXPECT_GE(shots.shots, 1) << "at speed after 0.6 s";
    stepFor(1);
    EXPECT_GE(shots.shots, 20) << "then at the fire clip's pace";
    trigger(false);
    stepFor(0.3f);
    // Counted after the pause, so shots that were still due when the trigger was let go are not
    // taken for the new burst.
    const int before = shots.shots;
    EXPECT_GT(gun.spin, 0.6f) << "a short pause keeps most of the spin";
    trigger(true);
    // Shorter than a wind-up from rest, so a shot within this time is possible only if the barrels
    // kept some of their spin.
    stepFor(0.25f);
    EXPECT_GT(shots.shots, before) << "so the next burst starts sooner";
    trigger(false);
    stepFor(2);
    EXPECT_FLOAT_EQ(gun.spin, 0);
}

TEST_F(KindTest, ThePulserCellRechargesFromTheReserveAndTricklesWithoutIt) {
    auto& gun = hold<pulser>("pulser.json");
    trigger(true);
    // The limit of 400 frames ends the loop if the weapon never fires; the assertion after it then
    // reports the failure.
    for (int i = 0; i < 400 && gun.currentammo > 20; ++i) step();
    trigger(false);
    ASSERT_EQ(gun.currentammo, 20);
    const int reserve = gun.ammo;
    stepFor(0.5f);
    EXPECT_EQ(gun.currentammo, 20) << "no charge within the delay after a shot";
    // 0.3 s completes a delay of 0.8 s since the shot, then 0.5 s at 12 a second gives 6: 20 + 6 =
    // 26, with one either way for frame rounding.
    stepFor(0.3f + 0.5f);
    EXPECT_GE(gun.currentammo, 25) << "12 a second once charging";
    EXPECT_LE(gun.currentammo, 27);
    EXPECT_EQ(gun.ammo, reserve - (gun.currentammo - 20)) << "drawn from the reserve";
    // Two more seconds would add 24 at that rate, well past 30, so this also checks that the
    // charge stops at the full cell.
    stepFor(2);
    EXPECT_EQ(gun.currentammo, 30) << "up to a full cell";

    gun.ammo = 0;
    gun.currentammo = 0;
    step();
    EXPECT_TRUE(gun.canfire) << "an empty cell is not a dry weapon";
    // At the normal rate this would give about 24, so a result of 1 or 2 shows that the slow
    // trickle is at work.
    stepFor(2);
    EXPECT_GE(gun.currentammo, 1) << "a trickle with the reserve spent";
    EXPECT_LE(gun.currentammo, 2);
}

TEST_F(KindTest, TheFlamethrowerBurnsDecimalFuelInAShortConeThatWallsStop) {
    auto& gun = hold<flamethrower>("flamethrower.json");
    const Vec3 nozzle = gun.rayfirer->transform().position();
    const Vec3 ahead = gun.rayfirer->transform().forward();
    DamageProbe& near = target(nozzle + ahead * 5.0f, Vec3(1), "Near");
    // The box is 1 m deep, so its near face is at 9 m and the flame has to end before that.
    DamageProbe& far = target(nozzle + ahead * 9.5f, Vec3(1), "Far");
    // 3 m ahead and 3 m to the right puts the centre 45 degrees off the axis.
    DamageProbe& aside =
        target(nozzle + ahead * 3.0f + gun.rayfirer->transform().right() * 3.0f, Vec3(1), "Aside");
    // Within the cone (about 8 degrees off the axis), but behind a shield.
    const Vec3 right = gun.rayfirer->transform().right();
    DamageProbe& hidden = target(nozzle + ahead * 5.5f + right * 1.2f, Vec3(1), "Hidden");
    // The shield spans 0.1 to 1.1 m right of the axis. The line to the hidden box's centre crosses
    // it at about 0.65 m (1.2 * 3 / 5.5), while the axis itself stays open for the near box.
    DamageProbe& shield = target(nozzle + ahead * 3.0f + right * 0.6f, Vec3(1.0f, 1.5f, 0.2f), "Shield");
    const float tank = gun.tank;
    trigger(true);
    stepFor(2);
    trigger(false);
    step();
    EXPECT_NEAR(gun.tank, tank - 2 * gun.burnRate, 0.5f) << "fuel by the second";
    EXPECT_GE(near.amounts.size(), 15u) << "every puff burns what is in the cone";
    EXPECT_TRUE(far.amounts.empty()) << "beyond the flame's reach";
    EXPECT_TRUE(aside.amounts.empty()) << "outside the cone";
    EXPECT_TRUE(hidden.amounts.empty()) << "fire does not pass a wall";
    EXPECT_FALSE(shield.amounts.empty()) << "the wall takes it";

    // The reserve is decimal fuel: a box adds 50.0, a canister change moves it.
    const FieldInfo* ammo = gun.type().findField("ammo");
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->type->kind, FieldKind::Float);
    // The half matters: a reserve cut to whole numbers anywhere on the way would end as 7 in the
    // tank. The nearly empty tank runs dry within the short burst, which starts the refill.
    gun.ammo = 7.5f;
    gun.tank = 0.05f;
    trigger(true);
    stepFor(0.2f);
    trigger(false);
    stepFor(3);
    EXPECT_FLOAT_EQ(gun.tank, 7.5f) << "the whole reserve went into the tank";
    EXPECT_FLOAT_EQ(gun.ammo, 0);
}

TEST_F(KindTest, TheFlameEndsAtTheWallInFrontOfTheNozzle) {
    auto& gun = hold<flamethrower>("flamethrower.json");
    ASSERT_NE(gun.flame.get(), nullptr);
    const auto& flame = *gun.flame->getComponent<ParticleSystem>();
    const Transform& nozzle = gun.flame->transform();
    // Distance from the nozzle to the farthest live particle, or 0 when there are none. A flame
    // that had simply gone out would pass the upper limit below, so a lower limit is checked as
    // well.
    const auto farthest = [&] {
        float d = 0;
        for (const Particle& p : flame.particles())
            d = std::max(d, glm::length(p.position - nozzle.position()));
        return d;
    };
    trigger(true);
    stepFor(1);
    EXPECT_GT(farthest(), 3.0f) << "in the open the flame reaches out";
    target(nozzle.position() + nozzle.forward() * 2.0f, Vec3(6, 6, 0.3f), "Wall");
    // The trigger is still held, so the flame is renewed while particles that had already flown
    // past the wall's place have time to go.
    stepFor(1);
    EXPECT_LT(farthest(), 2.0f + flamethrower::kSplash + 0.3f) << "the wall stops the flame";
    EXPECT_GT(farthest(), 1.5f) << "up to the wall";
    trigger(false);
    step();
}

TEST_F(KindTest, ABladeReachesThreeMetresAndNoFurther) {
    for (const char* file : {"knife.json", "baseball_bat.json", "chainsaw.json"}) {
        SCOPED_TRACE(file);
        Firearm& blade = hold(file);
        const Vec3 tip = blade.rayfirer->transform().position();
        const Vec3 ahead = blade.rayfirer->transform().forward();
        // With boxes 0.2 m deep, the near faces are at 2.5 m here and 3.3 m for the second one;
        // the blade's reach must lie between them.
        DamageProbe& close = target(tip + ahead * 2.6f, Vec3(2, 2, 0.2f), "Close");
        trigger(true);
        stepFor(1);
        trigger(false);
        step();
        EXPECT_FALSE(close.amounts.empty()) << "in reach";
        for (float a : close.amounts) EXPECT_FLOAT_EQ(a, blade.damage);
        // Removed before the farther box is placed, since it would stand in the way and take the
        // blows itself.
        world.destroy(close.object());
        step();
        DamageProbe& beyond = target(tip + ahead * 3.4f, Vec3(2, 2, 0.2f), "Beyond");
        trigger(true);
        stepFor(1);
        trigger(false);
        step();
        EXPECT_TRUE(beyond.amounts.empty()) << "out of reach";
        EXPECT_EQ(player->getComponent<weaponselector>()->currentammo, 0);
        EXPECT_FALSE(blade.isreloading);
        world.destroy(beyond.object());
        world.destroy(blade.object());
        // hold() adds a new selector on every pass, so the old one has to go, or getComponent
        // could return it for the next blade. The player is put back to inactive so that the next
        // slots are again filled before it wakes.
        world.destroy(*player->getComponent<weaponselector>());
        player->setActive(false);
        step();
    }
}

TEST_F(KindTest, TheRevolverThrowsAllSixCasesAtOnceAndLoadsTheCylinderFull) {
    Firearm& gun = hold("revolver.json");
    target(Vec3(0, 1.75f, 10), Vec3(20, 20, 0.5f));
    const auto cases = [&] {
        int n = 0;
        world.forEachObject([&](SceneObject& o) { n += o.name() == "case"; });
        return n;
    };
    trigger(true);
    for (int i = 0; i < 400 && gun.currentammo > 0; ++i) step();
    trigger(false);
    EXPECT_EQ(cases(), 0) << "the cases stay in the cylinder while firing";
    // No reload key is pressed: the empty cylinder must start the reload by itself. Waiting frame
    // by frame for its start gives the fractions of the 2.4 s below a common zero.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 200 && !gun.isreloading; ++i) step();
        return gun.isreloading;
    }());
    stepFor(0.2f * 2.4f);
    EXPECT_EQ(cases(), 0);
    // 20 % + 15 % = 35 %, or 0.84 s, just past the throw at 0.72 s. The next wait leads to 65 %,
    // or 1.56 s, just past the loading at 1.44 s.
    stepFor(0.15f * 2.4f);
    EXPECT_EQ(cases(), 6) << "all six swing out together, 30 % into the reload";
    EXPECT_EQ(gun.currentammo, 0);
    stepFor(0.3f * 2.4f);
    EXPECT_EQ(gun.currentammo, 6) << "a full cylinder at 60 %";
    EXPECT_EQ(gun.ammo, 30);
}

TEST_F(KindTest, ASlugGoesThroughTwoTargetsIntoAThirdAndStops) {
    Firearm& gun = hold("slugger.json");
    const Vec3 muzzle = gun.rayfirer->transform().position();
    DamageProbe* row[4];
    for (int i = 0; i < 4; ++i)
        row[i] = &target(Vec3(muzzle.x, muzzle.y, 5.0f + 1.5f * static_cast<float>(i)), Vec3(2, 2, 0.6f),
                         ("Slab " + std::to_string(i)).c_str());
    trigger(true);
    step();
    trigger(false);
    step();
    // Exactly one hit each, so a slab is not hurt a second time as the slug leaves it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row[i]->amounts.size(), 1u) << "slab " << i;
    EXPECT_TRUE(row[3]->amounts.empty()) << "the fourth is beyond its two penetrations";
}

TEST_F(KindTest, TheSniperScopesInAndAScopedShotGoesWhereItIsAimed) {
    auto& rifle = hold<sniper>("sniper.json");
    SceneObject* model = rifle.object().find("Model");
    ASSERT_NE(model, nullptr);
    // The same call switches aiming on here and off again at the end of the test.
    rifle.aim1();
    stepFor(0.3f);
    EXPECT_FALSE(rifle.scoped) << "not before the view has narrowed";
    stepFor(2);
    EXPECT_TRUE(rifle.scoped);
    EXPECT_NEAR(Camera::main(world)->fieldOfView, rifle.aimFOV, sniper::kScopedWithin);
    EXPECT_LT(rifle.aimFOV, 20) << "a narrow scope";
    EXPECT_FALSE(model->activeSelf()) << "the rifle is put aside for the scope's view";
    // A post on the line of the barrel 30 m out: the scoped spread (0) is used at once.
    const Vec3 muzzle = rifle.rayfirer->transform().position();
    const Vec3 at = muzzle + rifle.rayfirer->transform().forward() * 30.0f;
    // Only 0.05 m to either side at 30 m, about 0.1 degrees, so even a slight spread could miss
    // it.
    DamageProbe& post = target(at, Vec3(0.1f, 0.1f, 0.5f), "Post");
    trigger(true);
    step();
    trigger(false);
    step();
    EXPECT_EQ(post.amounts.size(), 1u);
    rifle.aim1();
    stepFor(2);
    EXPECT_FALSE(rifle.scoped);
    EXPECT_TRUE(model->activeSelf());
}

TEST_F(KindTest, ACrossbowBoltFliesThroughThePhysicsAndStrikes) {
    Firearm& bow = hold("crossbow.json");
    DamageProbe& wall = target(Vec3(0, 1.75f, 25), Vec3(30, 30, 0.5f));
    trigger(true);
    step();
    trigger(false);
    EXPECT_EQ(bow.currentammo, 0);
    // Looked up right after the firing frame, while the bolt still exists; it is gone once it has
    // struck.
    SceneObject* boltObject = world.find("Crossbow bolt");
    ASSERT_NE(boltObject, nullptr) << "a bolt in flight";
    step(8);
    EXPECT_TRUE(wall.amounts.empty()) << "not yet: it takes time to fly 25 m";
    stepFor(1);
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(wall.amounts.size(), 1u);
    EXPECT_FLOAT_EQ(wall.amounts[0], 180);
    EXPECT_EQ(world.find("Crossbow bolt"), nullptr) << "spent on the strike";
    // No key is pressed for this reload either; the empty bow loads itself.
    stepFor(2);
    EXPECT_EQ(bow.currentammo, 1) << "the next bolt laid in";
}

}  // namespace
}  // namespace pavouk::weapons_test
