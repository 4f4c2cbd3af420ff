#pragma once
// Whether the desktop has a program for an address scheme ("market" has none on most desktops), read
// from the XDG desktop-entry caches and mimeapps.list files; http and https always have the browser.

#include <string_view>

namespace pavouk {

/// True for http and https, and for a scheme some desktop entry declares as
/// x-scheme-handler/<scheme> in $XDG_CONFIG_HOME/mimeapps.list or an applications/mimeinfo.cache or
/// mimeapps.list below $XDG_DATA_HOME and $XDG_DATA_DIRS.
[[nodiscard]] bool hasSchemeHandler(std::string_view scheme);

}  // namespace pavouk
