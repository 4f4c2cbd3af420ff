/*
 * Exercises buttons, sliders, images and text through a fixture that provides a world, pointer
 * gestures, a captured log and a receiver whose operations leave a readable record such as
 * "count(3)". A typical test places widgets at a position and size, feeds pointer input or calls
 * the widget directly, then compares the recorded calls, values, alphas or vertex counts. Time
 * moves on only through the fixture, so fades and drawing are checked after an exact number of
 * steps. Googletest builds a new fixture for each test, so no widget or recorded call carries
 * over; the fill geometry test needs no fixture at all.
 */
#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/images.h"
#include "ui/slider.h"
#include "ui/text_label.h"
#include "ui_fixture.h"

namespace pavouk::ui_test {
namespace {

struct Buttons : UiFixture {
    // Binds the new button to the fixture's receiver, so a test only has to choose the operation
    // and argument kind. With a `parent` the button also depends on that object being active.
    Button& button(const std::string& name, Vec2 min, Vec2 size, SceneObject* parent = nullptr) {
        Button& b = place(name, min, size, parent).addComponent<Button>();
        b.target = &receiverObject;
        return b;
    }
};

TEST_F(Buttons, ClickCallsTheBoundOperationWithItsArgument) {
    struct Case {
        const char* operation;
        ButtonArgument argument;
        const char* call;
    };
    const Case cases[] = {
        {"konec", ButtonArgument::None, "konec()"},
        {"Pressed", ButtonArgument::Bool, "Pressed(True)"},
        {"count", ButtonArgument::Int, "count(3)"},
        {"setSpeed", ButtonArgument::Float, "setSpeed(2.5)"},
        {"ChangeToScene", ButtonArgument::String, "ChangeToScene(Hra 2)"},
    };
    Button& b = button("Go", {100, 100}, {200, 80});
    // All four argument values are set together and differ in kind, so a case passes only if
    // `argument` selects the right one; None must ignore them all.
    b.boolArgument = true;
    b.intArgument = 3;
    b.floatArgument = 2.5f;
    b.stringArgument = "Hra 2";
    for (const Case& c : cases) {
        b.operation = c.operation;
        b.argument = c.argument;
        // Cleared for each case, because the comparison below demands exactly one call and would
        // otherwise see those of earlier cases.
        receiver.calls.clear();
        click({150, 130});
        EXPECT_EQ(receiver.calls, std::vector<std::string>{c.call}) << c.operation;
    }
    EXPECT_EQ(captured.count(LogLevel::Error), 0u);
}

TEST_F(Buttons, OnlyAPressAndReleaseOnTheButtonClicks) {
    Button& b = button("Go", {100, 100}, {200, 80});
    b.operation = "konec";
    drag({150, 130}, {600, 500}, 3);  // pressed on it, released elsewhere
    drag({600, 500}, {150, 130}, 3);  // pressed elsewhere, released on it
    click({700, 130});                // beside it
    EXPECT_TRUE(receiver.calls.empty());
    drag({110, 110}, {250, 150}, 4);  // moving within it still clicks
    EXPECT_EQ(receiver.calls.size(), 1u);
}

// The buttons span x 100 to 300 and 150 to 350, so x = 200 lies on both and x = 120 only on the
// first. The one placed later wins the overlap, and count receives 0 because its intArgument is
// never set.
TEST_F(Buttons, TopmostCatchesThePointer) {
    Button& below = button("Below", {100, 100}, {200, 80});
    below.operation = "konec";
    Button& above = button("Above", {150, 100}, {200, 80});
    above.operation = "count";
    above.argument = ButtonArgument::Int;
    click({200, 120});  // where both lie
    click({120, 120});  // only the lower one
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"count(0)", "konec()"}));

    // A panel image on top shields both; inactive objects and non-interactable buttons do not click.
    SceneObject& panel = place("Panel", {0, 0}, {1280, 720});
    panel.addComponent<Image>().color = {0, 0, 0, 0.5f};
    receiver.calls.clear();
    click({120, 120});
    panel.setActive(false);
    below.interactable = false;
    click({120, 120});
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(Buttons, ButtonOnAHiddenPanelIsNotClickable) {
    // Only the parent's active flag changes here. The same click at the same point must fail and
    // then succeed, which shows that the button follows its parent's state.
    SceneObject& panel = place("Pause", {0, 0}, {1280, 720});
    Button& b = button("Resume", {100, 100}, {200, 80}, &panel);
    b.operation = "konec";
    panel.setActive(false);
    click({150, 130});
    EXPECT_TRUE(receiver.calls.empty());
    panel.setActive(true);
    click({150, 130});
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST_F(Buttons, SetActiveShowsAndHidesTheTarget) {
    // The target is the page itself rather than the receiver, so "setActive" has to work on a
    // plain object with no component added to it.
    SceneObject& page = world.createObject("Options");
    Button& open = button("Open", {0, 0}, {100, 100});
    open.target = &page;
    open.operation = "setActive";
    open.argument = ButtonArgument::Bool;
    // Starts hidden, so the first click has to change the state for the check to pass.
    page.setActive(false);
    open.boolArgument = true;
    open.click();
    EXPECT_TRUE(page.activeSelf());
    open.boolArgument = false;
    open.click();
    EXPECT_FALSE(page.activeSelf());
}

TEST_F(Buttons, BrokenBindingsAreLoggedNotFatal) {
    Button& b = button("Go", {0, 0}, {100, 100});
    b.operation = "noSuchOperation";
    b.click();
    EXPECT_EQ(captured.count(LogLevel::Error, "noSuchOperation"), 1u);
    b.operation = "Pressed";  // wants a bool, gets a string
    b.argument = ButtonArgument::String;
    b.click();
    EXPECT_EQ(captured.count(LogLevel::Error, "wants bool"), 1u);
    {
        SceneObject& gone = world.createObject("Gone");
        b.target = &gone;
        world.destroy(gone);
    }
    // A frame runs between destroying the target and clicking, so the button meets a target that
    // is really gone; `gone` must not be used from here on.
    steps(1);
    b.click();
    EXPECT_EQ(captured.count(LogLevel::Error, "no longer exists"), 1u);
    int clicks = 0;
    // The target is still the destroyed object. With no operation bound, the click must
    // nevertheless reach onClick.
    b.operation.clear();
    b.onClick = [&] { ++clicks; };
    b.click();
    EXPECT_EQ(clicks, 1);
}

struct Sliders : UiFixture {
    // Initialised by a call to the base fixture's place(), which works because bases are
    // constructed before members. The track runs from x = 340 to 940, so 6 units of x make one
    // unit of value in the 0 to 100 range.
    Slider& slider = place("Sens", {340, 300}, {600, 40}).addComponent<Slider>();
    std::vector<float> values;
    Sliders() {
        slider.minValue = 0;
        slider.maxValue = 100;
        slider.target = &receiverObject;
        slider.operation = "setSpeed";
        slider.onValueChanged = [this](float v) { values.push_back(v); };
    }
};

TEST_F(Sliders, DragSetsTheValueAndCallsTheOperationEachChange) {
    // (790 - 340) / 600 = 0.75, hence 75 on the 0 to 100 range. The drag only moves right, so the
    // announced values must never fall, and each one must come with one receiver call.
    drag({340, 320}, {790, 320}, 3);  // to 75 % of the track
    EXPECT_FLOAT_EQ(slider.value, 75);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 75);
    EXPECT_EQ(receiver.calls.size(), values.size());
    EXPECT_EQ(receiver.calls.back(), "setSpeed(75)");
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    // Dragging past the end clamps; the track's grip holds beyond its rectangle.
    drag({600, 320}, {1200, 500}, 3);
    EXPECT_FLOAT_EQ(slider.value, 100);
}

