/*
 * Checks when the ad manager shows an interstitial: after consent data and initialisation, at a
 * level's start or on request, and then not again until a 30 s pause is over. Requests reach it by
 * message through its tag, as the level sends them, and a scripted provider records each call and
 * each advert shown. The `reklama` flag is true during the pause. Since the manager is kept across
 * scene loads, a second copy has to remove itself without disturbing the first one's pause.
 */
#include "ads/reklamy.h"

#include <gtest/gtest.h>

#include "ads/video_ads_play.h"
#include "ads_fixture.h"
#include "core/world_internal.h"
#include "shared/ad_keys.h"

namespace pavouk {
namespace {

using ads_test::AdsWorld;

/// The ad manager's object, as the menu scene holds it: tagged "Reklama", under a root.
SceneObject& addManager(World& w) {
    SceneObject& root = w.createObject("Reklamy root");
    SceneObject& o = w.createObject("Reklama", &root);
    o.setTag("Reklama");
    o.addComponent<Reklamy>();
    return o;
}

/// What the level's defeat sequence does: "reklam" by name on the first object tagged "Reklama".
void askLikeTheLevel(World& w) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    SceneObject* manager = w.findWithTag("Reklama");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->deliver(msg::reklam.name, Arg(), Delivery::Object, Receiver::Required));
}

void loadScene(World& w, const std::string& name) {
    // Only the scene's identity changes; existing objects stay where they are. The name is set
    // first so that receivers of the notice already see the new scene.
    WorldInternal::setSceneIdentity(w, name, 2);
    WorldInternal::deliverSceneLoaded(w);
}

int interstitials(const ScriptedAdProvider& p) {
    int n = 0;
    // Rewarded videos go through the same provider, so only the "video" placement is counted.
    for (const auto& s : p.shown) n += s.placement == "video";
    return n;
}

TEST(ReklamyTest, PassesTheConsentMetadataBeforeInitialisingOnlyWhereSupported) {
    for (bool supported : {true, false}) {
        AdsWorld a;
        a.provider->supported = supported;
        a.provider->ready["video"] = true;
        Reklamy& r = *addManager(*a.world).getComponent<Reklamy>();
        EXPECT_EQ(r.gameId, "1234567");
        EXPECT_EQ(r.appKey, "0a1b2c3d");
        // The whole call list is compared, which fixes the order too: both metadata calls come
        // before initialisation. On an unsupported platform the list ends there, and a request
        // shows nothing even though "video" is marked ready.
        std::vector<std::string> expected = {"metadata privacy", "metadata user"};
        if (supported) expected.push_back("initialize 1234567 test=0");
        EXPECT_EQ(a.provider->calls, expected);
        ASSERT_EQ(a.provider->metadata.size(), 2u);
        EXPECT_EQ(a.provider->metadata[0], (AdMetadata{"privacy", {{"mode", "mixed"}}}));
        EXPECT_EQ(a.provider->metadata[1], (AdMetadata{"user", {{"nonbehavioral", "true"}}}));
        r.reklam();
        EXPECT_EQ(interstitials(*a.provider), supported ? 1 : 0) << "supported " << supported;
    }
}

// The level's request at 0.5 s shows the advert and starts the pause, so the manager's own request
// at 1 s is dropped and the count stays at 1.
TEST(ReklamyTest, ALevelStartsRequestsShowAtMostOneAndTheMenuNone) {
    AdsWorld a;
    a.provider->ready["video"] = true;
    addManager(*a.world);
    loadScene(*a.world, "menu");
    a.run(5);
    EXPECT_EQ(interstitials(*a.provider), 0);

    loadScene(*a.world, "Hra");  // the manager asks after 1 s
    a.run(0.5f);
    askLikeTheLevel(*a.world);  // the level's own request at 0.5 s
    EXPECT_EQ(interstitials(*a.provider), 1);
    a.run(1);
    EXPECT_EQ(interstitials(*a.provider), 1);
    EXPECT_TRUE(Reklamy::instance(*a.world)->reklama);
}

