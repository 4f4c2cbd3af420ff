#include "engine.h"

#include "debug_draw.h"

#include "ads/ad_service.h"
#include "ads/house_ads.h"
#include "anim/anim_types.h"
#include "app/app_services.h"
#include "app/display_service.h"
#include "app/window_input.h"
#include "audio/audio_service.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "game_types.h"
#include "input/input_script_file.h"
#include "input/input_service.h"
#include "shared/stored_keys.h"
#include "mesh/mesh_library.h"
#include "nav/nav_scene_hook.h"
#include "nav/nav_types.h"
#include "nav/navigation_service.h"
#include "options/apply_options.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "render/render_service.h"
#include "scene/build_list.h"
#include "scene/scene_manager.h"
#include "scene/templates.h"
#include "store/paths.h"
#include "store/settings.h"
#include "ui/canvas.h"
#include "ui/images.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"
#include "ui/ui_types.h"

namespace pavouk {

Engine::Engine(Log& log, const EngineConfig& config)
    : log_(log), config_(config), world_(std::make_unique<World>(log, config.seed)) {}

Engine::~Engine() = default;

std::unique_ptr<Engine> Engine::create(Log& log, const EngineConfig& config) {
    std::unique_ptr<Engine> engine(new Engine(log, config));
    World& world = *engine->world_;

    Content& content = world.addService(std::make_unique<Content>(config.contentDir));
    const std::size_t errorsBefore = log.errorCount();
    std::optional<BuildList> build = BuildList::load(content, log, world.layers());
    if (!build) {
        // The reader has named the cause; a second line would only repeat it.
        if (log.errorCount() == errorsBefore)
            log.error("APP: the game's content at ", config.contentDir.string(), " has no usable build list");
        return nullptr;
    }
    world.addService(Settings::open(settingsFile(config.dataDir), log));
    world.addService(std::make_unique<AppServices>(log, config.dataDir));

    registerPhysicsTypes(world.types());
    registerNavTypes(world.types());
    registerRenderTypes(world.types());
    registerAnimTypes(world.types());
    registerAudioTypes(world.types());
    registerUiTypes(world.types());
    registerGameTypes(world.types());

    // Frame order of the services: the window's events, input, the UI's clicks, finished background
    // loads, the crowd, physics; drawing and sound at the end of the frame.
    RenderOptions renderOptions;
    renderOptions.headless = config.headless;
    renderOptions.window.fullscreen = config.fullscreen.value_or(false);
    renderOptions.window.width = config.width;
    renderOptions.window.height = config.height;
    renderOptions.window.vsync = config.vsync;
    std::unique_ptr<RenderService> render = RenderService::create(world, renderOptions);
    if (!render) return nullptr;
    RenderService& renderer = world.addService(std::move(render));

    InputService& input = world.addService(std::make_unique<InputService>(log));
    input.useBindingsFile(config.dataDir / "bindings.json");
    connectWindowInput(renderer, input, log);
    if (config.inputScript) {
        const std::size_t errorsBeforeScript = log.errorCount();
        std::unique_ptr<ScriptedInput> script = loadInputScript(*config.inputScript, log);
        if (!script) {
            if (log.errorCount() == errorsBeforeScript)
                log.error("APP: the input script ", config.inputScript->string(), " cannot be used");
            return nullptr;
        }
        input.addSource(std::move(script));
    }
    UiService& ui = world.addService(std::make_unique<UiService>(world));
    ui.setScreenSize({static_cast<float>(renderer.width()), static_cast<float>(renderer.height())});
    if (!renderer.headless())
        renderer.setOverlay([&ui, &renderer] {
            ui.drawOverlay();
            // The window may have been resized; the UI lays out the next frame at the new size.
            ui.setScreenSize({static_cast<float>(renderer.width()), static_cast<float>(renderer.height())});
        });
    ui.setTextureResolver([&renderer](const AssetRef& picture) { return renderer.uiTexture(picture.path); });

    // Adverts: the build's settings from content/ads.json, the game's own house adverts on the desktop.
    // After the UI, so a click on an advert's close button is seen in the same frame.
    AdsConfig ads = AdsConfig::load(content, log);
    auto house = std::make_unique<HouseAdProvider>(world, ads);
    world.addService(std::make_unique<AdService>(world, std::move(house), std::move(ads)));

    world.addService(std::make_unique<MeshLibrary>(&content, log));
    world.addService(std::make_unique<TemplateLibrary>(world, content));
    SceneManager& scenes =
        world.addService(std::make_unique<SceneManager>(world, content, std::move(*build)));
    scenes.setDeterministicLoads(config.headless);
    // Spiders beyond 25 m of the player avoid each other and straighten their paths a frame in four,
    // and follow a moving player in coarser steps (a wave closing in from its spawn places).
    NavServiceSettings navSettings;
    navSettings.farDistance = 25;
    navSettings.focusTag = "Player";
    world.addService(std::make_unique<NavigationService>(world, navSettings));
    MeshLibrary* meshes = world.service<MeshLibrary>();
    // The scene manager owns the hook and joins its loader threads before the hook goes. The hook's
    // mesh loader uses the mesh library, a service added before the manager and so gone after it.
    scenes.addLoadHook(std::make_unique<NavSceneHook>(
        NavBuildSettings{},
        config.cacheDir.empty() ? std::filesystem::path() : navMeshCacheDir(config.cacheDir),
        [meshes](std::string_view path) -> std::optional<MeshData> {
            auto asset = meshes->load(path);
            if (!asset || asset->fallback) return std::nullopt;
            return asset->data;
        }));
    PhysicsWorld& physics = world.addService(std::make_unique<PhysicsWorld>(world));
    physics.setMeshLoader([meshes](const AssetRef& mesh) { return meshes->loadData(mesh.path); });
    AudioService& audio = world.addService(std::make_unique<AudioService>(
        world, config.headless ? AudioDeviceMode::Loopback : AudioDeviceMode::Device));
    if (config.debugDraw) world.addService(std::make_unique<DebugDraw>());
    // The player's display and mixer choices; --fullscreen or --windowed wins over the stored choice
    // for this run, without changing what is stored.
    DisplayService& display = world.addService(std::make_unique<DisplayService>(&renderer, &input, &ui));
    display.setVsync(config.vsync);
    Settings* stored = world.service<Settings>();
    display.onFullscreenKey = [stored](bool on) {
        if (stored) stored->setInt(kFullscreen, on ? 1 : 0);
    };
    applyVsyncOption(world);
    if (config.fullscreen)
        display.setFullscreen(*config.fullscreen);
    else
        applyFullscreenOption(world);
    applyStoredOptions(world);
    // A window in the background pauses the game's hooks and mutes it.
    renderer.setFocusListener([&world, &audio](bool focused) {
        audio.pauseAll(!focused);
        world.setApplicationPaused(!focused);
    });
    return engine;
}

Settings& Engine::settings() {
    return *world_->service<Settings>();
}
SceneManager& Engine::scenes() {
    return *world_->service<SceneManager>();
}

namespace {

/// A banner over every scene for a while: what went wrong with the stored settings at start-up.
void showStartupProblem(World& world, const std::string& problem) {
    SceneObject& root = world.createObject("Startup notice");
    world.keepAcrossLoads(root);
    root.addComponent<Canvas>().sortOrder = 100;
    SceneObject& panel = world.createObject("Panel", &root);
    auto& place = panel.addComponent<RectTransform>();
    place.anchorMin = place.anchorMax = {0.5f, 0.06f};
    place.sizeDelta = {1100, 64};
    panel.addComponent<Image>().color = {0.35f, 0.05f, 0.04f, 0.9f};
    SceneObject& label = world.createObject("Text", &panel);
    auto& labelPlace = label.addComponent<RectTransform>();
    labelPlace.anchorMin = {0, 0};
    labelPlace.anchorMax = {1, 1};
    labelPlace.sizeDelta = {-24, -8};
    auto& text = label.addComponent<Text>();
    text.text = problem;
    text.fontSize = 22;
    text.wrap = true;
    text.alignment = TextAnchor::MiddleCenter;
    world.destroy(root, 12);
}

}  // namespace

bool Engine::start(const std::optional<std::string>& scene) {
    const std::size_t errorsBefore = log_.errorCount();
    const bool ok = scene ? scenes().loadNow(*scene) : scenes().loadNow(0);
    if (!ok) {
        if (log_.errorCount() == errorsBefore) log_.error("APP: the first scene could not be loaded");
        return false;
    }
    if (const std::string& problem = settings().startupProblem(); !problem.empty())
        showStartupProblem(*world_, problem);
    return true;
}

void Engine::frame(float seconds) {
    world_->step(seconds);
}

int Engine::runUntil(const std::function<bool()>& done, int maxFrames, float seconds) {
    int frames = 0;
    while (frames < maxFrames && !done() && !quitRequested()) {
        frame(seconds);
        ++frames;
    }
    return frames;
}

bool Engine::quitRequested() const {
    if (auto* app = world_->service<AppServices>(); app && app->quitRequested()) return true;
    if (auto* input = world_->service<InputService>(); input && input->quitRequested()) return true;
    if (auto* render = world_->service<RenderService>(); render && render->quitRequested()) return true;
    return false;
}

bool Engine::screenshot(const std::filesystem::path& file) {
    auto* render = world_->service<RenderService>();
    if (!render || render->headless()) {
        log_.warning("APP: no screenshot headless: nothing is drawn");
        return false;
    }
    render->captureScreenshot(file.string());
    return true;
}

}  // namespace pavouk
