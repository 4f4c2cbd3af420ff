// The adverts in the game's own menu scene, driven by the pointer as a player drives them, and the
// pictures of an interstitial, a rewarded video near its end and the promotion panel.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <set>

#include "ads/house_ads.h"
#include "ads/poutac.h"
#include "ads/reklamy.h"
#include "ads/video_ads_play.h"
#include "menu/menu_test_world.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"

namespace pavouk {
namespace {

using namespace menu_test;

// Builds the menu in a scratch folder from copies of the game's content, with a one-object "Hra"
// scene as the only level, and drives it by simulated clicks and counted frames. Tests must check
// opened first, because the constructor returns before loading the menu when the start fails. They
// find controls with centreOf(), press them with click(), and read the outcome from the advert
// provider, the settings and the log. The last test also saves pictures and examines their pixels.
struct AdvertMenu : MenuWorld {
    explicit AdvertMenu(bool window = false) : MenuWorld(5) {
        for (const char* dir : {"meshes", "materials", "anims", "templates", "catalogue", "textures", "sounds"})
            fs::copy(fs::path(PAVOUK_CONTENT_DIR) / dir, content() / dir, fs::copy_options::recursive);
        copyGameContent("links.json");
        copyGameContent("scenes/menu.json");
        writeFile(content() / "scenes/Hra.json", R"({"scene": "Hra", "objects": [{"name": "Level"}]})");
        opened = start({{"menu", "scenes/menu.json"}, {"Hra", "scenes/Hra.json"}}, window);
        if (!opened) return;
        EXPECT_TRUE(scenes->loadNow("menu"));
        step(2);
    }
    // A missing object is recorded as a failure and gives (-1, -1), so the caller carries on with
    // a harmless click position instead of reading an empty rectangle.
    Vec2 centreOf(std::string_view path) {
        SceneObject* o = findAny(path);
        std::optional<UiRect> r = o ? world->service<UiService>()->screenRect(*o) : std::nullopt;
        EXPECT_TRUE(r) << path << " is not on screen";
        return r ? r->center() : Vec2(-1);
    }
    void click(Vec2 at) {
        // The click is scripted for the coming frame, and the steps after it give the press and
        // its effects time to be processed.
        script->at(world->service<InputService>()->frame() + 1).click(at);
        step(4);
    }
    HouseAdProvider& house() {
        // The cast is unchecked, so it holds only while this world's advert service uses the house
        // adverts.
        return static_cast<HouseAdProvider&>(world->service<AdService>()->provider());
    }
    /// Saves the frame drawn next as `name` under the build's test pictures.
    fs::path picture(const std::string& name) {
        const fs::path dir = fs::path(PAVOUK_BINARY_DIR) / "test-pictures";
        fs::create_directories(dir);
        const fs::path file = dir / name;
        // Removing the earlier picture means that a capture that fails cannot pass by leaving an
        // old file in place.
        fs::remove(file);
        render->captureScreenshot(file.string());
        // The capture is only a request until a frame is drawn, so the file must not be read
        // before this step.
        step();
        return file;
    }
    bool opened = false;
};

TEST(MenuAdvertsTest, ARewardedVideoFromTheMenuButtonHoldsTheMenuAndPaysOnce) {
    AdvertMenu m;
    ASSERT_TRUE(m.opened);
    ASSERT_NE(m.world->findWithTag("Reklama"), nullptr);
    EXPECT_TRUE(m.world->keptAcrossLoads(*m.world->findWithTag("Reklama")));
    // The payment is measured as a difference, so the test does not depend on how much xp the menu
    // starts with.
    const float xp = m.settings->getFloat("xp");
    m.click(m.centreOf("CanvasAdverts/WatchVideo"));
    ASSERT_TRUE(m.house().showing());
    EXPECT_EQ(m.world->time().timeScale, 0);

    // Only the close button takes the pointer: PLAY below the advert does nothing.
    m.click({260, 286});
    // This panel would have opened if the click had reached PLAY.
    SceneObject* levels = m.findAny("Canvas/Levels");
    ASSERT_NE(levels, nullptr);
    EXPECT_FALSE(levels->activeInHierarchy());
    EXPECT_TRUE(m.house().showing());

    // Sixteen seconds of frames let the video run to its end. The time scale is 0 meanwhile, so
    // the advert has to progress without scaled game time.
    m.step(60 * 16);
    EXPECT_FALSE(m.house().showing());
    EXPECT_EQ(m.world->time().timeScale, 1);
    const float gained = m.settings->getFloat("xp") - xp;
    // The payment may vary between 0.2 and 0.6; the extra thousandth absorbs float rounding in the
    // subtraction.
    EXPECT_GE(gained, 0.2f - 1e-3f);
    EXPECT_LE(gained, 0.6f + 1e-3f);
    // Two more seconds would reveal a second payment. An exact comparison works because an
    // unchanged xp gives the identical difference.
    m.step(120);
    EXPECT_EQ(m.settings->getFloat("xp") - xp, gained);

    // Closed early: skipped, nothing paid.
    m.click(m.centreOf("CanvasAdverts/WatchVideo"));
    ASSERT_TRUE(m.house().showing());
    m.click(m.centreOf("House advert/Close"));
    EXPECT_FALSE(m.house().showing());
    EXPECT_EQ(m.settings->getFloat("xp") - xp, gained);
    EXPECT_TRUE(m.captured.contains("The ad was skipped before reaching the end."));
    for (const LogLine& line : m.captured.lines())
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
}

TEST(MenuAdvertsTest, TheOptionsToggleStopsInterstitialsAndComesWithTheOptionsPanel) {
    AdvertMenu m;
    ASSERT_TRUE(m.opened);
    SceneObject* toggle = m.findAny("CanvasAdvertsOption/AdvertsOption/Toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->activeInHierarchy()) << "hidden until the options are open";
    m.click(m.centreOf("Canvas/MainButtons/Options"));
    m.step();
    ASSERT_TRUE(toggle->activeInHierarchy());
    Text& label = *m.find<Text>("CanvasAdvertsOption/AdvertsOption/Toggle/Label");
    EXPECT_EQ(label.text, "Adverts between levels: ON");

    m.click(m.centreOf("CanvasAdvertsOption/AdvertsOption/Toggle"));
    EXPECT_EQ(label.text, "Adverts between levels: OFF");
    // The fallback is 1, so reading 0 proves that the choice was stored and not merely absent.
    EXPECT_EQ(m.settings->getInt("advertsBetweenLevels", 1), 0);
    // Asks for the interstitial directly, so no level change is needed to test the option.
    Reklamy::instance(*m.world)->reklam();
    m.step();
    EXPECT_FALSE(m.house().showing()) << "no interstitial with the option off";
    m.findAny("CanvasAdverts/WatchVideo")->getComponent<VideoAdsPlay>()->ShowRewardedAd();
    m.step();
    EXPECT_TRUE(m.house().showing()) << "the rewarded video stays available";
    // An open advert keeps the pointer from the menu, so it must be closed before the toggle can
    // be clicked again.
    m.click(m.centreOf("House advert/Close"));

    m.click(m.centreOf("CanvasAdvertsOption/AdvertsOption/Toggle"));
    EXPECT_EQ(label.text, "Adverts between levels: ON");
    Reklamy::instance(*m.world)->reklam();
    m.step();
    EXPECT_TRUE(m.house().showing());
}

TEST(MenuAdvertsTest, ThePicturesOfTheAdverts) {
    // Must come before the menu is built, because the window is made there. The final 0 keeps a
    // driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    AdvertMenu m(true);
    if (!m.opened) GTEST_SKIP() << "no OpenGL window can be made here";
    m.step(60);
    const fs::path panel = m.picture("promotion_panel.png");

    m.findAny("CanvasAdverts/WatchVideo")->getComponent<VideoAdsPlay>()->reklamka();
    m.step(60 * 3);
    // Three seconds in, the interstitial must still refuse to close.
    EXPECT_FALSE(m.house().canClose());
    // The advert shows its picture, rendered from the game's models, not a flat panel.
    SceneObject* shown = m.findAny("House advert/Frame/Picture");
    ASSERT_NE(shown, nullptr);
    const std::optional<UiRect> area = m.world->service<UiService>()->screenRect(*shown);
    ASSERT_TRUE(area);
    const fs::path interstitial = m.picture("interstitial.png");
    {
        int w = 0, h = 0, channels = 0;
        // Asking for 3 channels fixes the layout at three bytes a pixel, whatever the file holds;
        // the index below relies on that.
        unsigned char* pixels = stbi_load(interstitial.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr);
        // Screen rectangles start at the bottom left; the PNG's rows at the top.
        std::set<int> colours;
        // Samples every third pixel in both directions and stays 4 pixels inside the area, so that
        // its border does not add colours.
        for (int y = static_cast<int>(area->min.y) + 4; y < static_cast<int>(area->max().y) - 4; y += 3)
            for (int x = static_cast<int>(area->min.x) + 4; x < static_cast<int>(area->max().x) - 4; x += 3) {
                // Flips the row: in a picture 720 rows high, y = 0 reads row 719.
                const unsigned char* p = pixels + ((h - 1 - y) * w + x) * 3;
                // Packs the three bytes into one number, so the set counts distinct colours.
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        stbi_image_free(pixels);
        EXPECT_GT(colours.size(), 500u) << "the advert's picture area is nearly one colour";
    }
    m.step(60 * 13);
    ASSERT_FALSE(m.house().showing());

    m.findAny("CanvasAdverts/WatchVideo")->getComponent<VideoAdsPlay>()->ShowRewardedAd();
    // This is 830 frames, just under 14 seconds, which leaves the video near its end but still
    // showing.
    m.step(60 * 14 - 10);
    ASSERT_TRUE(m.house().showing());
    const fs::path rewarded = m.picture("rewarded_video.png");
    // The video has to finish first, or the click on Options would not reach the menu.
    m.step(60 * 2);
    m.click(m.centreOf("Canvas/MainButtons/Options"));
    m.step(2);
    const fs::path options = m.picture("options_adverts.png");

    for (const fs::path& file : {panel, interstitial, rewarded, options}) {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
        // Loading fails if the file was never written, so this also checks that each capture took
        // place.
        ASSERT_NE(pixels, nullptr) << "no picture at " << file;
        EXPECT_EQ(w, 1280);
        stbi_image_free(pixels);
    }
}

}  // namespace
}  // namespace pavouk
