// The spider templates: every kind loads cleanly, carries the states the game names, and its machine,
// records and bridge are wired to the right components of its own copy.

#include <gtest/gtest.h>

#include <string>

#include "ai/core/ai_behaviors.h"
#include "ai/enemy/animator_animation.h"
#include "ai/enemy/character_animator.h"
#include "engine.h"
#include "scene/templates.h"
#include "scratch_dir.h"

namespace pavouk {
namespace {

class SpiderTemplates : public ::testing::TestWithParam<std::string> {
protected:
    pavouk::testing::TempDir dir{"pavouk-spider-templates"};
    Log log;
    LogCapture captured{log};
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        EngineConfig config;
        config.headless = true;
        config.dataDir = dir / "data";
        config.contentDir = PAVOUK_CONTENT_DIR;
        engine = Engine::create(log, config);
        ASSERT_TRUE(engine);
    }
};

TEST_P(SpiderTemplates, SpawnCleanlyWithTheGamesStatesAndTheirOwnWiring) {
    auto* templates = engine->world().service<TemplateLibrary>();
    ASSERT_TRUE(templates);
    const TemplateRef ref{"templates/spiders/" + GetParam() + ".json"};
    SceneObject* a = templates->spawn(ref, Vec3(0), Quat(1, 0, 0, 0));
    SceneObject* b = templates->spawn(ref, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    engine->frame(1.0f / 60);
    for (const LogLine& line : captured.lines())
        if (line.level != LogLevel::Info && line.text.find("NavMeshAgent") == std::string::npos)
            ADD_FAILURE() << line.text;

    auto* fsm = a->getComponent<AIBehaviors>();
    ASSERT_TRUE(fsm);
    for (const char* name : {"Idle", "Patrol", "Seek", "Attack", "Dead"})
        EXPECT_TRUE(fsm->GetStateByName(name)) << name;
    ASSERT_TRUE(fsm->current());
    EXPECT_EQ(fsm->current()->object().parent(), a);  // the states sit on the spider's "Brain"
    EXPECT_EQ(fsm->animationStates.get(), a->getComponent<AIAnimationStates>());
    ASSERT_EQ(fsm->animationStates->states.size(), 6u);
    EXPECT_EQ(fsm->animationStates->states[1]->label(), "run");  // the record the difficulty speeds up
    // The bridge belongs to this copy, not to the prototype or the other copy.
    Component* bridge = fsm->animationCallbackComponent.get();
    ASSERT_TRUE(bridge);
    EXPECT_TRUE(&bridge->object() == a || bridge->object().isDescendantOf(*a));
    EXPECT_TRUE(dynamic_cast<CharacterAnimator*>(bridge) || dynamic_cast<AnimatorAnimation*>(bridge));
    // States are several components on one object: each reference names its own.
    BaseState* seek = fsm->GetStateByName("Seek");
    BaseState* attack = fsm->GetStateByName("Attack");
    EXPECT_NE(seek, attack);
    EXPECT_EQ(&seek->object(), &attack->object());
    EXPECT_EQ(b->getComponent<AIBehaviors>()->GetStateByName("Seek")->object().parent(), b);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpiderTemplates,
                         ::testing::Values("spider", "tarantula", "geolycos", "roboling", "araneus",
                                           "cicurina", "black_widow", "acid_spider", "robot_spider",
                                           "skull_spider"));

}  // namespace
}  // namespace pavouk
