// Clip players and animators written in scene files: their fields read by name, and spawned copies
// that animate their own parts.
#include <gtest/gtest.h>

#include "anim/anim_types.h"
#include "anim/animation.h"
#include "anim/animator.h"
#include "core/content.h"
#include "core/world.h"
#include "core/world_internal.h"
#include "scene/instantiate.h"
#include "scene/scene_parser.h"

namespace pavouk::testing {
namespace {

// Takes a scene from text to running objects: parse, construct, activate, then spawn a copy and
// step the world. It checks that component fields written by name reach the components, and that a
// spawned copy animates its own parts and leaves the original's alone. Two creatures share one leg
// layout, one using a clip player and the other an animator.
TEST(AnimSceneFields, ReadFromSceneFilesAndCopiedOnSpawn) {
    Log log;
    LogCapture captured(log);
    World world(log);
    Content& content = world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
    // The component types must be registered before the parser runs, since the scene names them
    // only by strings.
    registerAnimTypes(world.types());
    // Each entry begins with a comma, so the text can follow the Body entry directly in either
    // list of children.
    std::string legs;
    for (const char* side : {"L", "R"})
        for (int i = 1; i <= 4; ++i)
            legs += std::string(R"(, {"name": "Leg)") + side + std::to_string(i) +
                    R"(", "children": [{"name": "Upper", "children": [{"name": "Lower"}]}]})";
    const std::string scene = R"({"scene": "s", "objects": [
        {"name": "Spider", "children": [{"name": "Body", "children": [{"name": "Head"}]})" +
                              legs + R"(],
         "components": [{"type": "Animation", "clips": ["anims/spider.json"], "clip": "idle",
                         "wrapMode": "PingPong", "cullingType": "BasedOnRenderers"}]},
        {"name": "Creeper", "children": [{"name": "Body", "children": [{"name": "Head"}]})" +
                              legs + R"(],
         "components": [{"type": "Animator", "controller": "anims/spider.controller.json", "speed": 2,
                         "cullingMode": "CullUpdateTransforms"}]}]})";
    SceneParser parser(world.types(), world.layers(), content, log);
    auto data = parser.parseSceneText("s.json", scene);
    ASSERT_TRUE(data);
    auto roots = constructScene(world, *data);
    ASSERT_TRUE(roots);
    // Construction alone does not start the objects; each root is activated here, and the default
    // clip is expected to be playing afterwards.
    for (SceneObject* r : *roots) WorldInternal::activateConstructed(world, *r);

    SceneObject* spider = world.find("Spider");
    auto* anim = spider->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->wrapMode, WrapMode::PingPong);
    EXPECT_EQ(anim->cullingType, AnimationCullingType::BasedOnRenderers);
    EXPECT_TRUE(anim->isPlaying("idle")) << "the default clip starts with the object";
    auto* animator = world.find("Creeper")->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->speed, 2);
    EXPECT_EQ(animator->cullingMode, AnimatorCullingMode::CullUpdateTransforms);

    SceneObject& copy = world.instantiate(*spider, Vec3(5, 0, 0), identityRotation());
    auto* copied = copy.getComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    // The original is still playing idle, so a state shared between the two would show up in the
    // checks below.
    copied->play("walk");
    // One step of 0.1 s moves the walk off its start, so the copied legs have a pose to compare.
    world.step(0.1f);
    EXPECT_TRUE(copied->isPlaying("walk"));
    EXPECT_TRUE(anim->isPlaying("idle")) << "the copy plays on its own";
    EXPECT_NE(copy.find("LegL1/Upper")->transform().localRotation(), identityRotation())
        << "the copy moves its own legs";
    // LegL3 is a back leg, which idle does not move, so any turn found here would have come from
    // the copy's walk.
    EXPECT_EQ(spider->find("LegL3/Upper")->transform().localRotation(), identityRotation())
        << "idle leaves the back legs alone, and the copy's walk does not reach the original";
    EXPECT_EQ(captured.count(LogLevel::Warning) + captured.count(LogLevel::Error), 0u)
        << (captured.lines().empty() ? "" : captured.lines().front().text);
}

}  // namespace
}  // namespace pavouk::testing
