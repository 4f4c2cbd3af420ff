// The sight triggers: the machine's sight test with and without fall-off, the wait after losing
// sight, obstruction from the players, and being seen in the main camera.

#include <gtest/gtest.h>

#include <vector>

#include "ai/triggers/sight_triggers.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

// Checks what counts as seeing and as being seen, with walls, colliders and a camera placed round
// an enemy at the origin. The helper makes box colliders that block the lines of sight, and the
// tests that use it run a frame after start(), so that the colliders exist before the result is
// read. stepFired() advances the world by a frame and reports whether the trigger fired, so in the
// tests of the wait each call also uses up time. Evaluate asks a trigger directly, without a
// frame.
SceneObject& wall(AiWorld& w, const Vec3& at, const Vec3& size) {
    SceneObject& o = w.world.createObject("wall");
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

// The enemy stands at the origin looking along +z, its eye 1.5 m up.
TEST(LineOfSightTrigger, UsesTheMachinesSightTestFromItsEye) {
    struct Case {
        const char* name;
        bool wallBetween;
        bool ownCollider;
        bool overrideEye;  // an eye to the side that sees past the wall
        bool fires;
    };
    const Case cases[] = {
        {"clear", false, false, false, true},
        {"wall", true, false, false, false},
        {"inside its own collider", false, true, false, true},
        {"own collider and wall", true, true, false, false},
        {"eye beside the wall", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        w.player(Vec3(0, 1.5f, 10));  // with a collider: the sight line ends inside it
        OneStateEnemy e(w);
        // The fall-off makes sight a matter of chance, as the next test measures, while this table
        // needs the same answer on each run.
        e.fsm.useSightFalloff = false;
        // Half of 3.5 is 1.75, so the cube round the enemy encloses the eye at a height of 1.5 and
        // the sight line starts inside it.
        if (c.ownCollider) e.fsm.object().addComponent<BoxCollider>().size = Vec3(3.5f);
        auto& t = e.stateTrigger<LineOfSightTrigger>();
        if (c.overrideEye) {
            SceneObject& eye = w.world.createObject("side eye");
            // The line from here to the player at z 10 crosses the wall's plane at z 5 with x at
            // 1.5, while the wall reaches only to x 0.5.
            eye.transform().setPosition(Vec3(3, 1.5f, 0));
            t.sightTransformOverride = &eye;
        }
        if (c.wallBetween) wall(w, Vec3(0, 1.5f, 5), Vec3(1, 4, 0.2f));
        e.start();
        w.step();  // colliders are built at the physics step
        EXPECT_EQ(e.stepFired(), c.fires);
    }
}

TEST(LineOfSightTrigger, AppliesTheFallOffThatNoPlayerInSightLeavesOut) {
    AiWorld w;
    w.player(Vec3(5, 1.5f, 5), false);  // 45° off a 180° view
    OneStateEnemy e(w);
    auto& sight = e.stateTrigger<LineOfSightTrigger>();
    auto& none = e.stateTrigger<NoPlayerInSightTrigger>();
    // Both are asked by hand below; disabled, they do not fire in the machine's own frames.
    sight.setEnabled(false);
    none.setEnabled(false);
    e.start();
    int seen = 0, missed = 0;
    for (int i = 0; i < 1000; ++i) {
        seen += sight.Evaluate(e.fsm);
        missed += none.Evaluate(e.fsm);
    }
    // The player is 45° off the axis, halfway to the edge at 90°, so about half the tries should
    // succeed. With 1000 tries the standard deviation is about 0.016, so a tolerance of 0.06 is
    // nearly four times that and a chance failure is rare.
    EXPECT_NEAR(seen / 1000.0, 0.5, 0.06);
    EXPECT_EQ(missed, 0);
}

TEST(NoPlayerInSightTrigger, FiresAfterTheWaitAndAGlimpseRestartsIt) {
    AiWorld w;
    SceneObject& p = w.player(Vec3(0, 1.5f, 10), false);
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<NoPlayerInSightTrigger>();
    t.triggerAfterTime = 3;
    e.start();
    const Vec3 inView(0, 1.5f, 10), outOfRange(0, 1.5f, 200);
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(e.stepFired());

    // Lost at `lost`: nothing for 3 s, then every frame.
    p.transform().setPosition(outOfRange);
    const float lost = w.world.time().time;
    float firstFire = -1;
    // Gives up after four seconds. The time then stays at −1 and fails the lower bound below, so a
    // trigger that does not fire cannot hang the test.
    for (int i = 0; i < static_cast<int>(4 / kFrame) && firstFire < 0; ++i)
        if (e.stepFired()) firstFire = w.world.time().time;
    EXPECT_GT(firstFire, lost + 3);
    EXPECT_LE(firstFire, lost + 3 + 2 * kFrame);  // the wait starts in the first frame without a target
    EXPECT_TRUE(e.stepFired());

    // A glimpse of one frame stops it and starts the wait again.
    p.transform().setPosition(inView);
    EXPECT_FALSE(e.stepFired());
    p.transform().setPosition(outOfRange);
    const float lostAgain = w.world.time().time;
    // Had the first wait carried on, the trigger would fire at once. A restarted wait stays silent
    // for 2.9 s, and the 0.2 s after the loop take it past 3 s.
    for (int i = 0; i < static_cast<int>(2.9f / kFrame); ++i) ASSERT_FALSE(e.stepFired()) << i;
    w.step(static_cast<int>(0.2f / kFrame));
    EXPECT_TRUE(e.stepFired());
    EXPECT_GT(w.world.time().time, lostAgain + 3);
}

TEST(NoPlayerInSightTrigger, WithNoWaitFiresOnTheSecondFrameWithoutATarget) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<NoPlayerInSightTrigger>();
    e.start();  // first frame without a target: the wait starts
    EXPECT_TRUE(t.timerStarted);
    EXPECT_TRUE(e.stepFired());
}

TEST(IsObstructedFromPlayers, HoldsWhenEveryPlayerInRangeIsHidden) {
    struct Player {
        Vec3 at;
        bool collider;
    };
    struct Case {
        const char* name;
        std::vector<Player> players;
        float maximumCheckDistance;
        bool obstructed;
    };
    // The wall spans x −2 to 2 at z 5, so it cuts the line to the first position and leaves the
    // one along x clear.
    const Vec3 behindWall(0, 1.5f, 10), aside(10, 1.5f, 0);
    // A player out of range is left out altogether: with a limit of 9 the clear player at 10 m no
    // longer counts, and the result is the same as with nobody, obstructed. Unlike in the line of
    // sight test, a collider on the player itself counts as an obstruction here.
    const Case cases[] = {
        {"nobody", {}, 100, true},
        {"in the clear", {{aside, false}}, 100, false},
        {"the player's own collider", {{aside, true}}, 100, true},
        {"behind the wall", {{behindWall, false}}, 100, true},
        {"in the clear but out of range", {{aside, false}}, 9, true},
        {"one hidden, one clear", {{behindWall, false}, {aside, false}}, 100, false},
        {"one hidden, one clear out of range", {{behindWall, false}, {Vec3(0, 1.5f, -30), false}}, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        for (const Player& p : c.players) w.player(p.at, p.collider);
        wall(w, Vec3(0, 1.5f, 5), Vec3(4, 4, 0.2f));
        OneStateEnemy e(w);
        auto& t = e.stateTrigger<IsObstructedFromPlayers>();
        t.maximumCheckDistance = c.maximumCheckDistance;
        e.start();
        w.step();
        EXPECT_EQ(e.stepFired(), c.obstructed);
    }
}

TEST(InPlayerViewTrigger, SeesTheEnemyOnScreenUnlessSomethingElseIsInTheWay) {
    struct Case {
        const char* name;
        bool camera;
        bool facingAway;
        bool wallBetween;
        bool wallBehind;
        bool enemyCollider;
        bool fires;
    };
    const Case cases[] = {
        {"in view", true, false, false, false, false, true},
        {"wall between", true, false, true, false, false, false},
        {"its own collider", true, false, false, false, true, true},
        {"wall behind it", true, false, false, true, false, true},
        {"camera facing away", true, true, false, false, false, false},
        {"no camera", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        if (c.camera) {
            SceneObject& cam = w.world.createObject("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition(Vec3(0, 1, -10));
            // Unrotated, the camera looks along +z towards the enemy, so half a turn about the
            // vertical puts the enemy behind it.
            if (c.facingAway) cam.transform().setRotation(angleAxis(180, kUp));
            cam.addComponent<Camera>();
        }
        // Only what stands between the two hides the enemy: this wall at z −5 lies between the
        // camera at −10 and the enemy at 0, and the next one, at z 5, lies beyond it.
        if (c.wallBetween) wall(w, Vec3(0, 1, -5), Vec3(10, 10, 0.2f));
        if (c.wallBehind) wall(w, Vec3(0, 1, 5), Vec3(10, 10, 0.2f));
        OneStateEnemy e(w);
        if (c.enemyCollider) e.fsm.object().addComponent<BoxCollider>();
        e.stateTrigger<InPlayerViewTrigger>();
        e.start();
        w.step();
        EXPECT_EQ(e.stepFired(), c.fires);
        // Several frames have run by now, so a count of one also shows that the warning is not
        // repeated each frame.
        const std::size_t warnings = w.capture.count(
            LogLevel::Warning,
            "No main camera found, 'InPlayerViewTrigger' will not work without a main camera.");
        EXPECT_EQ(warnings, c.camera ? 0u : 1u);
    }
}

TEST(InPlayerViewTrigger, ACornerOfTheViewBoxIsEnoughAndTheBoxIsMeasuredAtCreation) {
    AiWorld w;
    SceneObject& cam = w.world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(Vec3(0, 1, -10));
    cam.addComponent<Camera>();
    // A post hiding the enemy's middle from the camera, not its outer edges.
    wall(w, Vec3(0, 0.5f, -5), Vec3(0.6f, 0.6f, 0.2f));
    // The post stands halfway to the enemy, so from the camera it covers about twice its size
    // there: roughly −0.6 to 0.6 in both x and y. That hides the origin but not the box corners at
    // x −1.5 and 1.5.
    OneStateEnemy e(w);
    for (const Vec3 at : {Vec3(1.5f, 0.5f, 0), Vec3(-1.5f, -0.5f, 0)}) {
        SceneObject& part = w.world.createObject("leg", &e.fsm.object());
        part.transform().setLocalPosition(at);
        part.addComponent<MeshRenderer>();  // no mesh: bounds of a point where it stands
    }
    // The legs have to exist before this trigger is made and started, because the box is measured
    // from them then.
    auto& t = e.stateTrigger<InPlayerViewTrigger>();
    e.start();
    // The legs sit at opposite offsets, so the box round both is centred on the enemy and reaches
    // 1.5 to each side and 0.5 up and down.
    EXPECT_EQ(t.viewBoundsCenter, Vec3(0));
    EXPECT_EQ(t.viewBoundsExtents, Vec3(1.5f, 0.5f, 0));
    w.step();
    EXPECT_TRUE(e.stepFired());
    // With no size only the middle is tested, and the post hides it.
    t.viewBoundsExtents = Vec3(0);
    // The zero size set by hand still applies here, so evaluating does not measure the box again.
    EXPECT_FALSE(t.Evaluate(e.fsm));
}

}  // namespace
}  // namespace pavouk::ai_test
