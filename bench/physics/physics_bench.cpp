// Physics benchmarks: our layer against raw Bullet doing the same work, in one run.
//
//   compare physics_raycast_1000_boxes_terrain ours=<µs> raw=<µs> ratio=<ours/raw>
//       one closest-hit ray over 1 000 static boxes on a 3 200-triangle terrain (a mix of bullet-like
//       level rays and steep rays from above). Ours: PhysicsWorld::raycast with a layer mask. Raw: a
//       Bullet collision world of the same shapes, ClosestRayResultCallback, back faces filtered.
//   compare physics_mover_1000_moves ours=<µs> raw=<µs> ratio=<ours/raw>
//       1 000 frames of a walking capsule (8 units/s in a circle, downward speed growing by 20
//       units/s²) among 200 obstacles. Ours: CharacterController::move. Raw: a plain up/side/down
//       convex-sweep collide-and-slide on the same shapes, without step checks or ledge probes.
//
// Medians of interleaved repetitions, so drift in the machine's speed hits both sides alike.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/world.h"
#include "physics/character_controller.h"
#include "physics/colliders.h"
#include "physics/mesh_collider.h"
#include "physics/physics_world.h"

namespace pavouk {
namespace {

constexpr float kDt = 1.0f / 60;
// One benchmark iteration casts the whole set, and main divides by this count to print the time of
// a single ray.
constexpr int kRays = 1024;
constexpr int kMoves = 1000;

// ---------------------------------------------------------------- the shared level

struct BoxSpec {
    Vec3 position;
    // Full edge lengths; RawWorld halves them because btBoxShape takes half extents.
    Vec3 size;
    float yaw;
};

struct Level {
    MeshData terrain;
    std::vector<BoxSpec> boxes;
};

// Stays within ±1.4. The terrain's vertices, the boxes and the level rays all take their height
// from here, so they fit together.
float terrainHeight(float x, float z) {
    return std::sin(x * 0.11f) * 0.8f + std::cos(z * 0.07f) * 0.6f;
}

// Builds a square of terrain reaching from -half to half on both axes and scatters boxes over it.
// The same arguments give the same level, which lets both sides be built from equal shapes.
Level makeLevel(int boxes, float half, std::uint32_t seed) {
    Level level;
    const int cells = 40;  // 40 × 40 × 2 = 3 200 triangles
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // With half = 100 the vertices are 5 units apart, from -100 at x = 0 to 100 at x = 40.
            const float px = -half + 2 * half * x / cells, pz = -half + 2 * half * z / cells;
            level.terrain.positions.emplace_back(px, terrainHeight(px, pz), pz);
        }
    // Rows hold cells + 1 = 41 vertices, so at(1, 2) is 2 × 41 + 1 = 83.
    auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Both triangles are wound so that their normals point up. The raw ray test drops back
            // faces, so the other order would let rays from above pass through the ground.
            level.terrain.indices.insert(level.terrain.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            level.terrain.indices.insert(level.terrain.indices.end(),
                                         {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-half * 0.95f, half * 0.95f), size(1, 4), yaw(0, 360);
    for (int i = 0; i < boxes; ++i) {
        const Vec3 s(size(rng), size(rng), size(rng));
        const float x = where(rng), z = where(rng);
        // The centre sits 0.4 of the height above the ground, which sinks the base by a tenth: a
        // box 4 high reaches 0.4 below the surface at its centre.
        level.boxes.push_back({{x, terrainHeight(x, z) + s.y * 0.4f, z}, s, yaw(rng)});
    }
    return level;
}

struct Ray {
    Vec3 origin, direction;
    float length;
};

std::vector<Ray> makeRays(float half, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-half, half), high(30, 60),
        turn(0, 2 * std::numbers::pi_v<float>);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        if (i % 2) {  // a shot across the level at chest height
            const float a = turn(rng);
            const Vec3 o(where(rng), 1.5f, where(rng));
            // The height is taken from the ground under the origin, so the drawn point gives only
            // x and z.
            rays.push_back({{o.x, terrainHeight(o.x, o.z) + 1.5f, o.z}, {std::cos(a), 0, std::sin(a)}, 100});
        } else {  // steeply down from above
            const Vec3 o(where(rng), high(rng), where(rng));
            const Vec3 target(where(rng), 0, where(rng));
            // The longest way from an origin to its target is about 289 units (200 by 200 across,
            // 60 down), so a length of 500 always reaches past it.
            rays.push_back({o, glm::normalize(target - o), 500});
        }
    }
    return rays;
}

// ---------------------------------------------------------------- raw Bullet

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // The Bullet mesh below points into these two arrays without copying them, so they must not
    // change size once it is built.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;

