/*
 * Turns a recorded run into JSON text and back, and hands its events out again during a replay.
 * formatRecording builds one document, adds a checksum and lays it out; parseRecording checks
 * syntax, format name, version and checksum in that order and then reads the members. The member
 * checks share a Reader bound to the caller's error string, where the first failure stays.
 * ReplayInput takes the parsed frames and gives out one frame's events per poll. Writer and reader
 * must agree on each member's name and shape, so a change to one needs the same change in the
 * other.
 */
#include "input/input_recording.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/json_file.h"
#include "core/text.h"

namespace pavouk {
namespace {

using nlohmann::json;

constexpr std::string_view kFormatName = "pavouk input recording";
// Bounds frameCount, which alone decides how many frames readFrames allocates, and hashes.every,
// which therefore fits the int it is stored in.
constexpr std::int64_t kMaxFrames = 100'000'000;

// The strings are part of the file format, so renaming one makes existing recordings unreadable.
// The order of entries does not matter. A new InputEventKind needs an entry: without it kindName
// writes "?", which kindOf refuses when the file is read back.
constexpr std::array<std::pair<InputEventKind, std::string_view>, 12> kKinds{{
    {InputEventKind::Press, "press"},
    {InputEventKind::Release, "release"},
    {InputEventKind::PointerMove, "pointer"},
    {InputEventKind::Wheel, "wheel"},
    {InputEventKind::PadAxis, "pad"},
    {InputEventKind::TouchDown, "touchDown"},
    {InputEventKind::TouchMove, "touchMove"},
    {InputEventKind::TouchUp, "touchUp"},
    {InputEventKind::VirtualAxis, "axis"},
    {InputEventKind::VirtualPress, "buttonDown"},
    {InputEventKind::VirtualRelease, "buttonUp"},
    {InputEventKind::Quit, "quit"},
}};

std::string_view kindName(InputEventKind kind) {
    for (const auto& [k, name] : kKinds)
        if (k == kind) return name;
    return "?";
}

std::optional<InputEventKind> kindOf(std::string_view name) {
    for (const auto& [k, n] : kKinds)
        if (n == name) return k;
    return std::nullopt;
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up within 128 to 255. Where char is signed they would
        // otherwise widen to negative numbers and flip the upper bits of h too, giving another
        // hash for the same text.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

/// The document's checksum: over its compact text without the checksum member.
std::string checksumOf(json doc) {
    // doc is a copy, so the caller's document keeps its checksum. Erasing a member that is absent
    // does nothing, which lets formatRecording call this before the checksum exists. Objects of
    // nlohmann::json are sorted by key, so member order and white space in the file do not affect
    // the result.
    doc.erase("checksum");
    return hashText(fnv1a(doc.dump()));
}

// The inverse of hashText: exactly 16 digits, lower case, leading zeros kept. Sixteen digits of 4
// bits fill the 64 bits exactly, so v cannot overflow.
std::optional<std::uint64_t> parseHex(const std::string& text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

/// Reads the members of the document; the first failure is kept with its path.
struct Reader {
    std::string& error;

    bool fail(std::string_view path, std::string_view expected) {
        // Later failures leave the text alone, so a caller may add a general message after a
        // failed check without losing the more precise one. This relies on error being empty when
        // reading begins.
        if (error.empty()) error = cat(path, ": expected ", expected);
        return false;
    }
    bool finite(const json& j, std::string_view path, float& out) {
        if (!j.is_number()) return fail(path, "a number");
        const double v = j.get<double>();
        // The range is checked on the double, before the cast, because converting a double beyond
        // the range of float is undefined behaviour.
        if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return fail(path, "a finite number");
        out = static_cast<float>(v);
        return true;
    }
    bool whole(const json& j, std::string_view path, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        if (!j.is_number_integer()) return fail(path, "a whole number");
        out = j.get<std::int64_t>();
        if (out < lo || out > hi) return fail(path, cat("a whole number from ", lo, " to ", hi));
        return true;
    }
    bool text(const json& doc, const char* member, std::string& out) {
        if (!doc.contains(member) || !doc[member].is_string()) return fail(member, "a string");
        out = doc[member].get<std::string>();
        return true;
    }
};

bool readSettings(const json& list, Reader& r, std::vector<RecordedSetting>& out) {
    if (!list.is_array()) return r.fail("settings", "a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& s = list[i];
        const std::string path = cat("settings[", i, "]");
        if (!s.is_object() || !s.contains("key") || !s["key"].is_string())
            return r.fail(path, "{\"key\": ..., \"int\" or \"float\": ...}");
        RecordedSetting setting;
        setting.key = s["key"].get<std::string>();
        // "int" is looked at first, so a setting that has both members is read as an int and its
        // "float" is ignored.
        if (s.contains("int")) {
            std::int64_t v = 0;
            if (!r.whole(s["int"], path + ".int", INT32_MIN, INT32_MAX, v)) return false;
            setting.intValue = static_cast<int>(v);
        } else if (s.contains("float")) {
            setting.isFloat = true;
            if (!r.finite(s["float"], path + ".float", setting.floatValue)) return false;
        } else {
            return r.fail(path, "an \"int\" or a \"float\" value");
        }
        out.push_back(std::move(setting));
    }
    return true;
}

bool readFrames(const json& doc, Reader& r, InputRecording& rec) {
    std::int64_t count = 0;
    if (!doc.contains("frameCount") || !r.whole(doc["frameCount"], "frameCount", 0, kMaxFrames, count))
        return r.fail("frameCount", "the number of frames");
    rec.frames.assign(static_cast<std::size_t>(count), RecordedFrame{});

    // Frame times as runs: [first frame, seconds], in frame order, the first at frame 0.
    const json& seconds = doc.contains("seconds") ? doc["seconds"] : json();
    if (!seconds.is_array() || (count > 0 && seconds.empty()))
        return r.fail("seconds", "a list of [first frame, seconds]");
    std::int64_t previous = -1;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const std::string path = cat("seconds[", i, "]");
        const json& run = seconds[i];
        std::int64_t from = 0;
        float s = 0;
        if (!run.is_array() || run.size() != 2) return r.fail(path, "[first frame, seconds]");
        // The lower bound previous + 1 makes the runs strictly ascending, so a repeated first
        // frame is refused. For 10 frames the highest start is 9. Together with the check that the
        // first run starts at 0, this gives every frame a time.
        if (!r.whole(run[0], path + "[0]", previous + 1, std::max<std::int64_t>(count - 1, 0), from) ||
            !r.finite(run[1], path + "[1]", s))
            return false;
        if (i == 0 && from != 0) return r.fail(path + "[0]", "0 (the first run starts at frame 0)");
        if (!(s >= 0 && s <= 1)) return r.fail(path + "[1]", "seconds from 0 to 1");
        // Each run fills up to the last frame and the next one overwrites the tail. With 5 frames
        // and [[0, 0.016], [3, 0.033]], the first run sets frames 0 to 4 and the second replaces 3
        // and 4.
        for (std::int64_t f = from; f < count; ++f) rec.frames[static_cast<std::size_t>(f)].seconds = s;
        previous = from;
    }

    const json& events = doc.contains("events") ? doc["events"] : json();
    if (!events.is_array()) return r.fail("events", "a list of events");
    std::int64_t lastFrame = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string path = cat("events[", i, "]");
        const json& e = events[i];
        if (!e.is_array() || e.size() != 9 || !e[1].is_string() || !e[2].is_string())
            return r.fail(path, "[frame, kind, name, x, y, dx, dy, value, id]");
        std::int64_t frame = 0, id = 0;
        // Events must come in frame order; several may share a frame and keep their order within
        // it. With count 0 the upper bound is still 0, so an event at frame 0 gets past this
        // check, and the next one has to refuse it before the empty frames vector is indexed.
        if (!r.whole(e[0], path + "[0]", lastFrame, std::max<std::int64_t>(count - 1, 0), frame))
            return false;
        if (count == 0) return r.fail(path, "no events in a recording without frames");
        const std::optional<InputEventKind> kind = kindOf(e[1].get<std::string>());
        if (!kind) return r.fail(path + "[1]", "an event kind (press, release, pointer, axis, ...)");
        InputEvent ev;
        ev.kind = *kind;
        ev.name = e[2].get<std::string>();
        if (!r.finite(e[3], path + "[3]", ev.position.x) || !r.finite(e[4], path + "[4]", ev.position.y) ||
            !r.finite(e[5], path + "[5]", ev.delta.x) || !r.finite(e[6], path + "[6]", ev.delta.y) ||
            !r.finite(e[7], path + "[7]", ev.value) || !r.whole(e[8], path + "[8]", INT32_MIN, INT32_MAX, id))
            return false;
        ev.id = static_cast<int>(id);
        rec.frames[static_cast<std::size_t>(frame)].events.push_back(std::move(ev));
        lastFrame = frame;
    }

    const json& hashes = doc.contains("hashes") ? doc["hashes"] : json();
    if (!hashes.is_object()) return r.fail("hashes", "{\"every\": N, \"values\": [...]}");
    std::int64_t every = 0;
    if (!hashes.contains("every") || !r.whole(hashes["every"], "hashes.every", 0, kMaxFrames, every))
        return false;
    rec.hashEvery = static_cast<int>(every);
    const json& values = hashes.contains("values") ? hashes["values"] : json();
    if (!values.is_array()) return r.fail("hashes.values", "a list of hashes");
    // Testing every == 0 first also avoids a division by zero. A run of 100 frames hashed every 30
    // has room for 100 / 30 = 3 hashes, after frames 30, 60 and 90; a fourth is refused, while
    // fewer are accepted.
    if (every == 0 ? !values.empty() : static_cast<std::int64_t>(values.size()) > count / every)
        return r.fail("hashes.values", "one hash for every hashes.every frames of the run");
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::optional<std::uint64_t> h;
        if (values[i].is_string()) h = parseHex(values[i].get<std::string>());
        if (!h) return r.fail(cat("hashes.values[", i, "]"), "16 lower-case hex digits");
        rec.hashes.push_back(*h);
    }
    return true;
}

}  // namespace

