// The level-flow half of playercontroller: creation, the level's start-up, pause and leaving the
// level.
//
// Still to come with the enemies: the supply boxes one second in, the kill readout and the enemy
// wave, the blinking hint, the kill countdown, the reward and the next level. They slot into start()
// where marked and use pauzeObj[3..5].

#include "menu/stored_keys.h"
#include "player/level_scenes.h"
#include "player/playercontroller.h"
#include "player/view_distance.h"
#include "render/camera.h"
#include "render/render_service.h"
#include "store/settings.h"
#include "ui/images.h"

namespace pavouk {

namespace {

constexpr std::size_t kPausePanel = 0;
constexpr std::size_t kPlayOnlyA = 1;
constexpr std::size_t kPlayOnlyB = 2;

}  // namespace

void playercontroller::awake() {
    reference = &world().createObject("reference");
    if (Settings* settings = world().service<Settings>()) settings->setInt(kUtok, 0);
    restoreControls();
}

void playercontroller::start() {
    // (Scheduling the supply boxes goes first here.)
    world().time().timeScale = 1;
    if (Camera* camera = Kamera.get()) {
        if (const RenderService* render = world().service<RenderService>())
            camera->farClipPlane = farClipForQuality(render->quality().qualityLevel(), camera->farClipPlane);
    } else {
        world().log().error("playercontroller on \"", object().name(), "\": Kamera is not set");
    }
    // (The level-13 object, the kill readout and the enemy wave go here.)
    if (RawImage* overlay = painflashtexture.get()) overlay->crossFadeAlpha(0, 0, true);
    armorText();
    cameranextposition = camerahighposition;
    // (The blinking hint starts here.)
}

void playercontroller::pause() {
    if (Settings* settings = world().service<Settings>()) settings->setInt(kReklamaZacatek, 0);
    pauza = !pauza;
    world().time().timeScale = pauza ? 0.0f : 1.0f;
    setPage(pauzeObj, kPausePanel, "pauzeObj", pauza);
    setPage(pauzeObj, kPlayOnlyA, "pauzeObj", !pauza);
    setPage(pauzeObj, kPlayOnlyB, "pauzeObj", !pauza);
}

void playercontroller::backPressed() {
    if (optionsOpen()) {
        optionsBack();
        return;
    }
    // Time stopped by something else (the level's end) is not ours to restart.
    if (pauza || world().time().timeScale > 0) pause();
}

void playercontroller::menu() {
    loadMenu(world());
}

void playercontroller::restart() {
    reloadLevel(world());
}

}  // namespace pavouk
