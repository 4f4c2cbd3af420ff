/*
 * Turns numbers into text and back, and makes raw bytes fit to print. Both floating-point
 * overloads share one template, so they treat special values alike. Escaping and quoting share one
 * loop, which asks a UTF-8 checker about a high byte: a well-formed sequence is copied whole, a
 * stray byte is written as hex. Parsing succeeds only when the number uses up the input.
 */
#include "core/text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pavouk {

namespace {
template <class F>
std::string floatText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) value = 0;  // no "-0"
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so res.ptr marks where the text ends.
    return std::string(buf, res.ptr);
}
}  // namespace

namespace {
// Length of the well-formed UTF-8 sequence starting at `s[i]` (2..4), or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    // These bounds apply to the second byte only. Narrowing them per lead byte is what rejects
    // overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off at the
    // end.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

void appendEscaped(std::string& out, std::string_view raw, bool inQuotes) {
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c >= 0x80) {
            if (const std::size_t n = utf8Length(raw, i)) {
                out.append(raw.substr(i, n));
                i += n;
                continue;
            }
        }
        // Steps over one byte only, so a valid sequence right after a bad byte is still
        // recognised.
        ++i;
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (inQuotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || c >= 0x80) {
            out += "\\x";
            // High half first, then low: byte 0x1b gives digits 1 and b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}
}  // namespace

std::string escapeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    appendEscaped(out, raw, false);
    return out;
}

std::string quoteText(std::string_view raw) {
    std::string out = "\"";
    out.reserve(raw.size() + 2);
    appendEscaped(out, raw, true);
    out += '"';
    return out;
}

std::string toText(float value) {
    return floatText(value);
}
std::string toText(double value) {
    return floatText(value);
}
std::string toText(long long value) {
    return std::to_string(value);
}

bool parseInt(std::string_view text, long long& out) {
    if (text.empty()) return false;
    // from_chars accepts a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool parseFloat(std::string_view text, double& out) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan", hence the finite check. On false, out may already be
    // overwritten: "12abc" leaves 12 in it.
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace pavouk
