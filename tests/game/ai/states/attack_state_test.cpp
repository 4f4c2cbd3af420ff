// The attack state: one attack per animation cycle at the attack point (timed by frame time or by
// the playing clip), the cooldown after it, the reload after `attacksBeforeReload`, and what it does
// without a receiver or a target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/core/ai_messages.h"
#include "ai/states/attack_state.h"
#include "anim/animation.h"
#include "anim/clip_file.h"

namespace pavouk::ai_test {
namespace {

/// Records every attack message with what came with it.
class AttackProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "AttackProbe";
    static void describe(TypeBuilder<AttackProbe>& t) {
        // Binds the message to the method below; the tests give the attack state the same message
        // by name, as "MeleeAttack".
        t.operation(msg::MeleeAttack, &AttackProbe::MeleeAttack);
    }

    // Values are taken at the moment of delivery, since the state's cycle position and damage can
    // change afterwards. The pointers are kept only to compare identity.
    struct Hit {
        float time;
        float damage;
        float cyclePosition;
        SceneObject* target;
        AIBehaviors* fsm;
        AttackState* state;
    };
    std::vector<Hit> hits;

    void MeleeAttack(const AttackData& data) {
        // Without a state the position is -1, which no place in a cycle can equal.
        hits.push_back({world().time().time, data.damage(),
                        data.attackState ? data.attackState->curAnimPosition : -1, data.target.get(),
                        data.fsm, data.attackState});
    }
};

// Seconds between neighbouring hits: n hits give n - 1 gaps, and none or one gives an empty list.
// A loop over an empty list checks nothing, so the tests assert the number of hits first.
std::vector<float> gaps(const std::vector<AttackProbe::Hit>& hits) {
    std::vector<float> out;
    for (std::size_t i = 1; i < hits.size(); ++i) out.push_back(hits[i].time - hits[i - 1].time);
    return out;
}

// The pointers stay null until a test calls build(), which lets each test choose its clip length
// and whether there is a player. Activation is left to the test as well, so it can still change
// the state's settings before entry.
struct AttackStateRun : ::testing::Test {
    AiWorld w;
    SceneObject* player = nullptr;
    AIBehaviors* fsm = nullptr;
    AttackState* attack = nullptr;
    ProbeState* reload = nullptr;
    AttackProbe* receiver = nullptr;
    Animation* clips = nullptr;

