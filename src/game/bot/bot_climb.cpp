// The bot on ladders. The navigation mesh joins a raised place to the ground by the jump the spiders
// take; a player cannot make it, so a way that rises by such a jump goes by a ladder instead: along
// the mesh to the ladder's foot, up it with the forward axis while facing it, and a step forward onto
// the floor at the top. Going down the bot takes the jump (a drop is a walk off the edge).

#include <algorithm>
#include <cmath>

#include "bot/bot.h"
#include "nav/navigation_service.h"

namespace pavouk {
namespace {

/// A rise of the way no step takes (a step is 0.3 or so, a raised place 3.7).
constexpr float kRise = 1.5f;
/// Frames the walk to a ladder and up it may take before the bot gives the ladder up for the level,
/// and the frames of the step off at the top.
constexpr std::int64_t kClimbFrames = 2400;
constexpr std::int64_t kStepOffFrames = 180;
/// How far out from a ladder's foot the bot lines up before walking at it (its volume reaches 1.4 m
/// out from the face, the foot stands 0.6 m out).
constexpr float kStandOff = 1.0f;
/// The body's middle stands about 1.1 above the ground; this much above the foot it is climbing.
constexpr float kOffGround = 1.5f;
/// How far past the top end, toward the floor, a climber has stepped off.
constexpr float kStepOff = 1.0f;
/// A goal that moved this far while the bot walked to its ladder is planned for again.
constexpr float kGoalMoved = 3.0f;

float flatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// The height of the first rise along a path too steep for walking, or nothing.
std::optional<float> riseAlong(const std::vector<Vec3>& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float rise = path[i].y - path[i - 1].y;
        if (rise > kRise && rise > flatDistance(path[i], path[i - 1])) return path[i].y;
    }
    return std::nullopt;
}

float lengthOf(const std::vector<Vec3>& path) {
    float sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) sum += glm::length(path[i] - path[i - 1]);
    return sum;
}

/// A walk over the mesh from `from` that reaches `to` without a jump up; its length.
std::optional<float> walkable(const NavigationService& nav, const Vec3& from, const Vec3& to) {
    std::vector<Vec3> path;
    if (!nav.findPath(from, to, path) || path.empty()) return std::nullopt;
    if (flatDistance(path.back(), to) > 0.7f || std::fabs(path.back().y - to.y) > 1.0f) return std::nullopt;
    if (riseAlong(path)) return std::nullopt;
    return lengthOf(path);
}

const LadderSeen* find(const LevelView& view, const ObjectHandle& ladder) {
    for (const LadderSeen& l : view.ladders)
        if (l.object == ladder) return &l;
    return nullptr;
}

}  // namespace

bool Bot::onRungs() const {
    using Stage = Climb::Stage;
    return fight_.climb.stage == Stage::Up || fight_.climb.stage == Stage::StepOff;
}

const LadderSeen* Bot::chooseLadder(const LevelView& view, const Vec3& goal, float floor) const {
    const auto* nav = world_.service<NavigationService>();
    Vec3 end;
    if (!nav || !nav->findNearestPoint(goal, 2.0f, end)) return nullptr;
    const LadderSeen* best = nullptr;
    float bestCost = 0;
    for (const LadderSeen& l : view.ladders) {
        if (std::find(fight_.brokenLadders.begin(), fight_.brokenLadders.end(), l.object) !=
            fight_.brokenLadders.end())
            continue;
        // The top end lies a little above the floor the ladder leads to.
        if (std::fabs(l.top.y - floor) > 1.0f) continue;
        Vec3 foot, landing;
        if (!nav->findNearestPoint(l.foot, 1.5f, foot)) continue;
        if (!nav->findNearestPoint(l.top + l.face * (kStepOff + 0.5f), 1.5f, landing) ||
            std::fabs(landing.y - floor) > 0.5f)
            continue;
        const std::optional<float> there = walkable(*nav, view.feet, foot);
        if (!there) continue;
        const std::optional<float> on = walkable(*nav, landing, end);
        if (!on) continue;
        const float cost = *there + (l.top.y - l.foot.y) + *on;
        if (!best || cost < bestCost) {
            best = &l;
            bestCost = cost;
        }
    }
    return best;
}

bool Bot::walkTo(const LevelView& view, const Vec3& goal, std::int64_t frame, Vec3& direction) {
    using Stage = Climb::Stage;
    Fight& f = fight_;
    Climb& c = f.climb;
    const LadderSeen* ladder = c.stage == Stage::None ? nullptr : find(view, c.ladder);
    if (c.stage != Stage::None && !ladder) c = Climb{};  // the ladder is gone
    auto plainWalk = [&] {
        c = Climb{};
        f.pathFrame = -1000;
        return followPath(view, goal, frame, direction);
    };
    auto giveUp = [&] {
        f.brokenLadders.push_back(c.ladder);
        return plainWalk();
    };
    auto begin = [&](Stage stage) {
        c.stage = stage;
        c.since = frame;
    };

    switch (c.stage) {
        case Stage::None: {
            const bool moving = followPath(view, goal, frame, direction);
            if (f.pathFrame != frame) return moving;  // judged when the path was searched
            const auto* nav = world_.service<NavigationService>();
            std::optional<float> floor = riseAlong(f.path);
            Vec3 end;
            if (!floor && nav && nav->findNearestPoint(goal, 2.0f, end) &&
                (f.path.empty() || f.path.back().y < end.y - kRise))
                floor = end.y;  // the goal stands higher than the walk gets
            if (!floor) return moving;
            const LadderSeen* chosen = chooseLadder(view, goal, *floor);
            if (!chosen) return moving;
            c.ladder = chosen->object;
            c.goal = goal;
            c.started = frame;
            begin(Stage::Approach);
            ladder = chosen;
            f.pathFrame = -1000;
            [[fallthrough]];
        }
        case Stage::Approach: {
            if (glm::length(goal - c.goal) > kGoalMoved) return plainWalk();
            if (frame - c.started > kClimbFrames) return giveUp();
            // A ladder is got on only with its line ahead: first a place a little out from it, then
            // straight at it.
            const Vec3 standOff = ladder->foot - ladder->face * kStandOff;
            const Vec3 off = ladder->foot - view.feet;
            const float ahead = glm::dot(off, ladder->face);
            const float aside =
                glm::length(Vec2(off.x, off.z) - Vec2(ladder->face.x, ladder->face.z) * ahead);
            if (flatDistance(view.feet, standOff) > 0.4f &&
                !(view.onLadder && ahead > 0.3f && aside < 0.4f)) {
                if (!followPath(view, standOff, frame, direction)) direction = ladder->face;
                return true;
            }
            begin(Stage::Up);
            [[fallthrough]];
        }
        case Stage::Up:
            if (frame - c.started > kClimbFrames) return giveUp();
            direction = ladder->face;
            // Still on the ground and past the line (pushed, or a wrong step): out and in again.
            if (view.feet.y < ladder->foot.y + kOffGround &&
                glm::dot(ladder->foot - view.feet, ladder->face) < 0) {
                begin(Stage::Approach);
                f.pathFrame = -1000;
                return true;
            }
            if (view.onLadder || view.feet.y < ladder->top.y) return true;
            begin(Stage::StepOff);
            [[fallthrough]];
        case Stage::StepOff:
            direction = ladder->face;
            if (glm::dot(view.feet - ladder->top, ladder->face) < kStepOff &&
                frame - c.since < kStepOffFrames)
                return true;
            // On the floor above (or, failing the step, wherever the bot ended): walk on from here.
            return plainWalk();
    }
    return false;
}

}  // namespace pavouk
