/*
 * Turns the argument list into an Options in one pass from left to right, then tests the
 * combinations that can be judged only once the whole line is known. Each argument must first be
 * in the documentation table; the if chain then stores a switch or takes a value from the next
 * argument. A --set value goes through a helper that asks the caller's lookup which kind the key
 * holds. The first failure ends the parse with a message in `error` and no options.
 */
#include "options.h"

#include <cmath>
#include <limits>

#include "core/text.h"

namespace pavouk {

namespace {

// Tries the whole-number form first, then the decimal one; a known kind rules out one of the two.
// For an integer key `3` is stored as an int and `2.5` is refused; for a float key `2500` skips
// the first branch and is stored as 2500.0.
bool parseSetting(const std::string& text, const StoredKindLookup& kindOf, SettingAssignment& out,
                  std::string& error) {
    // The first '=' splits, so `a=b=c` has the key `a` and the value `b=c`.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set wants KEY=VALUE, got \"" + text + "\"";
        return false;
    }
    out.key = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    // An empty std::function throws when called, so it is tested first; without a lookup every key
    // counts as unknown.
    const std::optional<SettingKind> known = kindOf ? kindOf(out.key) : std::nullopt;
    // The two fallbacks are opposite kinds, so for an unknown key both flags are false and the
    // spelling of the value decides.
    const bool intKey = known.value_or(SettingKind::Float) == SettingKind::Int;
    const bool floatKey = known.value_or(SettingKind::Int) == SettingKind::Float;
    long long i;
    double d;
    // `2.0` and `1e3` count as decimals even though their values are whole. `i` may be read only
    // when this is true.
    const bool whole = value.find_first_of(".eE") == std::string::npos && parseInt(value, i);
    if (whole && !floatKey) {
        // A whole number outside int is an error here; it does not fall through to the float
        // branch, so 3000000000 under an unknown key is refused, not stored as a float.
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            error = "--set " + out.key + ": " + value + " does not fit a stored whole number";
            return false;
        }
        out.isFloat = false;
        out.intValue = static_cast<int>(i);
        return true;
    }
    if (intKey) {
        error =
            "--set " + out.key + ": \"" + value + "\" is not a whole number, and " + out.key + " holds one";
        return false;
    }
    // The range test keeps the cast to float defined: 1e39 fits a double but is above the largest
    // float, about 3.4e38. A NaN fails the comparison too.
    if (parseFloat(value, d) && std::abs(d) <= std::numeric_limits<float>::max()) {
        out.isFloat = true;
        out.floatValue = static_cast<float>(d);
        return true;
    }
    error = floatKey ? "--set " + out.key + ": \"" + value + "\" is not a number, and " + out.key +
                           " holds a decimal"
                     : "--set " + out.key + ": \"" + value + "\" is neither a whole number nor a decimal";
    return false;
}

}  // namespace

