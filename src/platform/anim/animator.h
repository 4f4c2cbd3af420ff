#pragma once
// The state-machine animator: runs an animator controller (layers of named states, each playing a
// clip; transitions on parameter conditions and exit times) on the child objects of its object.
//
//     animator->setFloat("speed", agentSpeed);      // transitions read parameters every frame
//     animator->setBool("attack", true);
//     animator->crossFade("Attack", 0.2f);          // or jump straight to a state by name
//     if (animator->currentStateInfo(0).isName("Attack")) ...
//
// Like the clip player it works in lateUpdate, on game time, so parameters set in update take effect
// in the same frame. During a transition the current state is the one being left and the next state
// the one being entered; both advance, both call their clips' events.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "anim/clip_events.h"
#include "anim/controller.h"
#include "anim/pose_mixer.h"
#include "core/component.h"

namespace pavouk {

/// When an animator runs.
enum class AnimatorCullingMode {
    AlwaysAnimate,         ///< always
    CullUpdateTransforms,  ///< off screen: states, transitions and events run, the pose is not written
    CullCompletely,        ///< off screen: nothing runs
};

}  // namespace pavouk

template <>
struct pavouk::EnumTraits<pavouk::AnimatorCullingMode> {
    static constexpr std::array values{
        std::pair{std::string_view("AlwaysAnimate"), AnimatorCullingMode::AlwaysAnimate},
        std::pair{std::string_view("CullUpdateTransforms"), AnimatorCullingMode::CullUpdateTransforms},
        std::pair{std::string_view("CullCompletely"), AnimatorCullingMode::CullCompletely}};
};

namespace pavouk {

/// What an animator layer is playing.
struct AnimatorStateInfo {
    std::int32_t shortNameHash = 0;  ///< stringToHash of the state's name, e.g. "Attack"
    std::int32_t fullPathHash = 0;  ///< stringToHash of "<layer name>.<state name>", e.g. "Base Layer.Attack"
    float normalizedTime = 0;       ///< rounds played: 0.5 halfway through the first, above 1 later
    float length = 0;               ///< seconds of one round at speed 1
    float speed = 1;                ///< the state's speed with its parameter
    bool loop = false;
    std::string_view name;  ///< the state's name; empty when there is no state

    /// True when `name` is the state's name or its full path.
    [[nodiscard]] bool isName(std::string_view name) const;
};

class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";
    static void describe(TypeBuilder<Animator>& t);

    // ---- fields (scene files) ----
    AssetRef controller;  ///< "anims/spider.controller.json"
    float speed = 1;      ///< multiplies the whole animator's time
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    /// Overrides the world's AnimationVisibility for this animator.
    std::function<bool()> visibility;

    /// A stable hash of a state or parameter name, as in AnimatorStateInfo.
    [[nodiscard]] static std::int32_t stringToHash(std::string_view name) { return animatorHash(name); }

    // ---- parameters; an unknown name or a wrong type is logged once and ignored ----
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    /// Sets a trigger; it stays set until a transition that tests it is taken, or resetTrigger().
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    [[nodiscard]] float getFloat(std::string_view name) const;
    [[nodiscard]] int getInteger(std::string_view name) const;
    [[nodiscard]] bool getBool(std::string_view name) const;

    // ---- states; a name is "State" or "Layer.State"; layer -1 searches every layer ----
    /// Jumps to a state without blending. Without `normalizedTime` a state already current keeps its
    /// time and another starts at 0.
    void play(std::string_view stateName, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    /// Blends to a state over `normalizedDuration` × the length of the state being left.
    void crossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    /// Blends to a state over `seconds`.
    void crossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0);
    /// The state a layer plays (the one being left, during a transition).
    [[nodiscard]] AnimatorStateInfo currentStateInfo(int layer = 0) const;
    /// The state a layer is blending to; empty when not in a transition.
    [[nodiscard]] AnimatorStateInfo nextStateInfo(int layer = 0) const;
    [[nodiscard]] bool isInTransition(int layer = 0) const;
    [[nodiscard]] bool hasState(int layer, std::int32_t stateHash) const;

    // ---- layers ----
    [[nodiscard]] int layerCount() const;
    /// The index of a layer by name, or -1.
    [[nodiscard]] int layerIndex(std::string_view name) const;
    [[nodiscard]] float layerWeight(int layer) const;
    /// Sets how much a layer above the first overrides those below (the first always counts fully).
    void setLayerWeight(int layer, float weight);

    /// The loaded controller, or null when none is set or it could not be loaded.
    [[nodiscard]] const AnimatorController* controllerData() const;
    /// Uses a controller directly instead of the `controller` file (tests, generated set-ups). Not a
    /// field: spawned copies load the `controller` file instead.
    void setController(std::shared_ptr<const AnimatorController> c);
    /// Whether the animator would write its pose now.
    [[nodiscard]] bool animatesNow() const;

    void lateUpdate() override;

private:
    struct Cursor {
        int state = -1;
        float time = 0;  // seconds into the state, unwrapped
        bool fresh = false;
    };
    struct LayerRun {
        Cursor current;
        Cursor next;
        Cursor left;  // the state a transition finished leaving this frame: let go of its parts
        bool transitioning = false;
        float elapsed = 0;
        float duration = 0;
        float weight = 1;
    };

    void ensureLoaded() const;
    void load();
    void reset();
    int parameter(std::string_view name, ParameterType type, bool forWriting) const;
    bool findState(std::string_view name, int layer, int& layerOut, int& stateOut) const;
    void startTransition(int layer, int state, float seconds, float normalizedOffset);
    float stateSpeed(const AnimatorStateDef& def) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitReached(const AnimatorTransition& t, const AnimatorStateDef& from, float prevTime,
                     float time) const;
    void evaluate(int layer, float prevTime);
    void advance(int layer, Cursor& c, float dt, float& prevTime);
    AnimatorStateInfo infoOf(int layer, const Cursor& c) const;
    void writePose();

    bool loaded_ = false;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // parameter values; bools and triggers as 0 / 1
    std::vector<LayerRun> layers_;
    std::vector<std::vector<std::vector<int>>> bindings_;  // [layer][state] → pose bindings of its clip
    PoseMixer mixer_;
    mutable std::unordered_set<std::string> warned_;
    std::unordered_set<std::string> warnedEvents_;
    std::vector<PassedEvent> passed_;
    std::vector<std::pair<ClipPtr, const ClipEvent*>> pending_;
};

}  // namespace pavouk
