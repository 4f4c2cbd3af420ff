// Targets and sight: the closest target, the sight cone and its fall-off, sight lines through the
// physics world, and the finders that supply the targets.

#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_fixture.h"
#include "ai/core/ai_component.h"

namespace pavouk::ai_test {
namespace {

// An enemy at the origin looking along +z; its eye 1.5 m up.
struct Sight : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");

    void SetUp() override {
        fsm.initialState = &idle;
        fsm.sightDistance = 20;
        fsm.useSightFalloff = false;
        w.activate(fsm);
        w.step();
        fsm.thisPos = Vec3(0);
    }
    SceneObject& target(const Vec3& p) { return w.player(p + Vec3(0, 1.5f, 0)); }
    SceneObject* seen(const std::vector<ObjectRef>& list, bool falloff = false) {
        w.step();  // builds colliders added since the last step
        return fsm.GetClosestPlayerWithinSight(list, nullptr, falloff, nullptr);
    }
};

TEST_F(Sight, TheConeAndTheRangeAreOpenAtTheirEdges) {
    struct Case {
        Vec3 at;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, true},      // straight ahead
        {{0, 0, 19.9f}, true},   // just inside the range
        {{0, 0, 20}, false},     // exactly at sightDistance
        {{10, 0, 0.01f}, true},  // just in front of sideways
        {{10, 0, 0}, false},     // exactly sideways: 90° of a 180° view
        {{0, 0, -5}, false},     // behind
    };
    for (const Case& k : cases) {
        SceneObject& t = w.world.createObject("t");
        t.transform().setPosition(k.at);  // angles are measured from the feet
        EXPECT_EQ(seen({&t}) == &t, k.visible) << k.at.x << "," << k.at.z;
        w.world.destroy(t);
        w.step();
    }
}

TEST_F(Sight, FallOffSeesATargetHalfwayToTheEdgeAboutHalfTheTime) {
    fsm.useSightFalloff = true;
    SceneObject& t = w.world.createObject("t");
    t.transform().setPosition(Vec3(5, 0, 5));  // 45° off a 180° view
    int hits = 0;
    for (int i = 0; i < 2000; ++i) hits += seen({&t}, true) == &t;
    EXPECT_NEAR(hits / 2000.0, 0.5, 0.05);
    // Straight ahead is always seen, and without the caller asking for fall-off there is none.
    t.transform().setPosition(Vec3(0, 0, 5));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(seen({&t}, true), &t);
    t.transform().setPosition(Vec3(5, 0, 5));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(seen({&t}, false), &t);
}

TEST_F(Sight, AWallHidesATargetButTheTargetsAndTheEnemysOwnCollidersDoNot) {
    SceneObject& p = target(Vec3(0, 0, 10));
    EXPECT_EQ(seen({&p}), &p);  // the line ends inside the player's own collider
    fsm.object().addComponent<BoxCollider>().size = Vec3(3.5f);  // the eye sits inside the enemy's body
    w.step();
    EXPECT_EQ(seen({&p}), &p);
    SceneObject& wall = w.world.createObject("wall");
    wall.transform().setPosition(Vec3(0, 1.5f, 5));
    wall.addComponent<BoxCollider>().size = Vec3(4, 4, 0.2f);
    w.step();
    EXPECT_EQ(seen({&p}), nullptr);
}

TEST_F(Sight, AFacingEnemyFollowsItsTargetAndLetsGoWithinThreeFramesOfLosingSight) {
    idle.faces = true;
    SceneObject& p = target(Vec3(0, 0, 10));
    SceneObject& wall = w.world.createObject("wall");
    wall.setActive(false);
    wall.transform().setPosition(Vec3(0, 1.5f, 5));
    wall.addComponent<BoxCollider>().size = Vec3(4, 4, 0.2f);
    // The wall comes up on each frame of the enemies' turns in sight checks.
    for (int offset = 0; offset < 3; ++offset) {
        SCOPED_TRACE(offset);
        wall.setActive(false);
        w.step();
        fsm.RotateAgent(&p, 360);
        for (int f = 0; f < 6 + offset; ++f) {
            p.transform().setPosition(Vec3(0.1f * static_cast<float>(f), 1.5f, 10));
            w.step();
            ASSERT_EQ(fsm.lastKnownTarget.get(), &p) << "kept while in view, frame " << f;
            EXPECT_EQ(fsm.targetRotationPoint, p.transform().position()) << "followed where it is now";
        }
        wall.setActive(true);
        int frames = 0;
        while (fsm.lastKnownTarget.get() && frames < 10) {
            w.step();
            ++frames;
        }
        EXPECT_GE(frames, 1);
        EXPECT_LE(frames, 3);
    }
}

