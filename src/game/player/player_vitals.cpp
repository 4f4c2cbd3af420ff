// The vitals half of playercontroller: hits through armour and health, the hurt sounds, death,
// regeneration and the readouts.

#include "audio/audio_source.h"
#include "player/gameover.h"
#include "player/playercontroller.h"
#include "player/vitals_text.h"
#include "scene/templates.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/images.h"
#include "ui/text_label.h"

namespace pavouk {

void playercontroller::Damage(float amount) {
    if (SceneObject* camera = recoilCamera.get())
        camera->sendMessage(msg::dorecoil, amount / 3);
    else
        warnOnce(warnedRecoil_, "recoilCamera; hits do not kick the view");

    const AudioSource* source = myAudioSource.get();
    if (source && !source->isPlaying() && hitpoints >= 0) playHurtSound();

    // Armour soaks whole hits while any is left, however large the hit.
    if (ARpoints > 0)
        ARpoints -= amount;
    else
        hitpoints -= amount;
    if (ARpoints < 0) ARpoints = 0;
    armorText();
}

void playercontroller::playHurtSound() {
    AudioSource& source = *myAudioSource;
    const int n = static_cast<int>(hurtsounds.size());
    if (n < 2) {
        warnOnce(warnedSounds_, "at least two hurtsounds, so that one hit never repeats the last sound");
        if (n == 0) return;
    }
    // Position 0 holds the clip played last and is never drawn, so two hits in a row never sound alike.
    const int i = n < 2 ? 0 : world().random().range(1, n);
    const AssetRef chosen = hurtsounds[static_cast<std::size_t>(i)];
    source.clip = chosen;
    source.pitch = 0.9f + 0.1f * world().random().value();
    source.play();
    hurtsounds[static_cast<std::size_t>(i)] = hurtsounds[0];
    hurtsounds[0] = chosen;
}

void playercontroller::armorText() {
    if (Text* label = ARMORtext.get()) label->text = readoutText(kArmourPrefix, ARpoints);
}

void playercontroller::showCrosshair(bool shown) {
    if (SceneObject* c = crosshair.get()) c->setActive(shown);
}

void playercontroller::deathCheck() {
    if (dead_ || hitpoints > 0) return;
    dead_ = true;
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    TemplateLibrary* templates = world().service<TemplateLibrary>();
    if (Deadplayer.empty() || !templates)
        world().log().error("playercontroller on \"", object().name(), "\": no Deadplayer to spawn at death");
    else
        templates->spawn(Deadplayer, position, rotation);

    SceneObject* parent = object().parent();
    GameOver* defeat = parent ? parent->getComponent<GameOver>() : nullptr;
    prohra = defeat ? &defeat->object() : nullptr;
    if (defeat)
        defeat->object().sendMessage(msg::smrt, Receiver::Required);
    else
        world().log().error("playercontroller on \"", object().name(),
                            "\": its parent carries no GameOver; the defeat panel will not be shown");
    world().destroy(object());
}

void playercontroller::regenerate(float dt) {
    const Settings* settings = world().service<Settings>();
    const bool bitten = settings && settings->getInt(kUtok, 0) != 0;
    // No upper clamp: the last step may pass the maximum by up to one frame's gain.
    if (maxhitpoints > hitpoints && !bitten) hitpoints += regen * dt;

    if (Text* label = healthtext.get()) label->text = readoutText(kHealthPrefix, hitpoints);
    // The divisor is the constant 1000, whatever the maximum: 1000 or more is fully clear.
    if (RawImage* overlay = painflashtexture.get())
        overlay->crossFadeAlpha(clamp01(1 - hitpoints / 1000), 0.5f, false);
}

}  // namespace pavouk
