#pragma once
// The main menu: first-run set-up of the stored settings, the graphics quality, coins and experience
// level, the shop items' lock and slot flags, the level buttons, the weapon-slot buttons, the panels,
// the outside links, the decorative creatures and the back key.
//
// Choices made here, and guards against bad data:
//  - A level button writes "level" only once its scene load has been accepted: a button whose scene is
//    not in the build logs the scene manager's error and leaves both the menu and the store as they are.
//  - A stored "SetQualityLevel" outside the slider's (and the renderer's) range is clamped with a warning
//    before it reaches the slider, the renderer and the label, so a damaged store cannot show "180%".
//  - `Purchase` refuses a negative amount (it would mint coins); sums are taken in 64 bits.
//  - Stored "money" below 0 is read as 0 and "xp" below 0 (or not a number) as level 0, each with a
//    warning. A stored slot naming no item, an item not owned or one the game cannot carry falls back
//    to its first-run weapon (else the first owned one that no other slot holds), with a warning, and
//    the fallback is stored, so the level carries what the shop shows.
//  - The outside addresses are read from content/links.json at creation (see menu_links.h); `amazon`
//    picks the Amazon store's page for `moregames`.
//  - The game's menu scene names its options canvas both as the canvas hidden at start and as the
//    further canvas, so the back key never quits while the options are showing.
//  - With `quitConfirm` set, the back key asks before quitting: it shows that panel (whose buttons
//    quit or close it), and pressing it again closes the panel. Not while a rebinding screen listens.
//  - The turning step for the selected item (turnSelectedItem) is there for the shop but nothing calls
//    it each frame: it runs only when asked to.

#include <array>
#include <string>
#include <vector>

#include "core/world.h"
#include "menu/menu_links.h"

namespace pavouk {

class ItemsManager;
class Settings;
class Slider;
class Text;

class GameManager : public Component {
public:
    static constexpr std::string_view kTypeName = "GameManager";
    static void describe(TypeBuilder<GameManager>& t);

    // ---- fields, in their fixed order ----
    /// Experience level, derived from "xp" at start.
    int Level = 0;
    /// Coins available: "money" at start, less what was bought since.
    int Coins = 0;
    /// Coins spent since the menu started.
    int CoinsSpent = 0;
    /// The shop item last put into a weapon slot (set by the shop).
    ObjectRef ItemSelected;
    /// Enables the turning step of the selected item.
    bool TurnTable = false;
    /// Turning speed of the selected item.
    float Speed = 10;
    /// The shop items in item order; the first 23 are used.
    std::vector<Ref<ItemsManager>> zbrane;
    /// Build for the Amazon store: `moregames` opens that store's page.
    bool amazon = false;
    /// Menu canvases: 0 the main canvas, 1 a canvas hidden at start, 2 an optional further canvas.
    std::vector<ObjectRef> canvasy;
    /// Decorative creatures; one chosen at random is shown at start.
    std::vector<ObjectRef> dino;
    /// Toggle state of the creature group, inverted by each vypniDino().
    bool dinoVyply = false;
    /// Parent of the creatures; hidden and shown by vypniDino().
    ObjectRef dinoParent;
    /// The panel with the level buttons.
    ObjectRef tlacitka;
    /// The button (or button group) that leads on from the main panel; hidden while the levels show.
    ObjectRef weapontlacitko;
    /// Graphics quality slider.
    Ref<Slider> QualitySlider;
    /// Shows the quality as a percentage.
    Ref<Text> percentLabel;
    /// The panel asking whether to quit, shown by the back key; none: the back key quits at once.
    ObjectRef quitConfirm;
    /// The file of outside addresses under content/.
    AssetRef links{std::string(kMenuLinksFile)};

    // ---- hooks ----
    /// First-run initialisation, the outside links and the stored quality.
    void awake() override;
    /// Time scale, experience level, a creature, coins, item flags and canvases.
    void start() override;
    /// The back key quits from the main canvas only.
    void update() override;

    // ---- called by the shop ----
    /// Spends `amount` coins when that many are held, storing what remains under "money".
    void Purchase(int amount);
    /// Gives back, in memory only, every coin spent since the menu started.
    void ResetPurshase();
    /// Shows or hides the creature group: active as `dinoVyply` was, then `dinoVyply` inverted.
    void vypniDino();

    // ---- bound to buttons and the slider ----
    void a1();
    void a2();
    void a3();
    void a4();
    void a5();
    void a6();
    void a7();
    void a8();
    void a9();
    void a10();
    void a11();
    void a12();
    /// The shop will fill the first, second or third weapon slot.
    void jedna();
    void dva();
    void tri();
    /// Hides `weapontlacitko` and shows the level buttons.
    void Play();
    /// Shows `weapontlacitko` and hides the level buttons.
    void back();
    /// Shows or hides the menu object's first child, if it has one.
    void Children(bool state);
    /// Loads a scene by name; one not in the build is logged and the menu stays.
    void ChangeToScene(std::string SceneName);
    /// Quits the application.
    void exit();
    void facebook();
    void youtube();
    void google();
    /// The publisher's games in the Android store, or in the Amazon store when `amazon` is set.
    void moregames();
    /// Sets the renderer's quality to the slider's value (truncated), stores it, and shows `val` × 20
    /// as a whole percentage.
    void OnQualitySliderChange(float val);

    /// Turns `ItemSelected` about the world's up axis through the centre of its renderer's bounds by
    /// `Speed` × frame time × 10 degrees, when the menu object has a child, `TurnTable` is set and the
    /// item has a renderer.
    void turnSelectedItem();

    /// The addresses read at creation.
    [[nodiscard]] const MenuLinks& outsideLinks() const { return links_; }

private:
    [[nodiscard]] Settings* settings() const;
    void startLevel(int button);
    void open(const std::string& address, std::string_view link);
    /// The stored quality, clamped to what the slider and the renderer accept.
    float storedQuality(Settings& s);
    /// The three stored slots; a slot naming no item, an item not owned or one the game cannot carry
    /// falls back to its first-run weapon (else the first owned one no other slot holds), warned and
    /// stored.
    std::array<int, 3> storedSlots(Settings& s);

    MenuLinks links_;
};

}  // namespace pavouk
