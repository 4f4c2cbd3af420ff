// The patrol state: the points of a group sorted by name, the four ways of walking them, where a
// patrol continues on entry, reaching a point (with accurate cornering), its turn helper, and the
// set-up operations and message.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ai/ai_fixture.h"
#include "ai/core/ai_messages.h"
#include "ai/states/patrol_state.h"

namespace pavouk::ai_test {
namespace {

// A machine that begins in "Start", with a patrol state and a state for the end of the patrol. The
// patrol is not the initial state, so a test can set its mode, points and index first and then
// enter it by hand.
struct PatrolRoute : ::testing::Test {
    AiWorld w;
    AIBehaviors& fsm = w.enemy("spider", Vec3(0));
    ProbeState& start = w.state<ProbeState>(fsm, "Start");
    PatrolState& patrol = w.state<PatrolState>(fsm, "Patrol");
    ProbeState& ended = w.state<ProbeState>(fsm, "Ended");
    // The points in the order of creation. As long as there are at most ten, this is also their
    // order by name, so an index here equals an index in the patrol's sorted list.
    std::vector<SceneObject*> points;

    /// Points P0.. at the given places under a group "Route".
    void route(const std::vector<Vec3>& at) {
        SceneObject& group = w.world.createObject("Route");
        for (std::size_t i = 0; i < at.size(); ++i) {
            SceneObject& p = w.world.createObject("P" + std::to_string(i), &group);
            p.transform().setPosition(at[i]);
            points.push_back(&p);
        }
        // Call `route` before `begin`: an enabled patrol state reads its group at activation, and
        // a group set afterwards would not be there for that.
        patrol.patrolPointsGroup = &group;
    }
    void begin() {
        fsm.initialState = &start;
        w.activate(fsm);
        w.step();
    }
    // Compares exactly, which works because the patrol passes a point's position on unchanged. The
    // points need different places, or the first match would hide the others; -1 also means that
    // the destination is no point at all.
    [[nodiscard]] int pointAt(const Vec3& p) const {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i]->transform().position() == p) return static_cast<int>(i);
        return -1;
    }
    void placeEnemy(const Vec3& p) { fsm.object().transform().setPosition(p); }
    /// Puts the enemy on the point it heads for before each frame and lists the points headed for;
    /// -1 for a frame in which the patrol was no longer running.
    std::vector<int> walk(int frames) {
        std::vector<int> headedFor;
        for (int i = 0; i < frames; ++i) {
            // Standing on the target makes the coming frame count it as reached. The destination
            // of that frame is still this point, and the next one comes a frame later, which is
            // why the expected lists start with 0. With no current target the enemy stays where it
            // is.
            if (const SceneObject* t = patrol.GetCurrentPatrolTarget()) placeEnemy(t->transform().position());
            w.step();
            headedFor.push_back(fsm.current() == &patrol ? pointAt(fsm.currentDestination) : -1);
        }
        return headedFor;
    }
};

// An empty reference is listed as "-", so that it stays visible in a comparison instead of
// shortening the list.
std::vector<std::string> names(const std::vector<ObjectRef>& list) {
    std::vector<std::string> out;
    for (const ObjectRef& r : list) out.push_back(r ? r->name() : "-");
    return out;
}

TEST_F(PatrolRoute, ThePointsOfAGroupAreEverythingBelowItSortedByName) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // Each pass has its own world and leaves the fixture's unused. Points gathered in the
        // first pass would otherwise hide whether the disabled state gathers any.
        AiWorld world;
        AIBehaviors& enemy = world.enemy("spider", Vec3(0));
        PatrolState& p = world.state<PatrolState>(enemy, "Patrol");
        p.isEnabled = enabled;
        SceneObject& group = world.world.createObject("Route");
        world.world.createObject("P2", &group);
        // Names are compared character by character, so "P10" comes before "P2". A route with more
        // than ten points needs leading zeros to be walked in numeric order.
        SceneObject& p10 = world.world.createObject("P10", &group);
        world.world.createObject("P3", &p10);  // nested: found depth first
        world.world.createObject("P1", &group);
        world.world.createObject("P05", &group).setActive(false);  // inactive: left out
        p.patrolPointsGroup = &group;
        enemy.initialState = &p;
        world.activate(enemy);

        const std::vector<std::string> sorted{"P1", "P10", "P2", "P3"};
        // A disabled state does not sort at creation; it sorts on entry when it has no points yet.
        EXPECT_EQ(names(p.patrolPoints), enabled ? sorted : std::vector<std::string>{});
        // The initial state is entered in this frame. For the disabled state that is when the list
        // is filled; for the enabled one it must stay as it was.
        world.step();
        EXPECT_EQ(names(p.patrolPoints), sorted);
    }
}

