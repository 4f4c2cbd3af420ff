// The cooldown rule the attack, got-hit, get-help and defend states share: resting between actions,
// leaving while cooling down (in the action and already on entry), and the limit on actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/states/cooldownable_state.h"

namespace pavouk::ai_test {
namespace {

/// A cooldown state that counts entries and actions; each action starts a cooldown unless told not to.
class CoolingProbe : public CooldownableState {
public:
    static constexpr std::string_view kTypeName = "CoolingProbe";
    static void describe(TypeBuilder<CoolingProbe>& t) { t.base<CooldownableState>(); }

    int inits = 0;
    // Frame numbers rather than times, so the tests can compare them exactly.
    std::vector<std::int64_t> actionFrames;
    bool coolAfterAction = true;

    void Init(AIBehaviors&) override { ++inits; }
    // Never asks to leave, so a change of state during these tests comes from the shared cooldown
    // rule or from the test itself.
    bool Reason(AIBehaviors&) override { return true; }
    void Action(AIBehaviors&) override {
        actionFrames.push_back(world().time().frameCount);
        // With this off the state can act every frame, which lets the action limit be tested
        // without any rests in between.
        if (coolAfterAction) TriggerCooldown();
    }
    void StateEnded(AIBehaviors&) override {}
};

struct CooldownRule : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& start = w.state<ProbeState>(fsm, "Start");
    CoolingProbe& cooling = w.state<CoolingProbe>(fsm, "Bite");
    ProbeState& other = w.state<ProbeState>(fsm, "Other");

    // Runs one frame after activation, so when `cooling` is the initial state its first action has
    // already happened on return.
    void begin(BaseState& initial) {
        fsm.initialState = &initial;
        w.activate(fsm);
        w.step();
    }
    [[nodiscard]] float now() const { return w.world.time().time; }
};

TEST_F(CooldownRule, AfterAnActionTheStateRestsUntilTheCooldownHasRunOut) {
    // Given in whole frames, so that the end of the cooldown falls on a frame and the boundary
    // itself is tested.
    cooling.cooldownTime = 16 * kFrame;
    begin(cooling);
    const std::int64_t first = w.world.time().frameCount;
    const float firstAction = cooling.lastActionTime;
    w.step(8);
    EXPECT_EQ(cooling.lastActionTime, firstAction) << "no frame timing while resting";
    // 48 frames after the first action in all: enough for the actions at 17 and 34, not for the
    // one at 51.
    w.step(40);
    // The cooldown ends 16 frames after the action; a frame exactly at its end still rests, the
    // next one acts.
    const std::vector<std::int64_t> want{first, first + 17, first + 34};
    EXPECT_EQ(cooling.actionFrames, want);
    EXPECT_FLOAT_EQ(cooling.deltaTime, 17 * kFrame) << "deltaTime spans the rest";
    EXPECT_EQ(fsm.current(), &cooling);
}

TEST_F(CooldownRule, WhileCoolingDownTheStateLeavesOnlyWhenToldTo) {
    begin(start);
    // The second pass enters while the one-second cooldown of the first is still running, so its
    // action on the next frame also depends on entry clearing that cooldown.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "switching" : "waiting");
        cooling.cooldownTime = 1;
        cooling.switchStateIfStillCoolingDown = leave;
        cooling.stillCoolingDownState = &other;
        cooling.actionFrames.clear();
        fsm.ChangeActiveState(&cooling);
        w.step();  // acts, starts the cooldown
        ASSERT_EQ(cooling.actionFrames.size(), 1u);
        // One frame into a cooldown of a second: the state either leaves or waits, but in neither
        // case acts again.
        w.step();
        EXPECT_EQ(fsm.current(), leave ? static_cast<BaseState*>(&other) : &cooling);
        EXPECT_EQ(cooling.actionFrames.size(), 1u);
    }
}

