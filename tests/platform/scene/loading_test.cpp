/*
 * Exercises the ways a scene can replace another: in the background, in the background with a
 * fixed finishing frame, and at once. In each the old scene stays until a world step ends, and a
 * scene that cannot be loaded leaves it in place. A hook and a component count what they are told,
 * which shows that preparation reaches the world and that survivors hear of the swap. The last
 * test covers the build list that gives scenes their names and indices.
 */
#include "scene_fixture.h"

#include <chrono>
#include <thread>

#include "scene/scene_manager.h"

namespace pavouk::testing {
namespace {

// Counts how often it was prepared off the game thread and applied on it.
class CountingHook : public SceneLoadHook {
public:
    // Carries the count from prepare to apply. The pointer is not owning, so the hook must outlive
    // its preparations.
    struct Prep : ScenePreparation {
        CountingHook* hook;
        std::size_t spiders;
        void apply(World&) override { hook->applied += spiders; }
    };
    // Atomic because prepare may run on a worker thread. The other counter changes in apply, on
    // the game thread, and needs no such care.
    std::atomic<int> prepared{0};
    std::size_t applied = 0;
    std::unique_ptr<ScenePreparation> prepare(const SceneData& scene, const Content&, Log&) override {
        ++prepared;
        auto p = std::make_unique<Prep>();
        p->hook = this;
        p->spiders = 0;
        scene.forEachComponent("Spider",
                               [&](const ObjectDesc&, const ComponentDesc&, const Mat4&) { ++p->spiders; });
        return p;
    }
};

class Announcer : public Component {
public:
    static constexpr std::string_view kTypeName = "Announcer";
    static void describe(TypeBuilder<Announcer>&) {}
    int loaded = 0;
    void onSceneLoaded() override { ++loaded; }
};

struct LoadingTest : SceneFixture {
    CountingHook* hook = nullptr;
    SceneManager* scenes = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        write("scenes/a.json", R"({"scene": "a", "objects": [{"name": "A1"}]})");
        write("scenes/b.json",
              R"({"scene": "b", "objects": [{"name": "B1", "components": [{"type": "Spider"}]},
                                                              {"name": "B2", "components": [{"type": "Spider"}]}]})");
        write("scenes/broken.json",
              R"({"scene": "broken", "objects": [{"components": [{"type": "Nope"}]}]})");
        // Position in this list is the build index: a is 0, b is 1 and broken is 2.
        scenes = &world.addService(std::make_unique<SceneManager>(
            world, content,
            BuildList({{"a", "scenes/a.json"}, {"b", "scenes/b.json"}, {"broken", "scenes/broken.json"}})));
        hook = &scenes->addLoadHook(std::make_unique<CountingHook>());
        // Each test starts in scene a. It has no Spider, so the hook's applied count is still 0
        // here.
        ASSERT_TRUE(scenes->loadNow(0));
    }
};

