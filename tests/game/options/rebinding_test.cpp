// Rebinding keys and buttons: the rules (an input another action has, or one the game keeps, is
// refused), the screen that listens for the next key, and the player's bindings file it writes and
// the next start reads.

#include <filesystem>

#include "input/bindings_file.h"
#include "options/key_bindings.h"
#include "options/rebinding_screen.h"
#include "player/player_fixture.h"
#include "shared/input_capture.h"
#include "ui/button.h"

namespace pavouk::player_test {
namespace {

// Turns a label into the index that rebind, pickKey and pickPad expect, so the tests do not depend
// on the order of the action table. An unknown label fails the test without stopping it and yields
// 0, so later failures in the same test may only mean that the first action was used instead.
std::size_t actionIndex(std::string_view label) {
    const auto actions = rebindableActions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].label == label) return i;
    ADD_FAILURE() << "no action " << label;
    return 0;
}

TEST(KeyBindings, EveryActionTheGameReadsIsRebindableAndTheDefaultsHaveNoConflict) {
    const InputBindings defaults = InputBindings::defaults();
    // Shared by all actions and both kinds of device, so an input given to two actions, or listed
    // twice for one, shows up as a repeat.
    std::vector<std::string> seen;
    for (const RebindableAction& a : rebindableActions()) {
        SCOPED_TRACE(std::string(a.label));
        // The part decides where the binding name is looked up. Move forward, for example, is the
        // positive side of the axis Vertical, so findButton would be the wrong lookup for it.
        if (a.part == BindingPart::Button)
            EXPECT_NE(defaults.findButton(a.binding), nullptr);
        else
            EXPECT_NE(defaults.findAxis(a.binding), nullptr);
        for (InputKind kind : {InputKind::KeyboardMouse, InputKind::Pad})
            for (const std::string& in : inputsOf(defaults, a, kind)) {
                // Counted before the push: the first use of an input counts 0, a second one counts
                // 1 and is reported under the action being traced.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), in), 0) << in << " twice";
                seen.push_back(in);
            }
    }
    // These are binding names, compared with a.binding and not with the label on the page:
    // "ThrowGrenade" here, "Throw grenade" where a label is wanted.
    for (const char* read : {"Shoot", "Jump", "Aim", "Reload", "ThrowGrenade", "Pause"}) {
        bool listed = false;
        for (const RebindableAction& a : rebindableActions()) listed = listed || a.binding == read;
        EXPECT_TRUE(listed) << read;
    }
}

TEST(KeyBindings, AnInputInUseOrKeptByTheGameIsRefusedAndChangesNothing) {
    // The refusal names the label of the action that holds the input. A second key counts as an
    // action of its own, so Fire is refused "pad a" although that input belongs to "Fire (second
    // key)". An input the action already has is accepted again, as with r on Reload.
    struct Case {
        const char* action;
        const char* input;
        const char* refusal;  // empty: accepted
    } cases[] = {
        {"Reload", "w", "W is already used by Move forward."},
        {"Reload", "mouse 0", "Left mouse is already used by Fire."},
        {"Fire", "pad a", "Pad A is already used by Fire (second key)."},
        {"Reload", "escape", "Escape is kept by the game and cannot be bound."},
        {"Reload", "f11", "F11 is kept by the game and cannot be bound."},
        {"Reload", "mouse x", "That cannot be bound."},
        {"Reload", "r", ""},  // its own key again
        {"Reload", "t", ""},
        {"Move forward", "up", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " <- " + c.input);
        // Each case works on fresh defaults, so an accepted input such as t on Reload cannot turn
        // into a conflict for a later case.
        InputBindings b = InputBindings::defaults();
        const RebindResult r = rebind(b, actionIndex(c.action), c.input);
        EXPECT_EQ(r.refusal, c.refusal);
        // The two result fields must agree: done is true exactly when there is no refusal text.
        EXPECT_EQ(r.done, std::string(c.refusal).empty());
        if (!r.done) {
            // The whole set is compared, not just the action asked for, so a refusal that had
            // already removed the old input would be caught.
            EXPECT_EQ(b, InputBindings::defaults());
        }
    }
}

