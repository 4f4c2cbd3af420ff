/*
 * Turns the JSON text of an animator controller into an AnimatorController whose cross-references
 * are plain indices instead of names. parseController parses the text and hands the document to a
 * one-shot ControllerReader, which reads the clip file list first, then the parameters, then the
 * layers. That order matters: states look up clips in the list, and states and conditions look up
 * parameters that must already be stored. A JsonFault raised at any depth abandons the whole
 * controller, while a clip that cannot be found is only logged and leaves its state empty.
 */
#include "anim/controller.h"

#include <set>

#include "anim/json_fault.h"
#include "core/log.h"

namespace pavouk {

using nlohmann::json;
using namespace anim_detail;

// The xor comes before the multiply, which is what makes this FNV-1a; swapping the two would
// change the hashes. The arithmetic is unsigned so that it wraps modulo 2^32, and only the result
// is reinterpreted as signed, so about half of all names hash to a negative number. For example,
// an unsigned 2166136261 comes out as -2128831035.
std::int32_t animatorHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // UTF-8 names would hash differently from one platform to another.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

// A linear search that compares names exactly and returns the first match. The -1 for an unknown
// name is the same value that speedParameter and TransitionCondition::parameter use for "none", so
// callers here test for it before indexing.
int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// The names match the "type" strings that readParameter accepts, so an error message shows the
// word a content author would write.
std::string_view typeText(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum; it keeps every path returning something.
    return "?";
}

// Walks one document from the top down, passing along the JSON path of each element so that a
// fault can name the exact place. It keeps a view and references to what its creator passed in, so
// it must not outlive them. Since libraries_ is filled by read and not cleared, each document
// needs its own reader.
class ControllerReader {
public:
    ControllerReader(std::string_view file, Log& log, const ClipSource& clips)
        : file_(file), log_(log), clips_(clips) {}

    AnimatorController read(const json& doc) {
        object(doc, "");
        warnUnknownKeys(doc, "", {"clips", "parameters", "layers"}, file_, log_);
        AnimatorController c;
        c.source = std::string(file_);
        // The order of this list is kept, because findClip searches the files in that order and
        // the first match wins.
        if (auto it = doc.find("clips"); it != doc.end()) {
            array(*it, "/clips");
            for (std::size_t i = 0; i < it->size(); ++i)
                libraries_.push_back(text((*it)[i], cat("/clips/", i)));
        }
        if (auto it = doc.find("parameters"); it != doc.end()) {
            array(*it, "/parameters");
            for (std::size_t i = 0; i < it->size(); ++i) {
                c.parameters.push_back(readParameter((*it)[i], cat("/parameters/", i)));
                // The new parameter is already stored, so a lookup by its name must give its own
                // index. With "speed" at 0 and again at 2, the lookup gives 0, which differs from
                // 2, and the second one is reported.
                if (c.findParameter(c.parameters.back().name) != static_cast<int>(i))
                    fail(cat("/parameters/", i, "/name"),
                         cat("a second parameter named \"", c.parameters.back().name, "\""));
            }
        }
        // From here on the parameter list is complete, and readLayer receives the controller so
        // that it can turn parameter names into indices.
        const auto layers = doc.find("layers");
        if (layers == doc.end()) fail("", "expected an object with \"layers\"");
        array(*layers, "/layers");
        if (layers->empty()) fail("/layers", "a controller needs at least one layer");
        std::set<std::string> names;
        for (std::size_t i = 0; i < layers->size(); ++i) {
            c.layers.push_back(readLayer((*layers)[i], cat("/layers/", i), c));
            // insert reports false when the name is already in the set, so the fault points at the
            // later of the two layers.
            if (!names.insert(c.layers.back().name).second)
                fail(cat("/layers/", i, "/name"), cat("a second layer named \"", c.layers.back().name, "\""));
        }
        return c;
    }

private:
    // The type is settled before the default is looked at, because it decides which kind of JSON
    // value the default may be. A parameter without a default starts at 0.
    AnimatorParameter readParameter(const json& j, const std::string& path) {
        object(j, path);
        warnUnknownKeys(j, path, {"name", "type", "default"}, file_, log_);
        AnimatorParameter p;
        const auto n = j.find("name");
        if (n == j.end()) fail(path, "a parameter needs \"name\"");
        p.name = text(*n, path + "/name");
        if (p.name.empty()) fail(path + "/name", "the parameter name is empty");
        const auto t = j.find("type");
        if (t == j.end()) fail(path, "a parameter needs \"type\" (float, int, bool or trigger)");
        const std::string& type = text(*t, path + "/type");
        if (type == "float")
            p.type = ParameterType::Float;
        else if (type == "int")
            p.type = ParameterType::Int;
        else if (type == "bool")
            p.type = ParameterType::Bool;
        else if (type == "trigger")
            p.type = ParameterType::Trigger;
        else
            fail(path + "/type", cat("unknown parameter type \"", type, "\" (float, int, bool or trigger)"));
        if (auto d = j.find("default"); d != j.end()) {
            const std::string dp = path + "/default";
            switch (p.type) {
                case ParameterType::Float:
                    p.defaultValue = number(*d, dp);
                    break;
                case ParameterType::Int:
                    // This tests how the number is written, not its value: 3 is accepted, but 3.0
                    // is a floating-point number in JSON terms and is refused.
                    if (!d->is_number_integer())
                        fail(dp, cat("expected a whole number, found ", jsonTypeName(*d)));
                    p.defaultValue = static_cast<float>(d->get<int>());
                    break;
                case ParameterType::Bool:
                    // Bools share the float field with the other types, so true is stored as 1 and
                    // false as 0.
                    p.defaultValue = boolean(*d, dp) ? 1.0f : 0.0f;
                    break;
                case ParameterType::Trigger:
                    // The mere presence of the key is an error, even with the value false.
                    fail(dp, "a trigger has no default: it starts unset");
            }
        }
        return p;
    }

