// The game's own weapon content: the rig template in the player's hands, the three finished weapons
// with their clips, sounds and effects, played through from the level start to a reload and a switch.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "ui/text_label.h"
#include "weapon_content_world.h"
#include "weapons/generic_shooter.h"
#include "weapons/machine_gun.h"
#include "weapons/raycast_fire.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_root.h"
#include "weapons/weapon_selector.h"

namespace pavouk::weapons_test {
namespace {

// Sets up a level start with the game's real templates: the weapon rig under the camera, a
// selector holding the rig's weapons and a label for the ammunition readout. The log captured
// since construction is part of what the tests check.
struct WeaponContentTest : WeaponContentWorld {
    weaponselector* selector = nullptr;
    Text* readout = nullptr;
    SceneObject* rig = nullptr;
    std::set<std::uint64_t> effectsSeen;  // handles of the impact effects seen alive

    WeaponContentTest() : WeaponContentWorld(3) {
        // Looks for impact effects after each step, because they remove themselves within two
        // seconds and a count taken at the end of a magazine would miss the early ones.
        afterStep = [this] {
            world.forEachObject([&](SceneObject& o) {
                // Puts the generation in the upper 32 bits and the index in the lower: generation
                // 1, index 7 becomes 4294967303. An effect seen in many steps counts once, while a
                // later object reusing the index counts as new.
                if (o.name().rfind("impact_", 0) == 0)
                    effectsSeen.insert(std::uint64_t(o.handle().generation) << 32 | o.handle().index);
            });
        };
        rig = templates->spawn({"templates/weapons/weapon_rig.json"}, camera);

        selector = &player->addComponent<weaponselector>();
        // The list and the readout must be set before the player is activated below, since the
        // selector compares its list with the catalogue when it comes alive.
        selector->Weapons = levelList();
        SceneObject& label = world.createObject("AmmoText");
        readout = &label.addComponent<Text>();
        selector->ammotext = readout;
        player->setActive(true);
    }

