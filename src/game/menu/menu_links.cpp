/*
 * Turns a JSON text of outside addresses into a set of links that starts out empty. `load` fetches
 * the text and hands it to `parse`, which warns of unknown keys and then fills in the addresses
 * that pass the URL check. Problems go to the log, and the caller gets a usable set in any case.
 */
#include "menu/menu_links.h"

#include "app/url_opener.h"
#include "core/world.h"
#include "shared/json_file.h"

namespace pavouk {

MenuLinks MenuLinks::parse(std::string_view text, std::string_view file, Log& log) {
    MenuLinks links;
    std::optional<nlohmann::json> doc = data_detail::parseJsonText(text, file, log);
    if (!doc) return links;
    data_detail::Problems problems(log, file);
    if (!doc->is_object()) {
        problems.add("(top)", cat("expected an object of addresses, got ", jsonTypeName(*doc)));
        return links;
    }
    // One table ties a key to the member it fills, so the unknown-key check and the reading loop
    // below cannot disagree. A new link needs an entry here.
    const std::pair<std::string_view, std::string*> keys[] = {
        {"facebook", &links.facebook},
        {"youtube", &links.youtube},
        {"google", &links.google},
        {"moregames", &links.moregames},
        {"moregamesAmazon", &links.moregamesAmazon},
    };
    for (const auto& [key, value] : doc->items()) {
        if (key == "comment") continue;
        bool known = false;
        for (const auto& k : keys) known = known || k.first == key;
        if (!known) log.warning(file, ": ", key, ": unknown link, ignored");
    }
    for (const auto& [key, into] : keys) {
        if (!doc->contains(key)) {
            problems.add(key, "missing; this link opens nothing");
            continue;
        }
        std::optional<std::string> address = problems.text((*doc)[key], key);
        if (!address) continue;
        // The check comes before the address is stored, so a refused one leaves its member empty
        // while the loop goes on to the next key.
        if (const UrlCheck check = checkUrl(*address); !check.allowed) {
            problems.add(key, cat(check.reason, "; this link opens nothing"));
            continue;
        }
        *into = std::move(*address);
    }
    return links;
}

MenuLinks MenuLinks::load(const World& world, std::string_view file) {
    std::optional<std::string> text = data_detail::readContentText(world, file);
    if (!text) return {};
    return parse(*text, file, world.log());
}

}  // namespace pavouk
