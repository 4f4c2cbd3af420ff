#pragma once
// What the bot sees of a level: where it stands and looks, the spiders, the boxes, its own readouts.
// Read from the world each frame; the bot acts only through the input.

#include <optional>
#include <vector>

#include "core/world.h"

namespace pavouk {

class playercontroller;
class weaponselector;

struct SpiderSeen {
    ObjectHandle object;
    Vec3 position{0};  ///< where it stands
    Vec3 aim{0};       ///< the middle of its body
    float health = 0;
    bool alive = false;
    bool visible = false;  ///< nothing stands between the eye and its body
    float distance = 0;
};

struct BoxSeen {
    enum class Kind { Ammo, Health, Armour } kind;
    Vec3 position{0};
};

/// A ladder up to a raised place, as the climber meets it.
struct LadderSeen {
    ObjectHandle object;
    Vec3 foot{0};  ///< the bottom end of the climbing line, where a climber gets on
    Vec3 top{0};   ///< its top end, a little above the floor it leads to
    Vec3 face{0};  ///< the level unit direction a climber faces (toward the ladder and the floor above)
};

struct LevelView {
    SceneObject* player = nullptr;  ///< none once the player has died
    playercontroller* controls = nullptr;
    weaponselector* weapons = nullptr;
    Vec3 feet{0};
    Vec3 eye{0};
    Vec3 look{0, 0, 1};  ///< the camera's forward
    float health = 0;
    float armour = 0;
    float maxHealth = 1;
    int magazine = 0;  ///< the ammunition readout: in the magazine / in reserve
    int reserve = 0;
    int weapon = 0;
    std::vector<SpiderSeen> spiders;
    std::vector<BoxSeen> boxes;
    std::vector<LadderSeen> ladders;
    bool onLadder = false;  ///< inside a ladder's climbing volume
    bool complete = false;  ///< the level-complete panel is up
    bool defeated = false;  ///< the defeat panel is up
    bool paused = false;
};

/// The level as the player sees it, or nothing outside a level (no player, no defeat sequence).
[[nodiscard]] std::optional<LevelView> lookAtLevel(World& world);

/// Whether the eye sees `target` on `body` (nothing else in between; the player's own body ignored).
[[nodiscard]] bool canSee(World& world, const SceneObject& player, const Vec3& eye, const Vec3& target,
                          const SceneObject& body);

}  // namespace pavouk
