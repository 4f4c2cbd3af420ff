#pragma once
// A small world for the AI tests: physics and (optionally) a navigation mesh over a flat 40 × 40 m
// floor, a player object, and enemies assembled in code. An enemy is built inactive so that its
// machine, states and triggers are wired before their creation hooks run; `activate` then runs them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/core/ai_behaviors.h"
#include "ai/core/base_state.h"
#include "ai/core/base_trigger.h"
#include "core/log.h"
#include "core/world.h"
#include "nav/nav_build.h"
#include "nav/nav_mesh_agent.h"
#include "nav/navigation_service.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"

namespace pavouk::ai_test {

/// 1/64 s: exact in binary, so timings fall on whole frames.
inline constexpr float kFrame = 1.0f / 64.0f;

/// A state that records what the machine does with it; its answers are set by the test.
class ProbeState : public BaseState {
public:
    static constexpr std::string_view kTypeName = "ProbeState";
    static void describe(TypeBuilder<ProbeState>& t) { t.base<BaseState>(); }

    int inits = 0, reasons = 0, actions = 0, ends = 0;
    bool reasonResult = true;
    bool faces = false;
    /// Entering switches at once to this state (as a cooling-down state may).
    Ref<BaseState> redirectOnInit;

    void Init(AIBehaviors& fsm) override {
        ++inits;
        if (BaseState* r = redirectOnInit.get()) fsm.ChangeActiveState(r);
    }
    bool Reason(AIBehaviors&) override {
        ++reasons;
        return reasonResult;
    }
    void Action(AIBehaviors&) override { ++actions; }
    void StateEnded(AIBehaviors&) override { ++ends; }
    [[nodiscard]] bool RotatesTowardTarget() const override { return faces; }
};

/// A trigger whose condition is set by the test; counts evaluations and firings.
class ProbeTrigger : public BaseTrigger {
public:
    static constexpr std::string_view kTypeName = "ProbeTrigger";
    static void describe(TypeBuilder<ProbeTrigger>& t) { t.base<BaseTrigger>(); }

    bool condition = false;
    int evaluations = 0, fired = 0, inits = 0;

    bool Evaluate(AIBehaviors&) override {
        ++evaluations;
        return condition;
    }
    void Init(AIBehaviors&) override { ++inits; }
    void OnTriggered() override { ++fired; }
};

struct AiWorld {
    Log log;
    LogCapture capture{log};
    World world{log, 11};
    PhysicsWorld* physics = nullptr;
    NavigationService* nav = nullptr;

    explicit AiWorld(bool withNavMesh = false) {
        physics = &world.addService(std::make_unique<PhysicsWorld>(world));
        if (withNavMesh) {
            nav = &world.addService(std::make_unique<NavigationService>(world, NavServiceSettings{}));
            NavGeometry g;
            g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(40, 0.2f, 40), {});
            nav->setNavMesh(buildNavMesh(g, NavBuildSettings{}, log));
        }
    }

    /// A player: tagged "Player", with a capsule-sized box collider so sight lines can hit it.
    SceneObject& player(const Vec3& position, bool withCollider = true) {
        SceneObject& p = world.createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(position);
        if (withCollider) p.addComponent<BoxCollider>().size = Vec3(0.8f, 1.8f, 0.8f);
        return p;
    }

    /// An inactive enemy object carrying a machine; add states and triggers, then activate().
    AIBehaviors& enemy(const std::string& name, const Vec3& position, bool withAgent = false) {
        SceneObject& o = world.createObject(name);
        o.setActive(false);
        o.transform().setPosition(position);
        if (withAgent) o.addComponent<NavMeshAgent>();
        return o.addComponent<AIBehaviors>();
    }

    template <class S>
    S& state(AIBehaviors& fsm, const std::string& name) {
        S& s = fsm.object().addComponent<S>();
        s.name = name;
        fsm.states.emplace_back(&s);
        return s;
    }

    template <class T>
    T& trigger(AIBehaviors& fsm) {
        return fsm.object().addComponent<T>();
    }

    /// Runs the creation hooks; the machine enters its initial state at the next step's start phase.
    void activate(AIBehaviors& fsm) { fsm.object().setActive(true); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }
};

}  // namespace pavouk::ai_test