TEST_F(PatrolRoute, TheModesWalkThePointsInTheirOrder) {
    struct Case {
        PatrolMode mode;
        std::vector<int> headedFor;
    };
    // Back and forth, each end is headed for once more as the direction turns: reached already, it is
    // left in the next frame.
    const Case cases[] = {
        {PatrolMode::Loop, {0, 1, 2, 0, 1, 2, 0, 1}},
        {PatrolMode::PingPong, {0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1}},
        {PatrolMode::Once, {0, 1, 2, -1, -1}},
    };
    route({{6, 0, 0}, {0, 0, 6}, {-6, 0, 0}});
    // Each case starts at point 0 going forwards, whatever index and direction the case before
    // left behind.
    patrol.continuePatrolMode = ContinuePatrolMode::Reset;
    patrol.patrolEndedState = &ended;
    begin();
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        patrol.patrolMode = k.mode;
        // The counter belongs to the fixture and is shared by the cases, so it is cleared before
        // each walk.
        ended.inits = 0;
        // From the second case on the patrol is already the current state. The change enters it
        // again all the same, and this puts the index back to 0.
        fsm.ChangeActiveState(&patrol);
        EXPECT_EQ(walk(static_cast<int>(k.headedFor.size())), k.headedFor);
        // The last point is headed for in the third frame, and from the fourth on the patrol is
        // over, hence the two -1 at the end of the list.
        if (k.mode == PatrolMode::Once) {
            EXPECT_EQ(ended.inits, 1) << "past the last point the patrol ends";
            EXPECT_EQ(patrol.currentPatrolPoint, 0) << "and starts over next time";
        }
    }
}

// The choice is random, so the test checks a rule over 300 frames and not a fixed order. The same
// point twice in a row is not ruled out.
TEST_F(PatrolRoute, RandomModeNeverPicksThePointThatWouldHaveComeNext) {
    route({{6, 0, 0}, {0, 0, 6}, {-6, 0, 0}, {0, 0, -6}});
    patrol.continuePatrolMode = ContinuePatrolMode::Reset;
    patrol.patrolMode = PatrolMode::Random;
    begin();
    fsm.ChangeActiveState(&patrol);
    const std::vector<int> headedFor = walk(300);
    std::set<int> seen;
    for (std::size_t i = 0; i < headedFor.size(); ++i) {
        ASSERT_GE(headedFor[i], 0);
        ASSERT_LT(headedFor[i], 4);
        seen.insert(headedFor[i]);
        if (i > 0) {
            // After point 3 the comparison is with 4, which is no index, so the step from the last
            // point back to 0 is not restricted here.
            EXPECT_NE(headedFor[i], headedFor[i - 1] + 1) << "frame " << i;
        }
    }
    // Shows that the excluded point varies with the current one: over the whole walk none of the
    // four is left out.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PatrolRoute, EntryChoosesWhereToContinue) {
    struct Case {
        const char* what;
        ContinuePatrolMode mode;
        Vec3 enemyAt;
        int index;
        int expected;
        int expectedDirection;
    };
    // From (0,0,8) the nearest point is P1, 2 m away, and the one after it is P2. From (-8,0,0)
    // the nearest is P2, and the one after it wraps round to P0.
    route({{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}});
    const Case cases[] = {
        {"reset", ContinuePatrolMode::Reset, {0, 0, 8}, 2, 0, 1},
        {"continue", ContinuePatrolMode::ContinuePrevious, {0, 0, 8}, 2, 2, -1},
        {"nearest", ContinuePatrolMode::NearestNode, {0, 0, 8}, 0, 1, -1},
        {"nearest, first", ContinuePatrolMode::NearestNode, {8, 0, 0}, 2, 0, -1},
        {"after the nearest", ContinuePatrolMode::NearestNextNode, {0, 0, 8}, 0, 2, -1},
        {"after the nearest, which is the last", ContinuePatrolMode::NearestNextNode, {-8, 0, 0}, 1, 0, -1},
    };
    begin();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Leaves the patrol before the enemy is moved and the fields are set, so that the
        // following change is a real entry from another state.
        fsm.ChangeActiveState(&start);
        placeEnemy(k.enemyAt);
        patrol.continuePatrolMode = k.mode;
        // The index is preset to a value that differs from the expected one, except for
        // "continue", where keeping it is the point.
        patrol.currentPatrolPoint = k.index;
        // Preset to backwards, so that a reset shows as 1. The other modes choose an index but
        // leave the direction alone.
        patrol.patrolDirection = -1;
        fsm.ChangeActiveState(&patrol);
        EXPECT_EQ(patrol.currentPatrolPoint, k.expected);
        EXPECT_EQ(patrol.patrolDirection, k.expectedDirection);
    }
    std::set<int> picked;
    patrol.continuePatrolMode = ContinuePatrolMode::Random;
    // Enters the patrol again and again without a frame between, as the index is chosen on entry.
    // Sixty tries make it very unlikely that one of the three points is missed.
    for (int i = 0; i < 60; ++i) {
        fsm.ChangeActiveState(&patrol);
        ASSERT_GE(patrol.currentPatrolPoint, 0);
        ASSERT_LT(patrol.currentPatrolPoint, 3);
        picked.insert(patrol.currentPatrolPoint);
    }
    EXPECT_EQ(picked.size(), 3u);
}

