/*
 * Parses JSON from memory or from a content file within limits on size and depth, and turns a
 * refusal into a message with a position. LimitedReader hands the library's parse events to its
 * document builder and stops the parse at a syntax error or at a bracket too deep. parseJson then
 * finds the byte offset, which locate turns into line and column. The logging overload and
 * readJsonFile build on that function.
 */
#include "core/json_file.h"

#include <utility>

#include "core/content.h"
#include "core/log.h"
#include "core/text.h"

namespace pavouk {

using nlohmann::json;

namespace {

// Builds the document as the library's own reader does, and counts nesting on the way in.
class LimitedReader {
public:
    // `root` is filled in place and must outlive the reader. The `false` turns off the builder's
    // own throwing on parse errors, which parse_error below records instead.
    LimitedReader(json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool key(json::string_t& v) { return dom_.key(v); }
    // enter() runs first, so a refused bracket does not reach the builder. Returning false from an
    // event makes the library stop.
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    // Copies out what parseJson needs afterwards, since the exception is only there for the length
    // of this call.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& e) {
        failed_ = true;
        position_ = position;
        lastToken_ = lastToken;
        id_ = e.id;
        what_ = e.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }
    const std::string& lastToken() const { return lastToken_; }
    int id() const { return id_; }
    const std::string& what() const { return what_; }

private:
    bool enter() {
        // With a limit of 128 the 128th open bracket passes and the 129th is refused. The end
        // events count back down, so siblings do not add up.
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    bool failed_ = false;
    std::size_t position_ = 0;
    std::string lastToken_;
    int id_ = 0;
    std::string what_;
};

void locate(std::string_view text, std::size_t offset, JsonError& error) {
    error.line = 1;
    error.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

// Byte offset of the first byte the library had not accepted yet: nesting is refused on the bracket
// just read; anything else at the start of the token it was reading.
std::size_t offsetOfCurrentBracket(std::string_view text, std::size_t depthLimit) {
    // Scans the text again because the start events carry no position. For "[[[" and a limit of 2
    // the depth reaches 3 at offset 2, which is returned.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped byte, so that \" does not end the string and expose its brackets
            // to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > depthLimit) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

// The library's text after its "[json.exception...] parse error at line L, column C: " preamble.
std::string libraryReason(const std::string& what) {
    std::string_view s = what;
    if (const auto close = s.find("] "); close != std::string_view::npos) s.remove_prefix(close + 2);
    // A message of another kind loses only its bracketed part.
    if (s.rfind("parse error", 0) == 0)
        if (const auto colon = s.find(": "); colon != std::string_view::npos) s.remove_prefix(colon + 2);
    return std::string(s);
}

// What the file said, escaped and cut to a length a log line can carry.
std::string shown(std::string_view raw, std::size_t most = 80) {
    // Cut before escaping, so `most` counts raw bytes and no escape sequence is split; the result
    // may be longer than `most`.
    if (raw.size() <= most) return escapeText(raw);
    return escapeText(raw.substr(0, most)) + "...";
}

}  // namespace

std::string JsonError::text() const {
    return cat(static_cast<long long>(line), ":", static_cast<long long>(column), ": ", what);
}

std::optional<json> parseJson(std::string_view text, JsonError& error, const JsonLimits& limits) {
    // Also resets the position to 1:1, which the refusals without a known place keep: the size
    // limit and the caught exceptions.
    error = {};
    if (text.size() > limits.maxBytes) {
        error.what = cat("the text is ", static_cast<long long>(text.size()), " bytes, over the limit of ",
                         static_cast<long long>(limits.maxBytes));
        return std::nullopt;
    }
    json root;
    LimitedReader reader(root, limits.maxDepth);
    bool ok = false;
    try {
        // Parsing is strict by default, so anything but white space after the first value is a
        // fault too.
        ok = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const json::exception& e) {  // what the document builder itself may throw
        error.what = cat("not valid JSON: ", shown(libraryReason(e.what()), 200));
        return std::nullopt;
    } catch (const std::exception& e) {  // std::bad_alloc and the like on a hostile file
        error.what = cat("could not be read: ", escapeText(e.what()));
        return std::nullopt;
    }
    if (ok && !reader.failed() && !reader.tooDeep()) return root;
    // Handled before the syntax errors, because a depth stop goes without parse_error and leaves
    // the reader's position at 0.
    if (reader.tooDeep()) {
        locate(text, offsetOfCurrentBracket(text, static_cast<std::size_t>(limits.maxDepth)), error);
        error.what = cat("nested deeper than ", limits.maxDepth, " levels");
        return std::nullopt;
    }
    const std::size_t token = reader.lastToken().size();
    const std::size_t position = reader.position();
    if (reader.id() == 406) {  // number overflow: point at the number
        // The position is just past the number, so its length is taken off: in "[1e999]" that is 6
        // - 5 = 1, column 2.
        locate(text, position >= token ? position - token : 0, error);
        error.what = cat("expected a number a double can hold, got ", shown(reader.lastToken()));
    } else {
        // The position counts the bytes consumed, including the last one, so one is taken off: in
        // "[1,x]" it is 4, giving offset 3 and column 4, the "x".
        locate(text, position > 0 ? position - 1 : 0, error);
        error.what = cat("not valid JSON: ", shown(libraryReason(reader.what()), 200));
    }
    return std::nullopt;
}

std::optional<json> parseJson(std::string_view text, std::string_view module, std::string_view file, Log& log,
                              const JsonLimits& limits) {
    JsonError error;
    auto doc = parseJson(text, error, limits);
    if (!doc) log.error(module, ": ", escapeText(file), ":", error.text());
    return doc;
}

std::optional<json> readJsonFile(const Content& content, std::string_view file, std::string_view module,
                                 Log& log, const JsonLimits& limits) {
    const auto text = content.readText(file, log, limits.maxBytes);
    // readText has already logged the reason; another message here would report the same refusal
    // twice.
    if (!text) return std::nullopt;
    return parseJson(*text, module, file, log, limits);
}

std::string_view jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        // Covers the library's remaining kinds, binary and discarded values.
        default:
            return "something else";
    }
}

}  // namespace pavouk
