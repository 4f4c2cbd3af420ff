#pragma once
// Messages: named calls with at most one argument, delivered to the components of an object, of the
// object and its parents, or of the object and all its descendants. Each message is declared once with
// its payload type, e.g. `inline const Message<float> Damage{"Damage"};`, so a wrong payload does not
// compile; the name serves scene data, UI bindings and the log.

#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "core/name.h"

namespace pavouk {

/// A declared message. P is the payload type, void for none.
template <class P = void>
struct Message {
    explicit Message(std::string_view text) : name(text) {}
    Name name;
};

/// Who receives a message.
enum class Delivery {
    Object,     ///< the components of the target object
    Upwards,    ///< the target object and each of its parents
    Broadcast,  ///< the target object and all its descendants
};

/// Whether nobody handling a message is an error worth a log line.
enum class Receiver { Optional, Required };

/// A type-erased argument on its way to an operation: a pointer to the payload and its type.
struct Arg {
    const void* ptr = nullptr;
    std::type_index type = typeid(void);

    Arg() = default;
    template <class T>
    explicit Arg(const T& value) : ptr(&value), type(typeid(T)) {}
};

}  // namespace pavouk
