#include "player/gameover.h"

#include "input/input_service.h"
#include "player/level_scenes.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

void GameOver::start() {
    invoke("reklama", 0.5f);
}

void GameOver::smrt() {
    if (Settings* settings = world().service<Settings>()) settings->setInt(kReklamaZacatek, 0);
    invoke("reklama", 2);
    invoke("waitMenu", 3);
}

void GameOver::waitMenu() {
    if (SceneObject* panel = prohra.get())
        panel->setActive(true);
    else
        world().log().error("GameOver on \"", object().name(), "\": prohra (the defeat panel) is not set");
    if (SceneObject* stick = joystick.get())
        stick->setActive(false);
    else
        world().log().warning("GameOver on \"", object().name(), "\": joystick is not set");
    // The player's camera, which held the pointer, went with the player.
    if (InputService* input = world().service<InputService>()) input->setCursorLocked(false);
}

void GameOver::reklama() {
    SceneObject* manager = world().findWithTag("Reklama");
    if (!manager) return;  // no ad manager alive: no advert
    // By name, so the level needs nothing of the advert module; the ad manager handles "reklam".
    if (manager->deliver(msg::reklam.name, Arg(), Delivery::Object, Receiver::Optional) || warnedManager_)
        return;
    warnedManager_ = true;
    world().log().error("GameOver in scene \"", world().sceneName(), "\": the object \"", manager->name(),
                        "\" tagged \"Reklama\" has no ad manager to handle \"reklam\"; no adverts");
}

void GameOver::menu() {
    loadMenu(world());
}

void GameOver::restart() {
    reloadLevel(world());
}

}  // namespace pavouk
