/*
 * Turns the build list JSON into an ordered list of scenes, where an entry's index is its build
 * position. `load` stops at the first bad entry, logs its place in the document and returns
 * nothing; layer names go straight into the caller's table on the way.
 */
#include "scene/build_list.h"

#include <nlohmann/json.hpp>

#include "core/content.h"
#include "core/json_file.h"
#include "core/layers.h"
#include "core/log.h"

namespace pavouk {

using nlohmann::json;

std::optional<BuildList> BuildList::load(const Content& content, Log& log, LayerTable& layers,
                                         std::string_view file) {
    std::optional<json> parsed = readJsonFile(content, file, "SCENE", log, {1u << 20, 32});
    if (!parsed) return std::nullopt;
    const json& root = *parsed;
    // Returning nullopt from here lets each check log and leave `load` in one statement.
    auto fail = [&](std::string_view path, std::string_view what) {
        log.error(escapeText(cat("SCENE: ", file, ": ", path, ": ", what)));
        return std::nullopt;
    };
    if (!root.is_object()) return fail("/", "expected {\"layers\": {...}, \"scenes\": [...]}");
    if (auto l = root.find("layers"); l != root.end()) {
        if (!l->is_object()) return fail("/layers", "expected {\"<0..31>\": \"<name>\"}");
        for (const auto& [key, value] : l->items()) {
            long long index;
            // JSON keys are texts, so the layer number is parsed from one. The range is tested on
            // the long long, before the cast to int.
            if (!parseInt(key, index) || index < 0 || index > 31 || !value.is_string() ||
                value.get<std::string>().empty())
                return fail("/layers/" + key, "expected a layer number 0..31 with a name");
            layers.setName(static_cast<int>(index), value.get<std::string>());
        }
    }
    auto scenes = root.find("scenes");
    if (scenes == root.end() || !scenes->is_array() || scenes->empty())
        return fail("/scenes", "expected a list of {\"name\", \"file\"}, the loading scene first");
    BuildList list;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        const std::string path = cat("/scenes/", static_cast<long long>(i));
        // `contains` has to come before `[]`: on a const JSON object, `[]` with a missing key is
        // undefined behaviour.
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string())
            return fail(path, "expected {\"name\": \"<scene>\", \"file\": \"<content path>\"}");
        BuildEntry e{s["name"].get<std::string>(), s["file"].get<std::string>()};
        // Only earlier entries are in the list yet, so a hit means a repeated name. `find` returns
        // the first match, so a second scene of that name could not be reached through it.
        if (list.find(e.name) >= 0)
            return fail(path + "/name", cat("the scene \"", e.name, "\" is listed twice"));
        if (!content.resolve(e.file))
            return fail(path + "/file", cat("no file \"", e.file, "\" under content/"));
        list.entries_.push_back(std::move(e));
    }
    return list;
}

int BuildList::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace pavouk
