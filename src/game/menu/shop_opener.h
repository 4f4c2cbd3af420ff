#pragma once
// The way from the main menu into the weapon shop: the shop button and the three "YOUR WEAPONS" chips
// open the shop (a chip first chooses the slot the shop fills, as the menu's jedna/dva/tri do), hide
// what the shop covers (the menu's canvases, its camera) and hand the keys to the shop. However the shop
// closes (back, or a weapon put into a slot), what was hidden shows again and the menu's own keyboard
// and pad control resumes.

#include <vector>

#include "core/world.h"
#include "menu/game_manager.h"
#include "menu/menu_navigator.h"

namespace pavouk {

class ShopOpener : public Component {
public:
    static constexpr std::string_view kTypeName = "ShopOpener";
    static void describe(TypeBuilder<ShopOpener>& t) {
        t.field("shop", &ShopOpener::shop)
            .field("menu", &ShopOpener::menu)
            .field("hide", &ShopOpener::hide)
            .field("navigator", &ShopOpener::navigator)
            .operation("open", &ShopOpener::open)
            .operation("openFirst", &ShopOpener::openFirst)
            .operation("openSecond", &ShopOpener::openSecond)
            .operation("openThird", &ShopOpener::openThird);
    }

    /// The shop's root object, inactive while the shop is closed.
    ObjectRef shop;
    /// The main menu: the slot buttons and the creatures.
    Ref<GameManager> menu;
    /// What the shop covers; hidden while it is open (those that were showing come back).
    std::vector<ObjectRef> hide;
    /// The menu's keyboard and pad control, paused while the shop has the keys.
    Ref<MenuNavigator> navigator;

    /// Opens the shop for the slot chosen last.
    void open();
    /// Opens the shop to fill the first, second or third slot.
    void openFirst();
    void openSecond();
    void openThird();

    /// Notices that the shop closed and brings the menu back.
    void lateUpdate() override;

    [[nodiscard]] bool isOpen() const { return open_; }

private:
    std::vector<ObjectRef> hidden_;
    bool open_ = false;
};

}  // namespace pavouk