    explicit RawWorld(const Level& level) {
        for (const Vec3& v : level.terrain.positions) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices.assign(level.terrain.indices.begin(), level.terrain.indices.end());
        // Three indices per triangle and three floats per vertex, so both strides are 12 bytes.
        mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(float)));
        add(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true), btTransform::getIdentity());
        for (const BoxSpec& b : level.boxes) {
            const Quat r = angleAxis(b.yaw, kUp);  // the very rotation our side's transform holds
            const btQuaternion q(r.x, r.y, r.z, r.w);
            add(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f),
                btTransform(q, btVector3(b.position.x, b.position.y, b.position.z)));
        }
        // Rebuilds the broadphase trees once all the objects are in, so it has to follow the last
        // add.
        broadphase.optimize();
    }
    // The collision object keeps only a plain pointer to its shape, so both are stored here. The
    // static group with a mask of everything but static skips pairs of level objects, while
    // queries with Bullet's default filter still find them.
    void add(std::unique_ptr<btCollisionShape> shape, const btTransform& t) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(t);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
    }
    bool raycast(const Ray& r, float& distance) {
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        // The direction is normalized first, so the hit fraction times the length is a distance in
        // units: 0.25 of a ray of 100 is 25. A zero direction is not allowed.
        const Vec3 end = r.origin + r.direction / glm::length(r.direction) * r.length;
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(from, to, cb);
        // On a miss the fraction is still 1, so this gives the full length; the return value tells
        // the two apart.
        distance = cb.m_closestHitFraction * r.length;
        return cb.hasHit();
    }
};

/// The plain collide-and-slide the mover is measured against.
struct RawMover {
    btCollisionWorld& world;
    // Radius 0.5 and a middle part of 1, so the capsule stands 2 units tall.
    btCapsuleShape shape{0.5f, 1.0f};
    btVector3 position{0, 0, 0};
    // The gap is the space kept to every surface a sweep meets, and step is how far each move
    // lifts the capsule to clear low edges.
    float gap = 0.08f, step = 0.3f;
    float cosSlope = std::cos(std::numbers::pi_v<float> / 4);

    struct Hit {
        bool hit = false;
        float distance = 0;
        btVector3 normal{0, 1, 0};
    };
    // Sweeps the upright capsule and gives the distance travelled up to the first contact.
    Hit sweep(const btVector3& from, const btVector3& to) {
        Hit h;
        const float length = (to - from).length();
        // A sweep of no length has no direction to test, so it counts as a miss.
        if (length < 1e-6f) return h;
        btCollisionWorld::ClosestConvexResultCallback cb(from, to);
        world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * length;
        h.normal = cb.m_hitNormalWorld.normalized();
        return h;
    }
    // Works in three phases: up by the wanted rise plus a step, sideways with sliding, then down
    // again by the extra lift and the wanted fall.
    void move(const btVector3& m) {
        btVector3 p = position;
        const float up = std::max(m.y(), 0.0f), down = std::max(-m.y(), 0.0f);
        const Hit ceiling = sweep(p, p + btVector3(0, up + step + gap, 0));
        // Under a ceiling 0.2 away only 0.12 is lifted, which keeps the gap; a ceiling closer than
        // the gap lifts nothing.
        const float lifted = ceiling.hit ? std::clamp(ceiling.distance - gap, 0.0f, up + step) : up + step;
        p.setY(p.y() + lifted);
        btVector3 motion(m.x(), 0, m.z());
        // Each pass spends some of the motion and turns the rest along the wall it met. Four
        // passes bound the work in corners.
        for (int i = 0; i < 4 && motion.length2() > 1e-12f; ++i) {
            const float length = motion.length();
            const btVector3 dir = motion / length;
            // Looks ahead by the gap as well, so a wall that the move would come too close to is
            // seen before it is touched.
            const Hit h = sweep(p, p + dir * (length + gap));
            if (!h.hit) {
                p += motion;
                break;
            }
            // For a step of 0.133 and a wall at 0.1 this goes 0.02 and leaves 0.113 to slide.
            const float travel = std::clamp(h.distance - gap, 0.0f, length);
            p += dir * travel;
            // The normal is flattened so that sliding never changes the height. One that is almost
            // vertical gives no wall direction, and the sideways move ends there.
            btVector3 n(h.normal.x(), 0, h.normal.z());
            if (n.length2() < 1e-8f) break;
            n.normalize();
            motion = dir * (length - travel);
            // Takes out the part of the remaining motion that points into the wall and keeps the
            // part along it.
            motion -= n * motion.dot(n);
        }
        // Only the lift beyond the wanted rise is undone. On level ground with no fall, 0.3 up is
        // followed by 0.3 down; above an edge 0.2 high the floor sweep stops it after 0.1, and the
        // capsule ends 0.2 higher.
        const float fall = std::max(lifted - up, 0.0f) + down;
        const Hit floor = sweep(p, p - btVector3(0, fall + gap, 0));
        p.setY(p.y() - (floor.hit ? std::clamp(floor.distance - gap, 0.0f, fall) : fall));
        position = p;
    }
};

