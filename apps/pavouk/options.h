#pragma once
// The executable's command line. Its documentation is the table in options_help.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "options_help.h"
#include "store/settings.h"

namespace pavouk {

/// One --set KEY=VALUE. A key the game knows gets the kind it keeps there (a whole number is a fine
/// float; a decimal for an integer key is refused); any other key holds an integer unless the value
/// has a decimal point or an exponent.
struct SettingAssignment {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
};

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> scene;  ///< start scene instead of build position 0
    std::optional<long long> frames;   ///< run this many frames, then quit
    float fixedDt = 1.0f / 60.0f;      ///< frame time of a headless run
    bool fixedDtGiven = false;         ///< --fixed-dt was given: a windowed run steps by it too
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::vector<SettingAssignment> settings;
    std::optional<std::string> cacheDir;
    std::optional<std::string> logFile;
    LogLevel logLevel = LogLevel::Info;  ///< the least important lines written to stderr and the log file
    bool failOnError = false;
    bool printSettings = false;
    // window
    std::optional<bool> fullscreen;  ///< --fullscreen / --windowed: this run's choice over the stored one
    int width = 1280;
    int height = 720;
    std::optional<std::string> screenshot;  ///< PNG of the last frame
    std::optional<std::string> inputScript;
    bool bot = false;                    ///< a bot plays, through the input like a player
    int botLevels = 0;                   ///< the bot ends the run after this many levels (0: never)
    std::optional<std::string> record;   ///< write the run's input here (docs/recording.md)
    std::optional<std::string> replay;   ///< play a recorded run back
    std::optional<long long> hashEvery;  ///< print the state hash every N frames
    bool debugDraw = false;
    /// Log the state changes and firing triggers of the enemies whose object name contains this
    /// (empty: every enemy).
    std::optional<std::string> aiTrace;
};

/// The kind of value the game keeps under a key; nothing for a key it does not know.
using StoredKindLookup = std::function<std::optional<SettingKind>(std::string_view key)>;

/// Parses argv. On a bad option or value returns nothing and sets `error` to a one-line message.
/// `kindOf` types the --set values (none: every value by how it is written).
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    const StoredKindLookup& kindOf = {});

}  // namespace pavouk
