/*
 * Runs the weapon selector on a player through whole frames and checks which weapon object is
 * active, which index is current and when the switch messages arrive. A test first builds the
 * weapon list and stores the slot numbers, then creates the selector; that order matters, because
 * creation activates the player and reads both. After that the tests act through the selector's
 * public fields, its switch call or the input axis. Probes on the weapons keep the game time of
 * each retract and ready message.
 */
#include "weapons/weapon_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/stored_keys.h"
#include "ui/text_label.h"
#include "weapon_world.h"

namespace pavouk::weapons_test {
namespace {

struct SelectorTest : WeaponWorld {
    SceneObject& player = world.createObject("Player");
    std::vector<SceneObject*> weapons;  // the list as the level gives it; nullptr for an empty place
    weaponselector* selector = nullptr;
    Text* readout = nullptr;

    SelectorTest() {
        player.setTag("Player");
        player.setActive(false);  // creation runs when the test has set the list up
    }

    /// `count` weapon objects, all inactive, with the places in `empty` left empty.
    void makeWeapons(int count, std::vector<int> empty = {}) {
        for (int i = 0; i < count; ++i) {
            if (std::find(empty.begin(), empty.end(), i) != empty.end()) {
                weapons.push_back(nullptr);
                continue;
            }
            SceneObject& w = world.createObject("weapon" + std::to_string(i), &player);
            w.addComponent<SwitchProbe>();
            // Each weapon starts inactive on its own, so one found active later was brought up by
            // the selector and not by the player's activation.
            w.setActive(false);
            weapons.push_back(&w);
        }
    }
    // Call this before create(), since the slots are read when the player is activated. The
    // numbers are places in the weapon list and are stored unchecked, so tests can also store bad
    // ones.
    void storeSlots(int first, int second, int third) {
        settings().setInt(kFirstWeapon, first);
        settings().setInt(kSecondWeapon, second);
        settings().setInt(kThirdWeapon, third);
    }
    /// Adds the selector and brings the player to life (creation, then start in the next frame).
    weaponselector& create(int numWeapons = 2) {
        selector = &player.addComponent<weaponselector>();
        // The list, the count and the label must be in place before setActive(true) below, which
        // runs the selector's creation. Empty places are passed on as null entries so that indexes
        // stay the same as in `weapons`.
        for (SceneObject* w : weapons) selector->Weapons.emplace_back(w);
        selector->numWeapons = numWeapons;
        SceneObject& label = world.createObject("AmmoText");
        readout = &label.addComponent<Text>();
        selector->ammotext = readout;
        player.setActive(true);
        return *selector;
    }
    // The weapon must be one from makeWeapons, not an empty place, because the pointer and the
    // component are used without a check.
    [[nodiscard]] SwitchProbe& probe(SceneObject* w) const { return *w->getComponent<SwitchProbe>(); }
    [[nodiscard]] std::vector<bool> activeStates() const {
        std::vector<bool> out;
        // An empty place counts as inactive, so the result has one entry for each place of the
        // list.
        for (SceneObject* w : weapons) out.push_back(w && w->activeSelf());
        return out;
    }
    /// Steps until the selector has brought up the weapon at `index` (at most `limit` seconds).
    void stepUntilHeld(int index, float limit = 10) {
        // The limit only ends the loop and fails nothing by itself, so callers check the state
        // afterwards. If the weapon is already active, no frame is run.
        const float end = world.time().time + limit;
        while (!(selector->weaponAt(index) && selector->weaponAt(index)->activeSelf()) &&
               world.time().time < end)
            step();
    }
};

struct SlotCase {
    int first, second, third;
    int expected[3];  // index into the original list, -1: nothing
    std::size_t warnings;
};

TEST_F(SelectorTest, CreationPutsTheStoredWeaponsFirstAndFallsBackToTheFirstRunOnes) {
    // For 3, 7, 1, writing each place as soon as it is looked up would put weapon 7 into place 1
    // before the third slot reads it, giving 3, 7, 7. For 99, -1, 4 the first two slots fall back
    // to places 0 and 2, with one warning each.
    const SlotCase cases[] = {
        {3, 7, 1, {3, 7, 1}, 0},    // all looked up before any place is written
        {0, 2, 4, {0, 2, 4}, 0},    // the first-run slots
        {2, 2, 2, {2, 2, 2}, 0},    // one weapon in every slot
        {99, -1, 4, {0, 2, 4}, 2},  // outside the list
        {5, 8, 22, {0, 8, 22}, 1},  // place 5 is empty
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second) + "," +
                     std::to_string(c.third));
        // A capture for each case keeps the warning count free of lines from earlier cases.
        LogCapture lines(log);
        SceneObject& p = world.createObject("Player");
        p.setActive(false);
        std::vector<SceneObject*> list;
        for (int i = 0; i < 23; ++i)
            list.push_back(i == 5 ? nullptr : &world.createObject("w" + std::to_string(i), &p));
        storeSlots(c.first, c.second, c.third);
        auto& s = p.addComponent<weaponselector>();
        for (SceneObject* w : list) s.Weapons.emplace_back(w);
        p.setActive(true);

