// The wandering melee enemy: sight, chase and bite, wandering on the navigation mesh, the hit
// reaction and its sounds, and death.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "ai/ai_fixture.h"
#include "ai/enemy/creeper.h"
#include "anim/animator.h"
#include "anim/controller.h"
#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "core/content.h"
#include "messages.h"
#include "physics/rigid_body.h"
#include "scene/templates.h"
#include "scratch_dir.h"

namespace pavouk::ai_test {
namespace {

/// Counts the "Damage" that reaches it.
class DamageProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "DamageProbe";
    static void describe(TypeBuilder<DamageProbe>& t) { t.operation(msg::Damage, &DamageProbe::Damage); }
    float taken = 0;
    int hits = 0;
    void Damage(float amount) {
        taken += amount;
        ++hits;
    }
};

/// One still state and the three parameters the enemy writes.
std::shared_ptr<const AnimatorController> creeperController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"speed", ParameterType::Float, 0},
                     {"gethit", ParameterType::Bool, 0},
                     {"attack", ParameterType::Bool, 0}};
    AnimatorLayerDef layer;
    layer.name = "Base Layer";
    AnimatorStateDef idle;
    idle.name = "Idle";
    idle.nameHash = Animator::stringToHash("Idle");
    idle.fullPathHash = Animator::stringToHash("Base Layer.Idle");
    idle.loop = true;
    layer.states.push_back(idle);
    c->layers.push_back(std::move(layer));
    return c;
}

/// The 40 × 40 m floor with a navigation mesh, sound, and remains to spawn from a content folder.
struct CreeperWorld {
    pavouk::testing::TempDir dir{"pavouk-creeper"};
    AiWorld w{true};
    Content& sounds = w.world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
    AudioService& audio =
        w.world.addService(std::make_unique<AudioService>(w.world, AudioDeviceMode::Silent));
    std::unique_ptr<Content> remains;
    SceneObject* rig = nullptr;
    SceneObject* player = nullptr;
    DamageProbe* playerDamage = nullptr;

    SceneObject* enemyObject = nullptr;
    creeper* enemy = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    AudioSource* voice = nullptr;

    CreeperWorld() {
        std::filesystem::create_directories(dir / "templates");
        pavouk::testing::writeText(dir / "templates" / "remains.json",
                                   R"({"object": {"name": "Creeper remains"}})");
        remains = std::make_unique<Content>(dir.path());
        w.world.addService(std::make_unique<TemplateLibrary>(w.world, *remains));
    }

    /// The player below a parent that takes its hits, as the player's rig has it.
    void addPlayer(const Vec3& position) {
        rig = &w.world.createObject("Rig");
        playerDamage = &rig->addComponent<DamageProbe>();
        player = &w.player(position);
        player->setParent(rig);
    }

    /// The enemy at the origin looking along +z. Its agent does not turn it (so what it sees stays
    /// put), stops short of the player, and gets up to speed at once.
    void addEnemy(const Vec3& position = {0, 0, 0}) {
        enemyObject = &w.world.createObject("Creeper");
        enemyObject->setActive(false);
        enemyObject->transform().setPosition(position);
        agent = &enemyObject->addComponent<NavMeshAgent>();
        agent->updateRotation = false;
        agent->stoppingDistance = 1.2f;
        agent->acceleration = 1000;
        animator = &enemyObject->addComponent<Animator>();
        animator->setController(creeperController());
        voice = &enemyObject->addComponent<AudioSource>();
        voice->playOnAwake = false;
        enemy = &enemyObject->addComponent<creeper>();
        enemy->hurtSounds = {
            {"sounds/araneus_hurt.json"}, {"sounds/cicurina_hurt.json"}, {"sounds/geolycos_hurt.json"}};
        enemy->spawnobject = {"templates/remains.json"};
        enemy->wanderTimer = 100;  // no wandering unless a test asks for it
        enemyObject->setActive(true);
        enemy->timer = 0;  // enabling primes the first wander target for the first frame
    }

    [[nodiscard]] bool attack() const { return animator->getBool("attack"); }
    [[nodiscard]] bool gethit() const { return animator->getBool("gethit"); }
    [[nodiscard]] float facingError() const {
        return angleBetween(player->transform().position() - enemyObject->transform().position(),
                            enemyObject->transform().forward());
    }
};

Vec3 around(float metres, float degreesOffForward) {
    const float r = glm::radians(degreesOffForward);
    return {metres * std::sin(r), 0, metres * std::cos(r)};
}

