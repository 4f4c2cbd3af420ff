// The scripted jump across a navigation link: the agent off during the jump, the rise to a metre
// above the higher end, the landing beyond the link's end, and the way out without an agent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/ai_fixture.h"
#include "ai/states/off_mesh_link_state.h"

namespace pavouk::ai_test {
namespace {

// A floor (top at y 0) and, beyond a gap, a platform one metre higher, joined by a link.
constexpr Vec3 kLinkStart{0, 0, 9.8f};
constexpr Vec3 kLinkEnd{0, 1, 13.2f};
constexpr Vec3 kPlatform{0, 1, 16};

TEST(OffMeshLinkState, JumpsAcrossTheLinkAndLandsBeyondItsEnd) {
    AiWorld w;
    NavigationService& nav =
        w.world.addService(std::make_unique<NavigationService>(w.world, NavServiceSettings{}));
    NavGeometry g;
    g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(20, 0.2f, 20), {});
    g.addBox(Mat4(1), Vec3(0, 0.9f, 16), Vec3(6, 0.2f, 6), {});
    g.addLink({.start = kLinkStart, .end = kLinkEnd, .bidirectional = true});
    nav.setNavMesh(buildNavMesh(g, NavBuildSettings{}, w.log));

    AIBehaviors& fsm = w.enemy("spider", Vec3(0, 0, 4), true);
    NavMeshAgent& agent = *fsm.object().getComponent<NavMeshAgent>();
    agent.autoTraverseOffMeshLink = false;
    ProbeState& walk = w.state<ProbeState>(fsm, "Walk");
    OffMeshLinkState& jump = w.state<OffMeshLinkState>(fsm, "Jump");
    ProbeState& landed = w.state<ProbeState>(fsm, "Landed");
    jump.transitionState = &landed;
    jump.jumpDelay = 0.25f;
    fsm.initialState = &walk;
    w.activate(fsm);
    w.step();
    ASSERT_TRUE(agent.setDestination(kPlatform));
    for (int i = 0; i < 64 * 10 && !agent.isOnOffMeshLink(); ++i) w.step();
    ASSERT_TRUE(agent.isOnOffMeshLink());
    const OffMeshLinkData link = agent.currentOffMeshLinkData();
    const Vec3 before = fsm.object().transform().position();

    fsm.ChangeActiveState(&jump);
    const float entered = w.world.time().time;
    w.step(12);  // under the delay
    EXPECT_EQ(fsm.object().transform().position(), before) << "the jump waits jumpDelay";
    EXPECT_FALSE(agent.enabled()) << "the agent is off from the first frame";
    // Carried on beyond the link's end, level, by as far as the enemy stood from its start.
    Vec3 across = link.endPos - link.startPos;
    across.y = 0;
    const Vec3 end = link.endPos + glm::normalize(across) * glm::length(before - link.startPos);
    EXPECT_NEAR(glm::length(jump.endPosition - end), 0, 1e-4f);

    float highest = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 64 * 5 && fsm.current() == &jump; ++i) {
        w.step();
        highest = std::max(highest, fsm.object().transform().position().y);
    }
    ASSERT_EQ(fsm.current(), &landed);
    const float top = std::max(before.y, jump.endPosition.y) + 1;
    EXPECT_NEAR(highest, top, 0.02f) << "a metre above the higher end";
    EXPECT_NEAR(jump.jumpDuration, std::sqrt((top - before.y) / 9.81f), 1e-4f);
    EXPECT_NEAR(jump.fallDuration, std::sqrt((top - jump.endPosition.y) / 9.81f), 1e-4f);
    const float took = w.world.time().time - entered;
    EXPECT_NEAR(took, jump.jumpDelay + jump.jumpDuration + jump.fallDuration, 3 * kFrame);
    EXPECT_NEAR(glm::length(fsm.object().transform().position() - jump.endPosition), 0, 0.05f);
    EXPECT_TRUE(agent.enabled()) << "given back on leaving";
}

TEST(OffMeshLinkState, WithoutAnAgentItGoesStraightOn) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    OffMeshLinkState& jump = w.state<OffMeshLinkState>(fsm, "Jump");
    ProbeState& next = w.state<ProbeState>(fsm, "Next");
    jump.transitionState = &next;
    fsm.initialState = &jump;
    w.activate(fsm);
    w.step();
    EXPECT_EQ(fsm.current(), &next);
    EXPECT_EQ(fsm.object().transform().position(), Vec3(0));
}

}  // namespace
}  // namespace pavouk::ai_test
