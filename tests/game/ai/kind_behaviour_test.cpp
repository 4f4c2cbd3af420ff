// The spider kinds a player tells apart by what they do, each through its real template on a flat
// navigation floor: the pack caller brings its neighbours, the healer runs off and heals, the jumper
// leaps a gap by its link, the armoured kind closes its plates when battered, and the wanderer roams
// and dies leaving its remains.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_state.h"
#include "ai/enemy/creeper.h"
#include "ai/states/help_state.h"
#include "anim/animator.h"
#include "engine.h"
#include "messages.h"
#include "nav/nav_build.h"
#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"
#include "physics/colliders.h"
#include "scene/templates.h"
#include "scratch_dir.h"
#include "utilities/training_dummy.h"

namespace pavouk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The states a machine entered, in order.
struct StateLog {
    std::vector<std::string> names;
    [[nodiscard]] bool has(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    /// Whether `later` was entered some time after `first`.
    [[nodiscard]] bool after(const std::string& first, const std::string& later) const {
        auto a = std::find(names.begin(), names.end(), first);
        return a != names.end() && std::find(a, names.end(), later) != names.end();
    }
    [[nodiscard]] std::string text() const {
        std::string out;
        for (const std::string& n : names) out += n + " > ";
        return out;
    }
};

class KindBehaviour : public ::testing::Test {
protected:
    pavouk::testing::TempDir dir{"pavouk-kind-behaviour"};
    Log log;
    LogCapture captured{log};
    std::unique_ptr<Engine> engine;
    std::vector<std::unique_ptr<StateLog>> logs;

    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        config.seed = 5;
        config.dataDir = dir / "data";
        config.contentDir = PAVOUK_CONTENT_DIR;
        engine = Engine::create(log, config);
        ASSERT_TRUE(engine);
    }

    World& world() { return engine->world(); }

    /// The 80 × 80 m floor (top at y 0) for the navigation, and optionally more ground and links.
    void floor(NavGeometry g = {}) {
        g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(80, 0.2f, 80), {});
        auto* nav = world().service<NavigationService>();
        ASSERT_TRUE(nav);
        nav->setNavMesh(buildNavMesh(g, NavBuildSettings{}, log));
    }

    /// A player that takes bites without dying.
    SceneObject& player(const Vec3& position) {
        SceneObject& p = world().createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(position);
        p.addComponent<BoxCollider>().size = Vec3(0.8f, 1.8f, 0.8f);
        p.addComponent<TrainingDummy>();
        return p;
    }

    /// A spider of `kind` facing `yaw` degrees (0: +z), with its states logged.
    AIBehaviors& spider(const std::string& kind, const Vec3& position, float yaw, StateLog** states) {
        auto* templates = world().service<TemplateLibrary>();
        SceneObject* o = templates->spawn(TemplateRef{"templates/spiders/" + kind + ".json"}, position,
                                          angleAxis(yaw, kUp));
        EXPECT_TRUE(o) << kind;
        AIBehaviors* fsm = o->getComponent<AIBehaviors>();
        logs.push_back(std::make_unique<StateLog>());
        StateLog* l = logs.back().get();
        fsm->onStateChanged = [l](BaseState* now, BaseState*) { l->names.push_back(now ? now->name : "-"); };
        if (states) *states = l;
        return *fsm;
    }

    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) engine->frame(kDt);
    }
    bool runUntil(float seconds, const std::function<bool()>& done) {
        engine->runUntil(done, static_cast<int>(seconds / kDt), kDt);
        return done();
    }
    static std::string current(const AIBehaviors& fsm) { return fsm.current() ? fsm.current()->name : "-"; }
};

