#pragma once
// The stored bindings: a JSON file in the data directory that the player's changes are written to.
//
//   {"version": 1,
//    "axes": [{"name": "Horizontal", "positive": ["d"], "negative": ["a"],
//              "analog": [{"source": "pad leftx", "scale": 1}], "sensitivity": 3, "gravity": 3,
//              "snap": true, "deadZone": 0.19}],
//    "buttons": [{"name": "Jump", "inputs": ["space"], "analog": [], "threshold": 0.5}]}

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "input/bindings.h"

namespace pavouk {

class Log;

/// The bindings file inside a data directory: <dataDir>/bindings.json.
std::filesystem::path bindingsFile(const std::filesystem::path& dataDir);

/// Parses a bindings document; on failure returns nothing and sets `error` to the JSON path and what was
/// expected there.
std::optional<InputBindings> parseBindings(std::string_view text, std::string& error);

/// The document for a table (what saveBindings writes).
std::string formatBindings(const InputBindings& bindings);

/// Reads the stored table. A missing file gives the defaults. A file that cannot be read or parsed is
/// moved aside to "<file>.bad-YYYYMMDD-HHMMSS" (never overwritten) and the defaults are used, with an
/// error in the log naming both files. Actions missing from the file are taken from the defaults.
InputBindings loadBindings(const std::filesystem::path& file, Log& log);

/// Writes the table through a temporary file and a rename, so a crash leaves the old or the new file.
/// Returns false (and logs why) when it cannot.
bool saveBindings(const std::filesystem::path& file, const InputBindings& bindings, Log& log);

}  // namespace pavouk
