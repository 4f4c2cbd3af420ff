#pragma once
// Shared by the clip and controller readers: JSON parsing with a depth limit, and a fault that
// carries the JSON path of what is wrong, so a log line can say "<file>: /clips/2/length: ...".

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/json_file.h"

namespace pavouk {

class Log;

namespace anim_detail {

/// What is wrong and where, as a JSON pointer ("/clips/0/tracks/3/rotation/1").
struct JsonFault {
    std::string path;
    std::string what;
};

[[noreturn]] void fail(std::string path, std::string what);

/// Parses `text`; logs "ANIM: <file>: ..." and returns nothing when it is not JSON or nests too deep.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view file, Log& log);

/// Logs a fault as "ANIM: <file>: <path>: <what>".
void logFault(Log& log, std::string_view file, const JsonFault& fault);

/// A finite number, else a fault at `path`.
float number(const nlohmann::json& value, const std::string& path);
/// A string, else a fault.
const std::string& text(const nlohmann::json& value, const std::string& path);
/// A boolean, else a fault.
bool boolean(const nlohmann::json& value, const std::string& path);
/// An array, else a fault.
const nlohmann::json& array(const nlohmann::json& value, const std::string& path);
/// An object, else a fault.
const nlohmann::json& object(const nlohmann::json& value, const std::string& path);

/// Warns once per key of `value` that is not in `known` (and not "comment").
void warnUnknownKeys(const nlohmann::json& value, const std::string& path,
                     std::initializer_list<std::string_view> known, std::string_view file, Log& log);

}  // namespace anim_detail
}  // namespace pavouk
