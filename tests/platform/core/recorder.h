#pragma once
// A component that records every hook it receives into a shared journal, for order tests.

#include <string>
#include <vector>

#include "core/world.h"

namespace pavouk::testing {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public Component {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label).field("target", &Recorder::target);
    }
    std::string label = "r";
    ObjectRef target;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void note(const char* what) { journal().push_back(label + ":" + what); }
};

/// A component without per-frame hooks.
class Quiet : public Component {
public:
    static constexpr std::string_view kTypeName = "Quiet";
    static void describe(TypeBuilder<Quiet>&) {}
};

}  // namespace pavouk::testing
