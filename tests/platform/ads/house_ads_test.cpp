/*
 * Ticks the built-in advert provider by hand, without stepping the world, and checks when an
 * advert may be closed, which result it reports and what its countdown says. Each show call hands
 * over a callback, and the collected results prove that one advert reports once.
 */
#include "ads/house_ads.h"

#include <gtest/gtest.h>

#include "ads_test_config.h"
#include "core/world.h"
#include "ui/button.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"

namespace pavouk {
namespace {

TEST(HouseAdsTest, CountdownCloseAndRewardTiming) {
    const struct {
        bool rewarded;
        float closeAt;  // seconds; 0: wait for the end
        int result;     // -1: the close is refused and the advert runs to its end
    } cases[] = {
        {false, 2, -1},  // an interstitial cannot be closed before 5 s
        {false, 6, static_cast<int>(AdResult::Skipped)},
        {false, 0, static_cast<int>(AdResult::Finished)},
        {true, 3, static_cast<int>(AdResult::Skipped)},  // a rewarded one may be skipped at once
        {true, 14, static_cast<int>(AdResult::Skipped)},
        {true, 0, static_cast<int>(AdResult::Finished)},
    };
    for (const auto& c : cases) {
        Log log;
        World world(log);
        AdsConfig config = ads_test::testConfig();
        HouseAdProvider house(world, config);
        house.initialize("1234567", false);
        std::vector<int> results;
        ASSERT_TRUE(house.show("video", c.rewarded, [&](int r) { results.push_back(r); }));
        ASSERT_NE(house.panel(), nullptr);
        EXPECT_TRUE(world.keptAcrossLoads(*house.panel()));
        float t = 0;
        const float until = c.closeAt > 0 ? c.closeAt : 16;
        // A quarter of a second is exact in binary, so t adds up without error and the close comes
        // at the very second of the case. The 16 s bound lies past the advert's end at 15 s.
        while (t < until && results.empty()) {
            house.tick(world, 0.25f);
            t += 0.25f;
        }
        if (c.closeAt > 0) house.close();
        if (c.result < 0) {
            EXPECT_TRUE(results.empty()) << "closed at " << c.closeAt;
            // The refused close at 2 s leaves 13 s to run; 60 ticks are 15 s, enough to reach the
            // end.
            for (int i = 0; i < 60 && results.empty(); ++i) house.tick(world, 0.25f);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0], static_cast<int>(AdResult::Finished));
            continue;
        }
        ASSERT_EQ(results.size(), 1u) << c.rewarded << " " << c.closeAt;
        EXPECT_EQ(results[0], c.result) << c.rewarded << " " << c.closeAt;
        EXPECT_FALSE(house.showing());
        if (c.closeAt == 0) {
            // The end is seen only at a tick, so the time may be off by one tick of 0.25 s.
            EXPECT_NEAR(t, 15, 0.26f);
        }
        house.close();  // after the end: nothing more is reported
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST(HouseAdsTest, TheCountdownSaysWhatThePlayerWaitsFor) {
    Log log;
    World world(log);
    HouseAdProvider house(world, ads_test::testConfig());
    house.initialize("", false);
    house.show("video", false, [](int) {});
    EXPECT_EQ(house.countdownText(), "You can close this in 5 s");
    // The seconds left are rounded up: 5 - 4.5 = 0.5 shows as 1. Later 15 - 5.5 = 9.5 shows as 10,
    // and 15 - 13.2 = 1.8 as 2.
    house.tick(world, 4.5f);
    EXPECT_EQ(house.countdownText(), "You can close this in 1 s");
    house.tick(world, 1);
    EXPECT_EQ(house.countdownText(), "Ends in 10 s");
    // At 5.5 s the close is allowed, so the rewarded advert below starts its own countdown from
    // zero.
    house.close();
    house.show("rewardedVideoZone", true, [](int) {});
    house.tick(world, 13.2f);
    EXPECT_EQ(house.countdownText(), "Reward in 2 s");
    SceneObject* label = house.panel()->find("Tag/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<Text>()->text, "Advertisement");
}

}  // namespace
}  // namespace pavouk