    // Reads the states in two passes. The first registers each name and its hashes, the second
    // fills in clips, speeds and transitions. The default state and the any-state transitions come
    // last, as they too refer to states by name.
    AnimatorLayerDef readLayer(const json& j, const std::string& path, const AnimatorController& c) {
        object(j, path);
        warnUnknownKeys(j, path, {"name", "weight", "defaultState", "states", "anyState"}, file_, log_);
        AnimatorLayerDef layer;
        const auto n = j.find("name");
        if (n == j.end()) fail(path, "a layer needs \"name\"");
        layer.name = text(*n, path + "/name");
        if (auto w = j.find("weight"); w != j.end()) {
            layer.weight = number(*w, path + "/weight");
            // Both ends are allowed, so 0 and 1 are valid weights.
            if (layer.weight < 0 || layer.weight > 1)
                fail(path + "/weight", "a layer weight lies between 0 and 1");
        }
        const auto states = j.find("states");
        if (states == j.end()) fail(path, "a layer needs \"states\"");
        array(*states, path + "/states");
        if (states->empty()) fail(path + "/states", "a layer needs at least one state");
        // Names first, so transitions may point at states further down the list.
        for (std::size_t i = 0; i < states->size(); ++i) {
            const std::string sp = cat(path, "/states/", i);
            object((*states)[i], sp);
            const auto sn = (*states)[i].find("name");
            if (sn == (*states)[i].end()) fail(sp, "a state needs \"name\"");
            AnimatorStateDef s;
            s.name = text(*sn, sp + "/name");
            if (s.name.empty()) fail(sp + "/name", "the state name is empty");
            // Unique names within a layer let stateIndex stop at its first match. The same state
            // name may still appear in another layer.
            for (const auto& other : layer.states)
                if (other.name == s.name) fail(sp + "/name", cat("a second state named \"", s.name, "\""));
            s.nameHash = animatorHash(s.name);
            // The layer name has to be read by now. State "Walk" in layer "Base" gets the hash of
            // "Base.Walk", while nameHash covers "Walk" alone.
            s.fullPathHash = animatorHash(layer.name + "." + s.name);
            layer.states.push_back(std::move(s));
        }
        // The state list no longer grows, so the reference to layer.states[i] stays valid while
        // readState fills that element and looks up its siblings through the same layer.
        for (std::size_t i = 0; i < states->size(); ++i)
            readState((*states)[i], cat(path, "/states/", i), layer, layer.states[i], c);
        // Without this key the layer starts in state 0, the first one listed.
        if (auto d = j.find("defaultState"); d != j.end()) {
            layer.defaultState = stateIndex(layer, text(*d, path + "/defaultState"), path + "/defaultState");
        }
        if (auto a = j.find("anyState"); a != j.end()) {
            array(*a, path + "/anyState");
            for (std::size_t i = 0; i < a->size(); ++i)
                layer.anyState.push_back(readTransition((*a)[i], cat(path, "/anyState/", i), layer, c, true));
        }
        return layer;
    }

    // Nothing is returned after fail, so this function relies on fail never coming back.
    static int stateIndex(const AnimatorLayerDef& layer, const std::string& name, const std::string& path) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        fail(path, cat("no state named \"", name, "\" in layer \"", layer.name, "\""));
    }

