/*
 * Fires rays from a gun at the origin toward +z and checks what a hit leaves behind: the damage
 * amounts a probe receives, the impact effect picked by tag, and the push on a rigid body. The
 * fixture fills each impact field with a template whose object name starts with "fx_", so the name
 * of a spawned object tells which field was used. A test places a target, sends the gun a fire or
 * fireMelee message, then reads the probe and effects(). Colliders changed after target() returns
 * need another syncTransforms() before the shot. Loops that reuse one world remove their targets
 * and effects before the next case.
 */
#include "weapons/raycast_fire.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string>

#include "physics/colliders.h"
#include "physics/rigid_body.h"
#include "weapon_world.h"

namespace pavouk::weapons_test {
namespace {

struct RaycastFireTest : WeaponWorld {
    SceneObject& gun = world.createObject("RayFirer");
    raycastfire& rays = gun.addComponent<raycastfire>();

    RaycastFireTest() {
        // An empty mask hits nothing, so the mask is opened to all layers here and a test narrows
        // it when it needs to.
        rays.mask = LayerMask::all();
        // Without spread a shot lands at x = y = 0 on the front face, which makes the hit point
        // exact.
        rays.inaccuracy = 0;
        const char* kinds[] = {"concrete", "nodecal", "metal", "wood", "water", "glass", "blood", "melee"};
        for (const char* k : kinds)
            writeTemplate(std::string("templates/fx_") + k + ".json", std::string("fx_") + k);
        rays.impactconcrete = {"templates/fx_concrete.json"};
        rays.impactnodecal = {"templates/fx_nodecal.json"};
        rays.impactmetal = {"templates/fx_metal.json"};
        rays.impactwood = {"templates/fx_wood.json"};
        rays.impactwater = {"templates/fx_water.json"};
        rays.impactglass = {"templates/fx_glass.json"};
        rays.impactblood = {"templates/fx_blood.json"};
        rays.impactmelee = {"templates/fx_melee.json"};
    }

    /// A static box `distance` ahead of the gun, its front face at z = distance - 0.5.
    SceneObject& target(const std::string& tag, float distance = 10, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject("Target", parent);
        o.setTag(tag);
        o.transform().setPosition(Vec3(0, 0, distance));
        // The 1 unit of depth puts the front face half a unit nearer than the centre. The 8 units
        // of width leave room for spread: at 9.5 ahead an inaccuracy of 0.3 bends a ray by up to
        // 2.85, still inside the half width of 4.
        o.addComponent<BoxCollider>().size = Vec3(8, 8, 1);
        // No step runs between placing the box and firing, so physics has to be told of the new
        // collider here.
        physics.syncTransforms();
        return o;
    }
    /// Every impact effect spawned so far, whatever its kind.
    [[nodiscard]] std::vector<SceneObject*> effects() const {
        std::vector<SceneObject*> out;
        world.forEachObject([&](SceneObject& o) {
            // Searching from position 0 only makes this a test for the prefix, not for "fx_"
            // somewhere in the name.
            if (o.name().rfind("fx_", 0) == 0) out.push_back(&o);
        });
        return out;
    }
};

struct TagCase {
    const char* tag;
    const char* effect;  // nullptr: none
    // True when the effect must be a child of the object hit and so move with it.
    bool followsTarget;
};

TEST_F(RaycastFireTest, EachSurfaceTagGetsItsEffectAndEveryHitIsDamaged) {
    // Two pairs share an effect: "exploze" uses wood and "Rigid" uses glass. "flesh" and "dino"
    // both bleed, but only the effect on "dino" is attached. "Concrete" with a capital gets
    // nothing, so tags are matched by case.
    const TagCase cases[] = {
        {"concrete", "fx_concrete", true}, {"nodecal", "fx_nodecal", true}, {"metal", "fx_metal", true},
        {"wood", "fx_wood", true},         {"exploze", "fx_wood", true},    {"water", "fx_water", true},
        {"glass", "fx_glass", true},       {"Rigid", "fx_glass", true},     {"flesh", "fx_blood", false},
        {"dino", "fx_blood", true},        {"Untagged", nullptr, false},    {"Player", nullptr, false},
        {"Concrete", nullptr, false},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.tag);
        SceneObject& t = target(c.tag);
        auto& probe = t.addComponent<DamageProbe>();
        rays.damage = 35;
        gun.sendMessage(msg::fire);

        // Comparing the whole list checks the amount and also that one shot delivers it exactly
        // once, even for tags without an effect.
        EXPECT_EQ(probe.amounts, std::vector<float>{35.0f});
        const auto spawned = effects();
        if (!c.effect) {
            EXPECT_TRUE(spawned.empty());
        } else {
            // Stops the test here on a wrong count, since the lines below index the first element.
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0]->name(), c.effect);
            EXPECT_EQ(spawned[0]->parent() == &t, c.followsTarget);
            EXPECT_NEAR(spawned[0]->transform().position().z, 9.5f, 1e-3f);
        }
        // The effects go before the target, because an attached one is the target's child and
        // `spawned` holds plain pointers. The step then lets the world move on before the next
        // case expects a single effect.
        for (SceneObject* e : spawned) world.destroy(*e);
        world.destroy(t);
        step();
    }
}

