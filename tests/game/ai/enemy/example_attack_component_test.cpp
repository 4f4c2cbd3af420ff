// The enemy attack receiver: bites hurt the target and hold the stored "utok" flag for two seconds
// after each spider's last bite; shots fly at the target and hurt what they hit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/core/ai_messages.h"
#include "ai/enemy/enemy_projectile.h"
#include "ai/enemy/example_attack_component.h"
#include "ai/register_ai.h"
#include "ai/states/attack_state.h"
#include "core/content.h"
#include "messages.h"
#include "scene/templates.h"
#include "scratch_dir.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk::ai_test {
namespace {

/// Records the "Damage" an object receives.
class Wounds : public Component {
public:
    static constexpr std::string_view kTypeName = "Wounds";
    // Registers Damage under its message name, which is how the attack code reaches it without
    // knowing this type.
    static void describe(TypeBuilder<Wounds>& t) { t.operation(msg::Damage, &Wounds::Damage); }
    // A list rather than a sum, so a test sees both how many hits landed and how much each one
    // did.
    std::vector<float> taken;
    void Damage(float amount) { taken.push_back(amount); }
};

struct Biters {
    // Declared before the world so that it is destroyed after it: the settings store kept by the
    // world is closed before its folder goes.
    pavouk::testing::TempDir dir{"pavouk-ai-attack"};
    AiWorld w;
    Settings& settings = w.world.addService(Settings::open(dir.path() / "settings.db", w.log));
    SceneObject& player = w.player(Vec3(0, 0, 1));
    Wounds& wounds = player.addComponent<Wounds>();

    struct Spider {
        AIBehaviors* fsm;
        AttackState* attack;
        ExampleAttackComponent* receiver;
    };
    std::vector<Spider> spiders;

