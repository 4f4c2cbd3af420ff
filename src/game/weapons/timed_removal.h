#pragma once
// Removes its object a fixed time after the object starts: impact effects, muzzle sparks and spent
// cases that the weapons spawn and never collect.

#include "core/world.h"

namespace pavouk {

class TimedRemoval : public Component {
public:
    static constexpr std::string_view kTypeName = "TimedRemoval";
    static void describe(TypeBuilder<TimedRemoval>& t) { t.field("seconds", &TimedRemoval::seconds); }

    /// Game seconds from start to removal; 0 or less removes the object at the end of its first frame.
    float seconds = 2;

    void start() override;
};

}  // namespace pavouk