std::string hashText(std::uint64_t value) {
    // 16 digits and the terminating zero.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(value));
    return out;
}

std::string formatRecording(const InputRecording& rec) {
    json settings = json::array();
    for (const RecordedSetting& s : rec.settings) {
        if (s.isFloat)
            settings.push_back({{"key", s.key}, {"float", s.floatValue}});
        else
            settings.push_back({{"key", s.key}, {"int", s.intValue}});
    }
    json seconds = json::array();
    json events = json::array();
    for (std::size_t f = 0; f < rec.frames.size(); ++f) {
        const RecordedFrame& frame = rec.frames[f];
        // Writes a time only where it changes: frames of 0.016, 0.016 and 0.033 seconds become [0,
        // 0.016] and [2, 0.033]. readFrames expands these runs again.
        if (f == 0 || frame.seconds != rec.frames[f - 1].seconds) seconds.push_back({f, frame.seconds});
        for (const InputEvent& e : frame.events)
            events.push_back({f, kindName(e.kind), e.name, e.position.x, e.position.y, e.delta.x, e.delta.y,
                              e.value, e.id});
    }
    json hashes = json::array();
    for (const std::uint64_t h : rec.hashes) hashes.push_back(hashText(h));
    json doc = {{"format", kFormatName},
                {"version", InputRecording::kFormatVersion},
                {"game", rec.gameVersion},
                {"build", rec.build},
                {"content", rec.contentFingerprint},
                {"seed", rec.seed},
                {"scene", rec.scene ? json(*rec.scene) : json()},
                {"screen", {rec.width, rec.height}},
                {"settings", settings},
                {"bindings", json::parse(rec.bindings, nullptr, false)},
                {"frameCount", rec.frames.size()},
                {"seconds", seconds},
                {"events", events},
                {"hashes", {{"every", rec.hashEvery}, {"values", hashes}}}};
    // Must come after the last change to doc, since any member altered later would no longer match
    // the checksum.
    doc["checksum"] = checksumOf(doc);
    // One member per line, each event on its own line: a diff of two recordings stays readable.
    std::string out = "{\n";
    bool first = true;
    // The layout is free to differ from the text that was hashed, because parseRecording parses
    // the file and hashes its own compact dump. Members come out sorted by key, not in the order
    // they were listed above.
    for (const auto& [key, value] : doc.items()) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + json(key).dump() + ": ";
        if (key == "events" && !value.empty()) {
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i)
                out += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += value.dump();
        }
    }
    out += "\n}\n";
    return out;
}

