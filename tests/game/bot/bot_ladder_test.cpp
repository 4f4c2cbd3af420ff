// The bot in real levels, sent to a raised place: low on health, with the level's only health box up
// there, it walks to a ladder, climbs it and steps off onto the top. The mesh joins the raised places
// to the ground only by the spiders' jump, which a player cannot take.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <string>

#include "ai/core/ai_behaviors.h"
#include "bot/bot.h"
#include "core/world.h"
#include "level_run.h"
#include "player/hpscript.h"
#include "player/playercontroller.h"
#include "scene/templates.h"

namespace pavouk {
namespace {

struct RaisedPlace {
    const char* scene;
    const char* place;  ///< the raised block
    Vec3 top;           ///< the middle of its top
};

class BotLadder : public testing::LevelRun, public ::testing::WithParamInterface<RaisedPlace> {};

TEST_P(BotLadder, ClimbsToAHealthBoxOnARaisedPlace) {
    const RaisedPlace& c = GetParam();
    ASSERT_TRUE(startLevel(c.scene, 11));
    World& world = engine->world();
    ASSERT_NE(world.find(c.place), nullptr);
    runFrames(60);  // the supply boxes are scattered a second in

    // No spiders to fight, and one health box, on the raised place (boxes dropped later are taken away).
    SceneObject* box = world.service<TemplateLibrary>()->spawn(
        TemplateRef{"templates/pickups/health_box.json"}, c.top, identityRotation());
    ASSERT_NE(box, nullptr);
    const ObjectHandle ours = box->handle();
    auto clear = [&] {
        for (AIBehaviors* s : world.findObjectsOfType<AIBehaviors>()) world.destroy(s->object());
        for (HPScript* h : world.findObjectsOfType<HPScript>())
            if (h->object().handle() != ours) world.destroy(h->object());
    };
    clear();
    auto* pc = player->getComponent<playercontroller>();
    ASSERT_NE(pc, nullptr);
    pc->hitpoints = 300;
    pc->regen = 0;  // else the health would come back before the walk is over

    attachBot(world);
    bool climbed = false;
    const bool healed = runFor(90, [&] {
        clear();
        climbed = climbed || (pc->climbladder && player->transform().position().y > 2.5f);
        return pc->hitpoints > 600;
    });
    const Vec3 at = player->transform().position();
    EXPECT_TRUE(healed) << c.scene << ": the bot stopped at " << at.x << " " << at.y << " " << at.z;
    EXPECT_TRUE(climbed) << "it went up a ladder";
    EXPECT_GT(at.y, c.top.y + 0.5f) << "it stands on the raised place";
    EXPECT_LT(glm::length(Vec2(at.x - c.top.x, at.z - c.top.z)), 6.0f);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotLadder,
                         ::testing::Values(RaisedPlace{"Hra", "Bunker", {10, 3.7f, -12}},
                                           RaisedPlace{"Hra 2", "Hunters tower", {-16, 3.7f, -10}},
                                           RaisedPlace{"Hra 3", "Stone stack", {10, 3.7f, -4}},
                                           RaisedPlace{"Hra 6", "Shop", {-24, 3.7f, -8}}),
                         [](const auto& info) {
                             std::string name = info.param.place;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace pavouk

#endif
