/*
 * Pushes the stored options into the running services and into the components of the given world.
 * applyStoredOptions sets its values on every call, while fullscreen and vsync have their own
 * functions that act only on a stored choice that differs from the current state. Services that
 * are absent are skipped. Components are reached by walking the scene, so a call affects only
 * those present at that moment.
 */
#include "options/apply_options.h"

#include "app/display_service.h"
#include "audio/audio_service.h"
#include "core/world.h"
#include "player/hud_look.h"
#include "player/look_sensitivity.h"
#include "player/player_options.h"
#include "player/touch_layout.h"
#include "shared/options_table.h"
#include "shared/stored_keys.h"
#include "store/settings.h"

namespace pavouk {

namespace {

/// Every component of type T in the scene, active or not (a touch layout hidden by the pause panel
/// still takes the new size).
template <class T, class F>
void forEachComponent(World& world, F&& f) {
    world.forEachObject([&](SceneObject& o) {
        // An object may hold several components of the type; each one is visited.
        for (T* t : o.getComponents<T>()) f(*t);
    });
}

}  // namespace

void applyStoredOptions(World& world) {
    // The pointer may be null and is passed on untested to optionValue and optionOn.
    const Settings* s = world.service<Settings>();
    if (AudioService* audio = world.service<AudioService>()) {
        audio->setMixVolume(optionValue(s, kVolumeMaster));
        audio->setChannelVolume(AudioChannel::Effects, optionValue(s, kVolumeEffects));
        audio->setChannelVolume(AudioChannel::Music, optionValue(s, kVolumeMusic));
        audio->setChannelVolume(AudioChannel::Interface, optionValue(s, kVolumeInterface));
    }
    applyLookOptions(world, {.mouseSensitivity = optionValue(s, kMouseSensitivity),
                             .padSensitivity = optionValue(s, kPadSensitivity),
                             .invertMouse = optionOn(s, kInvertMouse),
                             .invertPad = optionOn(s, kInvertPad),
                             .padDeadZone = optionValue(s, kPadDeadZone)});
    if (DisplayService* display = world.service<DisplayService>())
        display->setFpsCounter(optionOn(s, kShowFps));
    forEachComponent<PlayerOptions>(
        world, [&](PlayerOptions& p) { p.apply(optionValue(s, kFov), optionOn(s, kHeadBob)); });
    forEachComponent<TouchLayout>(world, [&](TouchLayout& t) {
        t.apply(optionValue(s, kTouchSize), optionValue(s, kTouchOpacity), optionOn(s, kLeftHanded));
    });
    forEachComponent<HudLook>(
        world, [&](HudLook& h) { h.apply(optionOn(s, kColourBlind), optionValue(s, kHudScale)); });
}

void applyFullscreenOption(World& world) {
    const Settings* s = world.service<Settings>();
    DisplayService* display = world.service<DisplayService>();
    // Without a stored key the window keeps its present mode instead of being forced to a default.
    if (!display || !s || !s->hasKey(kFullscreen)) return;
    // Comparing first avoids a needless mode switch when the display already matches.
    if (display->fullscreen() != optionOn(s, kFullscreen)) display->setFullscreen(optionOn(s, kFullscreen));
}

void applyVsyncOption(World& world) {
    const Settings* s = world.service<Settings>();
    DisplayService* display = world.service<DisplayService>();
    if (!display || !s || !s->hasKey(kVsync)) return;
    if (display->vsync() != optionOn(s, kVsync)) display->setVsync(optionOn(s, kVsync));
}

// Each step checks its own key, so a missing fullscreen choice does not hold back vsync.
void applyDisplayOptions(World& world) {
    applyFullscreenOption(world);
    applyVsyncOption(world);
}

}  // namespace pavouk
