// Each level scene of the build list drawn from its player start at 1280×720 in a real (offscreen)
// window, at each quality level: frame time median and p99, draw calls per frame and the peak memory
// of the run. Every scene and level runs in a process of its own, so the memory is that level's.
//
//   bench_render                      every level scene, quality levels 0 to 5
//   bench_render --scene "Hra 2" --quality 3 --frames 600
//   bench_render --without instancing (or culling, shadow-cache, fences, software-scale, chunks): one saving
//                                     switched off
//   bench_render --frames-in-flight 1 (default 2)
//
// The game runs as it would (spiders come, particles fly) on a fixed 1/60 s step; the times are those
// of the render service's part of the frame (culling, drawing, presenting, waiting for the frame
// before last) and of the whole frame. See README.md for the targets and the figures.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/log.h"
#include "engine.h"
#include "render/render_service.h"

namespace pavouk {
namespace {

namespace fs = std::filesystem;

struct Args {
    std::vector<std::string> scenes;
    std::vector<int> qualities;
    int frames = 400;
    int warmup = 120;
    std::vector<std::string> without;
    int framesInFlight = RenderTuning{}.framesInFlight;
    bool child = false;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(
        std::clamp(p * static_cast<double>(v.size() - 1), 0.0, static_cast<double>(v.size() - 1)));
    return v[i];
}

/// One scene at one quality level, in this process. Prints one line; false when it could not run.
bool runOne(const std::string& scene, int quality, const Args& args) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log log;
    int problems = 0;
    log.addSink([&problems](LogLevel level, std::string_view text) {
        if (level >= LogLevel::Warning && problems++ < 5)
            std::fprintf(stderr, "  %s: %.*s\n", logLevelName(level).data(), static_cast<int>(text.size()),
                         text.data());
    });
    const fs::path data = fs::temp_directory_path() / ("pavouk-bench-render-" + std::to_string(::getpid()));
    fs::remove_all(data);
    EngineConfig config;
    config.headless = false;
    config.vsync = false;
    config.width = 1280;
    config.height = 720;
    config.dataDir = data;
    config.contentDir = PAVOUK_CONTENT_DIR;
    bool ok = false;
    {
        std::unique_ptr<Engine> engine = Engine::create(log, config);
        if (engine && engine->start(scene)) {
            RenderService& render = *engine->world().service<RenderService>();
            RenderTuning tuning;
            tuning.framesInFlight = args.framesInFlight;
            for (const std::string& w : args.without) {
                if (w == "fences") tuning.framesInFlight = 0;
                if (w == "culling") tuning.frustumCulling = false;
                if (w == "instancing") tuning.instancing = false;
                if (w == "shadow-cache") tuning.shadowCache = false;
                if (w == "software-scale") tuning.softwareScaling = false;
                if (w == "chunks") tuning.meshChunks = false;
            }
            render.setTuning(tuning);
            std::vector<double> renderMs, frameMs, calls, casters;
            double cpuStart = 0;
            const auto cpuNow = [] {
                rusage u{};
                getrusage(RUSAGE_SELF, &u);
                return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
            };
            auto measuredFrom = std::chrono::steady_clock::now();
            for (int i = 0; i < args.warmup + args.frames; ++i) {
                if (i == args.warmup) cpuStart = cpuNow(), measuredFrom = std::chrono::steady_clock::now();
                // The level may apply the stored quality when it starts: the bench's level wins.
                if (render.quality().qualityLevel() != quality) render.quality().setQualityLevel(quality);
                const auto t0 = std::chrono::steady_clock::now();
                engine->frame(1.0f / 60);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (i < args.warmup) continue;
                frameMs.push_back(ms);
                renderMs.push_back(render.stats().renderMs);
                if (std::getenv("BENCH_RENDER_TRACE"))
                    std::fprintf(stderr, "frame %d render_ms=%.2f frame_ms=%.2f calls=%d casters=%d\n", i,
                                 render.stats().renderMs, ms, render.stats().drawCalls,
                                 render.stats().shadowCasters);
                calls.push_back(render.stats().drawCalls);
                casters.push_back(render.stats().shadowCasters);
            }
            // Processor time of every thread (the game's and the rasteriser's) per frame: the work a
            // frame costs, which a busy machine's waiting does not inflate as it does wall time.
            const double cpuPerFrame = (cpuNow() - cpuStart) / static_cast<double>(args.frames);
            // Frames that alternate long and short have a misleading median: the mean is the rate.
            const double meanFrame =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - measuredFrom)
                    .count() /
                static_cast<double>(args.frames);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double median = percentile(renderMs, 0.5), p99 = percentile(renderMs, 0.99);
            double callSum = 0, casterSum = 0;
            for (double c : calls) callSum += c;
            for (double c : casters) casterSum += c;
            const double n = static_cast<double>(std::max<std::size_t>(calls.size(), 1));
            std::printf(
                "render scene=\"%s\" quality=%d \"%s\" median_ms=%.2f p99_ms=%.2f frame_median_ms=%.2f "
                "frame_p99_ms=%.2f frame_mean_ms=%.2f draw_calls=%.0f draw_calls_max=%.0f "
                "shadow_casters=%.1f cpu_ms=%.2f max_rss_mb=%.0f\n",
                scene.c_str(), quality, render.quality().current().name.c_str(), median, p99,
                percentile(frameMs, 0.5), percentile(frameMs, 0.99), meanFrame, callSum / n,
                percentile(calls, 1.0), casterSum / n, cpuPerFrame,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
            std::fflush(stdout);
            ok = true;
        }
    }
    fs::remove_all(data);
    return ok;
}

int spawnChild(const std::string& self, const std::string& scene, int quality, const Args& args) {
    std::vector<std::string> a{self,        "--child",
                               "--scene",   scene,
                               "--quality", std::to_string(quality),
                               "--frames",  std::to_string(args.frames),
                               "--warmup",  std::to_string(args.warmup)};
    for (const std::string& w : args.without) a.insert(a.end(), {"--without", w});
    a.insert(a.end(), {"--frames-in-flight", std::to_string(args.framesInFlight)});
    return bench::runChild(std::move(a)).status;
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
        } else if (a == "--quality" && more) {
            args.qualities.push_back(std::atoi(argv[++i]));
        } else if (a == "--frames" && more) {
            args.frames = std::max(std::atoi(argv[++i]), 1);
        } else if (a == "--warmup" && more) {
            args.warmup = std::max(std::atoi(argv[++i]), 0);
        } else if (a == "--frames-in-flight" && more) {
            args.framesInFlight = std::max(std::atoi(argv[++i]), 0);
        } else if (a == "--without" && more) {
            args.without.emplace_back(argv[++i]);
        } else {
            std::fprintf(
                stderr,
                "usage: bench_render [--scene NAME]... [--quality 0..5]... [--frames N] [--warmup N] "
                "[--frames-in-flight N] [--without "
                "fences|culling|instancing|shadow-cache|software-scale|chunks]...\n");
            return 2;
        }
    }
    if (args.child)
        return args.scenes.size() == 1 && args.qualities.size() == 1 &&
                       runOne(args.scenes[0], args.qualities[0], args)
                   ? 0
                   : 1;
    if (args.scenes.empty()) args.scenes = bench::levelScenesInBuild();
    if (args.qualities.empty()) args.qualities = {0, 1, 2, 3, 4, 5};
    if (args.scenes.empty()) {
        std::fprintf(stderr, "bench_render: the build list has no level scene\n");
        return 1;
    }
    std::printf("# cores=%ld LP_NUM_THREADS=%s frames=%d warmup=%d\n", sysconf(_SC_NPROCESSORS_ONLN),
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "-", args.frames,
                args.warmup);
    std::fflush(stdout);
    const std::string self = bench::selfPath();
    int failed = 0;
    for (const std::string& scene : args.scenes)
        for (int q : args.qualities)
            if (spawnChild(self, scene, q, args) != 0) {
                std::printf("render scene=\"%s\" quality=%d failed\n", scene.c_str(), q);
                ++failed;
            }
    return failed ? 1 : 0;
}
