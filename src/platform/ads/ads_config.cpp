/*
 * Builds an AdsConfig from the advert settings file and answers lookups on it. load reads the
 * content file and hands its text to parse, which goes through the document section by section and
 * passes single values to a Reader. A refused value is logged and its field stays at its default
 * or is emptied while the rest is still read; only unreadable text, or a top level that is not an
 * object, ends the parse at once. storeLink fills a product identifier into a link form.
 */
#include "ads/ads_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "core/content.h"
#include "core/json_file.h"
#include "core/log.h"

namespace pavouk {
namespace {

using nlohmann::json;

// An empty string passes, so the caller tests the length as well. The parameter is unsigned char
// because isdigit is undefined for the negative values a plain char can hold.
bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool lowerHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Pairs the log with a file name. Its readers leave the target untouched when the key is absent or
// the value is refused, so defaults set beforehand survive.
class Reader {
public:
    Reader(Log& log, std::string_view file) : log_(log), file_(file) {}
    void problem(std::string_view key, std::string_view what) {
        log_.error("ADS: ", file_, ": ", key, ": ", what);
    }

    void text(const json& doc, const char* key, std::string& into) {
        if (!doc.contains(key)) return;
        if (!doc[key].is_string()) return problem(key, "expected a string");
        into = doc[key].get<std::string>();
    }
    void number(const json& doc, const char* key, float& into, float min, float max) {
        if (!doc.contains(key)) return;
        const json& v = doc[key];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max)
            return problem(key, cat("expected a number from ", min, " to ", max));
        into = v.get<float>();
    }

private:
    Log& log_;
    std::string file_;
};

}  // namespace

// The pointer leads into the placements vector, so it is good only until that vector changes or
// the config goes.
const AdPlacement* AdsConfig::placement(std::string_view name) const {
    for (const AdPlacement& p : placements)
        if (p.name == name) return &p;
    return nullptr;
}

AdsConfig AdsConfig::parse(std::string_view text, std::string_view file, Log& log) {
    AdsConfig config;
    // Refused text is logged with its line and column, as every content file is.
    JsonError error;
    std::optional<json> parsed = parseJson(text, error);
    if (!parsed) {
        log.error("ADS: ", file, ":", error.text(), "; adverts are off");
        return config;
    }
    json doc = std::move(*parsed);
    Reader r(log, file);
    if (!doc.is_object()) {
        r.problem("(top)", "expected an object; adverts are off");
        return config;
    }
    r.text(doc, "gameId", config.gameId);
    // A missing or non-string value leaves the field empty, and the length test then rejects it
    // here as well.
    if (config.gameId.size() != 7 || !allDigits(config.gameId)) {
        r.problem("gameId", "expected seven decimal digits");
        config.gameId.clear();
    }
    r.text(doc, "appKey", config.appKey);
    if (config.appKey.size() != 8 || !lowerHex(config.appKey)) {
        r.problem("appKey", "expected eight lowercase hexadecimal characters");
        config.appKey.clear();
    }
    if (doc.contains("testMode")) {
        if (doc["testMode"].is_boolean())
            config.testMode = doc["testMode"].get<bool>();
        else
            r.problem("testMode", "expected true or false");
    }
    if (doc.contains("placements")) {
        const json& p = doc["placements"];
        if (!p.is_object()) {
            r.problem("placements", "expected an object of placements");
        } else {
            for (const auto& [name, value] : p.items()) {
                AdPlacement placement{name, false};
                // An empty object counts as not rewarded without a message. A malformed entry such
                // as {"rewarded": 1} is logged, yet the placement is still added, as not rewarded.
                if (value.is_object() && value.contains("rewarded") && value["rewarded"].is_boolean())
                    placement.rewarded = value["rewarded"].get<bool>();
                else if (!value.is_object() || value.contains("rewarded"))
                    r.problem("placements." + name, "expected {\"rewarded\": true or false}");
                config.placements.push_back(std::move(placement));
            }
        }
    }
    if (doc.contains("house")) {
        const json& h = doc["house"];
        if (!h.is_object()) {
            r.problem("house", "expected an object");
        } else {
            r.number(h, "closeAfter", config.closeAfter, 0, 60);
            r.number(h, "length", config.length, 1, 120);
            // The two ranges alone would allow a close time past the end: closeAfter 20 with
            // length 10 becomes 10, and a file giving only length 3 pulls the default 5 down to 3.
            if (config.closeAfter > config.length) config.closeAfter = config.length;
            if (h.contains("adverts") && h["adverts"].is_array()) {
                for (std::size_t i = 0; i < h["adverts"].size(); ++i) {
                    const json& a = h["adverts"][i];
                    const std::string place = cat("house.adverts[", i, "]");
                    if (!a.is_object()) {
                        r.problem(place, "expected an object with headline, body and picture");
                        continue;
                    }
                    HouseAdvert advert;
                    // The place becomes part of this reader's file name, so a message reads "ADS:
                    // ads.json: house.adverts[2]: headline: expected a string".
                    Reader inner(log, cat(file, ": ", place));
                    inner.text(a, "headline", advert.headline);
                    inner.text(a, "body", advert.body);
                    inner.text(a, "picture", advert.picture);
                    config.houseAdverts.push_back(std::move(advert));
                }
            } else if (h.contains("adverts")) {
                r.problem("house.adverts", "expected a list");
            }
        }
    }
    if (doc.contains("storeLinks")) {
        const json& s = doc["storeLinks"];
        if (!s.is_object()) {
            r.problem("storeLinks", "expected an object");
        } else {
            r.text(s, "android", config.androidStoreLink);
            r.text(s, "androidWeb", config.androidWebLink);
            r.text(s, "tizen", config.tizenStoreLink);
        }
    }
    return config;
}

AdsConfig AdsConfig::load(const Content& content, Log& log, std::string_view file) {
    std::optional<std::string> text = content.readText(file, log, 1u << 20);
    if (!text) {
        log.error("ADS: cannot read ", file, " from the content; adverts are off");
        return {};
    }
    return parse(*text, file, log);
}

std::string storeLink(std::string_view form, std::string_view productId) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = form.find("{id}", at);
        // Copies up to the next mark, or the whole tail when there is none, before the loop can
        // end. For "a{id}b" the start moves from 0 to 5, past the mark's four characters, so an
        // inserted identifier is never searched itself.
        out += form.substr(at, next - at);
        if (next == std::string_view::npos) break;
        out += productId;
        at = next + 4;
    }
    return out;
}

}  // namespace pavouk