        ASSERT_EQ(s.Weapons.size(), 23u);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(s.Weapons[slot].get(), list[c.expected[slot]]) << slot;
        EXPECT_EQ(s.g1.get(), list[c.expected[0]]);
        EXPECT_EQ(s.g2.get(), list[c.expected[1]]);
        EXPECT_EQ(s.g3.get(), list[c.expected[2]]);
        // Carried weapons are copied to the front, not moved: in the first case weapon 3 is in
        // place 0 and still in place 3.
        EXPECT_EQ(s.Weapons[3].get(), list[3]);  // the rest of the list is untouched
        EXPECT_EQ(lines.count(LogLevel::Warning, "weaponselector"), c.warnings);
        world.destroy(p);
        step();
    }
}

// Slot three asks for place 9, its first-run place 4 is not there either, so it takes the weapon
// of place 0. The list grows from two entries to three, so the three carried places can be
// indexed.
TEST_F(SelectorTest, ALevelWithoutTheFirstRunWeaponCarriesTheFirstOneItHas) {
    makeWeapons(2);  // too short for three slots, and place 4 does not exist
    storeSlots(0, 1, 9);
    auto& s = create();
    ASSERT_EQ(s.Weapons.size(), 3u);
    EXPECT_EQ(s.Weapons[0].get(), weapons[0]);
    EXPECT_EQ(s.Weapons[1].get(), weapons[1]);
    EXPECT_EQ(s.Weapons[2].get(), weapons[0]);
    EXPECT_EQ(captured.count(LogLevel::Error, "thirdweapon"), 1u);
    EXPECT_EQ(captured.count(LogLevel::Error, "fewer than the 3"), 1u);
    stepFor(3.5f);  // the level-start switch to place 0 still works
    EXPECT_TRUE(weapons[0]->activeSelf());
}

TEST_F(SelectorTest, AnEmptyWeaponListIsAnErrorNotACrash) {
    auto& s = create();
    EXPECT_EQ(captured.count(LogLevel::Error, "holds no weapon"), 3u);
    stepFor(3);
    s.zmena();
    stepFor(3);
    // The index still moves from 0 to 1 although there is nothing to hold.
    EXPECT_EQ(s.currentWeapon, 1);
}

TEST_F(SelectorTest, LevelStartTakesUpTheFirstCarriedWeaponAtOnce) {
    makeWeapons(5);
    storeSlots(0, 1, 2);
    auto& s = create();
    step();
    EXPECT_EQ(s.currentWeapon, 0);
    // This equals numWeapons, the place before 0 when the cycle wraps round.
    EXPECT_EQ(s.previousWeapon, 2);
    EXPECT_TRUE(s.canswitch);
    EXPECT_EQ(activeStates(), (std::vector<bool>{true, false, false, false, false}))
        << "in the hands from the first frame, not after two seconds of empty hands";
    ASSERT_EQ(probe(weapons[0]).readies.size(), 1u);
    EXPECT_LE(probe(weapons[0]).readies[0], 2 * kFrame);
    EXPECT_LE(s.nextselect, 2 * kFrame) << "a switch may follow at once";
}

