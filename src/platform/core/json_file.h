#pragma once
// The one way content JSON is read. Every failure (bad syntax, a number no double can hold, nesting
// past the limit, a file over its size) becomes a message with the file, the line and column and what
// was expected, and the file is refused; no exception leaves these functions.
//
// Nesting is counted while the library parses (its event interface), not through its per-value
// callback, so reading time stays in proportion to the file's length.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pavouk {

class Content;
class Log;

struct JsonLimits {
    std::size_t maxBytes = 16u << 20;  ///< a longer text is refused unread
    int maxDepth = 128;                ///< arrays and objects inside one another
};

/// Why a text is not acceptable JSON. `line` and `column` count from 1 (bytes); `what` is already
/// escaped for the log.
struct JsonError {
    std::size_t line = 1;
    std::size_t column = 1;
    std::string what;

    /// "<line>:<column>: <what>".
    [[nodiscard]] std::string text() const;
};

/// Parses JSON text; nothing and `error` filled in when it is refused.
std::optional<nlohmann::json> parseJson(std::string_view text, JsonError& error,
                                        const JsonLimits& limits = {});

/// Parses JSON text, logging "MODULE: file:line:column: what" when it is refused (`module` without
/// the colon, "SCENE").
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view module, std::string_view file,
                                        Log& log, const JsonLimits& limits = {});

/// A value's JSON type as a message names it: "null", "a boolean", "a number", "a string",
/// "an array", "an object".
[[nodiscard]] std::string_view jsonTypeName(const nlohmann::json& value);

/// Reads a content file (its size capped) and parses it; every refusal is logged once.
std::optional<nlohmann::json> readJsonFile(const Content& content, std::string_view file,
                                           std::string_view module, Log& log, const JsonLimits& limits = {});

}  // namespace pavouk
