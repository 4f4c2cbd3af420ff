/*
 * Turns a click into one delivery to the bound target, or to the button's own object when none is
 * set, then notifies the code listener and the UI service. When the target is gone, that is logged
 * and both notifications still follow.
 */
#include "ui/button.h"

#include "ui/ui_service.h"

namespace pavouk {

Value Button::argumentValue() const {
    switch (argument) {
        case ButtonArgument::None:
            return {};
        case ButtonArgument::Bool:
            return boolArgument;
        case ButtonArgument::Int:
            return intArgument;
        case ButtonArgument::Float:
            return floatArgument;
        case ButtonArgument::String:
            return stringArgument;
    }
    return {};
}

void Button::click() {
    if (!operation.empty()) {
        SceneObject* to = target.handle().isNull() ? &object() : target.get();
        if (!to) {
            world().log().error("UI: button '", object().name(), "' is bound to \"", operation,
                                "\" of an object that no longer exists");
        } else if (operation == "setActive") {
            // With no argument chosen this shows the target; passing boolArgument, which defaults
            // to false, would hide it instead.
            to->setActive(argument == ButtonArgument::None ? true : boolArgument);
        } else {
            const Value arg = argumentValue();
            to->deliver(Name(operation), Arg(arg), Delivery::Object, Receiver::Required);
        }
    }
    if (onClick) onClick();
    if (UiService* ui = world().service<UiService>(); ui && ui->onButtonClick) ui->onButtonClick(*this);
}

}  // namespace pavouk
