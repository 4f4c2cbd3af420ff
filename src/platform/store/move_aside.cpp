/*
 * Renames a database file and its two companions to a free name stamped with the local time.
 * moveAside() first settles on a target whose three names are all unused, then renames the files
 * that exist one by one, pairing old and new names by their place in the arrays from
 * withCompanions().
 */
#include "store/move_aside.h"

#include <ctime>
#include <system_error>

namespace pavouk::detail {
namespace {

namespace fs = std::filesystem;

std::string timestamp(std::chrono::system_clock::time_point now) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool anyExists(const std::array<fs::path, 3>& paths) {
    std::error_code ec;
    for (const auto& p : paths) {
        // symlink_status: a dangling link is still a name we must not replace.
        if (fs::exists(fs::symlink_status(p, ec))) return true;
    }
    return false;
}

}  // namespace

std::array<fs::path, 3> withCompanions(const fs::path& file) {
    return {file, fs::path(file.native() + "-wal"), fs::path(file.native() + "-shm")};
}

std::optional<fs::path> moveAside(const fs::path& file, std::chrono::system_clock::time_point now,
                                  std::string& error) {
    const std::string base = file.native() + ".corrupt-" + timestamp(now);
    fs::path target = base;
    // The stamp counts whole seconds, so a second call within the same second finds its name taken
    // and goes on to "-2", then "-3".
    for (int counter = 2; anyExists(withCompanions(target)); ++counter) {
        target = base + "-" + std::to_string(counter);
    }

    const auto from = withCompanions(file);
    const auto to = withCompanions(target);
    for (std::size_t i = 0; i < from.size(); ++i) {
        std::error_code ec;
        // A missing file is skipped, the database included: with just a -wal left, that one moves
        // and the target name is still returned.
        if (!fs::exists(fs::symlink_status(from[i], ec))) continue;
        fs::rename(from[i], to[i], ec);
        if (ec) {
            error = "cannot rename " + from[i].string() + " to " + to[i].string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace pavouk::detail
