/*
 * Holds the table of command-line options and writes it out in three forms: the plain --help text,
 * a Markdown table and roff entries for the man page. Each form walks the table from top to
 * bottom, so its order is the order readers see, and applies the escaping its format needs. The
 * same table answers whether an argument is a known option, so an entry missing here is refused by
 * the parser. A small splitter separates an option from its alias for that test and for the
 * Markdown and roff forms.
 */
#include "options_help.h"

#include <array>
#include <sstream>
#include <vector>

namespace pavouk {

namespace {

// One line per option; add an option here and in parseOptions(), then run `tools/options-doc --write`.
constexpr std::array kOptions = {
    OptionHelp{"--help, -h", "", "show this text and exit"},
    OptionHelp{"--version", "", "show the version and exit"},
    OptionHelp{"--headless", "",
               "run without a window or sound device, with a fixed frame time (--fixed-dt)"},
    OptionHelp{"--scene", "NAME", "start in the scene NAME instead of the loading screen"},
    OptionHelp{"--frames", "N", "run N frames, then quit"},
    OptionHelp{
        "--fixed-dt", "SECONDS",
        "frame time of a headless run (default 1/60); given with a window, it replaces the real frame time"},
    OptionHelp{"--seed", "N", "seed of the random generator (default 0)"},
    OptionHelp{"--data-dir", "DIR", "where the stored settings live (default $XDG_DATA_HOME/pavouk)"},
    OptionHelp{"--cache-dir", "DIR",
               "where rebuildable files such as navigation meshes are kept (default $XDG_CACHE_HOME/pavouk)"},
    OptionHelp{"--content", "DIR",
               "where the game's content lives (default: the installed copy, else the source tree's)"},
    OptionHelp{"--set", "KEY=VALUE",
               "store a value before start; the game's own keys keep their kind (--set level=3, --set "
               "xp=2500), any other is a decimal when written with a point"},
    OptionHelp{"--print-settings", "",
               "print every stored key, its kind (int or float) and its value, tab-separated, and exit"},
    OptionHelp{
        "--log", "FILE",
        "write the log to FILE (default: a new file per run in $XDG_STATE_HOME/pavouk, the last five kept)"},
    OptionHelp{"--log-level", "LEVEL",
               "the least important lines logged: debug, info (default), warning or error"},
    OptionHelp{"--fail-on-error", "", "exit with status 1 when an error was logged"},
    OptionHelp{"--fullscreen", "", "run full screen this time (the stored choice stays as it is)"},
    OptionHelp{"--windowed", "", "run in a window this time (default, unless full screen is stored)"},
    OptionHelp{"--size", "WxH", "window size (default 1280x720)"},
    OptionHelp{"--screenshot", "FILE", "save the last frame as a PNG (needs --frames)"},
    OptionHelp{"--input-script", "FILE", "drive the input from a script"},
    OptionHelp{"--bot", "",
               "a bot plays every level, through the input like a player; one log line per level"},
    OptionHelp{"--bot-levels", "N", "the bot ends the run after N levels (implies --bot)"},
    OptionHelp{"--record", "FILE", "record the run's input and state hashes to FILE (docs/recording.md)"},
    OptionHelp{
        "--replay", "FILE",
        "play a recorded run back on a scratch store; exit status 1 where the game state first differs"},
    OptionHelp{"--hash-every", "N", "print \"frame F hash H\" (the game state's hash) every N frames"},
    OptionHelp{"--debug-draw", "",
               "draw colliders, triggers, the navigation mesh and agent paths, and over each enemy its "
               "state's name, its sight cone and a line to where it is going"},
    OptionHelp{"--ai-trace", "NAME",
               "log every state change and firing trigger of the enemies whose object name contains NAME "
               "(\"\" for every enemy)"},
};

/// The names of one entry: "--help, -h" gives "--help" and "-h".
std::vector<std::string_view> namesOf(const OptionHelp& option) {
    // The results are views into the entry's own text, not copies, so they stay valid as long as
    // that text does; the table's are string literals.
    std::vector<std::string_view> names;
    std::string_view rest = option.names;
    // For `--help, -h` the separator is found at 6, so `--help` is stored and the rest starts at
    // 8. The next search finds nothing, substr takes all of `-h`, and the emptied rest ends the
    // loop. The separator must be a comma and one space: `--help,-h` would come out as a single
    // name.
    while (!rest.empty()) {
        const auto comma = rest.find(", ");
        names.push_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 2);
    }
    return names;
}

/// The option as typed: "--scene NAME".
std::string synopsis(const OptionHelp& option) {
    // The names are kept unsplit, so an alias shows as `--help, -h`. A switch has no value and
    // gets no trailing space.
    std::string s(option.names);
    if (!option.value.empty()) s.append(" ").append(option.value);
    return s;
}

/// Words of `text` wrapped to `width`, each line after the first indented by `indent`.
std::string wrap(std::string_view text, std::size_t firstColumn, std::size_t indent, std::size_t width) {
    // `firstColumn` is where the caller's line already stands, which may differ from the indent of
    // later lines. Reading word by word reduces any run of white space to one space.
    std::string out;
    std::size_t column = firstColumn;
    std::istringstream words{std::string(text)};
    std::string word;
    bool first = true;
    while (words >> word) {
        // The 1 counts the space before the word: at width 100 and column 94 a word of 5 letters
        // still fits and one of 6 moves down. The first word is never moved, and a word wider than
        // the line is not cut.
        if (!first && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

/// Text for a Markdown table cell: a bar would end the cell.
std::string markdownCell(std::string_view text) {
    std::string out;
    for (char c : text) {
        // `a|b` becomes `a\|b`, which Markdown tables show as a plain bar.
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

/// Text for roff: a backslash starts an escape and a dash is a hyphen unless escaped.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        // `--frames` becomes `\-\-frames`. Working on one character at a time keeps the
        // backslashes added here from being escaped again.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line starting with a dot or an apostrophe would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// The span refers to the static table, so callers may keep it for the whole run.
std::span<const OptionHelp> optionHelp() {
    return kOptions;
}

// Names must match in full: `-h` is found through its split entry, while `--scene=NAME` is not
// known, because a value has to be a separate argument.
bool isKnownOption(std::string_view arg) {
    for (const OptionHelp& option : kOptions)
        for (std::string_view name : namesOf(option))
            if (name == arg) return true;
    return false;
}

// Prints two columns: the option from column 2, and its description from column 25, wrapped at
// 100.
std::string usageText() {
    constexpr std::size_t kTextColumn = 25, kWidth = 100;
    std::string out =
        "Usage: pavouk [options]\n\n"
        "A first-person shooter: walk the level, climb ladders, blow up houses and cars, kill the "
        "spiders.\n\n"
        "Options:\n";
    for (const OptionHelp& option : kOptions) {
        std::string line = "  " + synopsis(option);
        // At least one space must separate the columns, so a line of up to 24 characters is padded
        // to 25 and a longer one puts its description on the next line. `--scene NAME` with its
        // two leading spaces takes 14 and gets 11 more.
        if (line.size() + 1 > kTextColumn)
            line += "\n" + std::string(kTextColumn, ' ');
        else
            line.resize(kTextColumn, ' ');
        // Both branches above end at the text column, which is why it serves as the first column
        // and as the indent.
        out += line + wrap(option.text, kTextColumn, kTextColumn, kWidth) + "\n";
    }
    out +=
        "\nExit status: 0 on success, 1 on a fatal error (or a logged error with --fail-on-error), 2 on a "
        "bad "
        "option.\n";
    return out;
}

// Names and value placeholders go into code spans, one for each alias, as in `--scene NAME`
// between backquotes.
std::string optionsMarkdown() {
    std::string out = "| option | what it does |\n|---|---|\n";
    for (const OptionHelp& option : kOptions) {
        std::string cell;
        for (std::string_view name : namesOf(option)) {
            if (!cell.empty()) cell += ", ";
            cell += "`" + std::string(name);
            if (!option.value.empty()) cell += " " + std::string(option.value);
            cell += "`";
        }
        // The finished cell is escaped as a whole, because a bar ends a table cell even inside a
        // code span.
        out += "| " + markdownCell(cell) + " | " + markdownCell(option.text) + " |\n";
    }
    return out;
}

// In the man macros .TP takes the next line as the tag and what follows as its indented text, so
// the head must stay on one line directly after it.
std::string optionsRoff() {
    std::string out;
    for (const OptionHelp& option : kOptions) {
        out += ".TP\n";
        std::string head;
        for (std::string_view name : namesOf(option)) {
            if (!head.empty()) head += ", ";
            // Only the name and the value are escaped. Passing the finished head through roff()
            // would turn the font switches `\fB` and `\fR` into printed text.
            head += "\\fB" + roff(name) + "\\fR";
            if (!option.value.empty()) head += " \\fI" + roff(option.value) + "\\fR";
        }
        std::string text = roff(option.text);
        // Table texts start in lower case and have no final stop; here `show the version and exit`
        // becomes `Show the version and exit.` A text that starts with anything but a to z, such
        // as an escape, keeps its first character.
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        out += head + "\n" + text + ".\n";
    }
    return out;
}

}  // namespace pavouk
