// The shipped clips and controllers under content/anims/: they load cleanly, fit the part layout of
// content/anims/README.md, and have the lengths the weapons' timing relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "anim/animation.h"
#include "anim/animation_library.h"
#include "anim/animator.h"
#include "anim/controller.h"
#include "core/content.h"
#include "core/world.h"

namespace pavouk::testing {
namespace {

// Loads the shipped animation content through a real world and content service, then plays it on
// small hand-built models. The fields depend on their order: the log comes first, the capture and
// the world are built on it, and the content service is added to the world. Clip sets are fetched
// through the library and kept by the fixture, so references into them hold for the whole test.
// The tests check the files by themselves, the clips against the part layout, the weapon timing,
// and the spider's controller driven by parameters.
struct DefaultContent : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    Content& content = world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));

    // Returns a reference into the shared set. The copy pushed onto the held list keeps that
    // reference valid whatever the library does with its own.
    const ClipSet& clipsOf(const std::string& path) {
        auto set = AnimationLibrary::of(world).clips(path);
        held.push_back(set);
        return *set;
    }
    // A missing clip is recorded as a failure and returned as null, so callers have to assert on
    // the pointer before using it. The pointer lives as long as the fixture holds the set.
    const AnimationClip* find(const std::string& path, const std::string& name) {
        for (const auto& c : clipsOf(path))
            if (c->name == name) return c.get();
        ADD_FAILURE() << path << " has no clip \"" << name << "\"";
        return nullptr;
    }

    /// The spider's parts as README.md lays them out.
    SceneObject& spiderModel() {
        // Clips address parts by name along the path below the root, so these names have to match
        // the layout exactly. Body and the eight hips are direct children of the root; each hip
        // holds Upper, which holds Lower, making 16 leg segments.
        SceneObject& root = world.createObject("Spider");
        SceneObject& body = world.createObject("Body", &root);
        world.createObject("Head", &body);
        for (const char* side : {"L", "R"})
            for (int i = 1; i <= 4; ++i) {
                SceneObject& hip = world.createObject(std::string("Leg") + side + std::to_string(i), &root);
                world.createObject("Lower", &world.createObject("Upper", &hip));
            }
        return root;
    }

    std::vector<std::shared_ptr<const ClipSet>> held;
};

TEST_F(DefaultContent, EveryFileLoadsWithoutALogLine) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content.root() / "anims")) {
        const std::string name = entry.path().filename().string();
        // Other files in the folder, such as the README, are passed over and not counted.
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string path = "anims/" + name;
        // Controllers and clip sets share the .json extension, so the longer ending decides which
        // loader is tried.
        if (name.ends_with(".controller.json")) {
            const auto c = AnimationLibrary::of(world).controller(path);
            ASSERT_TRUE(c) << path;
            // Each state must have found its clip, except Idle in the shop item's controller,
            // which is allowed to be empty.
            for (const auto& layer : c->layers)
                for (const auto& s : layer.states)
                    if (s.name != "Idle" || name != "shop_item.controller.json") {
                        EXPECT_TRUE(s.clip) << path << " " << s.name;
                    }
        } else {
            EXPECT_FALSE(clipsOf(path).empty()) << path;
        }
    }
    // Without a lower bound, an empty folder would pass with nothing checked.
    EXPECT_GE(files, 10);
    // A line of any level is a failure here, not only warnings and errors.
    for (const auto& line : captured.lines()) ADD_FAILURE() << line.text;
}

