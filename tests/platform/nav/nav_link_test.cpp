#include <gtest/gtest.h>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

// The link leads from the main floor's edge at z ≈ 9.8 to the linked isle at z ≈ 13.2.
void expectLinkData(const OffMeshLinkData& d, bool forward) {
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.linkId, 0);
    EXPECT_TRUE(d.bidirectional);
    const Vec3 from = forward ? kLinkStart : kLinkEnd, to = forward ? kLinkEnd : kLinkStart;
    // The ends are snapped onto the ground, which stops a radius short of each edge.
    EXPECT_LT(flatDistance(d.startPos, from), 0.8f);
    EXPECT_LT(flatDistance(d.endPos, to), 0.8f);
    EXPECT_NEAR(d.startPos.y, 0, 0.15f);
    EXPECT_NEAR(d.endPos.y, 0, 0.15f);
}

TEST(NavLink, CrowdCrossesTheLinkByItself) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 4));
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    ASSERT_TRUE(w.stepUntil([&] { return !a.pathPending(); }, 1));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete) << "the link joins the isle to the floor";
    bool sawLink = false;
    ASSERT_TRUE(w.stepUntil(
        [&] {
            if (a.isOnOffMeshLink()) {
                sawLink = true;
                expectLinkData(a.currentOffMeshLinkData(), true);
            }
            return flatDistance(a.transform().position(), kLinkedIsle) < 0.1f;
        },
        10));
    EXPECT_TRUE(sawLink);
    EXPECT_FALSE(a.isOnOffMeshLink());
    EXPECT_FALSE(a.currentOffMeshLinkData().valid);
}

TEST(NavLink, ScriptCrossesTheLinkAndCompletesIt) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 4), [](NavMeshAgent& a) { a.autoTraverseOffMeshLink = false; });
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    ASSERT_TRUE(w.stepUntil([&] { return a.isOnOffMeshLink(); }, 10));
    const OffMeshLinkData link = a.currentOffMeshLinkData();
    expectLinkData(link, true);

    // Waiting on the link: the agent leaves its object to the script and stands.
    const Vec3 waiting = a.transform().position();
    EXPECT_LT(waiting.z, 11);
    for (int i = 0; i < 60; ++i) {
        a.setDestination(kLinkedIsle);  // as a moving state keeps doing
        w.step();
    }
    EXPECT_TRUE(a.isOnOffMeshLink());
    EXPECT_EQ(a.transform().position(), waiting);
    EXPECT_EQ(a.velocity(), Vec3(0));
    EXPECT_FALSE(a.pathPending()) << "nothing is being searched while it waits";
    EXPECT_TRUE(a.hasPath());

    // The script jumps the object across and completes the link.
    a.transform().setPosition(link.endPos);
    a.completeOffMeshLink();
    EXPECT_FALSE(a.isOnOffMeshLink());
    EXPECT_LT(glm::distance(a.transform().position(), link.endPos), 0.05f);
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), kLinkedIsle) < 0.1f; }, 6));
    EXPECT_FALSE(a.isOnOffMeshLink());
}

TEST(NavLink, CrossedBackwardsTheLinkDataIsReversed) {
    NavWorld w;
    NavMeshAgent& a = w.agent(kLinkedIsle, [](NavMeshAgent& a) { a.autoTraverseOffMeshLink = false; });
    ASSERT_TRUE(a.setDestination(Vec3(0, 0, 4)));
    ASSERT_TRUE(w.stepUntil([&] { return a.isOnOffMeshLink(); }, 10));
    expectLinkData(a.currentOffMeshLinkData(), false);
}

TEST(NavLink, AgentDisabledOnTheLinkAndEnabledAtItsEnd) {
    // The jump state's way: switch the agent off, move the object across, switch it on again.
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 4), [](NavMeshAgent& a) { a.autoTraverseOffMeshLink = false; });
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    ASSERT_TRUE(w.stepUntil([&] { return a.isOnOffMeshLink(); }, 10));
    const OffMeshLinkData link = a.currentOffMeshLinkData();
    a.setEnabled(false);
    // An agent enabled while the old one's crossing would still be running must not be carried off.
    NavMeshAgent& bystander = w.agent(Vec3(-6, 0, -6));
    w.step(30);
    a.transform().setPosition(link.endPos + Vec3(0, 0, 0.5f));
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.isOnOffMeshLink());
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), kLinkedIsle) < 0.1f; }, 6));
    EXPECT_LT(flatDistance(bystander.transform().position(), Vec3(-6, 0, -6)), 0.01f);
}

TEST(NavLink, WarpOffTheLinkEndsTheCrossing) {
    NavWorld w;
    NavMeshAgent& a = w.agent(Vec3(0, 0, 4), [](NavMeshAgent& a) { a.autoTraverseOffMeshLink = false; });
    ASSERT_TRUE(a.setDestination(kLinkedIsle));
    ASSERT_TRUE(w.stepUntil([&] { return a.isOnOffMeshLink(); }, 10));
    ASSERT_TRUE(a.warp(Vec3(0, 0, 14.5f)));
    EXPECT_FALSE(a.isOnOffMeshLink());
    EXPECT_TRUE(w.stepUntil([&] { return flatDistance(a.transform().position(), kLinkedIsle) < 0.1f; }, 6));
}

TEST(NavLink, OneWayLinkIsNotWalkedBackwards) {
    NavGeometry g = smallLevel(false);
    g.addLink({.start = kLinkStart, .end = kLinkEnd, .bidirectional = false});
    NavWorld w(g);
    NavMeshAgent& there = w.agent(Vec3(0, 0, 4));
    NavMeshAgent& back = w.agent(kLinkedIsle);
    there.setDestination(kLinkedIsle);
    back.setDestination(Vec3(0, 0, 4));
    ASSERT_TRUE(w.stepUntil([&] { return !there.pathPending() && !back.pathPending(); }, 2));
    EXPECT_EQ(there.pathStatus(), NavPathStatus::Complete);
    EXPECT_EQ(back.pathStatus(), NavPathStatus::Partial);
}

}  // namespace
}  // namespace pavouk::nav_test