    // Completes a state that the first pass of readLayer has already checked to be an object,
    // named and hashed. Every key read here is optional.
    void readState(const json& j, const std::string& path, const AnimatorLayerDef& layer, AnimatorStateDef& s,
                   const AnimatorController& c) {
        warnUnknownKeys(j, path, {"name", "clip", "speed", "speedParameter", "loop", "transitions"}, file_,
                        log_);
        if (auto it = j.find("clip"); it != j.end())
            s.clip = findClip(text(*it, path + "/clip"), path + "/clip");
        // The clip's wrap mode supplies the default, and an explicit "loop" on the next line
        // overrides it either way. This must therefore follow the clip lookup. A state without a
        // clip does not loop unless told to.
        s.loop = s.clip && (s.clip->wrapMode == WrapMode::Loop || s.clip->wrapMode == WrapMode::PingPong);
        if (auto it = j.find("loop"); it != j.end()) s.loop = boolean(*it, path + "/loop");
        if (auto it = j.find("speed"); it != j.end()) s.speed = number(*it, path + "/speed");
        if (auto it = j.find("speedParameter"); it != j.end()) {
            const std::string& name = text(*it, path + "/speedParameter");
            s.speedParameter = c.findParameter(name);
            // The check must precede the indexing below, where -1 cast to size_t would become a
            // huge index.
            if (s.speedParameter < 0)
                fail(path + "/speedParameter", cat("no parameter named \"", name, "\""));
            if (c.parameters[static_cast<std::size_t>(s.speedParameter)].type != ParameterType::Float)
                fail(path + "/speedParameter", cat("\"", name, "\" is not a float parameter"));
        }
        if (auto it = j.find("transitions"); it != j.end()) {
            array(*it, path + "/transitions");
            for (std::size_t i = 0; i < it->size(); ++i)
                s.transitions.push_back(
                    readTransition((*it)[i], cat(path, "/transitions/", i), layer, c, false));
        }
    }

