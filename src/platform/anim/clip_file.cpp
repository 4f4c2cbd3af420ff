/*
 * Reads a JSON clip file into prepared, shared clips, checking it strictly on the way.
 * parseClipFile walks the clips, readClip builds each one from readTrack and readEvent, and the
 * curve readers fill in the keys. Every reader gets the path of its value within the document,
 * such as /clips/0/tracks/1/position/2/1, so that a fault can name the exact spot. A fault leaves
 * all the readers at once and is caught in parseClipFile, so one bad value rejects the whole file.
 */
#include "anim/clip_file.h"

#include <algorithm>
#include <limits>
#include <set>

#include "anim/json_fault.h"
#include "core/log.h"

namespace pavouk {

using nlohmann::json;
using namespace anim_detail;

namespace {

Vec3 vec3(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3) fail(path, "expected 3 numbers [x, y, z]");
    return {number(v[0], path + "/0"), number(v[1], path + "/1"), number(v[2], path + "/2")};
}

Interpolation interpolationOf(const json& v, const std::string& path) {
    const std::string& s = text(v, path);
    if (s == "linear") return Interpolation::Linear;
    if (s == "step") return Interpolation::Step;
    fail(path, cat("unknown interpolation \"", s, "\" (linear or step)"));
}

/// The time of key `i` of a channel, after checking the key's shape and the order of times.
float keyTime(const json& key, const std::string& path, const std::vector<float>& times) {
    // The shape is checked here, before the time is read, and the curve readers rely on it when
    // they index the value at keys[i][1] afterwards.
    if (!key.is_array() || key.size() != 2) fail(path, "expected a key [time, value]");
    const float t = number(key[0], path + "/0");
    if (t < 0) fail(path + "/0", "a key time cannot be negative");
    // Equal times are accepted, so a curve can jump: two keys at 0.5 s hold the values just before
    // and from that moment. Sampling searches the times by bisection and needs them in order.
    if (!times.empty() && t < times.back())
        fail(path + "/0", cat("key times must not go backwards (", t, " after ", times.back(), ")"));
    return t;
}

void readVec3Curve(const json& keys, const std::string& path, Interpolation interpolation, Vec3Curve& out) {
    array(keys, path);
    if (keys.empty()) fail(path, "expected at least one key");
    out.interpolation = interpolation;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string kp = cat(path, "/", i);
        // keyTime sees the list before this key is added, so it compares with the previous key.
        // One time and one value are added per round, which keeps both lists the same length.
        out.times.push_back(keyTime(keys[i], kp, out.times));
        out.values.push_back(vec3(keys[i][1], kp + "/1"));
    }
}

void readRotationCurve(const json& keys, const std::string& path, Interpolation interpolation,
                       RotationCurve& out) {
    array(keys, path);
    if (keys.empty()) fail(path, "expected at least one key");
    out.interpolation = interpolation;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string kp = cat(path, "/", i);
        out.times.push_back(keyTime(keys[i], kp, out.times));
        const json& v = keys[i][1];
        const std::string vp = kp + "/1";
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            fail(vp, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        const bool isEuler = v.size() == 3;
        // From the second key on, a filled euler list means that the first key was Euler, and each
        // later key must match it. A mixture would leave both lists shorter than times, while
        // sampling indexes them by key number.
        if (i > 0 && isEuler != !out.euler.empty())
            fail(vp, "all keys of a rotation must be Euler angles or all quaternions");
        if (isEuler) {
            out.euler.push_back(vec3(v, vp));
        } else {
            // The file puts w last but the constructor takes it first: [0, 0, 0, 1] becomes
            // Quat(1, 0, 0, 0), no rotation.
            const Quat q(number(v[3], vp + "/3"), number(v[0], vp + "/0"), number(v[1], vp + "/1"),
                         number(v[2], vp + "/2"));
            const float len = glm::length(q);
            // Keys are scaled to length 1, so [0, 0, 0, 2] also gives no rotation. A length near 0
            // has no direction to keep, and the negated test refuses NaN as well.
            if (!(len > 1e-6f)) fail(vp, "a quaternion of length 0 is no rotation");
            out.quats.push_back(q / len);
        }
    }
}

