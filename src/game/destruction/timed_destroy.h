#pragma once
// Short-lived objects that remove themselves: `shell` for the spent cases a firearm ejects,
// `Time_destroy` for anything else (impact effects, dust, debris) after a whole number of seconds.

#include "core/world.h"

namespace pavouk {

/// A spent case: removes its object `waitTime` seconds after it starts.
class shell : public Component {
public:
    static constexpr std::string_view kTypeName = "shell";
    static void describe(TypeBuilder<shell>& t) { t.field("waitTime", &shell::waitTime); }

    /// Seconds until the case removes itself.
    float waitTime = 2;

    void start() override { world().destroy(object(), waitTime); }
};

/// Removes its object `cas` seconds after it starts.
class Time_destroy : public Component {
public:
    static constexpr std::string_view kTypeName = "Time_destroy";
    static void describe(TypeBuilder<Time_destroy>& t) { t.field("cas", &Time_destroy::cas); }

    /// Seconds until the object removes itself.
    int cas = 1;

    void start() override { world().destroy(object(), static_cast<float>(cas)); }
};

}  // namespace pavouk
