/*
 * Sends named messages through a small tree of objects and checks which components get them and
 * how the argument is converted. Components bind message names to methods in describe(), and
 * sending looks up the name, so the sender needs no knowledge of the receiving type. The fixture's
 * counters show who was reached, and the captured log shows what was reported.
 */
#include <gtest/gtest.h>

#include <array>

#include "recorder.h"

namespace pavouk::testing {
namespace {

namespace msg {
inline const Message<float> Damage{"Damage"};
inline const Message<void> Ping{"Ping"};
}  // namespace msg

// Receives Damage as a float, counts Pings.
class Hurtable : public Component {
public:
    static constexpr std::string_view kTypeName = "Hurtable";
    static void describe(TypeBuilder<Hurtable>& t) {
        // The name given here is what a sender must use, and the method may be called something
        // else, as ping is. The msg:: prefix is needed because Damage alone means the method
        // inside this class.
        t.operation(msg::Damage, &Hurtable::Damage).operation(msg::Ping, &Hurtable::ping);
        // Registered by plain string, with no typed Message behind it, so the tests reach it
        // through deliver() and a Name.
        t.operation("setName", &Hurtable::setName);
    }
    float taken = 0;
    int pings = 0;
    std::string name;
    void Damage(float amount) { taken += amount; }
    void ping() { ++pings; }
    void setName(std::string n) { name = std::move(n); }
};

// Takes Damage as a whole number, the way buildings do.
class WholeHurtable : public Component {
public:
    static constexpr std::string_view kTypeName = "WholeHurtable";
    // The message carries a float but this handler takes an int, so the value is converted on
    // delivery.
    static void describe(TypeBuilder<WholeHurtable>& t) { t.operation(msg::Damage, &WholeHurtable::Damage); }
    int taken = 0;
    void Damage(int amount) { taken += amount; }
};

// Members are built in the order written and each one uses those above it: the log first, then the
// world, the chain top > mid > leaf, and last a Hurtable on each. Moving one up would use
// something not yet built.
struct MessagesTest : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    SceneObject& top = world.createObject("top");
    SceneObject& mid = world.createObject("mid", &top);
    SceneObject& leaf = world.createObject("leaf", &mid);
    Hurtable& hTop = top.addComponent<Hurtable>();
    Hurtable& hMid = mid.addComponent<Hurtable>();
    Hurtable& hLeaf = leaf.addComponent<Hurtable>();
    std::vector<float> taken() const { return {hTop.taken, hMid.taken, hLeaf.taken}; }
};

TEST_F(MessagesTest, ThreeDeliveriesReachTheirObjects) {
    // Object reaches the target alone, Upwards the target and its ancestors, Broadcast the target
    // and its descendants. From mid the last two give {1, 1, 0} and {0, 1, 1}.
    struct Case {
        Delivery delivery;
        int target;  // 0 top, 1 mid, 2 leaf
        std::vector<float> expected;
    };
    const Case cases[] = {
        {Delivery::Object, 1, {0, 1, 0}},    {Delivery::Upwards, 2, {1, 1, 1}},
        {Delivery::Upwards, 1, {1, 1, 0}},   {Delivery::Broadcast, 1, {0, 1, 1}},
        {Delivery::Broadcast, 0, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // The handlers add up what they get, so the totals are cleared for each row.
        hTop.taken = hMid.taken = hLeaf.taken = 0;
        SceneObject& target = *std::array{&top, &mid, &leaf}[c.target];
        const float amount = 1;
        target.deliver(msg::Damage.name, Arg(amount), c.delivery, Receiver::Optional);
        EXPECT_EQ(taken(), c.expected)
            << "delivery " << static_cast<int>(c.delivery) << " to " << target.name();
    }
}

TEST_F(MessagesTest, DisabledComponentsReceiveInactiveObjectsDoNot) {
    hMid.setEnabled(false);
    leaf.setActive(false);
    top.broadcastMessage(msg::Damage, 2.0f);
    // Disabling mid's component doesn't stop its message, but the inactive leaf is passed over.
    EXPECT_EQ(taken(), (std::vector<float>{2, 2, 0}));
    // An inactive object counts as having no receiver even though its component handles Damage, so
    // a required send is an error.
    leaf.sendMessage(msg::Damage, 5.0f, Receiver::Required);
    EXPECT_EQ(hLeaf.taken, 0);
    EXPECT_EQ(captured.count(LogLevel::Error, "\"Damage\" sent to 'leaf' has no receiver"), 1u);
}

TEST_F(MessagesTest, ReceiverRequiredNamesMessageAndObject) {
    SceneObject& lonely = world.createObject("lonely");
    lonely.sendMessage(msg::Ping);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u) << "optional receivers log nothing";
    lonely.sendMessage(msg::Ping, Receiver::Required);
    EXPECT_EQ(captured.count(LogLevel::Error, "message \"Ping\" sent to 'lonely' has no receiver"), 1u);
    mid.sendMessage(msg::Ping, Receiver::Required);
    EXPECT_EQ(hMid.pings, 1);
    // The total is still 1, so the send to mid, which has a receiver, added no error.
    EXPECT_EQ(captured.count(LogLevel::Error), 1u);
}

TEST_F(MessagesTest, DecimalDamageReachesWholeNumberHandlersTruncated) {
    auto& whole = leaf.addComponent<WholeHurtable>();
    for (float amount : {2.9f, 0.5f, -1.7f}) leaf.sendMessage(msg::Damage, amount);
    // The fraction is cut towards zero for each message: 2.9 gives 2, 0.5 gives 0 and -1.7 gives
    // -1. Rounding down would make the last one -2.
    EXPECT_EQ(whole.taken, 2 + 0 - 1);
}

TEST_F(MessagesTest, LooselyTypedArgumentsFromSceneData) {
    const Value text = std::string("boss");
    mid.deliver(Name("setName"), Arg(text), Delivery::Object, Receiver::Required);
    EXPECT_EQ(hMid.name, "boss");
    // A whole number is accepted where the handler wants a float.
    const Value number = 3;
    mid.deliver(Name("Damage"), Arg(number), Delivery::Object, Receiver::Optional);
    EXPECT_EQ(hMid.taken, 3);
    const Value wrong = std::string("x");
    mid.deliver(Name("Damage"), Arg(wrong), Delivery::Object, Receiver::Optional);
    // Receiver::Optional excuses a missing receiver, not an argument of the wrong type, so this is
    // still reported.
    EXPECT_EQ(captured.count(LogLevel::Error, "operation \"Damage\" of Hurtable on 'mid' wants float"), 1u);
}

}  // namespace
}  // namespace pavouk::testing