// A request starts the pause only if an advert was shown. Requests at 0 and 29.5 s therefore show
// one, and at 0 and 30.5 s two. In the last row the first request finds nothing ready, so the one
// a second later goes through.
TEST(ReklamyTest, ThirtySecondPauseAndUnreadyRequests) {
    const struct {
        const char* what;
        bool readyFirst;
        float secondAt;  // game seconds after the first request
        int shows;
    } cases[] = {
        {"a death shortly after the start", true, 10, 1},
        {"just before the pause ends", true, 29.5f, 1},
        {"after the pause", true, 30.5f, 2},
        {"nothing ready the first time: no pause", false, 1, 1},
    };
    for (const auto& c : cases) {
        AdsWorld a;
        a.provider->ready["video"] = c.readyFirst;
        addManager(*a.world);
        askLikeTheLevel(*a.world);
        a.provider->ready["video"] = true;
        a.run(c.secondAt);
        askLikeTheLevel(*a.world);
        EXPECT_EQ(interstitials(*a.provider), c.shows) << c.what;
    }
    // The flag clears by itself: 31 s after the advert it is false again, with no further request
    // needed.
    AdsWorld a;
    a.provider->ready["video"] = true;
    addManager(*a.world);
    askLikeTheLevel(*a.world);
    a.run(31);
    EXPECT_TRUE(a.captured.contains("ReklamaON"));
    EXPECT_FALSE(Reklamy::instance(*a.world)->reklama);
}

TEST(ReklamyTest, TheSecondCopyRemovesItsRootAndTheFirstKeepsItsPause) {
    AdsWorld a;
    a.provider->ready["video"] = true;
    SceneObject& first = addManager(*a.world);
    askLikeTheLevel(*a.world);
    ASSERT_TRUE(first.getComponent<Reklamy>()->reklama);

    SceneObject& second = addManager(*a.world);  // the menu scene loaded again
    // Taken while the second copy exists; after the step the handle must find nothing, meaning the
    // whole root went and not just the tagged child.
    const ObjectHandle secondRoot = second.root().handle();
    loadScene(*a.world, "Hra");
    a.step();
    EXPECT_EQ(a.world->get(secondRoot), nullptr);
    EXPECT_EQ(Reklamy::instance(*a.world), first.getComponent<Reklamy>());
    EXPECT_TRUE(a.world->keptAcrossLoads(first.root()));
    EXPECT_EQ(a.world->findObjectsWithTag("Reklama").size(), 1u);
    // About two seconds on, the first manager's pause still holds, so the surviving instance kept
    // its state.
    a.run(2);
    askLikeTheLevel(*a.world);
    EXPECT_EQ(interstitials(*a.provider), 1);  // still within the first one's pause
    EXPECT_EQ(std::count(a.provider->calls.begin(), a.provider->calls.end(), "initialize 1234567 test=0"), 1);
}

TEST(ReklamyTest, TheOptionStopsInterstitialsButNotRewardedVideos) {
    // An option that was never set counts as on, just like 1.
    for (int option : {-1, 1, 0}) {  // -1: never set (first run)
        AdsWorld a;
        a.provider->ready["video"] = true;
        a.provider->ready["rewardedVideoZone"] = true;
        if (option >= 0) a.settings->setInt(kAdvertsBetweenLevels, option);
        addManager(*a.world);
        askLikeTheLevel(*a.world);
        EXPECT_EQ(interstitials(*a.provider), option == 0 ? 0 : 1) << option;
        // Gives an interstitial shown above time to end before the rewarded video is requested.
        a.step(2);
        SceneObject& menu = a.world->createObject("Buttons");
        menu.addComponent<VideoAdsPlay>().ShowRewardedAd();
        ASSERT_FALSE(a.provider->shown.empty());
        EXPECT_EQ(a.provider->shown.back().placement, "rewardedVideoZone") << option;
    }
}

}  // namespace
}  // namespace pavouk
