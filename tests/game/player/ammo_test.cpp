/*
 * Checks which weapon an ammo box pays, how much it adds and when the box is used up. The fixture
 * builds a tagged player with a WeaponRoot child; the tests hang weapons under it, place a box
 * and, in all but the last test, call onTriggerEnter themselves after a step instead of waiting
 * for a collision. The box looks for a weapon in the hands and adds to its reserve. A used box
 * first loses its trigger and its mesh, and its object goes about a second later, so tests can
 * still inspect it in between.
 */
#include "player/ammo.h"
#include "destruction/destruction_fixture.h"
#include "render/mesh_renderer.h"
#include "weapons/generic_shooter.h"
#include "weapons/machine_gun.h"
#include "weapons/rpg.h"

namespace pavouk::destruction_test {
namespace {

/// A weapon kind without a class of its own in the game yet, with a decimal reserve.
class flamethrower : public Component {
public:
    static constexpr std::string_view kTypeName = "flamethrower";
    // Publishes the reserve under the name "ammo", so it can be reached through the type registry
    // by code that does not know this class.
    static void describe(TypeBuilder<flamethrower>& t) { t.field("ammo", &flamethrower::ammo); }
    float ammo = 2.5f;
};

struct AmmoTest : DestructionWorld {
    SceneObject& player = object("Player");
    Collider* playerCollider = nullptr;
    SceneObject* hands = nullptr;

