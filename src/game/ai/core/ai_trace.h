#pragma once
// The AI trace for people who tune the spiders (--ai-trace NAME): every state change and every trigger
// that fires, for the enemies whose object name contains the filter. Present in a world as a service
// only when asked for.

#include <string>

namespace pavouk {

struct AiTrace {
    /// Part of the enemy object's name; empty traces every enemy.
    std::string nameFilter;
};

}  // namespace pavouk
