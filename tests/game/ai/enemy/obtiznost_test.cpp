// The difficulty: which row a stored level gets (every storable level has one), how an enemy is
// scaled by it at start, and the coin toss of its opening behaviour.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/core/ai_animation_state.h"
#include "ai/enemy/obtiznost.h"
#include "ai/states/animator_attack_state.h"
#include "ai/states/seek_state.h"
#include "scratch_dir.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk::ai_test {
namespace {

TEST(DifficultyForLevel, EveryStorableLevelGetsARowThatGrowsSlowlyEachRound) {
    // Row i: Zivot 1 + i, Rychlost 1 + i / 10, Utok 2 + i.
    std::vector<ObtiznostNastaveni> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(
            {1.0f + static_cast<float>(i), 1.0f + static_cast<float>(i) / 10, 2.0f + static_cast<float>(i)});
    struct Case {
        int level;
        ObtiznostNastaveni expected;
    };
    const Case cases[] = {
        {0, {1, 1, 2}},
        {11, {12, 2.1f, 13}},
        {12, {1 * 1.15f, 1 * 1.03f, 2 * 1.15f}},        // row 0, one full round
        {13, {2 * 1.15f, 1.1f * 1.03f, 3 * 1.15f}},     // row 1, one full round
        {30, {7 * 1.30f, 1.6f * 1.06f, 8 * 1.30f}},     // row 6, two rounds
        {INT_MAX, {8 * 2.0f, 1.7f * 1.15f, 9 * 2.0f}},  // row 7 (INT_MAX mod 12), both growths capped
        {-5, {1, 1, 2}},                                // a negative level reads as 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        const ObtiznostNastaveni got = difficultyForLevel(rows, k.level);
        EXPECT_NEAR(got.Zivot, k.expected.Zivot, 1e-4f);
        EXPECT_NEAR(got.Rychlost, k.expected.Rychlost, 1e-4f);
        EXPECT_NEAR(got.Utok, k.expected.Utok, 1e-4f);
    }
    const ObtiznostNastaveni none = difficultyForLevel({}, 5);
    EXPECT_EQ(none.Zivot * none.Rychlost * none.Utok, 1.0f) << "no rows: no scaling";
}

TEST(DifficultyForLevel, TheGamesRowsStartPlainAndNeverGetEasier) {
    const std::vector<ObtiznostNastaveni> rows = defaultDifficultyRows();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].Zivot, 1);
    EXPECT_EQ(rows[0].Rychlost, 1);
    EXPECT_EQ(rows[0].Utok, 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(rows[i].Zivot, rows[i - 1].Zivot);
        EXPECT_GT(rows[i].Rychlost, rows[i - 1].Rychlost);
        EXPECT_GT(rows[i].Utok, rows[i - 1].Utok);
    }
    // Level 12 begins the second round a little above level 0, but below the end of the first.
    const ObtiznostNastaveni first = difficultyForLevel(rows, 0), next = difficultyForLevel(rows, 12);
    EXPECT_GT(next.Zivot, first.Zivot);
    EXPECT_LT(next.Zivot, rows[11].Zivot);
}

/// A spider with health 100, an animator attack, a seek state and two animation records, at the
/// stored level given.
struct ScaledSpider {
    pavouk::testing::TempDir dir{"pavouk-ai-difficulty"};
    AiWorld w;
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    AIAnimationStates& records = fsm.object().addComponent<AIAnimationStates>();
    AIAnimationState& walk = w.world.createObject("walk").addComponent<AIAnimationState>();
    AIAnimationState& run = w.world.createObject("run").addComponent<AIAnimationState>();
    Obtiznost& difficulty = fsm.object().addComponent<Obtiznost>();

    ScaledSpider(int level, std::vector<ObtiznostNastaveni> rows, bool withAttackAndSeek = true) {
        w.world.addService(Settings::open(dir.path() / "settings.db", w.log)).setInt(kLevel, level);
        fsm.initialState = &w.state<ProbeState>(fsm, "Idle");
        w.state<ProbeState>(fsm, "Patrol");
        w.state<ProbeState>(fsm, "Dead");
        if (withAttackAndSeek) {
            w.state<AnimatorAttackState>(fsm, "Attack").attackDamage = 10;
            w.state<SeekState>(fsm, "Seek").movementSpeed = 3;
        }
        walk.speed = 2;
        run.speed = 2.7f;
        records.states = {&walk, &run};
        difficulty.sco = std::move(rows);
        w.activate(fsm);
        w.step();
    }
};