TEST_F(PatrolRoute, APointIsReachedStrictlyWithinTheThresholdAndWithCorneringOnlyAtTheClosestApproach) {
    // The state's object faces +z; one frame of 1/64 s at 1 m/s, ten frames ahead: 0.156 m.
    struct Case {
        bool cornering;
        Vec3 point;
        bool reached;
    };
    const Case cases[] = {
        {false, {0, 0, 0.3f}, true},   // inside 0.5 m
        {false, {0, 0, -0.3f}, true},  //
        {false, {0, 0, 0.5f}, false},  // exactly at the threshold
        {true, {0, 0, 0.3f}, false},   // ahead: walking on brings the enemy nearer
        {true, {0, 0, -0.3f}, true},   // behind: it only gets farther
        {true, {0, 0, 0.6f}, false},   // outside the threshold anyway
    };
    begin();
    // With cornering, the distance now is compared with the one ten frames on, at z = 0.156. To
    // the point at 0.3 it shrinks from 0.3 to 0.144 m, so the point is not yet reached; to the one
    // at -0.3 it grows to 0.456 m, so this is the closest approach.
    for (const Case& k : cases) {
        patrol.useAccurateCornering = k.cornering;
        EXPECT_EQ(
            patrol.CheckIfWithinThreshold(Vec3(0), k.point, patrol.GetSquarePointDistanceThreshold(0.5f)),
            k.reached)
            << k.cornering << " " << k.point.z;
    }
}

// Unlike the idle state's target, the helper outlives the visit: the second entry finds the same
// object and does not add another child.
TEST_F(PatrolRoute, TheHelperAheadIsMadeOnceAndIsTheTurnTarget) {
    route({{6, 0, 0}, {0, 0, 6}});
    begin();
    fsm.ChangeActiveState(&patrol);
    SceneObject* helper = patrol.rotationHelper.get();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->name(), "RotationHelper");
    EXPECT_EQ(helper->parent(), &fsm.object());
    // Given in the enemy's local space, one metre ahead, so it turns with the enemy and as a turn
    // target keeps the present heading.
    EXPECT_EQ(helper->transform().localPosition(), Vec3(0, 0, 1));
    EXPECT_EQ(fsm.lastKnownTarget.get(), helper);
    fsm.ChangeActiveState(&start);
    fsm.ChangeActiveState(&patrol);
    EXPECT_EQ(patrol.rotationHelper.get(), helper);
    EXPECT_EQ(fsm.object().childCount(), 2u) << "the eye and the one helper";
}

// No route is built, so the group stays null. Two entries and ten frames of patrol follow, and the
// warning must still come only once.
TEST_F(PatrolRoute, WithoutGroupOrPointsItWarnsOnceAndStandsOnItsOwnPlace) {
    placeEnemy(Vec3(3, 0, 4));
    begin();
    fsm.ChangeActiveState(&patrol);
    w.step(5);
    fsm.ChangeActiveState(&start);
    fsm.ChangeActiveState(&patrol);
    w.step(5);
    EXPECT_EQ(
        w.capture.count(LogLevel::Warning,
                        "The variable 'patrolPointsGroup' is unassigned for the 'Patrol' state on spider"),
        1u);
    // The patrol fills its list with two references to the enemy itself. It then has a valid
    // target without special treatment, and the destination below is the enemy's own position.
    EXPECT_EQ(names(patrol.patrolPoints), (std::vector<std::string>{"spider", "spider"}));
    EXPECT_EQ(fsm.currentDestination, Vec3(3, 0, 4));
    EXPECT_EQ(fsm.current(), &patrol);
}

