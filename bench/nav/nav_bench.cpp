// Navigation benchmarks: our layer against the raw library doing the same work, in one run.
//
//   compare nav_crowd_frame_<n> ours=<µs> raw=<µs> ratio=<ours/raw>
//       one frame of n agents chasing a target that circles the middle of a 200 × 200 m level with
//       40 obstacles. Ours: NavMeshAgent components whose update sets the destination every frame,
//       and a world step (the service's crowd step moves and turns the objects). Raw: a dtCrowd of
//       the same agents on the same mesh, re-targeted by the same rule (a new path search once the
//       target is a metre from where the last search aimed, the path's end slid along the mesh
//       otherwise), positions and headings copied out to plain arrays.
//   report navmesh_build_200x200_40 value=<ms>        build from geometry, no cache, tiles in parallel
//   report navmesh_build_200x200_40_one_thread value=<ms>   the same on one thread (a phone's worst case)
//   report navmesh_cache_load_200x200_40 value=<ms>   the same level read from the cache
//
// Medians over interleaved rounds, so drift in the machine's speed hits both sides alike.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "core/world.h"
#include "nav/nav_build.h"
#include "nav/nav_cache.h"
#include "nav/nav_mesh_agent.h"
#include "nav/nav_mesh_internal.h"
#include "nav/navigation_service.h"

namespace pavouk {
namespace {

using Clock = std::chrono::steady_clock;
// Both sides step by this fixed amount and targetAt turns frame numbers into seconds with it, so
// the motion does not depend on how fast the machine runs.
constexpr float kDt = 1.0f / 60;
constexpr float kRetarget = 1.0f;  // the service's default

double millisSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Takes a copy so the sort leaves the caller's list alone. The list must not be empty, and an even
// count gives the upper middle value: index 2 of 4.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 200 × 200 m of ground with 40 boxes of 2..8 m, the middle kept clear.
NavGeometry level() {
    NavGeometry g;
    // The slab is centred 0.1 m below zero and is 0.2 m thick, so its top lies at y = 0.
    g.addBox(Mat4(1), Vec3(0, -0.1f, 0), Vec3(200, 0.2f, 200), {});
    // A fixed seed gives the same obstacles on each run.
    std::mt19937 rng(40);
    std::uniform_real_distribution<float> pos(-90, 90), size(2, 8), height(1.5f, 4);
    // The counter moves on only when a box is kept, so rejected spots are drawn again and the
    // level ends with exactly 40.
    for (int placed = 0; placed < 40;) {
        const Vec3 c(pos(rng), 0, pos(rng));
        // A box reaches at most 5.7 m from its centre (half the diagonal of 8 × 8), so all of them
        // stay more than 24 m from the middle, clear of the target's circle of radius 20.
        if (glm::length(Vec2(c.x, c.z)) < 30) continue;
        const Vec3 s(size(rng), height(rng), size(rng));
        g.addBox(Mat4(1), Vec3(c.x, s.y / 2, c.z), s, {.walkable = false});
        ++placed;
    }
    return g;
}

// Depends on the frame number alone, so two sides that have taken the same number of steps chase
// the same point. It moves 0.05 m a frame, which makes the metre of kRetarget last about 21
// frames.
Vec3 targetAt(int frame) {
    const float t = static_cast<float>(frame) * kDt;
    return Vec3(std::cos(t * 0.15f) * 20, 0, std::sin(t * 0.15f) * 20);  // 3 m/s round the middle
}

// Seeded with the agent count, so a given n yields the same ring of starts, 30 to 80 m from the
// middle and outside the target's circle.
std::vector<Vec3> starts(int n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(30, 80);
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        const float a = angle(rng), r = radius(rng);
        out.emplace_back(std::cos(a) * r, 0, std::sin(a) * r);
    }
    return out;
}

// ---- ours ----

class Chaser : public Component {
public:
    static constexpr std::string_view kTypeName = "BenchChaser";
    static void describe(TypeBuilder<Chaser>&) {}
    // Both pointers are set by Ours right after the component is added and must be set before the
    // first world step, because update uses them unchecked.
    NavMeshAgent* agent = nullptr;
    const Vec3* target = nullptr;
    void update() override { agent->setDestination(*target); }
};

struct Ours {
    Log log;
    World world{log, 1};
    // Every Chaser holds the address of this field, so an Ours must stay where it was built.
    Vec3 target{0};
    int frame = 0;

