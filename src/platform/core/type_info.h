#pragma once
// One description table per component type: its name, its fields (filled from scene files, copied
// when an object is spawned) and its named operations (message handlers, delayed-call targets, UI
// bindings). A component class provides
//     static constexpr std::string_view kTypeName = "Ladder";
//     static void describe(TypeBuilder<Ladder>& t);
// and describe() lists fields and operations:
//     t.field("ladderTop", &Ladder::ladderTop).operation(Damage, &Ladder::Damage);
//
// A plain record (a struct that is not a component) can be a field, alone or in lists. It provides
//     static constexpr std::string_view kTypeName = "TaggedObjectFinder";
//     static void describe(RecordBuilder<TaggedObjectFinder>& r);
// and describe() lists its fields the same way: r.field("tags", &TaggedObjectFinder::tags).
// Members that are not described (run-time caches) are left at their defaults in copies.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/layers.h"
#include "core/math.h"
#include "core/message.h"
#include "core/name.h"
#include "core/refs.h"
#include "core/value.h"

namespace pavouk {

class Component;
class TypeInfo;
class SceneObject;
struct RecordInfo;

namespace detail {
template <class... A>
struct FirstArg {
    using type = void;
};
template <class A>
struct FirstArg<A> {
    using type = std::decay_t<A>;
};
}  // namespace detail

/// Names of an enum's values for scene files. Specialise with
///     static constexpr std::array values{std::pair{std::string_view("Once"), WrapMode::Once}, ...};
template <class E>
struct EnumTraits;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Enum,
    ObjectRef,
    ComponentRef,
    AssetRef,
    TemplateRef,
    LayerMask,
    List,
    Record,
};

/// How the engine reads, writes and copies one C++ field type without knowing it.
struct FieldType {
    FieldKind kind;
    std::string_view name;               ///< for messages: "float", "vector3", "list of object", ...
    const FieldType* element = nullptr;  ///< List: the element type
    const RecordInfo* record = nullptr;  ///< Record: its field table
    std::vector<std::pair<std::string_view, int>> enumValues;  ///< Enum: names and values
    std::string_view targetTypeName;                           ///< ComponentRef: wanted component
    void (*setEnum)(void* field, int value) = nullptr;
    int (*getEnum)(const void* field) = nullptr;
    /// ComponentRef: the first component on the object that the reference can hold.
    Component* (*pickComponent)(SceneObject& object) = nullptr;
    /// ComponentRef: the component the reference holds, if alive.
    Component* (*getComponent)(const void* field) = nullptr;
    /// ComponentRef: points the reference at a component (one that `fits`), or clears it.
    void (*setComponent)(void* field, Component* component) = nullptr;
    /// ComponentRef: whether the reference can hold this component (it is the wanted type or derived).
    bool (*fits)(const Component& component) = nullptr;
    std::size_t (*listSize)(const void* list) = nullptr;
    void (*listResize)(void* list, std::size_t size) = nullptr;
    void* (*listAt)(void* list, std::size_t index) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
};

template <class T>
const FieldType& fieldTypeOf();

/// One field of a component type.
struct FieldInfo {
    std::string name;
    const FieldType* type;
    std::function<void*(Component&)> address;
};

/// One field of a plain record; `address` takes the record.
struct RecordFieldInfo {
    std::string name;
    const FieldType* type;
    std::function<void*(void* record)> address;
};

/// The description table of a plain record type.
struct RecordInfo {
    std::string_view name;
    std::vector<RecordFieldInfo> fields;

    [[nodiscard]] const RecordFieldInfo* findField(std::string_view fieldName) const;
};

/// The description table of the record type T, built once on first use.
template <class T>
const RecordInfo& recordOf();

/// Fills a RecordInfo from a record's describe().
template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}

    /// A field set from scene files and copied on spawn. `member` may belong to a base of T.
    template <class C, class F>
    RecordBuilder& field(std::string_view name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({std::string(name), &fieldTypeOf<F>(), [member](void* r) -> void* {
                                    return &(static_cast<C&>(*static_cast<T*>(r)).*member);
                                }});
        return *this;
    }

private:
    RecordInfo& info_;
};

/// One named operation. `call` returns false when the argument cannot be converted.
struct Operation {
    Name name;
    std::string_view argTypeName;  ///< "" for an operation without argument
    std::function<bool(Component&, const Arg&)> call;
};

/// The description table of one component type.
class TypeInfo {
public:
    std::string_view name;
    std::function<std::unique_ptr<Component>()> create;  ///< empty for abstract bases
    std::vector<FieldInfo> fields;
    std::vector<Operation> operations;
    bool hasUpdate = false;      ///< overrides update(): visited every frame
    bool hasLateUpdate = false;  ///< overrides lateUpdate()

    [[nodiscard]] const FieldInfo* findField(std::string_view fieldName) const;
    [[nodiscard]] const Operation* findOperation(Name op) const;
};

/// The description table of T, built once on first use.
template <class T>
const TypeInfo& typeOf();

