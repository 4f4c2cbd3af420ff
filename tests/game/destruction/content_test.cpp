/*
 * Spawns the game's real destruction templates and checks what the code relies on but only the
 * content can provide: references that are set, parts that start switched off, clip names that
 * exist and paths that lead to the right blast. The fixture copies the content first, and spawn()
 * then makes a template at the origin. Most checks read the object as spawned; frames are stepped
 * only where start-up has to run before the result is read.
 */
#include "destruction/destrukce_domu.h"
#include "destruction/explosion_force.h"
#include "destruction/exploze_auta.h"
#include "destruction/loader.h"
#include "destruction_fixture.h"
#include "player/ammo.h"
#include "render/mesh_renderer.h"
#include "weapons/grenade.h"
#include "weapons/rocket.h"
#include "weapons/rpg.h"
#include "weapons/throw_grenade.h"

namespace pavouk::destruction_test {
namespace {

/// The game's own templates and resources of this subsystem, spawned from the real content.
struct DestructionContentTest : DestructionWorld {
    DestructionContentTest() { copyGameDestructionContent(); }
    // Takes a bare file name within templates/destruction; the result can be null, so tests check
    // it before they use it.
    SceneObject* spawn(const std::string& file) {
        return templates->spawn({"templates/destruction/" + file}, Vec3(0, 0, 0), identityRotation());
    }
};

TEST_F(DestructionContentTest, EveryTemplateLoadsCleanly) {
    // Walks the folder itself instead of a fixed list, so a template added later is covered
    // without a change here. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PAVOUK_CONTENT_DIR) /
                                                                 "templates/destruction")) {
        if (entry.path().extension() != ".json") continue;  // the folder's README
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NE(spawn(entry.path().filename().string()), nullptr);
    }
    // These two are loaded by resource path through Loader, not as templates, so the walk above
    // does not reach them that way.
    for (const char* path :
         {"Effects/ExplosionDefault_Prefab", "Effects/BuildingDestructionEmitter_Prefab"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(Loader::LoadGameObject(world, path), nullptr);
    }
    // Lets the spawned objects run for two frames, so that complaints from their first updates are
    // in the log before it is read.
    steps(2);
    EXPECT_EQ(errors(), 0u);
    // The launcher, spawned outside a player's hands, says what it misses; nothing else may complain.
    for (const LogLine& l : captured.lines())
        if (l.level != LogLevel::Info && l.text.find("RPG on") == std::string::npos) ADD_FAILURE() << l.text;
}

TEST_F(DestructionContentTest, ExplosionsHurtWithDamageAndSoundFromTheirPlaces) {
    for (const char* file : {"explosion_rocket.json", "explosion_grenade.json", "explosion_car.json"}) {
        SCOPED_TRACE(file);
        SceneObject* e = spawn(file);
        ASSERT_NE(e, nullptr);
        auto* blast = e->getComponent<explosionForce>();
        ASSERT_NE(blast, nullptr);
        EXPECT_GE(blast->explodeSounds.size(), 2u);
        EXPECT_GT(blast->damage, 0);
        EXPECT_NE(e->getComponent<AudioSource>(), nullptr);
    }
}

TEST_F(DestructionContentTest, CarsCarryTheirExplosionFrozenAndSwitchedOff) {
    for (const char* file : {"car_sedan_red.json", "car_sedan_blue.json", "car_van_white.json"}) {
        SCOPED_TRACE(file);
        SceneObject* car = spawn(file);
        ASSERT_NE(car, nullptr);
        auto* c = car->getComponent<explozeAuta>();
        ASSERT_NE(c, nullptr);
        // Stops the test here when the reference is unset, since the next lines go through it.
        ASSERT_TRUE(c->exploze);
        EXPECT_TRUE(c->exploze->isDescendantOf(*car));
        // Switching this child on is the explosion, so a template that left it active would spawn
        // a car already blowing up.
        EXPECT_FALSE(c->exploze->activeSelf());
        EXPECT_NE(c->exploze->getComponent<explosionForce>(), nullptr);
        // The body stays frozen until the player enters the trigger zone.
        EXPECT_TRUE(car->getComponent<RigidBody>()->isKinematic);
        int triggers = 0;
        // A bool adds 0 or 1, so this counts the trigger colliders: one zone to wake the car,
        // while its other colliders stay solid.
        for (Collider* col : car->getComponents<Collider>()) triggers += col->isTrigger;
        EXPECT_EQ(triggers, 1);
    }
}

TEST_F(DestructionContentTest, HousesDifferInSizeAndDurability) {
    // Height and zivotnost of each house, in the order of the list below. That order matters: it
    // runs from the smallest to the largest, and each house is compared with the one before it.
    std::vector<std::pair<float, int>> seen;
    for (const char* file :
         {"house_shed.json", "house_small.json", "house_medium.json", "house_large.json"}) {
        SCOPED_TRACE(file);
        SceneObject* h = spawn(file);
        ASSERT_NE(h, nullptr);
        // One frame passes before the values are read, so they are those of a house that has
        // started.
        steps(1);
        auto* d = h->getComponent<Destrukce_domu>();
        ASSERT_NE(d, nullptr);
        EXPECT_GT(d->height, 2);
        EXPECT_FALSE(d->zvuky.empty());
        seen.emplace_back(d->height, d->zivotnost);
    }
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Strictly greater, so two houses sharing a height fail as well as two in the wrong order.
        EXPECT_GT(seen[i].first, seen[i - 1].first);
        EXPECT_GT(seen[i].second, seen[i - 1].second);
    }
}

