// The animator-driven attack: it lands only while the animator plays the state's attack animation,
// once per round as the normalised time passes the attack point, at the nearest target in sight.

#include <gtest/gtest.h>

#include <memory>

#include "ai/ai_fixture.h"
#include "ai/core/ai_messages.h"
#include "ai/states/animator_attack_state.h"
#include "anim/animator.h"
#include "anim/controller.h"

namespace pavouk::ai_test {
namespace {

// Drives an attack state from a hand-built animator and records when, and at whom, each attack
// message lands. The fixture wires animator, state, receiver and animation record onto one spider
// and runs a first frame; the tests then either leave the animator in its first state or switch it
// to "Attack" and compare the recorded times with the animator's rounds. A last test stands apart
// from the fixture, because it needs an enemy with no animator.
class BiteCounter : public Component {
public:
    static constexpr std::string_view kTypeName = "BiteCounter";
    static void describe(TypeBuilder<BiteCounter>& t) {
        t.operation(msg::MeleeAttack, &BiteCounter::MeleeAttack);
    }
    std::vector<float> times;
    std::vector<SceneObject*> targets;
    void MeleeAttack(const AttackData& d) {
        times.push_back(world().time().time);
        targets.push_back(d.target.get());
    }
};

/// One layer with two looping states of one second each (no clips): "Walk" first, then "Attack".
std::shared_ptr<const AnimatorController> twoStates() {
    AnimatorController c;
    AnimatorLayerDef layer;
    layer.name = "Base Layer";
    // The order matters: the animator starts in the first state, and the tests count on that being
    // "Walk". Both loop, so one play gives round after round.
    for (const char* name : {"Walk", "Attack"}) {
        AnimatorStateDef s;
        s.name = name;
        s.nameHash = animatorHash(name);
        // The full path is layer name, dot, state name, so the prefix has to match the layer's
        // name set above.
        s.fullPathHash = animatorHash(std::string("Base Layer.") + name);
        s.loop = true;
        layer.states.push_back(s);
    }
    c.layers.push_back(layer);
    return std::make_shared<const AnimatorController>(std::move(c));
}

// Members are initialised in the order they are declared: the world first, then the enemy, then
// what is attached to it. Moving one above something it uses would break the set-up.
struct AnimatorAttackRun : ::testing::Test {
    AiWorld w;
    SceneObject& player = w.player(Vec3(0, 0, 3));
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    Animator& animator = fsm.object().addComponent<Animator>();
    AnimatorAttackState& attack = w.state<AnimatorAttackState>(fsm, "Attack");
    BiteCounter& bites = fsm.object().addComponent<BiteCounter>();
    AIAnimationState& record = w.world.createObject("Anims", &fsm.object()).addComponent<AIAnimationState>();
    int requests = 0;

    void SetUp() override {
        animator.setController(twoStates());
        record.name = "Attack";
        attack.animationStates = {&record};
        attack.scriptWithAttackMethod = &bites;
        attack.methodName = "MeleeAttack";
        fsm.useSightFalloff = false;
        // Requests are only counted and nothing is played, so the animator changes state only when
        // a test tells it to.
        fsm.onPlayAnimation = [this](AIAnimationState*) { ++requests; };
        fsm.initialState = &attack;
        w.activate(fsm);
        w.step();
    }
};

TEST_F(AnimatorAttackRun, NothingHappensWhileTheAnimatorPlaysAnotherState) {
    ASSERT_EQ(animator.currentStateInfo(0).name, "Walk");
    // An arbitrary mark: any write by the state would replace it, so the exact comparison below is
    // sound.
    attack.prevNormalizedTime = 0.3f;
    w.step(64 * 3);
    EXPECT_TRUE(bites.times.empty());
    EXPECT_EQ(attack.prevNormalizedTime, 0.3f) << "not even the time is noted";
    EXPECT_EQ(attack.cooledDownTime, 0);
}

TEST_F(AnimatorAttackRun, InItsStateItAttacksOncePerRoundAtTheAttackPoint) {
    animator.play("Attack", 0, 0.0f);
    const float started = w.world.time().time;
    // Requests made on entry are allowed; only those after this point count against the state.
    const int requestsAtEntry = requests;
    // 204 frames, just under 3.2 seconds: attacks fall at about 0.5, 1.5 and 2.5, and the next, at
    // 3.5, is out of reach.
    w.step(static_cast<int>(64 * 3.2f));
    ASSERT_EQ(bites.times.size(), 3u);
    for (std::size_t i = 0; i < bites.times.size(); ++i) {
        EXPECT_NEAR(bites.times[i] - started, 0.5f + static_cast<float>(i), 2 * kFrame);
        EXPECT_EQ(bites.targets[i], &player) << "the nearest target in sight";
    }
    EXPECT_EQ(requests, requestsAtEntry) << "it asks for no animations while attacking";
    EXPECT_EQ(fsm.currentDestination, Vec3(0)) << "nor does it move";
}

TEST(AnimatorAttackSetUp, WithoutAnAnimatorItSaysSoAtCreation) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    w.state<AnimatorAttackState>(fsm, "Attack");
    w.activate(fsm);
    EXPECT_EQ(w.capture.count(LogLevel::Warning,
                              "An Animator component must be attached when using the AnimatorAttackState"),
              1u);
}

}  // namespace
}  // namespace pavouk::ai_test