    Ours(std::unique_ptr<NavMesh> mesh, const std::vector<Vec3>& at) {
        NavServiceSettings settings;
        // The same headroom of 8 that the raw crowd gets.
        settings.initialCapacity = static_cast<int>(at.size()) + 8;
        auto& nav = world.addService(std::make_unique<NavigationService>(world, settings));
        nav.setNavMesh(std::move(mesh));
        for (const Vec3& p : at) {
            SceneObject& o = world.createObject("spider");
            o.transform().setPosition(p);
            auto& agent = o.addComponent<NavMeshAgent>();
            auto& chaser = o.addComponent<Chaser>();
            chaser.agent = &agent;
            chaser.target = &target;
        }
    }
    void step() {
        // The target has to move before the world steps, so the agents' updates read this frame's
        // point, just as Raw does.
        target = targetAt(frame++);
        world.step(kDt);
    }
};

// ---- raw ----

struct RawAgent {
    int index = -1;
    // Where the last full path search aimed. Sliding leaves it alone, so small moves add up until
    // they pass kRetarget.
    Vec3 anchor{0};
    // The last target that was applied, by a search or a slide; an equal one needs no work.
    Vec3 slidTo{0};
    bool planned = false;
};

struct Raw {
    std::unique_ptr<NavMesh> mesh;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<RawAgent> agents;
    std::vector<Vec3> positions;
    std::vector<float> headings;
    // Kept between calls so that copying a path does not allocate each time.
    std::vector<dtPolyRef> scratch;
    int frame = 0;

    Raw(std::unique_ptr<NavMesh> m, const std::vector<Vec3>& at) : mesh(std::move(m)) {
        dtNavMesh* nav = mesh->impl().mesh;
        query->init(nav, 4096);
        crowd->init(static_cast<int>(at.size()) + 8, mesh->settings().agentRadius, nav);
        // Starts from the crowd's own defaults, so the fields not set below keep them.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        // Each row is divisions, rings and depth for one avoidance slot. The agents below choose
        // slot 1, so they sample with 5, 2 and 2.
        const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            p.velBias = 0.5f;
            p.adaptiveDivs = levels[i][0];
            p.adaptiveRings = levels[i][1];
            p.adaptiveDepth = levels[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        dtQueryFilter* f = crowd->getEditableFilter(0);
        // Any polygon with at least one flag set passes, and nothing is excluded.
        f->setIncludeFlags(0xffff);
        f->setExcludeFlags(0);
        for (const Vec3& pos : at) {
            const float ext[3] = {2, 2, 2};
            dtPolyRef ref = 0;
            float on[3];
            query->findNearestPoly(&pos.x, ext, f, &ref, on);
            // Zeroed first, so the agents use filter 0, the one edited above, and no separation
            // weight.
            dtCrowdAgentParams ap{};
            ap.radius = 0.5f;
            ap.height = 2;
            ap.maxAcceleration = 8;
            ap.maxSpeed = 3.5f;
            // With a radius of 0.5 this is 6 m, and the path optimization range below is 15 m.
            ap.collisionQueryRange = ap.radius * 12;
            ap.pathOptimizationRange = ap.radius * 30;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE;
            ap.obstacleAvoidanceType = 1;
            agents.push_back({crowd->addAgent(on, &ap)});
        }
        positions.resize(agents.size());
        headings.resize(agents.size());
    }
    // The crowd and the query point into the navigation mesh, so they are freed here, before the
    // mesh member is destroyed.
    ~Raw() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    // Does nothing for an unchanged target, slides the path's end for a near one, and otherwise
    // asks for a new search. A slide that fails falls through to the search.
    void retarget(RawAgent& a, const Vec3& t) {
        const dtQueryFilter* f = crowd->getFilter(0);
        dtCrowdAgent* ag = crowd->getEditableAgent(a.index);
        if (a.planned && glm::distance(t, a.anchor) <= kRetarget &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            if (t == a.slidTo) return;
            if (ag->corridor.moveTargetPosition(&t.x, query, f)) {
                float end[3];
                dtVcopy(end, ag->corridor.getTarget());
                // Sliding along the surface does not settle the height, so it is read from the
                // polygon the path now ends on.
                query->getPolyHeight(ag->corridor.getLastPoly(), end, &end[1]);
                // getPath points into the corridor's own buffer, which setCorridor writes to, so
                // the path is copied out first.
                scratch.assign(ag->corridor.getPath(), ag->corridor.getPath() + ag->corridor.getPathCount());
                ag->corridor.setCorridor(end, scratch.data(), static_cast<int>(scratch.size()));
                // The crowd keeps its own copy of the target and replans from it, so it must match
                // the corridor's new end.
                dtVcopy(ag->targetPos, end);
                ag->targetRef = ag->corridor.getLastPoly();
                a.slidTo = t;
                return;
            }
        }
        // A new request would put the agent back at the start of the search, so a pending one is
        // left to finish even if the target has moved on.
        if (a.planned && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH))
            return;
        const float ext[3] = {2, 2, 2};
        dtPolyRef ref = 0;
        float on[3];
        query->findNearestPoly(&t.x, ext, f, &ref, on);
        // With no mesh within reach of the target the old path stays, and since nothing was
        // recorded the next frame tries again.
        if (!ref) return;
        crowd->requestMoveTarget(a.index, ref, on);
        a.planned = true;
        a.anchor = t;
        a.slidTo = t;
    }

