// The further states: healing, calling for help and answering it, defending, changing into another
// object, retagging, and fleeing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/core/ai_messages.h"
#include "ai/states/change_state.h"
#include "ai/states/change_tag_state.h"
#include "ai/states/dead_state.h"
#include "ai/states/defend_state.h"
#include "ai/states/flee_state.h"
#include "ai/states/get_help_state.h"
#include "ai/states/healing_state.h"
#include "ai/states/help_state.h"
#include "core/content.h"
#include "scene/templates.h"
#include "scratch_dir.h"

namespace pavouk::ai_test {
namespace {

/// Records the help call and the defend messages that reach its object.
class CallRecorder : public Component {
public:
    static constexpr std::string_view kTypeName = "CallRecorder";
    static void describe(TypeBuilder<CallRecorder>& t) {
        // Ties each message to its handler. The defend test refers to two of these handlers by
        // string, so a renamed handler has to be renamed there as well.
        t.operation(msg::OnGetHelp, &CallRecorder::OnGetHelp)
            .operation(msg::OnStartDefending, &CallRecorder::OnStartDefending)
            .operation(msg::OnStopDefending, &CallRecorder::OnStopDefending);
    }
    int helpCalls = 0;
    std::vector<std::string> defending;
    // The sender of each entry in `defending`. Both lists grow together in the two handlers, so
    // index i of one belongs to index i of the other.
    std::vector<DefendState*> from;
    void OnGetHelp() { ++helpCalls; }
    void OnStartDefending(DefendState* s) {
        defending.emplace_back("start");
        from.push_back(s);
    }
    void OnStopDefending(DefendState* s) {
        defending.emplace_back("stop");
        from.push_back(s);
    }
};

// The rate is the ceiling divided by `timeHealing`: 300 / 3 gives 100 health per second, and 64
// frames make one second. Starting from 0 shows that the time is meant for the whole ceiling, not
// for what is missing.
TEST(HealingState, HealsTheWholeCeilingInTimeHealingSecondsAndStopsThere) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
    HealingState& healing = w.state<HealingState>(fsm, "Healing");
    healing.timeHealing = 3;
    fsm.maxHealth = 300;
    fsm.health = 0;
    fsm.initialState = &idle;
    w.activate(fsm);
    w.step();
    fsm.ChangeActiveState(&healing);
    ASSERT_TRUE(healing.rotationTarget) << "it faces as the idle state does";
    // A separate reference to the same object, so that its removal can still be checked after the
    // state has ended, whatever the state does with its own field.
    const ObjectRef target = healing.rotationTarget;

    w.step(64);
    EXPECT_NEAR(fsm.health, 100, 0.01f) << "a third of the ceiling per second";
    // Together with the first second this makes 4 s of healing where 3 s are enough. Without the
    // stop at `maxHealth` the value would be about 400, so the exact comparison with 300 proves
    // the clamp.
    w.step(64 * 3);
    EXPECT_EQ(fsm.health, 300);
    fsm.ChangeActiveState(&idle);
    // The removal of the target is checked after a full frame, not directly after the state
    // change.
    w.step();
    EXPECT_FALSE(target) << "its turn target goes when it ends";
}

// A caller with the help state and a recorder on the same object. The members depend on each other
// in the order of their declaration: the world first, then the machine, then what is added to it.
// The caller is not activated here, so a test can still add states and choose the initial one.
struct HelpCalls : ::testing::Test {
    AiWorld w;
    AIBehaviors& caller = w.enemy("caller", Vec3(0));
    GetHelpState& getHelp = w.state<GetHelpState>(caller, "GetHelp");
    CallRecorder& recorder = caller.object().addComponent<CallRecorder>();

