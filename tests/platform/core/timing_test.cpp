/*
 * Drives a World step by step and checks what runs when: calls delayed by name, routines that wait
 * across frames, and the clock both depend on. Timer supplies the operations and routines and
 * counts what happened, and the fixture's run() advances the world in even steps. Delayed calls
 * and routines differ when an object is deactivated: the calls go on, the routines end.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace pavouk::testing {
namespace {

class Timer : public Component {
public:
    static constexpr std::string_view kTypeName = "Timer";
    static void describe(TypeBuilder<Timer>& t) {
        // invoke() finds a method by these names, so one not listed here can't be delayed.
        t.operation("tick", &Timer::tick).operation("boom", &Timer::boom);
    }
    int ticks = 0;
    int booms = 0;
    std::vector<std::string> trace;
    void tick() { ++ticks; }
    void boom() { ++booms; }

    // Notes a word after each kind of wait, so the trace shows how far the routine has come.
    Routine waits() {
        trace.push_back("begin");
        co_await wait(0.5f);
        trace.push_back("half");
        co_await nextFrame();
        trace.push_back("frame");
        // Goes on only when child() has finished, its own wait included.
        co_await child();
        trace.push_back("end");
    }
    Routine child() {
        trace.push_back("child");
        co_await wait(0.25f);
        trace.push_back("child done");
    }
    Routine forever() {
        for (;;) {
            // Counts before waiting, so the start of the routine already adds one tick.
            ++ticks;
            co_await nextFrame();
        }
    }
};

struct TimingTest : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    SceneObject& obj = world.createObject("timer");
    Timer& timer = obj.addComponent<Timer>();
    void run(float seconds, float dt = 0.1f) {
        // Adding 0.1f again and again drifts a little. The small margin keeps that from adding a
        // step, so run(0.3f) makes exactly 3.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.step(dt);
    }
};

TEST_F(TimingTest, DelayedCallsOnceRepeatingAndCancelled) {
    timer.invoke("boom", 0.3f);
    // First due at 0.2 and then every 0.5 after that: 0.2, 0.7, 1.2.
    timer.invokeRepeating("tick", 0.2f, 0.5f);
    EXPECT_TRUE(timer.isInvoking("boom"));
    run(0.2f);
    EXPECT_EQ(timer.booms, 0);
    run(0.1f);
    EXPECT_EQ(timer.booms, 1);
    EXPECT_FALSE(timer.isInvoking("boom"));
    EXPECT_EQ(timer.ticks, 1);  // at 0.2
    run(1.0f);                  // 0.7, 1.2
    EXPECT_EQ(timer.ticks, 3);
    timer.cancelInvoke("tick");
    run(2.0f);
    EXPECT_EQ(timer.ticks, 3);
    // Without a name this asks about any pending call of the component.
    EXPECT_FALSE(timer.isInvoking());
}

TEST_F(TimingTest, DelayedCallsStandStillAtTimeScaleZero) {
    timer.invoke("boom", 0.1f);
    // The steps go on but game time doesn't move, so the call stays pending however long this
    // runs.
    world.time().timeScale = 0;
    run(5.0f);
    EXPECT_EQ(timer.booms, 0);
    EXPECT_TRUE(timer.isInvoking("boom"));
    world.time().timeScale = 1;
    run(0.1f);
    EXPECT_EQ(timer.booms, 1);
}

TEST_F(TimingTest, DelayedCallsSurviveDeactivationButNotDestruction) {
    timer.invoke("boom", 0.2f);
    obj.setActive(false);
    run(0.3f);
    EXPECT_EQ(timer.booms, 1) << "delayed calls keep running while the object is inactive";
    obj.setActive(true);
    timer.invoke("boom", 0.2f);
    // Removes the component with a call still pending. The timer reference is not used after this,
    // so the log is what gets checked.
    world.destroy(timer);
    run(0.5f);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u) << "a call whose component is gone is dropped silently";
}

// Records its label in a shared list when called.
class Caller : public Component {
public:
    static constexpr std::string_view kTypeName = "Caller";
    static void describe(TypeBuilder<Caller>& t) { t.operation("call", &Caller::call); }
    std::string label;
    // Owned by the test and to be set before the call comes due, since call() writes through it
    // directly.
    std::vector<std::string>* calls = nullptr;
    void call() { calls->push_back(label); }
};

// Sorted by delay, the calls left after the cancel are g at 0.05, b and e at 0.1, then a, c and f
// at 0.3. Those that share a time keep the order they were asked in.
TEST_F(TimingTest, DelayedCallsDueInOneFrameRunByDueTimeThenByOrderAsked) {
    std::vector<std::string> calls;
    const std::pair<const char*, float> asked[] = {{"a", 0.3f}, {"b", 0.1f}, {"c", 0.3f}, {"d", 0.2f},
                                                   {"e", 0.1f}, {"f", 0.3f}, {"g", 0.05f}};
    std::vector<Caller*> callers;
    for (const auto& [label, delay] : asked) {
        Caller& c = world.createObject(label).addComponent<Caller>();
        c.label = label;
        c.calls = &calls;
        c.invoke("call", delay);
        callers.push_back(&c);
    }
    callers[3]->cancelInvoke("call");  // "d" leaves the middle of the queue
    // Raised so that the clamp on long frames can't shorten the half-second step below.
    world.time().maximumDeltaTime = 1;
    world.step(0.5f);  // every one comes due in this frame
    EXPECT_EQ(calls, (std::vector<std::string>{"g", "b", "e", "a", "c", "f"}));
}

TEST_F(TimingTest, UnknownOperationIsAnError) {
    timer.invoke("nope", 0.1f);
    // Reported by invoke() itself: no step has been run yet.
    EXPECT_EQ(captured.count(LogLevel::Error, "\"nope\" is not an operation of Timer"), 1u);
}

TEST_F(TimingTest, RoutineWaitsFramesSecondsAndChildren) {
    timer.startRoutine(timer.waits());
    EXPECT_EQ(timer.trace, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    run(0.4f);
    EXPECT_EQ(timer.trace.size(), 1u);
    // Game time has now reached 0.5, which ends the first wait.
    run(0.1f);
    EXPECT_EQ(timer.trace.back(), "half");
    world.step(0.1f);
    // One step ends the frame wait and also starts the child, which runs on to its own wait.
    EXPECT_EQ(timer.trace, (std::vector<std::string>{"begin", "half", "frame", "child"}));
    world.time().timeScale = 0;
    run(3.0f);
    EXPECT_EQ(timer.trace.back(), "child") << "game-time waits stand still at time scale 0";
    world.time().timeScale = 1;
    run(0.3f);
    // The child's 0.25 falls between two steps, so it ends on the third, and the parent finishes
    // in that same step.
    EXPECT_EQ(timer.trace,
              (std::vector<std::string>{"begin", "half", "frame", "child", "child done", "end"}));
}

TEST_F(TimingTest, RoutinesStopWhenDeactivatedOrDestroyed) {
    timer.startRoutine(timer.forever());
    run(0.3f);
    const int before = timer.ticks;
    // One tick at the start and one in each of three steps.
    EXPECT_EQ(before, 4);
    obj.setActive(false);
    // Switched off and on again with no step between, and that is enough to end the routine.
    obj.setActive(true);
    run(0.3f);
    EXPECT_EQ(timer.ticks, before) << "deactivation stopped it for good";

    timer.startRoutine(timer.forever());
    world.destroy(obj);
    run(0.3f);  // the routine must not touch the destroyed component
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TimingTest, RoutineOnInactiveObjectIsRefused) {
    obj.setActive(false);
    // Refused with the id 0, and the body hasn't run at all, as the zero ticks below show.
    EXPECT_EQ(timer.startRoutine(timer.forever()), 0u);
    EXPECT_EQ(captured.count(LogLevel::Warning, "the object is inactive"), 1u);
    EXPECT_EQ(timer.ticks, 0);
}

TEST_F(TimingTest, ClockScalesAndClamps) {
    world.time().timeScale = 0.5f;
    world.step(0.1f);
    // The scale applies to deltaTime, 0.1 * 0.5 = 0.05, while the unscaled value keeps the real
    // step.
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    world.step(10.0f);  // a stall
    // The clamp acts on the unscaled time too, so a stall of 10 seconds counts as one frame of the
    // longest length allowed.
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, world.time().maximumDeltaTime);
    EXPECT_EQ(world.time().frameCount, 2);
}

}  // namespace
}  // namespace pavouk::testing