    void step() {
        const Vec3 t = targetAt(frame++);
        for (RawAgent& a : agents) retarget(a, t);
        crowd->update(kDt, nullptr);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(agents[i].index);
            positions[i] = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
            // Below 0.01 m/s (1e-4 is its square) the direction is mostly noise, so the old
            // heading is kept.
            if (ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2] > 1e-4f)
                headings[i] = std::atan2(ag->vel[0], ag->vel[2]);
        }
    }
};

template <class Side>
double microsPerFrame(Side& side, int frames) {
    const auto t = Clock::now();
    for (int i = 0; i < frames; ++i) side.step();
    return millisSince(t) * 1000.0 / frames;
}

void crowdFrame(const NavGeometry& g, int n) {
    Log log;
    const std::vector<Vec3> at = starts(n);
    // Each side builds a mesh of its own from the same geometry, because each takes ownership of
    // the one it is given.
    Ours ours(buildNavMesh(g, NavBuildSettings{}, log), at);
    Raw raw(buildNavMesh(g, NavBuildSettings{}, log), at);
    // Both sides warm up by the same 120 frames, two simulated seconds, so they enter the timed
    // rounds at the same point of the target's path.
    for (int i = 0; i < 120; ++i) ours.step(), raw.step();  // paths found, the pack under way
    // Gives 600 frames for 10 agents and 60 for 100; 500 agents would get 12 and are raised to 20.
    const int frames = std::max(20, 6000 / n);
    std::vector<double> o, r;
    for (int round = 0; round < 7; ++round) {
        o.push_back(microsPerFrame(ours, frames));
        r.push_back(microsPerFrame(raw, frames));
    }
    const double mo = median(o), mr = median(r);
    std::printf("compare nav_crowd_frame_%d ours=%.1f raw=%.1f ratio=%.3f\n", n, mo, mr, mo / mr);
}

void buildAndCache(const NavGeometry& g) {
    Log log;
    std::vector<double> build, single, load;
    NavBuildOptions oneThread;
    oneThread.threads = 1;
    for (int i = 0; i < 3; ++i) {
        auto t = Clock::now();
        auto mesh = buildNavMesh(g, NavBuildSettings{}, log);
        build.push_back(millisSince(t));
        t = Clock::now();
        mesh = buildNavMesh(g, NavBuildSettings{}, log, oneThread);
        single.push_back(millisSince(t));
    }
    // The process id keeps runs apart, so the first call below starts without another run's cache.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pavouk-nav-bench-" + std::to_string(::getpid()));
    (void)loadOrBuildNavMesh(g, NavBuildSettings{}, dir, log);  // fills the cache
    for (int i = 0; i < 5; ++i) {
        NavLoadReport report;
        const auto mesh = loadOrBuildNavMesh(g, NavBuildSettings{}, dir, log, {}, &report);
        // Only loads that really came from the cache count. If there were none the list stays
        // empty and its line is left out, since median needs a value.
        if (report.fromCache) load.push_back(report.milliseconds);
    }
    std::error_code ec;
    // The error code overload keeps a failed clean-up from throwing away the results.
    std::filesystem::remove_all(dir, ec);
    std::printf("report navmesh_build_200x200_40 value=%.1f\n", median(build));
    std::printf("report navmesh_build_200x200_40_one_thread value=%.1f\n", median(single));
    if (!load.empty()) std::printf("report navmesh_cache_load_200x200_40 value=%.2f\n", median(load));
}

}  // namespace
}  // namespace pavouk

int main() {
    const pavouk::NavGeometry g = pavouk::level();
    pavouk::buildAndCache(g);
    for (int n : {10, 100, 500}) pavouk::crowdFrame(g, n);
    return 0;
}
