// The state machine's protocol: entering, leaving, global and state triggers, sub-triggers,
// inversion, and the trace.

#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "ai/core/ai_trace.h"

namespace pavouk::ai_test {
namespace {

// Two states on an enemy that is still inactive. Member order matters: `w` has to exist before the
// references taken from it. Tests add their triggers and further states first and then call
// begin(), whose single step enters the initial state and already lets it reason and act once.
struct Machine : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& a = w.state<ProbeState>(fsm, "A");
    ProbeState& b = w.state<ProbeState>(fsm, "B");

    void SetUp() override { fsm.initialState = &a; }
    void begin() {
        w.activate(fsm);
        w.step();
    }
};

TEST_F(Machine, StartEntersTheInitialStateAndChangesRunTheProtocolInOrder) {
    std::vector<std::pair<std::string, std::string>> changes;
    fsm.onStateChanged = [&](BaseState* now, BaseState* before) {
        // On the first change there is no state before, so `before` is null and is written as "-".
        changes.emplace_back(now->name, before ? before->name : "-");
    };
    begin();
    EXPECT_EQ(fsm.current(), &a);
    EXPECT_EQ(a.inits, 1);
    EXPECT_EQ(fsm.previousState.get(), nullptr);

    fsm.ChangeActiveStateByName("B");
    EXPECT_EQ(a.ends, 1);
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(fsm.previousState.get(), &a);

    // The running state is entered again: ended, then initialised.
    fsm.ChangeActiveState(&b);
    EXPECT_EQ(b.ends, 1);
    EXPECT_EQ(b.inits, 2);

    // An unknown name and a null state are both ignored. B keeps running, and the list below shows
    // that no change was reported.
    fsm.ChangeActiveStateByName("b");  // names are case-sensitive: no change
    fsm.ChangeActiveState(nullptr);
    EXPECT_EQ(fsm.current(), &b);
    const std::vector<std::pair<std::string, std::string>> want{{"A", "-"}, {"B", "A"}, {"B", "B"}};
    EXPECT_EQ(changes, want);
}

// Entering A calls for B from inside A's Init. That inner change ends A, enters B and reports B;
// only then does the outer change report A. The last report therefore names A while B is the
// running state, so a listener should ask current() instead of relying on the latest report.
TEST_F(Machine, AChangeRequestedOnEntryRunsCompletelyInsideTheOuterOne) {
    a.redirectOnInit = &b;
    std::vector<std::string> order;
    fsm.onStateChanged = [&](BaseState* now, BaseState*) { order.push_back(now->name); };
    begin();
    EXPECT_EQ(fsm.current(), &b);
    EXPECT_EQ(a.ends, 1);  // left from inside its own entry
    // The nested change reports first; the outer one after it.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST_F(Machine, AGlobalTriggersTransitionWinsOverASwitchMadeOnEntry) {
    // A's entry redirects to B (as a cooling-down state does); the trigger's choice, A, stands and
    // A reasons and acts in the same frame.
    ProbeState& c = w.state<ProbeState>(fsm, "C");
    // The machine starts in C, so that A is first entered by the trigger.
    fsm.initialState = &c;
    auto& t = w.trigger<ProbeTrigger>(fsm);
    t.transitionState = &a;
    fsm.triggers.emplace_back(&t);
    begin();
    a.redirectOnInit = &b;
    t.condition = true;
    w.step();
    EXPECT_EQ(fsm.current(), &a);
    // A's Init ran once and sent the machine to B once. Making A active again afterwards does not
    // call its Init a second time, as that would redirect to B again.
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(a.reasons, 1);
    EXPECT_EQ(a.actions, 1);
    EXPECT_EQ(c.reasons, 1);  // only in the first frame, before the trigger held
}

TEST_F(Machine, GlobalTriggersAllRunInOrderAndRestartOnEveryChange) {
    auto& first = w.trigger<ProbeTrigger>(fsm);
    auto& second = w.trigger<ProbeTrigger>(fsm);
    first.transitionState = &b;
    second.transitionState = &a;
    // List order decides the outcome: the first trigger moves the machine to B, the second is
    // still evaluated and moves it back to A, all in one step.
    fsm.triggers = {&first, &second};
    begin();
    // Triggers may already have been initialised while starting, so only the increase is compared.
    const int initsBefore = first.inits;
    // Set after begin(); otherwise both would fire in the first frame.
    first.condition = second.condition = true;
    std::vector<std::string> order;
    fsm.onStateChanged = [&](BaseState* now, BaseState*) { order.push_back(now->name); };
    w.step();
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(fsm.current(), &a);
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(second.fired, 1);
    EXPECT_EQ(first.inits, initsBefore + 2);  // re-initialised by both changes
}

// Firing is enough to use up the state's turn, even for a trigger that leads to no other state.
TEST_F(Machine, AStateTriggerThatFiresSkipsReasonAndActionForThatFrame) {
    auto& t = w.trigger<ProbeTrigger>(fsm);  // no transition state
    a.triggers.emplace_back(&t);
    begin();
    const int reasons = a.reasons, actions = a.actions;
    t.condition = true;
    w.step();
    EXPECT_EQ(fsm.current(), &a);
    EXPECT_EQ(t.fired, 1);
    EXPECT_EQ(a.reasons, reasons);
    EXPECT_EQ(a.actions, actions);
    t.condition = false;
    // With the trigger quiet, Reason runs again and its answer alone holds Action back.
    a.reasonResult = false;  // Reason false: no action
    w.step();
    EXPECT_EQ(a.reasons, reasons + 1);
    EXPECT_EQ(a.actions, actions);
}

TEST_F(Machine, SubTriggersAreAnOrAndTheParentsTransitionWins) {
    ProbeState& c = w.state<ProbeState>(fsm, "C");
    auto& parent = w.trigger<ProbeTrigger>(fsm);
    auto& sub1 = w.trigger<ProbeTrigger>(fsm);
    auto& sub2 = w.trigger<ProbeTrigger>(fsm);
    parent.transitionState = &c;
    sub1.transitionState = &b;
    sub2.transitionState = &b;
    parent.subTriggers = {&sub1, &sub2};
    a.triggers.emplace_back(&parent);
    begin();
    // The test fills in only `subTriggers`; the link back to the parent is made when the machine
    // starts.
    EXPECT_EQ(sub1.parentTrigger.get(), &parent);

    // A parent with sub-triggers depends on them: its own condition being true does not make it
    // fire.
    parent.condition = true;  // no sub-trigger holds: nothing fires
    w.step();
    EXPECT_EQ(fsm.current(), &a);
    EXPECT_EQ(parent.fired, 0);

    sub1.condition = sub2.condition = true;
    // `sub2` was evaluated in the earlier frames, when `sub1` did not hold, so its count is taken
    // as a baseline.
    const int sub2Evaluations = sub2.evaluations;
    std::vector<std::string> order;
    fsm.onStateChanged = [&](BaseState* now, BaseState*) { order.push_back(now->name); };
    w.step();
    // Both transitions are carried out in one step: the sub-trigger's to B first, then the
    // parent's to C, which is why the parent's choice is the one that remains.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(sub1.fired, 1);
    EXPECT_EQ(sub2.fired, 0);
    EXPECT_EQ(sub2.evaluations, sub2Evaluations);  // the first firing sub-trigger ends the search
    EXPECT_EQ(fsm.current(), &c);
}

TEST_F(Machine, InversionNegatesTheConditionButADisabledTriggerNeverFires) {
    struct Case {
        bool condition, invert, enabled, fires;
    };
    // The condition is compared with `invert`: they must differ for the trigger to fire, and it
    // must be enabled. The fourth row would fire through inversion if disabling did not come
    // first.
    const Case cases[] = {{true, false, true, true},
                          {false, true, true, true},
                          {true, true, true, false},
                          {false, true, false, false},
                          {true, false, false, false}};
    for (const Case& k : cases) {
        // Each case has its own world, so the counts begin at zero; the fixture's machine is never
        // activated here.
        AiWorld local;
        AIBehaviors& m = local.enemy("spider", Vec3(0));
        auto& s = local.state<ProbeState>(m, "S");
        auto& t = local.trigger<ProbeTrigger>(m);
        m.initialState = &s;
        s.triggers.emplace_back(&t);
        t.condition = k.condition;
        t.invertResult = k.invert;
        t.setEnabled(k.enabled);
        local.activate(m);
        local.step();
        EXPECT_EQ(t.fired, k.fires ? 1 : 0) << k.condition << k.invert << k.enabled;
        if (!k.enabled) {
            // A disabled trigger is passed over before its condition is asked for, so inversion
            // has no false result to turn into true.
            EXPECT_EQ(t.evaluations, 0);
        }
    }
}

// The count of Reason calls shows which steps reached the state: 1 after begin(), unchanged by the
// paused step and the inactive one, then 2 once the machine is active again.
TEST_F(Machine, NothingRunsWhilePausedOrInactiveOrWithoutAnInitialState) {
    begin();
    w.world.time().timeScale = 0;
    w.step();
    EXPECT_EQ(a.reasons, 1);
    w.world.time().timeScale = 1;
    fsm.SetActive(false);
    w.step();
    EXPECT_EQ(a.reasons, 1);
    fsm.SetActive(true);
    w.step();
    EXPECT_EQ(a.reasons, 2);

    AIBehaviors& lost = w.enemy("lost", Vec3(3, 0, 0));
    w.activate(lost);
    w.step(3);
    // Three steps but one warning: a machine without an initial state does not repeat it each
    // frame.
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "\"lost\" has no initialState"), 1u);
}

