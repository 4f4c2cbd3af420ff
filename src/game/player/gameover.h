#pragma once
// The defeat sequence, on the player's parent. When the player dies ("smrt") it asks for an advert
// after 2 s and shows the defeat panel after 3 s, hiding the on-screen joystick; its buttons go to
// the menu or restart the level. It also asks for an advert half a second into every level.

#include "core/world.h"
#include "messages.h"

namespace pavouk {

class GameOver : public Component {
public:
    static constexpr std::string_view kTypeName = "GameOver";
    static void describe(TypeBuilder<GameOver>& t) {
        t.field("prohra", &GameOver::prohra)
            .field("joystick", &GameOver::joystick)
            .operation(msg::smrt, &GameOver::smrt)
            .operation("waitMenu", &GameOver::waitMenu)
            .operation("reklama", &GameOver::reklama)
            .operation("menu", &GameOver::menu)
            .operation("restart", &GameOver::restart);
    }

    /// The defeat panel.
    ObjectRef prohra;
    /// The on-screen joystick's object.
    ObjectRef joystick;

    /// Schedules the level-start advert request.
    void start() override;
    /// The player died: schedules the advert request and the defeat panel.
    void smrt();
    /// Shows the defeat panel, hides the joystick and lets the pointer go for the panel's buttons.
    void waitMenu();
    /// Asks the ad manager (the first object tagged "Reklama") for an advert; nothing without one.
    void reklama();
    /// Loads the main menu.
    void menu();
    /// Loads this level again.
    void restart();

private:
    bool warnedManager_ = false;
};

}  // namespace pavouk
