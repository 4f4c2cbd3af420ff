// The enemy hit receiver: damage reaches the machine, and each enemy's death reaches the player's
// kill count exactly once, one second after the killing blow at the latest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/enemy/example_got_hit_component.h"
#include "ai/enemy/projectile_collider.h"
#include "ai/states/dead_state.h"
#include "ai/states/got_hit_state.h"
#include "ai/triggers/health_triggers.h"
#include "messages.h"
#include "physics/rigid_body.h"

namespace pavouk::ai_test {
namespace {

/// Stands in for the player's controller: counts the kills reported to it, with their times.
class KillCounter : public Component {
public:
    static constexpr std::string_view kTypeName = "KillCounter";
    static void describe(TypeBuilder<KillCounter>& t) {
        t.operation("odpocetKonce", &KillCounter::odpocetKonce);
    }
    std::vector<float> kills;
    void odpocetKonce() { kills.push_back(world().time().time); }
};

/// One spider that dies through a health trigger at 0, as the game's spiders do, and a player whose
/// first component (its collider) is not the kill counter.
struct Spider {
    AiWorld w;
    SceneObject& player = w.player(Vec3(0, 0, 30));
    KillCounter& counter = player.addComponent<KillCounter>();
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
    GotHitState& gotHit = w.state<GotHitState>(fsm, "GotHit");
    DeadState& dead = w.state<DeadState>(fsm, "Dead");
    LowHealthTrigger& dying = w.trigger<LowHealthTrigger>(fsm);
    ExampleGotHitComponent& hits = fsm.object().addComponent<ExampleGotHitComponent>();

    Spider() {
        dying.healthThreshold = 0;
        dying.transitionState = &dead;
        fsm.triggers.emplace_back(&dying);
        fsm.initialState = &idle;
        w.activate(fsm);
        w.step();
    }
    /// Runs until game time reaches `t` (whole frames).
    void runTo(float t) {
        while (w.world.time().time + kFrame / 2 < t) w.step();
    }
    void hit(float damage) { fsm.object().sendMessage(msg::Damage, damage, Receiver::Required); }
};

TEST(ExampleGotHitComponent, FindsThePlayersKillCounterAtStart) {
    Spider s;
    EXPECT_EQ(s.hits.fsm.get(), &s.fsm);
    EXPECT_EQ(s.hits.control.get(), &s.counter);
}

TEST(ExampleGotHitComponent, EachDeathIsCountedOnceAtMostOneSecondAfterTheKillingBlow) {
    struct Hit {
        float at;  // seconds after the first hit
        float damage;
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        float killAt;  // when the kill is reported, seconds after the first hit
    };
    const Case cases[] = {
        {"two hits 0.5 s apart, the second lethal", {{0, 50}, {0.5f, 50}}, 1.5f},
        // Uncancelled, the first hit's check (due at 1.0) would already see the death.
        {"a lethal hit while the first hit's check is pending", {{0, 30}, {0.9f, 70}}, 1.9f},
        {"a hit on the body reports at once", {{0, 50}, {0.5f, 60}, {0.8f, 5}}, 0.8f},
        {"overkill in one blow", {{0, 500}}, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Spider s;
        const float t0 = s.w.world.time().time;
        for (const Hit& h : k.hits) {
            s.runTo(t0 + h.at);
            s.hit(h.damage);
        }
        // The recorded time shows the report came neither early nor late.
        s.runTo(t0 + k.killAt + 2 * kFrame);
        ASSERT_EQ(s.counter.kills.size(), 1u);
        EXPECT_NEAR(s.counter.kills[0], t0 + k.killAt, 1.5f * kFrame);
        EXPECT_TRUE(s.hits.dead);
        EXPECT_EQ(s.fsm.current(), &s.dead);

        // Later hits on the body, and the checks they schedule, report nothing more.
        s.hit(10);
        s.runTo(t0 + k.killAt + 0.5f);
        s.hit(10);
        s.runTo(t0 + k.killAt + 3);
        EXPECT_EQ(s.counter.kills.size(), 1u);
    }
}

TEST(ExampleGotHitComponent, WithoutAGotHitStateHitsDoNothingAndNoKillIsCounted) {
    AiWorld w;
    SceneObject& player = w.player(Vec3(0, 0, 30));
    KillCounter& counter = player.addComponent<KillCounter>();
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
    fsm.initialState = &idle;
    ExampleGotHitComponent& hits = fsm.object().addComponent<ExampleGotHitComponent>();
    w.activate(fsm);
    w.step();
    fsm.object().sendMessage(msg::Damage, 500.0f, Receiver::Required);
    EXPECT_TRUE(hits.isInvoking("deadCheck"));
    w.step(2 * 64);
    EXPECT_EQ(fsm.health, 100);
    EXPECT_TRUE(counter.kills.empty());
    EXPECT_FALSE(hits.dead);
}

TEST(ExampleGotHitComponent, AProjectileEnteringTheTriggerHitsOnceWithoutADeathCheck) {
    Spider s;
    s.hits.projectileDamage = 15;
    BoxCollider& zone = s.fsm.object().addComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = Vec3(2);

    // Two bodies fly into the trigger; only the marked one is a projectile.
    auto body = [&](const std::string& name, float x, bool marked) -> SceneObject& {
        SceneObject& o = s.w.world.createObject(name);
        o.transform().setPosition(Vec3(x, 0.5f, 0));
        RigidBody& rb = o.addComponent<RigidBody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        o.addComponent<SphereCollider>().radius = 0.1f;
        if (marked) o.addComponent<ProjectileCollider>();
        return o;
    };
    SceneObject& shot = body("Shot", 0.5f, true);
    body("Stone", -0.5f, false);
    s.w.step(10);
    EXPECT_FLOAT_EQ(s.fsm.health, 85);
    EXPECT_FALSE(s.hits.isInvoking("deadCheck"));
    shot.transform().setPosition(Vec3(0.3f, 0.5f, 0));  // still inside: no second entry
    s.w.step(10);
    EXPECT_FLOAT_EQ(s.fsm.health, 85);
}

}  // namespace
}  // namespace pavouk::ai_test

namespace pavouk::ai_test {
namespace {

TEST(ExampleGotHitComponent, ASpiderDyingAfterThePlayerIsNoError) {
    // The player's body is gone (the defeat sequence runs); a grenade still in the air kills.
    Spider s;
    s.w.world.destroy(s.player);
    s.w.step();
    s.hit(500);
    s.runTo(s.w.world.time().time + 1.5f);
    EXPECT_TRUE(s.hits.dead);
    EXPECT_EQ(s.w.capture.count(LogLevel::Error), 0u) << "a lost level is not a content error";
}

}  // namespace
}  // namespace pavouk::ai_test
