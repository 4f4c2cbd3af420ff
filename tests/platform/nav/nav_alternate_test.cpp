// A horde stepped in alternate frames (NavServiceSettings::alternateFrom): each agent is stepped one
// frame in a few, by that many frames' time, and must still walk like one stepped every frame.

#include <algorithm>
#include <cmath>
#include <vector>

#include "nav_test_level.h"

namespace pavouk::nav_test {
namespace {

constexpr float kFrame = 1.0f / 60;

NavServiceSettings alternate(int fromAgents, int frames = 2) {
    NavServiceSettings s;
    s.alternateFrom = fromAgents;
    s.alternateFrames = frames;
    return s;
}

// Two rows of agents on the main floor swap sides head on, so every one has to make way for the
// others. Records how each object moved, frame by frame.
struct Swap {
    NavWorld w;
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    int framesToArrive = -1;
    float closest = 1e9f;   // least distance between two agents' objects
    float longestStep = 0;  // the longest move of an object in one frame
    int stalls = 0;         // frames in which a walking agent's object did not move on

    explicit Swap(NavServiceSettings settings, int perRow = 6) : w(smallLevel(), settings) {
        for (int i = 0; i < perRow; ++i) {
            const float z = -7 + static_cast<float>(i) * 2.2f;
            for (const float x : {-8.0f, 8.0f}) {
                agents.push_back(&w.agent(Vec3(x, 0, z)));
                goals.emplace_back(-x, 0, z + (x < 0 ? 1.1f : -1.1f));
            }
        }
        for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->setDestination(goals[i]);
    }

    void run(float seconds) {
        std::vector<Vec3> last;
        for (NavMeshAgent* a : agents) last.push_back(a->transform().position());
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            w.step();
            bool arrived = true;
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const Vec3 at = agents[i]->transform().position();
                const float moved = flatDistance(at, last[i]);
                longestStep = std::max(longestStep, moved);
                const float speed = glm::length(agents[i]->velocity());
                if (speed > 1 && moved < 0.25f * speed * kFrame) ++stalls;
                last[i] = at;
                arrived = arrived && flatDistance(at, goals[i]) < 0.3f;
                for (std::size_t j = 0; j < i; ++j)
                    closest = std::min(closest, flatDistance(at, agents[j]->transform().position()));
            }
            if (arrived && framesToArrive < 0) framesToArrive = f + 1;
        }
    }
};

TEST(NavAlternate, AHordeSteppedInAlternateFramesWalksAsOneSteppedEveryFrame) {
    Swap every(alternate(0));
    every.run(12);
    ASSERT_GT(every.framesToArrive, 0);
    for (const int frames : {2, 3}) {
        SCOPED_TRACE(frames);
        Swap taking(alternate(2, frames)), below(alternate(13, frames));
        for (Swap* s : {&taking, &below}) s->run(12);
        ASSERT_GT(taking.framesToArrive, 0) << "every agent gets to its goal";
        // At the same pace: neither slower nor faster than stepped every frame.
        EXPECT_NEAR(taking.framesToArrive, every.framesToArrive, every.framesToArrive * 0.15);
        // Smoothly: every frame moves a walking object on, none jumps several frames' way at once.
        EXPECT_EQ(taking.stalls, 0);
        EXPECT_LT(taking.longestStep, 3.5f * kFrame * 1.3f);
        // The agents left out of a step are still avoided where they stand.
        EXPECT_GT(taking.closest, 0.8f * every.closest);
        // Fewer agents than the threshold: exactly the walk stepped every frame.
        for (std::size_t i = 0; i < every.agents.size(); ++i)
            EXPECT_EQ(below.agents[i]->transform().position(), every.agents[i]->transform().position());
    }
}

TEST(NavAlternate, ALinkIsCrossedAtTheFramesOwnPace) {
    // One agent crosses the link while another stands by (enough agents to take turns); the
    // crossing takes as long as without alternate steps.
    int crossing[2] = {};
    for (const int from : {0, 2}) {
        NavWorld w(smallLevel(), alternate(from, 3));
        NavMeshAgent& a = w.agent(Vec3(0, 0, 4));
        w.agent(Vec3(-6, 0, -6));
        ASSERT_TRUE(a.setDestination(kLinkedIsle));
        ASSERT_TRUE(w.stepUntil(
            [&] {
                if (a.isOnOffMeshLink()) ++crossing[from / 2];
                return flatDistance(a.transform().position(), kLinkedIsle) < 0.1f;
            },
            10));
    }
    ASSERT_GT(crossing[0], 5);
    EXPECT_NEAR(crossing[1], crossing[0], 2);
}

}  // namespace
}  // namespace pavouk::nav_test
