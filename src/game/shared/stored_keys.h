#pragma once
// The keys of the stored settings, the only state the game carries from one run to the next.
// Every read uses the default 0 (or 0.0), so an absent key and a key holding 0 look alike.

#include <optional>
#include <string>
#include <string_view>

#include "store/settings.h"

namespace pavouk {

// Progress.
/// int: zero-based index of the level being played; grows past 11 while the scenes wrap around.
inline constexpr std::string_view kLevel = "level";
/// float: experience points; the experience level is xp / 1000.
inline constexpr std::string_view kXp = "xp";
/// int: coins, the shop currency.
inline constexpr std::string_view kMoney = "money";
/// int: item index of the weapon carried in the first slot.
inline constexpr std::string_view kFirstWeapon = "firstweapon";
/// int: item index of the weapon carried in the second slot.
inline constexpr std::string_view kSecondWeapon = "secondweapon";
/// int: item index of the weapon carried in the third slot.
inline constexpr std::string_view kThirdWeapon = "thirdweapon";
/// int: which weapon slot the shop is filling: 0, 1 or 2; any other value selects none.
inline constexpr std::string_view kZmacklytlacitko = "zmacklytlacitko";

/// The items in the first, second and third slot on a first run.
inline constexpr int kFirstRunSlots[3] = {0, 2, 4};

/// Number of shop items, and of ownership keys "0" .. "22".
inline constexpr int kItemCount = 23;
/// int under each item key: exactly 1 means owned; any other value, or absence, means locked.
/// The key of shop item `index`: its decimal text ("0", "7", "22").
inline std::string itemKey(int index) {
    return std::to_string(index);
}

// Options.
/// int: the engine's graphics quality level.
inline constexpr std::string_view kSetQualityLevel = "SetQualityLevel";
/// float: horizontal look sensitivity.
inline constexpr std::string_view kXosa = "Xosa";
/// float: vertical look sensitivity.
inline constexpr std::string_view kYosa = "Yosa";
/// int: how the aim button aims: 1 while held, 2 toggled by each press; 0 (or absent): held on a
/// desktop, toggled on a touch screen.
inline constexpr std::string_view kHoldToAim = "holdtoaim";
/// float: last value of the in-game volume slider; written, never read back.
inline constexpr std::string_view kAudio = "audio";

// Player options of the options panels (menu and pause). Unlike the keys above, an absent key reads as
// the option's default (options_table.h holds the defaults and ranges); a stored value outside
// the range is clamped.
/// float, 60..110 (65): the view's field of view in degrees when not aiming; aiming zooms in by the
/// same ratio as before.
inline constexpr std::string_view kFov = "fov";
/// int, 0 or 1 (0): moving the mouse forward looks down.
inline constexpr std::string_view kInvertMouse = "invertmouse";
/// int, 0 or 1 (0): pushing the right stick forward looks down.
inline constexpr std::string_view kInvertPad = "invertpad";
/// int, 0 or 1 (1): the weapon bobs with the player's steps.
inline constexpr std::string_view kHeadBob = "headbob";
/// float, 10..150 (60): mouse look sensitivity; 60 is the input table's own factor. "Xosa" and "Yosa"
/// are the touch pad's.
inline constexpr std::string_view kMouseSensitivity = "mousesens";
/// float, 10..150 (60): gamepad look sensitivity, as "mousesens".
inline constexpr std::string_view kPadSensitivity = "padsens";
/// float, 0.05..0.6 (0.19): share of a stick's travel that reads as centred.
inline constexpr std::string_view kPadDeadZone = "paddeadzone";
/// float, 0..1 (1): the mixer's volumes: over everything, effects, music, interface sounds.
inline constexpr std::string_view kVolumeMaster = "volmaster";
inline constexpr std::string_view kVolumeEffects = "voleffects";
inline constexpr std::string_view kVolumeMusic = "volmusic";
inline constexpr std::string_view kVolumeInterface = "volui";
/// int, 0 or 1 (0): full screen (F11 and Alt+Enter switch it too).
inline constexpr std::string_view kFullscreen = "fullscreen";
/// int, 0 or 1 (1): wait for the display's refresh.
inline constexpr std::string_view kVsync = "vsync";
/// int, 0 or 1 (0): a frames-per-second counter in the corner.
inline constexpr std::string_view kShowFps = "showfps";
/// float, 0.6..1.6 (1): size of the on-screen touch buttons and joystick.
inline constexpr std::string_view kTouchSize = "touchsize";
/// float, 0.2..1 (1): opacity of the on-screen touch controls.
inline constexpr std::string_view kTouchOpacity = "touchopacity";
/// int, 0 or 1 (0): the touch controls mirrored: joystick on the right, buttons on the left.
inline constexpr std::string_view kLeftHanded = "lefthanded";
/// int, 0 or 1 (0): the HUD in colours told apart without red and green (blue and orange).
inline constexpr std::string_view kColourBlind = "colourblind";
/// float, 0.75..1.5 (1): size of the HUD's readouts and crosshair.
inline constexpr std::string_view kHudScale = "hudscale";
/// int, 0 or 1 (0): captions for the sounds that warn of danger (a spider behind, a bite).
inline constexpr std::string_view kCaptions = "captions";

// Transient flags.
/// int: 1 while the player has been bitten within the last two seconds; suspends regeneration.
inline constexpr std::string_view kUtok = "utok";
/// int: a flag that is only ever reset to 0.
inline constexpr std::string_view kReklamaZacatek = "ReklamaZacatek";

// Markers and write-only records.
/// int: first-run marker; its presence, not its value, means the progress keys were initialised.
inline constexpr std::string_view kAd = "ad";
/// int: written once with 0.
inline constexpr std::string_view kShowToast = "showToast";
/// int: written once with 0.
inline constexpr std::string_view kRemindValue = "remindValue";
/// int: score of the building destroyed last.
inline constexpr std::string_view kSkoreDomy = "SkoreDomy";

// Cross-promotion panel.
/// int: 1 once the panel's keys have been reset on its first start.
inline constexpr std::string_view kUpdate = "Update";
/// Deleted once on the panel's first start; never written.
inline constexpr std::string_view kUpdatedelete = "Updatedelete";
/// int: index of the promotion entry shown last.
inline constexpr std::string_view kIndex = "index";
/// int: a counter cycling 0, 1, 2 at each panel start after the first.
inline constexpr std::string_view kIndexNahoda = "indexNahoda";
/// int: 1 once the panel has been up for one second; decides whether the next start advances.
inline constexpr std::string_view kPoutac = "poutac";
/// Prefix of the per-entry promotion keys.
inline constexpr std::string_view kVypnoutPrefix = "vypnout";
/// int under it: 1 once the player has opened promotion entry `index`, which is never shown again.
/// The key of promotion entry `index`: "vypnout" followed by its decimal text ("vypnout3").
inline std::string promotionKey(int index) {
    return std::string(kVypnoutPrefix) + std::to_string(index);
}

/// The kind of value the game keeps under `key`: every key above that it writes or reads, the item and
/// promotion keys, the player's options and the adverts option. Nothing for a key the game does not know (the
/// platform packages' own keys, "Updatedelete", which is only ever deleted, or a key made up by hand).
std::optional<SettingKind> storedKeyKind(std::string_view key);

}  // namespace pavouk