TEST_F(PatrolRoute, SettingPointsAtRunTime) {
    route({{6, 0, 0}, {0, 0, 6}, {-6, 0, 0}});
    begin();
    // A copy, not a reference, since the list itself is what the next call might change.
    const std::vector<ObjectRef> before = patrol.patrolPoints;

    // The list is written out as a vector of references, as there is also an overload that takes a
    // group object.
    patrol.SetPatrolPoints(std::vector<ObjectRef>{points[2]});
    EXPECT_EQ(w.capture.count(LogLevel::Warning,
                              "In order to set patrol points, the array must contain at least two points"),
              1u);
    EXPECT_EQ(patrol.patrolPoints, before) << "a single point is refused";

    // Index and direction are set to values that a reset must change: 2 would lie outside the new
    // list of two points.
    patrol.currentPatrolPoint = 2;
    patrol.patrolDirection = -1;
    patrol.SetPatrolPoints(std::vector<ObjectRef>{points[2], points[0]});
    // A list given directly keeps its order, here P2 before P0. Sorting by name applies to points
    // taken from a group, as the next call shows.
    EXPECT_EQ(names(patrol.patrolPoints), (std::vector<std::string>{"P2", "P0"}));
    EXPECT_EQ(patrol.currentPatrolPoint, 1) << "a reset heads for the point after the first";
    EXPECT_EQ(patrol.patrolDirection, 1);

    patrol.SetPatrolPoints(points[0]->parent());
    EXPECT_EQ(names(patrol.patrolPoints), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_EQ(patrol.currentPatrolPoint, 1);
    // The machine is still in "Start", so the patrol state answers this message without being the
    // active state.
    fsm.object().sendMessage(msg::GetNextPatrolPoint, Receiver::Required);
    EXPECT_EQ(patrol.currentPatrolPoint, 2) << "the message advances the patrol";
    EXPECT_EQ(patrol.GetCurrentPatrolTarget(), points[2]);

    // The cast picks the overload for a group. A null group empties the list, whereas a list with
    // a single point is refused and leaves the old points in place.
    patrol.SetPatrolPoints(static_cast<SceneObject*>(nullptr));
    EXPECT_TRUE(patrol.patrolPoints.empty());
    // Code that asks for the current target has to expect null when there are no points.
    EXPECT_EQ(patrol.GetCurrentPatrolTarget(), nullptr);
}

// Here a navigation agent does the walking and the enemy is not placed by hand, so the points are
// reached by real movement.
TEST(PatrolWalk, AnAgentWalksTheLoopInOrder) {
    AiWorld w(true);
    AIBehaviors& fsm = w.enemy("spider", Vec3(0), true);
    PatrolState& patrol = w.state<PatrolState>(fsm, "Patrol");
    SceneObject& group = w.world.createObject("Route");
    const Vec3 at[] = {{4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    for (int i = 0; i < 3; ++i)
        w.world.createObject("P" + std::to_string(i), &group).transform().setPosition(at[i]);
    patrol.patrolPointsGroup = &group;
    // The seven legs are about 31 m long, as the way from P2 back to P0 is a diagonal of 5.7 m. At
    // 3 m/s that takes between 10 and 11 s, well within the limit of 20 s below.
    patrol.movementSpeed = 3;
    patrol.continuePatrolMode = ContinuePatrolMode::Reset;
    fsm.initialState = &patrol;
    w.activate(fsm);

    std::vector<int> order;
    // The frame limit ends the loop if the enemy gets stuck; the list is then too short and the
    // comparison fails instead of the test hanging.
    for (int frame = 0; frame < 64 * 20 && order.size() < 7; ++frame) {
        const int before = patrol.currentPatrolPoint;
        w.step();
        // The index moves on when a point is reached, so the value from before the frame is the
        // point just reached.
        if (patrol.currentPatrolPoint != before) order.push_back(before);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

}  // namespace
}  // namespace pavouk::ai_test
