// Trigger enter/stay/exit across steps, and what leaving a trigger by other means reports.

#include "physics_fixture.h"

namespace pavouk::testing {
namespace {

struct Triggers : PhysicsTest {
    BoxCollider* zone = nullptr;
    void SetUp() override {
        zone = &box("zone", {0, 0, 0}, Vec3(2));
        zone->isTrigger = true;
        recorder(zone->object());
    }
    /// A kinematic box that game code moves by its transform.
    BoxCollider& visitor(const std::string& name, const Vec3& at) {
        BoxCollider& b = box(name, at, Vec3(0.5f));
        body(b).isKinematic = true;
        recorder(b.object());
        return b;
    }
};

TEST_F(Triggers, EnterStayExitInOrderOnBothSides) {
    BoxCollider& v = visitor("cart", {-3, 0, 0});
    steps(2);
    EXPECT_TRUE(journal.empty());
    // Through the zone along x at 0.5 per frame: inside from x = -1.25 to 1.25.
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        v.transform().setPosition(v.transform().position() + Vec3(0.5f, 0, 0));
        const std::size_t mark = journal.size();
        steps(1);
        for (const auto& line : since(mark)) seen.push_back(std::to_string(i) + " " + line);
    }
    const std::vector<std::string> expected = {
        "3 zone:enter:cart", "3 cart:enter:zone",  // at x = -1
        "4 zone:stay:cart",  "4 cart:stay:zone",  "5 zone:stay:cart", "5 cart:stay:zone",
        "6 zone:stay:cart",  "6 cart:stay:zone",  "7 zone:stay:cart", "7 cart:stay:zone",
        "8 zone:exit:cart",  "8 cart:exit:zone",  // at x = 1.5: clear
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Triggers, StaticCollidersDoNotTriggerButTriggersOnBodiesSeeThem) {
    box("rock", {0, 0, 0}, Vec3(0.5f));
    steps(3);
    EXPECT_TRUE(journal.empty()) << "two statics never meet";

    // A trigger riding on a kinematic body does see the static rock.
    SceneObject& car = object("car", {5, 0, 0});
    car.addComponent<RigidBody>().isKinematic = true;
    BoxCollider& aura = box("aura", {5, 0, 0}, Vec3(1), &car);
    aura.isTrigger = true;
    recorder(car);
    steps(1);
    car.transform().setPosition({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"car:enter:rock"}))
        << "the hook reaches the body's object; another trigger is no partner";
    EXPECT_EQ(aura.attachedRigidbody(), car.getComponent<RigidBody>());
}

TEST_F(Triggers, DestroyedBodyInsideSendsOneExitToTheTrigger) {
    BoxCollider& v = visitor("cart", {0, 0, 0});
    steps(2);
    ASSERT_EQ(journal.front(), "zone:enter:cart");
    const std::size_t mark = journal.size();
    world.destroy(v.object());
    steps(1);  // destruction at the end of this frame
    EXPECT_EQ(since(mark), (std::vector<std::string>{"zone:stay:cart", "cart:stay:zone", "zone:exit:cart"}));
    const std::size_t after = journal.size();
    // A new object in the same place (perhaps in the freed slot) is a newcomer, not the old one.
    visitor("cart2", {0, 0, 0});
    steps(1);
    EXPECT_EQ(since(after), (std::vector<std::string>{"zone:enter:cart2", "cart2:enter:zone"}));
}

TEST_F(Triggers, DisabledOrDeactivatedColliderLeavesAndComesBack) {
    BoxCollider& v = visitor("cart", {0, 0, 0});
    steps(1);
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"collider disabled", [&](bool on) { v.setEnabled(on); }},
        {"object deactivated", [&](bool on) { v.object().setActive(on); }},
        {"trigger disabled", [&](bool on) { zone->setEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t mark = journal.size();
        c.set(false);
        EXPECT_EQ(since(mark).size(), 1u) << "one exit, at once, to the side that stays";
        steps(2);
        EXPECT_EQ(since(mark).size(), 1u) << "nothing while out";
        mark = journal.size();
        c.set(true);
        steps(1);
        const auto back = since(mark);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0], "zone:enter:cart");
        EXPECT_EQ(back[1], "cart:enter:zone");
    }
}

// Takes the pickup on entry: its own trigger switches off from inside the hook.
class Pickup : public Component {
public:
    static constexpr std::string_view kTypeName = "Pickup";
    static void describe(TypeBuilder<Pickup>&) {}
    int taken = 0;
    void onTriggerEnter(Collider&) override {
        ++taken;
        getComponent<BoxCollider>()->setEnabled(false);
    }
};

TEST_F(Triggers, ColliderSwitchedOffInsideAHookEndsCleanly) {
    Pickup& pickup = zone->object().addComponent<Pickup>();
    // Two colliders of one body enter together: the first entry takes the box.
    SceneObject& player = object("player", {0, 0, 0});
    player.addComponent<RigidBody>().isKinematic = true;
    box("left", {-0.3f, 0, 0}, Vec3(0.4f), &player);
    box("right", {0.3f, 0, 0}, Vec3(0.4f), &player);
    recorder(player);
    steps(3);
    EXPECT_EQ(pickup.taken, 1);
    // The player heard its first entry and both exits; the second entry was dropped.
    EXPECT_EQ(journal, (std::vector<std::string>{"zone:enter:left", "player:enter:zone", "player:exit:zone",
                                                 "player:exit:zone"}));
}

TEST_F(Triggers, SleepingBodyKeepsStaying) {
    zone->transform().setPosition({0, 1, 0});
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& crate = box("crate", {0, 0.5f, 0}, Vec3(1));
    RigidBody& rb = body(crate);
    recorder(crate.object());
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rb.isSleeping());
    const std::size_t mark = journal.size();
    steps(5);
    const auto later = since(mark);
    ASSERT_EQ(later.size(), 10u);
    for (const auto& line : later) EXPECT_NE(line.find(":stay:"), std::string::npos) << line;
}

TEST_F(Triggers, CharacterMoverEntersAndLeaves) {
    box("floor", {0, -1.5f, 0}, {60, 1, 60});
    auto& cc = object("player", {-4, 0, 0}).addComponent<CharacterController>();
    cc.height = 2;
    recorder(cc.object());
    std::vector<std::string> hooks;
    for (int i = 0; i < 60; ++i) {
        cc.move(Vec3(8 * kDt * 2, -1, 0));
        const std::size_t mark = journal.size();
        steps(1);
        for (const auto& line : since(mark))
            if (line.find(":stay:") == std::string::npos) hooks.push_back(line);
    }
    EXPECT_EQ(hooks, (std::vector<std::string>{"zone:enter:player", "player:enter:zone", "zone:exit:player",
                                               "player:exit:zone"}));
}

}  // namespace
}  // namespace pavouk::testing
