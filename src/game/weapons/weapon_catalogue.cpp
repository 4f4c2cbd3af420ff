/*
 * Reads the weapon catalogue from JSON and accepts it whole or not at all. load() fetches the text
 * and parse() checks it; readEntry() fills one WeaponEntry and reports what is wrong to a shared
 * Problems collector instead of stopping, so one run shows the problems together. Only when the
 * collector's count is zero is the catalogue returned. Because each entry's index must equal its
 * place in the list, at() can look items up by position.
 */
#include "weapons/weapon_catalogue.h"

#include <algorithm>
#include <set>

#include "core/world.h"
#include "shared/json_file.h"
#include "shared/stored_keys.h"

namespace pavouk {

namespace {

using data_detail::Problems;
using nlohmann::json;

constexpr int kMaxPrice = 1'000'000'000;
constexpr int kMaxLevel = 1'000'000;
constexpr std::string_view kFields[] = {"index", "object", "kind",        "name", "price",
                                        "level", "mesh",   "description", "looks"};
/// Fields that may be left out.
constexpr std::string_view kOptionalFields[] = {"shopScale"};
constexpr double kMaxShopScale = 100;

// Fills out field by field; a field that is missing or refused keeps its default, so a partly
// filled entry can come back. The caller must check the problem count before using it.
void readEntry(const json& e, int position, Problems& problems, WeaponEntry& out) {
    const std::string at = cat("weapons[", position, "]");
    if (!e.is_object()) {
        problems.add(at, cat("expected an object, got ", jsonTypeName(e)));
        return;
    }
    // Unknown names are problems too, so a misspelt optional field such as "shopscale" is reported
    // instead of silently ignored.
    for (const auto& [key, value] : e.items())
        if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields) &&
            std::find(std::begin(kOptionalFields), std::end(kOptionalFields), key) ==
                std::end(kOptionalFields))
            problems.add(cat(at, ".", key), "unknown field");
    for (std::string_view key : kFields)
        if (!e.contains(key)) problems.add(cat(at, ".", key), "missing");

    auto field = [&](std::string_view key) { return cat(at, ".", key); };
    if (e.contains("index"))
        if (auto i = problems.whole(e["index"], field("index"), 0, kItemCount - 1)) {
            out.index = *i;
            // An entry at position 3 with index 5 is reported as "is 5 but the entry is number 3".
            if (*i != position)
                problems.add(field("index"), cat("is ", *i, " but the entry is number ", position));
        }
    // An empty text is reported but still stored; the later checks on the kind and on duplicates
    // skip empty texts, so it is not reported twice.
    auto nonEmptyText = [&](std::string_view key, std::string& into) {
        if (!e.contains(key)) return;
        if (auto s = problems.text(e[key], field(key))) {
            if (s->empty()) problems.add(field(key), "is empty");
            into = std::move(*s);
        }
    };
    nonEmptyText("object", out.object);
    nonEmptyText("kind", out.kind);
    nonEmptyText("name", out.name);
    nonEmptyText("mesh", out.mesh);
    if (e.contains("description"))
        if (auto s = problems.text(e["description"], field("description"))) out.description = std::move(*s);
    if (!out.kind.empty()) {
        const auto& kinds = weaponKinds();
        if (std::find(kinds.begin(), kinds.end(), out.kind) == kinds.end())
            problems.add(field("kind"), cat("\"", out.kind, "\" is not a weapon kind"));
    }
    if (e.contains("price"))
        if (auto p = problems.whole(e["price"], field("price"), 0, kMaxPrice)) out.price = *p;
    if (e.contains("level"))
        if (auto l = problems.whole(e["level"], field("level"), 0, kMaxLevel)) out.level = *l;
    if (e.contains("shopScale")) {
        const json& v = e["shopScale"];
        // The type test comes first because get<double>() throws on a value that is a text; 0 is
        // refused and 100 accepted.
        if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > kMaxShopScale)
            problems.add(field("shopScale"), cat("expected a number above 0 and at most ", kMaxShopScale));
        else
            out.shopScale = v.get<float>();
    }
    if (e.contains("looks")) {
        const json& looks = e["looks"];
        if (!looks.is_array() || looks.empty()) {
            problems.add(field("looks"), "expected a list of at least one material");
        } else {
            for (std::size_t i = 0; i < looks.size(); ++i) {
                const std::string place = cat(field("looks"), "[", i, "]");
                if (auto s = problems.text(looks[i], place)) {
                    if (s->empty()) problems.add(place, "is empty");
                    out.looks.push_back(std::move(*s));
                }
            }
        }
    }
}

}  // namespace