// The pack caller: its call on first sight, or when hurt, sends a neighbour that had not noticed the
// player to its side, and the neighbour goes on to seek.
TEST_F(KindBehaviour, PackCallerBringsANeighbourThatHadNotNoticedThePlayer) {
    struct Case {
        const char* cause;
        Vec3 playerAt;  // in the caller's view, or still beyond every spider's sight and hearing
        bool hurt;
    };
    // The far spot is out of sight and hearing yet inside the activator's far radius (40 m is enough).
    for (const Case& c : {Case{"sight", Vec3(0, 0, 12), false}, Case{"hurt", Vec3(40, 0, -8), true}}) {
        SCOPED_TRACE(c.cause);
        SetUp();
        logs.clear();
        floor();
        // Out of everyone's sight and hearing until the difficulty's opening (0.1 s) has passed.
        SceneObject& hero = player(Vec3(40, 0, -8));  // beside both, outside both views
        StateLog *callerLog = nullptr, *neighbourLog = nullptr;
        // The neighbour stands behind the caller facing away, out of sight and hearing of the player.
        AIBehaviors& caller = spider("geolycos", Vec3(0), 0, &callerLog);
        AIBehaviors& neighbour = spider("geolycos", Vec3(0, 0, -16), 180, &neighbourLog);
        run(1.2f);  // past the distance activator's first look, which switches near spiders on
        EXPECT_FALSE(neighbourLog->has("Help")) << neighbourLog->text();
        hero.transform().setPosition(c.playerAt);
        if (c.hurt) caller.object().sendMessage(msg::Damage, 20.0f);

        ASSERT_TRUE(runUntil(3, [&] { return callerLog->has("Get Help"); })) << callerLog->text();
        ASSERT_TRUE(runUntil(1, [&] { return neighbourLog->has("Help"); })) << neighbourLog->text();
        auto* help = neighbour.GetState<HelpState>();
        ASSERT_TRUE(help);
        EXPECT_LT(glm::length(help->helpPoint - caller.transform().position()), 0.5f);
        // Nothing but the call got it going: it was idling or patrolling until then.
        for (const std::string& n : neighbourLog->names) {
            if (n == "Help") break;
            EXPECT_TRUE(n == "Idle" || n == "Patrol") << neighbourLog->text();
        }
        ASSERT_TRUE(runUntil(8, [&] { return current(neighbour) == "Seek"; })) << neighbourLog->text();
        EXPECT_TRUE(neighbourLog->after("Help", "Seek"));
        // With the player out of reach it goes all the way; in view it may turn on the player earlier.
        if (c.hurt) {
            EXPECT_LT(glm::length(neighbour.transform().position() - help->helpPoint), 4.5f)
                << "it came over";
        }
        EXPECT_TRUE(runUntil(2, [&] { return callerLog->after("Get Help", "Seek"); })) << callerLog->text();
    }
}

// The healer: badly hurt it runs away from the player, stands and heals once clear, and comes back.
TEST_F(KindBehaviour, HealerFleesHealsAndComesBack) {
    floor();
    SceneObject& hero = player(Vec3(0, 0, 6));
    StateLog* states = nullptr;
    AIBehaviors& fsm = spider("cicurina", Vec3(0), 0, &states);
    run(1.2f);  // past the distance activator's first look, which switches near spiders on
    const float full = fsm.maxHealth;
    fsm.object().sendMessage(msg::Damage, full * 0.75f);
    ASSERT_TRUE(runUntil(2, [&] { return current(fsm) == "Flee"; })) << states->text();
    const float before = glm::length(fsm.transform().position() - hero.transform().position());
    ASSERT_TRUE(runUntil(8, [&] { return current(fsm) == "Healing"; })) << states->text();
    EXPECT_GT(glm::length(fsm.transform().position() - hero.transform().position()), before + 4)
        << "it got away from the player";
    const float atStart = fsm.health;
    EXPECT_LE(atStart, full * 0.35f);
    ASSERT_TRUE(runUntil(8, [&] { return current(fsm) != "Healing"; })) << states->text();
    EXPECT_EQ(current(fsm), "Seek") << states->text();
    EXPECT_GT(fsm.health, full * 0.9f);
    EXPECT_LE(fsm.health, full);
    EXPECT_TRUE(states->after("Flee", "Healing"));
    EXPECT_FALSE(states->has("Dead"));
}

