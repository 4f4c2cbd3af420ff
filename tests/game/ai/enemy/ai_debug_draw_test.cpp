// The enemies' debug view: state labels, sight cones and destination lines,
// gathered through the debug drawer the way --debug-draw gathers them.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_fixture.h"
#include "ai/enemy/ai_debug_draw.h"
#include "debug_draw.h"

namespace pavouk::ai_test {
namespace {

// Picks out one kind of shape by its exact colour, since cones and destination lines share one
// list. The result holds copies, so it does not depend on the drawer's own list afterwards.
std::vector<DebugShapes::Line> linesOf(const DebugShapes &shapes,
                                       const Vec4 &colour) {
  std::vector<DebugShapes::Line> out;
  for (const DebugShapes::Line &l : shapes.lines)
    if (l.colour == colour)
      out.push_back(l);
  return out;
}

// Rounding can push the dot product of two parallel unit vectors slightly past 1, where acos gives
// NaN; the clamp prevents that. Neither vector may have zero length, because it is normalized
// first.
float degreesBetween(const Vec3 &a, const Vec3 &b) {
  return glm::degrees(std::acos(
      std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

struct DebugViewWorld {
  AiWorld w;
  DebugDraw drawer;

  // The drawer gathers shapes through the views registered with it, so without this call the
  // enemies would add nothing to what collect returns.
  DebugViewWorld() { drawer.addView(drawAiDebugShapes); }
};

TEST(AiDebugDraw, LabelsEachEnemyWithItsCurrentState) {
  DebugViewWorld v;
  AIBehaviors &a = v.w.enemy("Spider A", Vec3(0, 0, 0));
  auto &patrol = v.w.state<ProbeState>(a, "Patrol");
  auto &seek = v.w.state<ProbeState>(a, "Seek");
  a.initialState = &patrol;
  AIBehaviors &b = v.w.enemy("Spider B", Vec3(10, 0, 5));
  b.initialState = &v.w.state<ProbeState>(b, "Idle");
  v.w.activate(a);
  v.w.activate(b);
  v.w.step();

  const DebugShapes &first = v.drawer.collect(v.w.world);
  ASSERT_EQ(first.labels.size(), 2u);
  // Labels are matched by text, not by index, so the test does not depend on the order in which
  // the enemies are gathered.
  for (const DebugLabel &l : first.labels) {
    const bool isA = l.text == "Patrol";
    EXPECT_TRUE(isA || l.text == "Idle") << l.text;
    const AIBehaviors &owner = isA ? a : b;
    const Vec3 at = owner.transform().position();
    EXPECT_NEAR(l.position.x, at.x, 1e-4f);
    EXPECT_NEAR(l.position.z, at.z, 1e-4f);
    EXPECT_GT(l.position.y, owner.GetSightPosition().y)
        << "above the enemy's eye";
  }

  // No step follows the change: the label has to be read from the machine at the moment of
  // collecting. "Seek" may be at either index.
  a.ChangeActiveState(&seek);
  const DebugShapes &second = v.drawer.collect(v.w.world);
  ASSERT_EQ(second.labels.size(), 2u)
      << "one frame's shapes, not the last frame's as well";
  EXPECT_TRUE(second.labels[0].text == "Seek" ||
              second.labels[1].text == "Seek");
}

TEST(AiDebugDraw, SightConeFollowsTheSightTransform) {
  struct Case {
    float fov;
    float distance;
    float yaw; // of the eye, degrees about the up axis
  };
  for (const Case c : {Case{90, 12, 0}, Case{60, 30, 90}, Case{180, 5, -45}}) {
    DebugViewWorld v;
    AIBehaviors &fsm = v.w.enemy("Spider", Vec3(2, 0, -3));
    SceneObject &eye = v.w.world.createObject("Eye", &fsm.object());
    // The eye is moved off the enemy's origin and turned by its own yaw, so a cone drawn from the
    // enemy's position fails in the three cases.
    eye.transform().setLocalPosition(Vec3(0, 0.8f, 0.5f));
    eye.transform().setRotation(angleAxis(c.yaw, kUp));
    fsm.useSightTransform = true;
    fsm.sightTransform = &eye;
    fsm.sightFOV = c.fov;
    fsm.sightDistance = c.distance;
    fsm.initialState = &v.w.state<ProbeState>(fsm, "Idle");
    v.w.activate(fsm);
    v.w.step();

    // The field of view is the full angle, half to each side: 90 allows 45 degrees from the eye's
    // forward, and 180 allows 90.
    const auto cone = linesOf(v.drawer.collect(v.w.world), kAiSightColour);
    const Vec3 origin = eye.transform().position();
    const Vec3 forward = eye.transform().forward();
    int edges = 0;
    float widest = 0;
    for (const DebugShapes::Line &l : cone) {
      EXPECT_NEAR(glm::distance(l.to, origin), c.distance, 1e-3f)
          << "every point at the sight distance";
      const float angle = degreesBetween(l.to - origin, forward);
      EXPECT_LE(angle, c.fov * 0.5f + 0.01f)
          << "nothing outside the field of view";
      widest = std::max(widest, angle);
      // A line that starts at the eye is an edge of the cone; the others are only required to end
      // at the sight distance and within the angle.
      if (glm::distance(l.from, origin) < 1e-4f)
        ++edges;
    }
    EXPECT_GE(edges, 4) << "edges from the eye";
    // The loop above only sets an upper limit, which a cone drawn too narrow would also pass. The
    // widest line must actually reach half the field of view.
    EXPECT_NEAR(widest, c.fov * 0.5f, 0.01f)
        << "the edges at half the field of view";
  }
}

TEST(AiDebugDraw, ALineToWhereTheEnemyIsGoing) {
  DebugViewWorld v;
  AIBehaviors &fsm = v.w.enemy("Spider", Vec3(1, 0, 1));
  fsm.initialState = &v.w.state<ProbeState>(fsm, "Idle");
  v.w.activate(fsm);
  v.w.step();
  EXPECT_TRUE(
      linesOf(v.drawer.collect(v.w.world), kAiDestinationColour).empty())
      << "standing at its own destination";

  // Collected without a step in between, so the enemy has not moved yet and the line must start
  // where it stands and end at the point just given.
  fsm.MoveAgent(Vec3(8, 0, -4), 3, 120, nullptr);
  const auto going = linesOf(v.drawer.collect(v.w.world), kAiDestinationColour);
  ASSERT_EQ(going.size(), 1u);
  EXPECT_LT(glm::distance(going[0].from, fsm.transform().position()), 1e-4f);
  EXPECT_LT(glm::distance(going[0].to, Vec3(8, 0, -4)), 1e-4f);
}

TEST(AiDebugDraw, InactiveEnemiesAreNotDrawn) {
  DebugViewWorld v;
  AIBehaviors &fsm = v.w.enemy("Sleeping spider", Vec3(0));
  fsm.initialState = &v.w.state<ProbeState>(fsm, "Idle");
  // Unlike the other tests, this one never calls activate. The step still runs, so the missing
  // shapes come from the enemy being inactive and not from a world that has not started.
  v.w.step();
  const DebugShapes &shapes = v.drawer.collect(v.w.world);
  EXPECT_TRUE(shapes.labels.empty());
  EXPECT_TRUE(shapes.lines.empty());
}

} // namespace
} // namespace pavouk::ai_test
