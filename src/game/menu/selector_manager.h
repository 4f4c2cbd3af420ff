#pragma once
// The weapon shop: turning or sliding the carousel by dragging, with a snap to the nearest item; a tap
// on an item brings it to the front, a tap on the front item acts on it; buying with coins when the
// experience level allows (through the main menu's Purchase); putting an owned item into the weapon
// slot chosen on the main menu; the shop's texts.
//
// Keys: left/right (also A/D, the pad's d-pad and left stick) step to the previous/next item; Enter,
// Space or the pad's A buys the front item while it is locked and otherwise puts it into the slot;
// Escape or the pad's B goes back to the main menu (read after every other component's update, so the
// main menu does not see the same press as a request to quit).
//
// Choices made here, and guards against bad data:
//  - The tap ray comes from the shop's own camera (`cam`), the one the player is looking through; the
//    menu camera is left where the menu scene put it when the shop closes.
//  - The nearest item after a turn is found by angle on the circle, so an item dropped at the front just
//    short of a full turn stays at the front (the plain division would pick its neighbour).
//  - The snap ends by the angle between the rotations, so it also ends across the 0/360 seam.
//  - A press that began over a button does not drag the carousel when the pointer leaves the button.
//  - An item that the game cannot carry (its catalogue entry has no weapon: `available` false) is shown
//    as "Not available" and cannot be bought or put into a slot; nothing is spent.
//  - The slot flags of the items follow the stored slots after each selection, so "First Weapon" is
//    not shown on the item that was replaced.
//  - Locked items show `LockMaterial` and their "Lock" child (a padlock); re-locked ones too.
//  - The front item turns only while it is at the front; it goes back to its place when it leaves.

#include <array>
#include <vector>

#include "core/world.h"

namespace pavouk {

class Camera;
class GameManager;
class ItemsManager;
class SelectorEditor;
class Settings;
class Text;

/// What a tap on the front item does.
enum class ActionOnCLick { ChangeMaterial = 0, PlayAnimation = 1, SelectSelected = 2 };

template <>
struct EnumTraits<ActionOnCLick> {
    static constexpr std::array values{
        std::pair{std::string_view("ChangeMaterial"), ActionOnCLick::ChangeMaterial},
        std::pair{std::string_view("PlayAnimation"), ActionOnCLick::PlayAnimation},
        std::pair{std::string_view("SelectSelected"), ActionOnCLick::SelectSelected}};
};

class SelectorManager : public Component {
public:
    static constexpr std::string_view kTypeName = "SelectorManager";
    static void describe(TypeBuilder<SelectorManager>& t);

    // ---- fields, in their fixed order ----
    /// The main menu: experience level, coins, purchase.
    Ref<GameManager> GlobalVariables;
    /// The main menu panel, shown again when the shop closes.
    ObjectRef Menu;
    ActionOnCLick Onclick = ActionOnCLick::ChangeMaterial;
    /// Rate of the snap to the selected item.
    float SelectionSpeed = 0;
    /// Drag sensitivity.
    float DragSpeed = 0;
    /// Turning speed of the front item.
    float RotationItem = 0;
    /// One-based index of the item shown first.
    int FirstItem = 1;
    /// Look of locked items.
    AssetRef LockMaterial;
    /// Move the camera to frame the front item.
    bool FrameCamera = false;
    /// Turn the front item continuously.
    bool RotateItem = false;
    /// Axis of that turning.
    Vec3 RotationVector{0, 1, 0};
    /// Default animator state for the animation tap.
    std::string AnimToPlay;
    Ref<SelectorEditor> circleS;
    Vec3 linear{0};
    std::vector<ObjectRef> Items;
    /// Index of the item at the front.
    int IndexSelected = 0;
    Ref<Text> TextSelectedName;
    Ref<Text> ItemData;
    Ref<Text> ItemPrice;
    Ref<Text> TextLevel;
    Ref<Text> TextTotalCoins;
    Ref<Text> TextSelected;
    Ref<Text> TextError;
    Ref<Text> TextTypVyberu;
    Ref<Camera> cam;
    /// True while the carousel is snapping to IndexSelected.
    bool pressed = false;
    Vec3 TransformStartRot{0};
    Vec3 TransformStartPos{0};
    Vec3 MouseStartPos{0};
    float rot = 0;
    Vec2 Deltamouse{0};
    float angle = 0;
    float distance = 0;
    Vec3 InitialPosCam{0};
    Ref<ItemsManager> current;

    // ---- further content of the game's shop ----
    /// The object that a selection or `back` closes (the whole shop); none: this object.
    ObjectRef shop;
    /// Shows "LOCKED · LEVEL n", "OWNED" or "NOT AVAILABLE"; found by the name "ItemState" when unset.
    Ref<Text> TextState;
    /// Shown only while the front item can be bought / put into a slot.
    ObjectRef buyButton;
    ObjectRef selectButton;
    /// How far a stick must lean to step.
    float stickThreshold = 0.5f;

    // ---- hooks ----
    void start() override;
    /// The first opening lays the items out; each later one refreshes the texts and the slot flags.
    void onEnable() override;
    void update() override;
    void lateUpdate() override;

    // ---- bound to the shop's buttons ----
    /// Steps to the next (`next`) or previous item.
    void Pressed(bool next);
    /// Buys the front item.
    void Purchase();
    /// Gives back the coins spent in this visit, in memory, and locks the items above the level.
    void ResetPurchase();
    /// Puts the front item into the slot chosen on the main menu.
    void Select();
    /// Closes the shop and shows the main menu.
    void back();
    /// Shows the front item's next or previous look.
    void SwapMaterial(bool up);
    /// Buys the front item while it is locked, else puts it into the slot (the confirm key).
    void confirm();

    // ---- internal steps, public for the tests ----
    void SelectbyClick();
    void Selector();
    void TurnTableItem(int index);
    void CameraFix();
    void CheckLockItem();
    /// Refresh: texts and buttons for the front item, and the start of a snap.
    void UpdateValues();
    void Action();
    [[nodiscard]] bool isLocked() const;
    void dalsiVeci();
    void poChviliVypni();

    /// The ItemsManager of item `index` (nullptr outside the list).
    [[nodiscard]] ItemsManager* itemAt(int index) const;
    [[nodiscard]] int itemCount() const { return static_cast<int>(Items.size()); }
    /// The index that a turn of `yawDegrees` (circle) leaves nearest the front.
    [[nodiscard]] int nearestOnCircle(float yawDegrees) const;

private:
    [[nodiscard]] Settings* settings() const;
    [[nodiscard]] SceneObject& carousel() const { return object(); }
    [[nodiscard]] Transform& carouselTransform() const { return object().transform(); }
    void readKeys();
    void tapAt(Vec2 pointer);
    void endDrag();
    void setItemData(const std::string& text);
    void showLocks();
    void restoreFront();
    void syncSlotFlags();
    void closeShop();

    struct Placement {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    std::vector<Placement> placements_;  // each item's local placement at start
    int turning_ = -1;                   // the item the turntable step moved last
    bool dragging_ = false;              // the press began on the carousel, not on a button
    float lastStick_ = 0;
    bool backRequested_ = false;
    bool started_ = false;
};

}  // namespace pavouk
