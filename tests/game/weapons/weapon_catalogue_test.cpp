/*
 * Checks the weapon catalogue's parser against the game's real file and against small catalogues
 * built as text. The real file must parse without a single log line, and the files it names must
 * exist. For the rest, entry() writes item 5 and catalogueWith() sets it among 22 valid
 * neighbours, so that one fault at a time can be tried. A refused catalogue yields no value and
 * logs an error that names the place.
 */
#include "weapons/weapon_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/content.h"
#include "core/log.h"
#include "core/text.h"
#include "core/world.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

// If the file cannot be opened the stream stays empty and so does the text returned, which leaves
// the parser nothing to accept.
std::string gameCatalogueText() {
    std::ifstream in(fs::path(PAVOUK_CONTENT_DIR) / kWeaponCatalogueFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WeaponCatalogueTest, TheGamesCatalogueIsCompleteAndItsFilesExist) {
    Log log;
    LogCapture captured(log);
    std::optional<WeaponCatalogue> c = WeaponCatalogue::parse(gameCatalogueText(), kWeaponCatalogueFile, log);
    ASSERT_TRUE(c);
    // No line of any level is allowed, so a mere warning about the shipped file fails the test
    // too.
    EXPECT_TRUE(captured.lines().empty());
    // Has to hold before the lookups below, which use the pointers from at() without a null check.
    ASSERT_EQ(c->weapons().size(), 23u);

    const Content content(PAVOUK_CONTENT_DIR);
    for (const WeaponEntry& w : c->weapons()) {
        // The names in the message point to the entry, as one run may report several missing
        // files.
        EXPECT_TRUE(content.resolve(w.mesh)) << w.name << ": " << w.mesh;
        for (const std::string& look : w.looks) EXPECT_TRUE(content.resolve(look)) << w.name << ": " << look;
    }
    // The first run owns items 0, 2 and 4; they need no money and no experience.
    for (int starter : {0, 2, 4}) {
        EXPECT_EQ(c->at(starter)->price, 0) << starter;
        EXPECT_EQ(c->at(starter)->level, 0) << starter;
    }
    // Ammunition boxes recognise the generic firearms by these object names.
    for (const char* generic : {"arms@pistol", "arms@pistol2", "arms@smg", "arms@smg2", "arms@PDR",
                                "arms@CQ16", "arms@AMrifle", "arms@shotgun", "arms@m64C"}) {
        const WeaponEntry* w = c->findObject(generic);
        ASSERT_NE(w, nullptr) << generic;
        EXPECT_EQ(w->kind, "genericShooter") << generic;
    }
    // The first run's weapons: a pistol, an automatic rifle and a submachine gun; the launcher is bought.
    EXPECT_EQ(c->at(0)->object, "arms@pistol");
    EXPECT_EQ(c->at(2)->kind, "machinegun");
    EXPECT_EQ(c->at(4)->object, "arms@smg");
    EXPECT_EQ(c->at(4)->kind, "genericShooter");
    EXPECT_EQ(c->at(3)->kind, "RPG");
    // Items run from 0 to 22; an index on either side gives null instead of an entry.
    EXPECT_EQ(c->at(23), nullptr);
    EXPECT_EQ(c->at(-1), nullptr);
}

/// A valid catalogue with entry `position` replaced by `entry` (a JSON object's text).
std::string catalogueWith(int position, const std::string& entry) {
    // The fillers differ in index, object ("arms@w0", "arms@w1" and so on) and name ("Weapon 0"
    // and so on), because objects and names must be unique. The duplicate cases below borrow from
    // them. For position 5 the given text stands between the fillers 4 and 6.
    std::string out = R"({"weapons": [)";
    for (int i = 0; i < 23; ++i) {
        if (i) out += ",";
        out += i == position
                   ? entry
                   : cat(R"({"index": )", i, R"(, "object": "arms@w)", i, R"(", "kind": "genericShooter", )",
                         R"("name": "Weapon )", i, R"(", "price": 100, "level": 1, "description": "",)",
                         R"( "mesh": "meshes/m.json", "looks": ["materials/a.json"]})");
    }
    return out + "]}";
}

/// Entry 5 with `fields` appended; a field given again replaces the first (the later key counts).
std::string entry(const std::string& fields) {
    // `fields` goes in right after the looks list, so it has to be empty or begin with a comma.
    // With `, "price": -5` the object holds two prices, 100 and then -5, and the parser sees -5.
    return R"({"index": 5, "object": "arms@five", "kind": "genericShooter", "name": "Five", "price": 100,)"
           R"( "level": 1, "description": "d", "mesh": "meshes/m.json", "looks": ["materials/a.json"])" +
           fields + "}";
}

TEST(WeaponCatalogueTest, AProblemAnywhereRefusesTheFileAndNamesThePlace) {
    // Proves first that the unchanged entry passes. Otherwise a case below could be refused for
    // some fault in the base text and not for the one it names.
    ASSERT_TRUE([] {
        Log log;
        return WeaponCatalogue::parse(catalogueWith(5, entry("")), "c.json", log).has_value();
    }()) << "the base of these cases is valid";
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"weapons\": [\n  {\"index\": 0,,}", "MENU: c.json:2:15: not valid JSON"},
        {"no list", R"({"guns": []})", "c.json: (top): expected an object with a \"weapons\" list"},
        {"too few", R"({"weapons": []})", "c.json: weapons: expected 23 weapons (items 0 to 22), got 0"},
        {"index out of order", catalogueWith(5, entry(R"(, "index": 6)")), "weapons[5].index: is 6"},
        {"negative price", catalogueWith(5, entry(R"(, "price": -5)")),
         "weapons[5].price: expected a whole number from 0 to 1000000000, got -5"},
        {"fractional level", catalogueWith(5, entry(R"(, "level": 1.5)")),
         "weapons[5].level: expected a whole"},
        {"unknown kind", catalogueWith(5, entry(R"(, "kind": "laser")")), "\"laser\" is not a weapon kind"},
        {"duplicate object", catalogueWith(5, entry(R"(, "object": "arms@w3")")),
         "weapons[5].object: \"arms@w3\" is used by an earlier weapon"},
        {"duplicate name", catalogueWith(5, entry(R"(, "name": "Weapon 1")")),
         "weapons[5].name: \"Weapon 1\""},
        {"no looks", catalogueWith(5, entry(R"(, "looks": [])")),
         "weapons[5].looks: expected a list of at least"},
        {"empty mesh", catalogueWith(5, entry(R"(, "mesh": "")")), "weapons[5].mesh: is empty"},
        {"missing field", catalogueWith(5, R"({"index": 5})"), "weapons[5].object: missing"},
        {"wrong type", catalogueWith(5, entry(R"(, "description": 7)")),
         "weapons[5].description: expected a string, got a number"},
        {"unknown field", catalogueWith(5, entry(R"(, "colour": "red")")),
         "weapons[5].colour: unknown field"},
        {"not an object", catalogueWith(5, "[]"), "weapons[5]: expected an object, got an array"},
        {"shop scale 0", catalogueWith(5, entry(R"(, "shopScale": 0)")),
         "weapons[5].shopScale: expected a number above 0"},
        {"shop scale as text", catalogueWith(5, entry(R"(, "shopScale": "big")")),
         "weapons[5].shopScale: expected a number above 0"},
    };
    for (const auto& c : cases) {
        // A fresh log for each case, so a message left by an earlier one cannot satisfy this
        // check.
        Log log;
        LogCapture captured(log);
        EXPECT_FALSE(WeaponCatalogue::parse(c.text, "c.json", log)) << c.what;
        EXPECT_TRUE(captured.contains(c.message))
            << c.what << "\n"
            << (captured.lines().empty() ? "" : captured.lines()[0].text);
        // At least one and not exactly one, since an entry such as the one holding only an index
        // lacks several fields.
        EXPECT_GE(captured.count(LogLevel::Error), 1u) << c.what;
    }
}

TEST(WeaponCatalogueTest, TheShopScaleMayBeLeftOut) {
    Log log;
    std::optional<WeaponCatalogue> c =
        WeaponCatalogue::parse(catalogueWith(5, entry(R"(, "shopScale": 1.5)")), "c.json", log);
    ASSERT_TRUE(c);
    // 1.5 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(c->at(5)->shopScale, 1.5f);
    // Entry 4 is one of the fillers, which have no shopScale.
    EXPECT_EQ(c->at(4)->shopScale, 1.0f) << "absent: the model's own size";
}

TEST(WeaponCatalogueTest, AMissingFileIsLoggedNotFatal) {
    Log log;
    LogCapture captured(log);
    World world(log);
    // The test does not create this folder. load() gets its content from the world's service, so
    // this is where the missing file comes from.
    world.addService(std::make_unique<Content>(fs::temp_directory_path() / "pavouk-no-such-content"));
    // The failure shows as an empty result, with the file named in the log, and the caller carries
    // on.
    EXPECT_FALSE(WeaponCatalogue::load(world));
    EXPECT_GE(captured.count(LogLevel::Error, "catalogue/weapons.json"), 1u);
}

}  // namespace
}  // namespace pavouk