TEST_F(SelectorTest, SwitchesKeepTheirIntervalAndRetractTheHeldWeaponFirst) {
    makeWeapons(3);
    storeSlots(0, 1, 2);
    auto& s = create();
    step();
    s.zmena();  // at once: nothing holds it back
    step();
    ASSERT_EQ(probe(weapons[0]).retracts.size(), 1u);
    // Both later times are measured from this retract: the next weapon is ready 0.5 s after it,
    // and the second switch starts one selectInterval after it. The tolerance is two frames, 1/32
    // s.
    const float first = probe(weapons[0]).retracts[0];
    stepUntilHeld(1);
    ASSERT_EQ(probe(weapons[1]).readies.size(), 1u);
    EXPECT_NEAR(probe(weapons[1]).readies[0], first + 0.5f, 2 * kFrame);

    s.zmena();  // 0.5 s after the first switch: queued until its interval has passed
    stepUntilHeld(2);
    ASSERT_EQ(probe(weapons[1]).retracts.size(), 1u);
    EXPECT_NEAR(probe(weapons[1]).retracts[0], first + s.selectInterval, 2 * kFrame);
    EXPECT_EQ(activeStates(), (std::vector<bool>{false, false, true}));
}

TEST_F(SelectorTest, AReloadHoldsAForwardSwitchUntilItEnds) {
    makeWeapons(3);
    storeSlots(0, 1, 2);
    auto& s = create();
    stepUntilHeld(0);
    // The time for a next switch has long passed by now, so canswitch alone holds the request back
    // below.
    stepFor(2);
    s.canswitch = false;  // what a weapon does while it reloads
    s.zmena();
    stepFor(3);
    // The request stays set for the whole 3 s and is served in the first frame after canswitch
    // returns, so a switch asked for during a reload is not lost.
    EXPECT_TRUE(s.zmenit);
    EXPECT_EQ(s.currentWeapon, 0);
    s.canswitch = true;
    step();
    EXPECT_FALSE(s.zmenit);
    EXPECT_EQ(s.currentWeapon, 1);
}