// ---------------------------------------------------------------- our side

struct OurWorld {
    Log log;
    World world{log};
    // Uses the world as it is initialized, so it has to be declared after it.
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));

    explicit OurWorld(const Level& level) {
        world.createObject("terrain").addComponent<MeshCollider>().setMesh(level.terrain);
        for (const BoxSpec& b : level.boxes) {
            SceneObject& o = world.createObject("box");
            o.transform().setPositionAndRotation(b.position, angleAxis(b.yaw, kUp));
            o.addComponent<BoxCollider>().size = b.size;
        }
        world.step(kDt);
    }
};

// Built on the first call and then shared, so both sides get the very same level. Its half size of
// 100 matches the area the rays are drawn from.
Level& rayLevel() {
    static Level level = makeLevel(1000, 100, 7);
    return level;
}
std::vector<Ray>& rays() {
    static std::vector<Ray> r = makeRays(100, 11);
    return r;
}
OurWorld& ourRays() {
    static OurWorld w(rayLevel());
    return w;
}
RawWorld& rawRays() {
    static RawWorld w(rayLevel());
    return w;
}

// Both sides must find the same hits, or the comparison means nothing.
bool raysAgree() {
    // Running every ray through both sides also builds the level, the rays and both worlds, so
    // none of that falls into the timed loops later.
    int differ = 0, hits = 0;
    for (const Ray& r : rays()) {
        RaycastHit hit;
        float raw = 0;
        const bool a = ourRays().physics.raycast(r.origin, r.direction, r.length, LayerMask::all(), hit);
        const bool b = rawRays().raycast(r, raw);
        hits += a;
        // Bullet's convex casts settle within a centimetre; float noise in the poses shows at that size.
        if (a != b || (a && std::abs(hit.distance - raw) > 0.02f)) ++differ;
    }
    if (differ)
        std::fprintf(stderr, "physics_bench: %d of %d rays differ between the sides\n", differ, kRays);
    // Too few hits only prints a warning; a difference between the sides is what fails the check.
    if (hits < kRays / 2)
        std::fprintf(stderr, "physics_bench: only %d of %d rays hit anything\n", hits, kRays);
    return differ == 0;
}

