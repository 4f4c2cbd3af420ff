#pragma once
// The interface sounds of a scene: a click for every button pressed (by pointer, pad or code) and a
// refusal for what the menus turn down. Sits on an object with an AudioSource on the interface
// channel; the UI service calls it after each click while it is enabled.
//
//   {"type": "AudioSource", "playOnAwake": false, "channel": "Interface"},
//   {"type": "UiSounds", "click": "sounds/ui_click.json", "error": "sounds/ui_error.json"}

#include "core/world.h"

namespace pavouk {

class AudioSource;

class UiSounds : public Component {
public:
    static constexpr std::string_view kTypeName = "UiSounds";
    static void describe(TypeBuilder<UiSounds>& t) {
        t.field("click", &UiSounds::click)
            .field("error", &UiSounds::error)
            .operation("playError", &UiSounds::playError);
    }

    AssetRef click{"sounds/ui_click.json"};
    AssetRef error{"sounds/ui_error.json"};

    void onEnable() override;
    void onDisable() override;
    void playClick();
    void playError();

    /// The refusal sound of the scene's UiSounds, if it has one.
    static void refuse(World& world);

private:
    void play(const AssetRef& sound);
};

/// Music of a scene on its object's AudioSource, which stops for good once `stopWhen` is shown (the
/// level-complete panel, which plays the reward music, or the defeat panel).
class SceneMusic : public Component {
public:
    static constexpr std::string_view kTypeName = "SceneMusic";
    static void describe(TypeBuilder<SceneMusic>& t) { t.field("stopWhen", &SceneMusic::stopWhen); }

    std::vector<ObjectRef> stopWhen;

    void update() override;

private:
    bool stopped_ = false;
};

}  // namespace pavouk