TEST_F(SelectorTest, SwitchingWrapsAroundBothWays) {
    makeWeapons(4);
    storeSlots(0, 1, 2);
    // numWeapons is the highest index of the cycle, not a count: 3 gives the four places 0 to 3.
    auto& s = create(3);
    step();
    EXPECT_EQ(s.currentWeapon, 0);
    holdAxis("CycleWeapons", -1);  // back from 0 goes to numWeapons
    step(2);
    holdAxis("CycleWeapons", 0);
    EXPECT_EQ(s.currentWeapon, 3);
    EXPECT_EQ(captured.count(LogLevel::Debug, "Added"), 1u);
    stepUntilHeld(3);
    stepFor(2.5f);
    EXPECT_EQ(s.currentWeapon, 3) << "a held key is one press";
    holdAxis("CycleWeapons", 1);  // forward from numWeapons goes to 0
    step(2);
    holdAxis("CycleWeapons", 0);
    EXPECT_EQ(s.currentWeapon, 0);
    stepUntilHeld(0);
    EXPECT_EQ(activeStates(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(SelectorTest, HideRequestBlocksBackwardSwitchesButNotForwardOnes) {
    makeWeapons(3);
    storeSlots(0, 1, 2);
    auto& s = create();
    stepUntilHeld(0);
    // Lets the switch interval pass, so that the hide request is the only thing that can stop the
    // backward switch.
    stepFor(2);
    s.hideweapons = true;
    holdAxis("CycleWeapons", -1);
    stepFor(2.5f);
    holdAxis("CycleWeapons", 0);
    EXPECT_EQ(s.currentWeapon, 0);
    EXPECT_TRUE(s.zpet) << "kept for when the ladder is left";
    s.hideweapons = false;
    step();
    EXPECT_EQ(s.currentWeapon, 2);

    // The backward switch just made starts a new interval. It must run out before the forward one,
    // which wraps from 2 to 0, can go in a single frame.
    stepFor(2.5f);
    s.hideweapons = true;
    s.zmena();
    step();
    EXPECT_EQ(s.currentWeapon, 0) << "forward goes while hidden";
}

TEST_F(SelectorTest, ClimbingHidesTheHeldWeaponAndLeavingShowsItAgain) {
    makeWeapons(3);
    storeSlots(0, 1, 2);
    auto& s = create();
    stepUntilHeld(0);
    SwitchProbe& p = probe(weapons[0]);
    const std::size_t readies = p.readies.size();

    s.hideweapons = true;
    step();
    ASSERT_EQ(p.retracts.size(), 1u);
    EXPECT_TRUE(weapons[0]->activeSelf());
    // The weapon is put away 0.15 s after its retract, which is 9.6 frames; with one frame added
    // and rounding, 11 frames are run.
    stepFor(0.15f + kFrame);
    EXPECT_FALSE(weapons[0]->activeSelf());
    EXPECT_TRUE(s.oldhideweapons);
    EXPECT_EQ(p.retracts.size(), 1u);  // one routine per change, not one per frame

    s.hideweapons = false;
    stepFor(0.15f + 2 * kFrame);
    EXPECT_TRUE(weapons[0]->activeSelf());
    EXPECT_FALSE(s.oldhideweapons);
    EXPECT_EQ(p.readies.size(), readies + 1);
}

TEST_F(SelectorTest, AQuickOnOffOfTheHideRequestLeavesTheWeaponShown) {
    makeWeapons(3);
    storeSlots(0, 1, 2);
    auto& s = create();
    stepUntilHeld(0);
    // Each request lasts two frames, about 0.03 s, far less than the 0.15 s of a hide or show, so
    // every change comes while the one before is still under way. The last request is to show, and
    // that one must win.
    for (bool request : {true, false, true, false}) {
        s.hideweapons = request;
        step(2);
    }
    stepFor(1);
    EXPECT_TRUE(weapons[0]->activeSelf());
    EXPECT_FALSE(s.oldhideweapons);
}

TEST_F(SelectorTest, ReadoutShowsWhatTheHeldWeaponWrites) {
    makeWeapons(3);
    auto& s = create();
    step();
    // These are the selector's starting values, shown before anything has written to its ammo
    // fields.
    EXPECT_EQ(readout->text, "10 / 100");
    s.currentammo = 20;
    s.totalammo = 200;
    step();
    EXPECT_EQ(readout->text, "20 / 200");
    s.currentammo = 0;
    s.totalammo = 0;
    step();
    EXPECT_EQ(readout->text, "0 / 0");
}

TEST_F(SelectorTest, SwitchingToAnEmptyPlacePutsTheWeaponAwayAndHoldsNothing) {
    // With numWeapons 3, one step back from place 0 lands on the empty place 3. The held weapon is
    // still put away, one warning is logged, and the next forward switch wraps to place 0.
    makeWeapons(4, {3});
    storeSlots(0, 1, 2);
    auto& s = create(3);
    step();
    holdAxis("CycleWeapons", -1);
    step(2);
    holdAxis("CycleWeapons", 0);
    stepFor(1);
    EXPECT_EQ(s.currentWeapon, 3);
    EXPECT_EQ(activeStates(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(captured.count(LogLevel::Warning, "place 3"), 1u);
    stepFor(2);
    s.zmena();
    stepUntilHeld(0);
    EXPECT_EQ(activeStates(), (std::vector<bool>{true, false, false, false}));
}

}  // namespace
}  // namespace pavouk::weapons_test
