// The animation records a machine plays by name.

#include <gtest/gtest.h>

#include "ai/ai_fixture.h"
#include "ai/core/ai_animation_state.h"

namespace pavouk::ai_test {
namespace {

TEST(AnimationRecords, TheFirstRecordOfANameWinsAndAGoneOneGivesWayToTheNext) {
    AiWorld w;
    SceneObject& o = w.world.createObject("Animations");
    o.setActive(false);
    auto& records = o.addComponent<AIAnimationStates>();
    auto record = [&](const std::string& name) -> AIAnimationState& {
        SceneObject& holder = w.world.createObject(name, &o);
        auto& r = holder.addComponent<AIAnimationState>();
        r.name = name;
        records.states.emplace_back(&r);
        return r;
    };
    AIAnimationState& walk = record("walk");
    AIAnimationState& bite = record("attack");
    AIAnimationState& secondBite = record("attack");
    o.setActive(true);  // the records are known from here on

    EXPECT_EQ(records.GetStateWithName("walk"), &walk);
    EXPECT_EQ(records.GetStateWithName("attack"), &bite);
    EXPECT_EQ(records.GetStateWithName("run"), nullptr);
    w.world.destroy(bite.object());
    w.step();
    EXPECT_EQ(records.GetStateWithName("attack"), &secondBite);
    // A record added after creation is found too.
    AIAnimationState& run = record("run");
    EXPECT_EQ(records.GetStateWithName("run"), &run);
}

}  // namespace
}  // namespace pavouk::ai_test
