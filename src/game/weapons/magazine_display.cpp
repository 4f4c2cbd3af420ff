#include "weapons/magazine_display.h"

namespace pavouk {

MagazineRow magazineRow(int currentammo) {
    using Action = MagazineRow::Action;
    if (currentammo >= 8) return {Action::ShowAll, 9, 0};
    // At 7 the models stay as the last full magazine left them: the first shot of a magazine does not
    // change the display.
    if (currentammo == 7) return {Action::Keep, 9, 0};
    if (currentammo <= 0) return {Action::Hide, 1, 1};
    return {Action::Hide, currentammo + 2, currentammo + 1};
}

}  // namespace pavouk
