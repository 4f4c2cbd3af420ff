#pragma once
// Start-up errors the game cannot continue from (no window, no GL context).

#include <string_view>

namespace pavouk {

class Log;

/// Writes `message` to the log and to stderr, and shows it in a message box when a display server
/// exists (a headless or offscreen run has nobody to click it away).
void reportFatalError(Log& log, std::string_view message);

}  // namespace pavouk
