/*
 * Runs the menu's game manager inside a small scene and checks what it reads from the store, shows
 * on screen and writes back. Each test builds a world with a written scene, a links file, six tiny
 * level scenes and the real weapon catalogue, then opens the menu, which loads the scene and steps
 * one frame. Buttons are pressed by calling the manager's operations by name. Results are read
 * from its public fields, the settings store, the renderer, the labels and the captured log.
 * Opening the menu a second time in a test stands for a later visit.
 */
#include "menu/game_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "menu/items_manager.h"
#include "menu/menu_readout.h"
#include "menu_test_world.h"
#include "render/mesh_renderer.h"
#include "ui/slider.h"
#include "ui/text_label.h"

namespace pavouk {
namespace {

using namespace menu_test;

// The starting states are chosen so that the manager has something to do. Hidden begins active and
// has to be switched off, while the three creatures begin inactive, so one that shows afterwards
// was picked by the manager. The slider runs from 0 to 5 in whole steps, which makes one step 20%
// in the label. Paths such as Canvas/Levels are used by the tests below, so a renamed object has
// to be renamed there as well.
constexpr const char* kMenuScene = R"({"scene": "menu", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Main"}, {"name": "Levels", "active": false}]},
  {"name": "Hidden", "components": [{"type": "Canvas"}]},
  {"name": "Third", "active": false},
  {"name": "Quality", "components": [{"type": "Slider", "minValue": 0, "maxValue": 5, "wholeNumbers": true,
                                      "target": "Menu", "operation": "OnQualitySliderChange"}]},
  {"name": "Percent", "components": [{"type": "Text"}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "XpLevel", "components": [{"type": "Text"}]},
  {"name": "Slot1", "components": [{"type": "Text"}]},
  {"name": "Slot2", "components": [{"type": "Text"}]},
  {"name": "Slot3", "components": [{"type": "Text"}]},
  {"name": "Creatures", "children": [
    {"name": "A", "active": false}, {"name": "B", "active": false}, {"name": "C", "active": false}]},
  {"name": "Shop", "components": [{"type": "WeaponShelf", "menu": "Menu", "items": "Shop/Carousel"}],
   "children": [{"name": "Carousel", "active": false}]},
  {"name": "Menu", "components": [
    {"type": "GameManager", "canvasy": ["Canvas", "Hidden", "Third"],
     "dino": ["Creatures/A", "Creatures/B", "Creatures/C"], "dinoParent": "Creatures",
     "tlacitka": "Canvas/Levels", "weapontlacitko": "Canvas/Main",
     "QualitySlider": "Quality", "percentLabel": "Percent"},
    {"type": "MenuReadout", "menu": "Menu", "coins": "Coins", "level": "XpLevel",
     "slots": ["Slot1", "Slot2", "Slot3"]}],
   "children": [{"name": "Turntable"}]}
]})";

// The addresses all differ, so the log shows which one a button opened.
constexpr const char* kLinks = R"({
  "facebook": "https://example.org/fb", "youtube": "https://example.org/yt", "google": "https://example.org/g",
  "moregames": "market://search?q=pub:Tester", "moregamesAmazon": "https://example.org/amazon?k=Tester"})";

// The order matters: the twelve level buttons go through these six scenes twice.
const char* const kLevelScenes[] = {"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"};

