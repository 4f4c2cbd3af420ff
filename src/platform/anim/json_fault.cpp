/*
 * Checks JSON values one at a time: each accessor tests the kind of the value it is given and
 * hands it back, or throws a JsonFault through fail(). Callers build the JSON path as they
 * descend, and it travels inside the fault, so whoever catches it can pass it to logFault().
 * Unknown keys are milder: they are only logged and reading goes on.
 */
#include "anim/json_fault.h"

#include <algorithm>
#include <cmath>

#include "core/json_file.h"
#include "core/log.h"

namespace pavouk::anim_detail {

namespace {
constexpr int kMaxJsonDepth = 32;
}

void fail(std::string path, std::string what) {
    throw JsonFault{std::move(path), std::move(what)};
}

std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view file, Log& log) {
    JsonLimits limits;
    limits.maxDepth = kMaxJsonDepth;
    return pavouk::parseJson(text, "ANIM", file, log, limits);
}

void logFault(Log& log, std::string_view file, const JsonFault& fault) {
    // A fault at the document's root has an empty path, which is shown as "/".
    log.error(escapeText(cat("ANIM: ", file, ": ", fault.path.empty() ? "/" : fault.path, ": ", fault.what)));
}

float number(const nlohmann::json& value, const std::string& path) {
    if (!value.is_number()) fail(path, cat("expected a number, found ", jsonTypeName(value)));
    const double d = value.get<double>();
    // Tested as a double, before the cast: 1e39 is finite here but does not fit a float.
    if (!std::isfinite(d) || std::abs(d) > 1e30) fail(path, "expected a finite number");
    return static_cast<float>(d);
}

const std::string& text(const nlohmann::json& value, const std::string& path) {
    if (!value.is_string()) fail(path, cat("expected a string, found ", jsonTypeName(value)));
    // The reference points into `value`, so it is valid only while that JSON node lives unchanged.
    return value.get_ref<const std::string&>();
}

bool boolean(const nlohmann::json& value, const std::string& path) {
    if (!value.is_boolean()) fail(path, cat("expected true or false, found ", jsonTypeName(value)));
    return value.get<bool>();
}

const nlohmann::json& array(const nlohmann::json& value, const std::string& path) {
    if (!value.is_array()) fail(path, cat("expected an array, found ", jsonTypeName(value)));
    return value;
}

const nlohmann::json& object(const nlohmann::json& value, const std::string& path) {
    if (!value.is_object()) fail(path, cat("expected an object, found ", jsonTypeName(value)));
    return value;
}

void warnUnknownKeys(const nlohmann::json& value, const std::string& path,
                     std::initializer_list<std::string_view> known, std::string_view file, Log& log) {
    for (const auto& [key, v] : value.items()) {
        if (key == "comment") continue;
        if (std::find(known.begin(), known.end(), key) == known.end())
            log.warning("ANIM: ", file, ": ", path, "/", key, ": unknown field, ignored");
    }
}

}  // namespace pavouk::anim_detail