TEST_F(CooldownRule, EnteringWhileStillCoolingDown) {
    // Where the state is told to go if entered while cooling: nowhere, to another state, or to
    // itself.
    enum class Elsewhere { None, Other, Self };
    struct Case {
        const char* what;
        bool initResetsCooldown;
        bool switchState;
        float coolingFor;  // seconds left of the cooldown at entry (0: ends exactly now)
        Elsewhere target;
        bool redirected;
        bool warned;
    };
    const Case cases[] = {
        {"entry clears the cooldown", true, true, 5, Elsewhere::Other, false, false},
        {"still cooling: straight on to the other state", false, true, 5, Elsewhere::Other, true, false},
        {"a cooldown ending this very moment still counts", false, true, 0, Elsewhere::Other, true, false},
        {"cooled down: enters", false, true, -1, Elsewhere::Other, false, false},
        {"not told to switch: enters", false, false, 5, Elsewhere::Other, false, false},
        {"nowhere to go: enters", false, true, 5, Elsewhere::None, false, false},
        {"itself as the way out: warns and enters", false, true, 5, Elsewhere::Self, false, true},
    };
    begin(start);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Leaves the state under test first, so that each case is a fresh entry; the log is
        // cleared afterwards to count only the warnings of that entry.
        fsm.ChangeActiveState(&start);
        w.capture.clear();
        cooling.inits = 0;
        other.inits = 0;
        // Marks that no real entry would leave: the clock never reads -100, and a count of 7 shows
        // whether it was reset. The two differ on a redirect, where the count is cleared but the
        // time stays as it was.
        cooling.lastActionTime = -100;
        cooling.cooldowns = 7;
        cooling.initResetsCooldown = k.initResetsCooldown;
        cooling.switchStateIfStillCoolingDown = k.switchState;
        cooling.stillCoolingDownState = k.target == Elsewhere::Other  ? static_cast<BaseState*>(&other)
                                        : k.target == Elsewhere::Self ? static_cast<BaseState*>(&cooling)
                                                                      : nullptr;
        // Set relative to the present: 0 puts the end exactly at now, which still counts as
        // cooling, and -1 puts it a second in the past.
        cooling.cooledDownTime = now() + k.coolingFor;

        // No frame is run after this, so everything below is the work of the change itself, and
        // the clock still reads the same for the exact comparison with `now()`.
        fsm.ChangeActiveState(&cooling);

        EXPECT_EQ(cooling.cooldowns, 0) << "the count restarts on every entry";
        if (k.redirected) {
            EXPECT_EQ(fsm.current(), &other);
            EXPECT_EQ(other.inits, 1);
            EXPECT_EQ(cooling.inits, 0) << "the state's own entry is skipped";
            EXPECT_EQ(cooling.lastActionTime, -100) << "nothing of the entry runs";
        } else {
            EXPECT_EQ(fsm.current(), &cooling);
            EXPECT_EQ(cooling.inits, 1);
            EXPECT_EQ(cooling.lastActionTime, now());
            EXPECT_EQ(other.inits, 0);
        }
        if (k.initResetsCooldown) {
            EXPECT_EQ(cooling.cooledDownTime, 0);
        }
        // 'Bite' appears twice because in this case the way out and the state being entered are
        // the same one.
        const std::string warning =
            "Switching back to the same state when a cooldown isn't finished would lock up the system, "
            "choose "
            "another state other than 'Bite' in the state 'Bite'";
        EXPECT_EQ(w.capture.count(LogLevel::Warning, warning), k.warned ? 1u : 0u);
    }
}

TEST_F(CooldownRule, TheLimitLetsCooldownLimitPlusOneActionsThenLeaves) {
    begin(start);
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited" : "unlimited");
        // Back to a neutral state, so the next entry restarts the count that the limit is compared
        // with.
        fsm.ChangeActiveState(&start);
        cooling.coolAfterAction = false;
        cooling.hasCooldownLimit = limited;
        cooling.cooldownLimit = 3;
        cooling.cooldownLimitExceededState = &other;
        cooling.actionFrames.clear();
        fsm.ChangeActiveState(&cooling);
        // Without cooldowns there is one action per frame. With a limit of 3 the first four frames
        // act and the rest go to the other state; without a limit all ten act.
        w.step(10);
        if (limited) {
            EXPECT_EQ(cooling.actionFrames.size(), 4u);
            EXPECT_EQ(fsm.current(), &other);
        } else {
            EXPECT_EQ(cooling.actionFrames.size(), 10u);
            EXPECT_EQ(fsm.current(), &cooling);
        }
    }
}

// `cooldownLimitExceededState` is left unset here, so the state has to stay where it is once the
// limit is passed.
TEST_F(CooldownRule, AReachedLimitWithNowhereToGoStopsTheActions) {
    cooling.coolAfterAction = false;
    cooling.hasCooldownLimit = true;
    cooling.cooldownLimit = 1;
    begin(cooling);
    // Six frames with the one in begin(), yet only two actions: the limit of 1 plus one.
    w.step(5);
    EXPECT_EQ(cooling.actionFrames.size(), 2u);
    EXPECT_EQ(fsm.current(), &cooling);
}

}  // namespace
}  // namespace pavouk::ai_test
