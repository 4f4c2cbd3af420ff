// Distance levels: agents far from the focus avoid and re-plan less often, and still get there.

#include <cmath>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

NavServiceSettings levels() {
    NavServiceSettings s;
    s.farDistance = 5;
    s.farInterval = 4;
    s.farSlideFraction = 0.2f;
    return s;
}

// A destination that circles slowly at the far side of the main floor; the agent follows it. The
// focus is given to the service, or is an object tagged "Player" (settings.focusTag): by the agent
// all the way, or standing far off.
struct Chase {
    NavWorld w;
    NavMeshAgent* a;
    bool focusNear;
    SceneObject* player = nullptr;
    Chase(NavServiceSettings settings, bool nearFocus, bool tagged = false)
        : w(smallLevel(), tagged ? withFocusTag(settings) : settings),
          a(&w.agent(Vec3(-8, 0, -8))),
          focusNear(nearFocus) {
        const Vec3 at = focusNear ? Vec3(-8, 0, -8) : Vec3(30, 0, 30);
        if (tagged) {
            player = &w.world.createObject("Player");
            player->setTag("Player");
            player->transform().setPosition(at);
        } else {
            w.nav->setFocus(at);
        }
    }
    static NavServiceSettings withFocusTag(NavServiceSettings s) {
        s.focusTag = "Player";
        return s;
    }
    Vec3 goal(int frame) const {
        const float t = static_cast<float>(frame) / 60;
        return Vec3(6 + std::cos(t) * 2, 0, 6 + std::sin(t) * 2);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (focusNear) {  // the focus walks with it
                if (player)
                    player->transform().setPosition(a->transform().position());
                else
                    w.nav->setFocus(a->transform().position());
            }
            a->setDestination(goal(i));
            w.step();
        }
    }
};

TEST(NavLevels, FarAgentFollowsLooselyAndStillArrives) {
    Chase off(NavServiceSettings{}, false), far(levels(), false), near(levels(), true);
    for (Chase* c : {&off, &far, &near}) c->run(60 * 8);
    for (Chase* c : {&off, &far, &near}) {
        // Every one ends by the moving goal (2 m circle; the loose one may lag a little behind).
        EXPECT_LT(flatDistance(c->a->transform().position(), c->goal(60 * 8)), 2.5f);
        EXPECT_EQ(c->w.capture.count(LogLevel::Warning), 0u);
    }
    // Near the focus the levels change nothing: the same walk as without them.
    EXPECT_EQ(near.a->transform().position(), off.a->transform().position());
    EXPECT_EQ(near.a->pathRequestCount(), off.a->pathRequestCount());
    // Far from it, the path follows the goal in coarser steps.
    EXPECT_LT(far.a->pathRequestCount(), off.a->pathRequestCount());
}

TEST(NavLevels, TheFocusFollowsTheTaggedObject) {
    Chase given(levels(), false), tagged(levels(), false, true), near(levels(), true),
        taggedNear(levels(), true, true);
    for (Chase* c : {&given, &tagged, &near, &taggedNear}) c->run(60 * 4);
    // Each walks exactly as with the same focus given by hand.
    EXPECT_EQ(tagged.a->transform().position(), given.a->transform().position());
    EXPECT_EQ(tagged.a->pathRequestCount(), given.a->pathRequestCount());
    EXPECT_EQ(taggedNear.a->transform().position(), near.a->transform().position());
    EXPECT_EQ(taggedNear.a->pathRequestCount(), near.a->pathRequestCount());
    // The far walk is not the near one: the tagged object really was the focus.
    EXPECT_NE(tagged.a->pathRequestCount(), taggedNear.a->pathRequestCount());
}

TEST(NavLevels, WithoutAFocusNothingIsFar) {
    NavWorld plain, levelled(smallLevel(), levels());
    NavMeshAgent& a = plain.agent(Vec3(-8, 0, -8));
    NavMeshAgent& b = levelled.agent(Vec3(-8, 0, -8));
    NavMeshAgent& a2 = plain.agent(Vec3(-8, 0, 8));
    NavMeshAgent& b2 = levelled.agent(Vec3(-8, 0, 8));
    for (NavMeshAgent* x : {&a, &b}) x->setDestination(Vec3(8, 0, 8));
    for (NavMeshAgent* x : {&a2, &b2}) x->setDestination(Vec3(8, 0, -8));
    plain.step(300);
    levelled.step(300);
    EXPECT_EQ(a.transform().position(), b.transform().position());
    EXPECT_EQ(a2.transform().position(), b2.transform().position());
}

}  // namespace
}  // namespace pavouk::nav_test
