#pragma once
// The main menu's readouts: the coins ("$4000") and the experience level ("LVL 1") the menu holds, and
// the names of the three weapons in the stored slots (the names of the menu's shop items, "-" for a
// slot that names none). Texts are rewritten only when a value changes.

#include <vector>

#include "core/world.h"
#include "menu/game_manager.h"
#include "ui/text_label.h"

namespace pavouk {

class GameManager;

class MenuReadout : public Component {
public:
    static constexpr std::string_view kTypeName = "MenuReadout";
    static void describe(TypeBuilder<MenuReadout>& t) {
        t.field("menu", &MenuReadout::menu)
            .field("coins", &MenuReadout::coins)
            .field("level", &MenuReadout::level)
            .field("slots", &MenuReadout::slots);
    }

    /// Where the coins and the experience level come from.
    Ref<GameManager> menu;
    Ref<Text> coins;
    Ref<Text> level;
    /// The first, second and third weapon's labels.
    std::vector<Ref<Text>> slots;

    void update() override;

private:
    int shownCoins_ = -1;
    int shownLevel_ = -1;
    int shownSlots_[3] = {-2, -2, -2};
};

}  // namespace pavouk