/// A menu world holding the test menu, the six level scenes (minus `missing`) and the real catalogue.
struct Menu : MenuWorld {
    // The seed fixes the random choice of creature. The scene named by `missing` still gets its
    // file but is left out of the build list, so the list alone makes it unavailable.
    explicit Menu(std::uint64_t seed = 1, const std::string& missing = "") : MenuWorld(seed) {
        writeFile(content() / "scenes/menu.json", kMenuScene);
        writeFile(content() / "links.json", kLinks);
        copyGameContent("catalogue/weapons.json");
        // The models the catalogue names, so that the shop items draw.
        fs::copy(fs::path(PAVOUK_CONTENT_DIR) / "meshes", content() / "meshes", fs::copy_options::recursive);
        std::vector<BuildEntry> build = {{"menu", "scenes/menu.json"}};
        for (const char* name : kLevelScenes) {
            writeFile(content() / "scenes" / (std::string(name) + ".json"),
                      std::string(R"({"scene": ")") + name + R"(", "objects": [{"name": "Level"}]})");
            if (name != missing) build.push_back({name, std::string("scenes/") + name + ".json"});
        }
        // Tests that replace the scene, the links or the catalogue do so after this and before
        // open(), whose load picks up the new files.
        start(build);
    }
    /// Loads the menu and runs the frame in which it starts.
    GameManager& open() {
        // When the load fails, the captured log lines become test failures, so the output says
        // why.
        if (!scenes->loadNow("menu"))
            for (const LogLine& line : captured.lines()) ADD_FAILURE() << line.text;
        step();
        // The manager belongs to the scene just loaded. After another open(), use the reference
        // that call returns and drop the earlier one.
        GameManager* gm = find<GameManager>("Menu");
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    // A path that names no object reads as not active.
    [[nodiscard]] bool active(std::string_view path) const {
        SceneObject* o = findAny(path);
        return o && o->activeSelf();
    }
};

TEST(GameManagerTest, FirstStartOnAFreshStore) {
    Menu m;
    m.world->time().timeScale = 0;  // as a paused level leaves it
    GameManager& gm = m.open();

    EXPECT_EQ(m.world->time().timeScale, 1.0f) << "entering the menu restores normal game speed";
    EXPECT_EQ(gm.Level, 1);
    EXPECT_EQ(gm.Coins, 4000);
    EXPECT_EQ(gm.CoinsSpent, 0);
    // An ASSERT, because the loop below indexes all 23 items.
    ASSERT_EQ(gm.zbrane.size(), 23u) << "one shop item per catalogue weapon";
    for (int i = 0; i < 23; ++i) {
        const ItemsManager* item = gm.zbrane[static_cast<std::size_t>(i)].get();
        ASSERT_NE(item, nullptr) << i;
        // A first run owns items 0, 2 and 4 and puts them in slots one, two and three, so the
        // locks and the slot flags follow from the same three numbers.
        EXPECT_EQ(item->Locked, !(i == 0 || i == 2 || i == 4)) << "item " << i;
        EXPECT_EQ(item->first, i == 0) << i;
        EXPECT_EQ(item->second, i == 2) << i;
        EXPECT_EQ(item->third, i == 4) << i;
    }
    EXPECT_EQ(storeContents(*m.settings), firstRunStore());
    EXPECT_TRUE(m.active("Canvas"));
    EXPECT_FALSE(m.active("Hidden"));
    // The bools add up as integers, so a sum of 1 means that exactly one creature shows, whichever
    // it is.
    EXPECT_EQ(m.active("Creatures/A") + m.active("Creatures/B") + m.active("Creatures/C"), 1);
    EXPECT_EQ(m.find<Text>("Percent")->text, "0%");
    EXPECT_EQ(m.render->quality().qualityLevel(), 0);
    EXPECT_EQ(m.captured.count(LogLevel::Error), 0u);
    EXPECT_EQ(m.captured.count(LogLevel::Warning), 0u);

    // The readout's labels are checked one frame later, so the result doesn't hang on whether the
    // manager or the readout ran first in the starting frame.
    m.step();
    EXPECT_EQ(m.find<Text>("Coins")->text, "$4000");
    EXPECT_EQ(m.find<Text>("XpLevel")->text, "LVL 1");
    EXPECT_EQ(m.find<Text>("Slot1")->text, "Pistol");
    EXPECT_EQ(m.find<Text>("Slot2")->text, "Assault Rifle");
    EXPECT_EQ(m.find<Text>("Slot3")->text, "SMG");
}

TEST(GameManagerTest, TheStoreDecidesLocksAndSlotFlags) {
    Menu m;
    m.open();  // first run
    // After these writes items 2, 4 and 7 are owned and 0 is not. Slot one asks for 7 and slot
    // three for 2, both owned, while slot two asks for an item that doesn't exist.
    m.settings->setInt("7", 1);
    m.settings->setInt("0", 2);  // anything but exactly 1 is locked
    m.settings->setInt("firstweapon", 7);
    m.settings->setInt("secondweapon", 40);
    m.settings->setInt("thirdweapon", 2);
    m.settings->setFloat("xp", 2999.5f);
    GameManager& gm = m.open();
    // 2999.5 over a thousand is cut to 2, not rounded to 3.
    EXPECT_EQ(gm.Level, 2);
    EXPECT_FALSE(gm.zbrane[7]->Locked);
    EXPECT_TRUE(gm.zbrane[7]->first);
    EXPECT_TRUE(gm.zbrane[0]->Locked);
    EXPECT_TRUE(gm.zbrane[2]->third);
    // 40 names no item; its first-run weapon (2) is the third: the first owned one left is 4.
    EXPECT_TRUE(gm.zbrane[4]->second);
    // The replacement is written back to the store as well as flagged on the item.
    EXPECT_EQ(m.settings->getInt("secondweapon"), 4);
    EXPECT_EQ(m.captured.count(LogLevel::Warning, "\"secondweapon\""), 1u);
}

TEST(GameManagerTest, ShopItemsAreMadeFromTheCatalogue) {
    Menu m;
    m.copyGameContent("materials/weapon_locked.json");
    std::string scene = kMenuScene;
    const std::string items = R"("items": "Shop/Carousel")";
    // The shelf in the shared scene has no lock material, so it is added by editing the text. The
    // searched string must match kMenuScene character for character; if it isn't found, replace()
    // throws std::out_of_range.
    scene.replace(scene.find(items), items.size(),
                  items + R"(, "lockMaterial": "materials/weapon_locked.json")");
    writeFile(m.content() / "scenes/menu.json", scene);
    GameManager& gm = m.open();
    const ItemsManager& revolver = *gm.zbrane[7];
    EXPECT_EQ(revolver.object().name(), "Revolver") << "the shop shows the object's name";
    EXPECT_EQ(revolver.object().parent(), m.findAny("Shop/Carousel"));
    EXPECT_EQ(revolver.value, 4500);
    EXPECT_EQ(revolver.AvailableAtLvl, 3);
    EXPECT_EQ(revolver.ItemData, "Six heavy rounds and a satisfying click.");
    ASSERT_EQ(revolver.Materials.size(), 3u);
    EXPECT_EQ(revolver.Materials[0].path, "materials/weapon_steel.json");
    // -1 means that no look has been chosen yet.
    EXPECT_EQ(revolver.materialSelected, -1);
    // The cast is needed because the mesh is a field of MeshRenderer. A null result means the item
    // draws with some other renderer or with none.
    const auto* model = dynamic_cast<const MeshRenderer*>(revolver.ItemMesh());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mesh.path, "meshes/weapons/revolver.json");
    // Item 7 isn't owned after a first run, so it has to appear in the lock material and not in
    // the first of its own looks.
    EXPECT_EQ(model->sharedMaterial().path, "materials/weapon_locked.json") << "made in the locked look";
}

TEST(GameManagerTest, ABrokenCatalogueLeavesTheMenuWithoutShopItems) {
    Menu m;
    // Well-formed JSON of the wrong shape: a string where a list belongs.
    writeFile(m.content() / "catalogue/weapons.json", R"({"weapons": "all of them"})");
    GameManager& gm = m.open();
    EXPECT_TRUE(gm.zbrane.empty());
    EXPECT_EQ(m.captured.count(LogLevel::Error, "catalogue/weapons.json: weapons: expected a list"), 1u);
    // A second error beside the catalogue's own: the manager finds 0 items where 23 should be, and
    // carries on.
    EXPECT_EQ(m.captured.count(LogLevel::Error, "zbrane holds 0 items, 23 expected"), 1u);
    EXPECT_EQ(gm.Coins, 4000) << "the rest of the menu works";
    // A level button still has to work with the shop empty.
    m.call("Menu", "a1");
    m.step();
    EXPECT_EQ(m.world->sceneName(), "Hra");
}

TEST(GameManagerTest, StoredValuesBelowZeroAreReadAsZeroWithAWarning) {
    // One float field serves both rows, and isFloat picks the setter, since money is stored as an
    // int and xp as a float.
    const struct {
        const char* key;
        bool isFloat;
        float stored;
    } cases[] = {{"money", false, -50}, {"xp", true, -10}};
    for (const auto& c : cases) {
        Menu m;
        m.open();
        if (c.isFloat)
            m.settings->setFloat(c.key, c.stored);
        else
            m.settings->setInt(c.key, static_cast<int>(c.stored));
        // Drops the lines of the first visit, so the count below covers the second one alone.
        m.captured.clear();
        GameManager& gm = m.open();
        // The key that isn't damaged keeps its first-run result: money at -50 gives 0 coins and
        // level 1, xp at -10 gives 4000 coins and level 0. As -10 over a thousand would be cut to
        // 0 anyway, the warning is what shows that the xp was caught.
        EXPECT_EQ(gm.Coins, c.isFloat ? 4000 : 0) << c.key;
        EXPECT_EQ(gm.Level, c.isFloat ? 0 : 1) << c.key;
        EXPECT_EQ(m.captured.count(LogLevel::Warning,
                                   std::string("\"") + c.key + "\" in " + m.settings->file().string()),
                  1u)
            << c.key;
    }
}

TEST(GameManagerTest, QualitySliderDrivesRendererStoreAndLabel) {
    Menu m;
    m.open();
    Slider& slider = *m.find<Slider>("Quality");
    // The label is the value as a share of the slider's maximum, so 3 of 5 is 60%. Each row
    // differs from the one before, and the first from the starting 0, so each setValue is a real
    // change.
    const struct {
        float value;
        const char* label;
    } cases[] = {{3, "60%"}, {5, "100%"}, {1, "20%"}, {0, "0%"}};
    for (const auto& c : cases) {
        slider.setValue(c.value);
        EXPECT_EQ(m.render->quality().qualityLevel(), static_cast<int>(c.value)) << c.value;
        EXPECT_EQ(m.settings->getInt("SetQualityLevel"), static_cast<int>(c.value)) << c.value;
        EXPECT_EQ(m.find<Text>("Percent")->text, c.label) << c.value;
    }

    slider.setValue(4);
    m.open();  // the next visit starts where this one ended
    EXPECT_EQ(m.find<Slider>("Quality")->value, 4.0f);
    EXPECT_EQ(m.find<Text>("Percent")->text, "80%");
    EXPECT_EQ(m.render->quality().qualityLevel(), 4);
}

TEST(GameManagerTest, StoredQualityOutsideTheRangeIsClampedWithAWarning) {
    // One value above the slider's 0 to 5 and one below it. The clamped value must reach the
    // slider, the label, the renderer and the store alike, so that these four agree.
    const struct {
        int stored, used;
        const char* label;
    } cases[] = {{9, 5, "100%"}, {-2, 0, "0%"}};
    for (const auto& c : cases) {
        Menu m;
        m.open();
        m.settings->setInt("SetQualityLevel", c.stored);
        m.captured.clear();
        m.open();
        EXPECT_EQ(m.find<Slider>("Quality")->value, static_cast<float>(c.used)) << c.stored;
        EXPECT_EQ(m.find<Text>("Percent")->text, c.label) << c.stored;
        EXPECT_EQ(m.render->quality().qualityLevel(), c.used) << c.stored;
        EXPECT_EQ(m.settings->getInt("SetQualityLevel"), c.used) << c.stored;
        EXPECT_EQ(m.captured.count(LogLevel::Warning, "\"SetQualityLevel\""), 1u) << c.stored;
        // The warning also names the settings file, so a reader of the log knows where the bad
        // value sits.
        EXPECT_TRUE(m.captured.contains(m.settings->file().string()));
    }
}

TEST(GameManagerTest, PurchaseSpendsOnlyCoinsHeld) {
    Menu m;
    GameManager& gm = m.open();
    // One coin more than is held is refused and changes nothing; the exact amount, tried next, is
    // accepted and leaves 0.
    gm.Purchase(4001);
    EXPECT_EQ(gm.Coins, 4000);
    EXPECT_EQ(gm.CoinsSpent, 0);
    EXPECT_EQ(m.settings->getInt("money"), 4000);

    gm.Purchase(4000);
    EXPECT_EQ(gm.Coins, 0);
    EXPECT_EQ(gm.CoinsSpent, 4000);
    EXPECT_EQ(m.settings->getInt("money"), 0);

    gm.Coins = 100;
    // Plain subtraction would turn 100 into 150 here, so a negative price has to be refused before
    // any sum is done.
    gm.Purchase(-50);
    EXPECT_EQ(gm.Coins, 100) << "a negative price mints nothing";
    EXPECT_EQ(m.captured.count(LogLevel::Error, "-50"), 1u);
}

TEST(GameManagerTest, ResetPurshaseGivesCoinsBackInMemoryOnly) {
    Menu m;
    GameManager& gm = m.open();
    gm.Purchase(1000);
    gm.Purchase(500);
    EXPECT_EQ(m.settings->getInt("money"), 2500);
    // Purchases took the coins to 4000 - 1000 - 500 = 2500, in memory and in the store. The reset
    // adds the 1500 spent back to Coins and leaves the stored 2500 as it is, which is what the
    // next visit then reads.
    gm.ResetPurshase();
    EXPECT_EQ(gm.Coins, 4000);
    EXPECT_EQ(gm.CoinsSpent, 0);
    EXPECT_EQ(m.settings->getInt("money"), 2500);
    m.step();
    EXPECT_EQ(m.find<Text>("Coins")->text, "$4000");
    EXPECT_EQ(m.open().Coins, 2500) << "the next visit reads the stored coins";
}

TEST(GameManagerTest, VypniDinoHidesThenShowsTheCreatures) {
    Menu m;
    GameManager& gm = m.open();
    // The operation is a toggle and dinoVyply remembers its state, true while the creatures'
    // parent is hidden. Two calls therefore end where they began.
    ASSERT_FALSE(gm.dinoVyply);
    ASSERT_TRUE(m.call("Menu", "vypniDino"));
    EXPECT_FALSE(m.active("Creatures"));
    EXPECT_TRUE(gm.dinoVyply);
    ASSERT_TRUE(m.call("Menu", "vypniDino"));
    EXPECT_TRUE(m.active("Creatures"));
    EXPECT_FALSE(gm.dinoVyply);
}

TEST(GameManagerTest, BackKeyQuitsOnlyFromTheMainCanvas) {
    // Quitting needs the first canvas showing, the level buttons hidden and no other canvas
    // showing. Each row after the first breaks one of these conditions.
    const struct {
        const char* what;
        const char* show;  // shown before the key
        const char* hide;  // hidden before the key
        bool quits;
    } cases[] = {
        {"main canvas", nullptr, nullptr, true},
        {"level buttons showing", "Canvas/Levels", nullptr, false},
        {"further canvas showing", "Third", nullptr, false},
        {"main canvas hidden", nullptr, "Canvas", false},
    };
    for (const auto& c : cases) {
        Menu m;
        m.open();
        if (c.show) m.findAny(c.show)->setActive(true);
        if (c.hide) m.findAny(c.hide)->setActive(false);
        // The tap is scheduled ahead of time, so the steps that follow must run past it. Too few
        // of them would let the rows that expect no quit pass without the key ever being pressed.
        m.script->at(2).tapKey("escape");
        m.step(4);
        EXPECT_EQ(m.app->quitRequested(), c.quits) << c.what;
    }
    // The control case: the same menu left alone for longer than the rows above must keep running.
    Menu m;
    m.open();
    m.step(5);
    EXPECT_FALSE(m.app->quitRequested()) << "nothing quits without the key";
}

TEST(GameManagerTest, LevelButtonsStoreTheLevelAndLoadTheirScene) {
    // The stored level is the button's number less one, and the scene is that level modulo six.
    // For a9 this gives level 8 and index 2, which is Hra 3.
    const struct {
        const char* button;
        int level;
        const char* scene;
    } table[] = {{"a1", 0, "Hra"},   {"a2", 1, "Hra 2"},  {"a3", 2, "Hra 3"},   {"a4", 3, "Hra 4"},
                 {"a5", 4, "Hra 5"}, {"a6", 5, "Hra 6"},  {"a7", 6, "Hra"},     {"a8", 7, "Hra 2"},
                 {"a9", 8, "Hra 3"}, {"a10", 9, "Hra 4"}, {"a11", 10, "Hra 5"}, {"a12", 11, "Hra 6"}};
    Menu m;
    for (const auto& row : table) {
        // The menu has to be loaded again for each row, because the button before it replaced the
        // menu with a level.
        m.open();
        // No button stores 99, so a row can't pass on a value left by the one before.
        m.settings->setInt("level", 99);
        ASSERT_TRUE(m.call("Menu", row.button)) << row.button;
        m.step();
        EXPECT_EQ(m.world->sceneName(), row.scene) << row.button;
        EXPECT_EQ(m.settings->getInt("level"), row.level) << row.button;
    }
    EXPECT_EQ(m.captured.count(LogLevel::Error), 0u);
}

TEST(GameManagerTest, LevelButtonWhoseSceneIsMissingLeavesMenuAndStoreAlone) {
    // Button a12 wants the sixth scene, which this build list lacks.
    Menu m(1, "Hra 6");
    m.open();
    m.settings->setInt("level", 3);
    m.call("Menu", "a12");
    m.step(2);
    EXPECT_EQ(m.world->sceneName(), "menu");
    EXPECT_NE(m.find<GameManager>("Menu"), nullptr);
    // Still 3 and not 11: a level must not be stored when its scene can't be loaded, or the store
    // would name a level that was never entered.
    EXPECT_EQ(m.settings->getInt("level"), 3);
    EXPECT_EQ(m.captured.count(LogLevel::Error, "\"Hra 6\""), 1u);
}

TEST(GameManagerTest, SlotPanelAndSceneButtons) {
    Menu m;
    m.open();
    // The order matters. A first run stores 0, so starting with jedna would pass even if it wrote
    // nothing; starting with tri makes each call change the value.
    const std::pair<const char*, int> slots[] = {{"tri", 2}, {"jedna", 0}, {"dva", 1}};
    for (const auto& [op, value] : slots) {
        ASSERT_TRUE(m.call("Menu", op));
        EXPECT_EQ(m.settings->getInt("zmacklytlacitko"), value) << op;
    }

    // Play and back are opposites: one hides Main and shows the level buttons, the other restores
    // both.
    m.call("Menu", "Play");
    EXPECT_FALSE(m.active("Canvas/Main"));
    EXPECT_TRUE(m.active("Canvas/Levels"));
    m.call("Menu", "back");
    EXPECT_TRUE(m.active("Canvas/Main"));
    EXPECT_FALSE(m.active("Canvas/Levels"));

    // The argument is the state to set, and it reaches the child of the manager's own object.
    m.call("Menu", "Children", false);
    EXPECT_FALSE(m.active("Menu/Turntable"));
    m.call("Menu", "Children", true);
    EXPECT_TRUE(m.active("Menu/Turntable"));

    m.call("Menu", "ChangeToScene", std::string("Hra 3"));
    m.step();
    EXPECT_EQ(m.world->sceneName(), "Hra 3");
    EXPECT_EQ(m.captured.count(LogLevel::Error), 0u);
}

TEST(GameManagerTest, OutsideLinksOpenTheConfiguredAddresses) {
    Menu m;
    GameManager& gm = m.open();
    const std::pair<const char*, const char*> links[] = {{"facebook", "https://example.org/fb"},
                                                         {"youtube", "https://example.org/yt"},
                                                         {"google", "https://example.org/g"},
                                                         {"moregames", "market://search?q=pub:Tester"}};
    for (const auto& [op, url] : links) {
        // Cleared for each link, so the count sees the line of this press and no earlier one.
        m.captured.clear();
        ASSERT_TRUE(m.call("Menu", op));
        EXPECT_EQ(m.captured.count(LogLevel::Info, std::string("APP: opening ") + url), 1u) << op;
    }
    gm.amazon = true;
    m.captured.clear();
    m.call("Menu", "moregames");
    EXPECT_EQ(m.captured.count(LogLevel::Info, "APP: opening https://example.org/amazon?k=Tester"), 1u);
    // The bare prefix matches whichever address is opened, so a count of 1 shows that the ordinary
    // store link stayed shut while amazon was set.
    EXPECT_EQ(m.captured.count(LogLevel::Info, "APP: opening"), 1u) << "only one store page opens";
    m.app->urlOpener().waitAll();
}

TEST(GameManagerTest, ALinkMissingFromTheFileOpensNothing) {
    Menu m;
    writeFile(m.content() / "links.json", R"({"facebook": "https://example.org/fb"})");
    m.open();
    // The gap is reported as an error when the menu opens. Pressing the button later gives a
    // warning and opens nothing.
    EXPECT_EQ(m.captured.count(LogLevel::Error, "links.json: youtube: missing"), 1u);
    m.captured.clear();
    m.call("Menu", "youtube");
    EXPECT_EQ(m.captured.count(LogLevel::Info, "APP: opening"), 0u);
    EXPECT_EQ(m.captured.count(LogLevel::Warning, "\"youtube\""), 1u);
}

TEST(GameManagerTest, OneCreatureIsShownChosenAtRandom) {
    std::set<std::string> chosen;
    // The seeds are fixed, so the outcome is repeatable, and the final check that A, B and C all
    // come up doesn't depend on luck. Each seed needs a world of its own.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        Menu m(seed);
        m.open();
        int shown = 0;
        for (const char* c : {"A", "B", "C"})
            if (m.active(std::string("Creatures/") + c)) {
                ++shown;
                chosen.insert(c);
            }
        EXPECT_EQ(shown, 1) << "seed " << seed;
    }
    EXPECT_EQ(chosen.size(), 3u) << "every creature can be the one";
}

TEST(GameManagerTest, TurnTableTurnsTheSelectedItemAboutItsModelsCentre) {
    Menu m;
    m.copyGameContent("meshes/weapons/pistol.json");
    GameManager& gm = m.open();
    SceneObject& item = m.world->createObject("Item");
    item.transform().setPosition({2, 0, 0});
    SceneObject& model = m.world->createObject("Model", &item);
    // The model sits half a unit to the side of its item, at x = 2.5 against 2. Turning about the
    // item's own origin would swing the model's centre away and fail the last check.
    model.transform().setLocalPosition({0.5f, 0, 0});
    model.addComponent<MeshRenderer>().mesh = {"meshes/weapons/pistol.json"};
    item.addComponent<ItemsManager>();
    gm.ItemSelected = &item;
    // Gives the world a frame time before the centre and dt are read. No further step follows, so
    // the same dt applies to the direct calls below.
    m.step();
    const Vec3 centre = model.getComponent<MeshRenderer>()->bounds().center();
    const float dt = m.world->time().deltaTime;

    gm.turnSelectedItem();
    EXPECT_EQ(item.transform().rotation(), identityRotation()) << "TurnTable is off";
    gm.TurnTable = true;
    gm.turnSelectedItem();
    // The two calls are made by hand and the first does nothing, so this measures a single turn of
    // Speed * dt * 10.
    EXPECT_NEAR(angleBetween(item.transform().rotation(), identityRotation()), gm.Speed * dt * 10, 1e-3);
    const Vec3 after = model.getComponent<MeshRenderer>()->bounds().center();
    EXPECT_NEAR(glm::distance(after, centre), 0, 1e-4) << "it turns about its model's centre";
}

}  // namespace
}  // namespace pavouk
