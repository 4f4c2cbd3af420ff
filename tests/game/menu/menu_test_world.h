#pragma once
// A world with what the main menu talks to: content in a temporary folder, a fresh store, scene
// loading, scripted input, the UI, a headless renderer and application services whose URL opener is a
// harmless stand-in. Tests write their scenes into the folder and load them by name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ads/ad_service.h"
#include "ads/house_ads.h"
#include "ads/register_ads.h"
#include "anim/anim_types.h"
#include "app/app_services.h"
#include "audio/audio_types.h"
#include "core/content.h"
#include "core/world.h"
#include "game_types.h"
#include "input/input_service.h"
#include "input/scripted_input.h"
#include "mesh/mesh_library.h"
#include "nav/nav_types.h"
#include "physics/physics_world.h"
#include "physics/register_physics.h"
#include "render/render_service.h"
#include "scene/scene_manager.h"
#include "scratch_dir.h"
#include "store/settings.h"
#include "ui/ui_service.h"
#include "ui/ui_types.h"
#include "utilities/register_utilities.h"

namespace pavouk::menu_test {

namespace fs = std::filesystem;

/// A stored value as the tests compare them.
using Stored = std::variant<int, float>;

/// Every key of a store with its value.
inline std::map<std::string, Stored> storeContents(const Settings& s) {
    std::map<std::string, Stored> out;
    for (const SettingEntry& e : s.entries())
        out[e.key] = e.kind == SettingKind::Int ? Stored(e.intValue) : Stored(e.floatValue);
    return out;
}

/// The store right after the first main menu start on a fresh store.
inline std::map<std::string, Stored> firstRunStore() {
    std::map<std::string, Stored> v = {
        {"ad", 0},           {"showToast", 0},      {"remindValue", 0},     {"level", 0},
        {"xp", 1000.0f},     {"money", 4000},       {"SetQualityLevel", 0}, {"firstweapon", 0},
        {"secondweapon", 2}, {"thirdweapon", 4},    {"zmacklytlacitko", 0}, {"Xosa", 60.0f},
        {"Yosa", 60.0f},     {"ReklamaZacatek", 0},
    };
    for (int i = 0; i <= 22; ++i) v[std::to_string(i)] = (i == 0 || i == 2 || i == 4) ? 1 : 0;
    return v;
}

inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A menu world. Call `start()` once the scenes are written.
struct MenuWorld {
    pavouk::testing::TempDir scratch{"pavouk-menu"};
    fs::path root = scratch.path();
    Log log;
    LogCapture captured{log};
    std::unique_ptr<World> world;
    Settings* settings = nullptr;
    ScriptedInput* script = nullptr;
    AppServices* app = nullptr;
    RenderService* render = nullptr;
    SceneManager* scenes = nullptr;
    PhysicsWorld* physics = nullptr;

    explicit MenuWorld(std::uint64_t seed = 1) {
        world = std::make_unique<World>(log, seed);
        fs::create_directories(root / "content");
    }
    ~MenuWorld() { world.reset(); }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    fs::path content() const { return root / "content"; }
    /// Copies a file of the game's own content into this world's content.
    void copyGameContent(const std::string& path) const {
        fs::create_directories((content() / path).parent_path());
        fs::copy_file(fs::path(PAVOUK_CONTENT_DIR) / path, content() / path,
                      fs::copy_options::overwrite_existing);
    }

    /// Adds the services with `build` as the build list (scene name, content path). `window`: draw in an
    /// offscreen 1280x720 window with the UI over the scene; false (and on failure) when none can open.
    bool start(const std::vector<BuildEntry>& build, bool window = false) {
        World& w = *world;
        // The game's sounds (the shop's refusal sound among them), unless the test wrote its own.
        if (!fs::exists(content() / "sounds"))
            fs::copy(fs::path(PAVOUK_CONTENT_DIR) / "sounds", content() / "sounds",
                     fs::copy_options::recursive);
        Content& c = w.addService(std::make_unique<Content>(content()));
        settings = &w.addService(Settings::open(root / "data" / "settings.db", log));
        app = &w.addService(std::make_unique<AppServices>(log, root / "data", "true"));
        // The game's layer names, from its own build list: the templates name them.
        (void)BuildList::load(Content(PAVOUK_CONTENT_DIR), log, w.layers());
        // Every type the game has: the shop reads the player's rig to learn which weapons exist.
        registerPhysicsTypes(w.types());
        registerNavTypes(w.types());
        registerUiTypes(w.types());
        registerRenderTypes(w.types());
        registerAnimTypes(w.types());
        registerAudioTypes(w.types());
        registerGameTypes(w.types());
        w.addService(std::make_unique<MeshLibrary>(&c, log));
        physics = &w.addService(std::make_unique<PhysicsWorld>(w));
        RenderOptions options;
        options.headless = !window;
        options.window.vsync = false;
        std::unique_ptr<RenderService> renderer = RenderService::create(w, options);
        if (!renderer) return false;
        render = &w.addService(std::move(renderer));
        auto& input = w.addService(std::make_unique<InputService>(log));
        script = static_cast<ScriptedInput*>(&input.addSource(std::make_unique<ScriptedInput>()));
        UiService& ui = w.addService(std::make_unique<UiService>(w));
        // The menu's adverts: the game's own settings and house adverts.
        const AdsConfig ads = AdsConfig::load(Content(PAVOUK_CONTENT_DIR), log);
        w.addService(std::make_unique<AdService>(w, std::make_unique<HouseAdProvider>(w, ads), ads));
        if (window) {
            ui.setScreenSize({static_cast<float>(render->width()), static_cast<float>(render->height())});
            render->setOverlay([&ui] { ui.drawOverlay(); });
            ui.setTextureResolver(
                [r = render](const AssetRef& picture) { return r->uiTexture(picture.path); });
        }
        scenes = &w.addService(std::make_unique<SceneManager>(w, c, BuildList(build)));
        return true;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(1.0f / 60);
    }
    /// An object by its path from a root, active or not.
    SceneObject* findAny(std::string_view path) const {
        const std::size_t slash = path.find('/');
        const std::string_view top = path.substr(0, slash);
        for (SceneObject* r : world->roots())
            if (r->name() == top)
                return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
        return nullptr;
    }
    template <class T>
    T* find(std::string_view path) const {
        SceneObject* o = findAny(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    /// Calls an operation by name the way a button does (receiver required).
    bool call(std::string_view object, std::string_view operation, const Value& arg = {}) {
        SceneObject* o = findAny(object);
        return o && o->deliver(Name(operation), Arg(arg), Delivery::Object, Receiver::Required);
    }
};

}  // namespace pavouk::menu_test