ClipTrack readTrack(const json& j, const std::string& path, std::string_view file, Log& log) {
    object(j, path);
    warnUnknownKeys(j, path, {"path", "interpolation", "position", "rotation", "scale"}, file, log);
    ClipTrack track;
    const auto p = j.find("path");
    if (p == j.end()) fail(path, "a track needs \"path\": the child it moves (\"\" for the object itself)");
    track.path = text(*p, path + "/path");
    // An empty path is valid and skips these tests. Otherwise each slash must stand between two
    // names, so "/Leg", "Leg/" and "Leg//Upper" are refused.
    if (!track.path.empty() &&
        (track.path.front() == '/' || track.path.back() == '/' || track.path.find("//") != std::string::npos))
        fail(path + "/path", cat("\"", track.path, "\" is not a path of child names like \"LegL1/Upper\""));
    // One setting serves all the curves of the track, so it has to be read before them. Linear
    // applies when the key is absent.
    Interpolation interpolation = Interpolation::Linear;
    if (auto it = j.find("interpolation"); it != j.end())
        interpolation = interpolationOf(*it, path + "/interpolation");
    if (auto it = j.find("position"); it != j.end())
        readVec3Curve(*it, path + "/position", interpolation, track.position);
    if (auto it = j.find("rotation"); it != j.end())
        readRotationCurve(*it, path + "/rotation", interpolation, track.rotation);
    if (auto it = j.find("scale"); it != j.end())
        readVec3Curve(*it, path + "/scale", interpolation, track.scale);
    // The curve readers refuse empty key lists, so an empty curve here means that its key was
    // absent.
    if (track.position.empty() && track.rotation.empty() && track.scale.empty())
        fail(path, "a track needs \"position\", \"rotation\" or \"scale\" keys");
    return track;
}

