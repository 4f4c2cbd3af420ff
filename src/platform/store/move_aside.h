#pragma once
// Setting a damaged settings file aside, so that a fresh one can take its place and the old bytes stay
// available for inspection or recovery. Internal to the store.

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace pavouk::detail {

/// The database file followed by the two files SQLite keeps beside it in WAL mode ("-wal", "-shm").
std::array<std::filesystem::path, 3> withCompanions(const std::filesystem::path& file);

/// Renames `file` and its -wal/-shm companions (those that exist) to "<file>.corrupt-YYYYMMDD-HHMMSS",
/// local time of `now`, with "-2", "-3" ... appended when a name is taken. The companions keep their
/// suffix after the new name, so SQLite still finds them when the moved file is opened. Never replaces
/// an existing file. Returns the new name of `file`, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::chrono::system_clock::time_point now, std::string& error);

}  // namespace pavouk::detail