TEST_F(Sight, EqualDistancesGoToTheLaterEntryInSightAndTheEarlierOneOtherwise) {
    SceneObject& left = w.world.createObject("left");
    SceneObject& right = w.world.createObject("right");
    left.transform().setPosition(Vec3(-3, 0, 4));
    right.transform().setPosition(Vec3(3, 0, 4));
    float d2 = 0;
    EXPECT_EQ(fsm.GetClosestPlayer({&left, &right}, &d2), &left);
    EXPECT_FLOAT_EQ(d2, 25);
    EXPECT_EQ(seen({&left, &right}), &right);
    SceneObject& near = w.world.createObject("near");
    near.transform().setPosition(Vec3(0, 0, 2));
    EXPECT_EQ(fsm.GetClosestPlayer({&left, &near, &right}), &near);
    EXPECT_EQ(seen({&left, &near, &right}), &near);
    EXPECT_EQ(fsm.GetClosestPlayer({}, &d2), nullptr);
    EXPECT_TRUE(std::isinf(d2));
}

TEST(Finder, ListsEachTagInTurnAndDropsDestroyedObjects) {
    AiWorld w;
    SceneObject& p1 = w.player(Vec3(0), false);
    SceneObject& bait = w.world.createObject("bait");
    bait.setTag("Bait");
    SceneObject& p2 = w.player(Vec3(1), false);
    TaggedObjectFinder f;
    f.tags = {"Bait", "Player"};
    f.CacheTransforms(w.world, CachePoint::StateChanged);  // not its cache point
    EXPECT_TRUE(f.GetTransforms().empty());
    f.CacheTransforms(w.world, CachePoint::OnCreation);
    ASSERT_EQ(f.GetTransforms().size(), 3u);
    EXPECT_EQ(f.GetTransforms()[0].get(), &bait);
    EXPECT_EQ(f.GetTransforms()[1].get(), &p1);
    EXPECT_EQ(f.GetTransforms()[2].get(), &p2);
    w.world.destroy(p1);
    w.step();
    ASSERT_EQ(f.GetTransforms().size(), 2u);
    EXPECT_EQ(f.GetTransforms()[0].get(), &bait);
    EXPECT_EQ(f.GetTransforms()[1].get(), &p2);
}

TEST(Finder, StatesAndTriggersShareTheMachinesFinderUnlessTheyHaveCustomTags) {
    AiWorld w;
    SceneObject& p = w.player(Vec3(0, 0, 3), false);
    SceneObject& bait = w.world.createObject("bait");
    bait.setTag("Bait");
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    auto& shared = w.state<ProbeState>(fsm, "Shared");
    auto& custom = w.state<ProbeState>(fsm, "Custom");
    custom.objectFinder.useCustomTags = true;
    custom.objectFinder.tags = {"Bait"};
    auto& t = w.trigger<ProbeTrigger>(fsm);
    custom.triggers.emplace_back(&t);
    fsm.initialState = &shared;
    w.activate(fsm);
    w.step();
    EXPECT_FALSE(shared.ownsObjectFinder);
    EXPECT_EQ(&shared.finder(), &fsm.objectFinder);
    ASSERT_EQ(shared.finder().GetTransforms().size(), 1u);
    EXPECT_EQ(shared.finder().GetTransforms()[0].get(), &p);
    fsm.ChangeActiveState(&custom);
    EXPECT_TRUE(custom.ownsObjectFinder);
    EXPECT_EQ(&t.finder(), &custom.objectFinder);  // a state's trigger takes the state's finder
    ASSERT_EQ(t.finder().GetTransforms().size(), 1u);
    EXPECT_EQ(t.finder().GetTransforms()[0].get(), &bait);
}

TEST(SaveIds, CountPerWorldAndNeverRepeat) {
    Log log;
    World a(log), b(log);
    SaveIdDistributor& da = SaveIdDistributor::of(a);
    EXPECT_EQ(&da, &SaveIdDistributor::of(a));
    da.SetId(7);
    EXPECT_EQ(da.GetId(-1), 8);
    EXPECT_EQ(da.GetId(3), 3);
    da.SetId(5);  // lower: ignored
    EXPECT_EQ(da.GetId(-1), 9);
    EXPECT_EQ(SaveIdDistributor::of(b).GetId(-1), 1);  // the other world counts on its own
}

}  // namespace
}  // namespace pavouk::ai_test