    // Shared by the transitions of a state and those from any state; fromAny tells them apart.
    // Fields that the file leaves out keep the defaults of AnimatorTransition.
    AnimatorTransition readTransition(const json& j, const std::string& path, const AnimatorLayerDef& layer,
                                      const AnimatorController& c, bool fromAny) {
        object(j, path);
        warnUnknownKeys(
            j, path,
            {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"},
            file_, log_);
        AnimatorTransition t;
        const auto to = j.find("to");
        if (to == j.end()) fail(path, "a transition needs \"to\": the state it leads to");
        // A target further down the list resolves too, because all state names of the layer were
        // registered before any transition is read.
        t.to = stateIndex(layer, text(*to, path + "/to"), path + "/to");
        // Giving an exit time is what switches it on; there is no separate flag in the file. There
        // is no upper limit, so 2.5 is accepted as well as 0.5.
        if (auto it = j.find("exitTime"); it != j.end()) {
            t.hasExitTime = true;
            t.exitTime = number(*it, path + "/exitTime");
            if (t.exitTime < 0) fail(path + "/exitTime", "an exit time cannot be negative");
        }
        if (auto it = j.find("duration"); it != j.end()) {
            t.duration = number(*it, path + "/duration");
            // Zero is allowed. The test holds for both meanings of the number, seconds or a
            // fraction of the source state's length, so it need not wait for "fixedDuration".
            if (t.duration < 0) fail(path + "/duration", "a duration cannot be negative");
        }
        if (auto it = j.find("fixedDuration"); it != j.end())
            t.fixedDuration = boolean(*it, path + "/fixedDuration");
        if (auto it = j.find("offset"); it != j.end()) {
            t.offset = number(*it, path + "/offset");
            if (t.offset < 0 || t.offset > 1) fail(path + "/offset", "an offset lies between 0 and 1");
        }
        if (auto it = j.find("canTransitionToSelf"); it != j.end()) {
            // On a state's own transition the key is refused whatever its value, false included.
            if (!fromAny)
                fail(path + "/canTransitionToSelf", "only transitions from any state can have this");
            t.canTransitionToSelf = boolean(*it, path + "/canTransitionToSelf");
        }
        if (auto it = j.find("conditions"); it != j.end()) {
            array(*it, path + "/conditions");
            for (std::size_t i = 0; i < it->size(); ++i)
                t.conditions.push_back(readCondition((*it)[i], cat(path, "/conditions/", i), c));
        }
        // An empty "conditions" list counts as none. Either a condition or an exit time is enough
        // by itself.
        if (t.conditions.empty() && !t.hasExitTime)
            fail(path, "a transition needs \"conditions\" or an \"exitTime\", or it would be taken at once");
        return t;
    }

    // Checks each mode against the type of the parameter it tests, so a mismatch is found on
    // loading. Greater and less take floats and ints, equals and notEquals only ints, true takes
    // bools and triggers, trigger only triggers, and false only bools.
    TransitionCondition readCondition(const json& j, const std::string& path, const AnimatorController& c) {
        object(j, path);
        warnUnknownKeys(j, path, {"parameter", "mode", "threshold"}, file_, log_);
        TransitionCondition cond;
        const auto p = j.find("parameter");
        if (p == j.end()) fail(path, "a condition needs \"parameter\"");
        const std::string& name = text(*p, path + "/parameter");
        cond.parameter = c.findParameter(name);
        if (cond.parameter < 0) fail(path + "/parameter", cat("no parameter named \"", name, "\""));
        const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
        const auto m = j.find("mode");
        if (m == j.end()) fail(path, "a condition needs \"mode\"");
        const std::string& mode = text(*m, path + "/mode");
        // Set by whichever branch recognises the mode and tested once after the chain, so that all
        // mismatches share one message.
        bool fits = false;
        if (mode == "greater" || mode == "less") {
            cond.mode = mode == "greater" ? ConditionMode::Greater : ConditionMode::Less;
            fits = type == ParameterType::Float || type == ParameterType::Int;
        } else if (mode == "equals" || mode == "notEquals") {
            cond.mode = mode == "equals" ? ConditionMode::Equals : ConditionMode::NotEquals;
            fits = type == ParameterType::Int;
        } else if (mode == "true" || mode == "trigger") {
            // Both spellings are stored as True. "trigger" is the stricter one: on a bool
            // parameter it is refused where "true" would pass.
            cond.mode = ConditionMode::True;
            fits = mode == "true" ? type == ParameterType::Bool || type == ParameterType::Trigger
                                  : type == ParameterType::Trigger;
        } else if (mode == "false") {
            cond.mode = ConditionMode::False;
            fits = type == ParameterType::Bool;
        } else {
            fail(path + "/mode",
                 cat("unknown mode \"", mode, "\" (greater, less, equals, notEquals, true, false, trigger)"));
        }
        if (!fits)
            fail(path + "/mode",
                 cat("\"", mode, "\" does not test the ", typeText(type), " parameter \"", name, "\""));
        const bool needsThreshold = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less ||
                                    cond.mode == ConditionMode::Equals ||
                                    cond.mode == ConditionMode::NotEquals;
        const auto th = j.find("threshold");
        if (needsThreshold && th == j.end()) fail(path, cat("mode \"", mode, "\" needs \"threshold\""));
        // A threshold on a mode that does not compare numbers is an error instead of being
        // ignored. For an int parameter it must be written as a whole number, so 2 passes and 2.0
        // does not.
        if (th != j.end()) {
            if (!needsThreshold) fail(path + "/threshold", cat("mode \"", mode, "\" takes no threshold"));
            if (type == ParameterType::Int && !th->is_number_integer())
                fail(path + "/threshold", "an int parameter is compared with a whole number");
            cond.threshold = number(*th, path + "/threshold");
        }
        return cond;
    }

    // Resolves a clip reference in one of two ways. A reference containing '#' goes whole to the
    // clip source, and the first clip of the returned set is taken. Any other is a clip name,
    // searched for in the files listed under "clips". Failure gives null and a log line, not a
    // fault, so the rest of the controller still loads.
    ClipPtr findClip(const std::string& ref, const std::string& path) {
        const auto hash = ref.find('#');
        if (hash != std::string::npos) {
            // Calling an empty std::function would throw, so a missing clip source is treated like
            // a clip that was not found.
            if (const auto set = clips_ ? clips_(ref) : nullptr; set && !set->empty()) return set->front();
            log_.error("ANIM: ", file_, ": ", path, ": no clip \"", ref, "\"; the state stays empty");
            return nullptr;
        }
        // The clip source is asked again for every state, as no sets are kept here. When two files
        // hold a clip of the same name, the file listed first wins.
        for (const std::string& lib : libraries_) {
            const auto set = clips_ ? clips_(lib) : nullptr;
            // A file that yields no set is passed over, and the remaining files are still
            // searched.
            if (!set) continue;
            for (const auto& clip : *set)
                if (clip->name == ref) return clip;
        }
        log_.error("ANIM: ", file_, ": ", path, ": no clip named \"", ref,
                   "\" in the controller's \"clips\" files", "; the state stays empty");
        return nullptr;
    }

    // A view, not a copy: read copies it into the controller's source, which does outlive the
    // reader.
    std::string_view file_;
    Log& log_;
    const ClipSource& clips_;
    // The paths under "clips", in file order.
    std::vector<std::string> libraries_;
};

}  // namespace

// The reader lives only for the one expression inside the try block, well within the lifetime of
// the arguments it refers to. Only JsonFault is turned into an empty result; other exceptions pass
// through to the caller.
std::optional<AnimatorController> parseController(std::string_view text, std::string_view file, Log& log,
                                                  const ClipSource& clips) {
    auto doc = parseJson(text, file, log);
    if (!doc) return std::nullopt;
    try {
        return ControllerReader(file, log, clips).read(*doc);
    } catch (const JsonFault& f) {
        logFault(log, file, f);
        return std::nullopt;
    }
}

}  // namespace pavouk