TEST(KeyBindings, ARebindingReplacesOnlyTheInputsOfItsKind) {
    InputBindings b = InputBindings::defaults();
    // A keyboard input replaces the whole keyboard list of that one side. The positive side of
    // Vertical ends up with "i" alone, while the negative side of the same axis keeps both of its
    // keys.
    ASSERT_TRUE(rebind(b, actionIndex("Move forward"), "i").done);
    EXPECT_EQ(b.findAxis("Vertical")->positive, std::vector<std::string>{"i"});
    EXPECT_EQ(b.findAxis("Vertical")->negative, (std::vector<std::string>{"s", "down"}));
    EXPECT_EQ(inputsText(b, rebindableActions()[actionIndex("Move forward")], InputKind::KeyboardMouse), "I");

    // The kind is taken from the input itself: "pad b" is a pad input, so only what the pad fed
    // into Aim is replaced.
    ASSERT_TRUE(rebind(b, actionIndex("Aim"), "pad b").done);
    const ButtonBinding& aim = *b.findButton("Aim");
    EXPECT_EQ(aim.inputs, (std::vector<std::string>{"mouse 1", "pad b"})) << "the mouse button stays";
    EXPECT_TRUE(aim.analog.empty()) << "the trigger that fed it goes with the old pad input";
    EXPECT_EQ(inputsText(b, rebindableActions()[actionIndex("Aim")], InputKind::Pad), "Pad B");

    // One call has to undo both changes made above, the axis side and the button.
    resetRebindableActions(b);
    EXPECT_EQ(b, InputBindings::defaults());
}

// An options page wired by hand: one text per action, a prompt with a Cancel button and a message
// line, with the input service writing to a file in the test's own directory. Tests start
// listening with pickKey or pickPad, feed scripted input and step the world.
struct RebindingScreen : PlayerWorld {
    std::filesystem::path file = dir / "bindings.json";
    KeyRebinding* screen = nullptr;
    SceneObject* prompt = nullptr;
    Text* message = nullptr;
    // Filled in the order of rebindableActions(), so keys[actionIndex(label)] is the text of that
    // action. The screen's keyTexts must follow the same order.
    std::vector<Text*> keys;

    void SetUp() override {
        // The file does not exist yet, so every test starts from the default bindings, and finding
        // the file later proves that something was written.
        input.useBindingsFile(file);
        SceneObject& page = world.createObject("Keys");
        // The page stays inactive until its texts, prompt and message are assigned, so the screen
        // does not come to life half wired.
        page.setActive(false);
        screen = &page.addComponent<KeyRebinding>();
        for (std::size_t i = 0; i < rebindableActions().size(); ++i) {
            keys.push_back(&world.createObject("Key", &page).addComponent<Text>());
            screen->keyTexts.emplace_back(keys.back());
        }
        // Laid out as the options page has it: a prompt over the whole screen with a Cancel button.
        page.addComponent<Canvas>();
        prompt = &world.createObject("Prompt", &page);
        auto& cover = prompt->addComponent<RectTransform>();
        // Anchors from corner to corner with no extra size stretch the prompt over its parent.
        cover.anchorMin = {0, 0};
        cover.anchorMax = {1, 1};
        cover.sizeDelta = {0, 0};
        prompt->addComponent<Image>();
        prompt->setActive(false);
        SceneObject& cancel = world.createObject("Cancel", prompt);
        auto& place = cancel.addComponent<RectTransform>();
        place.sizeDelta = {200, 48};
        place.anchoredPosition = {0, 70};
        auto& button = cancel.addComponent<Button>();
        // The click has to reach the page, where the KeyRebinding component sits, and not the
        // prompt that holds the button.
        button.target = &page;
        button.operation = "cancel";
        screen->prompt = prompt;
        message = &world.createObject("Message", &page).addComponent<Text>();
        screen->message = message;
        page.setActive(true);
        steps(1);
    }
    // Scripts the tap for the coming frame and runs two steps, so the key has been judged by the
    // time this returns. A test that has to look in between scripts the tap itself and steps one
    // frame at a time.
    void press(const char* key) {
        script.at(input.frame()).tapKey(key);
        steps(2);
    }
};

