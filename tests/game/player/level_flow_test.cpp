// The level's course from the spiders' side: the wave and the kill readout at start, the supply
// boxes a second in, the countdown to the reward, the next level, the blinking hint, and what a
// level does with content that is missing.

#include <filesystem>
#include <fstream>

#include "core/world_internal.h"
#include "player_fixture.h"
#include "scene/build_list.h"
#include "scene/scene_manager.h"
#include "scene/templates.h"

namespace pavouk::player_test {
namespace {

// A path inside the private content folder. SetUp writes the file, and startLevel puts it at
// position 8 of the templates.
constexpr const char* kSpider = "templates/test_spider.json";

/// A level world: the rig with its panels and readouts, spider and box templates of a private content
/// folder, ten spider places and three box places far apart.
struct LevelFlow : PlayerWorld {
    // Only names the folder. SetUp creates it and writes the templates into it later.
    Content levelContent{dir / "content"};
    TemplateLibrary* templates = nullptr;
    Rig rig;
    // The order matters, since tests pick panels by index: 0 pause panel, 3 level complete, 4 the
    // late-level object, 5 the blinking hint.
    std::vector<SceneObject*> panels;  // pauzeObj
    std::vector<SceneObject*> places;  // poleMist
    SceneObject* boxPlaces = nullptr;  // GrandChild
    Text* readout = nullptr;
    Text* reward = nullptr;

