#pragma once
// Helpers for the trigger tests: an enemy with one probe state whose triggers are under test.

#include "../ai_fixture.h"

namespace pavouk::ai_test {

/// An enemy at `position` in state "Idle" (a probe), not yet active.
struct OneStateEnemy {
    AiWorld& w;
    AIBehaviors& fsm;
    ProbeState& idle;

    OneStateEnemy(AiWorld& world, const Vec3& position = Vec3(0), bool withAgent = false)
        : w(world),
          fsm(world.enemy("spider", position, withAgent)),
          idle(world.state<ProbeState>(fsm, "Idle")) {
        fsm.initialState = &idle;
    }

    /// A trigger of the idle state.
    template <class T>
    T& stateTrigger() {
        T& t = w.trigger<T>(fsm);
        idle.triggers.emplace_back(&t);
        return t;
    }

    /// Activates the enemy and runs the first frame (the idle state is entered).
    void start() {
        w.activate(fsm);
        w.step();
    }

    /// Steps one frame; true when a trigger of the idle state fired (the state's Reason was skipped).
    /// Only for triggers without a transition state.
    bool stepFired() {
        const int before = idle.reasons;
        w.step();
        return idle.reasons == before;
    }
};

}  // namespace pavouk::ai_test