std::optional<InputRecording> parseRecording(std::string_view text, std::string& error) {
    // Reader::fail writes only into an empty string, so text left from an earlier call would hide
    // the new failure.
    error.clear();
    // Through the content reader's limits: nesting without end overflowed the stack when the
    // checksum wrote the document out again.
    JsonLimits limits;
    limits.maxBytes = 256u << 20;  // a long run records megabytes of input
    JsonError syntax;
    std::optional<json> parsed = parseJson(text, syntax, limits);
    if (!parsed || !parsed->is_object()) {
        error = parsed ? std::string("it is cut short or damaged (not a complete recording document)")
                       : "it is cut short or damaged (" + syntax.text() + ")";
        return std::nullopt;
    }
    const json doc = std::move(*parsed);
    if (!doc.contains("format") || doc["format"] != kFormatName) {
        error = cat("it is not a recording (\"format\" is not \"", kFormatName, "\")");
        return std::nullopt;
    }
    // A missing or non-integer version becomes -1, which lies below the oldest version and so ends
    // in the same message as an unsupported one. This is settled before the members are read, so
    // such a file is reported by its version and not as malformed.
    const std::int64_t version = doc.contains("version") && doc["version"].is_number_integer()
                                     ? doc["version"].get<std::int64_t>()
                                     : -1;
    if (version < InputRecording::kOldestFormatVersion || version > InputRecording::kFormatVersion) {
        error = cat("it is a recording of format version ",
                    doc.contains("version") ? doc["version"].dump() : std::string("(none)"),
                    "; this game plays versions ", InputRecording::kOldestFormatVersion, " to ",
                    InputRecording::kFormatVersion);
        return std::nullopt;
    }
    if (!doc.contains("checksum") || !doc["checksum"].is_string() ||
        doc["checksum"].get<std::string>() != checksumOf(doc)) {
        error = "it was altered after it was recorded (its checksum does not match its contents)";
        return std::nullopt;
    }

    InputRecording rec;
    Reader r{error};
    std::int64_t width = 0, height = 0;
    if (!r.text(doc, "game", rec.gameVersion) || !r.text(doc, "content", rec.contentFingerprint))
        return std::nullopt;
    // Version 1 files have no such member; rec.build then stays empty.
    if (version >= 2 && !r.text(doc, "build", rec.build)) return std::nullopt;
    if (!doc.contains("bindings") || !doc["bindings"].is_object()) {
        r.fail("bindings", "the bindings document");
        return std::nullopt;
    }
    // This is the document written out anew with an indent of 2, so it may differ from the
    // recorded text in spacing and member order, not in content.
    rec.bindings = doc["bindings"].dump(2);
    // The parser stores whole numbers without a minus sign as unsigned, so this refuses negative
    // and fractional seeds and keeps the full 64-bit range.
    if (!doc.contains("seed") || !doc["seed"].is_number_unsigned()) {
        r.fail("seed", "a whole number, 0 or more");
        return std::nullopt;
    }
    rec.seed = doc["seed"].get<std::uint64_t>();
    // The member must be present even when there is no start scene: null leaves rec.scene empty,
    // while a missing member is an error.
    if (doc.contains("scene") && doc["scene"].is_string())
        rec.scene = doc["scene"].get<std::string>();
    else if (!doc.contains("scene") || !doc["scene"].is_null()) {
        r.fail("scene", "a scene name or null");
        return std::nullopt;
    }
    // For a width of 32, whole has already stored "screen[0]: expected a whole number from 64 to
    // 16384", and the general message below does not replace it. It shows when the list itself is
    // missing or has the wrong length.
    const json& screen = doc.contains("screen") ? doc["screen"] : json();
    if (!screen.is_array() || screen.size() != 2 || !r.whole(screen[0], "screen[0]", 64, 16384, width) ||
        !r.whole(screen[1], "screen[1]", 64, 16384, height)) {
        r.fail("screen", "[width, height]");
        return std::nullopt;
    }
    rec.width = static_cast<int>(width);
    rec.height = static_cast<int>(height);
    // A missing "settings" is passed on as null, which readSettings refuses; a run without
    // settings needs an empty list.
    if (!readSettings(doc.contains("settings") ? doc["settings"] : json(), r, rec.settings) ||
        !readFrames(doc, r, rec))
        return std::nullopt;
    return rec;
}

// Goes by its own count of polls, not by the frame number passed in, so it has to be called
// exactly once per frame. Events are appended and out is not cleared. The recorded seconds are not
// delivered here.
void ReplayInput::poll(std::int64_t /*frame*/, std::vector<InputEvent>& out) {
    if (played_ < static_cast<std::int64_t>(frames_.size())) {
        const RecordedFrame& f = frames_[static_cast<std::size_t>(played_)];
        out.insert(out.end(), f.events.begin(), f.events.end());
    }
    // Counts on after the last recorded frame, so played() can exceed the number of frames; such
    // polls add no events.
    ++played_;
}

}  // namespace pavouk
