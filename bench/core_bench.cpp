// The engine core's costs: message dispatch, the frame loop, scene loading and spawning.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/content.h"
#include "core/world.h"
#include "core/world_internal.h"
#include "scene/instantiate.h"
#include "scene/scene_parser.h"
#include "scene/templates.h"

namespace pavouk {
namespace {

namespace msg {
inline const Message<float> Damage{"Damage"};
}

// Damage and hit do the same subtraction, one reached by message and the other by a virtual call,
// so the two dispatch benchmarks differ only in how the call arrives.
class Target : public Component {
public:
    // Must equal the "type" string that objectJson writes, just as the "hp" field name must equal
    // its key there.
    static constexpr std::string_view kTypeName = "Target";
    static void describe(TypeBuilder<Target>& t) {
        t.operation(msg::Damage, &Target::Damage).field("hp", &Target::hp);
    }
    float hp = 0;
    void Damage(float amount) { hp -= amount; }
    virtual void hit(float amount) { hp -= amount; }
};

class Ticker : public Component {
public:
    static constexpr std::string_view kTypeName = "Ticker";
    static void describe(TypeBuilder<Ticker>& t) { t.field("n", &Ticker::n); }
    int n = 0;
    void update() override { ++n; }
};

class Idle : public Component {
public:
    static constexpr std::string_view kTypeName = "Idle";
    static void describe(TypeBuilder<Idle>& t) { t.field("n", &Idle::n); }
    int n = 0;
};

void BM_MessageUpwardsThreeLevels(benchmark::State& state) {
    Log log;
    World world(log);
    SceneObject& top = world.createObject("top");
    top.addComponent<Target>();
    SceneObject& mid = world.createObject("mid", &top);
    mid.addComponent<Idle>();
    SceneObject& leaf = world.createObject("leaf", &mid);
    leaf.addComponent<Idle>();
    // The Idle components on leaf and mid register no handler for this message; the only one is
    // two parents up, on top.
    for (auto _ : state) leaf.sendMessageUpwards(msg::Damage, 1.0f);
    benchmark::DoNotOptimize(top.getComponent<Target>()->hp);
}
BENCHMARK(BM_MessageUpwardsThreeLevels);

void BM_DirectVirtualCall(benchmark::State& state) {
    Log log;
    World world(log);
    Target& t = world.createObject("top").addComponent<Target>();
    // The volatile pointer is read again for each call, so the compiler cannot assume the object's
    // type and turn hit into a direct or inlined call.
    Target* volatile target = &t;
    for (auto _ : state) target->hit(1.0f);
    benchmark::DoNotOptimize(t.hp);
}
BENCHMARK(BM_DirectVirtualCall);

// A frame over `total` components of which 1 000 tick: the idle ones must cost next to nothing.
void BM_Frame(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    Log log;
    World world(log);
    for (int i = 0; i < total; ++i) {
        SceneObject& o = world.createObject("o");
        // With 1000 objects the divisor is 1 and all of them tick; with 10000 it is 10, so 0, 10,
        // ... 9990 tick, again 1000. Keep totals at multiples of 1000: a smaller total would
        // divide by zero.
        if (i % (total / 1000) == 0)
            o.addComponent<Ticker>();
        else
            o.addComponent<Idle>();
    }
    // One untimed step, so work done only on the first frame after creation stays out of the
    // figures.
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    state.counters["components"] = total;
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000);

// The folder lives as long as the object. Its path is fixed, so two instances must not overlap:
// the first destroyed would delete the other's files.
struct TempContent {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "pavouk-bench-content";
    TempContent() { std::filesystem::create_directories(root); }
    ~TempContent() { std::filesystem::remove_all(root); }
    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
};

// Children are built with a count of 0, so nesting stops at one level. Child c is numbered i * 100
// + c: object 3's child 2 is "o302". Names may repeat, as object 0's child 1 is "o1" too.
std::string objectJson(int i, int children) {
    std::string s = "{\"name\": \"o" + std::to_string(i) +
                    "\", \"position\": [1, 2, 3], \"components\": [{\"type\": \"Target\", \"hp\": 5}]";
    if (children > 0) {
        s += ", \"children\": [";
        for (int c = 0; c < children; ++c) s += (c ? "," : "") + objectJson(i * 100 + c, 0);
        s += "]";
    }
    return s + "}";
}

void BM_LoadScene5000Objects(benchmark::State& state) {
    TempContent content;
    std::string text = "{\"scene\": \"big\", \"objects\": [";
    for (int i = 0; i < 1000; ++i) text += (i ? "," : "") + objectJson(i, 4);  // 1 000 roots × 5 objects
    content.write("big.json", text + "]}");
    Log log;
    World world(log);
    world.types().add<Target>();
    Content c(content.root);
    for (auto _ : state) {
        SceneParser parser(world.types(), world.layers(), c, log);
        auto data = parser.parseScene("big.json");
        auto roots = constructScene(world, *data);
        for (SceneObject* r : *roots) WorldInternal::activateConstructed(world, *r);
        // Unloading is left out of the time but must happen each round, or the world would keep
        // growing. The parser, data and roots are destroyed at the end of the loop body, after
        // timing has resumed, so freeing them is counted.
        state.PauseTiming();
        WorldInternal::unloadScene(world);
        state.ResumeTiming();
    }
    state.counters["objects"] = 5000;
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

void BM_Spawn50ObjectTemplate1000Times(benchmark::State& state) {
    TempContent content;
    std::string text = "{\"object\": {\"name\": \"t\", \"children\": [";
    for (int i = 0; i < 7; ++i) text += (i ? "," : "") + objectJson(i, 6);  // 1 + 7 × 7 = 50 objects
    content.write("t.json", text + "]}}");
    Log log;
    World world(log);
    world.types().add<Target>();
    Content c(content.root);
    TemplateLibrary library(world, c);
    // Asked for before the loop, so the first timed spawn is not the first use of the template.
    library.prototype("t.json");
    for (auto _ : state) {
        // One iteration is 1000 spawns, so a result in milliseconds reads directly as microseconds
        // per spawn.
        for (int i = 0; i < 1000; ++i) library.spawn(TemplateRef{"t.json"}, Vec3(0), identityRotation());
        state.PauseTiming();
        WorldInternal::unloadScene(world);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Spawn50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pavouk
