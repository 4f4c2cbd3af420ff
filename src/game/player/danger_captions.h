#pragma once
// Captions for the sounds that warn of danger, for players who cannot hear them: a spider close
// behind the player (its steps and hiss come from there) and a bite. Shown only with the option
// "captions" on, in one line of text on the HUD, each for `showFor` seconds of real time.
//
// A spider is an active object tagged "dino" within `behindDistance` of the player and behind the
// view's facing (more than 110° from it, on the ground plane). A bite is the moment the stored "utok"
// flag goes from 0 to 1. The behind caption comes again only after the spider has left the zone
// behind for a moment, so it does not flicker.

#include <string_view>

#include "core/world.h"
#include "ui/text_label.h"

namespace pavouk {

class DangerCaptions : public Component {
public:
    static constexpr std::string_view kTypeName = "DangerCaptions";
    static void describe(TypeBuilder<DangerCaptions>& t) {
        t.field("caption", &DangerCaptions::caption)
            .field("view", &DangerCaptions::view)
            .field("behindDistance", &DangerCaptions::behindDistance)
            .field("showFor", &DangerCaptions::showFor);
    }

    static constexpr std::string_view kBehindText = "[Spider hissing behind you]";
    static constexpr std::string_view kBiteText = "[Spider bite!]";

    /// The line the captions are written to.
    Ref<Text> caption;
    /// The object whose facing decides what is behind (the player's camera).
    ObjectRef view;
    float behindDistance = 7;
    float showFor = 2.5f;

    void update() override;

private:
    [[nodiscard]] bool spiderBehind() const;
    void show(std::string_view text);

    float shownUntil_ = 0;
    bool wasBehind_ = false;
    bool wasBitten_ = false;
};

}  // namespace pavouk
