// Enemies switched on and off by their distance to the player: the two-part holder, the one-object
// variant, and the ten-second body switch-off.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/enemy/vypni_postavu.h"
#include "ai/enemy/zapni_objekt.h"
#include "ai/enemy/zapni_objekt2.h"
#include "anim/animation.h"
#include "physics/colliders.h"
#include "physics/rigid_body.h"
#include "render/render_service.h"

namespace pavouk::ai_test {
namespace {

// Gives a clip one second long that loops, so once started it is still playing when a test looks
// later. A clip that ran out by itself would make the isPlaying checks depend on how long the test
// waited.
ClipPtr loopClip(const std::string& name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    clip->wrapMode = WrapMode::Loop;
    return clip;
}

/// A world with a headless renderer at a chosen quality level.
struct ActivationWorld {
    // Without a renderer this pointer stays null and no quality level is set, which is how the
    // radius test gets the editor's own values. The service itself belongs to the world.
    AiWorld w;
    RenderService* render = nullptr;

    explicit ActivationWorld(int quality = 3, bool withRenderer = true) {
        if (withRenderer) {
            RenderOptions headless;
            headless.headless = true;
            render = &w.world.addService(RenderService::create(w.world, headless));
            render->quality().setQualityLevel(quality);
        }
    }
    // Turns seconds into the nearest whole number of steps; the added half keeps a division that
    // lands just under a whole number from losing a frame.
    void seconds(float s) { w.step(static_cast<int>(s / kFrame + 0.5f)); }
};

/// A two-part spider as the levels build it: a holder with the far object (the machine and its
/// states) and the near object (the model with its clips) below it.
struct Spider {
    SceneObject* holder = nullptr;
    SceneObject* farObject = nullptr;
    SceneObject* nearObject = nullptr;
    AIBehaviors* fsm = nullptr;
    Animation* anim = nullptr;
    zapniObjekt* activator = nullptr;
    std::vector<ProbeState*> states;

