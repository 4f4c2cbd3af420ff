/*
 * Turns the JSON text of an input script into calls on a ScriptedInput. loadInputScript reads the
 * file and passes its text to parseInputScript, which has readEvent check each entry and turn it
 * into a Step, a stored call that has not run yet. The steps run once all entries have passed, so
 * the target object is untouched until then. Errors travel up as one string with the JSON path,
 * and loadInputScript logs it together with the file name.
 */
#include "input/input_script_file.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/json_file.h"
#include "core/log.h"
#include "input/input_names.h"

namespace pavouk {
namespace {

using nlohmann::json;

// 16 MiB, applied to the file's size before it is read. The message in loadInputScript spells the
// figure out, so change both together.
constexpr std::size_t kMaxBytes = 16u << 20;
constexpr std::int64_t kMaxFrame = 100'000'000;
constexpr int kMaxFinger = 1'000'000;

/// Reads the fields of one event; the first failure is kept with its path.
struct EventReader {
    // j and error are references, so a reader must not outlive the event and the string it was
    // made with; readEvent keeps it on its own stack.
    const json& j;
    std::string path;
    std::string& error;

    bool fail(std::string_view field, std::string_view expected) {
        // An empty field names the event itself: "$.events[2]: expected ..." instead of
        // "$.events[2].key: expected ...".
        if (error.empty()) error = cat(path, field.empty() ? "" : ".", field, ": expected ", expected);
        return false;
    }
    bool number(const char* field, float& out) {
        if (!j.contains(field) || !j[field].is_number()) return fail(field, "a number");
        const double v = j[field].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e7) return fail(field, "a finite number of reasonable size");
        out = static_cast<float>(v);
        return true;
    }
    bool whole(const char* field, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        if (!j.contains(field) || !j[field].is_number_integer()) return fail(field, "a whole number");
        out = j[field].get<std::int64_t>();
        if (out < lo || out > hi) return fail(field, cat("a whole number from ", lo, " to ", hi));
        return true;
    }
    bool text(const char* field, std::string& out) {
        if (!j.contains(field) || !j[field].is_string() || j[field].get<std::string>().empty())
            return fail(field, "a non-empty string");
        out = j[field].get<std::string>();
        return true;
    }
    // Checks the name against the known inputs, so a misspelt key is reported when the script
    // loads and does not become an event that no binding matches.
    bool key(std::string& out) {
        if (!text("key", out)) return false;
        if (!isDigitalInput(out))
            return fail("key", cat("a key, mouse or pad button name, not \"", out, "\""));
        return true;
    }
    bool point(const char* field, Vec2& out) {
        if (!j.contains(field) || !j[field].is_array() || j[field].size() != 2 || !j[field][0].is_number() ||
            !j[field][1].is_number())
            return fail(field, "[x, y]");
        out = {j[field][0].get<float>(), j[field][1].get<float>()};
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) return fail(field, "finite coordinates");
        return true;
    }
    bool xy(Vec2& out) { return number("x", out.x) && number("y", out.y); }
    bool finger(int& out) {
        std::int64_t f = 0;
        if (!whole("finger", 0, kMaxFinger, f)) return false;
        out = static_cast<int>(f);
        return true;
    }
    bool frames(int& out) {
        std::int64_t f = 0;
        if (!whole("frames", 1, 100'000, f)) return false;
        out = static_cast<int>(f);
        return true;
    }
};

using Step = std::function<void(ScriptedInput&)>;

// Reads "frame" and "do" first, then the fields the verb needs, and sets step only when all of
// them are valid. Fields a verb does not use are ignored, so a misspelt extra field goes
// unnoticed. A new verb needs a branch here and its name in the message at the end.
bool readEvent(const json& j, const std::string& path, std::string& error, Step& step) {
    EventReader r{j, path, error};
    if (!j.is_object()) return r.fail("", "an object with \"frame\" and \"do\"");
    std::int64_t frame = 0;
    std::string verb;
    if (!r.whole("frame", 0, kMaxFrame, frame) || !r.text("do", verb)) return false;
    std::string name;
    float value = 0;
    Vec2 a{0, 0}, b{0, 0};
    int finger = 0, frames = 1;

    // Wraps a call so that it is made on s.at(frame). Frame and arguments are captured by value,
    // because the step runs after readEvent has returned and its locals are gone. {"frame": 30,
    // "do": "keyUp", "key": "w"} becomes s.at(30) followed by keyUp("w"). It returns true so that
    // a branch can end with it.
    auto bind = [&](auto fn) {
        step = [frame, fn](ScriptedInput& s) { fn(s.at(frame)); };
        return true;
    };
    if (verb == "keyDown" || verb == "keyUp" || verb == "tapKey") {
        if (!r.key(name)) return false;
        if (verb == "keyDown") return bind([name](ScriptedInput& s) { s.keyDown(name); });
        if (verb == "keyUp") return bind([name](ScriptedInput& s) { s.keyUp(name); });
        return bind([name](ScriptedInput& s) { s.tapKey(name); });
    }
    if (verb == "buttonDown" || verb == "buttonUp") {
        if (!r.text("button", name)) return false;
        if (verb == "buttonDown") return bind([name](ScriptedInput& s) { s.buttonDown(name); });
        return bind([name](ScriptedInput& s) { s.buttonUp(name); });
    }
    if (verb == "axis") {
        if (!r.text("axis", name) || !r.number("value", value)) return false;
        return bind([name, value](ScriptedInput& s) { s.axis(name, value); });
    }
    if (verb == "padAxis") {
        if (!r.text("axis", name)) return false;
        // Narrower than isAnalogInput: "mouse x" or a touch axis is refused here. The "axis" verb
        // above takes any non-empty name.
        if (!isPadAxis(name))
            return r.fail("axis", cat("a gamepad axis such as \"pad leftx\", not \"", name, "\""));
        if (!r.number("value", value)) return false;
        return bind([name, value](ScriptedInput& s) { s.padAxis(name, value); });
    }
    if (verb == "wheel") {
        if (!r.number("value", value)) return false;
        return bind([value](ScriptedInput& s) { s.wheel(value); });
    }
    if (verb == "pointerMove" || verb == "pointerDown" || verb == "click") {
        if (!r.xy(a)) return false;
        if (verb == "pointerMove") return bind([a](ScriptedInput& s) { s.pointerMove(a); });
        if (verb == "pointerDown") return bind([a](ScriptedInput& s) { s.pointerDown(a); });
        return bind([a](ScriptedInput& s) { s.click(a); });
    }
    if (verb == "pointerUp") return bind([](ScriptedInput& s) { s.pointerUp(); });
    if (verb == "drag") {
        // "frames" is required, from 1 to 100000; the initial value of 1 does not serve as a
        // default.
        if (!r.point("from", a) || !r.point("to", b) || !r.frames(frames)) return false;
        return bind([a, b, frames](ScriptedInput& s) { s.drag(a, b, frames); });
    }
    if (verb == "touchDown" || verb == "touchMove") {
        if (!r.finger(finger) || !r.xy(a)) return false;
        if (verb == "touchDown") return bind([finger, a](ScriptedInput& s) { s.touchDown(finger, a); });
        return bind([finger, a](ScriptedInput& s) { s.touchMove(finger, a); });
    }
    if (verb == "touchUp") {
        if (!r.finger(finger)) return false;
        return bind([finger](ScriptedInput& s) { s.touchUp(finger); });
    }
    if (verb == "swipe") {
        if (!r.finger(finger) || !r.point("from", a) || !r.point("to", b) || !r.frames(frames)) return false;
        return bind([finger, a, b, frames](ScriptedInput& s) { s.swipe(finger, a, b, frames); });
    }
    if (verb == "quit") return bind([](ScriptedInput& s) { s.quit(); });
    return r.fail("do",
                  cat("one of keyDown, keyUp, tapKey, buttonDown, buttonUp, axis, padAxis, wheel, "
                      "pointerMove, pointerDown, pointerUp, click, drag, touchDown, touchMove, touchUp, "
                      "swipe, quit; not \"",
                      verb, "\""));
}

}  // namespace

bool parseInputScript(std::string_view text, ScriptedInput& script, std::string& error) {
    // EventReader::fail keeps text that is already there, so an old message would hide the new
    // one.
    error.clear();
    JsonError notJson;
    const std::optional<json> parsed = parseJson(text, notJson);
    if (!parsed) {
        error = notJson.text();
        return false;
    }
    const json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "$: expected an object with a list \"events\"";
        return false;
    }
    // Read everything first, so a bad event adds nothing at all.
    std::vector<Step> steps;
    const json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        Step step;
        if (!readEvent(events[i], cat("$.events[", i, "]"), error, step)) return false;
        steps.push_back(std::move(step));
    }
    // Steps run in the order of the list, which need not be sorted by frame, since each one sets
    // its own frame through at().
    for (const Step& s : steps) s(script);
    return true;
}

std::unique_ptr<ScriptedInput> loadInputScript(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    // The overload with an error code reports a missing or unreadable file through ec instead of
    // throwing, so it ends in the log and a nullptr.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        log.error("INPUT: cannot read the input script ", file.string(), " (", ec.message(), ")");
        return nullptr;
    }
    if (size > kMaxBytes) {
        log.error("INPUT: the input script ", file.string(), " is larger than 16 MiB");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto script = std::make_unique<ScriptedInput>();
    std::string error;
    // The script is created here and given out only on success; after a failure the unique_ptr
    // frees it on return.
    if (!parseInputScript(text, *script, error)) {
        log.error("INPUT: input script ", file.string(), ": ", error);
        return nullptr;
    }
    return script;
}

}  // namespace pavouk
