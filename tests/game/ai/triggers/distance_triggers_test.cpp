// The distance triggers: within and beyond a threshold, negotiated over the tagged objects.

#include <gtest/gtest.h>

#include <vector>

#include "ai/triggers/distance_triggers.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

// Checks when the distance between an enemy and the players makes a trigger fire, and that firing
// moves the machine on. Apart from the test of the default modes, which needs only bare triggers,
// each test places players along the x axis, attaches a trigger to an enemy at the origin and
// starts it. The answer is then read from a machine frame, from a direct Evaluate or from the
// state the machine ends in. This enumeration lets one table cover both trigger classes.
enum class Kind { Within, Beyond };

TEST(DistanceTriggers, NegotiateOverThePlayersAndAreStrictAtTheThreshold) {
    struct Case {
        const char* name;
        Kind kind;
        DistanceNegotiation mode;
        std::vector<float> playersAt;  // metres along x from the enemy
        bool fires;
    };
    using N = DistanceNegotiation;
    // With players at 3 and 8 and a threshold of 5, the one at 3 satisfies "within, any" and the
    // one at 8 spoils "within, all" but satisfies "beyond, any". Without players the mode makes no
    // difference: within does not hold and beyond does.
    const Case cases[] = {
        {"within, default is any", Kind::Within, N::Default, {3, 8}, true},
        {"within, any, near one last", Kind::Within, N::Any, {8, 3}, true},
        {"within, all", Kind::Within, N::All, {3, 8}, false},
        {"within, all near", Kind::Within, N::All, {3, 4}, true},
        {"within, nobody", Kind::Within, N::Default, {}, false},
        {"within, nobody, all", Kind::Within, N::All, {}, false},
        {"within, at the threshold", Kind::Within, N::Any, {5}, false},
        {"beyond, default is all", Kind::Beyond, N::Default, {3, 8}, false},
        {"beyond, any", Kind::Beyond, N::Any, {3, 8}, true},
        {"beyond, all far", Kind::Beyond, N::Default, {6, 8}, true},
        {"beyond, nobody", Kind::Beyond, N::Default, {}, true},
        {"beyond, nobody, any", Kind::Beyond, N::Any, {}, true},
        {"beyond, at the threshold", Kind::Beyond, N::Any, {5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiWorld w;
        for (float x : c.playersAt) w.player(Vec3(x, 0, 0), false);
        OneStateEnemy e(w);
        DistanceTrigger* t = nullptr;
        if (c.kind == Kind::Within)
            t = &e.stateTrigger<WithinDistanceTrigger>();
        else
            t = &e.stateTrigger<BeyondDistanceTrigger>();
        t->distanceThreshold = 5;
        t->negotiationMode = c.mode;
        e.start();
        EXPECT_EQ(e.stepFired(), c.fires);
        // Asked again outside the frame, the trigger must give the same answer as the machine got.
        EXPECT_EQ(t->Evaluate(e.fsm), c.fires);
    }
}

TEST(DistanceTriggers, DefaultModeResolvesPerKind) {
    WithinDistanceTrigger within;
    BeyondDistanceTrigger beyond;
    EXPECT_EQ(within.GetNegotiationMode(), DistanceNegotiation::Any);
    EXPECT_EQ(beyond.GetNegotiationMode(), DistanceNegotiation::All);
    within.negotiationMode = DistanceNegotiation::All;
    beyond.negotiationMode = DistanceNegotiation::Any;
    EXPECT_EQ(within.GetNegotiationMode(), DistanceNegotiation::All);
    EXPECT_EQ(beyond.GetNegotiationMode(), DistanceNegotiation::Any);
}

TEST(DistanceTriggers, MeasureFromWhereTheEnemyIsNowNotFromTheFrameSnapshot) {
    AiWorld w;
    w.player(Vec3(20, 0, 0), false);
    OneStateEnemy e(w);
    auto& t = e.stateTrigger<WithinDistanceTrigger>();
    t.distanceThreshold = 5;
    e.start();
    EXPECT_FALSE(t.Evaluate(e.fsm));
    // Moved after the machine took its snapshot this frame (a state's action, a teleport).
    e.fsm.transform().setPosition(Vec3(18, 0, 0));
    // The snapshot still says the origin, 20 m from the player, which would not fire; the real
    // position is 2 m away, inside the threshold of 5.
    EXPECT_EQ(e.fsm.thisPos, Vec3(0));
    EXPECT_TRUE(t.Evaluate(e.fsm));
}

TEST(DistanceTriggers, AFiringTriggerTakesTheMachineToItsTransitionState) {
    AiWorld w;
    SceneObject& p = w.player(Vec3(10, 0, 0), false);
    OneStateEnemy e(w);
    auto& attack = w.state<ProbeState>(e.fsm, "Attack");
    auto& t = e.stateTrigger<WithinDistanceTrigger>();
    t.distanceThreshold = 3;
    t.transitionState = &attack;
    e.start();
    w.step(5);
    EXPECT_EQ(e.fsm.current(), &e.idle);
    // From 10 m, where five frames changed nothing, to 2.5 m, inside the threshold of 3.
    p.transform().setPosition(Vec3(2.5f, 0, 0));
    w.step();
    EXPECT_EQ(e.fsm.current(), &attack);
    EXPECT_EQ(attack.inits, 1);
}

}  // namespace
}  // namespace pavouk::ai_test
