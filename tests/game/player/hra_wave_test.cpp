// A whole level of "Hra" with its spiders: every spider of level 0 killed through the real "Damage"
// path (as a shot delivers it) ends the level with the reward, each kill counted once.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <set>

#include "ai/core/ai_behaviors.h"
#include "level_run.h"
#include "messages.h"
#include "player/playercontroller.h"
#include "shared/stored_keys.h"
#include "ui/text_label.h"

namespace pavouk::testing {
namespace {

class HraWave : public LevelRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(startLevel("Hra", 5, [](Settings& s) { s.setInt(kLevel, 0); }));
        pc = player->getComponent<playercontroller>();
        ASSERT_NE(pc, nullptr);
    }
    playercontroller* pc = nullptr;
};

TEST_F(HraWave, KillingEverySpiderOfLevelZeroEndsTheLevelWithItsReward) {
    runFrames(70);  // past the distance activators' first look, 1 s in: the wave is near enough
    const std::vector<AIBehaviors*> spiders = engine->world().findObjectsOfType<AIBehaviors>();
    ASSERT_EQ(spiders.size(), 7u);
    std::set<std::string> names;
    for (AIBehaviors* s : spiders) names.insert(s->object().name());
    EXPECT_EQ(names.size(), 7u) << "each spider of the wave has its own name";
    ASSERT_TRUE(pc->dinoTokill);
    EXPECT_EQ(pc->dinoTokill->text, "Kill: 7 Tarantula");

    // Two hits on each, the second lethal; a third on the body once it is dead.
    for (AIBehaviors* s : spiders) s->object().sendMessageUpwards(msg::Damage, 50.0f);
    runFrames(20);
    for (AIBehaviors* s : spiders) s->object().sendMessageUpwards(msg::Damage, 5000.0f);
    ASSERT_TRUE(runFor(3, [&] {
        for (AIBehaviors* s : spiders)
            if (s->current()->name != "Dead") return false;
        return true;
    })) << "every spider dies";
    for (AIBehaviors* s : spiders) s->object().sendMessageUpwards(msg::Damage, 50.0f);
    ASSERT_TRUE(runFor(2, [&] { return pc->dinoTokill->text == "Kill: 0 Tarantula"; }))
        << pc->dinoTokill->text;

    SceneObject* reward = pc->pauzeObj.at(3).get();
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->activeInHierarchy());
    ASSERT_TRUE(runFor(3, [&] { return reward->activeInHierarchy(); }))
        << "the reward panel follows the last kill";
    EXPECT_EQ(engine->world().time().timeScale, 0);
    const int money = engine->settings().getInt(kMoney);
    EXPECT_GE(money, 300);
    EXPECT_LE(money, 899);
    runFrames(180);  // the bodies' late hits and checks report nothing more
    EXPECT_EQ(pc->dinoTokill->text, "Kill: 0 Tarantula");
    EXPECT_EQ(engine->settings().getInt(kMoney), money);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pavouk::testing

#endif