TEST_F(Sliders, WholeNumbersAndDirection) {
    slider.wholeNumbers = true;
    slider.maxValue = 5;
    slider.direction = SliderDirection::RightToLeft;
    // x = 550 is 0.35 from the left, so 0.65 from the right, and 0.65 * 5 = 3.25. Press and
    // release at one point must announce a single change.
    click({340 + 600 * 0.35f, 320});  // 65 % from the right end: 3.25 -> 3
    EXPECT_FLOAT_EQ(slider.value, 3);
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"setSpeed(3)"});
}

TEST_F(Sliders, SetValueClampsAndAnnouncesOnlyChanges) {
    slider.setValue(40);
    slider.setValue(40);
    slider.setValue(250);
    slider.setValue(-3);
    // The second 40 is silent, 250 is clamped to 100 and -3 to 0, leaving three announcements from
    // four calls.
    EXPECT_EQ(values, (std::vector<float>{40, 100, 0}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0);
    // An operation without argument reads the slider itself.
    slider.operation = "konec";
    slider.setNormalizedValue(0.5f);
    EXPECT_EQ(receiver.calls.back(), "konec()");
    EXPECT_FLOAT_EQ(slider.value, 50);
}

TEST_F(UiFixture, CrossFadeRunsOnGameOrUnscaledTime) {
    RawImage& flash = place("Pain", {0, 0}, {1280, 720}).addComponent<RawImage>();
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float expectedAfterHalfSecond;
    };
    const Case cases[] = {
        {false, 1, 0.5f},  // halfway through a one-second fade
        {false, 0, 1.0f},  // game time stands still
        {true, 0, 0.5f},   // unscaled time runs on
    };
    for (const Case& c : cases) {
        // Puts the alpha back to full before each case without a step in between; otherwise a case
        // would start from where the previous fade stopped.
        flash.crossFadeAlpha(1, 0, true);
        ASSERT_FLOAT_EQ(flash.fadeAlpha(), 1) << "a zero duration sets at once";
        world.time().timeScale = c.timeScale;
        flash.crossFadeAlpha(0, 1, c.ignoreTimeScale);
        // Thirty steps make half a second, so a one-second fade from 1 to 0 stands at 0.5 if its
        // clock is running.
        steps(30);
        EXPECT_NEAR(flash.fadeAlpha(), c.expectedAfterHalfSecond, 1e-3)
            << "unscaled " << c.ignoreTimeScale << " at time scale " << c.timeScale;
        EXPECT_NEAR(flash.drawColor().w, c.expectedAfterHalfSecond, 1e-3);
    }
    world.time().timeScale = 1;
    // Starts from the 0.5 left by the last case, so half of this one-second fade brings it to
    // 0.25.
    flash.crossFadeAlpha(0, 1, false);
    steps(30);
    flash.crossFadeAlpha(1, 0.5f, false);  // a new fade starts from where the old one is
    EXPECT_NEAR(flash.fadeAlpha(), 0.25f, 1e-3);
    // Fifteen steps are 0.25 s, half of the new fade: 0.25 + 0.75 / 2 = 0.625.
    steps(15);
    EXPECT_NEAR(flash.fadeAlpha(), 0.625f, 1e-3);
    steps(60);
    EXPECT_FLOAT_EQ(flash.fadeAlpha(), 1) << "ends at its target";
}