TEST_F(DefaultContent, SpiderClipsCoverEveryPartOfTheLayout) {
    SceneObject& spider = spiderModel();
    Animation& anim = spider.addComponent<Animation>();
    anim.clips = {{"anims/spider.json"}};
    // Lengths are given as ranges so that a clip can be retimed a little, while the wrap mode has
    // to match exactly.
    const struct {
        const char* clip;
        WrapMode mode;
        float minLength, maxLength;
        bool movesEveryLeg;
    } cases[] = {
        {"walk", WrapMode::Loop, 0.5f, 1.2f, true},
        {"run", WrapMode::Loop, 0.3f, 0.8f, true},
        {"idle", WrapMode::Loop, 1, 4, false},
        {"attack", WrapMode::Loop, 0.6f, 1.5f, false},
        {"bite", WrapMode::Loop, 0.6f, 1.5f, false},
        {"hit", WrapMode::Once, 0.2f, 0.8f, false},
        {"death", WrapMode::ClampForever, 0.8f, 2.5f, true},
    };
    for (const auto& c : cases) {
        const AnimationState* s = anim.state(c.clip);
        ASSERT_NE(s, nullptr) << c.clip;
        EXPECT_EQ(s->clip()->wrapMode, c.mode) << c.clip;
        EXPECT_GE(s->length(), c.minLength) << c.clip;
        EXPECT_LE(s->length(), c.maxLength) << c.clip;
        EXPECT_TRUE(s->clip()->additive) << c.clip;
        if (!c.movesEveryLeg) continue;
        // Every upper and lower leg segment turns by some degrees during the clip.
        std::map<std::string, float> turned;
        // Walks through the clip in sixteenths of its length, so a walk of 0.8 s would be sampled
        // every 0.05 s.
        for (float t = 0; t <= s->length(); t += s->length() / 16) {
            // The order matters: the state is started, moved to the wanted time, and then sampled,
            // which poses the parts at once without stepping the world.
            anim.play(c.clip);
            (*anim.state(c.clip)).time = t;
            anim.sample();
            for (SceneObject* hip : spider.children()) {
                // Body is the one child of the root that is not a leg; the head hangs below it and
                // is not met here.
                if (hip->name() == "Body") continue;
                SceneObject* upper = hip->find("Upper");
                SceneObject* lower = hip->find("Upper/Lower");
                // Keeps the largest turn seen so far, because a swinging leg may be at rest in any
                // single sample. The legs are built unrotated, so the angle from identity is the
                // clip's own doing. A new map entry starts at 0.
                turned[hip->name() + "/Upper"] =
                    std::max(turned[hip->name() + "/Upper"],
                             angleBetween(upper->transform().localRotation(), identityRotation()));
                turned[hip->name() + "/Lower"] =
                    std::max(turned[hip->name() + "/Lower"],
                             angleBetween(lower->transform().localRotation(), identityRotation()));
            }
        }
        // Eight legs with two segments each; a smaller number would mean that names had fallen
        // together.
        EXPECT_EQ(turned.size(), 16u);
        for (const auto& [part, degrees] : turned)
            EXPECT_GT(degrees, 10) << c.clip << " hardly moves " << part;
        anim.stop();
    }
    EXPECT_EQ(captured.count(LogLevel::Warning), 0u) << "a clip names a part the layout lacks";
    const AnimationClip* bite = find("anims/spider.json", "bite");
    // The null check comes first, so the event list is read only when the clip was found.
    ASSERT_TRUE(bite && bite->events.size() == 1);
    EXPECT_EQ(bite->events[0].function, "Attack");
    // Compares the event's place as a fraction of the clip: in a clip 1 s long it would be at 0.5
    // s. Changing the clip's length means moving the event along with it.
    EXPECT_FLOAT_EQ(bite->events[0].time / bite->length, 0.5f)
        << "the bite lands where attack states expect it";
}