TEST(creeper, FindsItsPartsAndThePlayerWhenEnabled) {
    CreeperWorld c;
    c.addPlayer({0, 0, 10});
    c.addEnemy();
    EXPECT_EQ(c.enemy->agent.get(), c.agent);
    EXPECT_EQ(c.enemy->animator.get(), c.animator);
    EXPECT_EQ(c.enemy->myaudio.get(), c.voice);
    EXPECT_EQ(c.enemy->player.get(), c.player);

    // Each time it becomes active again the wander clock is primed and the health taken as seen.
    c.enemyObject->setActive(false);
    c.enemy->hitpoints = 40;
    c.enemyObject->setActive(true);
    EXPECT_EQ(c.enemy->timer, c.enemy->wanderTimer);
    EXPECT_EQ(c.enemy->oldhitpoints, 40);
    c.w.step();
    EXPECT_FALSE(c.gethit()) << "a change while switched off is no hit";
}

TEST(creeper, RunsAtWhatItSeesAndWalksTowardWhatItDoesNot) {
    struct Case {
        const char* what;
        Vec3 player;
        float speed;
    } cases[] = {
        {"10 m, 30 deg off its nose: in view", around(10, 30), 5},
        {"10 m, 59 deg: just inside the cone", around(10, 59), 5},
        {"10 m, 61 deg: just outside", around(10, 61), 2},
        {"10 m behind", around(10, 180), 2},
        {"19.5 m ahead: within sight", around(19.5f, 0), 5},
        {"22 m ahead: beyond sight", around(22, 0), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CreeperWorld c;
        const Vec3 start{0, 0, -8};  // every player position on the floor
        c.addPlayer(start + k.player);
        c.addEnemy(start);
        const Vec3 target = start + k.player;
        const float before = glm::distance(k.player, Vec3(0));
        for (int i = 0; i < 32; ++i) {
            c.w.step();
            ASSERT_FALSE(c.attack()) << "frame " << i << ": out of bite range";
        }
        EXPECT_EQ(c.agent->speed, k.speed);
        EXPECT_NEAR(glm::length(c.agent->velocity()), k.speed, 0.15f);
        EXPECT_FLOAT_EQ(c.animator->getFloat("speed"), glm::length(c.agent->velocity()));
        EXPECT_NEAR(glm::distance(c.agent->destination(), target), 0, 0.05f) << "heads for the player";
        const float now = glm::distance(target, c.enemyObject->transform().position());
        EXPECT_NEAR(before - now, k.speed * 0.5f, 0.5f) << "closed in at that speed for half a second";
    }
}

TEST(creeper, BitesWhatIsCloseInFrontAndTurnsToFaceIt) {
    CreeperWorld c;
    c.addPlayer(around(1, 20));
    c.addEnemy();
    c.w.step();
    EXPECT_TRUE(c.attack());
    EXPECT_NEAR(c.facingError(), 20 * (1 - 8 * kFrame), 0.3f) << "a frame time × 8 of the way";
    c.w.step(31);
    EXPECT_TRUE(c.attack());
    EXPECT_LT(c.facingError(), 1);
    EXPECT_EQ(c.playerDamage->hits, 0) << "the bite harms only through the animation's event";

    c.enemy->Attack();
    EXPECT_EQ(c.playerDamage->hits, 1);
    EXPECT_EQ(c.playerDamage->taken, 50) << "sent upwards from the player";

    // Stepping back out of range ends the bite.
    c.player->transform().setPosition(around(3, 0));
    c.w.step();
    EXPECT_FALSE(c.attack());
}

TEST(creeper, HitsShowForOneFrameAndSoundWithoutRepeatingTheLastClip) {
    CreeperWorld c;
    c.addPlayer(around(10, 180));
    c.addEnemy();
    c.w.step();
    ASSERT_FALSE(c.gethit());

    c.enemy->Damage(10);
    ASSERT_TRUE(c.voice->isPlaying());
    const std::string first = c.voice->clip.path;
    EXPECT_EQ(c.enemy->hurtSounds[0].path, first) << "the clip played moves to the front";
    EXPECT_NE(first, "sounds/araneus_hurt.json") << "the front clip is never drawn";
    EXPECT_GE(c.voice->pitch, 0.9f);
    EXPECT_LE(c.voice->pitch, 1.0f);
    const auto order = c.enemy->hurtSounds;
    c.enemy->Damage(15);  // the same frame, the sound still playing
    EXPECT_EQ(c.voice->clip.path, first) << "no new sound over one that plays";
    EXPECT_EQ(c.enemy->hurtSounds, order);
    EXPECT_EQ(c.enemy->hitpoints, 75) << "both hits count";

    c.w.step();
    EXPECT_TRUE(c.gethit());
    c.w.step();
    EXPECT_FALSE(c.gethit()) << "one frame for both hits";
    c.w.step(3);
    EXPECT_FALSE(c.gethit());
    c.enemy->Damage(1);
    c.w.step();
    EXPECT_TRUE(c.gethit());

    // Hit after hit with the sound over each time: never the same clip twice running.
    std::set<std::string> heard;
    std::string last = c.voice->clip.path;
    c.enemy->hitpoints = 1000;
    for (int i = 0; i < 30; ++i) {
        c.voice->stop();
        c.enemy->Damage(1);
        ASSERT_TRUE(c.voice->isPlaying());
        EXPECT_NE(c.voice->clip.path, last) << "hit " << i;
        last = c.voice->clip.path;
        heard.insert(last);
    }
    EXPECT_EQ(heard.size(), 3u);

    // Below zero it no longer cries out, but hits still count.
    c.voice->stop();
    c.enemy->hitpoints = -1;
    c.enemy->Damage(2);
    EXPECT_FALSE(c.voice->isPlaying());
    EXPECT_EQ(c.enemy->hitpoints, -3);
}

TEST(creeper, DeathLeavesRemainsPushesNearbyBodiesAndRemovesTheEnemy) {
    CreeperWorld c;  // no player, so it stands where it dies
    c.addEnemy({3, 0, 2});
    c.enemyObject->transform().setRotation(angleAxis(90, kUp));
    c.w.step();
    // Weightless crates, so every change of their motion is the blast's.
    auto crate = [&](const char* name, const Vec3& at, bool body) {
        SceneObject& o = c.w.world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = Vec3(0.5f);
        if (body) o.addComponent<RigidBody>().useGravity = false;
        return &o;
    };
    SceneObject* near = crate("Near crate", {5, 0.5f, 2}, true);
    SceneObject* far = crate("Far crate", {9, 0.5f, 2}, true);
    SceneObject* wall = crate("Wall", {3, 0.5f, 4}, false);
    const Vec3 wallAt = wall->transform().position();
    c.w.step();

    const ObjectHandle enemy = c.enemyObject->handle();
    const Vec3 position = c.enemyObject->transform().position();
    c.enemy->Damage(100);  // exactly to zero
    c.w.step();
    EXPECT_EQ(c.w.world.get(enemy), nullptr);
    SceneObject* left = c.w.world.find("Creeper remains");
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(glm::distance(left->transform().position(), position), 0, 1e-4f);
    EXPECT_LT(angleBetween(left->transform().rotation(), angleAxis(90, kUp)), 0.1f);

    c.w.step(2);
    const Vec3 v = near->getComponent<RigidBody>()->velocity();
    EXPECT_GT(v.x, 0.5f) << "pushed away from where the enemy died";
    EXPECT_GT(v.y, 0.1f) << "and lifted";
    EXPECT_EQ(far->getComponent<RigidBody>()->velocity(), Vec3(0)) << "6 m off: out of reach";
    EXPECT_EQ(wall->transform().position(), wallAt);
}

TEST(creeper, WandersToPointsOnTheMeshNearItself) {
    CreeperWorld c;           // no player: only wandering
    c.addEnemy({17, 0, 17});  // near a corner, so many random points fall off the floor
    c.enemy->wanderTimer = 0.25f;
    c.enemy->wanderRadius = 6;
    std::set<std::pair<int, int>> seen;
    for (int pick = 0; pick < 12; ++pick) {
        const Vec3 from = c.enemyObject->transform().position();
        c.w.step(16);
        const Vec3 d = c.agent->destination();
        EXPECT_LE(std::abs(d.x), 20.01f) << "on the floor";
        EXPECT_LE(std::abs(d.z), 20.01f) << "on the floor";
        EXPECT_NEAR(d.y, 0, 0.3f);
        EXPECT_LE(glm::distance(Vec3(d.x, 0, d.z), Vec3(from.x, 0, from.z)), 6 + 1);
        EXPECT_EQ(c.agent->speed, 2) << "walks while it sees no one";
        seen.insert({static_cast<int>(std::floor(d.x * 4)), static_cast<int>(std::floor(d.z * 4))});
    }
    EXPECT_GE(seen.size(), 6u) << "a new random point each time";
    EXPECT_LT(c.enemy->timer, c.enemy->wanderTimer);
}

}  // namespace
}  // namespace pavouk::ai_test
