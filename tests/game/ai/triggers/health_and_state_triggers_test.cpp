// Health triggers, the bookkeeping triggers (current state, item count, layer, random state) and
// the base rule that a disabled trigger never fires, inverted or not.

#include <gtest/gtest.h>

#include <initializer_list>

#include "ai/triggers/distance_triggers.h"
#include "ai/triggers/health_triggers.h"
#include "ai/triggers/state_triggers.h"
#include "trigger_fixture.h"

namespace pavouk::ai_test {
namespace {

// Covers triggers that read the enemy's health, the machine's current state, the number and layers
// of the players or a weighted pick, and shows how enabling and inversion alter the outcome. Some
// tests let the machine evaluate a trigger in its frames and look at the result or the state it
// ends in. Others call the trigger directly, with it disabled or attached to no state, so that no
// transition disturbs the machine between checks. A trigger made through the world takes part in
// frames only once it is put in a trigger list.
TEST(HealthTriggers, ThresholdsAreInclusiveForLowAndStrictForHighAndAlive) {
    enum class Kind { Low, High, Alive };
    struct Case {
        Kind kind;
        float threshold;
        float health;
        bool fires;
    };
    // At the threshold itself only the low trigger fires: with 50, a health of 50 is low but not
    // high, and 50.5 is high. Health below zero still counts as low and not as alive.
    const Case cases[] = {
        {Kind::Low, 0, 0, true},       {Kind::Low, 0, -5, true},    {Kind::Low, 0, 0.01f, false},
        {Kind::Low, 50, 50, true},     {Kind::Low, 50, 51, false},  {Kind::High, 50, 50, false},
        {Kind::High, 50, 50.5f, true}, {Kind::High, 50, 20, false}, {Kind::Alive, 0, 0, false},
        {Kind::Alive, 0, 0.1f, true},  {Kind::Alive, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.kind) << " threshold " << c.threshold << " health " << c.health);
        AiWorld w;
        OneStateEnemy e(w);
        BaseTrigger* t = nullptr;
        // The cast to HealthTrigger relies on the concrete type created just before it. The alive
        // trigger is given no threshold, so that column has no effect in its rows.
        switch (c.kind) {
            case Kind::Low:
                t = &e.stateTrigger<LowHealthTrigger>();
                static_cast<HealthTrigger*>(t)->healthThreshold = c.threshold;
                break;
            case Kind::High:
                t = &e.stateTrigger<HighHealthTrigger>();
                static_cast<HealthTrigger*>(t)->healthThreshold = c.threshold;
                break;
            case Kind::Alive:
                t = &e.stateTrigger<IsAliveTrigger>();
                break;
        }
        e.start();
        e.fsm.SetHealthValue(c.health);
        EXPECT_EQ(e.stepFired(), c.fires);
    }
}

TEST(HealthTriggers, AGlobalLowHealthTriggerTakesTheEnemyToItsDeadState) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& dead = w.state<ProbeState>(e.fsm, "Dead");
    auto& low = w.trigger<LowHealthTrigger>(e.fsm);
    low.healthThreshold = 0;
    low.transitionState = &dead;
    // Put in the machine's own list rather than in a state's, so the trigger is not tied to the
    // idle state.
    e.fsm.triggers.emplace_back(&low);
    e.start();
    // Leaves 40 of the starting 100, which is above the threshold of 0, so the three frames must
    // change nothing.
    e.fsm.SubtractHealthValue(60);
    w.step(3);
    EXPECT_EQ(e.fsm.current(), &e.idle);
    e.fsm.SubtractHealthValue(40);  // exactly 0
    w.step();
    EXPECT_EQ(e.fsm.current(), &dead);
}

TEST(StateTriggers, CurrentStateCountAndLayer) {
    AiWorld w;
    SceneObject& p1 = w.player(Vec3(3, 0, 0), false);
    w.player(Vec3(-3, 0, 0), false);
    OneStateEnemy e(w);
    auto& other = w.state<ProbeState>(e.fsm, "Other");
    auto& current = e.stateTrigger<CurrentStateTrigger>();
    auto& count = e.stateTrigger<ItemCountTrigger>();
    auto& layer = e.stateTrigger<InSameLayerTrigger>();
    // Evaluated by hand below; kept out of the frame.
    for (BaseTrigger* t : std::initializer_list<BaseTrigger*>{&current, &count, &layer}) t->setEnabled(false);
    e.start();

    current.checkState = &e.idle;
    EXPECT_TRUE(current.Evaluate(e.fsm));
    current.checkState = &other;
    EXPECT_FALSE(current.Evaluate(e.fsm));
    // An empty reference matches no state, so the trigger does not hold.
    current.checkState.reset();
    EXPECT_FALSE(current.Evaluate(e.fsm));

    struct CountCase {
        ComparisonCondition condition;
        int itemCount;
        bool holds;  // with two players
    };
    using C = ComparisonCondition;
    // The last row casts 7, which is none of the three conditions used above. Its item count
    // equals the two players, so only the unknown condition can make the result false.
    for (const CountCase k : {CountCase{C::LessThan, 2, false}, CountCase{C::LessThan, 3, true},
                              CountCase{C::GreaterThan, 1, true}, CountCase{C::GreaterThan, 2, false},
                              CountCase{C::EqualTo, 2, true}, CountCase{C::EqualTo, 1, false},
                              CountCase{static_cast<C>(7), 2, false}}) {
        count.comparisonCondition = k.condition;
        count.itemCount = k.itemCount;
        EXPECT_EQ(count.CheckCount(), k.holds) << static_cast<int>(k.condition) << " " << k.itemCount;
    }

    EXPECT_TRUE(layer.Evaluate(e.fsm));  // all on layer 0
    // The enemy is now alone on layer 9, as both players are still on layer 0.
    e.fsm.object().setLayer(9);
    EXPECT_FALSE(layer.Evaluate(e.fsm));
    // One player on the enemy's layer is enough; the other one stays on layer 0.
    p1.setLayer(9);
    EXPECT_TRUE(layer.Evaluate(e.fsm));
}

