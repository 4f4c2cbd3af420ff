#pragma once
// FieldType descriptors for every C++ type a component field may have.

#include <algorithm>

#include "core/type_info.h"

namespace pavouk {

/// The first component of `object` that is a T (defined in scene_object.h).
template <class T>
T* firstComponentOf(SceneObject& object);

namespace detail {

template <class F>
FieldType makeFieldType() {
    FieldType t{};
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
        t.setComponent = [](void* f, Component* c) {
            *static_cast<F*>(f) = c ? F(static_cast<Target*>(c)) : F();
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
        t.listAt = [](void* l, std::size_t i) -> void* { return &(*static_cast<F*>(l))[i]; };
    } else {
        static_assert(sizeof(F) == 0, "this field type cannot be described; add it to field_types.h");
    }
    return t;
}

}  // namespace detail
}  // namespace pavouk