    explicit Biters(int count) {
        for (int i = 0; i < count; ++i) {
            AIBehaviors& fsm = w.enemy("Spider" + std::to_string(i), Vec3(static_cast<float>(i), 0, 0));
            // Starting in the probe state keeps the attack state from biting by itself; the bites
            // come from bite() alone.
            fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
            AttackState& attack = w.state<AttackState>(fsm, "Attack");
            attack.attackDamage = 7;
            auto& receiver = fsm.object().addComponent<ExampleAttackComponent>();
            w.activate(fsm);
            spiders.push_back({&fsm, &attack, &receiver});
        }
        w.step();
    }
    // Delivers a melee attack as the machine would, by message name. The target may be null, which
    // stands for an enemy that has lost sight of its prey.
    void bite(int spider, SceneObject* target) {
        const Spider& s = spiders[static_cast<std::size_t>(spider)];
        const AttackData data{s.fsm, s.attack, ObjectRef(target)};
        EXPECT_TRUE(sendToComponent(*s.receiver, msg::MeleeAttack.name, Arg(data), true));
    }
    // Stops at the frame nearest to t. For t = 0.1 that is frame 6, at 0.094 s, because adding
    // half a frame gives 0.102.
    void runTo(float t) {
        while (w.world.time().time + kFrame / 2 < t) w.step();
    }
    // The default of -1 tells a flag that was never written from one that was cleared to 0.
    int utok() const { return settings.getInt(kUtok, -1); }
};

// The flag is one stored value shared by all spiders, while the two-second reset belongs to each
// receiver. In the first case the bite at 1.5 s moves the only reset from 2 s to 3.5 s, so the
// flag is still 1 at 2.1 and 3.4 and 0 at 3.6.
TEST(ExampleAttackComponent, UtokFallsTwoSecondsAfterEachSpidersOwnLastBite) {
    struct Bite {
        int spider;
        float at;
    };
    struct Probe {
        float at;
        int utok;
    };
    struct Case {
        const char* what;
        int spiders;
        std::vector<Bite> bites;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"one spider biting twice 1.5 s apart",
         1,
         {{0, 0}, {0, 1.5f}},
         {{0.1f, 1}, {1.9f, 1}, {2.1f, 1}, {3.4f, 1}, {3.6f, 0}}},
        // The second spider's bite does not move the first one's reset.
        {"two spiders, the second biting 1.5 s after the first",
         2,
         {{0, 0}, {1, 1.5f}},
         {{0.1f, 1}, {1.9f, 1}, {2.1f, 0}, {3.4f, 0}, {3.6f, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Biters b(k.spiders);
        // The fixture has already stepped a frame, so the times in the table are counted from
        // here.
        const float t0 = b.w.world.time().time;
        std::size_t next = 0;
        for (const Probe& p : k.probes) {
            // Fires the bites due before this probe, then runs on to it. Probe 0.1 takes the bite
            // at 0, probe 1.9 the one at 1.5. As next never goes back, bites and probes must both
            // be listed in order of time.
            while (next < k.bites.size() && k.bites[next].at < p.at) {
                b.runTo(t0 + k.bites[next].at);
                b.bite(k.bites[next].spider, &b.player);
                ++next;
            }
            b.runTo(t0 + p.at);
            EXPECT_EQ(b.utok(), p.utok) << "at " << p.at << " s";
        }
        // Each bite hurts once with the attack state's 7, whichever spider gave it.
        EXPECT_EQ(b.wounds.taken, std::vector<float>(k.bites.size(), 7.0f));
    }
}

TEST(ExampleAttackComponent, ABiteWithoutATargetSetsAndClearsUtokButHurtsNobody) {
    Biters b(1);
    b.bite(0, nullptr);
    EXPECT_EQ(b.utok(), 1);
    // 128 frames make up the two seconds; one more lets the reset take effect.
    b.w.step(2 * 64 + 1);
    EXPECT_EQ(b.utok(), 0);
    EXPECT_TRUE(b.wounds.taken.empty());
    EXPECT_EQ(b.w.capture.count(LogLevel::Error), 0u);
}

TEST(ExampleAttackComponent, AShotWithoutATargetNamesTheEnemyAndFiresNothing) {
    Biters b(1);
    // The attack state sits on a child of the enemy, as in the game's spiders.
    SceneObject& holder = b.w.world.createObject("States", &b.spiders[0].fsm->object());
    AttackState& ranged = holder.addComponent<AttackState>();
    // Counted after the holder was made, so a projectile would be the only thing to raise it.
    const std::size_t before = b.w.world.objectCount();
    const AttackData data{b.spiders[0].fsm, &ranged, ObjectRef()};
    sendToComponent(*b.spiders[0].receiver, msg::RangedAttack.name, Arg(data), true);
    // The message names the enemy, Spider0, and not States, the object the attack state sits on.
    EXPECT_TRUE(b.w.capture.contains(
        "attackData.target is null, you may want to have a NoPlayerInSight trigger on the AI 'Spider0'"));
    EXPECT_EQ(b.w.world.objectCount(), before);
}

TEST(ExampleAttackComponent, AShotFliesAtTheTargetPastItsShooterAndHurtsOnce) {
    pavouk::testing::TempDir dir{"pavouk-ai-shot"};
    {
        std::filesystem::create_directories(dir.path() / "templates");
        std::ofstream(dir.path() / "templates" / "spit.json")
            << R"({"object": {"name": "Spit", "components": [{"type": "EnemyProjectile", "speed": 16}]}})";
    }
    AiWorld w;
    // The template names its component by type, so EnemyProjectile has to be registered before the
    // shot is spawned.
    registerAiTypes(w.world.types());
    Content& content = w.world.addService(std::make_unique<Content>(dir.path()));
    w.world.addService(std::make_unique<TemplateLibrary>(w.world, content));
    SceneObject& player = w.player(Vec3(0, 0.5f, 8));
    Wounds& wounds = player.addComponent<Wounds>();

    AIBehaviors& fsm = w.enemy("Spitter", Vec3(0));
    fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
    AttackState& attack = w.state<AttackState>(fsm, "Spit");
    attack.attackDamage = 12;
    // The spider's own body lies across the line of fire.
    fsm.object().addComponent<BoxCollider>().size = Vec3(1, 2, 3);
    SceneObject& mouth = w.world.createObject("Mouth", &fsm.object());
    mouth.transform().setLocalPosition(Vec3(0, 0.5f, -2));  // behind it: the shot crosses the body
    auto& receiver = fsm.object().addComponent<ExampleAttackComponent>();
    // Relative to the content folder, where the template was written above.
    receiver.projectileObject.path = "templates/spit.json";
    receiver.launchPointWeapon = &mouth;
    w.activate(fsm);
    w.step();

    const AttackData data{&fsm, &attack, ObjectRef(&player)};
    ASSERT_TRUE(sendToComponent(receiver, msg::RangedAttack.name, Arg(data), true));
    EXPECT_TRUE(w.capture.contains("Attacked target 'Player' with attack state named 'Spit' with damage 12"));
    attack.attackDamage = 99;  // the shot keeps the damage it was fired with
    // The shot exists as soon as the message returns, before any step.
    SceneObject* shot = w.world.find("Spit");
    ASSERT_NE(shot, nullptr);
    // The 24 frames left after the impact would show a second hit, which the single entry of 12
    // below rules out.
    w.step(64);  // 10 m at 16 m/s: 40 frames
    EXPECT_EQ(wounds.taken, std::vector<float>{12.0f});
    EXPECT_EQ(w.world.find("Spit"), nullptr);
}

}  // namespace
}  // namespace pavouk::ai_test
