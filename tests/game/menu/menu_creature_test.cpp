/*
 * Checks a menu creature in a small world of its own, stepped at 1/60 s. The fixture makes an
 * inactive object, each test adds its parts, skin or timings, and only then switches it on. One
 * test compares the material paths after that, the other looks at which clip plays as time passes.
 */
#include "menu/menu_creature.h"

#include <gtest/gtest.h>

#include "anim/animation.h"
#include "core/content.h"
#include "render/mesh_renderer.h"

namespace pavouk {
namespace {

struct MenuCreatureTest : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log, 5};
    SceneObject& spider = world.createObject("Spider");

    MenuCreatureTest() {
        world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
        spider.setActive(false);
    }
    MeshRenderer& part(const char* name, const char* material) {
        MeshRenderer& r = world.createObject(name, &spider).addComponent<MeshRenderer>();
        r.material = {material};
        return r;
    }
};

TEST_F(MenuCreatureTest, TakesItsKindsSkinAndLeavesOtherMaterials) {
    MeshRenderer& body = part("Body", "materials/spider_brown.json");
    MeshRenderer& eyes = part("Eyes", "materials/spider_eyes.json");
    spider.addComponent<MenuCreature>().skin = {"materials/spider_venom.json"};
    spider.setActive(true);
    EXPECT_EQ(body.sharedMaterial().path, "materials/spider_venom.json");
    EXPECT_EQ(eyes.sharedMaterial().path, "materials/spider_eyes.json");
}

TEST_F(MenuCreatureTest, DisplaysNowAndThenAndSettlesBack) {
    auto& anim = spider.addComponent<Animation>();
    anim.clips = {{"anims/spider.json"}};
    anim.clip = "idle";
    auto& creature = spider.addComponent<MenuCreature>();
    // Equal bounds leave no choice of pause, so a display is due after 2 s and, lasting 1 s, over
    // at about 3 s.
    creature.minPause = creature.maxPause = 2;
    creature.displayTime = 1;
    spider.setActive(true);
    auto stepFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.step(1.0f / 60);
    };
    // The checks fall at about 1.9 s, 2.4 s and 3.9 s: just before the display, inside it, and
    // late enough after it for the fade to finish.
    stepFor(1.9f);
    EXPECT_TRUE(anim.isPlaying("idle"));
    EXPECT_FALSE(anim.isPlaying("attack"));
    stepFor(0.5f);
    EXPECT_TRUE(anim.isPlaying("attack")) << "a display after the pause";
    stepFor(1.5f);
    EXPECT_TRUE(anim.isPlaying("idle"));
    EXPECT_FALSE(anim.isPlaying("attack")) << "it settles back (faded out after 0.3 s)";
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pavouk
