#pragma once
// Switches an enemy's body off for ten seconds and back on: health 0 (its triggers take it to the
// dead state), collider and physics off, two parts of the model hidden. Bound to an event of the
// enemy's content.

#include <string_view>

#include "core/world.h"

namespace pavouk {

class AIBehaviors;

class vypniPostavu : public Component {
public:
    static constexpr std::string_view kTypeName = "vypniPostavu";
    static void describe(TypeBuilder<vypniPostavu>& t);

    /// Its first two children are the parts hidden while switched off.
    ObjectRef child;
    /// The machine on this object, found at creation.
    Ref<AIBehaviors> fsm;

    /// Seconds the body stays off.
    static constexpr float kOffSeconds = 10;
    /// Machine health after switching back on.
    static constexpr float kRevivedHealth = 2;

    void awake() override;

    void vypni();
    void zapni();
    /// Sets the machine's health to kRevivedHealth.
    void Health();

private:
    void showParts(bool shown);
    void setHealth(float value);
};

}  // namespace pavouk