// The jumper: seeking a player beyond a gap it waits on the link and jumps it, then seeks on.
TEST_F(KindBehaviour, JumperLeapsTheGapByItsLink) {
    // The floor ends at z 24; beyond a 2 m gap a platform a metre up, joined to it by a link.
    NavGeometry full;
    full.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(40, 0.2f, 48), {});  // z -24..24
    full.addBox(Mat4(1), Vec3(0, 0.9f, 30), Vec3(8, 0.2f, 8), {});    // z 26..34
    full.addLink({.start = Vec3(0, 0, 23.3f), .end = Vec3(0, 1, 26.6f), .bidirectional = true});
    auto* nav = world().service<NavigationService>();
    ASSERT_TRUE(nav);
    nav->setNavMesh(buildNavMesh(full, NavBuildSettings{}, log));
    player(Vec3(0, 1, 31));
    StateLog* states = nullptr;
    AIBehaviors& fsm = spider("acid_spider", Vec3(0, 0, 12), 0, &states);
    auto* agent = fsm.object().getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    bool agentOffInJump = false;
    ASSERT_TRUE(runUntil(12, [&] {
        if (current(fsm) == "Jump" && !agent->enabled()) agentOffInJump = true;
        return states->after("Jump", "Seek");
    })) << states->text();
    EXPECT_TRUE(agentOffInJump) << "the jump is its own, not the crowd's";
    EXPECT_GT(fsm.transform().position().z, 26) << "landed on the far side";
    EXPECT_GT(fsm.transform().position().y, 0.7f);
    // And it reaches the player there.
    EXPECT_TRUE(runUntil(6, [&] { return current(fsm) == "Attack"; })) << states->text();
}

// The armoured kind: a hit while whole only makes it flinch; once battered a hit closes its plates,
// and hits on them do a quarter of their damage until they open again.
TEST_F(KindBehaviour, ArmouredKindDefendsWhenBatteredAndTakesLessDamage) {
    floor();
    player(Vec3(0, 0, -45));  // behind it and out of hearing, yet near enough to keep it switched on
    StateLog* states = nullptr;
    AIBehaviors& fsm = spider("robot_spider", Vec3(0), 0, &states);
    run(1.2f);  // past the distance activator's first look, which switches near spiders on
    const float full = fsm.health;
    fsm.object().sendMessage(msg::Damage, 10.0f);
    ASSERT_TRUE(runUntil(2, [&] { return current(fsm) == "Seek"; })) << states->text();
    EXPECT_FALSE(states->has("Defend")) << "one light hit: no defence";
    EXPECT_FLOAT_EQ(fsm.health, full - 10);

    // Battered: the next hit closes the plates.
    run(3);  // past the got-hit cooldown
    fsm.object().sendMessage(msg::Damage, 50.0f);
    EXPECT_FLOAT_EQ(fsm.health, full - 60) << "the hit that starts the defence lands whole";
    ASSERT_TRUE(runUntil(2, [&] { return current(fsm) == "Defend"; })) << states->text();
    EXPECT_TRUE(fsm.isDefending);
    const float defended = fsm.health;
    fsm.object().sendMessage(msg::Damage, 40.0f);
    EXPECT_FLOAT_EQ(fsm.health, defended - 10) << "a quarter gets through the plates";
    EXPECT_EQ(current(fsm), "Defend") << "hits on the plates do not break the defence";

    ASSERT_TRUE(runUntil(5, [&] { return current(fsm) != "Defend"; })) << states->text();
    EXPECT_EQ(current(fsm), "Seek");
    EXPECT_FALSE(fsm.isDefending);
    EXPECT_FLOAT_EQ(fsm.GetDamageMultiplier(), 1) << "the plates open again";
    run(3);
    const float open = fsm.health;
    fsm.object().sendMessage(msg::Damage, 40.0f);
    EXPECT_FLOAT_EQ(fsm.health, open - 40);
}

// The wandering enemy: it loads cleanly, roams with no player in view, and dies leaving its remains.
TEST_F(KindBehaviour, WandererRoamsAndDiesLeavingRemains) {
    floor();
    player(Vec3(0, 0, -35));
    auto* templates = world().service<TemplateLibrary>();
    SceneObject* w =
        templates->spawn(TemplateRef{"templates/spiders/wanderer.json"}, Vec3(0), angleAxis(0.0f, kUp));
    ASSERT_TRUE(w);
    auto* enemy = w->getComponent<creeper>();
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->animator) << "driven by the spider controller on its own object";
    float farthest = 0;
    for (int i = 0; i < static_cast<int>(12 / kDt); ++i) {
        engine->frame(kDt);
        farthest = std::max(farthest, glm::length(w->transform().position()));
    }
    EXPECT_GT(farthest, 2.0f) << "it wanders";
    for (const LogLine& line : captured.lines())
        if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;

    ASSERT_FALSE(world().find("impact_blood"));
    ObjectRef alive(w);
    w->sendMessage(msg::Damage, enemy->hitpoints + 1);
    run(0.2f);
    EXPECT_FALSE(alive.get()) << "destroyed on death";
    EXPECT_TRUE(world().find("impact_blood")) << "its remains are left where it died";
}

}  // namespace
}  // namespace pavouk
