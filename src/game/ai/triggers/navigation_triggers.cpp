#include "ai/triggers/navigation_triggers.h"

#include "ai/core/ai_behaviors.h"
#include "ai/core/ai_messages.h"
#include "nav/nav_mesh_agent.h"

namespace pavouk {

void IsOnOffMeshLinkTrigger::describe(TypeBuilder<IsOnOffMeshLinkTrigger>& t) {
    t.base<BaseTrigger>()
        .field("agent", &IsOnOffMeshLinkTrigger::agent)
        .field("hasNavigationAgent", &IsOnOffMeshLinkTrigger::hasNavigationAgent);
}

void IsOnOffMeshLinkTrigger::Init(AIBehaviors& fsm) {
    if (!agent) agent = fsm.object().getComponent<NavMeshAgent>();
    hasNavigationAgent = static_cast<bool>(agent);
}

bool IsOnOffMeshLinkTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    const NavMeshAgent* a = agent.get();
    return a && a->isOnOffMeshLink();
}

void IsOnJammedTrigger::describe(TypeBuilder<IsOnJammedTrigger>& t) {
    t.base<BaseTrigger>()
        .field("agent", &IsOnJammedTrigger::agent)
        .field("hasNavigationAgent", &IsOnJammedTrigger::hasNavigationAgent)
        .field("jammed", &IsOnJammedTrigger::jammed)
        .field("start", &IsOnJammedTrigger::start)
        .field("IsPatrol", &IsOnJammedTrigger::IsPatrol)
        .operation("CheckJamming", &IsOnJammedTrigger::CheckJamming)
        .operation("CheckJammingOff", &IsOnJammedTrigger::CheckJammingOff);
}

void IsOnJammedTrigger::Init(AIBehaviors& fsm) {
    if (!agent) agent = fsm.object().getComponent<NavMeshAgent>();
    hasNavigationAgent = static_cast<bool>(agent);
    invoke("CheckJamming", 1);
}

bool IsOnJammedTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    if (!start) CheckJamming();
    return hasNavigationAgent && jammed;
}

void IsOnJammedTrigger::react(const char* patrolLine, const char* jammedLine) {
    // Once the checks run they run on every evaluation; the lines go to the log only for enemies the
    // AI trace follows, or a level of spiders would write thousands of them a minute.
    const AIBehaviors* fsm = object().getComponentInParent<AIBehaviors>();
    const bool traced = fsm && fsm->tracing();
    if (IsPatrol) {
        object().sendMessage(msg::GetNextPatrolPoint, Receiver::Required);
        if (traced) world().log().info(patrolLine);
    } else {
        jammed = true;
        if (traced) world().log().info(jammedLine);
    }
}

void IsOnJammedTrigger::CheckJamming() {
    const NavMeshAgent* a = agent.get();
    if (!a) return;
    start = false;
    if (a->pathStatus() == NavPathStatus::Partial) react("bod vedle patrol", "bod vedle");
    // The patrol may have been given a new point just now: wait for its path.
    if (a->pathPending()) return;
    // An enabled detector does not judge an agent that is off the mesh.
    if (a->isOnNavMesh() != enabled()) return;
    if (a->remainingDistance() > a->stoppingDistance) return;
    if (a->hasPath() && a->velocity() != Vec3(0)) return;
    // Arrived, or standing without a path.
    react("zaseknuti patrol", "zaseknuti");
}

void IsOnJammedTrigger::CheckJammingOff() {
    start = true;
    invoke("CheckJamming", 5);
}

}  // namespace pavouk
