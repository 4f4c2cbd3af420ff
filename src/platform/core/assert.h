#pragma once
// Programmer errors: a broken contract inside the engine or game code, never bad data.
// Data and run-time problems are logged and survived instead (see log.h).

#include <source_location>
#include <string_view>

namespace pavouk {

/// Reports a broken contract and aborts. Used through PAVOUK_ASSERT.
[[noreturn]] void contractFailed(std::string_view condition, std::string_view message,
                                 std::source_location where = std::source_location::current());

}  // namespace pavouk

#define PAVOUK_ASSERT(cond, message)                             \
    do {                                                         \
        if (!(cond)) ::pavouk::contractFailed(#cond, (message)); \
    } while (false)