TEST_F(RaycastFireTest, EffectStandsOnTheSurfaceNormalWithAWholeDegreeTurn) {
    target("metal");
    // One shot may happen to draw a turn of 0, so twenty are fired and a single turned one is
    // enough.
    for (int i = 0; i < 20; ++i) gun.sendMessage(msg::fire);
    const auto spawned = effects();
    ASSERT_EQ(spawned.size(), 20u);
    bool turned = false;
    for (SceneObject* e : spawned) {
        const Transform& tr = e->transform();
        // The face looks back at the gun (-z): the effect's up axis is that normal.
        EXPECT_NEAR(glm::dot(tr.up(), Vec3(0, 0, -1)), 1.0f, 1e-4f);
        // The turn about the normal is a whole number of degrees in [-90, 89].
        const Quat flat = glm::rotation(kUp, Vec3(0, 0, -1));
        // Undoing the shortest rotation from up to the normal leaves only the turn about the up
        // axis. Forward is then (sin a, 0, cos a), and atan2(x, z) gives a back: (0.5, 0, 0.866)
        // is 30 degrees.
        const Vec3 f = glm::inverse(flat) * tr.forward();
        const float degrees = glm::degrees(std::atan2(f.x, f.z));
        EXPECT_GE(degrees, -90.01f);
        // Leaves room for rounding around 89 but rejects a turn of 90.
        EXPECT_LT(degrees, 89.5f);
        EXPECT_NEAR(degrees, std::round(degrees), 0.02f);
        if (std::abs(degrees) > 0.5f) turned = true;
    }
    EXPECT_TRUE(turned);
}

TEST_F(RaycastFireTest, RayCountFollowsProjectileCount) {
    // An untagged target spawns no effects, so only the probe needs clearing between counts.
    auto& probe = target("Untagged").addComponent<DamageProbe>();
    for (int count : {0, -3, 1, 5}) {
        probe.amounts.clear();
        rays.projectilecount = count;
        gun.sendMessage(msg::fire);
        // The maximum is taken before the cast; casting -3 directly would give a huge unsigned
        // count.
        EXPECT_EQ(probe.amounts.size(), static_cast<std::size_t>(std::max(count, 0))) << count;
    }
}

TEST_F(RaycastFireTest, SpreadStaysWithinInaccuracyAndNoSpreadFliesStraight) {
    target("concrete");
    rays.inaccuracy = 0;
    rays.projectilecount = 10;
    gun.sendMessage(msg::fire);
    for (SceneObject* e : effects()) {
        EXPECT_NEAR(e->transform().position().x, 0.0f, 1e-4f);
        EXPECT_NEAR(e->transform().position().y, 0.0f, 1e-4f);
        // effects() has already copied the pointers into its own list, so destroying here does not
        // disturb a walk over the world.
        world.destroy(*e);
    }
    step();

    // The front face is 9.5 ahead: a bend of a·up + b·right lands at 9.5·(b, a).
    rays.inaccuracy = 0.1f;
    // Enough rays for some to land far out. The limit is 9.5 * 0.1 = 0.95, and the check on
    // `widest` asks for more than half of it, so a spread that is far too narrow fails too.
    rays.projectilecount = 200;
    gun.sendMessage(msg::fire);
    float widest = 0;
    for (SceneObject* e : effects()) {
        const Vec3 p = e->transform().position();
        EXPECT_LE(std::abs(p.x), 0.95f + 1e-3f);
        EXPECT_LE(std::abs(p.y), 0.95f + 1e-3f);
        widest = std::max({widest, std::abs(p.x), std::abs(p.y)});
    }
    EXPECT_GT(widest, 0.5f);
}

TEST_F(RaycastFireTest, ForcePushesAlongTheBarrelEvenWhenTheRayIsBent) {
    SceneObject& t = target("wood");
    RigidBody& body = t.addComponent<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    // target() synced before the rigid body was added, so the body needs a sync of its own.
    physics.syncTransforms();
    gun.transform().setRotation(eulerToQuat(Vec3(0, 0, 0)));
    rays.inaccuracy = 0.3f;
    rays.force = 600;
    gun.sendMessage(msg::fire);
    physics.fixedStep(world, 1.0f / 60.0f);
    const Vec3 v = body.velocity();
    // A force of 600 acting for one step of 1/60 s on a mass of 2 gives 600 / 60 / 2 = 5. Gravity
    // is off, so any sideways or vertical speed would have to come from the bent ray.
    EXPECT_NEAR(v.z, 600.0f / 60.0f / 2.0f, 0.05f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
}

TEST_F(RaycastFireTest, HitOnAChildColliderDamagesTheBodyAndItsParentsAndParentsTheEffectToTheBody) {
    // Builds Holder > Body > Target, where the only collider sits on the innermost object and the
    // rigid body on the middle one.
    SceneObject& holder = world.createObject("Holder");
    auto& holderProbe = holder.addComponent<DamageProbe>();
    SceneObject& bodyObject = world.createObject("Body", &holder);
    bodyObject.setTag("metal");
    bodyObject.transform().setPosition(Vec3(0, 0, 10));
    auto& bodyProbe = bodyObject.addComponent<DamageProbe>();
    bodyObject.addComponent<RigidBody>().useGravity = false;
    SceneObject& part = target("concrete", 10, &bodyObject);
    // target() placed the part in world space; this centres it on the body, which is again 10
    // ahead of the gun.
    part.transform().setLocalPosition(Vec3(0));
    auto& partProbe = part.addComponent<DamageProbe>();
    physics.syncTransforms();

    gun.sendMessage(msg::fire);
    EXPECT_EQ(bodyProbe.amounts.size(), 1u);
    EXPECT_EQ(holderProbe.amounts.size(), 1u);
    // Damage starts at the object with the rigid body and goes up to its parents, so the
    // collider's own object below it hears nothing.
    EXPECT_TRUE(partProbe.amounts.empty());
    const auto spawned = effects();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->name(), "fx_metal");  // the body's tag, not the part's
    EXPECT_EQ(spawned[0]->parent(), &bodyObject);
}