    /// The level's weapon list: the rig's weapons in catalogue order.
    [[nodiscard]] std::vector<ObjectRef> levelList() const {
        std::vector<ObjectRef> list;
        const auto catalogue = WeaponCatalogue::load(world);
        // Without a catalogue or a rig the list is empty. A single weapon missing from the rig
        // still takes up its place as an empty reference, so a position in the list stays equal to
        // the catalogue's item number.
        if (!catalogue || !rig) return list;
        for (const WeaponEntry& e : catalogue->weapons())
            list.emplace_back(rig->find("WeaponRoot/" + e.object));
        return list;
    }
    [[nodiscard]] SceneObject* weapon(const char* name) const {
        // Null when the rig failed to spawn or has no such weapon, so callers check before use
        // where that is what they test.
        return rig ? rig->find(std::string("WeaponRoot/") + name) : nullptr;
    }
    [[nodiscard]] std::size_t count(std::string_view name) const {
        std::size_t n = 0;
        // Adds 1 for an exact match of the name and 0 otherwise, unlike the prefix match used for
        // the effects.
        world.forEachObject([&](SceneObject& o) { n += o.name() == name; });
        return n;
    }
    /// A wall of the given surface straight ahead of the camera.
    DamageProbe& wall(const char* tag) { return target(Vec3(0, 1.75f, 12), Vec3(20, 20, 1), "Wall", tag); }
};

TEST_F(WeaponContentTest, TheRigTemplateHoldsTheFinishedWeaponsAllPutAway) {
    ASSERT_NE(rig, nullptr);
    // The rig was spawned in the constructor, so this covers everything logged while its templates
    // loaded.
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
    EXPECT_EQ(captured.count(LogLevel::Warning), 0u);
    EXPECT_NE(rig->find("WeaponRoot")->getComponent<WeaponRoot>(), nullptr);
    Camera* weaponCamera = rig->find("WeaponCamera")->getComponent<Camera>();
    ASSERT_NE(weaponCamera, nullptr);

    struct Expected {
        const char* name;
        bool automatic;
        const char* fireSound;
    };
    // A set drops equal values, so its size of 3 at the end means that no two of these weapons do
    // the same damage.
    std::set<float> damages;
    for (const Expected& e : {Expected{"arms@pistol", false, "sounds/shot_pistol.json"},
                              Expected{"arms@machinegun", true, "sounds/shot_rifle.json"},
                              Expected{"arms@smg", false, "sounds/shot_smg.json"}}) {
        SCOPED_TRACE(e.name);
        SceneObject* w = weapon(e.name);
        ASSERT_NE(w, nullptr);
        // The player is active but no step has run yet, so the selector has not brought out a
        // weapon.
        EXPECT_FALSE(w->activeSelf());
        Firearm* gun = w->getComponent<Firearm>();
        ASSERT_NE(gun, nullptr);
        // Exactly one of the two components must be there: machinegun on the automatic weapon,
        // genericShooter on the others.
        EXPECT_EQ(w->getComponent<machinegun>() != nullptr, e.automatic);
        EXPECT_EQ(w->getComponent<genericShooter>() != nullptr, !e.automatic);
        EXPECT_EQ(gun->weaponcamera.get(), weaponCamera);
        EXPECT_EQ(gun->fireSound.path, e.fireSound);
        damages.insert(gun->damage);

        Animation* clips = w->getComponent<Animation>();
        ASSERT_NE(clips, nullptr);
        for (const std::string* clip : {&gun->fireAnim, &gun->reloadAnim, &gun->readyAnim, &gun->hideAnim})
            EXPECT_GT(clips->clipLength(*clip), 0) << *clip;
        for (const AssetRef* s : {&gun->fireSound, &gun->emptySound, &gun->readySound, &gun->reloadSound})
            EXPECT_NE(audio.library().load(s->path), nullptr) << s->path;
        // The rays come from a separate object, which must carry the component that handles the
        // fire message.
        EXPECT_NE(gun->rayfirer->getComponent<raycastfire>(), nullptr);
        EXPECT_NE(gun->muzzle.get(), nullptr);
        EXPECT_NE(gun->grenadethrower.get(), nullptr);
        // The throw clip belongs to the grenade thrower's own Animation, not to the weapon's.
        EXPECT_GT(gun->grenadethrower->getComponent<Animation>()->clipLength(Firearm::kThrowClip), 0);
        if (auto* mg = w->getComponent<machinegun>()) {
            // Bullets are numbered from 1 to 8, not from 0.
            for (int i = 1; i <= 8; ++i) EXPECT_NE(mg->bullet(i), nullptr) << i;
        }
        if (auto* g = w->getComponent<genericShooter>()) {
            EXPECT_NE(g->clipShell.get(), nullptr);
        }
    }
    EXPECT_EQ(damages.size(), 3u);
    // The launcher is held only to what all weapons share: put away, a Firearm, and the common
    // weapon camera.
    SceneObject* launcher = weapon("arms@RPG");
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->activeSelf());
    ASSERT_NE(launcher->getComponent<Firearm>(), nullptr);
    EXPECT_EQ(launcher->getComponent<Firearm>()->weaponcamera.get(), weaponCamera);
    // Checked again because the loop has loaded sounds since the first check, and those may log
    // errors as well.
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(WeaponContentTest, EveryCatalogueEntryHasItsOwnWeaponInTheRig) {
    ASSERT_NE(rig, nullptr);
    const auto catalogue = WeaponCatalogue::load(world);
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->weapons().size(), 23u);
    std::set<std::string> meshes;
    std::set<std::string> sounds;
    for (const WeaponEntry& e : catalogue->weapons()) {
        SCOPED_TRACE(e.object);
        SceneObject* w = weapon(e.object.c_str());
        ASSERT_NE(w, nullptr) << "a template in the rig";
        const Firearm* gun = w->getComponent<Firearm>();
        ASSERT_NE(gun, nullptr);
        // The catalogue's kind is the type name of the component itself, such as "RPG" or
        // "machinegun", so renaming a class means changing the catalogue too.
        EXPECT_EQ(gun->type().name, e.kind);
        const MeshRenderer* model = w->find("Model")->getComponent<MeshRenderer>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->mesh.path, e.mesh) << "the shop shows the model the player holds";
        meshes.insert(model->mesh.path);
        sounds.insert(gun->fireSound.path);
        EXPECT_NE(audio.library().load(gun->fireSound.path), nullptr);
    }
    // Sets again: 23 entries with 23 different paths leave no room for a shared one.
    EXPECT_EQ(meshes.size(), 23u) << "no two weapons share a model";
    EXPECT_EQ(sounds.size(), 23u) << "nor a shot sound";
}

TEST_F(WeaponContentTest, ACatalogueEntryWithoutAWeaponIsAContentErrorNamingIt) {
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u) << "the full list passes";
    SceneObject& other = world.createObject("Other player");
    // Inactive until its list has been spoiled, so the selector's check sees the finished list and
    // runs on it once.
    other.setActive(false);
    auto& s = other.addComponent<weaponselector>();
    s.Weapons = levelList();
    // Empties the reference but keeps the place. Erasing the element would shift the later weapons
    // and make each of them a mismatch.
    s.Weapons[16] = ObjectRef();  // no crossbow
    // A real weapon in the wrong place, to tell this error from that of a missing one.
    s.Weapons[19] = weapon("arms@Thumper");
    other.setActive(true);
    EXPECT_TRUE(captured.contains("catalogue entry 16 \"arms@crossbow\" (Crossbow) has no weapon"));
    EXPECT_TRUE(
        captured.contains("place 19 of the weapon list holds \"arms@Thumper\", not catalogue entry 19 "
                          "\"arms@slugger\""));
    // One error for each spoiled place. The fixture's own selector had logged none, so these two
    // are the total.
    EXPECT_EQ(captured.count(LogLevel::Error), 2u) << "once each";
}

