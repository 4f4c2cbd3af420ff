#pragma once
// The options toggle "Adverts between levels": on by default; off stops the interstitials between
// levels (rewarded videos stay, always the player's choice). Stored under advertsBetweenLevels.
//
// The toggle lives on the adverts' own canvas and is shown while `shownWith` (the options panel) is,
// so the options panel's own layout is left as it is.

#include "core/world.h"
#include "ui/text_label.h"

namespace pavouk {

class AdvertsOption : public Component {
public:
    static constexpr std::string_view kTypeName = "AdvertsOption";
    static void describe(TypeBuilder<AdvertsOption>& t) {
        t.field("shownWith", &AdvertsOption::shownWith)
            .field("view", &AdvertsOption::view)
            .field("caption", &AdvertsOption::caption)
            .operation("Toggle", &AdvertsOption::Toggle);
    }

    /// The panel this toggle appears with; none: always shown.
    ObjectRef shownWith;
    /// The toggle's visible part (its button and text), shown and hidden with `shownWith`.
    ObjectRef view;
    /// Says "Adverts between levels: ON" or "...: OFF".
    Ref<Text> caption;

    void start() override;
    void update() override;
    /// Flips the stored option.
    void Toggle();
    /// Whether interstitials between levels are on now.
    [[nodiscard]] bool on() const;

private:
    void refresh();
};

}  // namespace pavouk
