// The navigation triggers on a real navigation mesh: the jamming detector on patrolling and
// standing enemies, and the off-mesh link trigger without an agent.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/core/ai_messages.h"
#include "ai/core/ai_trace.h"
#include "ai/states/patrol_state.h"
#include "ai/triggers/navigation_triggers.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

/// Exact log lines at information level.
std::size_t infoLines(const LogCapture& capture, const std::string& text) {
    std::size_t n = 0;
    // The comparison is a bool, which adds 1 for a matching line and 0 for another.
    for (const LogLine& l : capture.lines()) n += l.level == LogLevel::Info && l.text == text;
    return n;
}

// Adding the four counts works only because infoLines compares whole texts. "bod vedle" is also
// the beginning of "bod vedle patrol", so a search for a part of the line would count the patrol
// line twice.
std::size_t jammingLines(const LogCapture& capture) {
    return infoLines(capture, "bod vedle patrol") + infoLines(capture, "bod vedle") +
           infoLines(capture, "zaseknuti patrol") + infoLines(capture, "zaseknuti");
}

/// Answers "GetNextPatrolPoint" on an enemy without a patrol state.
class NextPointProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "NextPointProbe";
    static void describe(TypeBuilder<NextPointProbe>& t) {
        // Ties the message to the method, so that asked counts the messages that arrived.
        t.operation(msg::GetNextPatrolPoint, &NextPointProbe::GetNextPatrolPoint);
    }
    int asked = 0;
    void GetNextPatrolPoint() { ++asked; }
};

/// A 20 × 20 m floor round the origin and an island at x 27..33 that nothing reaches.
void addIslandMesh(AiWorld& w) {
    // The detector's log lines are written for traced enemies only.
    w.world.addService(std::make_unique<AiTrace>());
    // The world takes ownership of the service; the fixture's member only points to it.
    w.nav = &w.world.addService(std::make_unique<NavigationService>(w.world, NavServiceSettings{}));
    NavGeometry g;
    // A box is given by its centre and size: a centre at −0.1 and a height of 0.2 put the walking
    // surface at y 0. The floor ends at x 10 and the island begins at 27, which leaves a gap of 17
    // m.
    g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(20, 0.2f, 20), {});
    g.addBox(Mat4(1), Vec3(30, -0.1f, 0), Vec3(6, 0.2f, 6), {});
    w.nav->setNavMesh(buildNavMesh(g, NavBuildSettings{}, w.log));
    // A fatal assertion compiles only in a function that returns void, so this helper cannot hand
    // back a value.
    ASSERT_NE(w.nav->navMesh(), nullptr);
}

