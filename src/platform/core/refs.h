#pragma once
// References that component fields hold: to scene objects, to components, to content assets and to
// templates. Object and component references are handles underneath, so they read as missing once
// their target is destroyed.

#include <cstdint>
#include <string>

#include "core/handle.h"

namespace pavouk {

class World;
class SceneObject;
class Component;

/// A reference to a scene object.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(SceneObject* object);  // NOLINT: implicit, a reference is made from an object

    /// The object, or nullptr when none was set or it has been destroyed.
    [[nodiscard]] SceneObject* get() const;
    /// The object, which must be there: reaching through a reference whose object is gone asserts in
    /// debug builds (check with `if (ref)` or use get() where it may be missing).
    SceneObject* operator->() const { return present(); }
    SceneObject& operator*() const { return *present(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectHandle handle() const { return handle_; }
    [[nodiscard]] World* world() const { return world_; }
    void reset() { *this = ObjectRef(); }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.handle_ == b.handle_; }

private:
    [[nodiscard]] SceneObject* present() const;

    World* world_ = nullptr;
    ObjectHandle handle_;
};

namespace detail {
/// Reports a dereference of a reference whose target is missing (debug builds) and aborts.
[[noreturn]] void missingReferenceTarget(const char* what);
}  // namespace detail

/// Finds the live component `id` on `ref`'s object (nullptr when gone). `hint` is where it was found
/// last (looked at first, then updated): references are resolved every frame on hot paths.
Component* resolveComponent(const ObjectRef& ref, ComponentId id, std::uint32_t& hint);

/// A reference to one component of a scene object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit, as for ObjectRef

    [[nodiscard]] T* get() const { return static_cast<T*>(resolveComponent(object_, id_, hint_)); }
    /// The component, which must be there: asserts in debug builds when it is gone (see ObjectRef).
    T* operator->() const { return present(); }
    T& operator*() const { return *present(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] const ObjectRef& object() const { return object_; }
    [[nodiscard]] ComponentId id() const { return id_; }
    void reset() { *this = Ref(); }

private:
    T* present() const {
        T* target = get();
#ifndef NDEBUG
        if (!target)
            detail::missingReferenceTarget("a component reference whose component is gone or was never set");
#endif
        return target;
    }

    ObjectRef object_;
    ComponentId id_ = 0;
    mutable std::uint32_t hint_ = 0;  // the component's place on its object when last found
};

/// A content asset (mesh recipe, sound, material, texture) by its path under content/.
struct AssetRef {
    std::string path;
    [[nodiscard]] bool empty() const { return path.empty(); }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;
};

/// A template (content object) by its path under content/, e.g. "templates/spider.json".
struct TemplateRef {
    std::string path;
    [[nodiscard]] bool empty() const { return path.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

}  // namespace pavouk