TEST_F(RebindingScreen, APressedKeyIsBoundWrittenAndReadBackAtTheNextStart) {
    const std::size_t reload = actionIndex("Reload");
    EXPECT_EQ(keys[reload]->text, "R");
    screen->pickKey(static_cast<int>(reload));
    EXPECT_TRUE(prompt->activeSelf());
    press("t");
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(keys[reload]->text, "T");
    EXPECT_EQ(message->text, "Reload: T");
    ASSERT_TRUE(std::filesystem::exists(file));

    // The next start: a fresh input service reads the player's file.
    Log nextLog;
    // A separate service with its own log shows that the file alone carries the change, and that
    // reading it logs no error. The "pad x" in the result shows that the untouched pad input was
    // written as well.
    InputService next(nextLog);
    next.useBindingsFile(file);
    EXPECT_EQ(next.bindings().findButton("Reload")->inputs, (std::vector<std::string>{"t", "pad x"}));
    EXPECT_EQ(nextLog.errorCount(), 0);
}

TEST_F(RebindingScreen, AConflictIsShownAndRefusedAndTheScreenKeepsListening) {
    const std::size_t reload = actionIndex("Reload");
    screen->pickKey(static_cast<int>(reload));
    press("w");
    EXPECT_EQ(message->text, "W is already used by Move forward.");
    EXPECT_TRUE(screen->listening());
    EXPECT_EQ(input.bindings(), InputBindings::defaults());
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";
    // No second pickKey is needed: the refusal left the screen listening, so this key goes to
    // Reload.
    press("y");
    EXPECT_FALSE(screen->listening());
    EXPECT_EQ(input.bindings().findButton("Reload")->inputs, (std::vector<std::string>{"y", "pad x"}));
}

TEST_F(RebindingScreen, EscapeStopsListeningAndIsNotTakenByTheGame) {
    screen->pickKey(static_cast<int>(actionIndex("Fire")));
    script.at(input.frame()).tapKey("escape");
    // Only one step, to look at the very frame that takes the Escape. Listening has already ended,
    // but the input must still count as captured, or the game could act on the same key press. The
    // capture ends one step later.
    steps(1);
    EXPECT_FALSE(screen->listening());
    EXPECT_TRUE(inputCaptured(world)) << "the Escape of this frame was the screen's";
    steps(1);
    EXPECT_FALSE(inputCaptured(world));
    EXPECT_EQ(input.bindings(), InputBindings::defaults());
}

TEST_F(RebindingScreen, ClickingCancelStopsListeningWithoutTryingToBindTheMouse) {
    screen->pickKey(static_cast<int>(actionIndex("Reload")));
    steps(1);
    const std::optional<UiRect> cancel = ui.screenRect(*world.find("Keys/Prompt/Cancel"));
    ASSERT_TRUE(cancel.has_value());
    script.at(input.frame()).click(cancel->center());
    // Checked after every step, because a wrongly judged click could show at any of them: the left
    // button belongs to Fire, so trying to bind it would put a refusal in the message.
    for (int frame = 0; frame < 5; ++frame) {
        steps(1);
        EXPECT_EQ(message->text, "") << "frame " << frame << ": the click was judged as a binding";
    }
    EXPECT_FALSE(screen->listening());
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(input.bindings(), InputBindings::defaults());

    // Elsewhere on the prompt the click is a binding attempt (the left button is Fire's).
    screen->pickKey(static_cast<int>(actionIndex("Reload")));
    steps(1);
    // Goes 100 past the button's lower bound in y. The button is only 48 high, so the click misses
    // it but still lands on the prompt.
    script.at(input.frame()).click({cancel->center().x, cancel->min.y - 100});
    steps(2);
    EXPECT_EQ(message->text, "Left mouse is already used by Fire.");
    EXPECT_TRUE(screen->listening());
}

TEST_F(RebindingScreen, ResetToDefaultsGivesEveryActionItsKeysBackAndWritesThem) {
    screen->pickKey(static_cast<int>(actionIndex("Reload")));
    press("t");
    // Pad inputs are asked for through pickPad, so the reset below has a keyboard change and a pad
    // change to undo.
    screen->pickPad(static_cast<int>(actionIndex("Throw grenade")));
    script.at(input.frame()).tapKey("pad b");
    steps(2);
    // Guards the test itself: if neither binding had taken, the comparison with the defaults after
    // the reset would pass without proving anything.
    ASSERT_NE(input.bindings(), InputBindings::defaults());
    screen->resetDefaults();
    EXPECT_EQ(input.bindings(), InputBindings::defaults());
    EXPECT_EQ(keys[actionIndex("Reload")]->text, "R");
    Log nextLog;
    // Reads the file directly, which shows that the reset was written and not just applied in
    // memory.
    EXPECT_EQ(loadBindings(file, nextLog), InputBindings::defaults());
}

}  // namespace
}  // namespace pavouk::player_test
