// The animation bridges between the enemy machine's records and the two kinds of animation player,
// and adding components by type name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/ai_fixture.h"
#include "ai/core/ai_animation_state.h"
#include "ai/core/ai_messages.h"
#include "ai/enemy/animator_animation.h"
#include "ai/enemy/character_animator.h"
#include "ai/enemy/component_helper.h"
#include "anim/animation.h"
#include "anim/animator.h"
#include "animator_states.h"

namespace pavouk::ai_test {
namespace {

// Checks two components that turn an AIAnimationState record into playback, one driving a clip
// player and the other a state-machine animator, and a helper that adds components by type name.
// Each fixture owns a world and adds the player before the bridge; the tests then send records and
// step the world to watch weights and transitions. The bridges differ on repetition: the clip
// bridge acts again on the same record, while the animator bridge acts only when the record
// changes, so the order of sends matters there. The helper's cases need their types registered
// first.
ClipPtr emptyClip(const std::string& name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    clip->wrapMode = WrapMode::Once;
    return clip;
}

/// A record on its own object, as an enemy's animation list holds them.
AIAnimationState& record(AiWorld& w, const std::string& name, bool crossFadeIn = false,
                         bool crossFadeOut = false, float transitionTime = 0.2f) {
    // The record lives in the world and is handed on by address. The animator tests compare
    // prevAnim with that address, so what counts is which record was sent, not its name.
    AIAnimationState& r = w.world.createObject("Record " + name).addComponent<AIAnimationState>();
    r.name = name;
    r.crossFadeIn = crossFadeIn;
    r.crossFadeOut = crossFadeOut;
    r.transitionTime = transitionTime;
    return r;
}

// ---- the clip player bridge ----

struct ClipBridge {
    AiWorld w;
    // Initialised from w, so w has to stay declared above it.
    SceneObject& enemy = w.world.createObject("Spider");
    Animation* anim = nullptr;
    CharacterAnimator* bridge = nullptr;

    ClipBridge() {
        // The player sits on the model below the enemy, as the spiders' prefabs have it.
        SceneObject& model = w.world.createObject("Model", &enemy);
        anim = &model.addComponent<Animation>();
        // Keeps the player still until a record arrives, so that whatever plays is the bridge's
        // doing.
        anim->playAutomatically = false;
        anim->addClip(emptyClip("idle"));
        anim->addClip(emptyClip("walk"));
        // The bridge looks for its player while it is being added: the test without a player sees
        // the warning before any step. The Animation therefore has to be in place first.
        bridge = &enemy.addComponent<CharacterAnimator>();
    }
    /// Sends the record the way the machine does: by message name to the configured receiver.
    bool send(AIAnimationState& r) {
        // True means the message was delivered, not that a clip was found; sending the missing
        // "fly" returns true as well.
        return sendToComponent(*bridge, msg::OnAnimationState.name, Arg(&r), true);
    }
};

TEST(CharacterAnimator, PlaysTheRecordsClipWithItsModeAndSpeedAndFadesEveryTime) {
    ClipBridge b;
    ASSERT_TRUE(b.bridge->hasAnimationComponent);
    EXPECT_EQ(b.bridge->anim.get(), b.anim) << "found below the enemy's object";

    AIAnimationState& walk = record(b.w, "walk");
    walk.speed = 1.5f;
    walk.animationWrapMode = WrapMode::PingPong;
    // The fade flags belong to the other bridge; a clip player always fades over its default time.
    walk.crossFadeIn = false;
    // Had the bridge used these 5 s, the weight after 8 frames would be 0.125 / 5 = 0.025.
    walk.transitionTime = 5;
    ASSERT_TRUE(b.send(walk));
    EXPECT_EQ((*b.anim)["walk"].wrapMode, WrapMode::PingPong);
    EXPECT_FLOAT_EQ((*b.anim)["walk"].speed, 1.5f);
    EXPECT_TRUE(b.anim->isPlaying("walk"));
    b.w.step(8);  // an eighth of a second
    EXPECT_NEAR((*b.anim)["walk"].weight, 8 * kFrame / Animation::kDefaultFadeLength, 0.02f)
        << "a fade over the player's default time, not the record's transition time";

    // Something else takes over the player; the same record again must win it back.
    b.anim->play("idle");
    (*b.anim)["walk"].speed = 9;
    // Makes sure idle really displaced walk, or the next send would prove nothing. The speed of 9
    // serves the same end: the 1.5 comes back only if the bridge writes it again.
    ASSERT_FALSE(b.anim->isPlaying("walk"));
    ASSERT_TRUE(b.send(walk));
    EXPECT_TRUE(b.anim->isPlaying("walk")) << "the same record twice cross-fades again";
    EXPECT_FLOAT_EQ((*b.anim)["walk"].speed, 1.5f);
    // 32 frames are half a second, enough for the default fade to finish and leave walk at full
    // weight.
    b.w.step(32);
    EXPECT_FLOAT_EQ((*b.anim)["walk"].weight, 1);
    EXPECT_FALSE(b.anim->isPlaying("idle")) << "the other clip faded out";
    EXPECT_EQ(b.w.capture.count(LogLevel::Warning), 0u);
}

TEST(CharacterAnimator, AMissingClipWarnsOnceAndChangesNothing) {
    ClipBridge b;
    AIAnimationState& idle = record(b.w, "idle");
    AIAnimationState& fly = record(b.w, "fly");
    ASSERT_TRUE(b.send(idle));
    // Lets idle's fade finish first, so that its weight of 1 at the end shows the missing clip
    // took nothing from it.
    b.w.step(32);
    // The bridge has to remember which names it has reported: five requests over five frames leave
    // one warning.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(b.send(fly));
        b.w.step();
    }
    EXPECT_EQ(b.w.capture.count(LogLevel::Warning, "The animation state \"fly\" couldn't be found."), 1u);
    // Counts warnings of any text, so a second message about the same name from elsewhere would
    // make this 2.
    EXPECT_EQ(b.w.capture.count(LogLevel::Warning), 1u)
        << "the player's own unknown-name warning stays quiet";
    EXPECT_TRUE(b.anim->isPlaying("idle"));
    EXPECT_FLOAT_EQ((*b.anim)["idle"].weight, 1);