// A repeated option overwrites its earlier value, so the last of --fullscreen and --windowed wins;
// --set entries instead add up in the order given.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    const StoredKindLookup& kindOf) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the argument taken as a value is not read again as an
        // option. It takes whatever comes next: `--scene --bot` asks for a scene named `--bot`.
        // `a` was bound before the step and still names the option in the message.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Only what the documentation table lists is accepted, so --help never misses an option.
        if (!isKnownOption(a)) {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fail-on-error") {
            o.failOnError = true;
        } else if (a == "--print-settings") {
            o.printSettings = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--debug-draw") {
            o.debugDraw = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--scene needs a scene name";
                return std::nullopt;
            }
            o.scene = v;
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 0) {
                // Digits alone cannot be negative, so their failure is reported as a size problem;
                // `-5` and `12x` get the other message.
                const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
                error = digits ? "--frames " + v + " is too large"
                               : "--frames wants a whole number of frames, 0 or more, got \"" + v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--bot-levels") {
            long long n;
            if (!value(v)) return std::nullopt;
            // The upper limit also keeps the narrowing to int below lossless.
            if (!parseInt(v, n) || n < 1 || n > 1'000'000) {
                error = "--bot-levels wants a whole number of levels, 1 or more, got \"" + v + "\"";
                return std::nullopt;
            }
            // Because this turns the bot on, the replay check after the loop catches --bot-levels
            // without naming it.
            o.bot = true;
            o.botLevels = static_cast<int>(n);
        } else if (a == "--hash-every") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 1 || n > 100'000'000) {
                error = "--hash-every wants a whole number of frames, 1 or more, got \"" + v + "\"";
                return std::nullopt;
            }
            o.hashEvery = n;
        } else if (a == "--fixed-dt") {
            double d;
            if (!value(v)) return std::nullopt;
            if (!parseFloat(v, d) || d <= 0 || d > 1) {
                error = "--fixed-dt wants seconds between 0 and 1, got \"" + v + "\"";
                return std::nullopt;
            }
            o.fixedDt = static_cast<float>(d);
            // The value alone cannot show that the option was used, as 1/60 may be typed
            // explicitly.
            o.fixedDtGiven = true;
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n < 0) {
                error = "--seed wants a whole number, 0 or more, got \"" + v + "\"";
                return std::nullopt;
            }
            // `n` is not negative here, so the conversion to unsigned keeps its value. The flag
            // beside it tells an explicit `--seed 0` from the default, which the replay check
            // needs.
            o.seed = static_cast<std::uint64_t>(n);
            o.seedGiven = true;
        } else if (a == "--size") {
            long long w, h;
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            // `1280x720` splits at the first 'x' into `1280` and `720`. The order matters: the
            // limits are compared only after both halves have parsed, so neither `w` nor `h` is
            // read unset.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size wants WIDTHxHEIGHT between 64 and 16384, got \"" + v + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--log-level") {
            if (!value(v)) return std::nullopt;
            const std::optional<LogLevel> level = parseLogLevel(v);
            if (!level) {
                error = "--log-level wants debug, info, warning or error, got \"" + v + "\"";
                return std::nullopt;
            }
            o.logLevel = *level;
        } else if (a == "--data-dir" || a == "--cache-dir" || a == "--content" || a == "--log" ||
                   a == "--screenshot" || a == "--input-script" || a == "--record" || a == "--replay") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = a + " needs a path";
                return std::nullopt;
            }
            // The last branch takes whatever is left, which is --input-script. A path option added
            // to the condition above needs its own branch before it, or its value lands in
            // inputScript.
            if (a == "--data-dir")
                o.dataDir = v;
            else if (a == "--cache-dir")
                o.cacheDir = v;
            else if (a == "--content")
                o.contentDir = v;
            else if (a == "--log")
                o.logFile = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else if (a == "--record")
                o.record = v;
            else if (a == "--replay")
                o.replay = v;
            else
                o.inputScript = v;
        } else if (a == "--ai-trace") {
            if (!value(v)) return std::nullopt;
            // An option in its place means the name was forgotten: tracing it would match no enemy.
            if (v.starts_with("-")) {
                error = "--ai-trace wants part of an enemy's object name, got \"" + v + "\"";
                return std::nullopt;
            }
            o.aiTrace = v;
        } else if (a == "--set") {
            SettingAssignment s;
            // Both calls write their own message to `error`, so nothing is added here, and a
            // setting joins the list only when it is complete.
            if (!value(v) || !parseSetting(v, kindOf, s, error)) return std::nullopt;
            o.settings.push_back(s);
        } else {
            // Reached only by a name that is in the documentation table but has no branch in this
            // chain.
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // The shot is of the last frame: a run without an end would never take it.
    if (o.screenshot && !o.frames && !o.help && !o.version) {
        error = "--screenshot needs --frames N (the picture is of the last frame)";
        return std::nullopt;
    }
    // A replay brings its own input, seed, start scene and stored values.
    if (o.replay &&
        (o.bot || o.inputScript || o.record || o.seedGiven || o.scene || !o.settings.empty() || o.dataDir)) {
        // Tested after the loop, so the order of the options on the line makes no difference.
        error =
            "--replay plays the recorded input from the recorded start: it cannot be combined with "
            "--bot, --input-script, --record, --seed, --scene, --set or --data-dir";
        return std::nullopt;
    }
    return o;
}

}  // namespace pavouk