TEST(FilledImage, FillsFromItsOrigin) {
    const UiRect r{{10, 20}, {200, 100}};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        UiRect expected;
    };
    // Origin 1 anchors the horizontal fill at the right edge: a quarter of 200 is 50, so x = 10 +
    // 200 - 50 = 160. Y grows downwards, so filling half from the bottom starts at 20 + 50 = 70.
    // Amounts outside 0 to 1 are clamped, giving the whole rectangle for 1.7 and zero width for
    // -1.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {{10, 20}, {50, 100}}},
        {FillMethod::Horizontal, 1, 0.25f, {{160, 20}, {50, 100}}},
        {FillMethod::Vertical, 0, 0.5f, {{10, 70}, {200, 50}}},  // from the bottom
        {FillMethod::Vertical, 1, 0.5f, {{10, 20}, {200, 50}}},
        {FillMethod::Horizontal, 0, 1.7f, r},
        {FillMethod::Horizontal, 0, -1, {{10, 20}, {0, 100}}},
    };
    Image img;
    img.type = ImageType::Filled;
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        EXPECT_EQ(img.filledPart(r), c.expected)
            << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
    // fillAmount is still -1 from the last case, yet a Simple image must return the whole
    // rectangle.
    img.type = ImageType::Simple;
    EXPECT_EQ(img.filledPart(r), r);
}

TEST_F(UiFixture, PointerOverUiOnlyOverWidgetsThatCatchIt) {
    place("Go", {100, 100}, {200, 80}).addComponent<Button>();
    place("Label", {500, 100}, {200, 80}).addComponent<Text>().text = "Kill: 7";
    const struct {
        Vec2 at;
        bool over;
    } cases[] = {{{150, 120}, true}, {{550, 120}, false}, {{900, 600}, false}};
    std::int64_t frame = 0;
    // Schedules one pointer position per frame before any step runs, so the loop below has to take
    // exactly one step per case to stay aligned with the script.
    for (const auto& c : cases) script.at(frame++).pointerMove(c.at);
    for (const auto& c : cases) {
        steps(1);
        EXPECT_EQ(ui.isPointerOverUi(), c.over) << c.at.x << "," << c.at.y;
    }
    input.setCursorLocked(true);
    // The same point that counted as over the button in the first case, so only the lock can
    // change the answer.
    script.at(frame).pointerMove({150, 120});
    steps(1);
    EXPECT_FALSE(ui.isPointerOverUi()) << "a locked cursor belongs to the game";
}

TEST_F(UiFixture, TextDrawsIntoTheFrame) {
    steps(1);
    // Baseline for a frame without this text; comparing against it avoids assuming that the count
    // is zero.
    const int empty = ui.lastVertexCount();
    Text& t = place("Label", {0, 0}, {300, 50}).addComponent<Text>();
    t.text = "Health : 100";
    steps(1);
    EXPECT_GT(ui.lastVertexCount(), empty);
    EXPECT_EQ(captured.count(LogLevel::Error), 0u) << "the DejaVu fonts load";
}

TEST_F(UiFixture, ScreenTextsLastOneFrame) {
    steps(1);
    const int empty = ui.lastVertexCount();
    ui.drawScreenText({640, 360}, "Patrol", Vec4(1, 1, 0, 1));
    steps(1);
    const int one = ui.lastVertexCount();
    EXPECT_GT(one, empty);
    // Repeats the text of the previous frame and adds another, so a count above `one` means the
    // second text was drawn as well.
    ui.drawScreenText({640, 360}, "Patrol");
    ui.drawScreenText({100, 50}, "Seek and attack");
    ui.drawScreenText({100, 90}, "");  // nothing to draw
    steps(1);
    EXPECT_GT(ui.lastVertexCount(), one) << "each text is drawn";
    steps(1);
    EXPECT_EQ(ui.lastVertexCount(), empty) << "texts are not kept beyond their frame";
}

}  // namespace
}  // namespace pavouk::ui_test