void BM_RaycastOurs(benchmark::State& state) {
    PhysicsWorld& physics = ourRays().physics;
    RaycastHit hit;
    for (auto _ : state)
        for (const Ray& r : rays()) {
            bool found = physics.raycast(r.origin, r.direction, r.length, LayerMask::all(), hit);
            // Keeps the compiler from dropping a query whose result is not used.
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_RaycastRaw(benchmark::State& state) {
    RawWorld& raw = rawRays();
    float distance = 0;
    for (auto _ : state)
        for (const Ray& r : rays()) {
            bool found = raw.raycast(r, distance);
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
}

// ---------------------------------------------------------------- mover

Level& moverLevel() {
    static Level level = [] {
        Level l = makeLevel(200, 25, 3);
        for (BoxSpec& b : l.boxes)
            b.size.y *= (&b - l.boxes.data()) % 3 == 0 ? 0.08f : 1.0f;  // some are steps
        return l;
    }();
    return level;
}

// The caller owns the fall speed and starts it at 0 for each walk. It is never reset on landing:
// the first frame moves down by 0.0056 units, the thousandth by about 5.6.
Vec3 walkMotion(int frame, float& fall) {
    fall += 20 * kDt;
    // Each frame turns by 0.0133 radians, so 1000 frames make a little over two laps.
    const float a = frame * 8 * kDt / 10;  // 8 units/s on a circle of radius 10
    return Vec3(-std::sin(a) * 8 * kDt, -fall * kDt, std::cos(a) * 8 * kDt);
}

// The point at angle 0 on the circle of radius 10, above the terrain's highest possible 1.4, so
// the walk begins with a drop.
const Vec3 kMoverStart(10, 3, 0);

void BM_MoverOurs(benchmark::State& state) {
    // The library calls this function several times, for calibration and for each repetition. The
    // statics keep one world and one player across those calls.
    static OurWorld w(moverLevel());
    static CharacterController& cc = w.world.createObject("player").addComponent<CharacterController>();
    w.world.step(kDt);
    for (auto _ : state) {
        // Every iteration walks the same path from the same start, and putting the player back
        // there is not part of the time.
        state.PauseTiming();
        cc.transform().setPosition(kMoverStart);
        state.ResumeTiming();
        float fall = 0;
        for (int i = 0; i < kMoves; ++i) benchmark::DoNotOptimize(cc.move(walkMotion(i, fall)));
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}

void BM_MoverRaw(benchmark::State& state) {
    static RawWorld raw(moverLevel());
    RawMover mover{raw.world};
    for (auto _ : state) {
        mover.position = btVector3(kMoverStart.x, kMoverStart.y, kMoverStart.z);
        // Starts from zero on each iteration, as on our side, so both movers are given the same
        // motions.
        float fall = 0;
        for (int i = 0; i < kMoves; ++i) {
            const Vec3 m = walkMotion(i, fall);
            mover.move(btVector3(m.x, m.y, m.z));
        }
        benchmark::DoNotOptimize(mover.position);
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}

BENCHMARK(BM_RaycastOurs);
BENCHMARK(BM_RaycastRaw);
BENCHMARK(BM_MoverOurs);
BENCHMARK(BM_MoverRaw);

/// Keeps the median time per iteration of each benchmark, in microseconds, and prints nothing.
class Collector : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, double> medianMicros;
    // Returning false here would stop the library from running the benchmarks.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // A failed benchmark is only reported here; if it leaves no median, main prints no
            // line for its comparison.
            if (r.error_occurred)
                std::fprintf(stderr, "physics_bench: %s failed\n", r.benchmark_name().c_str());
            // The other aggregates, such as the mean, arrive here too and are passed over.
            if (r.aggregate_name == "median")
                medianMicros[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6;
        }
    }
};

}  // namespace
}  // namespace pavouk

int main(int argc, char** argv) {
    using namespace pavouk;
    std::vector<char*> args(argv, argv + argc);
    // Initialize gets pointers into these strings, so they are named variables that live until the
    // end of main.
    std::string reps = "--benchmark_repetitions=7",
                interleave = "--benchmark_enable_random_interleaving=true",
                minTime = "--benchmark_min_time=0.05", aggregates = "--benchmark_report_aggregates_only=true";
    // They go in right behind the program name, ahead of the caller's own arguments, so the same
    // flag given on the command line comes later and wins.
    args.insert(args.begin() + 1, {reps.data(), interleave.data(), minTime.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Runs before any timing and ends the program with 1 if the sides disagree, so no figures are
    // printed for unequal work.
    if (!raysAgree()) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto line = [&](const char* name, const char* ours, const char* raw, double per) {
        // Looking up a name without a result gives 0, and the check below then leaves the line
        // out, for example when a filter skipped one side.
        const double o = collector.medianMicros[ours] / per, r = collector.medianMicros[raw] / per;
        if (o > 0 && r > 0) std::printf("compare %s ours=%.3f raw=%.3f ratio=%.3f\n", name, o, r, o / r);
    };
    line("physics_raycast_1000_boxes_terrain", "BM_RaycastOurs", "BM_RaycastRaw", kRays);
    // Divided by 1, so the figure is for the whole walk of 1000 moves, unlike the rays above.
    line("physics_mover_1000_moves", "BM_MoverOurs", "BM_MoverRaw", 1);
    benchmark::Shutdown();
    return 0;
}
