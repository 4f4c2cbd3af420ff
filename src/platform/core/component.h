#pragma once
// The base of every component: the engine's hooks, its object and world, and the component's own
// delayed calls and routines.

#include <string>
#include <string_view>
#include <utility>

#include "core/handle.h"
#include "core/routine.h"
#include "core/type_info.h"

namespace pavouk {

class World;
class SceneObject;
class Transform;
class Collider;  // physics
struct Contact;  // physics

class Component {
public:
    /// `Ref<Component>` fields may hold a component of any type (the short form of a scene
    /// reference takes the object's first component).
    static constexpr std::string_view kTypeName = "Component";
    static void describe(TypeBuilder<Component>&) {}

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- hooks; see docs/naming.md for when each runs ----
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onSceneLoaded() {}
    virtual void onApplicationPause(bool /*paused*/) {}

    /// The object this component belongs to.
    [[nodiscard]] SceneObject& object() const { return *object_; }
    [[nodiscard]] World& world() const;
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const TypeInfo& type() const { return *type_; }
    [[nodiscard]] ComponentId id() const { return id_; }
    /// The name that tells this component from others on its object in scene files ("label"); empty
    /// when it has none. Copied with the component.
    [[nodiscard]] const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }

    /// Switches the per-frame hooks; messages still arrive while disabled.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Another component of the same object.
    template <class T>
    T* getComponent() const;

    // ---- delayed calls of this component's named operations, on game time ----
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float rate);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    [[nodiscard]] bool isInvoking(std::string_view operation) const;
    [[nodiscard]] bool isInvoking() const;

    // ---- routines (C++20 coroutines) owned by this component ----
    /// Runs `routine` until its first wait, then on each frame its wait is over. Stopped when the
    /// object is deactivated or destroyed. Refused (with a warning) on an inactive object.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    ComponentId id_ = 0;
    std::string label_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;        // onEnable delivered, onDisable not yet
    bool destroying_ = false;  // destruction requested
    bool startQueued_ = false;
    int updateSlot_ = -1;
    int lateSlot_ = -1;
};

}  // namespace pavouk

#include "core/field_types.h"