    // The spider places and box places are made outside the rig, so they outlive
    // world.destroy(*rig.root) and serve every later start in the same test.
    void SetUp() override {
        const std::filesystem::path t = dir / "content" / "templates";
        std::filesystem::create_directories(t);
        // Each template's object carries the template's own name, which lets named() count what
        // was spawned from it.
        for (const char* name : {"test_spider", "test_ammo", "test_health", "test_armour"})
            std::ofstream(t / (std::string(name) + ".json"))
                << R"({"object": {"name": ")" << name << R"("}})";
        templates = &world.addService(std::make_unique<TemplateLibrary>(world, levelContent));
        // The error texts checked in the missing-content test quote this scene name.
        WorldInternal::setSceneIdentity(world, "Hra", 2);
        floor();
        // No two places share a position (place 2 is at 6, 0.5, 21), so comparing positions tells
        // exactly which place a spider stands on.
        for (int i = 0; i < 10; ++i)
            places.push_back(&object("Spider place", {i * 3.0f, 0.5f, 20 + i * 0.5f}));
        boxPlaces = &object("BoxSpawns", {0, 0, 0});
        // The places lie more than 50 units apart while a box strays at most 4 units along an
        // axis, so a box can belong to only one of them. The middle one is raised to y = 2 to show
        // that a box's height is taken from its place, not from the ground.
        for (const Vec3& p : {Vec3(-40, 0, 0), Vec3(0, 2, 40), Vec3(40, 0, -40)})
            object("Box place", p, boxPlaces);
    }
    /// Starts a level with the stored `level`; `edit` changes the scene's values first.
    void startLevel(int level, const std::function<void(playercontroller&)>& edit = {}) {
        // Stored before the rig exists, so the value is already there when the controller starts.
        settings.setInt("level", level);
        // A test may start several levels. The old pointers belong to a canvas that went with the
        // earlier rig.
        panels.clear();
        rig = makeRig({0, 0, 0}, [&](Rig& r) {
            SceneObject& canvas = world.createObject("Canvas", r.root);
            const char* names[] = {"Pause panel", "Touch controls", "Readouts",
                                   "Complete",    "Level 13",       "Hint"};
            for (const char* n : names) panels.push_back(&world.createObject(n, &canvas));
            // The hint is left active here on purpose: the blink test expects it hidden after one
            // step, which shows that the start itself hides it.
            panels[0]->setActive(false);
            panels[3]->setActive(false);
            for (SceneObject* p : panels) r.pc->pauzeObj.push_back(p);
            readout = &world.createObject("Kill", &canvas).addComponent<Text>();
            reward = &world.createObject("Reward", panels[3]).addComponent<Text>();
            r.pc->dinoTokill = readout;
            r.pc->prachy = reward;
            // Template positions 0..7 are other kinds; level 0 asks for position 8.
            r.pc->dinoNaInst.assign(9, TemplateRef{"templates/test_ammo.json"});
            // The other eight positions hold the ammo template, so a wave taken from the wrong
            // position yields no "test_spider" objects.
            r.pc->dinoNaInst[8] = TemplateRef{kSpider};
            for (SceneObject* p : places) r.pc->poleMist.emplace_back(p);
            r.pc->GrandChild = boxPlaces;
            r.pc->AmmoBoxTemplate = {"templates/test_ammo.json"};
            r.pc->HPBoxTemplate = {"templates/test_health.json"};
            r.pc->ARBoxTemplate = {"templates/test_armour.json"};
            // Runs last so that a test can override or empty anything wired above.
            if (edit) edit(*r.pc);
        });
        // The controller starts within this frame. Afterwards the readout is set and the wave
        // stands, but the boxes are still a second away.
        steps(1);
    }
    /// Objects called `name`, or `name` followed by a number (the wave numbers its spiders 1, 2, ...).
    [[nodiscard]] std::vector<SceneObject*> named(std::string_view name) const {
        std::vector<SceneObject*> out;
        world.forEachObject([&](SceneObject& o) {
            const std::string_view n = o.name();
            // With the name "test_spider", "test_spider 12" matches: a space at index 11 and only
            // digits from index 12. A name ending in the bare space fails the size check, and any
            // other suffix fails the digit check.
            const bool numbered =
                n.size() > name.size() + 1 && n.substr(0, name.size()) == name && n[name.size()] == ' ' &&
                n.find_first_not_of("0123456789", name.size() + 1) == std::string_view::npos;
            if (n == name || numbered) out.push_back(&o);
        });
        return out;
    }
    /// Steps until game time `t`, or for as many frames as that takes at full speed when time stops.
    void until(float t) {
        // A stopped clock never reaches `t`, so the loop is bounded by the frames the distance
        // takes at full speed, plus one for the fraction cut off by the cast.
        const int frames = static_cast<int>((t - world.time().time) / kDt) + 1;
        // The half frame absorbs rounding in the summed time: the loop ends at the frame nearest
        // `t` instead of running one too many.
        for (int i = 0; i < frames && world.time().time + kDt / 2 < t; ++i) world.step(kDt);
    }
    // Reports kills straight to the controller within one frame. The spawned spiders are not
    // touched, so the count may fall while they all remain in the world.
    void killAll(int n) {
        for (int i = 0; i < n; ++i) rig.pc->odpocetKonce();
    }
};

TEST_F(LevelFlow, FreshLevelZeroShowsTheCountAndSpawnsTheWaveAtTheFirstPlaces) {
    startLevel(0);
    EXPECT_EQ(readout->text, "Kill: 7 Tarantula");
    const std::vector<SceneObject*> spiders = named("test_spider");
    ASSERT_EQ(spiders.size(), 7u);
    for (std::size_t i = 0; i < spiders.size(); ++i) {
        // Spiders sit at the top of the scene rather than under the rig, so they survive the rig's
        // destruction. Tests that start several levels therefore compare counts before and after.
        EXPECT_EQ(spiders[i]->parent(), nullptr);
        EXPECT_EQ(spiders[i]->transform().rotation(), identityRotation());
        // A spider may take any of the first seven places, so the test does not depend on the
        // order in which they are handed out. Places 7 to 9 must stay empty.
        bool atAPlace = false;
        for (std::size_t p = 0; p < 7; ++p)
            atAPlace = atAPlace || spiders[i]->transform().position() == places[p]->transform().position();
        EXPECT_TRUE(atAPlace) << i;
    }
    EXPECT_TRUE(named("test_ammo").empty()) << "no boxes before a second has passed";
    EXPECT_EQ(captured.count(LogLevel::Error, "playercontroller in scene"), 0u)
        << "the level's content is complete";
}

TEST_F(LevelFlow, TheLastKillEndsTheLevelTwoSecondsLaterAndPaysOnce) {
    // Both totals start above zero to tell adding a reward from overwriting the total. The half
    // point is exact in a float, so the difference stays exact too: 1640.5 - 1000.5 gives 640.
    settings.setInt("money", 4000);
    settings.setFloat("xp", 1000.5f);
    startLevel(0);
    until(3);  // the boxes are out
    killAll(6);
    EXPECT_EQ(readout->text, "Kill: 1 Tarantula");
    // More than three seconds, longer than the countdown, so a countdown started too early would
    // have opened the panel by now.
    steps(200);
    EXPECT_FALSE(panels[3]->activeSelf()) << "one spider is left";
    rig.pc->odpocetKonce();
    // The countdown is measured from here. The checks at 1.95 s and 2.05 s leave three frames on
    // either side of the two seconds.
    const float last = world.time().time;
    EXPECT_EQ(readout->text, "Kill: 0 Tarantula");
    rig.pc->odpocetKonce();  // a stray kill below zero
    EXPECT_EQ(readout->text, "Kill: -1 Tarantula");
    until(last + 1.95f);
    EXPECT_FALSE(panels[3]->activeSelf());
    EXPECT_EQ(settings.getInt("money", 0), 4000);
    // The reward stops time at about two seconds, possibly before this target, so the frame limit
    // in until() matters here.
    until(last + 2.05f);
    EXPECT_TRUE(panels[3]->activeSelf());
    EXPECT_EQ((std::vector<bool>{panels[0]->activeSelf(), panels[1]->activeSelf(), panels[2]->activeSelf()}),
              (std::vector<bool>{false, false, false}));
    EXPECT_EQ(world.time().timeScale, 0);
    const int coins = settings.getInt("money", 0) - 4000;
    const float xp = settings.getFloat("xp", 0) - 1000.5f;
    // Both ends are allowed. The amount is drawn at random, so the test checks the range and then
    // that the text names the same amount.
    EXPECT_GE(coins, 300);
    EXPECT_LE(coins, 899);
    EXPECT_GE(xp, 300);
    EXPECT_LE(xp, 999);
    EXPECT_EQ(xp, std::floor(xp)) << "whole points";
    EXPECT_EQ(reward->text, "You gained " + std::to_string(coins) + "$");
    world.time().timeScale = 1;  // only a new scene would restart time; check nothing else is due
    steps(300);
    EXPECT_EQ(settings.getInt("money", 0) - 4000, coins) << "paid once";
}

TEST_F(LevelFlow, PausingBeforeTheRewardDelaysIt) {
    startLevel(0);
    killAll(7);
    steps(60);  // one second of the two
    rig.pc->pause();
    steps(300);
    EXPECT_FALSE(panels[3]->activeSelf());
    rig.pc->pause();
    // Only unpaused frames count: 60 + 55 = 115 is just under two seconds, and ten more make 125,
    // just over. The 300 paused frames in between add nothing.
    steps(55);
    EXPECT_FALSE(panels[3]->activeSelf());
    steps(10);
    EXPECT_TRUE(panels[3]->activeSelf());
}

TEST_F(LevelFlow, LosingTheWindowsFocusPausesTheLevelAndItStaysPausedWhenItComesBack) {
    startLevel(0);
    steps(2);
    world.setApplicationPaused(true);
    EXPECT_TRUE(rig.pc->pauza);
    EXPECT_TRUE(panels[0]->activeSelf()) << "the pause panel is open";
    EXPECT_EQ(world.time().timeScale, 0);
    world.setApplicationPaused(false);
    steps(2);
    EXPECT_TRUE(rig.pc->pauza) << "the player resumes, not the window";
    // pause() is a toggle, so the second loss of focus would resume the game if it were passed on
    // while `pauza` is already set.
    world.setApplicationPaused(true);
    EXPECT_TRUE(rig.pc->pauza) << "losing the focus again does not toggle the pause off";
    // One call is enough to close the panel, so the two focus losses did not stack up two pauses.
    rig.pc->pause();
    EXPECT_FALSE(panels[0]->activeSelf());
}

TEST_F(LevelFlow, LosingTheFocusAtTheLevelsEndOpensNoPausePanel) {
    startLevel(0);
    killAll(7);
    // The level ends a little after two seconds and stops time there, so time never gets to 3. The
    // loop ends by its frame limit.
    until(3);
    ASSERT_TRUE(panels[3]->activeSelf());
    world.setApplicationPaused(true);
    // Time is stopped at the level's end although `pauza` is false: the two are separate states,
    // and a focus loss must not turn one into the other.
    EXPECT_FALSE(rig.pc->pauza);
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[3]->activeSelf());
}

TEST_F(LevelFlow, ThirtyFiveBoxesAroundTheBoxPlacesAndAFreshSetEachStart) {
    startLevel(0);
    until(1.05f);
    std::vector<Vec3> first;
    for (const auto& [name, count] :
         {std::pair{"test_ammo", 20u}, std::pair{"test_health", 10u}, std::pair{"test_armour", 5u}}) {
        const std::vector<SceneObject*> boxes = named(name);
        EXPECT_EQ(boxes.size(), count) << name;
        for (SceneObject* box : boxes) {
            const Vec3 at = box->transform().position();
            first.push_back(at);
            bool fits = false;
            for (SceneObject* place : boxPlaces->children()) {
                const Vec3 d = at - place->transform().position();
                // A box lies exactly 1 above its place, shifted in x and z by a whole number from
                // -4 to 3. For the place at (0, 2, 40), a box at (-4, 3, 43) fits and one at (4,
                // 3, 40) does not.
                fits = fits || (d.y == 1 && d.x == std::round(d.x) && d.z == std::round(d.z) && d.x >= -4 &&
                                d.x <= 3 && d.z >= -4 && d.z <= 3);
            }
            EXPECT_TRUE(fits) << name << " at " << at.x << ", " << at.y << ", " << at.z;
        }
    }
    // As many entries as `boxPlaces` has children.
    EXPECT_EQ(rig.pc->Spawn.size(), 3u);

    // A second start (the scene loaded again builds a new player) places a set of its own.
    world.destroy(*rig.root);
    startLevel(0);
    until(world.time().time + 1.05f);
    // The first set is not part of the rig and outlives it, so the totals double: 20 + 20 ammo
    // boxes and 5 + 5 armour boxes.
    EXPECT_EQ(named("test_ammo").size(), 40u);
    EXPECT_EQ(named("test_armour").size(), 10u);
    // The twenty ammo boxes of the first set always match themselves, so a total under 30 means
    // that fewer than ten of the new twenty landed on a position used before. A few chance matches
    // are expected, as each place has only 8 x 8 spots.
    std::size_t same = 0;
    for (SceneObject* box : named("test_ammo"))
        same += std::count(first.begin(), first.end(), box->transform().position()) > 0 ? 1 : 0;
    EXPECT_LT(same, 30u) << "the second set is drawn afresh";
}

TEST_F(LevelFlow, TheHintBlinksSevenTimesAndStandsStillWhilePaused) {
    startLevel(0);
    EXPECT_FALSE(panels[5]->activeSelf());
    int shows = 0;
    bool was = false;
    bool paused = false;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        const bool now = panels[5]->activeSelf();
        // Counts changes from hidden to shown, not frames, so a long show counts once.
        shows += now && !was ? 1 : 0;
        was = now;
        // Pauses once, in the middle of the second show. `was` is already true by then, so the
        // paused stretch adds no show to the count.
        if (shows == 2 && now && !paused) {
            paused = true;
            rig.pc->pause();
            steps(240);
            EXPECT_TRUE(panels[5]->activeSelf()) << "still shown after four paused seconds";
            rig.pc->pause();
        }
        world.step(kDt);
    }
    EXPECT_EQ(shows, 7);
    EXPECT_FALSE(panels[5]->activeSelf());
}

