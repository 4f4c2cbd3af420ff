// How long each level scene takes to load: from a cold start (a fresh process and an empty data
// directory, so the navigation mesh is built) and again with the mesh cache the first load wrote.
// Every load runs in a process of its own, so nothing but the files on disk carries over.
//
//   bench_load                        every level scene, 5 rounds of cold + cached
//   bench_load --scene "Hra 2" --rounds 9
//   bench_load --windowed             in a real (offscreen) window: textures and meshes go to OpenGL
//
// It prints one line per scene with the medians (and the worst) of the rounds:
//   load scene="Hra" cold_ms=… cold_max_ms=… cached_ms=… cached_max_ms=… nav_build_ms=… nav_cache_ms=…
// `*_ms` is `SceneManager::loadNow` alone (reading the scene, the navigation mesh, instantiating);
// `engine_ms` the engine's creation before it, `first_frame_ms` the first frame after it (windowed,
// meshes and textures go to OpenGL then). See README.md for the targets and the figures.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/log.h"
#include "engine.h"
#include "scene/scene_manager.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Args {
    std::vector<std::string> scenes;
    int rounds = 5;
    bool windowed = false;
    bool child = false;
    std::string dataDir;  ///< the child's data directory (kept between a round's two loads)
};

struct Sample {
    double engineMs = -1, loadMs = -1, navMs = -1, firstFrameMs = -1;
    bool navFromCache = false;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// One load in this process; prints "sample engine_ms=… load_ms=… nav_ms=… nav=built|cache".
bool runOne(const std::string& scene, const Args& args) {
    if (args.windowed) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log log;
    Sample s;
    log.addSink([&s](LogLevel level, std::string_view text) {
        // "NAV: <scene>: navigation mesh built in N ms (...)" or "... read from the cache in N ms".
        if (text.starts_with("NAV: ") && text.find("navigation mesh") != std::string_view::npos) {
            const auto in = text.find(" in ");
            if (in != std::string_view::npos) s.navMs = std::atof(std::string(text.substr(in + 4)).c_str());
            s.navFromCache = text.find("from the cache") != std::string_view::npos;
        }
        if (level >= LogLevel::Error)
            std::fprintf(stderr, "  %s: %.*s\n", logLevelName(level).data(), static_cast<int>(text.size()),
                         text.data());
    });
    EngineConfig config;
    config.headless = !args.windowed;
    config.vsync = false;
    config.dataDir = args.dataDir;
    config.cacheDir = fs::path(args.dataDir) / "cache";  // emptied before each round's cold load
    config.contentDir = PAVOUK_CONTENT_DIR;
    const auto t0 = Clock::now();
    std::unique_ptr<Engine> engine = Engine::create(log, config);
    if (!engine) return false;
    const auto t1 = Clock::now();
    if (!engine->scenes().loadNow(scene)) return false;
    const auto t2 = Clock::now();
    engine->frame(1.0f / 60);  // windowed, the meshes and textures go to OpenGL here
    const auto t3 = Clock::now();
    s.engineMs = ms(t1 - t0);
    s.loadMs = ms(t2 - t1);
    s.firstFrameMs = ms(t3 - t2);
    std::printf("sample engine_ms=%.2f load_ms=%.2f first_frame_ms=%.2f nav_ms=%.1f nav=%s\n", s.engineMs,
                s.loadMs, s.firstFrameMs, s.navMs, s.navFromCache ? "cache" : "built");
    std::fflush(stdout);
    return true;
}

/// Runs one load in a child process and reads its sample line back.
std::optional<Sample> spawnChild(const std::string& self, const std::string& scene, const fs::path& data,
                                 bool windowed) {
    std::vector<std::string> a{self, "--child", "--scene", scene, "--data-dir", data.string()};
    if (windowed) a.emplace_back("--windowed");
    const bench::ChildResult child = bench::runChild(std::move(a), true);
    if (child.status != 0) return std::nullopt;
    const std::string& out = child.out;
    Sample s;
    char nav[16] = {};
    const auto at = out.find("sample ");
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at,
                    "sample engine_ms=%lf load_ms=%lf first_frame_ms=%lf nav_ms=%lf nav=%15s", &s.engineMs,
                    &s.loadMs, &s.firstFrameMs, &s.navMs, nav) != 5)
        return std::nullopt;
    s.navFromCache = std::string(nav) == "cache";
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maximum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace
}  // namespace pavouk

int main(int argc, char** argv) {
    using namespace pavouk;
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--child") {
            args.child = true;
        } else if (a == "--scene" && more) {
            args.scenes.emplace_back(argv[++i]);
        } else if (a == "--rounds" && more) {
            args.rounds = std::max(std::atoi(argv[++i]), 1);
        } else if (a == "--data-dir" && more) {
            args.dataDir = argv[++i];
        } else if (a == "--windowed") {
            args.windowed = true;
        } else {
            std::fprintf(stderr, "usage: bench_load [--scene NAME]... [--rounds N] [--windowed]\n");
            return 2;
        }
    }
    if (args.child)
        return args.scenes.size() == 1 && !args.dataDir.empty() && runOne(args.scenes[0], args) ? 0 : 1;
    if (args.scenes.empty()) args.scenes = bench::levelScenesInBuild();
    if (args.scenes.empty()) {
        std::fprintf(stderr, "bench_load: the build list has no level scene\n");
        return 1;
    }
    std::printf("# cores=%ld rounds=%d %s\n", sysconf(_SC_NPROCESSORS_ONLN), args.rounds,
                args.windowed ? "windowed (offscreen OpenGL)" : "headless");
    std::fflush(stdout);
    const std::string self = bench::selfPath();
    const fs::path data = fs::temp_directory_path() / ("pavouk-bench-load-" + std::to_string(::getpid()));
    int failed = 0;
    for (const std::string& scene : args.scenes) {
        std::vector<double> cold, cached, navBuild, navCache, engine, firstFrame;
        bool cacheUsed = true;
        for (int r = 0; r < args.rounds; ++r) {
            fs::remove_all(data);
            const std::optional<Sample> first = spawnChild(self, scene, data, args.windowed);
            const std::optional<Sample> second = spawnChild(self, scene, data, args.windowed);
            if (!first || !second) {
                ++failed;
                break;
            }
            cold.push_back(first->loadMs);
            cached.push_back(second->loadMs);
            navBuild.push_back(first->navMs);
            navCache.push_back(second->navMs);
            engine.push_back(first->engineMs);
            firstFrame.push_back(first->firstFrameMs);
            cacheUsed = cacheUsed && second->navFromCache && !first->navFromCache;
        }
        if (cold.empty()) {
            std::printf("load scene=\"%s\" failed\n", scene.c_str());
            continue;
        }
        std::printf(
            "load scene=\"%s\" cold_ms=%.1f cold_max_ms=%.1f cached_ms=%.1f cached_max_ms=%.1f "
            "nav_build_ms=%.1f "
            "nav_cache_ms=%.1f engine_ms=%.1f first_frame_ms=%.1f%s\n",
            scene.c_str(), median(cold), maximum(cold), median(cached), maximum(cached), median(navBuild),
            median(navCache), median(engine), median(firstFrame), cacheUsed ? "" : " cache=NOT-USED");
        std::fflush(stdout);
    }
    fs::remove_all(data);
    return failed ? 1 : 0;
}
