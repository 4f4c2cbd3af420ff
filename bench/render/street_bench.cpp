// A street of props, houses, cars and trees: about 500 drawn meshes seen by one camera at 1280×720,
// with a second (weapon) camera on top. Timed per whole frame (build, draw, present): the reported
// time is milliseconds per frame.
//
//   bench_render_street --benchmark_filter=Gl      (draws with OpenGL; offscreen without a display)
//   (GlCrates: the same frame with every prop a small crate: the cost of the draws alone)
//   bench_render_street --benchmark_filter=Headless

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "mesh/mesh_library.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/render_service.h"
#include "render/render_settings.h"

namespace pavouk {
namespace {

struct Street {
    Log log;
    World world{log};
    RenderService* render = nullptr;

    /// `cratesOnly`: every prop a 120-vertex crate, to tell the cost of draws from that of vertices.
    Street(bool headless, int quality, bool cratesOnly = false) {
        if (!headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
        RenderOptions options;
        options.headless = headless;
        options.window.vsync = false;
        options.qualityLevel = quality;
        if (auto service = RenderService::create(world, options))
            render = &world.addService(std::move(service));
        world.createObject("Settings").addComponent<RenderSettings>();

        const char* props[][2] = {
            {"meshes/props/crate_ammo.json", "materials/painted.json"},
            {"meshes/props/crate_health.json", "materials/painted.json"},
            {"meshes/props/barrel.json", "materials/painted.json"},
            {"meshes/props/wooden_crate.json", "materials/wood_planks.json"},
            {"meshes/nature/tree_pine.json", "materials/painted.json"},
            {"meshes/nature/rock_small.json", "materials/rock.json"},
            {"meshes/vehicles/car_sedan.json", "materials/car_red.json"},
            {"meshes/buildings/house_small.json", "materials/house_plaster.json"},
        };
        add("meshes/ground/ground.json", "materials/ground_grass.json", Vec3(0));
        // 25 rows of 20 along a street ahead of the camera: most in view, some beside it.
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 20; ++col) {
                const auto& p = cratesOnly ? props[3] : props[(row * 20 + col) % 8];
                const float x = (static_cast<float>(col) - 9.5f) * 4.0f;
                add(p[0], p[1], {x, 0, 6.0f + static_cast<float>(row) * 3.0f},
                    static_cast<float>(col * 37 + row * 11));
            }
        SceneObject& cam = world.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 2.5f, -4});
        cam.transform().setEulerAngles({8, 0, 0});
        Camera& main = cam.addComponent<Camera>();
        main.farClipPlane = 120;
        main.fieldOfView = 65;
        main.cullingMask = LayerMask{~(1u << 8)};
        SceneObject& wc = world.createObject("WeaponCamera", &cam);
        Camera& weapon = wc.addComponent<Camera>();
        weapon.depth = 1, weapon.clearFlags = ClearFlags::DepthOnly, weapon.fieldOfView = 32;
        weapon.cullingMask = LayerMask::only(8);
        SceneObject& gun = world.createObject("Gun", &wc);
        gun.setLayer(8);
        gun.transform().setLocalPosition({0.17f, -0.19f, 0.66f});
        gun.addComponent<MeshRenderer>().mesh = {"meshes/weapons/rifle.json"};
    }

    void add(const char* mesh, const char* material, const Vec3& position, float yaw = 0) {
        SceneObject& o = world.createObject("Prop");
        o.transform().setPosition(position);
        o.transform().setEulerAngles({0, yaw, 0});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = {mesh};
        r.material = {material};
    }
};

void run(benchmark::State& state, bool headless, bool cratesOnly = false) {
    Street street(headless, static_cast<int>(state.range(0)), cratesOnly);
    if (!street.render) {
        state.SkipWithError("no renderer (no GL context?)");
        return;
    }
    for (int i = 0; i < 5; ++i) street.world.step(1.0f / 60);  // uploads and first-use costs out of the way
    for (auto _ : state) street.world.step(1.0f / 60);
    state.counters["draws"] = street.render->stats().draws;
}

void BM_GlStreetFrame(benchmark::State& state) {
    run(state, false);
}
void BM_GlCratesFrame(benchmark::State& state) {
    run(state, false, true);
}
void BM_HeadlessStreetFrame(benchmark::State& state) {
    run(state, true);
}

// Quality 0 (scaled down, no shadows), 3 (shadow map) and 5 (shadow map, multisampling).
BENCHMARK(BM_GlStreetFrame)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_GlCratesFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HeadlessStreetFrame)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pavouk

BENCHMARK_MAIN();
