#pragma once
// The one description of the command line: --help, the README's option table and the man page are
// all written from the table in options_help.cpp, so they cannot drift apart.

#include <span>
#include <string>
#include <string_view>

namespace pavouk {

/// One option as the documentation shows it.
struct OptionHelp {
    std::string_view names;  ///< "--scene", or "--help, -h" for an option with a short alias
    std::string_view value;  ///< placeholder of its value ("NAME"); empty for a switch
    std::string_view text;   ///< what it does, one sentence without a final full stop
};

/// Every option the parser accepts, in the order --help lists them.
[[nodiscard]] std::span<const OptionHelp> optionHelp();

/// Whether `arg` is one of the names of an option in the table.
[[nodiscard]] bool isKnownOption(std::string_view arg);

/// The --help text.
[[nodiscard]] std::string usageText();

/// The README's option table (Markdown).
[[nodiscard]] std::string optionsMarkdown();

/// The man page's OPTIONS entries (roff, man macros).
[[nodiscard]] std::string optionsRoff();

}  // namespace pavouk