    // Another missing name is its own problem and is reported too.
    AIAnimationState& swim = record(b.w, "swim");
    ASSERT_TRUE(b.send(swim));
    EXPECT_EQ(b.w.capture.count(LogLevel::Warning, "The animation state \"swim\" couldn't be found."), 1u);
}

TEST(CharacterAnimator, WithoutAPlayerItWarnsAtCreationAndDropsRequests) {
    AiWorld w;
    SceneObject& enemy = w.world.createObject("Bare spider");
    auto& bridge = enemy.addComponent<CharacterAnimator>();
    EXPECT_FALSE(bridge.hasAnimationComponent);
    EXPECT_EQ(w.capture.count(LogLevel::Warning,
                              "No animation component found for the 'Bare spider' object or child objects"),
              1u);
    AIAnimationState& walk = record(w, "walk");
    bridge.OnAnimationState(&walk);
    bridge.OnAnimationState(nullptr);
    w.step();
    // Still just the one from creation: neither the record that cannot be played nor the null one
    // adds another.
    EXPECT_EQ(w.capture.count(LogLevel::Warning), 1u);
}

// ---- the state-machine animator bridge ----

struct AnimatorBridge {
    AiWorld w;
    SceneObject& enemy = w.world.createObject("Spider");
    // Needs enemy, which in turn needs w; members are built in the order they are declared.
    Animator& animator = enemy.addComponent<Animator>();
    AnimatorAnimation* bridge = nullptr;

