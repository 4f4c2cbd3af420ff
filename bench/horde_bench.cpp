// The horde: N of the game's spiders, spawned from their template, hunting a player who walks a
// circle on a 200 × 200 m level and fires one ray a frame. One line per N:
//
//   horde spiders=N median_us=<µs> p99_us=<µs> us_per_spider_frame=<median / N> allocs_per_frame=<n>
//     template=<game|stripped> threads=<crowd and physics worker threads>
//
// The level: a navigation mesh over the ground and 40 static boxes, 20 rigid boxes (physics), the
// spiders in a ring 10..50 m from the middle, each switched to its "Seek" state once spawned. Frame
// time is world.step at a fixed 1/60 s (headless: null renderer, silent sound), measured after a
// warm-up. The global operator new of this executable counts the allocations of the measured frames;
// HORDE_ALLOC_TRACE=K prints the call stacks of the first K of them (to find who allocates).
//
// Usage: bench_horde [N]     (no N: 10, 100 and 500, each in a fresh world)
//        HORDE_LOD=0         the navigation service's distance levels off (the "before" figures)

#include <execinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/core/ai_behaviors.h"
#include "anim/anim_types.h"
#include "anim/animation.h"
#include "audio/audio_service.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "core/world.h"
#include "game_types.h"
#include "mesh/mesh_library.h"
#include "messages.h"
#include "nav/nav_build.h"
#include "nav/nav_geometry.h"
#include "nav/nav_mesh_agent.h"
#include "nav/nav_types.h"
#include "nav/navigation_service.h"
#include "physics/colliders.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "physics/rigid_body.h"
#include "render/render_service.h"
#include "scene/build_list.h"
#include "scene/templates.h"
#include "ui/ui_types.h"

// ---- counting allocator ----

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gAllocations{0};
std::atomic<int> gTraceLeft{0};
thread_local bool tInTrace = false;

void* countedAlloc(std::size_t n, std::size_t align) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        if (!tInTrace && gTraceLeft.load(std::memory_order_relaxed) > 0 && gTraceLeft.fetch_sub(1) > 0) {
            tInTrace = true;
            void* frames[24];
            const int depth = backtrace(frames, 24);
            static const char kRule[] = "---- allocation\n";
            (void)!write(2, kRule, sizeof kRule - 1);
            backtrace_symbols_fd(frames, depth, 2);
            tInTrace = false;
        }
    }
    if (n == 0) n = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    return countedAlloc(n, 0);
}
void* operator new[](std::size_t n) {
    return countedAlloc(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return countedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return countedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace pavouk {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmup = 180;
constexpr int kMeasured = 600;
constexpr const char* kSpider = "templates/spiders/spider.json";
// Enemy glue the stripped copy goes without (while it is not yet registered).
constexpr const char* kGlue[] = {"ExampleGotHitComponent", "ExampleAttackComponent", "Obtiznost",
                                 "SetPatrolPoints"};

/// The player: walks a circle of 20 m round the middle at 3 m/s, firing one ray a frame along its
/// heading.
class HordePlayer : public Component {
public:
    static constexpr std::string_view kTypeName = "HordePlayer";
    static void describe(TypeBuilder<HordePlayer>& t) { t.operation(msg::Damage, &HordePlayer::Damage); }
    PhysicsWorld* physics = nullptr;
    LayerMask shootable = LayerMask::all();
    int hits = 0;
    int bites = 0;
    float angle = 0;

    void Damage(float) { ++bites; }  // bitten: counted, the player never dies

    void update() override {
        angle += 0.15f * world().time().deltaTime;
        const Vec3 at(std::cos(angle) * 20, 0, std::sin(angle) * 20);
        const Vec3 heading(-std::sin(angle), 0, std::cos(angle));
        transform().setPosition(at);
        transform().setRotation(lookRotation(heading));
        if (physics && physics->raycast(at + Vec3(0, 1.5f, 0), heading, 100, shootable)) ++hits;
    }
};

/// The content folder with the spider template swapped for a copy without the enemy glue: links to
/// everything else of the real content.
std::filesystem::path strippedContent(const std::filesystem::path& real, const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    fs::create_directories(into / "templates" / "spiders");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "templates")
            fs::create_directory_symlink(e.path(), into / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "templates"))
        if (e.path().filename() != "spiders")
            fs::create_directory_symlink(e.path(), into / "templates" / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "templates" / "spiders")) {
        if (e.path().filename() == "spider.json") continue;
        fs::create_symlink(e.path(), into / "templates" / "spiders" / e.path().filename());
    }
    std::ifstream in(real / kSpider);
    nlohmann::json spider = nlohmann::json::parse(in);
    auto& components = spider["object"]["components"];
    for (auto it = components.begin(); it != components.end();) {
        const std::string type = it->value("type", "");
        bool glue = false;
        for (const char* g : kGlue) glue = glue || type == g;
        it = glue ? components.erase(it) : it + 1;
    }
    std::ofstream(into / kSpider) << spider.dump(1) << '\n';
    return into;
}

