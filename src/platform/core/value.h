#pragma once
// A loosely typed argument, as scene data and UI bindings supply it to a named operation.

#include <string>
#include <variant>

namespace pavouk {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace pavouk