TEST(Obtiznost, ScalesHealthBiteSpeedAndTheSecondAnimationByTheLevelsRow) {
    struct Case {
        const char* what;
        int level;
        ObtiznostNastaveni row;  // the row for the level; row 0 is {Zivot 1.5, Rychlost 3, Utok 2}
        float health, damage, seekSpeed, runSpeed;
    };
    const Case cases[] = {
        // Row 0's speed is forced to 1, so the run record drops to its floor: max(2.7 / 1.8, 1).
        {"level 0", 0, {1.5f, 3, 2}, 150, 20, 3, 1.5f},
        {"health doubled", 1, {2, 1.8f, 1}, 200, 10, 5.4f, 2.7f},
        {"twice as fast", 1, {1, 3.6f, 1}, 100, 10, 10.8f, 5.4f},
        {"never slower than speed 1", 1, {1, 0.5f, 1}, 100, 10, 1.5f, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<ObtiznostNastaveni> rows{{1.5f, 3, 2}, k.row};
        if (k.level == 0) rows.resize(1);
        ScaledSpider s(k.level, rows);
        EXPECT_FLOAT_EQ(s.fsm.health, k.health);
        EXPECT_FLOAT_EQ(s.fsm.maxHealth, k.health);
        EXPECT_FLOAT_EQ(s.fsm.GetState<AttackState>()->attackDamage, k.damage);
        EXPECT_FLOAT_EQ(s.fsm.GetState<SeekState>()->movementSpeed, k.seekSpeed);
        EXPECT_FLOAT_EQ(s.run.speed, k.runSpeed);
        EXPECT_FLOAT_EQ(s.walk.speed, 2) << "only the second record is scaled";
        EXPECT_EQ(s.difficulty.sco[0].Rychlost, 1);
    }
}

TEST(Obtiznost, AnEnemyWithoutAttackOrSeekStateIsStillScaledAndLevelsPastTheTableWork) {
    ScaledSpider s(INT_MAX, {{2, 1, 3}}, false);
    // One row: every level is row 0, at the capped growth.
    EXPECT_FLOAT_EQ(s.fsm.health, 100 * 2 * kMaxToughnessGrowth);
    EXPECT_FLOAT_EQ(s.run.speed, 2.7f * kMaxSpeedGrowth / 1.8f) << "row 0's speed 1, grown";
    EXPECT_EQ(s.w.capture.count(LogLevel::Error), 0u);
}

TEST(Obtiznost, AMachineWithoutAStateTheGameNamesIsAContentError) {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
    ProbeState& idle = w.state<ProbeState>(fsm, "Idle");
    w.state<ProbeState>(fsm, "Dead");
    fsm.initialState = &idle;
    fsm.object().addComponent<Obtiznost>();
    w.activate(fsm);
    w.step(30);
    EXPECT_EQ(w.capture.count(LogLevel::Error, "states have no \"Patrol\""), 1u);
    EXPECT_EQ(w.capture.count(LogLevel::Error, "states have no"), 1u);
    EXPECT_EQ(fsm.current(), &idle) << "the spider still runs what it has";
}

TEST(Obtiznost, OpensIdlingOrPatrollingATenthOfASecondAfterCreation) {
    std::set<std::string> openings;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        AiWorld w;
        w.world.random().reseed(seed);
        AIBehaviors& fsm = w.enemy("Spider", Vec3(0));
        ProbeState& start = w.state<ProbeState>(fsm, "Seek");
        w.state<ProbeState>(fsm, "Idle");
        w.state<ProbeState>(fsm, "Patrol");
        fsm.initialState = &start;
        fsm.object().addComponent<Obtiznost>();
        w.activate(fsm);
        w.step(6);  // 0.094 s
        ASSERT_EQ(fsm.current(), &start);
        w.step(2);
        const std::string name = fsm.current()->name;
        ASSERT_TRUE(name == "Idle" || name == "Patrol") << name;
        openings.insert(name);
    }
    EXPECT_EQ(openings.size(), 2u);
}

}  // namespace
}  // namespace pavouk::ai_test