TEST_F(LoadingTest, BackgroundLoadReportsProgressThenSwapsAtFrameEnd) {
    SceneObject& keeper = world.createObject("keeper");
    auto& announcer = keeper.addComponent<Announcer>();
    // Without this the swap would remove the object, and the reference to its announcer would
    // dangle.
    world.keepAcrossLoads(keeper);
    auto load = scenes->loadSceneAsync("b");
    ASSERT_TRUE(load);
    // Step frames until the worker is done; the old scene stays meanwhile.
    int frames = 0;
    // The frame limit turns a stuck worker into a failed test instead of an endless loop, and the
    // sleep gives the worker time to run.
    while (!load->isDone() && frames < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.step(1.0f / 60);
        if (!load->isDone()) {
            EXPECT_NE(world.find("A1"), nullptr);
            EXPECT_LT(load->progress(), 1.0f);
        }
        ++frames;
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(world.find("A1"), nullptr) << "swapped at the end of the frame that reported done";
    EXPECT_NE(world.find("B1"), nullptr);
    EXPECT_EQ(world.sceneName(), "b");
    EXPECT_EQ(world.sceneBuildIndex(), 1);
    EXPECT_EQ(load->progress(), 1.0f);
    // Scene b has two Spider components, counted in prepare and added once in apply.
    EXPECT_EQ(hook->applied, 2u);
    EXPECT_EQ(announcer.loaded, 1);
    EXPECT_NE(world.find("keeper"), nullptr);
}

TEST_F(LoadingTest, DeterministicLoadIsDoneTheNextFrame) {
    scenes->setDeterministicLoads(true);
    world.step(0.1f);
    auto load = scenes->loadSceneAsync("b");
    // Even in this mode the request itself does not finish the load; a step has to follow.
    EXPECT_FALSE(load->isDone());
    world.step(0.1f);
    EXPECT_TRUE(load->isDone()) << "however slow the worker, the next frame waits for it";
    EXPECT_NE(world.find("B1"), nullptr);
}

TEST_F(LoadingTest, ImmediateLoadSwapsAtFrameEnd) {
    // True means the scene was accepted, not that it is in place: the swap waits for the step.
    ASSERT_TRUE(scenes->loadScene("b"));
    EXPECT_NE(world.find("A1"), nullptr);
    world.step(0.1f);
    EXPECT_EQ(world.find("A1"), nullptr);
    EXPECT_NE(world.find("B2"), nullptr);
}

TEST_F(LoadingTest, BadOrUnknownScenesLeaveTheCurrentOne) {
    EXPECT_FALSE(scenes->loadScene("Hra 7"));
    EXPECT_TRUE(captured.contains("the scene \"Hra 7\" is not in the build list"));
    // The list has three scenes, so index 9 is past its end.
    EXPECT_FALSE(scenes->loadScene(9));
    EXPECT_FALSE(scenes->loadScene("broken"));
    // The same broken scene is refused at once by loadScene, but in the background the failure
    // shows up on the load some frames later, so the loop waits for it.
    auto load = scenes->loadSceneAsync("broken");
    for (int i = 0; i < 5000 && !load->failed(); ++i) {
        world.step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->failed());
    EXPECT_FALSE(load->isDone());
    // One more frame, to show that a failed load is not swapped in late.
    world.step(0.1f);
    EXPECT_NE(world.find("A1"), nullptr);
    EXPECT_EQ(world.sceneName(), "a");
}

TEST_F(LoadingTest, BuildListIsChecked) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {R"({"scenes": []})", "build.json: /scenes: expected a list"},
        {R"({"scenes": [{"name": "a", "file": "scenes/none.json"}]})",
         "/scenes/0/file: no file \"scenes/none.json\""},
        {R"({"scenes": [{"name": "a", "file": "scenes/a.json"}, {"name": "a", "file": "scenes/b.json"}]})",
         "/scenes/1/name: the scene \"a\" is listed twice"},
        {R"({"layers": {"40": "Sky"}, "scenes": [{"name": "a", "file": "scenes/a.json"}]})",
         "/layers/40: expected a layer"},
    };
    for (const Case& c : cases) {
        write("build.json", c.text);
        captured.clear();
        EXPECT_FALSE(BuildList::load(content, log, world.layers())) << c.text;
        EXPECT_TRUE(captured.contains(c.message)) << c.text;
    }
    // Loading also registers the layer names in the world's table: 9 is accepted as a layer
    // number, where 40 was refused above.
    write("build.json", R"({"layers": {"9": "Weapon"}, "scenes": [{"name": "a", "file": "scenes/a.json"}]})");
    auto list = BuildList::load(content, log, world.layers());
    ASSERT_TRUE(list);
    EXPECT_EQ(world.layers().find("Weapon"), 9);
    EXPECT_EQ(list->find("a"), 0);
}

}  // namespace
}  // namespace pavouk::testing
