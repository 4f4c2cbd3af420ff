#pragma once
// The base of every trigger: a condition that, when it holds, switches the machine to its transition
// state. Triggers hang off a state or off the machine (global triggers); sub-triggers add further
// conditions ("and" of the parent with the "or" of the children). The machine calls them.

#include <string_view>
#include <vector>

#include "ai/core/ai_component.h"
#include "ai/core/tagged_object_finder.h"

namespace pavouk {

class AIBehaviors;
class BaseState;

class BaseTrigger : public AIComponent {
public:
    static constexpr std::string_view kTypeName = "BaseTrigger";
    static void describe(TypeBuilder<BaseTrigger>& t);

    /// Where the machine goes when this fires; none: fire without switching.
    Ref<BaseState> transitionState;
    /// Set on sub-triggers at creation.
    Ref<BaseTrigger> parentTrigger;
    std::vector<Ref<BaseTrigger>> subTriggers;
    bool ownsObjectFinder = false;
    TaggedObjectFinder objectFinder;
    bool invertResult = false;

    virtual TaggedObjectFinder CreateObjectFinder() { return {}; }
    /// Run at every initialisation (state entry, or every state change for global triggers).
    virtual void Init(AIBehaviors& fsm) { (void)fsm; }
    /// The trigger's own condition.
    virtual bool Evaluate(AIBehaviors& fsm) = 0;
    [[nodiscard]] virtual bool CanInvertResult() const { return true; }
    virtual void ChangeToTransitionState(AIBehaviors& fsm);
    virtual void OnTriggered() {}

    /// Takes the parent's finder unless this one has custom tags, refreshes it, Init, then the
    /// sub-triggers with this trigger's finder.
    void HandleInit(AIBehaviors& fsm, AIComponent& parentFinderOwner);
    /// Inversion, enablement, sub-triggers, finder refresh, OnTriggered and the transition.
    bool HandleEvaluate(AIBehaviors& fsm);
    bool CheckSubTriggers(AIBehaviors& fsm);
    void AddSubTrigger(BaseTrigger& trigger);

    TaggedObjectFinder& ownFinder() override { return objectFinder; }

    /// Creation: the at-creation refresh and the sub-triggers' parent links.
    void awake() override;
};

}  // namespace pavouk