    // Plain pointers to a machine and its states, usable as long as the fixture's world keeps
    // them. `help` is null for a machine built without a help state.
    struct Helper {
        AIBehaviors* fsm;
        ProbeState* idle;
        HelpState* help;
    };
    // Builds a machine with the tag "Spider", which the calling tests use as `helpTag`, and
    // activates it at once. The tests run a frame before they switch its state, so that it has
    // entered "Idle" by then.
    Helper helper(const std::string& name, const Vec3& at, bool withHelpState) {
        AIBehaviors& fsm = w.enemy(name, at);
        fsm.object().setTag("Spider");
        Helper h{&fsm, &w.state<ProbeState>(fsm, "Idle"), nullptr};
        if (withHelpState) h.help = &w.state<HelpState>(fsm, "Help");
        fsm.initialState = h.idle;
        w.activate(fsm);
        return h;
    }
};

TEST_F(HelpCalls, ACallForHelpSendsOnlyTheMachinesInReachThatCanHelp) {
    // Away from the origin, so that the help point compared below cannot pass by being a default
    // zero vector. The distances are 8 m to `near`, 7 m to `unable` and 30 m to `far`.
    caller.object().transform().setPosition(Vec3(2, 0, 1));
    caller.object().setTag("Spider");  // the caller may carry the tag too
    // With the tag and a help state of its own, the caller meets the same conditions as `near`. It
    // stays in `getHelp` only because it is left out of its own call.
    w.state<HelpState>(caller, "Help");
    const Helper near = helper("near", Vec3(10, 0, 1), true);
    const Helper unable = helper("unable", Vec3(-5, 0, 1), false);
    const Helper far = helper("far", Vec3(32, 0, 1), true);  // exactly 30 m away: out of reach
    ProbeState& start = w.state<ProbeState>(caller, "Start");
    getHelp.helpTag = "Spider";
    getHelp.cooldownTime = 2;
    caller.initialState = &start;
    w.activate(caller);
    w.step();

    // The call goes out while the state is being entered. No frame runs between this line and the
    // checks, so the helpers must have changed state before it returns.
    caller.ChangeActiveState(&getHelp);
    EXPECT_EQ(near.fsm->current(), near.help);
    EXPECT_EQ(near.help->helpPoint, Vec3(2, 0, 1));
    // This one is closer than `near` and has the right tag, so the absence of a help state is what
    // leaves it idle.
    EXPECT_EQ(unable.fsm->current(), unable.idle);
    EXPECT_EQ(far.fsm->current(), far.idle);
    EXPECT_EQ(caller.current(), &getHelp) << "the caller does not answer its own call";
    EXPECT_EQ(recorder.helpCalls, 1);
    // `cooledDownTime` is a point in world time, not a remaining duration: the time of entry plus
    // the 2 s of `cooldownTime`.
    EXPECT_FLOAT_EQ(getHelp.cooledDownTime, w.world.time().time + 2);
}

// The dead machine has the tag and a help state and stands 4 m from the caller, so being in the
// dead state is the one thing that keeps it from answering.
TEST_F(HelpCalls, ADeadPackMateStaysDead) {
    const Helper dead = helper("dead", Vec3(4, 0, 0), true);
    DeadState& body = w.state<DeadState>(*dead.fsm, "Dead");
    ProbeState& start = w.state<ProbeState>(caller, "Start");
    getHelp.helpTag = "Spider";
    caller.initialState = &start;
    w.activate(caller);
    w.step();
    // It has to die before the call is made, since the call takes effect during the caller's state
    // change.
    dead.fsm->ChangeActiveState(&body);
    caller.ChangeActiveState(&getHelp);
    EXPECT_EQ(dead.fsm->current(), &body);
}

// Sets the help point by hand and leaves the fixture's caller inactive, so the walk is tested
// without a call.
TEST_F(HelpCalls, AHelperHeadsForTheHelpPointAndGoesOnWithinItsDistance) {
    const Helper h = helper("helper", Vec3(0), true);
    ProbeState& arrived = w.state<ProbeState>(*h.fsm, "Arrived");
    h.help->helpPointReachedState = &arrived;
    h.help->helpPoint = Vec3(5, 0, 0);
    w.step();
    h.fsm->ChangeActiveState(h.help);
    w.step();
    EXPECT_EQ(h.fsm->currentDestination, Vec3(5, 0, 0));
    // The comparison is strict: from x = 4 to the point at x = 5 the distance is 1 m and the state
    // goes on, while from 4.1 it is 0.9 m and the state changes.
    h.fsm->object().transform().setPosition(Vec3(4, 0, 0));  // exactly 1 m: not yet
    w.step();
    EXPECT_EQ(h.fsm->current(), h.help);
    h.fsm->object().transform().setPosition(Vec3(4.1f, 0, 0));
    w.step();
    EXPECT_EQ(h.fsm->current(), &arrived);
}

// Runs the same visit with and without an end method, each in a fresh world, so that neither calls
// nor the cooldown carry over.
TEST(DefendState, DefendsWhileItRunsAndCoolsDownOnlyAfterAnEndMessage) {
    for (const bool withEnd : {true, false}) {
        SCOPED_TRACE(withEnd ? "end message" : "no end message");
        AiWorld w;
        AIBehaviors& fsm = w.enemy("spider", Vec3(0));
        ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
        DefendState& defend = w.state<DefendState>(fsm, "Defend");
        CallRecorder& recorder = fsm.object().addComponent<CallRecorder>();
        // The state calls its methods on this component by the names given below, so the recorder
        // has to be set here as the receiver.
        defend.defensiveCallScript = &recorder;
        defend.startDefendMethodName = "OnStartDefending";
        defend.endDefendMethodName = withEnd ? "OnStopDefending" : "";
        defend.cooldownTime = 4;
        fsm.initialState = &idle;
        w.activate(fsm);
        w.step();

        fsm.ChangeActiveState(&defend);
        EXPECT_TRUE(fsm.isDefending);
        w.step(3);
        // The enemy stands at the origin, so a destination equal to its own position means that it
        // is not sent anywhere.
        EXPECT_EQ(fsm.currentDestination, Vec3(0)) << "it stands";
        fsm.ChangeActiveState(&idle);
        EXPECT_FALSE(fsm.isDefending);
        const std::vector<std::string> want =
            withEnd ? std::vector<std::string>{"start", "stop"} : std::vector<std::string>{"start"};
        // Leaving the state is what triggers the end call, and no frame is needed for it. The
        // comparison of the whole list also rules out repeated start calls during the three
        // frames.
        EXPECT_EQ(recorder.defending, want);
        for (DefendState* s : recorder.from) EXPECT_EQ(s, &defend);
        // With an end method the cooldown counts from the moment of leaving, 4 s ahead of the
        // current time. Without one it is not started and the field keeps its 0.
        EXPECT_FLOAT_EQ(defend.cooledDownTime, withEnd ? w.world.time().time + 4 : 0);
    }
}

TEST(ChangeState, TheEnemyBecomesACopyOfTheContentObjectInTheFirstAction) {
    pavouk::testing::TempDir dir("pavouk-ai-change");
    std::filesystem::create_directories(dir / "templates");
    // The path below the scratch directory has to match `changeInto.path` further down, because
    // the content is rooted at that directory.
    pavouk::testing::writeText(dir / "templates" / "cocoon.json", R"({ "object": { "name": "Cocoon" } })");
    AiWorld w;
    Content content(dir.path());
    // The template library has to be in the world before the first frame, as the state makes the
    // copy in its first action.
    w.world.addService(std::make_unique<TemplateLibrary>(w.world, content));
    AIBehaviors& fsm = w.enemy("spider", Vec3(3, 0, 4));
    fsm.object().transform().setRotation(eulerToQuat({0, 90, 0}));
    ChangeState& change = w.state<ChangeState>(fsm, "Change");
    change.changeInto.path = "templates/cocoon.json";
    fsm.initialState = &change;
    // Turns false once the enemy is gone, which a plain pointer could not show.
    const ObjectRef enemy = &fsm.object();
    w.activate(fsm);
    w.step();

    EXPECT_FALSE(enemy);
    const std::vector<SceneObject*> roots = w.world.roots();
    SceneObject* cocoon = nullptr;
    for (SceneObject* r : roots)
        if (r->name() == "Cocoon") cocoon = r;
    ASSERT_NE(cocoon, nullptr);
    EXPECT_EQ(cocoon->transform().position(), Vec3(3, 0, 4));
    // A yaw of 90 degrees turns forward from +z to +x. A dot product of nearly 1 shows that the
    // copy took over the enemy's rotation as well as its position.
    EXPECT_GT(glm::dot(cocoon->transform().forward(), Vec3(1, 0, 0)), 0.9999f);
    int cocoons = 0;
    // The search above would keep just the last match, so a second copy would go unnoticed without
    // this count.
    for (SceneObject* r : roots) cocoons += r->name() == "Cocoon" ? 1 : 0;
    EXPECT_EQ(cocoons, 1);
}

TEST(ChangeState, WithoutAContentObjectTheEnemyStaysAndItIsSaidOnce) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    w.state<ChangeState>(fsm, "Change");
    // The reference to the new state was not kept, so it is taken from the end of the machine's
    // list, where it was added last.
    fsm.initialState = fsm.states.back();
    const ObjectRef enemy = &fsm.object();
    w.activate(fsm);
    // The state stays active for five frames, so a warning given on each action would be counted
    // more than once.
    w.step(5);
    EXPECT_TRUE(enemy);
    EXPECT_EQ(w.capture.count(LogLevel::Warning, "no changeInto set"), 1u);
}