TEST_F(LevelFlow, ASceneWithoutAWaveShowsNoReadoutAndNoHint) {
    startLevel(0, [](playercontroller& pc) { pc.dinoNaInst.clear(); });
    bool hinted = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        world.step(kDt);
        // The hint blinks, so a single look at the end could miss it. Any frame that shows it is
        // remembered.
        hinted = hinted || panels[5]->activeSelf();
    }
    EXPECT_FALSE(readout->object().activeInHierarchy());
    EXPECT_FALSE(hinted);
    EXPECT_TRUE(named("test_spider").empty());
    EXPECT_TRUE(panels[2]->activeSelf()) << "the other readouts stay";
}

TEST_F(LevelFlow, LaterRoundsAddSpidersAndHideTheLateLevelObject) {
    struct Case {
        int stored;
        const char* readout;
        std::size_t spiders;
        bool lateObject;
    } cases[] = {{12, "Kill: 8 Tarantula", 8, true}, {13, "Kill: 9 Geolycos", 0, false}};
    // Level 12 still uses the kind at position 8, hence eight test spiders. Level 13 asks for
    // another kind, so its count reads 9 while no "test_spider" is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::size_t before = named("test_spider").size();
        startLevel(c.stored);
        EXPECT_EQ(readout->text, c.readout);
        EXPECT_EQ(named("test_spider").size() - before, c.spiders);
        EXPECT_EQ(panels[4]->activeSelf(), c.lateObject);
        world.destroy(*rig.root);
        steps(1);
    }
}