    AmmoTest() {
        player.setTag("Player");
        playerCollider = &player.addComponent<CapsuleCollider>();
        hands = &object("WeaponRoot", Vec3(0), &player);
    }
    /// A weapon object under the player's hands, its component disabled so that only the box acts.
    template <class Kind>
    Kind& weapon(const std::string& name, int reserve = 0) {
        SceneObject& w = object(name, Vec3(0), hands);
        auto& k = w.addComponent<Kind>();
        k.setEnabled(false);
        // Assigns the reserve only to kinds whose ammo accepts an int. A float accepts one too, so
        // a flamethrower made here starts at 0 and not at its own 2.5.
        if constexpr (requires { k.ammo = reserve; }) k.ammo = reserve;
        return k;
    }
    Ammo& ammoBox(const Vec3& at = {0, 0, 3}) {
        SceneObject& box = object("AmmoBox", at);
        // Inactive while it is put together, so the Ammo component finds its trigger, sound and
        // mesh in place when the box is switched on.
        box.setActive(false);
        auto& zone = box.addComponent<BoxCollider>();
        zone.isTrigger = true;
        box.addComponent<AudioSource>().playOnAwake = false;
        object("Mesh", at, &box).addComponent<MeshRenderer>().mesh = {"meshes/props/crate_ammo.json"};
        auto& a = box.addComponent<Ammo>();
        box.setActive(true);
        return a;
    }
    // Needs a box that still exists, since it reads the collider and the mesh without checking for
    // null. The mesh is on a child object, hence the search in the children.
    [[nodiscard]] static bool taken(const Ammo& a) {
        return !a.object().getComponent<BoxCollider>()->enabled() &&
               !a.object().getComponentInChildren<MeshRenderer>()->enabled();
    }
};

TEST_F(AmmoTest, RefillsTheHeldWeaponByKind) {
    struct Case {
        const char* what;
        // Returns the address of the reserve, so weapons of different classes can share one check.
        // It is valid until the weapon is destroyed at the end of the round.
        std::function<int*(AmmoTest&)> make;
        int expected;
    };
    // The expected value is the starting reserve plus the payment: 200 + 100 for the machine gun,
    // 5 + 50 for arms@smg2, 1 + 80 for arms@m64C. Generic weapons are told apart by exact object
    // name, so arms@SMG keeps its 7.
    const Case cases[] = {
        {"machine gun", [](AmmoTest& t) { return &t.weapon<machinegun>("arms@m4", 200).ammo; }, 300},
        {"rocket launcher", [](AmmoTest& t) { return &t.weapon<RPG>("arms@rpg", 0).ammo; }, 10},
        {"generic, arms@smg2", [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@smg2", 5).ammo; },
         55},
        {"generic, arms@pistol", [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@pistol", 0).ammo; },
         25},
        {"generic, arms@CQ16", [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@CQ16", 0).ammo; },
         35},
        {"generic, arms@shotgun",
         [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@shotgun", 0).ammo; }, 10},
        {"generic, arms@m64C", [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@m64C", 1).ammo; },
         81},
        {"generic, letter case differs",
         [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@SMG", 7).ammo; }, 7},
        {"generic, unknown name", [](AmmoTest& t) { return &t.weapon<genericShooter>("arms@laser", 7).ammo; },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int* reserve = c.make(*this);
        Ammo& box = ammoBox();
        steps(1);
        box.onTriggerEnter(*playerCollider);
        EXPECT_EQ(*reserve, c.expected);
        EXPECT_TRUE(taken(box)) << "the box is used up, even when it paid nothing";
        // Walks over a copy of the list, because destroying a weapon can change the children while
        // they are visited. The hands must be empty before the next round, or an earlier weapon
        // could be paid instead.
        for (SceneObject* w : std::vector<SceneObject*>(hands->children())) world.destroy(*w);
        world.destroy(box.object());
        steps(1);
    }
}

TEST_F(AmmoTest, DecimalReserveOfAFlamethrower) {
    world.types().add<flamethrower>();
    flamethrower& f = weapon<flamethrower>("arms@flamer");
    // Set again because weapon() has just put 0 here. The payment of 50 must keep the fraction:
    // 2.5 + 50 = 52.5.
    f.ammo = 2.5f;
    Ammo& box = ammoBox();
    steps(1);
    box.onTriggerEnter(*playerCollider);
    EXPECT_FLOAT_EQ(f.ammo, 52.5f);
}

TEST_F(AmmoTest, GenericFirearmComesFirstInTableOrder) {
    // Added first on purpose: the generic weapon is still the one paid, so the order of the
    // children does not decide. One box pays one weapon, and the machine gun stays at 0.
    machinegun& mg = weapon<machinegun>("arms@m4");
    genericShooter& gs = weapon<genericShooter>("arms@smg");
    Ammo& box = ammoBox();
    steps(1);
    box.onTriggerEnter(*playerCollider);
    EXPECT_EQ(gs.ammo, 50);
    EXPECT_EQ(mg.ammo, 0);
}

TEST_F(AmmoTest, HiddenWeaponsFindNothingAndTheBoxStays) {
    machinegun& mg = weapon<machinegun>("arms@m4", 3);
    hands->setActive(false);  // climbing, or in the middle of a switch
    Ammo& box = ammoBox();
    const ObjectRef ref = &box.object();
    steps(1);
    box.onTriggerEnter(*playerCollider);
    EXPECT_EQ(mg.ammo, 3);
    EXPECT_FALSE(taken(box));
    // Longer than the roughly 60 steps after which a taken box is removed, so a removal started by
    // mistake would show here.
    steps(90);
    ASSERT_TRUE(ref);
    hands->setActive(true);
    box.onTriggerEnter(*playerCollider);
    EXPECT_EQ(mg.ammo, 103) << "taken later";
}

TEST_F(AmmoTest, PaysOnceForTwoTriggersInOneFrameAndOnlyForThePlayer) {
    RPG& launcher = weapon<RPG>("arms@rpg", 0);
    auto& second = player.addComponent<BoxCollider>();
    SceneObject& crate = object("Crate");
    auto& crateCollider = crate.addComponent<BoxCollider>();
    // Gives the crate a WeaponRoot as well, which leaves the missing Player tag as the reason for
    // the refusal.
    object("WeaponRoot", Vec3(0), &crate);
    Ammo& box = ammoBox();
    const ObjectRef ref = &box.object();
    steps(1);
    box.onTriggerEnter(crateCollider);
    EXPECT_FALSE(taken(box)) << "untagged objects do not take boxes";
    box.onTriggerEnter(*playerCollider);
    // A second collider of the same player in the same frame. Without a guard in the box the
    // launcher would end at 20.
    box.onTriggerEnter(second);
    EXPECT_EQ(launcher.ammo, 10);
    // 55 steps stop just short of the one-second removal, and the 10 after them go past it.
    steps(55);
    EXPECT_TRUE(ref);
    steps(10);
    EXPECT_FALSE(ref) << "removed a second after it was taken";
}

TEST_F(AmmoTest, WalkingIntoABoxTakesIt) {
    machinegun& mg = weapon<machinegun>("arms@m4", 0);
    // At 3 units per second the 2 units to the box take about 40 steps at most. After 60 steps the
    // box has been taken but not yet removed, so it can still be inspected.
    body(*playerCollider).setVelocity({0, 0, 3});
    Ammo& box = ammoBox({0, 0, 2});
    steps(60);
    EXPECT_TRUE(taken(box));
    EXPECT_EQ(mg.ammo, 100);
}

}  // namespace
}  // namespace pavouk::destruction_test
