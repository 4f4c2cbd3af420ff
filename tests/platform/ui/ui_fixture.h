#pragma once
// A world with scripted input and a headless UI on a 1280x720 screen (canvas scale 1), stepped at
// 1/60 s, and a receiver component that records the operations UI bindings call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/ui_service.h"

namespace pavouk::ui_test {

constexpr float kFrame = 1.0f / 60.0f;

/// Records each call of its operations as "name(argument)".
class Receiver : public Component {
public:
    static constexpr std::string_view kTypeName = "Receiver";
    static void describe(TypeBuilder<Receiver>& t) {
        t.operation("konec", &Receiver::konec)
            .operation("Pressed", &Receiver::Pressed)
            .operation("count", &Receiver::count)
            .operation("setSpeed", &Receiver::setSpeed)
            .operation("ChangeToScene", &Receiver::ChangeToScene);
    }
    std::vector<std::string> calls;
    void konec() { calls.push_back("konec()"); }
    void Pressed(bool next) { calls.push_back(cat("Pressed(", next, ")")); }
    void count(int n) { calls.push_back(cat("count(", n, ")")); }
    void setSpeed(float v) { calls.push_back(cat("setSpeed(", v, ")")); }
    void ChangeToScene(std::string scene) { calls.push_back("ChangeToScene(" + scene + ")"); }
};

struct UiFixture : ::testing::Test {
    Log log;
    LogCapture captured{log};
    World world{log};
    InputService& input = world.addService(std::make_unique<InputService>(log));
    ScriptedInput& script = static_cast<ScriptedInput&>(input.addSource(std::make_unique<ScriptedInput>()));
    UiService& ui = world.addService(std::make_unique<UiService>(world));
    SceneObject& canvasObject = world.createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    SceneObject& receiverObject = world.createObject("Player");
    Receiver& receiver = receiverObject.addComponent<Receiver>();

    /// A child of `parent` (the canvas by default) with a fixed-size rectangle whose top left is `min`.
    SceneObject& place(const std::string& name, Vec2 min, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent ? parent : &canvasObject);
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = min;
        rt.sizeDelta = size;
        return o;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    /// Taps at `at` in the coming frame and runs until the click has been delivered (clicks reach their
    /// operations at the start of the frame after the release). ImGui needs one frame to know its
    /// window before it hit-tests, so the first frames are run first.
    void click(Vec2 at) {
        if (input.frame() < 2) steps(static_cast<int>(2 - input.frame()));
        script.at(input.frame()).click(at);
        steps(3);
    }

    /// A drag in the coming frames, run until its release has been delivered.
    void drag(Vec2 from, Vec2 to, int frames) {
        if (input.frame() < 2) steps(static_cast<int>(2 - input.frame()));
        script.at(input.frame()).drag(from, to, frames);
        steps(frames + 3);
    }
};

}  // namespace pavouk::ui_test