TEST(MachineContent, MissingPartsAreReportedOnceAndTheRestKeepsRunning) {
    // The navigation mesh is there, so the missing agent is the only reason the enemy cannot walk.
    AiWorld w(true);
    AIBehaviors& fsm = w.enemy("walker", Vec3(0));  // no navigation agent
    auto& idle = w.state<ProbeState>(fsm, "Idle");
    // The empty entry follows Idle, which makes it states[1] in the warning.
    fsm.states.emplace_back();  // an entry left empty
    fsm.initialState = &idle;
    SceneObject& stray = w.world.createObject("stray");
    stray.addComponent<ProbeTrigger>();  // no machine above it
    w.activate(fsm);
    // Many frames, so that a warning repeated per frame would push the counts above 1. The first
    // of them both enters Idle and acts, hence exactly 120 actions.
    w.step(120);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "\"walker\" has no NavMeshAgent"), 1u);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "states[1] is not set"), 1u);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "on \"stray\" has no AIBehaviors"), 1u);
    EXPECT_EQ(idle.actions, 120) << "the machine runs what it has";
    // The destination is stored even without an agent, while the position stays as it was.
    fsm.MoveAgent(Vec3(5, 0, 0), 3, 90, nullptr);  // recorded, nothing moves
    w.step();
    EXPECT_EQ(fsm.currentDestination, Vec3(5, 0, 0));
    EXPECT_EQ(fsm.transform().position(), Vec3(0));
}

