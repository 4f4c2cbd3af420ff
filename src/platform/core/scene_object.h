#pragma once
// A scene object: name, tag, layer, activation, a place in the hierarchy, a transform and components.
// Owned by its world; referred to from anything that outlives a frame by handle (ObjectRef).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/message.h"
#include "core/transform.h"
#include "core/value.h"

namespace pavouk {

class World;

class SceneObject {
public:
    SceneObject(World& world, ObjectHandle handle, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    [[nodiscard]] World& world() const { return world_; }
    [[nodiscard]] ObjectHandle handle() const { return handle_; }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31.
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active: only then do its components run.
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    // ---- hierarchy ----
    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<SceneObject*>& children() const { return children_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] SceneObject* child(std::size_t i) const {
        return i < children_.size() ? children_[i] : nullptr;
    }
    /// A descendant by a "/"-separated path of names, e.g. "Arm/Hand"; nullptr when absent.
    [[nodiscard]] SceneObject* find(std::string_view path) const;
    /// Reparents; `keepWorld` keeps the world placement, otherwise the local values are kept.
    void setParent(SceneObject* parent, bool keepWorld = true);
    [[nodiscard]] bool isDescendantOf(const SceneObject& other) const;
    /// The topmost parent (the object itself when it has none).
    [[nodiscard]] SceneObject& root();

    // ---- components ----
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// On this object or a descendant, depth first; inactive objects only with `includeInactive`.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// On this object or a parent.
    template <class T>
    T* getComponentInParent() const;
    /// Adds a component at run time; its creation and enable hooks run at once if the object is active.
    template <class T>
    T& addComponent();
    Component& addComponent(const TypeInfo& type);
    [[nodiscard]] Component* findComponent(ComponentId id) const;
    /// As above, looking first at position `hint` and leaving there where it was found.
    [[nodiscard]] Component* findComponent(ComponentId id, std::uint32_t& hint) const;

    // ---- messages ----
    template <class P, class A>
    void sendMessage(const Message<P>& m, const A& payload, Receiver r = Receiver::Optional) {
        static_assert(std::is_convertible_v<A, P>, "payload does not fit the message");
        const P p = payload;
        deliver(m.name, Arg(p), Delivery::Object, r);
    }
    void sendMessage(const Message<void>& m, Receiver r = Receiver::Optional) {
        deliver(m.name, Arg(), Delivery::Object, r);
    }
    template <class P, class A>
    void sendMessageUpwards(const Message<P>& m, const A& payload, Receiver r = Receiver::Optional) {
        static_assert(std::is_convertible_v<A, P>, "payload does not fit the message");
        const P p = payload;
        deliver(m.name, Arg(p), Delivery::Upwards, r);
    }
    void sendMessageUpwards(const Message<void>& m, Receiver r = Receiver::Optional) {
        deliver(m.name, Arg(), Delivery::Upwards, r);
    }
    template <class P, class A>
    void broadcastMessage(const Message<P>& m, const A& payload, Receiver r = Receiver::Optional) {
        static_assert(std::is_convertible_v<A, P>, "payload does not fit the message");
        const P p = payload;
        deliver(m.name, Arg(p), Delivery::Broadcast, r);
    }
    void broadcastMessage(const Message<void>& m, Receiver r = Receiver::Optional) {
        deliver(m.name, Arg(), Delivery::Broadcast, r);
    }
    /// Delivers by name with a loosely typed argument (scene data, UI bindings, attack states).
    /// Returns whether any component handled it.
    bool deliver(Name operation, const Arg& arg, Delivery delivery, Receiver receiver);

private:
    friend class World;
    friend class Transform;
    int deliverTo(Name operation, const Arg& arg);
    void deliverDown(Name operation, const Arg& arg, int& handled);
    void refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed);

    World& world_;
    ObjectHandle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the world activates it
    bool destroying_ = false;
    bool prototype_ = false;  // part of a template kept for spawning: never runs, never found
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
T* firstComponentOf(SceneObject& object) {
    return object.getComponent<T>();
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* c : children_)
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (SceneObject* c : children_)
        for (T* t : c->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T& SceneObject::addComponent() {
    return static_cast<T&>(addComponent(typeOf<T>()));
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T>
Ref<T>::Ref(T* component) {
    if (component) {
        object_ = ObjectRef(&component->object());
        id_ = component->id();
    }
}

}  // namespace pavouk