/// Fills a TypeInfo from a component's describe().
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field set from scene files and copied on spawn. `member` may belong to a base of T.
    template <class C, class F>
    TypeBuilder& field(std::string_view name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({std::string(name), &fieldTypeOf<F>(), [member](Component& c) -> void* {
                                    return &(static_cast<C&>(static_cast<T&>(c)).*member);
                                }});
        return *this;
    }

    /// Takes over the fields and operations of a described base class.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = typeOf<B>();
        info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
        info_.operations.insert(info_.operations.end(), b.operations.begin(), b.operations.end());
        return *this;
    }

    /// A named operation without argument or with one argument.
    template <class C, class R, class... A>
    TypeBuilder& operation(std::string_view name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T> && sizeof...(A) <= 1, "operations take at most one argument");
        info_.operations.push_back(makeOperation(Name(name), fn));
        return *this;
    }

    /// A handler of a declared message; its argument must be constructible from the payload.
    template <class P, class C, class R, class... A>
    TypeBuilder& operation(const Message<P>& message, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T> && sizeof...(A) <= 1);
        if constexpr (sizeof...(A) == 1) {
            using Param = typename detail::FirstArg<A...>::type;
            static_assert(!std::is_void_v<P>, "this handler wants an argument, the message has none");
            if constexpr (!std::is_void_v<P>)
                static_assert(std::is_convertible_v<P, Param>,
                              "the handler's argument does not fit the payload");
        }
        info_.operations.push_back(makeOperation(message.name, fn));
        return *this;
    }

private:
    template <class C, class R, class... A>
    static Operation makeOperation(Name name, R (C::*fn)(A...));

    TypeInfo& info_;
};

/// Converts a type-erased argument to D: the exact type; numbers between each other (a decimal
/// reaching a whole-number parameter is truncated toward zero); or a Value from scene data.
template <class D>
std::optional<D> convertArg(const Arg& arg);

/// The component types a world can create from scene files, by name.
class TypeRegistry {
public:
    template <class T>
    void add() {
        add(typeOf<T>());
    }
    void add(const TypeInfo& info);
    [[nodiscard]] const TypeInfo* find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string_view> names() const;

private:
    std::vector<const TypeInfo*> types_;
};

// ---- implementation details ----

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class F>
FieldType makeFieldType();

template <class T>
constexpr std::string_view argName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<T>)
        return "int";
    else if constexpr (std::is_floating_point_v<T>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return "payload";
}
}  // namespace detail

template <class T>
const FieldType& fieldTypeOf() {
    static const FieldType type = detail::makeFieldType<T>();
    return type;
}

template <class D>
std::optional<D> convertArg(const Arg& arg) {
    if (arg.type == typeid(D)) return *static_cast<const D*>(arg.ptr);
    if constexpr (std::is_arithmetic_v<D>) {
        if (arg.type == typeid(float)) return static_cast<D>(*static_cast<const float*>(arg.ptr));
        if (arg.type == typeid(double)) return static_cast<D>(*static_cast<const double*>(arg.ptr));
        if (arg.type == typeid(int)) return static_cast<D>(*static_cast<const int*>(arg.ptr));
        if (arg.type == typeid(bool)) return static_cast<D>(*static_cast<const bool*>(arg.ptr));
    }
    if (arg.type == typeid(Value)) {
        const Value& v = *static_cast<const Value*>(arg.ptr);
        if constexpr (std::is_arithmetic_v<D>) {
            if (auto* f = std::get_if<float>(&v)) return static_cast<D>(*f);
            if (auto* i = std::get_if<int>(&v)) return static_cast<D>(*i);
            if (auto* b = std::get_if<bool>(&v)) return static_cast<D>(*b);
        } else if constexpr (std::is_same_v<D, std::string>) {
            if (auto* s = std::get_if<std::string>(&v)) return *s;
        }
    }
    return std::nullopt;
}

template <class T>
template <class C, class R, class... A>
Operation TypeBuilder<T>::makeOperation(Name name, R (C::*fn)(A...)) {
    Operation op;
    op.name = name;
    if constexpr (sizeof...(A) == 0) {
        op.call = [fn](Component& c, const Arg&) {
            (static_cast<C&>(static_cast<T&>(c)).*fn)();
            return true;
        };
    } else {
        using Param = typename detail::FirstArg<A...>::type;
        op.argTypeName = detail::argName<Param>();
        op.call = [fn](Component& c, const Arg& arg) {
            std::optional<Param> value = convertArg<Param>(arg);
            if (!value) return false;
            (static_cast<C&>(static_cast<T&>(c)).*fn)(*value);
            return true;
        };
    }
    return op;
}

template <class T>
const RecordInfo& recordOf() {
    static const RecordInfo info = [] {
        RecordInfo i;
        i.name = T::kTypeName;
        RecordBuilder<T> builder(i);
        T::describe(builder);
        return i;
    }();
    return info;
}

template <class T>
const TypeInfo& typeOf() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = T::kTypeName;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            i.create = [] { return std::unique_ptr<Component>(new T()); };
        i.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        i.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        TypeBuilder<T> builder(i);
        T::describe(builder);
        return i;
    }();
    return info;
}

}  // namespace pavouk