struct Horde {
    std::filesystem::path scratch;
    Log log;
    World world{log, 20};
    NavigationService* nav = nullptr;
    PhysicsWorld* physics = nullptr;
    HordePlayer* player = nullptr;
    bool stripped = false;
    std::vector<SceneObject*> spiders;

    Horde(int n, bool lod) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pavouk-horde-XXXXXX").string();
        scratch = mkdtemp(pattern.data());
        std::filesystem::path root = PAVOUK_CONTENT_DIR;
        // The first few warnings and errors, to see what a broken level or template says.
        log.addSink([shown = 0](LogLevel level, std::string_view text) mutable {
            if (level != LogLevel::Error || ++shown > 12) return;
            std::fprintf(stderr, "horde log: %.*s\n", static_cast<int>(text.size()), text.data());
        });
        registerPhysicsTypes(world.types());
        registerNavTypes(world.types());
        registerRenderTypes(world.types());
        registerAnimTypes(world.types());
        registerAudioTypes(world.types());
        registerUiTypes(world.types());
        registerGameTypes(world.types());
        // The real template when every type it names is registered; else the stripped copy.
        for (const char* g : kGlue)
            if (!world.types().find(g)) stripped = true;
        if (stripped) root = strippedContent(root, scratch / "content");
        Content& content = world.addService(std::make_unique<Content>(root));
        BuildList::load(content, log, world.layers());
        // Game logic only unless HORDE_RENDER=1: the null renderer still gathers every part of every
        // model each frame, a cost (and allocations) of the renderer's, not of the horde's.
        if (const char* r = std::getenv("HORDE_RENDER"); r && std::string(r) == "1") {
            RenderOptions render;
            render.headless = true;
            world.addService(RenderService::create(world, render));
        }
        world.addService(std::make_unique<MeshLibrary>(&content, log));
        TemplateLibrary& templates = world.addService(std::make_unique<TemplateLibrary>(world, content));
        NavServiceSettings settings;
        settings.initialCapacity = n + 8;
        // As the game has it: beyond 25 m of the player, the far level.
        if (lod) settings.farDistance = 25;
        settings.focusTag = "Player";
        nav = &world.addService(std::make_unique<NavigationService>(world, settings));
        physics = &world.addService(std::make_unique<PhysicsWorld>(world));
        world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Silent));

        buildLevel();
        spawn(templates, n);
        for (int i = 0; i < kWarmup; ++i) world.step(kFrame);
    }
    ~Horde() {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    void buildLevel() {
        const int ground = world.layers().find("Ground");
        const int props = world.layers().find("Props");
        NavGeometry g;
        g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(200, 0.2f, 200), {});
        SceneObject& floor = world.createObject("Floor");
        floor.setLayer(ground);
        floor.transform().setPosition(Vec3(0, -0.1f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(200, 0.2f, 200);
        std::mt19937 rng(40);
        std::uniform_real_distribution<float> pos(-90, 90), size(2, 8), height(1.5f, 4);
        for (int placed = 0; placed < 40;) {
            const Vec3 c(pos(rng), 0, pos(rng));
            if (glm::length(Vec2(c.x, c.z)) < 55) continue;  // the hunting ground stays open
            const Vec3 s(size(rng), height(rng), size(rng));
            g.addBox(Mat4(1), Vec3(c.x, s.y / 2, c.z), s, {.walkable = false});
            SceneObject& block = world.createObject("Block");
            block.setLayer(props);
            block.transform().setPosition(Vec3(c.x, s.y / 2, c.z));
            block.addComponent<BoxCollider>().size = s;
            ++placed;
        }
        nav->setNavMesh(buildNavMesh(g, NavBuildSettings{}, log));
        // Loose crates: rigid bodies that fall and settle (they do not carve the mesh).
        for (int i = 0; i < 20; ++i) {
            SceneObject& crate = world.createObject("Crate");
            crate.setLayer(props);
            const float a = static_cast<float>(i) * 0.314f;
            crate.transform().setPosition(
                Vec3(std::cos(a) * 60, 1 + 0.5f * static_cast<float>(i % 3), std::sin(a) * 60));
            crate.addComponent<BoxCollider>().size = Vec3(1);
            crate.addComponent<RigidBody>().mass = 20;
        }
        SceneObject& p = world.createObject("Player");
        p.setTag("Player");
        p.setLayer(world.layers().find("Player"));
        p.transform().setPosition(Vec3(20, 0, 0));
        auto& body = p.addComponent<CapsuleCollider>();
        body.center = Vec3(0, 0.9f, 0);
        body.radius = 0.4f;
        body.height = 1.8f;
        p.addComponent<RigidBody>().isKinematic = true;
        player = &p.addComponent<HordePlayer>();
        player->physics = physics;
        player->shootable = LayerMask{~LayerMask::only(world.layers().find("Player")).bits};
    }

    /// The game takes the distance activator's radii from its graphics quality; the bench draws
    /// nothing, so they would stay at the template's values (none: every spider switched off). It
    /// gets those of the renderer's default level instead (near 55 m, far 80 m: the whole horde).
    static void giveActivatorRadii(SceneObject& spider) {
        for (const auto& c : spider.components()) {
            if (c->type().name != "zapniObjekt") continue;
            for (const auto& [field, metres] : {std::pair{"Blizko", 55}, std::pair{"Daleko", 80}})
                if (const FieldInfo* f = c->type().findField(field); f && f->type->kind == FieldKind::Int)
                    *static_cast<int*>(f->address(*c)) = metres;
        }
    }

    void spawn(TemplateLibrary& templates, int n) {
        std::mt19937 rng(static_cast<unsigned>(n));
        std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(10, 50);
        for (int i = 0; i < n; ++i) {
            const float a = angle(rng), r = radius(rng);
            const Vec3 at(std::cos(a) * r, 0, std::sin(a) * r);
            SceneObject* s = templates.spawn(TemplateRef{kSpider}, at, lookRotation(normalizeOrZero(-at)));
            if (!s) {
                std::fprintf(stderr, "horde: %s cannot be spawned\n", kSpider);
                std::exit(1);
            }
            spiders.push_back(s);
            giveActivatorRadii(*s);
        }
        // Awake and start, and the difficulty's own pick of idle or patrol (0.1 s in); then the hunt.
        for (int i = 0; i < 12; ++i) world.step(kFrame);
        for (SceneObject* s : spiders)
            if (auto* ai = s->getComponent<AIBehaviors>()) ai->ChangeActiveStateByName("Seek");
    }
};

int workerThreads() {
    // The crowd steps on the game thread; the physics world is single-threaded too (see README).
    return 0;
}

void run(int n, bool lod) {
    Horde horde(n, lod);
    const char* trace = std::getenv("HORDE_ALLOC_TRACE");
    gTraceLeft = trace ? std::atoi(trace) : 0;
    std::vector<double> us;
    us.reserve(kMeasured);
    gAllocations = 0;
    gCounting = true;
    // Besides wall time, the game thread's own processor time: on a machine loaded by other work the
    // wall time counts the frames spent waiting for a core too; this does not.
    const auto threadUs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    std::vector<double> cpu;
    cpu.reserve(kMeasured);
    for (int i = 0; i < kMeasured; ++i) {
        const auto t = Clock::now();
        const double c = threadUs();
        horde.world.step(kFrame);
        cpu.push_back(threadUs() - c);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
    }
    std::sort(cpu.begin(), cpu.end());
    gCounting = false;
    const double allocs = static_cast<double>(gAllocations.load()) / kMeasured;
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    int seeking = 0;
    for (SceneObject* s : horde.spiders)
        if (auto* ai = s->getComponent<AIBehaviors>(); ai && ai->current() && ai->current()->name != "Idle")
            ++seeking;
    std::printf(
        "horde spiders=%d median_us=%.1f p99_us=%.1f us_per_spider_frame=%.2f allocs_per_frame=%.2f "
        "template=%s threads=%d cpu_us_per_spider_frame=%.2f\n",
        n, median, p99, median / n, allocs, horde.stripped ? "stripped" : "game", workerThreads(),
        cpu[cpu.size() / 2] / n);
    // How many models write their pose every frame, every second and every third (by distance).
    int poseEvery[4] = {};
    for (SceneObject* s : horde.spiders)
        if (auto* a = s->getComponentInChildren<Animation>(true))
            ++poseEvery[std::clamp(a->poseInterval, 1, 3)];
    std::fprintf(stderr,
                 "horde: n=%d hunting=%d errors=%d player_hits=%d bites=%d pose_every_1/2/3=%d/%d/%d\n", n,
                 seeking, static_cast<int>(horde.log.errorCount()), horde.player->hits, horde.player->bites,
                 poseEvery[1], poseEvery[2], poseEvery[3]);
    std::fflush(stdout);
}

}  // namespace
}  // namespace pavouk

int main(int argc, char** argv) {
    const char* lodEnv = std::getenv("HORDE_LOD");
    const bool lod = !(lodEnv && std::string(lodEnv) == "0");
    if (argc > 1) {
        pavouk::run(std::atoi(argv[1]), lod);
        return 0;
    }
    for (int n : {10, 100, 500}) pavouk::run(n, lod);
    return 0;
}
