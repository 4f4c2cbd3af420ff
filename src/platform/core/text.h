#pragma once
// Texts assembled by concatenation, the way readouts and log lines are built.
// Floats print in their shortest decimal form ("0.5", "60", "2500.5").

#include <concepts>
#include <string>
#include <string_view>

namespace pavouk {

/// Shortest decimal text that reads back as the same float.
std::string toText(float value);
std::string toText(double value);
std::string toText(long long value);

namespace detail {
inline void appendText(std::string& out, std::string_view s) {
    out += s;
}
inline void appendText(std::string& out, const char* s) {
    out += s;
}
inline void appendText(std::string& out, const std::string& s) {
    out += s;
}
inline void appendText(std::string& out, char c) {
    out += c;
}
inline void appendText(std::string& out, bool b) {
    out += b ? "True" : "False";
}
inline void appendText(std::string& out, float v) {
    out += toText(v);
}
inline void appendText(std::string& out, double v) {
    out += toText(v);
}
template <std::integral I>
requires(!std::same_as<I, bool> && !std::same_as<I, char>) void appendText(std::string& out, I v) {
    out += toText(static_cast<long long>(v));
}
}  // namespace detail

/// Concatenates strings, characters and numbers into one text.
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string out;
    (detail::appendText(out, parts), ...);
    return out;
}

/// Text from a file made fit for one log line: control bytes and bytes that are not UTF-8 become
/// escapes ("\n", "\t", "\x01", "\xff"); everything else, other scripts included, stays as written.
std::string escapeText(std::string_view raw);
/// escapeText() inside double quotes, with quotes and backslashes escaped too: the way a name, key or
/// path read from content appears in a message.
std::string quoteText(std::string_view raw);

/// Parses a whole string as a number; false on any trailing text, overflow or empty input.
bool parseInt(std::string_view text, long long& out);
bool parseFloat(std::string_view text, double& out);

}  // namespace pavouk