TEST_F(DefaultContent, WeaponClipLengthsSetTheirTiming) {
    const struct {
        const char* file;
        float fire, reloadMin, reloadMax;
    } cases[] = {
        {"anims/pistol.json", 0.25f, 1.5f, 2.5f}, {"anims/smg.json", 0.08f, 1.5f, 2.5f},
        {"anims/rifle.json", 0.1f, 1.5f, 2.5f},   {"anims/machinegun.json", 0.1f, 1.5f, 2.5f},
        {"anims/shotgun.json", 0.8f, 1.5f, 2.5f}, {"anims/sniper.json", 1.0f, 1.5f, 2.5f},
        {"anims/rpg.json", 0.6f, 1.5f, 2.5f},
    };
    for (const auto& c : cases) {
        SceneObject& weapon = world.createObject("arms@test");
        SceneObject& gunModel = world.createObject("Model", &weapon);
        // The offset is not zero on purpose: a clip that wrote its own position over the model's
        // would end at the wrong place and be noticed below.
        gunModel.transform().setLocalPosition({0.1f, -0.2f, 0.3f});
        Animation& anim = weapon.addComponent<Animation>();
        anim.clips = {{c.file}};
        EXPECT_FLOAT_EQ(anim.clipLength("fire"), c.fire) << c.file;
        EXPECT_GE(anim.clipLength("reload"), c.reloadMin) << c.file;
        EXPECT_LE(anim.clipLength("reload"), c.reloadMax) << c.file;
        for (const char* name : {"fire", "reload", "ready", "hide"}) {
            ASSERT_TRUE(anim.hasClip(name)) << c.file << " " << name;
            // Passing Default lets the clip's own mode decide, and it must come out as Once or the
            // clip would not end by itself.
            EXPECT_EQ(resolveWrapMode(WrapMode::Default, anim.state(name)->clip()->wrapMode), WrapMode::Once);
        }
        // Fire and reload end where they began, so the game's own placement of the weapon holds.
        for (const char* name : {"fire", "reload", "ready"}) {
            // Hide must exist too, but it is not held to this rule.
            anim.play(name);
            // 400 steps of 1/60 s are about 6.7 s, well over the 2.5 s allowed for a reload. The
            // limit lets a clip that never ends fail the next check and not hang the test.
            for (int i = 0; i < 400 && anim.isPlaying(); ++i) world.step(1.0f / 60);
            EXPECT_FALSE(anim.isPlaying()) << c.file << " " << name;
            EXPECT_NEAR(glm::distance(gunModel.transform().localPosition(), Vec3(0.1f, -0.2f, 0.3f)), 0,
                        1e-5f)
                << c.file << " " << name;
            EXPECT_NEAR(angleBetween(gunModel.transform().localRotation(), identityRotation()), 0, 0.01f)
                << c.file << " " << name;
        }
        // Removes the weapon before the next one is built, so later steps do not run it as well.
        world.destroy(weapon);
    }
    const AnimationClip* toss = find("anims/grenade_thrower.json", "throwAnim");
    ASSERT_TRUE(toss);
    EXPECT_GT(toss->length, 1.0f) << "the throw must outlast the thrower's release delay of 1 s";
    EXPECT_EQ(captured.count(LogLevel::Warning), 0u);
}

TEST_F(DefaultContent, SpiderControllerFollowsSpeedAttackAndHits) {
    SceneObject& spider = spiderModel();
    Animator& animator = spider.addComponent<Animator>();
    animator.controller = {"anims/spider.controller.json"};
    // Runs one second of world time, enough for a transition to finish, and returns the name of
    // the state reached.
    auto settle = [&] {
        for (int i = 0; i < 30; ++i) world.step(1.0f / 30);
        return std::string(animator.currentStateInfo().name);
    };
    EXPECT_EQ(settle(), "Idle");
    // The speeds 2 and 5 stand on either side of the point where walking becomes running.
    animator.setFloat("speed", 2);
    EXPECT_EQ(settle(), "Walk");
    animator.setFloat("speed", 5);
    EXPECT_EQ(settle(), "Run");
    animator.setBool("attack", true);
    EXPECT_EQ(settle(), "Attack");
    animator.setBool("attack", false);
    // Speed has to be cleared together with the attack, or the spider would go back to moving and
    // not to Idle.
    animator.setFloat("speed", 0);
    EXPECT_EQ(settle(), "Idle");
    animator.setBool("gethit", true);
    world.step(1.0f / 30);
    // The flag is a bool and does not reset itself, so it is cleared after one step to stand for a
    // single hit.
    animator.setBool("gethit", false);
    world.step(1.0f / 30);
    // After two short steps the change may still be blending, in which case Hit is the next state
    // and not yet the current one.
    EXPECT_TRUE(animator.currentStateInfo().isName("Hit") || animator.nextStateInfo().isName("Hit"));
    EXPECT_EQ(settle(), "Idle");
    EXPECT_EQ(captured.lines().size(), 1u) << "only the bite's event, which nothing here handles";
}

}  // namespace
}  // namespace pavouk::testing
