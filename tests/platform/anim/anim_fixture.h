#pragma once
// A world with a small model (Model → Arm → Hand) and an animation library without a content folder,
// for tests that add clips by hand and step frames of 1/8 s (exact in binary).

#include <gtest/gtest.h>

#include <string>

#include "anim/animation.h"
#include "anim/animation_library.h"
#include "anim/clip_file.h"
#include "core/world.h"

namespace pavouk::testing {

inline constexpr float kFrame = 0.125f;

/// Counts the clip events it receives.
class EventCounter : public Component {
public:
    static constexpr std::string_view kTypeName = "EventCounter";
    static void describe(TypeBuilder<EventCounter>& t) {
        t.operation("Bite", &EventCounter::Bite).operation("Hurt", &EventCounter::Hurt);
    }
    int bites = 0;
    std::vector<float> hurts;
    void Bite() { ++bites; }
    void Hurt(float amount) { hurts.push_back(amount); }
};

struct AnimFixture : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    AnimationLibrary& library = world.addService(std::make_unique<AnimationLibrary>(nullptr, log));
    SceneObject& model = world.createObject("Model");
    SceneObject& arm = world.createObject("Arm", &model);
    SceneObject& hand = world.createObject("Hand", &arm);

    /// Clips from clip-file text; the test fails if the text does not read cleanly.
    ClipSet clips(const std::string& text) {
        const std::size_t before = captured.lines().size();
        auto set = parseClipFile(text, "test.json", log);
        EXPECT_TRUE(set.has_value());
        EXPECT_EQ(captured.lines().size(), before) << "clip text logged something";
        return set ? *set : ClipSet{};
    }

    /// A clip player on `model` holding the clips of `text`.
    Animation& player(const std::string& text) {
        Animation& a = model.addComponent<Animation>();
        for (const auto& c : clips(text)) a.addClip(c);
        return a;
    }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace pavouk::testing
