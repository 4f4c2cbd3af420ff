/*
 * Delivers a named operation to one chosen component and reports whether the call went through.
 */
#include "ai/core/ai_messages.h"

namespace pavouk {

bool sendToComponent(Component& target, Name operation, const Arg& arg, bool required) {
    // A missing operation and a rejected argument both fall through to the same error.
    if (const Operation* op = target.type().findOperation(operation); op && op->call(target, arg))
        return true;
    if (required)
        target.world().log().error("AI: ", target.type().name, " on \"", target.object().name(),
                                   "\" has no operation \"", operation.str(), "\" taking this argument");
    return false;
}

}  // namespace pavouk
