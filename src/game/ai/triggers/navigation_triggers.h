#pragma once
// Triggers on the enemy's navigation agent: standing on an off-mesh link, and being stuck.

#include <string>
#include <string_view>

#include "ai/core/base_trigger.h"

namespace pavouk {

class NavMeshAgent;

/// Fires while the agent stands on (or crosses) an off-mesh link.
class IsOnOffMeshLinkTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "IsOnOffMeshLinkTrigger";
    static void describe(TypeBuilder<IsOnOffMeshLinkTrigger>& t);

    /// Found on the enemy when not set.
    Ref<NavMeshAgent> agent;
    bool hasNavigationAgent = false;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Is On Off Mesh Link"; }
    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;
};

/// The jamming detector: fires once the agent cannot reach its destination or stands still without
/// arriving. On a patrolling enemy (`IsPatrol`) it moves the patrol on to its next point instead.
/// Checks start one second after the first initialisation and then run on every evaluation.
class IsOnJammedTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "IsOnJammedTrigger";
    static void describe(TypeBuilder<IsOnJammedTrigger>& t);

    /// Found on the enemy when not set.
    Ref<NavMeshAgent> agent;
    bool hasNavigationAgent = false;
    /// Once set it stays set: the trigger fires on every evaluation from then on.
    bool jammed = false;
    /// True until the first check runs (and again while CheckJammingOff pauses the checks).
    bool start = true;
    bool IsPatrol = false;

    [[nodiscard]] std::string DefaultDisplayName() const override { return "Is On Jammed Character"; }

    /// One check of the agent (also run as the delayed call "CheckJamming").
    void CheckJamming();
    /// Pauses the per-evaluation checks for 5 s (the delayed call "CheckJammingOff").
    void CheckJammingOff();

    void Init(AIBehaviors& fsm) override;
    bool Evaluate(AIBehaviors& fsm) override;

private:
    /// A patrol asks for its next point; anything else counts as jammed.
    void react(const char* patrolLine, const char* jammedLine);
};

}  // namespace pavouk
