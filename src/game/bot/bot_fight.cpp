// The bot in a level: aiming with the look axes, walking with the move axes along the navigation
// mesh, the trigger, reloads, weapon switches and grenades.

#include <algorithm>
#include <cmath>

#include "bot/bot.h"
#include "core/math.h"
#include "nav/navigation_service.h"
#include "player/playercontroller.h"

namespace pavouk {
namespace {

/// The distance the bot fights from: nearer it backs away, farther it closes in.
constexpr float kNear = 6;
constexpr float kFar = 14;
/// Health below this part of the full health sends the bot to a health box.
constexpr float kLowHealth = 0.4f;
/// Seconds of look input it takes to close an aiming error (the look is a smooth pursuit).
constexpr float kAimSeconds = 0.08f;
/// The largest look input, in degrees per second of turn.
constexpr float kMaxTurn = 400;
/// Frames between two path searches toward the same goal.
constexpr std::int64_t kReplan = 20;

float yawOf(const Vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

float pitchOf(const Vec3& d) {
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    return glm::degrees(std::atan2(d.y, h));
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

bool Bot::followPath(const LevelView& view, const Vec3& goal, std::int64_t frame, Vec3& direction) {
    Fight& f = fight_;
    const auto* nav = world_.service<NavigationService>();
    if (glm::length(goal - f.pathGoal) > 1.0f || frame - f.pathFrame > kReplan) {
        f.path.clear();
        if (nav) nav->findPath(view.feet, goal, f.path);
        f.pathGoal = goal;
        f.pathFrame = frame;
    }
    // The first corner not yet reached.
    while (!f.path.empty() && flatDistance(f.path.front(), view.feet) < 0.5f) f.path.erase(f.path.begin());
    const Vec3 next = f.path.empty() ? goal : f.path.front();
    Vec3 d = next - view.feet;
    d.y = 0;
    if (glm::length(d) < 0.3f) return false;
    direction = glm::normalize(d);
    return true;
}

void Bot::fight(LevelView& view, std::int64_t frame, std::vector<InputEvent>& out) {
    Fight& f = fight_;
    const float dt = std::max(world_.time().deltaTime, 1e-4f);

    // ---- the target: the nearest spider in sight, else the nearest alive ----
    const SpiderSeen* target = nullptr;
    for (const SpiderSeen& s : view.spiders)
        if (s.visible && (!target || s.distance < target->distance)) target = &s;
    const SpiderSeen* hunted = target;
    if (!hunted)
        for (const SpiderSeen& s : view.spiders)
            if (s.alive && (!hunted || s.distance < hunted->distance)) hunted = &s;

    // ---- where to go ----
    const bool lowHealth = view.health < kLowHealth * view.maxHealth;
    const bool dry = view.magazine + view.reserve <= 0 &&
                     std::find(f.dry.begin(), f.dry.end(), view.weapon) != f.dry.end();
    if (view.magazine + view.reserve <= 0 &&
        std::find(f.dry.begin(), f.dry.end(), view.weapon) == f.dry.end())
        f.dry.push_back(view.weapon);
    std::optional<Vec3> goal;
    auto nearestBox = [&](BoxSeen::Kind kind) -> std::optional<Vec3> {
        std::optional<Vec3> best;
        for (const BoxSeen& b : view.boxes)
            if (b.kind == kind &&
                (!best || glm::length(b.position - view.feet) < glm::length(*best - view.feet)))
                best = b.position;
        return best;
    };
    if (lowHealth) goal = nearestBox(BoxSeen::Kind::Health);
    // Out of reserve: fetch cartridges while the magazine still holds some.
    if (!goal && (view.reserve <= 0 || (dry && f.dry.size() >= 3))) goal = nearestBox(BoxSeen::Kind::Ammo);
    if (!goal && hunted) {
        const float d = flatDistance(hunted->position, view.feet);
        if (!hunted->visible || d > kFar) {
            goal = hunted->position;
        } else if (d < kNear) {
            Vec3 away = view.feet - hunted->position;
            away.y = 0;
            away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vec3(0, 0, 1);
            Vec3 onMesh;
            const auto* nav = world_.service<NavigationService>();
            if (nav && nav->findNearestPoint(view.feet + away * 4.0f, 2.0f, onMesh)) goal = onMesh;
        }
        // In between: hold the place and strafe a little, turning the spider's rush into a miss.
        if (!goal && frame - f.strafeFrame > 90) {
            f.strafe = -f.strafe;
            f.strafeFrame = frame;
        }
    }

    Vec3 move(0);
    bool moving = false;
    if (!goal && fight_.climb.stage != Climb::Stage::None) {
        // A climb once begun is finished before the bot stands to fight.
        if (onRungs())
            goal = fight_.climb.goal;
        else
            fight_.climb = Climb{};
    }
    if (goal)
        moving = walkTo(view, *goal, frame, move);
    else if (hunted && hunted->visible) {
        Vec3 side = glm::cross(Vec3(0, 1, 0), glm::normalize(hunted->position - view.feet));
        side.y = 0;
        if (glm::length(side) > 1e-3f) {
            move = glm::normalize(side) * f.strafe * 0.6f;
            moving = true;
        }
    }

    // Stuck against something: step sideways for a moment.
    if (glm::length(view.feet - f.lastPlace) > 1.0f) {
        f.lastPlace = view.feet;
        f.stuckSince = frame;
    } else if (moving && !onRungs() && frame - f.stuckSince > 120) {
        f.unstickUntil = frame + 40;
        f.stuckSince = frame;
        f.strafe = -f.strafe;
        f.pathFrame = -1000;
    }

    // ---- where to look: the target, else where it walks ----
    // On a ladder: level, toward it (mounting it from the ground needs that, and the step off does).
    const bool rungs = onRungs();
    Vec3 lookAt = view.eye + (moving ? move : view.look);
    if (rungs)
        lookAt = view.eye + move;
    else if (target)
        lookAt = target->aim;
    else if (hunted && !moving)
        lookAt = hunted->aim;
    const Vec3 want = lookAt - view.eye;
    const float yawError = deltaAngle(yawOf(view.look), yawOf(want));
    const float pitchError = pitchOf(want) - pitchOf(view.look);

    // Learn how far a unit of each look axis turns, from the last frame's input.
    if (glm::length(f.lastLook) > 0) {
        const float turnedX = deltaAngle(yawOf(f.lastLook), yawOf(view.look));
        const float turnedY = pitchOf(view.look) - pitchOf(f.lastLook);
        if (std::fabs(f.lookX) > 1)
            f.gainX = std::clamp(0.8f * f.gainX + 0.2f * turnedX / (f.lookX * dt), 0.5f, 50.0f);
        if (std::fabs(f.lookY) > 1 && std::fabs(pitchOf(view.look)) < 60)
            f.gainY = std::clamp(0.8f * f.gainY + 0.2f * turnedY / (f.lookY * dt), 0.5f, 50.0f);
    }
    f.lastLook = view.look;
    const float turnX = std::clamp(yawError / kAimSeconds, -kMaxTurn, kMaxTurn);
    const float turnY = std::clamp(pitchError / kAimSeconds, -kMaxTurn, kMaxTurn);
    f.lookX = turnX / f.gainX;
    f.lookY = turnY / f.gainY;
    axis("Mouse X", f.lookX, out);
    axis("Mouse Y", f.lookY, out);

    // ---- the feet: the wanted direction in the camera's frame ----
    if (frame < f.unstickUntil && !rungs) {
        Vec3 side = glm::cross(Vec3(0, 1, 0), view.look);
        side.y = 0;
        if (glm::length(side) > 1e-3f) move = glm::normalize(side) * f.strafe, moving = true;
    }
    Vec3 forward = view.look;
    forward.y = 0;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : Vec3(0, 0, 1);
    const Vec3 right = glm::cross(forward, Vec3(0, 1, 0)) * -1.0f;
    // Up the rungs is forward, whichever way the look has got to.
    const bool up = f.climb.stage == Climb::Stage::Up;
    axis("Vertical", up ? 1.0f : moving ? std::clamp(glm::dot(move, forward), -1.0f, 1.0f) : 0.0f, out);
    axis("Horizontal", up || !moving ? 0.0f : std::clamp(glm::dot(move, right), -1.0f, 1.0f), out);

    // ---- the hands ----
    f.magazineSize = std::max(f.magazineSize, view.magazine);
    bool shoot = false;
    if (target && !rungs) {
        const float error = std::sqrt(yawError * yawError + pitchError * pitchError);
        const float allowed = std::max(1.5f, glm::degrees(std::atan2(0.5f, target->distance)));
        shoot = error < allowed && view.magazine > 0;
    }
    hold("Shoot", shoot, out);

    // Weapons: each carried one is taken up once to read its magazine from the readout; then the one
    // with the deepest magazine is held (the automatic), and the next one whenever it runs dry.
    auto known = std::find_if(f.magazines.begin(), f.magazines.end(),
                              [&](const auto& m) { return m.first == view.weapon; });
    if (known == f.magazines.end())
        f.magazines.emplace_back(view.weapon, view.magazine);
    else
        known->second = std::max(known->second, view.magazine);
    int preferred = -1, deepest = 0;
    for (const auto& [weapon, size] : f.magazines)
        if (size > deepest && std::find(f.dry.begin(), f.dry.end(), weapon) == f.dry.end()) {
            preferred = weapon;
            deepest = size;
        }
    const bool empty = view.magazine <= 0 && view.reserve <= 0;
    const bool exploring = f.magazines.size() < 3 && frame - f.startFrame < 1200;
    if (view.magazine + view.reserve > 0) std::erase(f.dry, view.weapon);
    // The weapons are put away on a ladder, and a reload would hold the climb.
    if (rungs) {
        hold("Reload", false, out);
    } else if (frame >= f.nextSwitch &&
               (empty || exploring || (preferred >= 0 && preferred != view.weapon))) {
        tapKey("e", out);  // the next weapon
        f.nextSwitch = frame + 150;
    } else if (!target && view.reserve > 0 && view.magazine < f.magazineSize / 2 && frame >= f.nextReload) {
        hold("Reload", true, out);
        f.nextReload = frame + 120;
    } else {
        hold("Reload", false, out);
    }

    bool grenade = false;
    if (target && !rungs && target->distance > 7 && target->distance < 25 && frame >= f.nextGrenade) {
        int group = 0;
        for (const SpiderSeen& s : view.spiders)
            if (s.alive && glm::length(s.position - target->position) < 4) ++group;
        grenade = group >= 3;
        if (grenade) f.nextGrenade = frame + 360;
    }
    hold("ThrowGrenade", grenade, out);
}

}  // namespace pavouk
