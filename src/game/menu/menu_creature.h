#pragma once
// A decorative creature of the main menu: it idles on its clip player and now and then, at random
// intervals, rears up in its display clip before settling back. One model serves several kinds: at
// creation every renderer below it that shows `baseSkin` is given `skin`.
//
// The menu's spider (content/templates/menu/spider.json) puts the spider's part meshes (meshes/spider/,
// modelled along +x) on the objects the spider clips animate: Body, Body/Head and, under the root,
// LegL1 .. LegR4 each with Upper and Upper/Lower, whose legs run along +z; a "Mesh" child of each leg
// part turns its mesh onto that axis.

#include <string>

#include "core/world.h"

namespace pavouk {

class MenuCreature : public Component {
public:
    static constexpr std::string_view kTypeName = "MenuCreature";
    static void describe(TypeBuilder<MenuCreature>& t) {
        t.field("idleClip", &MenuCreature::idleClip)
            .field("displayClip", &MenuCreature::displayClip)
            .field("minPause", &MenuCreature::minPause)
            .field("maxPause", &MenuCreature::maxPause)
            .field("displayTime", &MenuCreature::displayTime)
            .field("baseSkin", &MenuCreature::baseSkin)
            .field("skin", &MenuCreature::skin);
    }

    /// The clip played between displays.
    std::string idleClip = "idle";
    /// The clip of a display.
    std::string displayClip = "attack";
    /// Seconds between displays, drawn from [minPause, maxPause].
    float minPause = 4;
    float maxPause = 9;
    /// Seconds a display lasts.
    float displayTime = 1.6f;
    /// The material the model is made with, and the one this kind wears instead (empty: keep it).
    AssetRef baseSkin{"materials/spider_brown.json"};
    AssetRef skin;

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    float nextChange_ = 0;
    bool displaying_ = false;
};

}  // namespace pavouk