TEST_F(WeaponContentTest, EveryImpactEffectSpawnsAndRemovesItselfWithinTwoSeconds) {
    ASSERT_NE(rig, nullptr);
    const raycastfire* rays = weapon("arms@pistol")->find("RayFirer")->getComponent<raycastfire>();
    std::set<std::string> paths;
    for (ImpactKind k : {ImpactKind::Concrete, ImpactKind::Nodecal, ImpactKind::Metal, ImpactKind::Wood,
                         ImpactKind::Water, ImpactKind::Glass, ImpactKind::Blood})
        paths.insert(rays->impactField(k)->path);
    // Melee is not among the kinds listed above, so its path is added by hand. Seven and one make
    // the 8 expected, and a path used twice would lower the count.
    paths.insert(rays->impactmelee.path);
    EXPECT_EQ(paths.size(), 8u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SceneObject* e = templates->spawn({path}, Vec3(0), identityRotation());
        ASSERT_NE(e, nullptr);
        // The handle outlives the object: once the effect is gone get() returns null, whereas the
        // pointer would dangle.
        const ObjectHandle h = e->handle();
        step();
        // Still there after a step, so an effect that vanishes before it can be seen fails as
        // well.
        EXPECT_NE(world.get(h), nullptr);
        stepFor(2);
        EXPECT_EQ(world.get(h), nullptr);
    }
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(WeaponContentTest, FromTheLevelStartThroughAMagazineAReloadAndASwitch) {
    ASSERT_NE(rig, nullptr);
    DamageProbe& target = wall("concrete");
    // Gives the level start time to bring out the first weapon; the others must still be put away.
    stepFor(2.6f);
    SceneObject* pistol = weapon("arms@pistol");
    EXPECT_TRUE(pistol->activeSelf());
    EXPECT_FALSE(weapon("arms@machinegun")->activeSelf());
    EXPECT_FALSE(weapon("arms@smg")->activeSelf());
    EXPECT_FALSE(weapon("arms@RPG")->activeSelf());
    stepFor(1);  // the ready clip
    EXPECT_EQ(readout->text, "12 / 60");

    // The button goes down in the current frame and stays down until buttonUp, so the whole
    // magazine is fired on one press.
    script.at(input.frame()).buttonDown("Shoot");
    auto* gun = pistol->getComponent<genericShooter>();
    // Stops when the magazine is empty, or after 1000 steps if the gun never fires.
    for (int i = 0; i < 1000 && gun->currentammo > 0; ++i) step();
    script.at(input.frame()).buttonUp("Shoot");
    step();
    // Twelve rounds, twelve hits of 40 each: no shot is lost and none is counted twice.
    EXPECT_EQ(target.amounts.size(), 12u);
    for (float a : target.amounts) EXPECT_FLOAT_EQ(a, 40);
    // Uses the handles gathered after each step, so effects that are already gone still count.
    EXPECT_EQ(effectsSeen.size(), 12u);
    EXPECT_GT(count("case"), 0u);

    stepFor(0.5f);
    EXPECT_TRUE(gun->isreloading);
    // The reload is still running, but the rounds have moved: 60 - 12 = 48 in reserve and 12 in
    // the magazine.
    EXPECT_EQ(readout->text, "12 / 48");
    stepFor(1.5f);
    EXPECT_FALSE(gun->isreloading);
    EXPECT_TRUE(selector->canswitch);
    stepFor(2.5f);  // cases and effects are gone by now
    EXPECT_EQ(count("case"), 0u);

    // Asks for a change of weapon, which puts the pistol away and brings out the machine gun. It
    // comes after the reload because canswitch is false while one runs.
    selector->zmena();
    stepFor(1.5f);
    EXPECT_FALSE(pistol->activeSelf());
    SceneObject* rifle = weapon("arms@machinegun");
    EXPECT_TRUE(rifle->activeSelf());
    EXPECT_EQ(readout->text, "30 / 200");
    // Drops the pistol's hits so that the amounts below are the rifle's alone.
    target.amounts.clear();
    script.at(input.frame()).buttonDown("Shoot");
    stepFor(0.5f);
    script.at(input.frame()).buttonUp("Shoot");
    step();
    // A lower bound, because the test is about the rifle firing on while the button is held and
    // not about its exact rate.
    EXPECT_GE(target.amounts.size(), 4u);
    // 35 and not the pistol's 40, so the rays carry the damage of the weapon now in hand.
    for (float a : target.amounts) EXPECT_FLOAT_EQ(a, 35);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pavouk::weapons_test