TEST(RandomStateTrigger, WalksTheWeightsDownFromOne) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& a = w.state<ProbeState>(e.fsm, "A");
    auto& b = w.state<ProbeState>(e.fsm, "B");
    auto& fallback = w.state<ProbeState>(e.fsm, "Fallback");
    auto& t = w.trigger<GoToRandomStateTrigger>(e.fsm);
    t.states = {&a, &b};
    t.weights = {0.25f, 0.75f};
    t.transitionState = &fallback;
    e.start();
    struct Case {
        float r;
        BaseState* picked;
    };
    // The first state is picked when 1 − 0.25 < r; the second when 0.75 − 0.75 < r.
    for (const Case c :
         {Case{0.9f, &a}, Case{1.0f, &a}, Case{0.5f, &b}, Case{0.75f, &b}, Case{0.0f, &fallback}}) {
        // The bounds are 0.75 for the first state and 0 for the second, both strict. So 0.75
        // passes over the first and picks the second, and 0 passes over both and yields the
        // transition state.
        Ref<BaseState> out;
        t.GetRandomResult(c.r, out);
        EXPECT_EQ(out.get(), c.picked) << "r = " << c.r;
    }
    // Fewer weights than states: the missing weight counts as nothing.
    t.weights = {0.25f};
    // Without a second weight the bound stays at 0.75 for the second state too, so 0.5 picks
    // neither.
    Ref<BaseState> out;
    t.GetRandomResult(0.5f, out);
    EXPECT_EQ(out.get(), &fallback);
    // The warning is about an empty list of states. Here there were two, and a draw that picks
    // neither is no reason to warn.
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "requires at least 1 possible state"), 0u);
}

TEST(RandomStateTrigger, GoesToItsPickIgnoresInversionAndWarnsOnceWithoutStates) {
    AiWorld w;
    OneStateEnemy e(w);
    auto& a = w.state<ProbeState>(e.fsm, "A");
    auto& fallback = w.state<ProbeState>(e.fsm, "Fallback");
    auto& t = e.stateTrigger<GoToRandomStateTrigger>();
    t.states = {&a};
    // A weight of 1 lowers the bound to 1 − 1 = 0, so any draw above 0 picks the only state.
    t.weights = {1};
    t.invertResult = true;  // no effect: it always holds
    e.start();
    w.step();
    EXPECT_EQ(e.fsm.current(), &a);
    EXPECT_EQ(t.result.get(), &a);

    // Without states it falls back on the transition state, and says so once.
    t.states.clear();
    t.transitionState = &fallback;
    // The trigger belongs to the idle state, so the machine has to be back there before the
    // trigger is evaluated again. The same holds for the second return below.
    e.fsm.ChangeActiveState(&e.idle);
    w.step();
    EXPECT_EQ(e.fsm.current(), &fallback);
    e.fsm.ChangeActiveState(&e.idle);
    w.step(3);
    // The trigger was evaluated without states on both visits to idle, yet the warning appears
    // once.
    EXPECT_EQ(w.capture.count(LogLevel::Warning,
                              "The 'Go To Random State Trigger' requires at least 1 possible state!"),
              1u);
}

TEST(TriggerBase, ADisabledTriggerNeverFiresInvertedOrNot) {
    struct Case {
        bool enabled;
        bool inverted;
        bool conditionHolds;  // a player within the distance
        bool fires;
    };
    // For an enabled trigger, inversion flips the condition. The row with a disabled, inverted
    // trigger and no player near is the telling one: flipping the "no" of a disabled trigger would
    // make it fire.
    const Case cases[] = {
        {true, false, true, true},   {true, true, true, false},   {true, true, false, true},
        {false, false, true, false}, {false, true, false, false}, {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " inverted " << c.inverted << " holds "
                                        << c.conditionHolds);
        AiWorld w;
        // With the threshold of 5 set below, 2 m satisfies the condition and 9 m does not.
        w.player(Vec3(c.conditionHolds ? 2.0f : 9.0f, 0, 0), false);
        OneStateEnemy e(w);
        auto& alert = w.state<ProbeState>(e.fsm, "Alert");
        auto& t = e.stateTrigger<WithinDistanceTrigger>();
        t.distanceThreshold = 5;
        t.invertResult = c.inverted;
        t.transitionState = &alert;
        t.setEnabled(c.enabled);
        e.start();
        // The alert state has no trigger leading out of it, so a firing in any of the ten frames
        // still shows at the end.
        w.step(10);
        EXPECT_EQ(e.fsm.current() == &alert, c.fires);
    }
}

}  // namespace
}  // namespace pavouk::ai_test