TEST(IsOnJammedTrigger, APatrolMovesOnWhereOtherEnemiesCountAsJammed) {
    struct Case {
        const char* name;
        bool patrols;  // a patrol whose first point is on the island; else a probe state standing still
        bool isPatrol;
        bool withAgent;
        const char* line;  // the first line logged
        bool fires;
    };
    // What the enemy does and what the trigger is told are separate columns. The "walker" row runs
    // a patrol state with the trigger's patrol flag off, and the "standing patrol-flagged" row
    // does the reverse. A null line means that no log line is expected.
    const Case cases[] = {
        {"patrol, unreachable point", true, true, true, "bod vedle patrol", false},
        {"walker, unreachable point", true, false, true, "bod vedle", true},
        {"standing without a path", false, false, true, "zaseknuti", true},
        {"standing patrol-flagged", false, true, true, "zaseknuti patrol", false},
        {"no agent", true, false, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        addIslandMesh(w);
        AIBehaviors& fsm = w.enemy("spider", Vec3(0), c.withAgent);
        auto& stuck = w.state<ProbeState>(fsm, "Stuck");
        BaseState* running = nullptr;
        PatrolState* patrol = nullptr;
        if (c.patrols) {
            patrol = &w.state<PatrolState>(fsm, "Patrol");
            patrol->continuePatrolMode = ContinuePatrolMode::Reset;
            patrol->movementSpeed = 3;
            // The order matters: the patrol has to start with the point it cannot reach, and the
            // two after it lie on the floor.
            for (const Vec3 at : {Vec3(30, 0, 0), Vec3(-5, 0, 5), Vec3(5, 0, -5)}) {
                SceneObject& p = w.world.createObject("point");
                p.transform().setPosition(at);
                patrol->patrolPoints.emplace_back(&p);
            }
            running = patrol;
        } else {
            running = &w.state<ProbeState>(fsm, "Idle");
            // There is no patrol state here to take the request for the next point, so this
            // component receives it; the check for error lines below depends on that.
            fsm.object().addComponent<NextPointProbe>();
        }
        fsm.initialState = running;
        auto& t = w.trigger<IsOnJammedTrigger>(fsm);
        t.IsPatrol = c.isPatrol;
        t.transitionState = &stuck;
        running->triggers.emplace_back(&t);
        w.activate(fsm);
        w.step();
        const float entered = w.world.time().time;

        // The first check waits a second after the state was entered.
        float firstLineAt = -1;
        int pointAtFirstLine = -1;
        // Stops at the first line, because a later check could add a second line or move the
        // patrol on before its point is read. If nothing is logged within two seconds, the time
        // stays at −1.
        for (int i = 0; i < static_cast<int>(2 / kFrame) && firstLineAt < 0; ++i) {
            w.step();
            if (jammingLines(w.capture) > 0) {
                firstLineAt = w.world.time().time;
                if (patrol) pointAtFirstLine = patrol->currentPatrolPoint;
            }
        }
        if (!c.line) {
            EXPECT_LT(firstLineAt, 0) << "nothing to check without an agent";
            w.step(static_cast<int>(3 / kFrame));
            EXPECT_EQ(jammingLines(w.capture), 0u);
            EXPECT_EQ(fsm.current(), running);
            EXPECT_FALSE(t.hasNavigationAgent);
            continue;
        }
        ASSERT_GT(firstLineAt, 0);
        EXPECT_GE(firstLineAt, entered + 1);
        // Time advances in whole frames, so the check may fall up to two frames after the full
        // second.
        EXPECT_LE(firstLineAt, entered + 1 + 2 * kFrame);
        EXPECT_EQ(infoLines(w.capture, c.line), 1u);
        EXPECT_EQ(jammingLines(w.capture), 1u);
        EXPECT_EQ(w.capture.count(LogLevel::Error), 0u) << "the message always finds its receiver";
        // A patrol-flagged trigger asks for the next point instead of reporting a jam, so the flag
        // is the opposite of isPatrol.
        EXPECT_EQ(t.jammed, !c.isPatrol);
        if (patrol && c.isPatrol) {
            EXPECT_EQ(pointAtFirstLine, 1) << "on to the point after the island";
        }

        // Three more seconds leave room for the transition where one is due, and show that a
        // patrol-flagged enemy stays in its state.
        w.step(static_cast<int>(3 / kFrame));
        EXPECT_EQ(fsm.current() == &stuck, c.fires);
        if (c.isPatrol) {
            EXPECT_FALSE(t.jammed);
            EXPECT_EQ(fsm.current(), running);
        }
    }
}

TEST(IsOnJammedTrigger, CheckJammingOffPausesTheChecksForFiveSeconds) {
    AiWorld w;
    addIslandMesh(w);
    OneStateEnemy e(w, Vec3(0), true);
    auto& receiver = e.fsm.object().addComponent<NextPointProbe>();
    auto& t = e.stateTrigger<IsOnJammedTrigger>();
    t.IsPatrol = true;  // standing still: each check asks for the next point and logs it
    e.start();
    // Half a second more than the initial wait of one second, so at least one check has been
    // logged before the pause.
    w.step(static_cast<int>(1.5f / kFrame));
    ASSERT_GT(infoLines(w.capture, "zaseknuti patrol"), 0u);
    t.CheckJammingOff();
    EXPECT_TRUE(t.start);
    // Lines from before the pause would otherwise spoil the count of zero below.
    w.capture.clear();
    // 4.9 s falls just short of the five-second pause, and the 0.2 s that follow bring the total
    // to 5.1 s, just past it.
    w.step(static_cast<int>(4.9f / kFrame));
    EXPECT_EQ(infoLines(w.capture, "zaseknuti patrol"), 0u);
    w.step(static_cast<int>(0.2f / kFrame));
    EXPECT_GT(infoLines(w.capture, "zaseknuti patrol"), 0u);
    EXPECT_FALSE(t.start);
    EXPECT_GT(receiver.asked, 0);
}

TEST(IsOnOffMeshLinkTrigger, StaysFalseWithoutAnAgent) {
    AiWorld w;
    // The agent argument that the test above sets to true is left out, so the trigger finds no
    // agent.
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<IsOnOffMeshLinkTrigger>();
    e.start();
    EXPECT_FALSE(t.hasNavigationAgent);
    EXPECT_FALSE(e.stepFired());
}

}  // namespace
}  // namespace pavouk::ai_test
