#pragma once
// Animator controllers: the state machines an Animator runs, read from "*.controller.json" files
// under content/anims/ (format in content/anims/README.md). Read-only once loaded, shared between
// every animator that uses the file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "anim/clip.h"

namespace pavouk {

class Log;

enum class ParameterType { Float, Int, Bool, Trigger };

/// One parameter with its starting value (bools and triggers start as 0 or 1).
struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, True, False };

/// A test of one parameter. Trigger parameters are tested with True and consumed by the transition.
struct TransitionCondition {
    int parameter = -1;  ///< index into the controller's parameters
    ConditionMode mode = ConditionMode::True;
    float threshold = 0;
};

/// A way from one state (or from any state) to another of the same layer.
struct AnimatorTransition {
    int to = -1;  ///< state index in the layer
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;      ///< normalised time of the source state
    float duration = 0.25f;  ///< seconds, or a fraction of the source state's length
    bool fixedDuration = true;
    float offset = 0;                  ///< normalised start time in the destination
    bool canTransitionToSelf = false;  ///< only for transitions from any state
};

struct AnimatorStateDef {
    std::string name;
    std::int32_t nameHash = 0;      ///< Animator::stringToHash(name)
    std::int32_t fullPathHash = 0;  ///< Animator::stringToHash(layer name + "." + name)
    ClipPtr clip;                   ///< none: an empty state that animates nothing and lasts 1 s
    float speed = 1;
    int speedParameter = -1;  ///< a float parameter the speed is multiplied by, or -1
    bool loop = false;
    std::vector<AnimatorTransition> transitions;

    /// Seconds of one round at speed 1.
    [[nodiscard]] float length() const { return clip ? clip->length : 1.0f; }
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;  ///< layers above the first override those below by this weight
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> anyState;  ///< tried before the current state's own
};

struct AnimatorController {
    std::string source;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    [[nodiscard]] int findParameter(std::string_view name) const;
};

/// Finds clips for a controller: the clip set of a clip file path.
using ClipSource = std::function<std::shared_ptr<const ClipSet>(std::string_view path)>;

/// Reads a controller file. Structural errors log "ANIM: <file>: <json path>: <what>" and give
/// nothing; a state whose clip cannot be found logs an error and stays empty.
[[nodiscard]] std::optional<AnimatorController> parseController(std::string_view text, std::string_view file,
                                                                Log& log, const ClipSource& clips);

/// A stable 32-bit hash of a name (FNV-1a), the same on every run and machine.
[[nodiscard]] std::int32_t animatorHash(std::string_view name);

}  // namespace pavouk
