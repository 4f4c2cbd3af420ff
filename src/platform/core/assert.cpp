/*
 * Prints a broken contract's message, condition and call site to stderr, then aborts; views carry
 * no terminator, hence the explicit lengths.
 */
#include "core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace pavouk {

void contractFailed(std::string_view condition, std::string_view message, std::source_location where) {
    std::fprintf(stderr, "contract failed: %.*s (%.*s) at %s:%u\n", static_cast<int>(message.size()),
                 message.data(), static_cast<int>(condition.size()), condition.data(), where.file_name(),
                 static_cast<unsigned>(where.line()));
    std::abort();
}

}  // namespace pavouk
