// The weapon shop in the game's own menu scene, driven as a player drives it: opened from the main
// menu and the weapon chips, buying with coins and experience, putting weapons into the slots, and what
// bad stored data or content turns into.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "menu/selector_manager.h"
#include "menu_test_world.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "scene/templates.h"
#include "ui/text_label.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_selector.h"

namespace pavouk {
namespace {

using namespace menu_test;

// The object that carries the SelectorManager and has the weapons as its children, in index order.
constexpr const char* kCarousel = "Shop/Stage/Carousel";
// Relative to the content folder, so the same path serves the template library and the test that
// rewrites the file in the temporary copy.
constexpr const char* kRig = "templates/player/player_rig.json";

/// The game's menu with its content and a stand-in first level.
struct ShopMenu : MenuWorld {
    // A fresh store is in place when this returns, with the menu loaded twice over nothing: a test
    // that needs other stored values sets them afterwards and calls reload().
    ShopMenu() {
        for (const char* dir :
             {"meshes", "materials", "anims", "templates", "catalogue", "sounds", "textures"})
            fs::copy(fs::path(PAVOUK_CONTENT_DIR) / dir, content() / dir, fs::copy_options::recursive);
        copyGameContent("links.json");
        copyGameContent("scenes/menu.json");
        writeFile(content() / "scenes/Hra.json", R"({"scene": "Hra", "objects": [{"name": "Level"}]})");
        EXPECT_TRUE(start({{"menu", "scenes/menu.json"}, {"Hra", "scenes/Hra.json"}}));
        reload();
    }
    /// Loads the menu again (the store as it is now) and runs its first frames.
    void reload() {
        EXPECT_TRUE(scenes->loadNow("menu"));
        step(2);
    }
    // Looked up anew on each call, as are the shop and its items, because reload() builds the
    // scene again and a reference taken before it would point at an object that is gone.
    GameManager& menu() const { return *find<GameManager>("Menu"); }
    SelectorManager& shop() const { return *find<SelectorManager>(kCarousel); }
    // The index is not checked: it must be 0 to 22, the same number as the weapon's key in the
    // store.
    ItemsManager& item(int i) const { return *menu().zbrane[static_cast<std::size_t>(i)]; }
    // Reads a label on the card of the front weapon. A label that is not found gives "(no label)",
    // which cannot be mistaken for one that is there but empty, as the price is after a purchase.
    std::string card(std::string_view label) const {
        const Text* t = find<Text>(cat("Shop/Stage/CanvasSelector/Card/", label));
        return t ? t->text : "(no label)";
    }
    std::string label(std::string_view path) const {
        const Text* t = find<Text>(cat("Shop/Stage/CanvasSelector/", path));
        return t ? t->text : "(no label)";
    }
    [[nodiscard]] bool shows(std::string_view path) const {
        SceneObject* o = findAny(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] std::int64_t now() const { return world->service<InputService>()->frame(); }
    Vec2 centreOf(std::string_view path) {
        SceneObject* o = findAny(path);
        std::optional<UiRect> r = o ? world->service<UiService>()->screenRect(*o) : std::nullopt;
        EXPECT_TRUE(r) << path << " is not on screen";
        return r ? r->center() : Vec2(-1);
    }
    // The widget must be on the screen when this is called. The click is scripted for the next
    // frame and four frames are run, so its effects can be checked straight afterwards.
    void click(std::string_view path) {
        script->at(now() + 1).click(centreOf(path));
        step(4);
    }
    void key(std::string_view name) {
        script->at(now() + 1).tapKey(name);
        step(3);
    }
    /// Opens the shop with the main menu's button and brings item `i` to the front.
    void openAt(int i) {
        click("Canvas/MainButtons/Weapons");
        EXPECT_TRUE(shows(kCarousel));
        shop().IndexSelected = i;
        shop().UpdateValues();
        step();
    }
    /// The stored keys that differ from `before`.
    std::vector<std::string> changedKeys(const std::map<std::string, Stored>& before) const {
        std::vector<std::string> out;
        // New keys count as changed, while a key written again with the same value does not, nor
        // does one that was removed. The result is in text order, so "3" comes before "money" in
        // the expected lists.
        for (const auto& [k, v] : storeContents(*settings))
            if (!before.contains(k) || before.at(k) != v) out.push_back(k);
        return out;
    }
};

/// Every error logged is a failure of its own, so that it can be read.
void expectNoErrors(const ShopMenu& m) {
    for (const LogLine& line : m.captured.lines())
        if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
}

TEST(ShopTest, OpensFromTheMenuAndTheChipsAndGoesBack) {
    ShopMenu m;
    EXPECT_FALSE(m.shows(kCarousel));
    m.click("Canvas/MainButtons/Weapons");
    ASSERT_TRUE(m.shows(kCarousel));
    EXPECT_FALSE(m.shows("Canvas")) << "the main menu makes way";
    EXPECT_FALSE(m.shows("CanvasAdverts"));
    EXPECT_FALSE(m.shows("Creatures"));
    EXPECT_EQ(m.label("ItemDataVyber"), "SELECT FIRST WEAPON");
    EXPECT_EQ(m.label("Status/TotalCoins"), "$4000");
    EXPECT_EQ(m.label("Status/TextLevel"), "LVL 1");
    EXPECT_EQ(m.card("TextItemSelected"), "Pistol");
    EXPECT_EQ(m.card("ItemDataSelected"), "First Weapon");
    EXPECT_EQ(m.card("ItemState"), "OWNED");

    m.click("Shop/Stage/CanvasSelector/Back");
    EXPECT_FALSE(m.shows(kCarousel));
    EXPECT_TRUE(m.shows("Canvas/MainButtons/Play"));
    EXPECT_TRUE(m.shows("CanvasAdverts"));
    EXPECT_TRUE(m.shows("Creatures")) << "the creatures come back with the menu";
    EXPECT_TRUE(m.shows("Main Camera"));

    // Each chip opens the shop for its own slot; a finger works like the mouse.
    const struct {
        const char* chip;
        int slot;
        const char* heading;
    } chips[] = {{"Canvas/Loadout/SecondChip", 1, "SELECT SECOND WEAPON"},
                 {"Canvas/Loadout/ThirdChip", 2, "SELECT THIRD WEAPON"},
                 {"Canvas/Loadout/FirstChip", 0, "SELECT FIRST WEAPON"}};
    for (const auto& c : chips) {
        SCOPED_TRACE(c.chip);
        const Vec2 at = m.centreOf(c.chip);
        // The finger lifts two frames after it lands, and five frames are run so that both events
        // have been handled when the shop is checked.
        m.script->at(m.now() + 1).touchDown(1, at).at(m.now() + 3).touchUp(1);
        m.step(5);
        ASSERT_TRUE(m.shows(kCarousel));
        EXPECT_EQ(m.settings->getInt("zmacklytlacitko"), c.slot);
        EXPECT_EQ(m.label("ItemDataVyber"), c.heading);
        m.key("escape");
        // One more frame runs with the menu back, so an Escape still taken as pressed there would
        // have had its chance to act.
        m.step();
        EXPECT_FALSE(m.shows(kCarousel)) << "escape goes back";
        EXPECT_TRUE(m.shows("Canvas"));
        EXPECT_FALSE(m.app->quitRequested()) << "the same press does not quit the menu it returns to";
    }
    expectNoErrors(m);
}

TEST(ShopTest, APurchaseNeedsTheCoinsAndTheLevel) {
    // Item 3 costs $2500 and needs the level that 1000 experience gives. So 4000 coins leave 1500,
    // 2500 leave 0 and 2499 are refused, while 999.9 experience is just too little. The table also
    // fixes the order of the answers: ownership comes before the level, and the level before the
    // coins.
    const struct {
        const char* name;
        int money;
        float xp;
        int index;
        bool bought;
        const char* message;  // ItemData after the attempt
    } cases[] = {
        {"enough of both", 4000, 1000, 3, true, "One rocket, one crater. Keep your distance."},
        {"exactly the price", 2500, 1000, 3, true, "One rocket, one crater. Keep your distance."},
        {"a coin short", 2499, 1000, 3, false, "Not enough coins"},
        {"below the level", 4000, 999.9f, 3, false, "Low level"},
        {"below the level and short", 10, 0, 3, false, "Low level"},
        {"already owned", 4000, 1000, 0, false, "Already Owned"},
        {"already owned, coins short", 0, 1000, 2, false, "Already Owned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopMenu m;
        m.settings->setInt("money", c.money);
        m.settings->setFloat("xp", c.xp);
        // The menu is already running on the first-run values, so the new ones count only once it
        // is loaded again.
        m.reload();
        m.openAt(c.index);
        ItemsManager& item = m.item(c.index);
        // Kept aside because a purchase clears the flag, and the checks below still need to know
        // how the item began.
        const bool wasLocked = item.Locked;
        if (wasLocked && m.menu().Level < item.AvailableAtLvl) {
            EXPECT_EQ(m.card("ItemData"), cat("Available at level ", item.AvailableAtLvl));
        }
        if (wasLocked) {
            EXPECT_EQ(m.card("ItemPrice"), cat("Price $", item.value));
        }
        // Taken once the shop is open, so that whatever opening it stores is not counted as part
        // of the purchase.
        const auto before = storeContents(*m.settings);

        if (wasLocked)
            m.click("Shop/Stage/CanvasSelector/Card/Buy");  // the button shows only for a locked item
        else
            EXPECT_TRUE(m.call(kCarousel, "Purchase"));
        m.step();

        EXPECT_EQ(m.card("ItemData"), c.message);
        // An item ends up unlocked if it was bought now or was owned before; a refused one stays
        // locked.
        EXPECT_EQ(!item.Locked, c.bought || !wasLocked);
        const SceneObject* lock = item.object().find("Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->activeSelf(), item.Locked) << "the padlock goes with the lock";
        if (c.bought) {
            // A purchase writes the item's own key and the coins, and leaves the slots alone.
            EXPECT_EQ(m.changedKeys(before), (std::vector<std::string>{"3", "money"}));
            EXPECT_EQ(m.settings->getInt("3"), 1);
            EXPECT_EQ(m.settings->getInt("money"), c.money - item.value);
            EXPECT_EQ(m.menu().Coins, c.money - item.value);
            EXPECT_EQ(m.card("ItemPrice"), "");
            EXPECT_EQ(m.card("ItemState"), "OWNED");
            EXPECT_EQ(m.label("Status/TotalCoins"), cat("$", c.money - item.value));
            EXPECT_EQ(item.ItemMesh()->sharedMaterial(), item.Materials[0]) << "shown in its own look";
            EXPECT_TRUE(m.shows("Shop/Stage/CanvasSelector/Card/Equip"));
            EXPECT_FALSE(m.shows("Shop/Stage/CanvasSelector/Card/Buy"));
        } else {
            EXPECT_TRUE(m.changedKeys(before).empty()) << "nothing is written, no coin spent";
            // The coins in memory must be untouched too, not only those in the store.
            EXPECT_EQ(m.menu().Coins, c.money);
        }
    }
}

TEST(ShopTest, BoughtWeaponsGoIntoTheChosenSlot) {
    ShopMenu m;
    SceneObject& rpg = m.item(3).object();
    // Keys only: the second chip is reached by the pointer, the rest by the keyboard.
    m.click("Canvas/Loadout/SecondChip");
    // Three steps to the right bring the RPG, item 3, to the front.
    for (int i = 0; i < 3; ++i) m.key("right");
    EXPECT_EQ(m.card("TextItemSelected"), "RPG");
    auto before = storeContents(*m.settings);
    // The confirming key does what the front item allows: on a locked weapon it buys, and pressed
    // again on the same one, now owned, it equips. Buying alone must not fill the slot, which is
    // why the store is compared after each press.
    m.key("return");  // locked: buys it
    EXPECT_EQ(m.changedKeys(before), (std::vector<std::string>{"3", "money"}));
    before = storeContents(*m.settings);
    m.key("pad a");  // owned: puts it into the slot
    EXPECT_EQ(m.changedKeys(before), std::vector<std::string>{"secondweapon"});
    EXPECT_EQ(m.settings->getInt("secondweapon"), 3);
    EXPECT_FALSE(m.shows(kCarousel)) << "a filled slot closes the shop";
    EXPECT_TRUE(m.shows("Canvas/MainButtons/Play"));
    // The menu holds the same object that the carousel showed, not just its index.
    EXPECT_EQ(m.menu().ItemSelected.get(), &rpg);
    m.step();
    EXPECT_EQ(m.find<Text>("Canvas/Loadout/SecondWeapon")->text, "RPG");

    // Back for the first slot: the flags follow the slots, and a weapon in another slot is refused.
    m.click("Canvas/Loadout/FirstChip");
    m.shop().IndexSelected = 3;
    m.shop().UpdateValues();
    m.step(30);
    EXPECT_EQ(m.card("ItemDataSelected"), "Second Weapon");
    // The rifle, item 2, had the second slot on the first run. Now that the RPG is there it is
    // free, which the tap at the end of this test depends on.
    EXPECT_FALSE(m.item(2).second) << "the assault rifle left the second slot";
    before = storeContents(*m.settings);
    // The shop was opened for the first slot, but the RPG is in the second, and a weapon may fill
    // only one.
    m.click("Shop/Stage/CanvasSelector/Card/Equip");
    EXPECT_EQ(m.label("ItemDataError"), "Already selected as second weapon");
    EXPECT_TRUE(m.changedKeys(before).empty());
    EXPECT_TRUE(m.shows(kCarousel)) << "the shop stays open";
    // 190 frames are just under 3.2 s, a little more than the three seconds the message stays.
    m.step(190);
    EXPECT_EQ(m.label("ItemDataError"), "") << "the message goes after three seconds";

    // A tap on the front weapon equips it too: the assault rifle, free again, into the first slot.
    m.shop().IndexSelected = 2;
    m.shop().UpdateValues();
    // The weapon's place is measured after these 1.5 s, not before, because the tap has to land
    // where it stands at that moment.
    m.step(90);
    const Camera& cam = *m.find<Camera>("Shop/Stage/ShopCamera");
    const Vec3 s = cam.worldToScreenPoint(m.item(2).ItemMesh()->bounds().center());
    // The camera counts y upwards from the bottom edge and the script downwards from the top, so
    // on a screen 720 high a y of 500 becomes 220.
    m.script->at(m.now() + 1).click({s.x, static_cast<float>(cam.screenHeight()) - s.y});
    m.step(4);
    EXPECT_EQ(m.settings->getInt("firstweapon"), 2);
    EXPECT_FALSE(m.shows(kCarousel));
    expectNoErrors(m);
}

TEST(ShopTest, AResetGivesTheCoinsBackInMemoryAndLocksWhatIsAboveTheLevel) {
    ShopMenu m;
    m.settings->setInt("5", 1);  // owned, though it needs level 2
    m.reload();
    // Ownership in the store wins over the level when the menu loads; only the reset below takes
    // the level into account.
    ASSERT_FALSE(m.item(5).Locked);
    m.openAt(3);
    ASSERT_TRUE(m.call(kCarousel, "Purchase"));
    // The RPG's 2500 are gone from the first-run 4000.
    ASSERT_EQ(m.menu().Coins, 1500);
    const auto before = storeContents(*m.settings);
    ASSERT_TRUE(m.call(kCarousel, "ResetPurchase"));
    m.step();
    EXPECT_EQ(m.menu().Coins, 4000);
    EXPECT_EQ(m.menu().CoinsSpent, 0);
    // Only the menu's own numbers go back: the store still has 1500 coins and the RPG as owned.
    EXPECT_TRUE(m.changedKeys(before).empty()) << "the store keeps the purchase and the coins paid";
    EXPECT_TRUE(m.item(5).Locked) << "above the level";
    EXPECT_TRUE(m.item(5).object().find("Lock")->activeSelf());
    // The RPG was paid back yet stays unlocked, because the reset locks by level alone.
    EXPECT_FALSE(m.item(3).Locked) << "within the level";
    EXPECT_FALSE(m.item(0).Locked);
}

/// Writes the player's rig with weapon `index` taken off its selector's list.
void dropFromRig(const ShopMenu& m, int index) {
    nlohmann::json rig = nlohmann::json::parse(readFile(m.content() / kRig));
    bool done = false;
    // Goes through the object and its children to any depth. It is a std::function because the
    // lambda has to call itself.
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "weaponselector") {
                // value() above returned a copy of the list, so the change has to be made through
                // o["components"] itself. The entry becomes null instead of being erased, which
                // keeps the other weapons at their indices.
                for (auto& cc : o["components"])
                    if (cc.value("type", "") == "weaponselector") cc["Weapons"][index] = nullptr;
                done = true;
            }
        if (o.contains("children"))
            for (auto& ch : o["children"]) walk(ch);
    };
    walk(rig["object"]);
    // A failed ASSERT leaves only this function; the test that called it goes on.
    ASSERT_TRUE(done) << "the rig has a weapon selector";
    writeFile(m.content() / kRig, rig.dump());
}

TEST(ShopTest, SlotsNamingNoUsableWeaponFallBackToTheFirstRunOnes) {
    // In the first case 7 and 3 are not owned and 99 is no item, so each slot returns to its
    // first-run weapon 0, 2 or 4. In the second only -1 is bad, but that slot's own weapon, 2, is
    // in the first slot, so it gets 0, which is owned and free. The warnings count the slots that
    // were changed.
    const struct {
        const char* name;
        int stored[3];
        int used[3];
        std::size_t warnings;
    } cases[] = {
        {"not owned, no item, not owned", {7, 99, 3}, {0, 2, 4}, 3},
        {"first-run weapon taken by another slot", {2, -1, 4}, {2, 0, 4}, 1},
        {"all well", {4, 0, 2}, {4, 0, 2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopMenu m;
        const char* keys[3] = {"firstweapon", "secondweapon", "thirdweapon"};
        for (int k = 0; k < 3; ++k) m.settings->setInt(keys[k], c.stored[k]);
        // Drops what the first load logged, so that only the reload's warnings are counted.
        m.captured.clear();
        m.reload();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.settings->getInt(keys[k]), c.used[k]) << keys[k];
        EXPECT_EQ(m.captured.count(LogLevel::Warning, "the slot falls back to item"), c.warnings);
        m.openAt(c.used[1]);
        EXPECT_EQ(m.card("ItemDataSelected"), "Second Weapon") << "the shop shows the fallback";
        m.step();
        EXPECT_EQ(m.find<Text>("Canvas/Loadout/SecondWeapon")->text, m.item(c.used[1]).object().name());
    }
}

TEST(ShopTest, AWeaponTheGameCannotCarryIsShownButNeitherSoldNorCarried) {
    ShopMenu m;
    dropFromRig(m, 1);  // Heavy Pistol: locked, within reach of the coins and the level
    dropFromRig(m, 3);  // RPG: owned below, and in the third slot
    m.settings->setInt("3", 1);
    // Without the rifle-slot weapon 4, the owned items are 0, 2 and 3. The first two fill the
    // other slots and 3 cannot be carried, so nothing is left for the third slot and it gets its
    // first-run weapon 4 although that is not owned.
    m.settings->setInt("4", 0);
    m.settings->setInt("firstweapon", 2);
    m.settings->setInt("secondweapon", 0);
    m.settings->setInt("thirdweapon", 3);
    m.captured.clear();
    m.reload();
    EXPECT_FALSE(m.item(1).available);
    EXPECT_FALSE(m.item(3).available);
    EXPECT_EQ(m.captured.count(LogLevel::Info, "RPG (arms@RPG)"), 1u) << "named once";
    EXPECT_EQ(m.captured.count(LogLevel::Warning, "which the game cannot carry"), 1u);
    expectNoErrors(m);
    EXPECT_EQ(m.settings->getInt("thirdweapon"), 4) << "nothing owned is free: the first-run weapon";

    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        m.openAt(i);
        EXPECT_EQ(m.card("ItemData"), "Not available");
        EXPECT_EQ(m.card("ItemState"), "NOT AVAILABLE");
        EXPECT_FALSE(m.shows("Shop/Stage/CanvasSelector/Card/Buy"));
        EXPECT_FALSE(m.shows("Shop/Stage/CanvasSelector/Card/Equip"));
        // For item 3 this holds even though the store says it is owned.
        EXPECT_TRUE(m.item(i).object().find("Lock")->activeSelf()) << "it looks locked";
        const auto before = storeContents(*m.settings);
        // Three ways in are tried: the confirming key, then both operations by name, since the
        // hidden buttons cannot be clicked. The calls must reach the shop, so it is the shop that
        // has to refuse.
        m.key("return");
        EXPECT_TRUE(m.call(kCarousel, "Purchase"));
        EXPECT_TRUE(m.call(kCarousel, "Select"));
        m.step();
        EXPECT_TRUE(m.changedKeys(before).empty()) << "nothing bought, nothing spent, no slot filled";
        EXPECT_TRUE(m.shows(kCarousel));
        // Back to the main menu, where the next openAt has to start.
        m.key("escape");
    }
}

TEST(ShopTest, OneIndexNamesTheSameWeaponEverywhere) {
    ShopMenu m;
    // Enough coins and experience that neither can be the reason for a refusal in the loop below.
    m.settings->setInt("money", 1'000'000);
    m.settings->setFloat("xp", 1e6f);
    m.reload();
    const std::optional<WeaponCatalogue> catalogue = WeaponCatalogue::load(*m.world);
    ASSERT_TRUE(catalogue);
    const SceneObject& carousel = *m.findAny(kCarousel);
    ASSERT_EQ(carousel.childCount(), 23u);
    ASSERT_EQ(m.menu().zbrane.size(), 23u);

    // The player's rig: the weapon selector's list in the same order.
    TemplateLibrary templates(*m.world, *m.world->service<Content>());
    SceneObject* rig = templates.prototype(kRig);
    ASSERT_NE(rig, nullptr);
    const weaponselector* selector = rig->getComponentInChildren<weaponselector>(true);
    ASSERT_NE(selector, nullptr);

    m.openAt(0);
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        const WeaponEntry& w = *catalogue->at(i);
        const SceneObject& child = *carousel.child(static_cast<std::size_t>(i));
        // The index is the only link between the lists, so the names are compared place by place:
        // catalogue, carousel, the menu's list and the rig.
        EXPECT_EQ(child.name(), w.name) << "carousel child " << i;
        EXPECT_EQ(&m.item(i).object(), &child) << "zbrane entry " << i;
        // The rig may list fewer weapons or leave an entry empty, and such places have nothing to
        // compare.
        if (i < static_cast<int>(selector->Weapons.size()))
            if (const SceneObject* weapon = selector->Weapons[static_cast<std::size_t>(i)].get()) {
                EXPECT_EQ(weapon->name(), w.object) << "the selector's weapon " << i;
            }
        // Weapons owned from the start, such as 0, 2 and 4, cannot be bought, and neither can
        // those the game does not carry.
        if (!m.item(i).Locked || !m.item(i).available) continue;
        // Buying the front item writes the ownership key of its own index and nothing else of the kind.
        m.shop().IndexSelected = i;
        m.shop().UpdateValues();
        EXPECT_EQ(m.card("TextItemSelected"), w.name);
        const auto before = storeContents(*m.settings);
        ASSERT_TRUE(m.call(kCarousel, "Purchase"));
        // "money" has to be in the list as well, so a weapon with a price of 0 would fail here.
        EXPECT_EQ(m.changedKeys(before), (std::vector<std::string>{std::to_string(i), "money"}));
        EXPECT_FALSE(m.item(i).Locked);
    }
}

}  // namespace
}  // namespace pavouk