    // The prepare callback runs after the parts are wired but while the holder is still inactive,
    // so values it sets are in place before the activator's hooks run. Setting them after
    // construction would come too late for those hooks.
    Spider(AiWorld& w, const std::vector<std::string>& clips = {"walk", "run", "idle", "hiss"},
           const std::function<void(zapniObjekt&)>& prepare = {}) {
        holder = &w.world.createObject("Spider");
        holder->setActive(false);  // wired completely before any hook runs, as in a scene load
        farObject = &w.world.createObject("Far", holder);
        fsm = &farObject->addComponent<AIBehaviors>();
        for (const char* name : {"Wait", "Patrol", "Seek", "Idle", "Attack", "Dead"}) {
            ProbeState& s = w.state<ProbeState>(*fsm, name);
            s.rotationSpeed = 30;  // an editor value the holder must override where it sets one
            states.push_back(&s);
        }
        // The machine starts in "Wait". The clip and turn-speed test does not list that state, so
        // its rows have to change state before they check anything.
        fsm->initialState = states[0];
        nearObject = &w.world.createObject("Near", holder);
        anim = &nearObject->addComponent<Animation>();
        // With automatic play left on, a clip could start when the model is switched on and be
        // mistaken for one the holder chose.
        anim->playAutomatically = false;
        for (const std::string& c : clips) anim->addClip(loopClip(c));
        activator = &holder->addComponent<zapniObjekt>();
        activator->VzdalenyObjekt = farObject;
        activator->BlizkyObjekt = nearObject;
        if (prepare) prepare(*activator);
        holder->setActive(true);
    }
    // Throws on an unknown name, so a misspelt state in a test row fails with its name instead of
    // dereferencing a null pointer.
    ProbeState& state(const std::string& name) const {
        for (ProbeState* s : states)
            if (s->name == name) return *s;
        throw std::runtime_error("no state " + name);
    }
    // Reads the object's own switch, not whether its parents are on, so the near and far parts can
    // be checked apart from the holder.
    [[nodiscard]] bool nearOn() const { return nearObject->activeSelf(); }
    [[nodiscard]] bool farOn() const { return farObject->activeSelf(); }
};

TEST(zapniObjekt, RadiiFollowTheQualityLevel) {
    struct Case {
        int quality;
        bool renderer;
        int blizko, daleko;
    } cases[] = {
        {0, true, 40, 65}, {1, true, 40, 65}, {2, true, 50, 70},  {3, true, 55, 80},
        {4, true, 60, 85}, {5, true, 70, 90}, {3, false, 33, 44},  // nothing drawn: the editor's values
    };
    // The editor values 33 and 44 appear nowhere in the quality table. Finding them afterwards
    // therefore means nothing was overwritten, as the last row expects, and finding 55 and 80 at
    // quality 3 means the table was applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "quality " << c.quality << (c.renderer ? "" : " without renderer"));
        ActivationWorld a(c.quality, c.renderer);
        a.w.player({10, 0, 0});
        Spider s(a.w, {"walk"}, [](zapniObjekt& z) {
            z.Blizko = 33;
            z.Daleko = 44;
        });
        a.w.step();
        EXPECT_EQ(s.activator->Blizko, c.blizko);
        EXPECT_EQ(s.activator->Daleko, c.daleko);

        // This component is added to an object that is already active and gets its 33 afterwards.
        // The table value must therefore be written during the following step; written any
        // earlier, it would be replaced by this 33.
        zapniObjekt2* single = &a.w.world.createObject("Lamp").addComponent<zapniObjekt2>();
        single->Blizko = 33;
        a.w.step();
        EXPECT_EQ(single->Blizko, c.blizko) << "the one-object variant reads the same table";
    }
}

TEST(zapniObjekt, AtSixtyMetresOnQualityThreeTheFarPartRunsAndTheModelStaysOff) {
    ActivationWorld a(3);
    a.w.player({60, 0, 0});
    Spider s(a.w);
    a.w.step();
    EXPECT_EQ(s.activator->fsm.get(), s.fsm) << "the machine of the far object, found at creation";
    EXPECT_EQ(s.activator->anim.get(), s.anim);
    EXPECT_EQ(s.anim->cullingType, AnimationCullingType::BasedOnRenderers);
    EXPECT_FALSE(s.nearOn()) << "the model is off from the start";
    EXPECT_TRUE(s.farOn()) << "the far part runs for its first fifth of a second";

    a.seconds(0.5f);
    EXPECT_FALSE(s.farOn());
    // Switched off, the machine does nothing at all.
    const int actions = s.state("Wait").actions;
    a.seconds(0.4f);
    EXPECT_EQ(s.state("Wait").actions, actions);

    a.seconds(0.2f);  // past the first measurement, one second after start
    EXPECT_FLOAT_EQ(s.activator->distance, 60);
    EXPECT_TRUE(s.farOn()) << "60 m is within 80 m";
    EXPECT_TRUE(s.activator->zaply2);
    EXPECT_FALSE(s.nearOn()) << "60 m is beyond 55 m";
    EXPECT_FALSE(s.activator->zaply);
    // One more step, so that the machine gets a full frame after being switched on. The single
    // init checked below shows that it resumes "Wait" rather than entering it again.
    a.w.step();
    EXPECT_GT(s.state("Wait").actions, actions) << "the machine runs again where it was";
    EXPECT_EQ(s.state("Wait").inits, 1);
}

TEST(zapniObjekt, AHolderThatIsItsOwnFarObjectSwapsInTheCheapModelFromAfar) {
    // As the game's spider templates are built: the holder carries the machine and is the far object
    // itself; its near model and its far stand-in are children.
    ActivationWorld a(3);
    SceneObject& hero = a.w.player({30, 0, 0});
    SceneObject& spider = a.w.world.createObject("Spider");
    spider.setActive(false);
    AIBehaviors& fsm = spider.addComponent<AIBehaviors>();
    // The state sits on the same object that gets switched off, so its action count shows whether
    // the whole spider is resting or running.
    ProbeState& idle = a.w.state<ProbeState>(fsm, "Idle");
    fsm.initialState = &idle;
    SceneObject& model = a.w.world.createObject("Model", &spider);
    SceneObject& stand_in = a.w.world.createObject("Far model", &spider);
    auto& z = spider.addComponent<zapniObjekt>();
    z.VzdalenyObjekt = &spider;
    z.BlizkyObjekt = &model;
    z.farModel = &stand_in;
    spider.setActive(true);
    a.seconds(1.1f);
    EXPECT_TRUE(spider.activeSelf());
    EXPECT_TRUE(model.activeSelf()) << "30 m: the animated model";
    EXPECT_FALSE(stand_in.activeSelf());
    // The 0.6 s after each move is longer than the gap between two measurements, so at least one
    // sees the new position. At 70 m the spider is past the near radius of 55 but inside the far
    // one of 80, so only the models swap.
    hero.transform().setPosition({70, 0, 0});
    a.seconds(0.6f);
    EXPECT_TRUE(spider.activeSelf()) << "70 m is within 80 m";
    EXPECT_FALSE(model.activeSelf());
    EXPECT_TRUE(stand_in.activeSelf()) << "beyond 55 m: the cheap model";
    hero.transform().setPosition({90, 0, 0});
    a.seconds(0.6f);
    EXPECT_FALSE(spider.activeSelf()) << "beyond 80 m the whole spider rests";
    // Counted while the spider is off. A higher count at the end proves that the machine itself
    // runs again, not just that the object's switch is back on.
    const int actions = idle.actions;
    hero.transform().setPosition({20, 0, 0});
    a.seconds(0.6f);
    EXPECT_TRUE(spider.activeSelf()) << "its own delayed calls switch it back on";
    EXPECT_TRUE(model.activeSelf());
    EXPECT_GT(idle.actions, actions);
}

TEST(zapniObjekt, ADistanceExactlyOnARadiusChangesNothing) {
    // Each row starts on one side of a radius, steps onto it, then just past it to the other side.
    struct Case {
        const char* what;
        float radius;
        float start;
        bool farPart;
    } cases[] = {
        {"model, from inside", 55, 50, false},
        {"model, from outside", 55, 60, false},
        {"far part, from inside", 80, 75, true},
        {"far part, from outside", 80, 85, true},
    };
    // Traced for the first row: 50 m turns the model on, 55 m leaves it on, 55.1 m turns it off.
    // In the second row 60 m leaves it off, 55 m still does, and 54.9 m turns it on. Both
    // comparisons must be strict, or one of the two directions fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActivationWorld a(3);
        SceneObject& player = a.w.player({c.start, 0, 0});
        Spider s(a.w);
        auto on = [&] { return c.farPart ? s.farOn() : s.nearOn(); };
        a.seconds(1.1f);
        const bool wasOn = c.start < c.radius;
        ASSERT_EQ(on(), wasOn);

        player.transform().setPosition({c.radius, 0, 0});
        a.seconds(1.0f);
        // Confirms that a measurement was really taken on the radius; otherwise an unchanged part
        // could just mean that nobody had looked yet.
        EXPECT_FLOAT_EQ(s.activator->distance, c.radius);
        EXPECT_EQ(on(), wasOn) << "exactly on the radius";

        // Goes a tenth of a metre to the side opposite the start, so the part must change over:
        // outwards if it was on, inwards if it was off.
        player.transform().setPosition({c.radius + (wasOn ? 0.1f : -0.1f), 0, 0});
        a.seconds(0.6f);
        EXPECT_EQ(on(), !wasOn) << "a little past it";
    }
}

