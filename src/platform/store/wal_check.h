#pragma once
// Reading a settings file's write-ahead log the way SQLite replays it, to tell a log that was cut off
// by a crash (its last, unfinished transaction is lost, as it should be) from one that was damaged
// afterwards: SQLite stops replaying at the first frame that fails its checksum and silently drops
// every transaction after it. Internal to the store.

#include <filesystem>
#include <optional>
#include <string>

namespace pavouk::detail {

/// Why committed transactions in the log at `wal` would be dropped on replay, or nothing when the
/// log replays whole (or is absent, empty, or holds only an unfinished last transaction).
std::optional<std::string> walDamage(const std::filesystem::path& wal);

}  // namespace pavouk::detail
