// Health and armour: the armour rule, the readouts, regeneration, the hurt sounds, the recoil kick,
// death, and the health and armour boxes.

#include <cmath>
#include <fstream>
#include <set>

#include "physics/rigid_body.h"
#include "player/arscript.h"
#include "player/hpscript.h"
#include "player/vitals_text.h"
#include "player_fixture.h"
#include "render/mesh_renderer.h"
#include "scene/templates.h"

namespace pavouk::player_test {
namespace {

// Points are divided by ten and a half goes to the even neighbour: 25 gives 2.5 and shows 2, 35
// gives 3.5 and shows 4, while 5 gives 0.5 and shows 0. Negative points show 0, and there is no
// cap at 100, as 2500 shows 250.
TEST(Readout, TenthsRoundedHalfToEvenAndNeverBelowZero) {
    struct Case {
        float points;
        const char* shown;
    } cases[] = {{25, "2"},     {35, "4"},     {15, "2"},    {-40, "0"},  {-4, "0"},     {0, "0"},
                 {1000, "100"}, {2500, "250"}, {999, "100"}, {994, "99"}, {1001, "100"}, {5, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(readoutText(kHealthPrefix, c.points), std::string("Health : ") + c.shown);
        EXPECT_EQ(readoutText(kArmourPrefix, c.points), std::string("Armor  : ") + c.shown);
    }
    // NaN has no integer to round to, so the readout has to settle on 0 for it.
    EXPECT_EQ(readoutValue(std::nanf("")), 0);
}

struct Vitals : PlayerWorld {
    Rig rig;
    Text* health = nullptr;
    Text* armour = nullptr;
    RawImage* pain = nullptr;

    void SetUp() override {
        floor();
        // The text fields, overlay and voice are wired inside the callback, so they are in place
        // before the step below runs.
        rig = makeRig({0, 0, 0}, [&](Rig& r) {
            SceneObject& canvas = world.createObject("Canvas", r.root);
            canvas.addComponent<Canvas>();
            health = &world.createObject("Health", &canvas).addComponent<Text>();
            armour = &world.createObject("Armor", &canvas).addComponent<Text>();
            pain = &world.createObject("Pain", &canvas).addComponent<RawImage>();
            r.pc->healthtext = health;
            r.pc->ARMORtext = armour;
            r.pc->painflashtexture = pain;
            auto& voice = r.player->addComponent<AudioSource>();
            voice.playOnAwake = false;
            r.pc->myAudioSource = &voice;
            r.pc->hurtsounds = {{"sounds/hurt_1.json"}, {"sounds/hurt_2.json"}, {"sounds/hurt_3.json"}};
        });
        steps(1);
    }
    AudioSource& voice() const { return *rig.pc->myAudioSource; }
};

// Nothing spills over: with 30 armour a hit of 50 leaves armour at 0, not -20, and the other 20
// points are lost instead of reaching health. No frame runs between setting the values and reading
// them, so regeneration cannot blur the exact comparisons.
TEST_F(Vitals, ArmourSoaksWholeHitsWhileAnyIsLeft) {
    struct Case {
        float armour, health, hit;
        float armourAfter, healthAfter;
        const char* readout;
    } cases[] = {
        {30, 1000, 50, 0, 1000, "Armor  : 0"},  // the whole hit goes to armour, however large
        {0, 1000, 50, 0, 950, "Armor  : 0"},    // no armour: health takes it
        {1000, 500, 5000, 0, 500, "Armor  : 0"}, {1000, 1000, 250, 750, 1000, "Armor  : 75"},
        {0, 30, 100, 0, -70, "Armor  : 0"},  // health may go below zero before the death check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "armour " << c.armour << " hit " << c.hit);
        rig.pc->ARpoints = c.armour;
        rig.pc->hitpoints = c.health;
        rig.pc->Damage(c.hit);
        EXPECT_EQ(rig.pc->ARpoints, c.armourAfter);
        EXPECT_EQ(rig.pc->hitpoints, c.healthAfter);
        EXPECT_EQ(armour->text, c.readout);
    }
}

TEST_F(Vitals, DamageArrivesAsTheDamageMessageFromAnyChild) {
    rig.pc->ARpoints = 0;
    rig.pc->hitpoints = 900;
    SceneObject& hitBox = world.createObject("Head", rig.player);
    hitBox.sendMessageUpwards(msg::Damage, 40.0f);
    EXPECT_EQ(rig.pc->hitpoints, 860);
}

// A hit of 30 gives a kick of 10, which is scaled by 20 and the frame time. The angle is read
// before and after with no step between, so this is the kick alone.
TEST_F(Vitals, HitsKickTheViewByAThirdOfTheDamage) {
    const float before = rig.pitch->rotationY;
    rig.pc->Damage(30);
    EXPECT_NEAR(rig.pitch->rotationY - before, kDt * 10 * 20, 1e-4f);
}

TEST_F(Vitals, RegenerationOvershootsByOneFrameThenStops) {
    rig.pc->hitpoints = 995;
    // At 100 points a second, a 0.02 s step adds 2. Health of 999 is still below 1000 and gets a
    // full 2, reaching 1001; from there nothing is added and nothing is trimmed back. The readout
    // rounds 100.1 to 100.
    const float expected[] = {997, 999, 1001, 1001, 1001};
    for (const float hp : expected) {
        world.step(0.02f);
        EXPECT_NEAR(rig.pc->hitpoints, hp, 1e-3f);
    }
    EXPECT_EQ(health->text, "Health : 100");
}

TEST_F(Vitals, ARecentBiteSuspendsRegeneration) {
    rig.pc->hitpoints = 500;
    // While this setting is 1 health must not move at all, hence the exact comparison. Back at 0,
    // thirty frames add health at 100 points a second.
    settings.setInt("utok", 1);
    steps(30);
    EXPECT_EQ(rig.pc->hitpoints, 500);
    settings.setInt("utok", 0);
    steps(30);
    EXPECT_NEAR(rig.pc->hitpoints, 500 + 100 * 30 * kDt, 0.01f);
}

TEST_F(Vitals, CreationClearsTheBiteFlag) {
    settings.setInt("utok", 1);
    makeRig({5, 0, 0});
    // The default of 7 tells a flag stored as 0 from a key that is missing.
    EXPECT_EQ(settings.getInt("utok", 7), 0);
}

TEST_F(Vitals, PainOverlayClearsAtStartAndFollowsHealthOverHalfASecond) {
    EXPECT_EQ(pain->fadeAlpha(), 0) << "fully transparent at start";
    // Without this, health would climb and move the fade's target during the test.
    rig.pc->regen = 0;
    rig.pc->hitpoints = 250;
    // Each frame starts a new half-second fade toward 1 - health / 1000 from where the last one has
    // got to: the frame after it starts, a fade has gone a frame time's share of the way.
    steps(2);
    EXPECT_NEAR(pain->fadeAlpha(), 0.75f * (kDt / 0.5f), 1e-4f);
    steps(29);
    // Each frame closes kDt / 0.5 of the gap that is left, so after n shares the gap is (1 - kDt /
    // 0.5) to the power n. The first of the 31 steps so far just starts a fade, which leaves 30
    // shares.
    EXPECT_NEAR(pain->fadeAlpha(), 0.75f * (1 - std::pow(1 - kDt / 0.5f, 30.0f)), 1e-3f);
    steps(300);
    EXPECT_NEAR(pain->fadeAlpha(), 0.75f, 1e-3f);
    rig.pc->hitpoints = 1800;  // above the constant 1000: clear, not negative
    steps(300);
    EXPECT_NEAR(pain->fadeAlpha(), 0, 1e-3f);
    // 0.5 / 1000 gives an alpha of 0.9995, while 0.5 / 50 would give 0.99, outside the tolerance.
    rig.pc->hitpoints = 0.5f;  // the divisor is 1000, not the maximum
    rig.pc->maxhitpoints = 50;
    steps(300);
    EXPECT_NEAR(pain->fadeAlpha(), 1 - 0.5f / 1000, 1e-3f);
}

TEST_F(Vitals, HurtSoundsNeverRepeatTheLastClip) {
    std::set<std::string> heard;
    std::string last;
    for (int i = 0; i < 40; ++i) {
        // A hit picks no new clip while one is playing, so each round has to silence the last.
        voice().stop();
        rig.pc->Damage(1);
        ASSERT_TRUE(voice().isPlaying());
        const std::string clip = voice().clip.path;
        EXPECT_NE(clip, last) << "hit " << i;
        EXPECT_EQ(rig.pc->hurtsounds[0].path, clip) << "the clip just played moves to position 0";
        EXPECT_GE(voice().pitch, 0.9f);
        EXPECT_LE(voice().pitch, 1.0f);
        heard.insert(clip);
        last = clip;
    }
    EXPECT_EQ(heard.size(), 3u) << "the others are drawn at random";
}

TEST_F(Vitals, NoNewHurtSoundWhileOnePlaysOrOnceHealthIsBelowZero) {
    rig.pc->Damage(1);
    const std::string first = voice().clip.path;
    // A played clip moves to the front of the list, so an unchanged order shows that no clip was
    // drawn.
    const auto order = rig.pc->hurtsounds;
    // Armour would take the hit and hide the change in health.
    rig.pc->ARpoints = 0;
    rig.pc->Damage(10);
    EXPECT_EQ(voice().clip.path, first);
    EXPECT_EQ(rig.pc->hurtsounds, order);
    EXPECT_EQ(rig.pc->hitpoints, 990) << "the hit still counts";

    voice().stop();
    rig.pc->hitpoints = -5;
    rig.pc->Damage(10);
    EXPECT_FALSE(voice().isPlaying());
}

// A single clip is still played, though no other can take its place; an empty list plays nothing.
// The two hits together leave one error in the log.
TEST_F(Vitals, FewerThanTwoHurtSoundsAreLoggedNotFatal) {
    rig.pc->hurtsounds = {{"sounds/hurt_1.json"}};
    rig.pc->Damage(1);
    EXPECT_EQ(voice().clip.path, "sounds/hurt_1.json");
    voice().stop();
    rig.pc->hurtsounds.clear();
    rig.pc->Damage(1);
    EXPECT_FALSE(voice().isPlaying());
    EXPECT_EQ(captured.count(LogLevel::Error, "at least two hurtsounds"), 1u);
}

/// The vitals with a dead body to spawn, from a content folder of its own.
struct Death : Vitals {
    Content bodies{dir / "content"};
    TemplateLibrary* templates = nullptr;
    void SetUp() override {
        std::filesystem::create_directories(dir / "content" / "templates");
        // The template and the library are in place before the base SetUp runs the first frame, so
        // a death finds its body to spawn.
        std::ofstream(dir / "content" / "templates" / "dead.json") << R"({"object": {"name": "Dead body"}})";
        templates = &world.addService(std::make_unique<TemplateLibrary>(world, bodies));
        Vitals::SetUp();
        rig.pc->Deadplayer = {"templates/dead.json"};
        rig.player->transform().setPosition({3, kStand, 4});
        steps(1);
    }
};

TEST_F(Death, HealthOfExactlyZeroDies) {
    rig.pc->hitpoints = 0;
    rig.pc->regen = 0;
    // The player is destroyed within the next step, so it is looked up by handle; rig.player would
    // dangle.
    const ObjectHandle player = rig.player->handle();
    steps(1);
    EXPECT_EQ(world.get(player), nullptr) << "gone at the end of the death frame";
    SceneObject* body = world.find("Dead body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->transform().position(), Vec3(3, kStand, 4)), 0, 0.02f);
    EXPECT_TRUE(rig.defeat->isInvoking("waitMenu")) << "GameOver got \"smrt\"";
    EXPECT_EQ(health->text, "Health : 0") << "the death frame still ran to its end";
}

TEST_F(Death, AliveAboveZero) {
    // The readout rounds this to 0, but death goes by the points themselves.
    rig.pc->hitpoints = 0.01f;
    rig.pc->regen = 0;
    steps(3);
    EXPECT_NE(world.find("Player"), nullptr);
    EXPECT_EQ(world.find("Dead body"), nullptr);
}

TEST_F(Death, WithoutGameOverOnTheParentItIsLoggedAndThePlayerStillDies) {
    rig.defeat->object().setName("Rig");
    world.destroy(*rig.defeat);
    steps(1);
    rig.pc->hitpoints = -10;
    steps(1);
    EXPECT_EQ(world.find("Player"), nullptr);
    EXPECT_EQ(captured.count(LogLevel::Error, "its parent carries no GameOver"), 1u);
}

/// A box the player stands in, built like the box templates.
struct Boxes : Vitals {
    template <class Pickup>
    SceneObject& makeBox(const Vec3& at) {
        SceneObject& root = world.createObject("Box");
        // Kept inactive until the pieces are complete, so the pickup does not run before its sound
        // and mesh exist.
        root.setActive(false);
        root.transform().setPosition(at);
        auto& zone = root.addComponent<BoxCollider>();
        zone.isTrigger = true;
        zone.size = Vec3(1.2f);
        auto& sound = root.addComponent<AudioSource>();
        sound.playOnAwake = false;
        sound.clip = {"sounds/pickup_health.json"};
        root.addComponent<Pickup>();
        world.createObject("Mesh", &root).addComponent<MeshRenderer>();
        root.setActive(true);
        return root;
    }
};

// Health boxes add 500 below 2000 and armour boxes add 1000 below 3000. The threshold is strict
// and does not cap the result: 1999 becomes 2499, while 2000 is refused.
TEST_F(Boxes, TakenOnlyBelowTheirThresholdAndOnlyOnce) {
    struct Case {
        const char* what;
        bool health;
        float before, after;
        bool taken;
    } cases[] = {
        {"health 1999", true, 1999, 2499, true},
        {"health 2000", true, 2000, 2000, false},
        {"armour 2999", false, 2999, 3999, true},
        {"armour 3000", false, 3000, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.pc->regen = 0;
        float& value = c.health ? rig.pc->hitpoints : rig.pc->ARpoints;
        value = c.before;
        SceneObject& box = c.health ? makeBox<HPScript>({0, 0.6f, 0}) : makeBox<ARScript>({0, 0.6f, 0});
        const ObjectHandle handle = box.handle();
        steps(2);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(box.getComponent<AudioSource>()->isPlaying(), c.taken);
        EXPECT_EQ(box.getComponentInChildren<MeshRenderer>()->enabled(), !c.taken) << "hidden once taken";
        EXPECT_EQ(box.getComponent<BoxCollider>()->enabled(), !c.taken);
        if (!c.health && c.taken) {
            EXPECT_EQ(armour->text, readoutText(kArmourPrefix, c.after)) << "refreshed on pickup";
        }
        // 57 frames have passed since the box appeared, then 67, on either side of the one-second
        // removal.
        steps(55);
        EXPECT_NE(world.get(handle), nullptr) << "still there just under a second later";
        steps(10);
        EXPECT_EQ(world.get(handle) == nullptr, c.taken) << "a taken box is gone a second later";
        // A refused box would stay within the player's reach in the next case.
        if (SceneObject* left = world.get(handle)) world.destroy(*left);
        steps(1);
    }
}

TEST_F(Boxes, ATakenBoxGivesNothingMore) {
    rig.pc->regen = 0;
    rig.pc->hitpoints = 100;
    SceneObject& box = makeBox<HPScript>({0, 0.6f, 0});
    steps(2);
    ASSERT_EQ(rig.pc->hitpoints, 600);
    // Walk out and back in before it is gone.
    rig.player->transform().setPosition({5, kStand, 0});
    steps(2);
    rig.player->transform().setPosition({0, kStand, 0});
    steps(2);
    // Calls the handler directly, past the disabled collider, so the pickup itself has to refuse a
    // second time. Six frames have passed, well under the second after which the box goes.
    box.getComponent<HPScript>()->onTriggerEnter(*rig.mover);
    EXPECT_EQ(rig.pc->hitpoints, 600);
}

TEST_F(Boxes, OnlyThePlayerTakesThem) {
    SceneObject& box = makeBox<ARScript>({10, 0.6f, 0});
    SceneObject& crate = object("Crate", {10, 0.6f, 0});
    auto& shape = crate.addComponent<BoxCollider>();
    crate.addComponent<RigidBody>();
    // With no armour the box would be due to a player, so the crate being something else is the
    // reason it is refused.
    rig.pc->ARpoints = 0;
    box.getComponent<ARScript>()->onTriggerEnter(shape);
    EXPECT_EQ(rig.pc->ARpoints, 0);
    EXPECT_TRUE(box.getComponent<BoxCollider>()->enabled());
}

}  // namespace
}  // namespace pavouk::player_test
