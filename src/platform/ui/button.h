#pragma once
// A button. A click calls a named operation of the components on a target object, with an optional
// argument, the way scene files bind buttons:
//     {"type": "Button", "fields": {"target": "Player", "operation": "Pressed",
//                                   "argument": "Bool", "boolArgument": true}}
// The operation "setActive" with a bool shows or hides the target object itself (panels).

#include <functional>
#include <string>

#include "ui/graphic.h"

namespace pavouk {

/// Which of the argument fields a button passes.
enum class ButtonArgument { None, Bool, Int, Float, String };

template <>
struct EnumTraits<ButtonArgument> {
    static constexpr std::array values{std::pair{std::string_view("None"), ButtonArgument::None},
                                       std::pair{std::string_view("Bool"), ButtonArgument::Bool},
                                       std::pair{std::string_view("Int"), ButtonArgument::Int},
                                       std::pair{std::string_view("Float"), ButtonArgument::Float},
                                       std::pair{std::string_view("String"), ButtonArgument::String}};
};

class Button : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Button";
    static void describe(TypeBuilder<Button>& t) {
        t.base<Graphic>()
            .field("interactable", &Button::interactable)
            .field("target", &Button::target)
            .field("operation", &Button::operation)
            .field("argument", &Button::argument)
            .field("boolArgument", &Button::boolArgument)
            .field("intArgument", &Button::intArgument)
            .field("floatArgument", &Button::floatArgument)
            .field("stringArgument", &Button::stringArgument)
            .operation("click", &Button::click);
    }

    bool interactable = true;
    /// The object whose components receive the operation; none: this button's own object.
    ObjectRef target;
    std::string operation;
    ButtonArgument argument = ButtonArgument::None;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    /// Called on every click after the bound operation (code-side listeners; not copied on spawn).
    std::function<void()> onClick;

    /// Performs the click: the bound operation (receiver required: a binding nobody handles is logged),
    /// then onClick, then the UI service's onButtonClick (the interface sound).
    void click();
    /// The argument that click() passes.
    [[nodiscard]] Value argumentValue() const;
};

}  // namespace pavouk
