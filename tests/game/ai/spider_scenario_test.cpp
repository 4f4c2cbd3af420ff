// A spider's whole course through the real engine, in the "AI demo" scene: it patrols its route, sees
// the player who steps into its view, seeks, bites on the cycle of its attack clip, is shot with the
// player's weapon and dies, its kill counted once.

#if __has_include("engine.h")

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/core/ai_behaviors.h"
#include "anim/animation.h"
#include "level_run.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "render/camera.h"
#include "shared/stored_keys.h"
#include "ui/text_label.h"

namespace pavouk::testing {
namespace {

class SpiderScenario : public LevelRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(startLevel("AI demo", 3, [](Settings& s) { s.setInt(kLevel, 0); }));
        pc = player->getComponent<playercontroller>();
        ASSERT_TRUE(pc);
        spider = engine->world().find("Stations/Patrol/Spider");
        ASSERT_TRUE(spider);
        fsm = spider->getComponent<AIBehaviors>();
        ASSERT_TRUE(fsm);
        fsm->onStateChanged = [this](BaseState* now, BaseState*) { states.push_back(now ? now->name : "-"); };
    }
    [[nodiscard]] std::string current() const { return fsm->current() ? fsm->current()->name : "-"; }
    [[nodiscard]] float vitals() const { return pc->hitpoints + pc->ARpoints; }
    [[nodiscard]] std::string sequence() const {
        std::string out;
        for (const std::string& s : states) out += s + " > ";
        return out;
    }
    /// The states entered in order, with repeats of one state in a row merged.
    [[nodiscard]] std::vector<std::string> course() const {
        std::vector<std::string> out;
        for (const std::string& s : states)
            if (out.empty() || out.back() != s) out.push_back(s);
        return out;
    }

    /// Turns the body to the spider and tips the view down onto its back (bites kick the view up; the
    /// pitch is set as the look would leave it).
    void aim() {
        const Vec3 target = spider->transform().position() + Vec3(0, 0.4f, 0);
        face(target, 0);
        Camera* camera = Camera::main(engine->world());
        ASSERT_TRUE(camera);
        auto* look = camera->getComponent<camerarotate>();
        ASSERT_TRUE(look);
        const Vec3 d = target - camera->transform().position();
        look->rotationY = glm::degrees(std::atan2(d.y, glm::length(Vec2(d.x, d.z))));
        runFrames(2);
    }

    playercontroller* pc = nullptr;
    SceneObject* spider = nullptr;
    AIBehaviors* fsm = nullptr;
    std::vector<std::string> states;
};

TEST_F(SpiderScenario, PatrolsSeesSeeksBitesOnItsCycleIsShotAndDies) {
    ObjectRef alive(spider);
    // Patrolling its route, out of sight of the player at the middle.
    const Vec3 start = spider->transform().position();
    float walked = 0;
    Vec3 last = start;
    for (int i = 0; i < 240; ++i) {
        runFrames(1);
        walked += glm::length(spider->transform().position() - last);
        last = spider->transform().position();
    }
    ASSERT_EQ(current(), "Patrol") << sequence();
    EXPECT_GT(walked, 3.0f) << "it walks its route";

    // The player steps into its view, six metres ahead of it.
    const Vec3 ahead = spider->transform().position() + spider->transform().forward() * 6.0f;
    player->transform().setPosition(Vec3(ahead.x, 0, ahead.z));
    ASSERT_TRUE(runFor(3, [&] { return current() == "Seek"; })) << sequence();
    ASSERT_TRUE(runFor(5, [&] { return current() == "Attack"; })) << sequence();

    // Bites, one per round of the attack clip, while the player stands still in reach.
    const auto* clips = spider->getComponentInChildren<Animation>();
    ASSERT_TRUE(clips);
    const float round = clips->clipLength("attack");
    ASSERT_GT(round, 0);
    std::vector<float> bites;
    bool biting = false;
    float before = vitals();
    for (int i = 0; i < static_cast<int>(4.5f * round / kDt) && current() == "Attack"; ++i) {
        runFrames(1);
        if (vitals() < before) bites.push_back(engine->world().time().time);
        before = vitals();
        biting = biting || engine->settings().getInt(kUtok, 0) == 1;
    }
    ASSERT_GE(bites.size(), 3u) << sequence();
    EXPECT_TRUE(biting) << "\"utok\" is set while it bites";
    for (std::size_t i = 1; i < bites.size(); ++i) {
        const float gap = bites[i] - bites[i - 1];
        EXPECT_GT(gap, 0.8f * round) << "bite " << i;
        EXPECT_LT(gap, 1.5f * round) << "bite " << i;
    }

    // Shot: the player faces it and holds the trigger until it dies.
    ASSERT_TRUE(pc->dinoTokill);
    const std::string killsBefore = pc->dinoTokill->text;
    aim();
    script->at(now()).buttonDown("Shoot");
    for (int second = 0; second < 20 && current() != "Dead"; ++second) {
        aim();
        runFor(0.5f, [&] { return current() == "Dead"; });
    }
    script->at(now()).buttonUp("Shoot");
    ASSERT_EQ(current(), "Dead") << sequence();
    runFrames(150);  // past the hit receiver's late death check

    const std::vector<std::string> c = course();
    auto at = [&](const std::string& name) { return std::find(c.begin(), c.end(), name) - c.begin(); };
    const auto patrol = at("Patrol"), seek = at("Seek"), attack = at("Attack"), hit = at("Got Hit"),
               dead = at("Dead");
    ASSERT_LT(dead, static_cast<long>(c.size())) << sequence();
    EXPECT_LT(patrol, seek) << sequence();
    EXPECT_LT(seek, attack) << sequence();
    EXPECT_LT(attack, hit) << sequence();
    EXPECT_LT(hit, dead) << sequence();
    EXPECT_EQ(std::count(states.begin(), states.end(), "Dead"), 1) << sequence();

    // The kill counted once: one fewer to kill, and no more with the body still there.
    const std::string killsAfter = pc->dinoTokill->text;
    EXPECT_NE(killsAfter, killsBefore);
    EXPECT_EQ(killsBefore.rfind("Kill: ", 0), 0u) << killsBefore;
    const int left = std::stoi(killsBefore.substr(6)) - 1;
    EXPECT_EQ(killsAfter.rfind("Kill: " + std::to_string(left), 0), 0u)
        << killsBefore << " -> " << killsAfter;
    EXPECT_TRUE(alive.get()) << "the body stays a while";
}

}  // namespace
}  // namespace pavouk::testing

#endif