TEST(zapniObjekt, ADeadSpiderGoesWhenThePlayerWalksAwayFromItsModel) {
    struct Case {
        const char* state;
        float approach;  // where the player stands first
        bool removed;
    } cases[] = {
        {"Dead", 30, true},
        {"Patrol", 30, false},  // alive: only the model goes off
        {"Dead", 60, false},    // the model never came on: nothing walked away from it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << " seen from " << c.approach << " m");
        ActivationWorld a(3);
        SceneObject& player = a.w.player({c.approach, 0, 0});
        Spider s(a.w);
        // Handles rather than the Spider's pointers, because the removal frees these objects and
        // the pointers would dangle. The world gives null for a handle whose object is gone.
        const ObjectHandle holder = s.holder->handle(), farPart = s.farObject->handle(),
                           model = s.nearObject->handle();
        a.seconds(1.1f);
        // The state changes only after the first measurement has switched the parts. In the 60 m
        // row the model is still off then, so the later look at 60 m finds no change from near to
        // far and the dead spider stays.
        s.fsm->ChangeActiveStateByName(c.state);
        a.w.step();

        // At 60 m the player is outside the near radius of 55 but inside the far radius of 80. A
        // spider that is not removed therefore loses only its model and keeps its far part.
        player.transform().setPosition({60, 0, 0});
        a.seconds(0.6f);
        EXPECT_EQ(a.w.world.get(holder) == nullptr, c.removed);
        EXPECT_EQ(a.w.world.get(farPart) == nullptr, c.removed);
        EXPECT_EQ(a.w.world.get(model) == nullptr, c.removed);
        if (!c.removed) {
            EXPECT_FALSE(s.nearOn());
            EXPECT_TRUE(s.farOn());
        }
    }
}

