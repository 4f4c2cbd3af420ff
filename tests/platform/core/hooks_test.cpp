/*
 * Checks when the world calls a component's hooks as objects are built, stepped, switched on and
 * off and destroyed. Recorder components write "label:hook" entries to one shared journal, which
 * is emptied before each test and again wherever a check should see only later calls. Objects are
 * mostly built in stages: the object, then its component, then the label, then activation. The
 * label has to be set before activation, because awake and enable run there and already write it.
 */
#include <gtest/gtest.h>

#include "core/world_internal.h"
#include "recorder.h"

namespace pavouk::testing {
namespace {

struct HooksTest : ::testing::Test {
    Log log;
    World world{log};
    void SetUp() override { journal().clear(); }
    // The component is constructed through its type description and comes back as a base
    // reference, hence the cast. With no parent the object becomes a root.
    Recorder& spawn(const std::string& label, SceneObject* parent = nullptr) {
        SceneObject& o = WorldInternal::constructObject(world, label, parent);
        auto& r = static_cast<Recorder&>(WorldInternal::constructComponent(world, o, typeOf<Recorder>()));
        r.label = label;
        WorldInternal::activateConstructed(world, o);
        return r;
    }
};

TEST_F(HooksTest, FirstFramesRunHooksInOrder) {
    spawn("a");
    spawn("b");
    // Each object is awake and enabled before spawn() returns, while start waits for the next
    // step.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    journal().clear();
    world.step(1.0f / 60);
    // Every phase runs over all objects before the next begins, so b has started before a is first
    // updated.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
    journal().clear();
    world.step(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:update", "b:update", "a:late", "b:late"}));
}

// Spawns a recorder from its own update, once.
class Spawner : public Recorder {
public:
    static constexpr std::string_view kTypeName = "Spawner";
    static void describe(TypeBuilder<Spawner>& t) { t.base<Recorder>(); }
    int updates = 0;
    void update() override {
        Recorder::update();
        // Waits for the second update so that the test can first run a frame without a spawn;
        // comparing with exactly 2 keeps it from spawning again.
        if (++updates != 2) return;
        SceneObject& o = WorldInternal::constructObject(world(), "late", nullptr);
        static_cast<Recorder&>(WorldInternal::constructComponent(world(), o, typeOf<Recorder>())).label = "c";
        WorldInternal::activateConstructed(world(), o);
    }
};

TEST_F(HooksTest, ObjectSpawnedMidFrameStartsNextFrame) {
    SceneObject& o = WorldInternal::constructObject(world, "s", nullptr);
    static_cast<Recorder&>(WorldInternal::constructComponent(world, o, typeOf<Spawner>())).label = "s";
    WorldInternal::activateConstructed(world, o);
    world.step(0.1f);
    journal().clear();
    world.step(0.1f);  // the spawn happens in this update
    // Activation runs awake and enable on the spot, inside the spawner's update. The newcomer gets
    // no start, update or late in that frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"s:update", "c:awake", "c:enable", "s:late"}));
    journal().clear();
    world.step(0.1f);
    // The start comes before any update of the frame, even that of the older object.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c:start", "s:update", "c:update", "s:late", "c:late"}));
}

TEST_F(HooksTest, DestructionTakesEffectAtEndOfFrame) {
    Recorder& a = spawn("a");
    Recorder& child = spawn("kid", &a.object());
    world.step(0.1f);
    const ObjectRef ref(&a.object());
    const ObjectRef childRef(&child.object());
    journal().clear();
    // Only marks the object: it and its child still get their update and late hooks in the coming
    // step. At the end of that frame the whole subtree is disabled first and destroyed afterwards,
    // parent before child both times.
    world.destroy(a.object());
    EXPECT_TRUE(ref) << "still there until the frame ends";
    world.step(0.1f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:update", "kid:update", "a:late", "kid:late",
                                                   "a:disable", "kid:disable", "a:destroy", "kid:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.objectCount(), 0u);
    // A new object may take the freed slot; the old handle must still read as missing.
    SceneObject& again = world.createObject("again");
    // The index is the same for both objects, so the old reference cannot be judged by index
    // alone.
    EXPECT_EQ(again.handle().index, ref.handle().index);
    EXPECT_FALSE(ref);
}

TEST_F(HooksTest, DelayedDestructionWaitsForGameTime) {
    Recorder& a = spawn("a");
    const ObjectRef ref(&a.object());
    world.destroy(a.object(), 0.5f);
    world.step(0.25f);
    EXPECT_TRUE(ref);
    world.time().timeScale = 0;
    // These steps would add 2.5 s if real time counted, five times the delay.
    for (int i = 0; i < 10; ++i) world.step(0.25f);
    EXPECT_TRUE(ref) << "stands still at time scale 0";
    world.time().timeScale = 1;
    // Game time now reaches 0.25 + 0 + 0.25 = 0.5 s. These values are exact in binary, so the sum
    // meets the delay without rounding error.
    world.step(0.25f);
    EXPECT_FALSE(ref);
}

TEST_F(HooksTest, ActivationRunsEnableAndDisableThroughTheHierarchy) {
    Recorder& parent = spawn("p");
    Recorder& kid = spawn("k", &parent.object());
    world.step(0.1f);
    journal().clear();
    // Hooks run inside the call, with no step needed. The child keeps its own active flag and is
    // off only through its parent, which is why it returns by itself when the parent is switched
    // on again.
    parent.object().setActive(false);
    EXPECT_FALSE(kid.object().activeInHierarchy());
    EXPECT_TRUE(kid.object().activeSelf());
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:disable", "k:disable"}));
    journal().clear();
    world.step(0.1f);
    EXPECT_TRUE(journal().empty()) << "inactive objects are not visited";
    parent.object().setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:enable", "k:enable"}));
}

TEST_F(HooksTest, ObjectCreatedInactiveAwakesOnlyWhenActivated) {
    SceneObject& o = WorldInternal::constructObject(world, "x", nullptr);
    // Must come before activation, which then leaves the component without even its awake.
    o.setActive(false);
    static_cast<Recorder&>(WorldInternal::constructComponent(world, o, typeOf<Recorder>())).label = "x";
    WorldInternal::activateConstructed(world, o);
    world.step(0.1f);
    EXPECT_TRUE(journal().empty());
    o.setActive(true);
    world.step(0.1f);
    // Nothing was lost by waiting: the full sequence runs in order, with awake and enable from
    // setActive() and the rest from one step.
    EXPECT_EQ(journal(), (std::vector<std::string>{"x:awake", "x:enable", "x:start", "x:update", "x:late"}));
}

TEST_F(HooksTest, DisabledComponentSkipsFrameHooksAndStartUntilEnabled) {
    SceneObject& o = WorldInternal::constructObject(world, "x", nullptr);
    auto& r = static_cast<Recorder&>(WorldInternal::constructComponent(world, o, typeOf<Recorder>()));
    r.label = "x";
    // Disabling the component differs from switching its object off: awake still runs on
    // activation, but enable and start are held back.
    r.setEnabled(false);
    WorldInternal::activateConstructed(world, o);
    world.step(0.1f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"x:awake"})) << "awake runs even while disabled";
    journal().clear();
    r.setEnabled(true);
    world.step(0.1f);
    // Awake is not repeated, and the delayed start still comes before the first update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"x:enable", "x:start", "x:update", "x:late"}));
}

}  // namespace
}  // namespace pavouk::testing
