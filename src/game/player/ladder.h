#pragma once
// A ladder's trigger volume. While the player stays inside, it hands the player's movement the
// climbing line: the point of the bottom-to-top line at the player's height, the climbing direction
// and the way to face (the negative of this object's forward axis, so a ladder is set up with its
// forward axis pointing out of its climbing face, toward the climber).

#include "core/world.h"

namespace pavouk {

class Ladder : public Component {
public:
    static constexpr std::string_view kTypeName = "Ladder";
    static void describe(TypeBuilder<Ladder>& t) {
        t.field("ladderTop", &Ladder::ladderTop)
            .field("ladderBottom", &Ladder::ladderBottom)
            .field("direction", &Ladder::direction)
            .field("ControllerY", &Ladder::ControllerY)
            .field("lengthDiagonal", &Ladder::lengthDiagonal)
            .field("lengthB", &Ladder::lengthB)
            .field("wantedX", &Ladder::wantedX)
            .field("wantedZ", &Ladder::wantedZ)
            .field("wantedLadderposition", &Ladder::wantedLadderposition);
    }

    /// The top and bottom ends of the climbing line; the top lies higher.
    ObjectRef ladderTop;
    ObjectRef ladderBottom;
    /// Unit vector from bottom to top, computed at start.
    Vec3 direction{0};
    /// World height of the player when last seen inside.
    float ControllerY = 0;
    /// Horizontal length of the bottom-to-top offset.
    float lengthDiagonal = 0;
    /// Horizontal distance from the bottom along the ladder at height ControllerY.
    float lengthB = 0;
    /// Horizontal coordinates of the line's point at height ControllerY.
    float wantedX = 0;
    float wantedZ = 0;
    /// (wantedX, ControllerY, wantedZ).
    Vec3 wantedLadderposition{0};

    /// Computes `direction`; a ladder without both ends, or with ends at one height, is logged and
    /// stays inert.
    void start() override;
    /// The player inside: writes the climbing line into its playercontroller.
    void onTriggerStay(Collider& other) override;
    /// The player leaving: it is no longer on a ladder.
    void onTriggerExit(Collider& other) override;

private:
    bool usable_ = false;
};

}  // namespace pavouk
