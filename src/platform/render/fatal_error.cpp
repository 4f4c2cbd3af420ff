/*
 * Reports a fatal start-up message to the log and stderr first, then in a message box if possible.
 */
#include "render/fatal_error.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/log.h"
#include "render/window.h"

namespace pavouk {

void reportFatalError(Log& log, std::string_view message) {
    log.error("RENDER: fatal: ", message);
    std::fprintf(stderr, "pavouk: %.*s\n", static_cast<int>(message.size()), message.data());
    if (hasWindowSystem()) {
        // SDL needs a null-terminated string, which a string_view does not promise.
        const std::string text(message);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pavouk cannot start", text.c_str(), nullptr);
    }
}

}  // namespace pavouk
