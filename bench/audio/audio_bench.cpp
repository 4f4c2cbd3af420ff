// Costs that decide whether sound can hitch a frame: rendering a recipe the first time it plays, and
// the audio service's end-of-frame work with many sounds playing.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "audio/audio_service.h"
#include "audio/audio_source.h"
#include "audio/sound_recipe.h"
#include "audio/sound_synth.h"
#include "core/content.h"

namespace pavouk {
namespace {

std::string readRecipe(const char* name) {
    std::ifstream in(std::string(PAVOUK_CONTENT_DIR) + "/sounds/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Target: well under a 60 Hz frame for the longest default sounds (a first explosion must not hitch).
void BM_RenderRecipe(benchmark::State& state, const char* name) {
    Log log;
    const auto recipe = parseSoundRecipe(readRecipe(name), name, log);
    if (!recipe) {
        state.SkipWithError("recipe did not parse");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(renderSoundRecipe(*recipe).samples.data());
    state.counters["clip_s"] = recipeLength(*recipe);
}
BENCHMARK_CAPTURE(BM_RenderRecipe, shot_pistol, "shot_pistol.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderRecipe, explosion_3, "explosion_3.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderRecipe, level_complete, "level_complete.json")->Unit(benchmark::kMillisecond);

// One frame (1/60 s) with N moving 3-D sources looping, through the loopback device: placing, fading
// and mixing. Target: a small share of a frame at 64 sources.
void BM_FrameWithSources(benchmark::State& state) {
    Log log;
    World world(log);
    world.addService(std::make_unique<Content>(PAVOUK_CONTENT_DIR));
    AudioService& audio = world.addService(std::make_unique<AudioService>(world, AudioDeviceMode::Loopback));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = world.createObject("speaker");
        o.transform().setPosition(Vec3(i % 8 * 3.0f, 0, i / 8 * 3.0f));
        auto& s = o.addComponent<AudioSource>();
        s.spatialBlend = 1;
        s.loop = true;
        s.clip = {"sounds/spider_hiss.json"};
        s.play();
        sources.push_back(&s);
    }
    if (audio.mode() != AudioDeviceMode::Loopback) state.SkipWithError("no loopback device");
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (auto* s : sources) s->transform().setPosition(Vec3(std::sin(t) * 5, 0, std::cos(t) * 5));
        world.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWithSources)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pavouk
