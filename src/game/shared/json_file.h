#pragma once
// Reading the game's own data files (the weapon catalogue, the menu's outside links): JSON text parsed with
// the place of every problem named, so a log line reads "catalogue/weapons.json: weapons[3].price:
// expected a whole number from 0, got -5".

#include <nlohmann/json.hpp>

#include "core/json_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace pavouk {

class Log;
class World;

namespace data_detail {

/// Parses `text` as JSON; logs "MENU: <file>:<line>:<column>: <what>" and returns nothing when it is not.
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string_view file, Log& log);

/// Reads a content file of at most 1 MiB; nothing (logged) when missing or too large.
std::optional<std::string> readContentText(const World& world, std::string_view file);

/// Collects the problems of one file; each is logged as an error with the file and the place.
class Problems {
public:
    Problems(Log& log, std::string_view file) : log_(log), file_(file) {}

    /// Logs "<file>: <place>: <what>".
    void add(std::string_view place, std::string_view what);
    [[nodiscard]] int count() const { return count_; }

    /// `value` as a string, else a problem at `place` and nothing.
    std::optional<std::string> text(const nlohmann::json& value, std::string_view place);
    /// `value` as a whole number in [min, max], else a problem and nothing.
    std::optional<int> whole(const nlohmann::json& value, std::string_view place, int min, int max);

private:
    Log& log_;
    std::string file_;
    int count_ = 0;
};

}  // namespace data_detail
}  // namespace pavouk