TEST_F(RaycastFireTest, RaysMissWhatIsOutOfRangeOrOffTheMask) {
    SceneObject& t = target("concrete", 10);
    auto& probe = t.addComponent<DamageProbe>();
    // The front face is at 9.5, just beyond this range.
    rays.range = 9;
    gun.sendMessage(msg::fire);
    EXPECT_TRUE(probe.amounts.empty());

    // With the range long enough again, only the mask can make the next two shots miss.
    rays.range = 100;
    t.setLayer(12);
    physics.syncTransforms();
    rays.mask = LayerMask::only(11);
    gun.sendMessage(msg::fire);
    EXPECT_TRUE(probe.amounts.empty());
    rays.mask = LayerMask{};
    gun.sendMessage(msg::fire);
    EXPECT_TRUE(probe.amounts.empty());
    EXPECT_TRUE(effects().empty());
}

TEST_F(RaycastFireTest, AnEmptyEffectFieldStillDamages) {
    auto& probe = target("water").addComponent<DamageProbe>();
    rays.impactwater = {};
    gun.sendMessage(msg::fire);
    EXPECT_EQ(probe.amounts.size(), 1u);
    EXPECT_TRUE(effects().empty());
}

TEST_F(RaycastFireTest, MeleeReachesThreeUnitsWithItsOwnForceAndEffects) {
    struct MeleeCase {
        const char* tag;
        float distance;
        const char* effect;  // nullptr: no hit at all
        bool followsTarget;
    };
    // The boxes at 2 and 4 have their faces at 1.5 and 3.5, on either side of the reach of 3.
    // Melee has one effect for the tags here except "flesh", which keeps its unattached blood;
    // even "Untagged" gets an effect, unlike with a bullet.
    const MeleeCase cases[] = {
        {"Untagged", 2, "fx_melee", true}, {"concrete", 2, "fx_melee", true}, {"dino", 2, "fx_melee", true},
        {"flesh", 2, "fx_blood", false},   {"Untagged", 4, nullptr, false},
    };
    rays.force = 1;  // the melee ray ignores it
    for (const MeleeCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
        SceneObject& t = target(c.tag, c.distance);
        auto& probe = t.addComponent<DamageProbe>();
        RigidBody& body = t.addComponent<RigidBody>();
        body.useGravity = false;
        physics.syncTransforms();
        gun.sendMessage(msg::fireMelee);
        physics.fixedStep(world, 1.0f / 60.0f);

        const auto spawned = effects();
        if (!c.effect) {
            EXPECT_TRUE(probe.amounts.empty());
            EXPECT_TRUE(spawned.empty());
        } else {
            EXPECT_EQ(probe.amounts, std::vector<float>{rays.damage});
            // A force of 500 for one step of 1/60 s on a body of mass 1 gives about 8.33; the
            // force of 1 set above would give about 0.017.
            EXPECT_NEAR(body.velocity().z, 500.0f / 60.0f, 0.05f);
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0]->name(), c.effect);
            EXPECT_EQ(spawned[0]->parent() == &t, c.followsTarget);
        }
        for (SceneObject* e : spawned) world.destroy(*e);
        world.destroy(t);
        step();
    }
}

TEST_F(RaycastFireTest, WithoutPhysicsARayWarnsOnceAndHitsNothing) {
    Log quietLog;
    LogCapture lines(quietLog);
    // A world of its own, without the fixture's physics. The two shots are of different kinds, yet
    // they share a single warning.
    World bare(quietLog);
    SceneObject& g = bare.createObject("RayFirer");
    g.addComponent<raycastfire>().mask = LayerMask::all();
    g.sendMessage(msg::fire);
    g.sendMessage(msg::fireMelee);
    EXPECT_EQ(lines.count(LogLevel::Warning, "no physics"), 1u);
}

}  // namespace
}  // namespace pavouk::weapons_test