TEST(zapniObjekt, TheModelsClipAndTheTurnSpeedFollowTheState) {
    struct Case {
        const char* state;
        std::vector<std::string> clips;
        const char* playing;  // the clip playing afterwards ("hiss": untouched)
        float rotationSpeed;
    } cases[] = {
        {"Patrol", {"walk", "run", "idle", "hiss"}, "walk", 30},
        {"Seek", {"walk", "run", "idle", "hiss"}, "run", 180},
        {"Seek", {"walk", "idle", "hiss"}, "walk", 180},
        {"Idle", {"walk", "run", "idle", "hiss"}, "idle", 30},
        {"Idle", {"walk", "run", "hiss"}, "walk", 30},
        {"Attack", {"walk", "run", "idle", "hiss"}, "hiss", 360},
        {"Dead", {"walk", "run", "idle", "hiss"}, "hiss", 30},
    };
    // When the wanted clip is missing the expected one is "walk", both for "Seek" without "run"
    // and for "Idle" without "idle". A speed of 30 is the builder's editor value left alone; 180
    // and 360 are set by the holder.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << " with " << c.clips.size() << " clips");
        ActivationWorld a(3);
        a.w.player({30, 0, 0});
        Spider s(a.w, c.clips);
        a.seconds(1.1f);
        ASSERT_TRUE(s.nearOn());
        // Started by hand as a marker, since no row expects the holder to pick "hiss". If it still
        // plays after the measurement, the state left the model's clip alone, as for "Attack" and
        // "Dead".
        s.anim->play("hiss");
        s.fsm->ChangeActiveStateByName(c.state);
        a.w.step();
        EXPECT_FLOAT_EQ(s.state(c.state).rotationSpeed, 30) << "the holder has not looked yet";

        a.seconds(0.5f);  // one measurement later, whatever the phase
        EXPECT_TRUE(s.anim->isPlaying(c.playing));
        // The clips must replace one another: after "Patrol" takes over, the "hiss" started above
        // has to be stopped, not left running beside "walk".
        for (const std::string& other : c.clips) {
            if (other == c.playing) continue;
            EXPECT_FALSE(s.anim->isPlaying(other)) << other;
        }
        EXPECT_FLOAT_EQ(s.state(c.state).rotationSpeed, c.rotationSpeed);
    }
}

TEST(zapniObjekt, TheModelAnimatesLessOftenTheFartherThePlayerIs) {
    struct Case {
        float playerAt;
        int interval;
    } cases[] = {{5, 1}, {14.9f, 1}, {15, 2}, {29, 2}, {30, 3}, {50, 3}};
    // The bounds belong to the farther band: 14.9 m still gives 1, exactly 15 gives 2, 29 stays at
    // 2 and exactly 30 gives 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player at " << c.playerAt << " m");
        ActivationWorld a(3);  // near radius 55 m: the model is on at every distance here
        a.w.player({c.playerAt, 0, 0});
        Spider s(a.w);
        a.seconds(1.1f);
        ASSERT_TRUE(s.nearOn());
        EXPECT_EQ(s.anim->poseInterval, c.interval);
    }
}