TEST_F(LevelFlow, ANegativeStoredLevelPlaysAsLevelZeroWithOneWarning) {
    startLevel(-5);
    EXPECT_EQ(readout->text, "Kill: 7 Tarantula");
    // The count still starts from 7, giving 7 - 3 = 4. The kills come before the warning is
    // counted, so a warning repeated at each kill would show.
    killAll(3);
    EXPECT_EQ(readout->text, "Kill: 4 Tarantula");
    EXPECT_EQ(captured.count(LogLevel::Warning, "\"level\" is -5"), 1u);
}

TEST_F(LevelFlow, MissingContentIsReportedOnceAndTheLevelStartsWithWhatThereIs) {
    // Each case breaks one field and leaves the rest whole. With only three places, for example,
    // three spiders appear, yet all twenty ammo boxes still do.
    struct Case {
        const char* what;
        std::function<void(playercontroller&)> edit;
        std::size_t spiders;
        std::size_t ammoBoxes;
        const char* error;
    } cases[] = {
        {"fewer places", [&](playercontroller& pc) { pc.poleMist.resize(3); }, 3, 20,
         "poleMist has 3 spawn places"},
        {"no box places", [&](playercontroller& pc) { pc.GrandChild = places[9]; }, 7, 0,
         "GrandChild has no children"},
        {"no template at the position", [](playercontroller& pc) { pc.dinoNaInst.resize(3); }, 0, 20,
         "dinoNaInst has no spider template at position 8"},
        {"a template that does not load",
         [](playercontroller& pc) { pc.dinoNaInst[8] = {"templates/nothing.json"}; }, 0, 20,
         "dinoNaInst[8] \"templates/nothing.json\" cannot be spawned"},
        {"a box template that does not load",
         [](playercontroller& pc) { pc.HPBoxTemplate = {"templates/nothing_either.json"}; }, 7, 20,
         "HPBoxTemplate \"templates/nothing_either.json\" cannot be spawned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t spiders = named("test_spider").size();
        const std::size_t ammo = named("test_ammo").size();
        startLevel(0, c.edit);
        // The boxes come a second after the start, so their number and any error about them are
        // settled only after this.
        until(world.time().time + 1.1f);
        // The readout counts from the level's seven, not from the spiders that could be spawned,
        // so 7 - 2 = 5 holds in every case.
        killAll(2);
        EXPECT_EQ(named("test_spider").size() - spiders, c.spiders);
        EXPECT_EQ(named("test_ammo").size() - ammo, c.ammoBoxes);
        EXPECT_EQ(captured.count(LogLevel::Error, c.error), 1u);
        EXPECT_EQ(captured.count(LogLevel::Error, "scene \"Hra\""), 1u) << "names the scene";
        EXPECT_EQ(readout->text, "Kill: 5 Tarantula") << "the level runs on";
        world.destroy(*rig.root);
        steps(1);
        // Every case's error names the same scene, so without this the next case would count this
        // one's as well.
        captured.clear();
    }
}

/// A build with the six level scenes and the menu, loaded through a scene manager.
struct NextLevel : PlayerWorld {
    Content scenesContent{dir / "content"};
    SceneManager* scenes = nullptr;
    void SetUp() override {
        std::filesystem::create_directories(dir / "content" / "scenes");
        std::vector<BuildEntry> build{{"loading", "scenes/menu.json"}, {"menu", "scenes/menu.json"}};
        std::ofstream(dir / "content" / "scenes" / "menu.json")
            << R"({"scene": "menu", "objects": [{"name": "Menu"}]})";
        for (int i = 1; i <= 6; ++i) {
            // The first scene has no number: 1 gives "Hra", 2 gives "Hra 2", and so on up to "Hra
            // 6".
            const std::string name = i == 1 ? "Hra" : "Hra " + std::to_string(i);
            const std::string file = "scenes/level" + std::to_string(i) + ".json";
            std::ofstream(dir / "content" / file) << R"({"scene": ")" << name << R"(", "objects": []})";
            build.push_back({name, file});
        }
        scenes = &world.addService(std::make_unique<SceneManager>(world, scenesContent, BuildList(build)));
        scenes->setDeterministicLoads(true);
    }
};

TEST_F(NextLevel, RaisesTheStoredLevelAndLoadsTheNextSceneOfTheChain) {
    // The scenes repeat every six levels. Level 5 is played in "Hra 6" and its successor wraps to
    // "Hra"; level 12 is the third round of "Hra", so 13 belongs to "Hra 2".
    struct Case {
        const char* from;
        int level;
        const char* to;
    } cases[] = {{"Hra 6", 5, "Hra"}, {"Hra", 12, "Hra 2"}, {"Hra 3", 2, "Hra 4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(scenes->loadNow(c.from));
        settings.setInt("level", c.level);
        settings.setInt("ReklamaZacatek", 4);
        Rig rig = makeRig({0, 0, 0});
        rig.pc->nextLevel();
        EXPECT_EQ(settings.getInt("level", 0), c.level + 1);
        // The fallback is 4, not 0, so a key that was removed instead of reset would fail here.
        EXPECT_EQ(settings.getInt("ReklamaZacatek", 4), 0);
        steps(3);
        EXPECT_EQ(world.sceneName(), c.to);
    }
}

// The menu is not part of the chain, so there is no next scene to load, but the stored level still
// goes from 3 to 4.
TEST_F(NextLevel, FromAnotherSceneOnlyTheLevelIsRaised) {
    ASSERT_TRUE(scenes->loadNow("menu"));
    settings.setInt("level", 3);
    Rig rig = makeRig({0, 0, 0});
    rig.pc->nextLevel();
    steps(3);
    EXPECT_EQ(settings.getInt("level", 0), 4);
    EXPECT_EQ(world.sceneName(), "menu");
    EXPECT_NE(world.find("Menu"), nullptr);
}

}  // namespace
}  // namespace pavouk::player_test