    AnimatorBridge() {
        animator.setController(testing::loopingStates({"Idle", "A", "B"}));
        bridge = &enemy.addComponent<AnimatorAnimation>();
        // One frame lets the animator settle in Idle before a test sends its first record.
        w.step();
    }
    void send(AIAnimationState& r) {
        // ASSERT_TRUE returns from this helper only, so a failed delivery is recorded but the
        // calling test carries on.
        ASSERT_TRUE(sendToComponent(*bridge, msg::OnAnimationState.name, Arg(&r), true));
    }
    [[nodiscard]] std::string current() const { return std::string(animator.currentStateInfo().name); }
    [[nodiscard]] std::string next() const { return std::string(animator.nextStateInfo().name); }
    /// Steps until the animator's transition ends; returns the seconds it took (capped at 4 s).
    float secondsToFinishTransition() {
        float t = 0;
        // The cap ends the loop after 256 frames if a transition never finishes. Without a
        // transition the result is 0 at once.
        while (animator.isInTransition() && t < 4) {
            w.step();
            t += kFrame;
        }
        return t;
    }
};

TEST(AnimatorAnimation, AFadingInRecordBlendsOverItsTimeOnlyWhenItChanges) {
    AnimatorBridge b;
    ASSERT_EQ(b.bridge->animator.get(), &b.animator);
    ASSERT_EQ(b.current(), "Idle");
    AIAnimationState& a = record(b.w, "A", /*crossFadeIn=*/true, false, /*transitionTime=*/0.25f);
    b.send(a);
    b.w.step();
    EXPECT_TRUE(b.animator.isInTransition());
    EXPECT_EQ(b.next(), "A");
    // 0.25 s is 16 frames, and one was already stepped before the measurement, so it is added
    // back. The tolerance allows a frame and a half of rounding.
    EXPECT_NEAR(b.secondsToFinishTransition() + kFrame, 0.25f, 1.5f * kFrame) << "over the record's seconds";
    EXPECT_EQ(b.current(), "A");
    EXPECT_EQ(b.bridge->prevAnim.get(), &a);

    // The animator's own logic moves it on; the same record again is not a new request.
    b.animator.play("Idle");
    // prevAnim is still this record, so no blend starts although its crossFadeIn is set.
    b.send(a);
    b.w.step();
    EXPECT_FALSE(b.animator.isInTransition());
    EXPECT_EQ(b.current(), "Idle");
}

// Either flag is enough for a blend, the old record's crossFadeOut or the new one's crossFadeIn.
// The time comes from the new record: B takes over in 0.125 s, 8 frames, and A's 0.5 s plays no
// part.
TEST(AnimatorAnimation, AFadeOutOnThePreviousRecordBlendsIntoTheNext) {
    AnimatorBridge b;
    AIAnimationState& a = record(b.w, "A", true, /*crossFadeOut=*/true, 0.5f);
    AIAnimationState& plainB = record(b.w, "B", false, false, /*transitionTime=*/0.125f);
    b.send(a);
    b.secondsToFinishTransition();
    ASSERT_EQ(b.current(), "A");
    b.send(plainB);
    b.w.step();
    EXPECT_EQ(b.next(), "B") << "leaving a fading-out record blends";
    EXPECT_NEAR(b.secondsToFinishTransition() + kFrame, 0.125f, 1.5f * kFrame)
        << "over the new record's time";
    EXPECT_EQ(b.current(), "B");
    EXPECT_EQ(b.bridge->prevAnim.get(), &plainB);
}

TEST(AnimatorAnimation, RecordsWithoutFadesLeaveTheAnimatorAlone) {
    AnimatorBridge b;
    AIAnimationState& a = record(b.w, "A", true, /*crossFadeOut=*/false, 0.125f);
    AIAnimationState& plainB = record(b.w, "B");
    AIAnimationState& plainIdle = record(b.w, "Idle");
    b.send(a);
    b.secondsToFinishTransition();
    ASSERT_EQ(b.current(), "A");
    // A does not fade out and B does not fade in, so the animator stays in A while prevAnim moves
    // on to B. The next send is then judged against B's flags, not A's.
    b.send(plainB);
    b.w.step();
    EXPECT_FALSE(b.animator.isInTransition());
    EXPECT_EQ(b.current(), "A") << "the animator's own transitions decide";
    EXPECT_EQ(b.bridge->prevAnim.get(), &plainB) << "remembered all the same";
    // The record before was plain too: still nothing.
    b.send(plainIdle);
    b.w.step();
    EXPECT_EQ(b.current(), "A");
    EXPECT_EQ(b.w.capture.count(LogLevel::Warning), 0u);
}

TEST(AnimatorAnimation, WithoutAnAnimatorRequestsAreDroppedQuietly) {
    AiWorld w;
    auto& bridge = w.world.createObject("Bare spider").addComponent<AnimatorAnimation>();
    AIAnimationState& a = record(w, "A", true, true);
    bridge.OnAnimationState(&a);
    bridge.OnAnimationState(nullptr);
    w.step();
    // The record is remembered even with no animator to drive, and the null request after it does
    // not clear it.
    EXPECT_EQ(bridge.prevAnim.get(), &a);
    EXPECT_EQ(w.capture.lines().size(), 0u);
}

// ---- adding components by name ----

class Marker : public Component {
public:
    // Shares its last part with the name of the type below, so the namespace argument alone
    // decides which of the two is added.
    static constexpr std::string_view kTypeName = "Marker";
    static void describe(TypeBuilder<Marker>&) {}
};

class SpiderMarker : public Component {
public:
    static constexpr std::string_view kTypeName = "Spiders.Marker";
    static void describe(TypeBuilder<SpiderMarker>&) {}
};

TEST(ComponentHelper, AddsByNameTryingTheNamespaceFirst) {
    struct Case {
        const char* component;
        const char* space;
        std::string_view expected;  // the added type, or empty for none
    };
    // Marker with Spiders is tried as Spiders.Marker and found. With Nowhere, no Nowhere.Marker
    // exists, so plain Marker is used. An unknown or empty name gives null.
    const Case cases[] = {
        {"Marker", "Spiders", "Spiders.Marker"},
        {"Marker", "", "Marker"},
        {"Marker", "Nowhere", "Marker"},
        {"Spiders.Marker", "", "Spiders.Marker"},
        {"Nothing", "Spiders", ""},
        {"Nothing", "", ""},
        {"", "", ""},
    };
    AiWorld w;
    w.world.types().add<Marker>();
    w.world.types().add<SpiderMarker>();
    for (const Case& c : cases) {
        // A fresh object per case keeps earlier additions out of the check that nothing was added.
        SceneObject& target = w.world.createObject("Target");
        Component* added = ComponentHelper::AddComponentByName(target, c.component, c.space);
        const std::string label = std::string(c.space) + " / " + c.component;
        if (c.expected.empty()) {
            EXPECT_EQ(added, nullptr) << label;
            EXPECT_TRUE(target.components().empty()) << label << ": nothing added";
            continue;
        }
        // Ends the test on null, because the checks below dereference the result.
        ASSERT_NE(added, nullptr) << label;
        EXPECT_EQ(added->type().name, c.expected) << label;
        EXPECT_EQ(&added->object(), &target) << label;
    }
}

}  // namespace
}  // namespace pavouk::ai_test
