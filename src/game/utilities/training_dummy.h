#pragma once
// A target that takes "Damage" and only counts it: something for an enemy to bite at that never dies.

#include <string_view>

#include "core/component.h"
#include "core/type_info.h"

namespace pavouk {

class TrainingDummy : public Component {
public:
    static constexpr std::string_view kTypeName = "TrainingDummy";
    static void describe(TypeBuilder<TrainingDummy>& t);

    /// All damage taken so far, and in how many hits.
    float damageTaken = 0;
    int hits = 0;

    void Damage(float amount);
};

}  // namespace pavouk
