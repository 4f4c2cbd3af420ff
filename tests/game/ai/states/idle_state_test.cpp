// The idle state: its turn target one metre ahead, removed on exit, and facing the nearest target.

#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_fixture.h"
#include "ai/states/idle_state.h"

namespace pavouk::ai_test {
namespace {

// Counts direct children only, which is enough because the rotation target is attached to the
// enemy itself.
int childrenNamed(const SceneObject& o, const std::string& name) {
    int n = 0;
    for (const SceneObject* c : o.children()) n += c->name() == name ? 1 : 0;
    return n;
}

TEST(IdleState, EntryPutsARotationTargetOneMetreAheadAndExitRemovesIt) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(2, 0, 3));
    IdleState& idle = w.state<IdleState>(fsm, "Idle");
    ProbeState& other = w.state<ProbeState>(fsm, "Other");
    // Turned and moved away from the origin, so that the target's place shows both: one metre
    // along +x from (2,0,3) is (3,0,3). A target left at a local or unrotated position would miss
    // it.
    fsm.object().transform().setRotation(eulerToQuat({0, 90, 0}));  // facing +x
    fsm.initialState = &other;
    w.activate(fsm);
    w.step();
    fsm.ChangeActiveState(&idle);

    SceneObject* target = idle.rotationTarget.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), "RotationTarget");
    EXPECT_EQ(target->parent(), &fsm.object());
    const Vec3 ahead = target->transform().position();
    EXPECT_NEAR(ahead.x, 3, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_NEAR(ahead.z, 3, 1e-5f);
    EXPECT_EQ(fsm.lastKnownTarget.get(), target) << "on entry the enemy is set to face the way it faced";
    EXPECT_EQ(fsm.rotationSpeed, idle.rotationSpeed);

    // Follows the first visit's target, so that its removal is seen even if the state's own field
    // is cleared or filled again.
    const ObjectRef first = idle.rotationTarget;
    fsm.ChangeActiveState(&other);
    // The frame lets the removal take effect before the children are counted.
    w.step();
    EXPECT_FALSE(first) << "removed when the state ends";
    EXPECT_EQ(childrenNamed(fsm.object(), "RotationTarget"), 0);

    fsm.ChangeActiveState(&idle);
    w.step();
    EXPECT_TRUE(idle.rotationTarget);
    EXPECT_EQ(childrenNamed(fsm.object(), "RotationTarget"), 1) << "one per visit, never piling up";
}

TEST(IdleState, FacesTheNearestTargetOnlyWhenAskedTo) {
    for (const bool faces : {true, false}) {
        SCOPED_TRACE(faces ? "rotatesTowardTarget" : "standing");
        AiWorld w;
        // Facing +z; the nearer target on the left, a farther one on the right.
        w.player(Vec3(-3, 0, 0));
        // At 6 m this player is twice as far as the one on the left. Turning to +x instead of -x
        // would show that the wrong one was chosen.
        w.player(Vec3(6, 0, 0));
        AIBehaviors& fsm = w.enemy("spider", Vec3(0));
        IdleState& idle = w.state<IdleState>(fsm, "Idle");
        idle.rotatesTowardTarget = faces;
        EXPECT_EQ(idle.RotatesTowardTarget(), faces);
        fsm.initialState = &idle;
        w.activate(fsm);
        // The quarter turn needs 90 / 360 = 0.25 s, or 16 frames, so the rest of the second also
        // shows that the enemy holds the direction.
        w.step(64);  // 1 s at 360 degrees per second: time enough for a quarter turn

        const Vec3 forward = fsm.object().transform().forward();
        const Vec3 want = faces ? Vec3(-1, 0, 0) : Vec3(0, 0, 1);
        EXPECT_GT(glm::dot(forward, want), 0.9999f) << forward.x << "," << forward.z;
        EXPECT_EQ(fsm.object().transform().position(), Vec3(0)) << "an idle enemy stays put";
        // When it faces a target, the destination is that target's place, yet the position above
        // stays unchanged. The destination alone therefore does not tell whether an enemy walks.
        EXPECT_EQ(fsm.currentDestination, faces ? Vec3(-3, 0, 0) : Vec3(0)) << "the move request is speed 0";
    }
}

}  // namespace
}  // namespace pavouk::ai_test
