// The advert configuration is read like every content file: a broken file is named with its line and
// column, once, and leaves the adverts off.

#include <gtest/gtest.h>

#include "ads/ads_config.h"
#include "core/log.h"

namespace pavouk {
namespace {

TEST(AdsConfigTest, BrokenFileNamesLineAndColumnOnceAndTurnsAdvertsOff) {
    Log log;
    LogCapture capture(log);
    const AdsConfig config =
        AdsConfig::parse("{\"gameId\": \"1234567\",\n \"appKey\": \"0123abcd\",,\n}", "ads.json", log);
    EXPECT_TRUE(config.gameId.empty());
    EXPECT_TRUE(config.placements.empty());
    ASSERT_EQ(capture.count(LogLevel::Error), 1u);
    EXPECT_EQ(capture.count(LogLevel::Error, "ADS: ads.json:2:"), 1u) << capture.lines()[0].text;
    EXPECT_EQ(capture.count(LogLevel::Error, "; adverts are off"), 1u);
}

TEST(AdsConfigTest, GoodFileIsRead) {
    Log log;
    LogCapture capture(log);
    const AdsConfig config =
        AdsConfig::parse(R"({"gameId": "1234567", "appKey": "0123abcd", "testMode": true, "placements": {}})",
                         "ads.json", log);
    EXPECT_EQ(config.gameId, "1234567");
    EXPECT_EQ(config.appKey, "0123abcd");
    EXPECT_TRUE(config.testMode);
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pavouk
