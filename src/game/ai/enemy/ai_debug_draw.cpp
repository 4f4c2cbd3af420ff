/*
 * Draws the state name, sight cone and destination line of the machines found in the world. The
 * cone uses the eye position and direction the machine itself reports, and its edges come from
 * rotating that direction. Machines are only read here.
 */
#include "ai/enemy/ai_debug_draw.h"

#include <algorithm>
#include <cmath>

#include "ai/core/ai_behaviors.h"
#include "core/world.h"

namespace pavouk {

namespace {

constexpr int kArcSegments = 8;
constexpr float kLabelLift = 0.5f;  // metres above the eye

void drawSightCone(const AIBehaviors& fsm, DebugShapes& out) {
    const Vec3 eye = fsm.GetSightPosition();
    Vec3 forward = fsm.GetSightDirection();
    // A zero direction cannot be normalised. Written as a negated comparison, the distance test
    // also rejects NaN.
    if (glm::dot(forward, forward) < 1e-8f || !(fsm.sightDistance > 0)) return;
    forward = glm::normalize(forward);
    // The field of view is the full angle, so 180 gives 90 degrees to either side.
    const float half = std::clamp(fsm.sightFOV, 0.0f, 360.0f) * 0.5f;
    const float reach = fsm.sightDistance;
    // Sideways the cone turns about the world's up; up and down about the eye's own right.
    Vec3 right = glm::cross(forward, kUp);
    // When the eye looks straight up or down, its cross product with the world's up vanishes, so
    // the x axis stands in.
    if (glm::dot(right, right) < 1e-8f) right = glm::cross(forward, Vec3(1, 0, 0));
    right = glm::normalize(right);
    auto point = [&](float degrees, const Vec3& axis) {
        return eye + (angleAxis(degrees, axis) * forward) * reach;
    };

    out.line(eye, point(half, kUp), kAiSightColour);
    out.line(eye, point(-half, kUp), kAiSightColour);
    out.line(eye, point(half, right), kAiSightColour);
    out.line(eye, point(-half, right), kAiSightColour);
    Vec3 previous = point(-half, kUp);
    for (int i = 1; i <= kArcSegments; ++i) {
        // With half at 90 and 8 segments each step is 22.5 degrees: i = 1 gives -67.5 and i = 8
        // gives 90, where the arc meets the first edge line.
        const Vec3 next = point(-half + 2 * half * static_cast<float>(i) / kArcSegments, kUp);
        out.line(previous, next, kAiSightColour);
        previous = next;
    }
}

}  // namespace

void drawAiDebugShapes(World& world, DebugShapes& out) {
    for (const AIBehaviors* fsm : world.findObjectsOfType<AIBehaviors>()) {
        const BaseState* state = fsm->current();
        out.label(fsm->GetSightPosition() + kUp * kLabelLift, state ? state->name : std::string("(no state)"),
                  kAiStateLabelColour);
        drawSightCone(*fsm, out);
        const Vec3 position = fsm->transform().position();
        // Its squared length is compared below, so 0.01 means the line appears beyond 0.1 metres.
        const Vec3 toDestination = fsm->currentDestination - position;
        // The machine starts with its own position as the destination: nothing to show then.
        if (glm::dot(toDestination, toDestination) > 0.01f)
            out.line(position, fsm->currentDestination, kAiDestinationColour);
    }
}

}  // namespace pavouk