// Kinds are matched exactly, including case: "rpg" is not "RPG". The list is built once, on the
// first call, and its views point to string literals, so they stay valid.
const std::vector<std::string_view>& weaponKinds() {
    static const std::vector<std::string_view> kinds = {
        "genericShooter", "machinegun", "RPG",    "shotgun",     "revolver",
        "flamethrower",   "minigun",    "sniper", "crossbow",    "slugger",
        "Thumper",        "pulser",     "knife",  "baseballbat", "chainsaw",
    };
    return kinds;
}

std::optional<WeaponCatalogue> WeaponCatalogue::parse(std::string_view text, std::string_view file,
                                                      Log& log) {
    std::optional<json> doc = data_detail::parseJsonText(text, file, log);
    if (!doc) return std::nullopt;
    Problems problems(log, file);
    // Without a list there is nothing to check entry by entry, so this test and the next return at
    // once, unlike the later ones.
    if (!doc->is_object() || !doc->contains("weapons")) {
        problems.add("(top)", "expected an object with a \"weapons\" list");
        return std::nullopt;
    }
    const json& list = (*doc)["weapons"];
    if (!list.is_array()) {
        problems.add("weapons", cat("expected a list, got ", jsonTypeName(list)));
        return std::nullopt;
    }
    if (list.size() != static_cast<std::size_t>(kItemCount))
        problems.add("weapons", cat("expected ", kItemCount, " weapons (items 0 to ", kItemCount - 1,
                                    "), got ", list.size()));

    WeaponCatalogue catalogue;
    std::set<std::string, std::less<>> objects, names;
    // Stops at kItemCount, so surplus entries give just the count problem above; a short list is
    // still checked entry by entry.
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kItemCount); ++i) {
        WeaponEntry entry;
        readEntry(list[i], static_cast<int>(i), problems, entry);
        // insert().second is false when the name is already in the set, so the later of two equal
        // entries is the one reported.
        if (!entry.object.empty() && !objects.insert(entry.object).second)
            problems.add(cat("weapons[", i, "].object"),
                         cat("\"", entry.object, "\" is used by an earlier weapon"));
        if (!entry.name.empty() && !names.insert(entry.name).second)
            problems.add(cat("weapons[", i, "].name"),
                         cat("\"", entry.name, "\" is used by an earlier weapon"));
        catalogue.weapons_.push_back(std::move(entry));
    }
    if (problems.count() > 0) {
        log.error(file, ": the weapon catalogue is not used (", problems.count(), " problem",
                  problems.count() == 1 ? "" : "s", ")");
        return std::nullopt;
    }
    return catalogue;
}

std::optional<WeaponCatalogue> WeaponCatalogue::load(const World& world, std::string_view file) {
    std::optional<std::string> text = data_detail::readContentText(world, file);
    if (!text) return std::nullopt;
    return parse(*text, file, world.log());
}

// Gives nullptr for a negative index or one past the end. The pointer is into the catalogue's own
// storage and must not outlive it.
const WeaponEntry* WeaponCatalogue::at(int index) const {
    if (index < 0 || index >= static_cast<int>(weapons_.size())) return nullptr;
    return &weapons_[static_cast<std::size_t>(index)];
}

// Compares exactly and returns the first match; parse() refuses duplicate object names, so a
// parsed catalogue holds no second one.
const WeaponEntry* WeaponCatalogue::findObject(std::string_view object) const {
    for (const WeaponEntry& w : weapons_)
        if (w.object == object) return &w;
    return nullptr;
}

}  // namespace pavouk
