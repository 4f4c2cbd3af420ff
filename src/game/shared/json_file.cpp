/*
 * Helpers for reading data files: readContentText() fetches the text, parseJsonText() turns text
 * into JSON under the same size limit, and a Problems object checks single values. Failures are
 * logged and come back as an empty optional, so a caller can go on past a bad value and ask
 * count() at the end.
 */
#include "shared/json_file.h"

#include <cmath>

#include "core/content.h"
#include "core/json_file.h"
#include "core/world.h"

namespace pavouk::data_detail {

namespace {

constexpr std::size_t kMaxFileBytes = 1u << 20;

}  // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string_view file, Log& log) {
    JsonLimits limits;
    limits.maxBytes = kMaxFileBytes;
    limits.maxDepth = 32;
    return parseJson(text, "MENU", file, log, limits);
}

std::optional<std::string> readContentText(const World& world, std::string_view file) {
    const Content* content = world.service<Content>();
    if (!content) {
        world.log().error(file, ": the world has no content to read it from");
        return std::nullopt;
    }
    return content->readText(file, world.log(), kMaxFileBytes);  // says why when it cannot
}

void Problems::add(std::string_view place, std::string_view what) {
    ++count_;
    log_.error(escapeText(cat(file_, ": ", place, ": ", what)));
}

std::optional<std::string> Problems::text(const nlohmann::json& value, std::string_view place) {
    if (value.is_string()) return value.get<std::string>();
    add(place, cat("expected a string, got ", jsonTypeName(value)));
    return std::nullopt;
}

// Goes through double so that 3 and 3.0 both pass while 3.5 is refused. The range is tested before
// the cast, since converting a double that does not fit an int is undefined.
std::optional<int> Problems::whole(const nlohmann::json& value, std::string_view place, int min, int max) {
    if (value.is_number()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= min && d <= max) return static_cast<int>(d);
        std::string shown = value.dump();
        add(place, cat("expected a whole number from ", min, " to ", max, ", got ", shown));
        return std::nullopt;
    }
    add(place, cat("expected a whole number, got ", jsonTypeName(value)));
    return std::nullopt;
}

}  // namespace pavouk::data_detail
