#pragma once
// The machine gun's magazine display: eight cartridge models that empty with the magazine.

namespace pavouk {

/// What the display does at a magazine count.
struct MagazineRow {
    enum class Action {
        ShowAll,  ///< every model shown, no next cartridge
        Keep,     ///< nothing changes
        Hide,     ///< models `firstHidden` .. 8 hidden, the others keep their state
    };
    Action action = Action::Keep;
    int firstHidden = 9;  ///< 1-based
    int nextBullet = 0;   ///< 1-based model that shows and hides with each shot; 0 for none
};

/// The row for `currentammo`: 8 or more shows all; 7 keeps everything; 6 .. 1 hide the models above
/// count + 1 and make model count + 1 the next; 0 or less hides all and makes model 1 the next.
[[nodiscard]] MagazineRow magazineRow(int currentammo);

}  // namespace pavouk