TEST(MachineTrace, LogsStateChangesAndFiringTriggersOfTracedEnemiesOnly) {
    AiWorld w;
    // The trace is added before the enemies are activated, so it is there for their very first
    // change, from "-" to Idle.
    w.world.addService(std::make_unique<AiTrace>(AiTrace{"spider 2"}));
    for (const char* name : {"spider 1", "spider 2"}) {
        AIBehaviors& m = w.enemy(name, Vec3(0));
        auto& idle = w.state<ProbeState>(m, "Idle");
        auto& seek = w.state<ProbeState>(m, "Seek");
        auto& t = w.trigger<ProbeTrigger>(m);
        // Holding from the start, the trigger takes each enemy from Idle to Seek, which has no
        // triggers of its own. Both enemies do the same, so only the name separates the traced one
        // from the silent one.
        t.condition = true;
        t.transitionState = &seek;
        idle.triggers.emplace_back(&t);
        m.initialState = &idle;
        w.activate(m);
    }
    w.step(2);
    EXPECT_EQ(w.capture.count(LogLevel::Info, "\"spider 1\""), 0u);
    EXPECT_GT(w.capture.count(LogLevel::Info, "AI: \"spider 2\" frame "), 0u);
    EXPECT_TRUE(w.capture.contains("state \"-\" -> \"Idle\""));
    EXPECT_TRUE(w.capture.contains("state \"Idle\" -> \"Seek\""));
    EXPECT_TRUE(w.capture.contains("trigger ProbeTrigger fired -> \"Seek\""));
}

}  // namespace
}  // namespace pavouk::ai_test