TEST_F(DestructionContentTest, LauncherIsWiredToItsParts) {
    SceneObject* w = spawn("rocket_launcher.json");
    ASSERT_NE(w, nullptr);
    auto* rpg = w->getComponent<RPG>();
    ASSERT_NE(rpg, nullptr);
    EXPECT_EQ(w->name(), "arms@RPG") << "the name the weapon list gives it";
    EXPECT_EQ(w->layer(), world.layers().find("Weapon"));
    EXPECT_TRUE(rpg->rocket);
    EXPECT_TRUE(rpg->projectilePos);
    EXPECT_TRUE(rpg->myAudioSource);
    EXPECT_TRUE(rpg->fireAudioSource);
    // The two checks above would also pass with one source wired into both fields.
    EXPECT_NE(rpg->myAudioSource.get(), rpg->fireAudioSource.get());
    ASSERT_TRUE(rpg->grenadethrower);
    EXPECT_FALSE(rpg->grenadethrower->activeSelf());
    auto* thrower = rpg->grenadethrower->getComponent<throwgrenade>();
    ASSERT_NE(thrower, nullptr);
    EXPECT_TRUE(thrower->myAudioSource);
    auto* clips = w->getComponent<Animation>();
    // The launcher holds its clips by name, so a name changed on one side only, in the fields or
    // in the Animation, fails here.
    for (const std::string& name : {rpg->fireAnim, rpg->reloadAnim, rpg->readyAnim, rpg->hideAnim})
        EXPECT_TRUE(clips->hasClip(name)) << name;
    EXPECT_GT(rpg->grenadethrower->getComponent<Animation>()->clipLength("throwAnim"), thrower->ejectdelay)
        << "the grenade leaves the hand before the thrower is switched off";
}

TEST_F(DestructionContentTest, ProjectilesExplodeIntoTheirBlasts) {
    SceneObject* g = spawn("grenade.json");
    SceneObject* r = spawn("rocket.json");
    // Both are checked at once, before either is dereferenced.
    ASSERT_TRUE(g && r);
    // A projectile refers to its blast by path, so swapped paths would still load; comparing the
    // text catches a grenade that sets off the rocket's explosion.
    EXPECT_EQ(g->getComponent<grenade>()->explosion.path, "templates/destruction/explosion_grenade.json");
    EXPECT_EQ(r->getComponent<rocket>()->explosion.path, "templates/destruction/explosion_rocket.json");
    // With gravity on, the rocket would drop away from the line it was fired along.
    EXPECT_FALSE(r->getComponent<RigidBody>()->useGravity);
}

}  // namespace
}  // namespace pavouk::destruction_test
