/*
 * Finds the point at the climber's height on the line between the two ends and passes it, with the
 * direction and facing, to the player's controller. start checks the ends and sets usable_,
 * without which onTriggerStay writes nothing; each later stay call refreshes the values, and
 * onTriggerExit clears the climbing flag.
 */
#include "player/ladder.h"

#include <cmath>

#include "physics/collider.h"
#include "player/playercontroller.h"

namespace pavouk {

void Ladder::start() {
    const SceneObject* top = ladderTop.get();
    const SceneObject* bottom = ladderBottom.get();
    if (!top || !bottom) {
        world().log().error("Ladder on \"", object().name(), "\": ", !top ? "ladderTop" : "ladderBottom",
                            " is not set; the ladder cannot be climbed");
        return;
    }
    const Vec3 a = bottom->transform().position();
    const Vec3 b = top->transform().position();
    // The negated comparison also refuses a NaN height. Ends at equal height would make the
    // division by the rise in onTriggerStay a division by zero.
    if (!(b.y > a.y)) {
        world().log().error("Ladder on \"", object().name(), "\": ladderTop (height ", b.y,
                            ") must lie higher than ladderBottom (height ", a.y,
                            "); the ladder cannot be climbed");
        return;
    }
    direction = glm::normalize(b - a);
    usable_ = true;
}

void Ladder::onTriggerStay(Collider& other) {
    SceneObject& climber = other.object();
    if (!climber.compareTag("Player") || !usable_) return;
    playercontroller* p = climber.getComponent<playercontroller>();
    if (!p) return;
    ControllerY = climber.transform().position().y;

    const SceneObject* topEnd = ladderTop.get();
    const SceneObject* bottomEnd = ladderBottom.get();
    if (!topEnd || !bottomEnd) return;  // an end destroyed since start: nothing to climb along
    const Vec3 bottom = bottomEnd->transform().position();
    const Vec3 top = topEnd->transform().position();
    const Vec3 d = top - bottom;
    lengthDiagonal = std::sqrt(d.x * d.x + d.z * d.z);
    // A vertical ladder has no horizontal run, so the ratio below would be 0 / 0; the bottom's x
    // and z serve for every height.
    if (lengthDiagonal == 0) {
        wantedZ = bottom.z;
        wantedX = bottom.x;
    } else {
        // Similar triangles: with a run of 2, a rise of 4 and the climber 1 above the bottom, this
        // gives 2 * 1 / 4 = 0.5, a quarter of the run.
        lengthB = lengthDiagonal * (ControllerY - bottom.y) / (top.y - bottom.y);
        wantedZ = bottom.z + (top.z - bottom.z) * (lengthB / lengthDiagonal);
        wantedX = bottom.x + (top.x - bottom.x) * (lengthB / lengthDiagonal);
    }
    wantedLadderposition = {wantedX, ControllerY, wantedZ};

    p->climbladder = true;
    p->climbdirection = direction;
    p->ladderposition = wantedLadderposition;
    p->ladderforward = -transform().forward();
}

void Ladder::onTriggerExit(Collider& other) {
    SceneObject& climber = other.object();
    if (!climber.compareTag("Player")) return;
    if (playercontroller* p = climber.getComponent<playercontroller>()) p->climbladder = false;
}

}  // namespace pavouk