TEST(zapniObjekt2, SwitchesItsObjectAtTheNearRadius) {
    ActivationWorld a(2);  // near radius 50
    SceneObject& player = a.w.player({40, 0, 0});
    SceneObject& lamp = a.w.world.createObject("Lamp");
    // The lamp stands 10 m away from its switch so that the two possible measuring points differ:
    // the player at (40, 0, 0) is about 41.2 m from the lamp but 40 m from the switch.
    lamp.transform().setPosition({0, 0, 10});
    // The switch is a separate object, not the lamp's parent or child, so turning the lamp off
    // leaves the component active to turn it on again.
    SceneObject& holder = a.w.world.createObject("Lamp switch");
    holder.setActive(false);
    auto& z = holder.addComponent<zapniObjekt2>();
    z.Objekt = &lamp;
    holder.setActive(true);

    a.seconds(0.5f);
    EXPECT_FALSE(lamp.activeSelf()) << "off a fifth of a second after start";
    a.seconds(0.6f);
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_NEAR(z.distance, glm::length(Vec3(40, 0, -10)), 1e-4f) << "measured from the switched object";

    // From the switch this would be 60 m and the lamp would go off; staying on shows both that the
    // lamp is the measuring point and that exactly 50 changes nothing.
    player.transform().setPosition({0, 0, 60});  // exactly 50 from the lamp
    a.seconds(1.0f);
    EXPECT_TRUE(lamp.activeSelf());
    player.transform().setPosition({0, 0, 61});
    a.seconds(0.6f);
    EXPECT_FALSE(lamp.activeSelf());
    EXPECT_FALSE(z.zaply);

    // Without a player the last distance stands.
    a.w.world.destroy(player);
    a.seconds(1.0f);
    // The 51 comes from the last position, z 61 minus the lamp's z 10. It must neither be reset
    // nor bring the lamp back on.
    EXPECT_FLOAT_EQ(z.distance, 51);
    EXPECT_FALSE(lamp.activeSelf());
}

TEST(vypniPostavu, SwitchesTheBodyOffForTenSecondsAndBackOn) {
    AiWorld w;
    SceneObject& root = w.world.createObject("Spider");
    root.transform().setPosition({5, 3, 5});
    SceneObject& body = w.world.createObject("Body", &root);
    // Two metres to the side of its parent, so that the later move onto the parent's position
    // shows.
    body.transform().setPosition({7, 3, 5});
    body.setActive(false);
    auto& capsule = body.addComponent<CapsuleCollider>();
    auto& rb = body.addComponent<RigidBody>();
    auto& fsm = body.addComponent<AIBehaviors>();
    auto& off = body.addComponent<vypniPostavu>();
    SceneObject& model = w.world.createObject("Model", &root);
    // Creation order matters here: legs and torso become the model's first two children, which are
    // the ones switched off, and the eyes are the third, which must stay on.
    SceneObject& legs = w.world.createObject("Legs", &model);
    SceneObject& torso = w.world.createObject("Torso", &model);
    SceneObject& eyes = w.world.createObject("Eyes", &model);
    off.child = &model;
    body.setActive(true);
    ASSERT_EQ(off.fsm.get(), &fsm);
    w.step();

    off.vypni();
    EXPECT_FALSE(capsule.enabled());
    EXPECT_EQ(body.transform().position(), Vec3(5, 3, 5)) << "moved to its parent";
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_FALSE(legs.activeSelf());
    EXPECT_FALSE(torso.activeSelf());
    EXPECT_TRUE(eyes.activeSelf()) << "only the first two parts";
    EXPECT_EQ(fsm.health, 0);

    // Cut down to whole frames, so this stops short of the ten seconds. The 0.2 s that follow
    // carry the clock past them, which brackets the switch-on between the two checks.
    w.step(static_cast<int>(9.9f / kFrame));
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_NEAR(body.transform().position().y, 3, 1e-4f) << "held in place: gravity does not act";
    EXPECT_FALSE(legs.activeSelf());
    EXPECT_EQ(fsm.health, 0);

    w.step(static_cast<int>(0.2f / kFrame));
    EXPECT_FALSE(rb.isKinematic);
    EXPECT_TRUE(capsule.enabled());
    EXPECT_EQ(fsm.health, 2);
    EXPECT_TRUE(legs.activeSelf());
    EXPECT_TRUE(torso.activeSelf());
    // Gives gravity a few frames to act. A body that was still kinematic would stay at height 3,
    // as it did during the wait.
    w.step(16);
    EXPECT_LT(body.transform().position().y, 3 - 0.01f) << "a body under physics again";

    fsm.health = 0;
    // Here the health comes back from 0 to 2 through the message alone, without a switch-off or a
    // wait.
    EXPECT_TRUE(body.deliver(Name("Health"), Arg(), Delivery::Object, Receiver::Required));
    EXPECT_EQ(fsm.health, 2);
}

}  // namespace
}  // namespace pavouk::ai_test