TEST(ChangeTagState, EntryRetagsTheEnemy) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ChangeTagState& retag = w.state<ChangeTagState>(fsm, "Hide");
    retag.newTag = "Hidden";
    fsm.initialState = &retag;
    w.activate(fsm);
    w.step();
    EXPECT_EQ(fsm.object().tag(), "Hidden");
}

TEST(FleeState, EachModeChoosesWhereToRun) {
    struct Case {
        const char* what;
        FleeMode mode;
        bool fixedTargetSet;
        Vec3 destination;
    };
    // The enemy at the origin, the player 3 m to +x, shelters at (0,0,6) and (0,0,-4).
    const Case cases[] = {
        {"nearest shelter", FleeMode::NearestTaggedObject, false, {0, 0, -4}},
        {"fixed target", FleeMode::FixedTarget, true, {7, 0, 7}},
        {"fixed target missing: stays", FleeMode::FixedTarget, false, {0, 0, 0}},
        {"direction", FleeMode::Direction, false, {0, 0, 4}},
        {"away from the player", FleeMode::AwayFromNearestPlayer, false, {-2, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AiWorld w;
        w.player(Vec3(3, 0, 0));
        for (const Vec3& at : {Vec3(0, 0, 6), Vec3(0, 0, -4)}) {
            SceneObject& shelter = w.world.createObject("Shelter");
            shelter.setTag("Shelter");
            shelter.transform().setPosition(at);
        }
        SceneObject& post = w.world.createObject("Post");
        post.transform().setPosition(Vec3(7, 0, 7));
        AIBehaviors& fsm = w.enemy("spider", Vec3(0));
        FleeState& flee = w.state<FleeState>(fsm, "Flee");
        flee.fleeMode = k.mode;
        flee.fleeTargetTag = "Shelter";
        // The length of this vector counts: (0,0,2) times the seek distance 2 gives the expected
        // (0,0,4), not (0,0,2).
        flee.fleeDirection = Vec3(0, 0, 2);
        // Away from the player the direction is brought to length 1 first: the player stands 3 m
        // to +x, so the enemy heads for (-2,0,0) and not for (-6,0,0).
        flee.directionSeekDistance = 2;
        if (k.fixedTargetSet) flee.fleeToTarget = &post;
        fsm.initialState = &flee;
        w.activate(fsm);
        w.step(3);
        // Both tagged shelters are collected in each of the modes, also in those that do not run
        // to a shelter.
        EXPECT_EQ(flee.fleeToObjects.size(), 2u);
        EXPECT_NEAR(glm::length(fsm.currentDestination - k.destination), 0, 1e-5f);
        // Three frames have run, so the expected 1 also shows that the warning is not repeated.
        EXPECT_EQ(w.capture.count(LogLevel::Warning, "Flee To Target isn't set for FleeState"),
                  k.mode == FleeMode::FixedTarget && !k.fixedTargetSet ? 1u : 0u);
    }
}

TEST(FleeState, ReachingTheShelterEndsTheFlight) {
    AiWorld w;
    SceneObject& shelter = w.world.createObject("Shelter");
    shelter.setTag("Shelter");
    shelter.transform().setPosition(Vec3(0, 0, 5));
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    FleeState& flee = w.state<FleeState>(fsm, "Flee");
    ProbeState& safe = w.state<ProbeState>(fsm, "Safe");
    flee.fleeMode = FleeMode::NearestTaggedObject;
    flee.fleeTargetTag = "Shelter";
    flee.fleeTargetReachedState = &safe;
    fsm.initialState = &flee;
    w.activate(fsm);
    w.step();
    EXPECT_EQ(flee.currentTarget.get(), &shelter);
    // From z = 4 to the shelter at z = 5 is 1 m, which does not count as reached. At 4.5 the
    // distance is 0.5 m and the state changes in the next frame.
    fsm.object().transform().setPosition(Vec3(0, 0, 4));  // exactly at the 1 m threshold
    w.step();
    EXPECT_EQ(fsm.current(), &flee);
    fsm.object().transform().setPosition(Vec3(0, 0, 4.5f));
    w.step();
    EXPECT_EQ(fsm.current(), &safe);
}

}  // namespace
}  // namespace pavouk::ai_test
