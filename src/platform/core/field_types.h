/*
 * Builds, for a C++ type, a descriptor with a kind, a name and functions that work on a field
 * through void pointers. makeFieldType picks one branch at compile time; lists and records reach
 * their element and member types through fieldTypeOf and recordOf, so nested types are described
 * in turn. The functions cast back to F unchecked, so a descriptor may only be used on a field of
 * exactly the type it was made for.
 */
#pragma once
// FieldType descriptors for every C++ type a component field may have.

#include <algorithm>
#include <concepts>

#include "core/component.h"
#include "core/type_info.h"

namespace pavouk {

/// The first component of `object` that is a T (defined in scene_object.h).
template <class T>
T* firstComponentOf(SceneObject& object);

/// A plain serialisable struct: a name and a describe(RecordBuilder&), and not a component.
template <class T>
concept DescribedRecord =
    std::is_class_v<T> && !std::is_base_of_v<Component, T> && requires(RecordBuilder<T> & r) {
    { T::kTypeName } -> std::convertible_to<std::string_view>;
    T::describe(r);
};

namespace detail {

template <class F>
FieldType makeFieldType() {
    FieldType t{};
    // Plain assignment is the default; records, and lists of records or lists, replace it below.
    t.copy = [](void* dst, const void* src) { *static_cast<F*>(dst) = *static_cast<const F*>(src); };
    if constexpr (std::is_same_v<F, bool>) {
        t.kind = FieldKind::Bool, t.name = "bool";
    } else if constexpr (std::is_same_v<F, int>) {
        t.kind = FieldKind::Int, t.name = "int";
    } else if constexpr (std::is_same_v<F, float>) {
        t.kind = FieldKind::Float, t.name = "float";
    } else if constexpr (std::is_same_v<F, std::string>) {
        t.kind = FieldKind::String, t.name = "string";
    } else if constexpr (std::is_same_v<F, Vec2>) {
        t.kind = FieldKind::Vec2, t.name = "vector2";
    } else if constexpr (std::is_same_v<F, Vec3>) {
        t.kind = FieldKind::Vec3, t.name = "vector3";
    } else if constexpr (std::is_same_v<F, Vec4>) {
        t.kind = FieldKind::Vec4, t.name = "vector4";
    } else if constexpr (std::is_same_v<F, Quat>) {
        t.kind = FieldKind::Quat, t.name = "rotation";
    } else if constexpr (std::is_enum_v<F>) {
        t.kind = FieldKind::Enum, t.name = "enum";
        // Values travel as int in both directions, so each enumerator has to fit in one.
        for (const auto& [n, v] : EnumTraits<F>::values) t.enumValues.emplace_back(n, static_cast<int>(v));
        t.setEnum = [](void* f, int v) { *static_cast<F*>(f) = static_cast<F>(v); };
        t.getEnum = [](const void* f) { return static_cast<int>(*static_cast<const F*>(f)); };
    } else if constexpr (std::is_same_v<F, ObjectRef>) {
        t.kind = FieldKind::ObjectRef, t.name = "object";
    } else if constexpr (IsRef<F>::value) {
        using Target = typename IsRef<F>::Target;
        t.kind = FieldKind::ComponentRef, t.name = "component";
        t.targetTypeName = Target::kTypeName;
        t.pickComponent = [](SceneObject& o) -> Component* { return firstComponentOf<Target>(o); };
        t.getComponent = [](const void* f) -> Component* { return static_cast<const F*>(f)->get(); };
        // The cast is unchecked: a component that `fits` turns down must not be passed here. Null
        // clears the reference.
        t.setComponent = [](void* f, Component* c) {
            *static_cast<F*>(f) = c ? F(static_cast<Target*>(c)) : F();
        };
        t.fits = [](const Component& c) {
            if constexpr (std::is_same_v<Target, Component>)
                return true;  // Ref<Component> holds any component
            else
                return dynamic_cast<const Target*>(&c) != nullptr;
        };
    } else if constexpr (std::is_same_v<F, AssetRef>) {
        t.kind = FieldKind::AssetRef, t.name = "asset";
    } else if constexpr (std::is_same_v<F, TemplateRef>) {
        t.kind = FieldKind::TemplateRef, t.name = "template";
    } else if constexpr (std::is_same_v<F, LayerMask>) {
        t.kind = FieldKind::LayerMask, t.name = "layer mask";
    } else if constexpr (IsVector<F>::value) {
        using E = typename IsVector<F>::Element;
        t.kind = FieldKind::List, t.name = "list";
        t.element = &fieldTypeOf<E>();
        t.listSize = [](const void* l) { return static_cast<const F*>(l)->size(); };
        t.listResize = [](void* l, std::size_t n) { static_cast<F*>(l)->resize(n); };
        // The address holds only until the list is resized, which may move the items.
        t.listAt = [](void* l, std::size_t i) -> void* { return &(*static_cast<F*>(l))[i]; };
        if (t.element->kind == FieldKind::Record || t.element->kind == FieldKind::List) {
            // Item by item, so that records copy only their described members.
            t.copy = [](void* dst, const void* src) {
                auto& d = *static_cast<F*>(dst);
                const auto& s = *static_cast<const F*>(src);
                // Has to come before clear(), which would empty the source when a list is copied
                // onto itself.
                if (&d == &s) return;
                // Clearing first makes every item a fresh one: copying 2 items over 3 old ones
                // leaves 2 whose undescribed members hold defaults, not leftovers.
                d.clear();
                d.resize(s.size());
                // The descriptor is looked up again because `t` is a local that is gone by the
                // time this runs.
                for (std::size_t i = 0; i < s.size(); ++i) fieldTypeOf<E>().copy(&d[i], &s[i]);
            };
        }
    } else if constexpr (DescribedRecord<F>) {
        // Tested after the types named above, so those keep their own kind even if they also have
        // a describe().
        t.kind = FieldKind::Record, t.name = F::kTypeName;
        t.record = &recordOf<F>();
        t.copy = [](void* dst, const void* src) {
            if (dst == src) return;
            // Unlike in a list, undescribed members of dst keep the values they had. The
            // const_cast only satisfies address(); copy takes the source as const again.
            for (const RecordFieldInfo& f : recordOf<F>().fields)
                f.type->copy(f.address(dst), f.address(const_cast<void*>(src)));
        };
    } else {
        // The condition depends on F, so it fails only when this branch is instantiated; a bare
        // `false` could be rejected for every type.
        static_assert(sizeof(F) == 0, "this field type cannot be described; add it to field_types.h");
    }
    return t;
}

}  // namespace detail
}  // namespace pavouk