    /// An enemy at the origin attacking; with `clipSeconds` a clip player holding "bite" of that length.
    void build(float clipSeconds, bool withPlayer = true) {
        if (withPlayer) player = &w.player(Vec3(0, 0, 1.5f));
        fsm = &w.enemy("spider", Vec3(0));
        attack = &w.state<AttackState>(*fsm, "Attack");
        reload = &w.state<ProbeState>(*fsm, "Reload");
        receiver = &fsm->object().addComponent<AttackProbe>();
        attack->scriptWithAttackMethod = receiver;
        attack->methodName = "MeleeAttack";
        attack->attackAnimName = "bite";
        // With 0 no clip player is added at all, and the cycle falls back to one second.
        if (clipSeconds > 0) {
            clips = &fsm->object().addComponent<Animation>();
            // The clip has no tracks because only its name and length matter here; the name must
            // equal `attackAnimName` for the length to be found.
            const std::string text = R"({ "clips": [ { "name": "bite", "length": )" +
                                     std::to_string(clipSeconds) +
                                     R"(, "wrapMode": "Loop", "tracks": [] } ] })";
            auto set = parseClipFile(text, "test.json", w.log);
            EXPECT_TRUE(set.has_value());
            if (set)
                for (const auto& c : *set) clips->addClip(c);
        }
        fsm->initialState = attack;
    }
    void run(float seconds, float frame) {
        // Rounded rather than cut off: a quotient that lands just below a whole number, such as
        // 9.9 s at 30 frames per second, would otherwise lose a frame of the 297.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) w.world.step(frame);
    }
};

TEST_F(AttackStateRun, OneAttackPerCycleInTheFirstFrameThatReachesTheAttackPoint) {
    // 30 frames per second, a 2 s cycle from the clip's length, no clip playing under the record's
    // name: the cycle runs on frame time.
    constexpr float kThirty = 1.0f / 30.0f;
    build(2);
    attack->attackDamage = 17;
    w.activate(*fsm);
    // Attacks are due at about 1, 3, 5, 7 and 9 seconds; stopping at 9.9 leaves out the one at 11.
    run(9.9f, kThirty);

    EXPECT_FLOAT_EQ(attack->animationLength, 2);
    ASSERT_EQ(receiver->hits.size(), 5u);
    EXPECT_NEAR(receiver->hits[0].time, 1, kThirty * 1.01f) << "halfway through the first cycle";
    // The tolerance is one frame plus a little for float rounding, as an attack can only fall on a
    // frame.
    for (const float gap : gaps(receiver->hits)) EXPECT_NEAR(gap, 2, kThirty * 1.01f);
    for (const AttackProbe::Hit& h : receiver->hits) {
        EXPECT_GE(h.cyclePosition, 0.5f);
        // One frame moves a 2 s cycle on by 1/60 of its length, so the first frame at or past 0.5
        // must lie less than that beyond it.
        EXPECT_LT(h.cyclePosition, 0.5f + kThirty / 2) << "the first frame past the point, not a later one";
        EXPECT_EQ(h.damage, 17);
        EXPECT_EQ(h.target, player);
        EXPECT_EQ(h.fsm, fsm);
        EXPECT_EQ(h.state, attack);
    }
}

TEST_F(AttackStateRun, ACooldownHoldsTheNextActionAndSoTheNextAttack) {
    constexpr float kThirty = 1.0f / 30.0f;
    build(2);
    attack->cooldownTime = 3;
    w.activate(*fsm);
    // The first attack falls at about 1 s and starts a rest that lasts until about 4 s.
    run(1.5f, kThirty);
    ASSERT_EQ(receiver->hits.size(), 1u);
    const float rested = attack->lastActionTime;
    // This ends at 3.5 s, still inside the rest, so the time of the last action must not have
    // moved.
    run(2, kThirty);
    EXPECT_EQ(attack->lastActionTime, rested) << "no actions while cooling down";
    // Up to 13.5 s in all: the attacks come at about 1, 6 and 11 seconds, and the next would be at
    // 16.
    run(10, kThirty);
    // Three seconds of rest, then the cycle carries on from the attack point: a whole cycle more.
    ASSERT_EQ(receiver->hits.size(), 3u);
    for (const float gap : gaps(receiver->hits)) EXPECT_NEAR(gap, 3 + 2, kThirty * 1.01f);
}

TEST_F(AttackStateRun, APlayingClipOfTheRecordsNameTimesTheCycle) {
    // The clip is 2 s long but plays at double speed: its own time, not frame time, sets the beat.
    build(2);
    AIAnimationState& record = w.world.createObject("Anims", &fsm->object()).addComponent<AIAnimationState>();
    record.name = "bite";
    // This link is what differs from the frame-time test: the state can now find the playing clip
    // through the record's name.
    attack->animationStates = {&record};
    w.activate(*fsm);
    clips->play("bite");
    (*clips)["bite"].speed = 2;
    // At double speed a round takes 1 s, so attacks fall at about 0.5, 1.5, 2.5 and 3.5, and 4.4
    // stops short of the fifth. On frame time there would be only two, at 1 and 3.
    run(4.4f, kFrame);
    ASSERT_EQ(receiver->hits.size(), 4u);
    for (const float gap : gaps(receiver->hits)) EXPECT_NEAR(gap, 1, kFrame * 1.01f);
}

TEST_F(AttackStateRun, AfterAttacksBeforeReloadTheNextAttackLeadsToTheReloadState) {
    for (const bool withReload : {true, false}) {
        SCOPED_TRACE(withReload ? "reload state set" : "no reload state");
        // Each pass gets its own world, so neither the attack count nor the entered reload state
        // carries over.
        AiWorld fresh;
        fresh.player(Vec3(0, 0, 1.5f));
        AIBehaviors& enemy = fresh.enemy("spider", Vec3(0));
        AttackState& a = fresh.state<AttackState>(enemy, "Attack");
        ProbeState& r = fresh.state<ProbeState>(enemy, "Reload");
        AttackProbe& probe = enemy.object().addComponent<AttackProbe>();
        a.scriptWithAttackMethod = &probe;
        a.methodName = "MeleeAttack";
        if (withReload) a.reloadState = &r;
        enemy.initialState = &a;
        fresh.activate(enemy);

        // No clip player: one cycle per second.
        int frames = 0;
        while (probe.hits.size() < 11 && frames++ < 64 * 20) fresh.step();
        ASSERT_EQ(probe.hits.size(), 11u) << "the 11th attack still goes out";
        // The count is cleared with the 11th attack whether or not there is a reload state to go
        // to.
        EXPECT_EQ(a.attackCount, 0);
        EXPECT_EQ(enemy.current(), withReload ? static_cast<BaseState*>(&r) : &a);
        EXPECT_EQ(r.inits, withReload ? 1 : 0);
        fresh.step(64);
        // One more second is one more cycle: the enemy that stayed attacks again and counts 1,
        // while the one in the reload state adds nothing.
        EXPECT_EQ(a.attackCount, withReload ? 0 : 1) << "the count starts over";
    }
}

TEST_F(AttackStateRun, WithoutReceiverOrMessageNameItMovesAndAnimatesButNeverAttacks) {
    struct Case {
        bool receiver;
        const char* methodName;
    };
    for (const Case k : {Case{false, "MeleeAttack"}, Case{true, ""}}) {
        SCOPED_TRACE(k.receiver ? "no name" : "no receiver");
        AiWorld fresh;
        fresh.player(Vec3(0, 0, 3));
        AIBehaviors& enemy = fresh.enemy("spider", Vec3(0));
        AttackState& a = fresh.state<AttackState>(enemy, "Attack");
        // The probe is on the enemy in both cases, so the case without a receiver also shows that
        // the state does not go looking for one itself.
        AttackProbe& probe = enemy.object().addComponent<AttackProbe>();
        AIAnimationStates& records = enemy.object().addComponent<AIAnimationStates>();
        AIAnimationState& bite = enemy.object().addComponent<AIAnimationState>();
        bite.name = "bite";
        records.states = {&bite};
        a.animationStates = {&bite};
        // Set so that a cooldown started by mistake would leave `cooledDownTime` above 0.
        a.cooldownTime = 1;
        if (k.receiver) a.scriptWithAttackMethod = &probe;
        a.methodName = k.methodName;
        int requests = 0;
        // Only requests for this very record count; a null or another record adds nothing.
        enemy.onPlayAnimation = [&](AIAnimationState* r) { requests += r == &bite ? 1 : 0; };
        enemy.initialState = &a;
        fresh.activate(enemy);
        fresh.step(64 * 3);
        EXPECT_TRUE(probe.hits.empty());
        EXPECT_EQ(a.cooledDownTime, 0) << "no cooldown ever started";
        EXPECT_EQ(a.attackCount, 0);
        EXPECT_EQ(enemy.currentDestination, Vec3(0, 0, 3)) << "it still closes in";
        // At least 192, not exactly, because entering the state may ask as well.
        EXPECT_GE(requests, 64 * 3) << "and asks for its animation every frame";
    }
}

TEST_F(AttackStateRun, WithNobodyInReachTheAttackStillGoesOutWithoutATarget) {
    build(0, false);
    w.activate(*fsm);
    // The one-second cycle attacks at about 0.5 s; 65 frames end well before the second attack at
    // 1.5 s.
    w.step(64 + 1);
    ASSERT_EQ(receiver->hits.size(), 1u);
    EXPECT_EQ(receiver->hits[0].target, nullptr);
    EXPECT_EQ(receiver->hits[0].damage, attack->attackDamage);
    EXPECT_FLOAT_EQ(attack->animationLength, 1) << "no clip player: one second per cycle";
    EXPECT_EQ(fsm->currentDestination, Vec3(0)) << "it stood still on entry and has nowhere to go";
}

TEST(AttackData, DamageIsTheAttackStatesDamage) {
    AiWorld w;
    AIBehaviors& enemy = w.enemy("spider", Vec3(0));
    AttackState& a = w.state<AttackState>(enemy, "Attack");
    a.attackDamage = 12.5f;
    // The data points at the state instead of holding a damage value, which is why the change
    // below shows through. The target stays empty, as the damage does not depend on it.
    const AttackData data{&enemy, &a, ObjectRef()};
    EXPECT_EQ(data.damage(), 12.5f);
    a.attackDamage = 30;  // read at the time of asking: the difficulty may have scaled it
    EXPECT_EQ(data.damage(), 30);
    EXPECT_EQ(AttackData{}.damage(), 0) << "no state, no damage";
}

}  // namespace
}  // namespace pavouk::ai_test