ClipEvent readEvent(const json& j, const std::string& path, std::string_view file, Log& log) {
    object(j, path);
    warnUnknownKeys(j, path, {"time", "function", "argument"}, file, log);
    ClipEvent e;
    const auto t = j.find("time");
    if (t == j.end()) fail(path, "an event needs \"time\"");
    // Only the type is checked here; readClip tests the range, because the event does not know the
    // clip's length.
    e.time = number(*t, path + "/time");
    const auto f = j.find("function");
    if (f == j.end()) fail(path, "an event needs \"function\": the operation it calls");
    e.function = text(*f, path + "/function");
    if (e.function.empty()) fail(path + "/function", "the operation name is empty");
    e.operation = Name(e.function);
    if (auto a = j.find("argument"); a != j.end()) {
        // Integers come first because is_number accepts them too. So 3 is passed as an int and 3.0
        // as a float, and 5000000000 is held at 2147483647, the largest 32-bit int. Without the
        // key the argument stays unset and the operation is called with none.
        if (a->is_number_integer())
            e.argument = static_cast<int>(std::clamp<long long>(
                a->get<long long>(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        else if (a->is_number())
            e.argument = number(*a, path + "/argument");
        else if (a->is_string())
            e.argument = a->get<std::string>();
        else if (a->is_boolean())
            e.argument = a->get<bool>();
        else
            fail(path + "/argument",
                 cat("expected a number, a string or a boolean, found ", jsonTypeName(*a)));
    }
    return e;
}

float lastKeyTime(const AnimationClip& clip) {
    float end = 0;
    for (const auto& t : clip.tracks) {
        // keyTime keeps the times in order, so the last key of a curve is also its latest. A clip
        // without tracks gives 0.
        if (!t.position.empty()) end = std::max(end, t.position.times.back());
        if (!t.rotation.empty()) end = std::max(end, t.rotation.times.back());
        if (!t.scale.empty()) end = std::max(end, t.scale.times.back());
    }
    return end;
}

AnimationClip readClip(const json& j, const std::string& path, std::string_view file, Log& log) {
    object(j, path);
    warnUnknownKeys(j, path, {"name", "length", "wrapMode", "additive", "tracks", "events"}, file, log);
    AnimationClip clip;
    clip.source = std::string(file);
    const auto n = j.find("name");
    if (n == j.end()) fail(path, "a clip needs \"name\"");
    clip.name = text(*n, path + "/name");
    if (clip.name.empty()) fail(path + "/name", "the clip name is empty");
    if (auto w = j.find("wrapMode"); w != j.end()) {
        const std::string& s = text(*w, path + "/wrapMode");
        bool known = false;
        // The accepted names come from the enum's own table, while the message below spells them
        // out by hand. Without the key the mode stays Default.
        for (const auto& [name, mode] : EnumTraits<WrapMode>::values)
            if (name == s) clip.wrapMode = mode, known = true;
        if (!known)
            fail(path + "/wrapMode",
                 cat("unknown wrap mode \"", s, "\" (Once, Loop, PingPong, ClampForever)"));
    }
    if (auto a = j.find("additive"); a != j.end()) clip.additive = boolean(*a, path + "/additive");
    if (auto t = j.find("tracks"); t != j.end()) {
        array(*t, path + "/tracks");
        std::set<std::string> paths;
        for (std::size_t i = 0; i < t->size(); ++i) {
            const std::string tp = cat(path, "/tracks/", i);
            clip.tracks.push_back(readTrack((*t)[i], tp, file, log));
            // Paths are compared as plain text, and the empty path counts like any other, so the
            // playing object itself can have one track at most.
            if (!paths.insert(clip.tracks.back().path).second)
                fail(tp + "/path", cat("a second track for \"", clip.tracks.back().path, "\" (merge them)"));
        }
    }
    // The tracks must be read by now, since their last key supplies a missing length; the events
    // come later, since their range depends on the length. A given length may exceed the keys:
    // with keys up to 1.5 s and a length of 2, the last value holds for the final half second.
    const float keysEnd = lastKeyTime(clip);
    if (auto l = j.find("length"); l != j.end()) {
        clip.length = number(*l, path + "/length");
        if (!(clip.length > 0)) fail(path + "/length", "the length must be above 0 seconds");
        if (keysEnd > clip.length)
            log.warning("ANIM: ", file, ": ", path, "/length: keys after ", clip.length, " s (up to ",
                        keysEnd, " s) are never reached");
    } else {
        clip.length = keysEnd;
        // A pose with its only keys at time 0 ends up here, so such a clip has to state its
        // length.
        if (!(clip.length > 0)) fail(path, "the clip has no length: give \"length\" or keys after time 0");
    }
    if (auto e = j.find("events"); e != j.end()) {
        array(*e, path + "/events");
        for (std::size_t i = 0; i < e->size(); ++i) {
            const std::string ep = cat(path, "/events/", i);
            clip.events.push_back(readEvent((*e)[i], ep, file, log));
            // Both ends are allowed, so an event may sit exactly at 0 or at the clip's length.
            if (clip.events.back().time < 0 || clip.events.back().time > clip.length)
                fail(ep + "/time", cat("the event lies outside the clip (0 to ", clip.length, " s)"));
        }
        // The file may list events in any order. Those at the same time keep their file order,
        // which is then the order they are called in.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

}  // namespace

std::optional<ClipSet> parseClipFile(std::string_view text, std::string_view file, Log& log) {
    auto doc = parseJson(text, file, log);
    if (!doc) return std::nullopt;
    try {
        object(*doc, "");
        warnUnknownKeys(*doc, "", {"clips"}, file, log);
        const auto clips = doc->find("clips");
        if (clips == doc->end()) fail("", "expected an object with \"clips\"");
        array(*clips, "/clips");
        ClipSet out;
        std::set<std::string> names;
        for (std::size_t i = 0; i < clips->size(); ++i) {
            const std::string cp = cat("/clips/", i);
            auto clip = std::make_shared<AnimationClip>(readClip((*clips)[i], cp, file, log));
            // Has to happen while the clip can still be changed: the set holds pointers to const
            // clips. It finds the shared key times and converts the Euler keys.
            clip->prepare();
            if (!names.insert(clip->name).second)
                fail(cp + "/name", cat("a second clip named \"", clip->name, "\""));
            out.push_back(std::move(clip));
        }
        // An empty "clips" list gives an empty set, which callers can tell from the nullopt of a
        // rejected file.
        return out;
    } catch (const JsonFault& f) {
        // Clips read before the fault are dropped along with the rest, so a caller never gets part
        // of a file.
        logFault(log, file, f);
        return std::nullopt;
    }
}

}  // namespace pavouk
