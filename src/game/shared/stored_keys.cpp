/*
 * Answers which kind of value belongs under a stored key. Fixed names come from a table, options
 * from the options table, and the numbered item and promotion keys are recognised by their form.
 */
#include "shared/stored_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "shared/ad_keys.h"
#include "shared/options_table.h"

namespace pavouk {
namespace {

// The count is written out, so it must grow with the list. Too small a count does not compile; too
// large a one leaves entries with an empty name, which an empty key would match.
constexpr std::array<std::pair<std::string_view, SettingKind>, 23> kKeys{{
    {kLevel, SettingKind::Int},
    {kXp, SettingKind::Float},
    {kMoney, SettingKind::Int},
    {kFirstWeapon, SettingKind::Int},
    {kSecondWeapon, SettingKind::Int},
    {kThirdWeapon, SettingKind::Int},
    {kZmacklytlacitko, SettingKind::Int},
    {kSetQualityLevel, SettingKind::Int},
    {kXosa, SettingKind::Float},
    {kYosa, SettingKind::Float},
    {kHoldToAim, SettingKind::Int},
    {kAudio, SettingKind::Float},
    {kUtok, SettingKind::Int},
    {kReklamaZacatek, SettingKind::Int},
    {kAd, SettingKind::Int},
    {kShowToast, SettingKind::Int},
    {kRemindValue, SettingKind::Int},
    {kSkoreDomy, SettingKind::Int},
    {kUpdate, SettingKind::Int},
    {kIndex, SettingKind::Int},
    {kIndexNahoda, SettingKind::Int},
    {kPoutac, SettingKind::Int},
    {kAdvertsBetweenLevels, SettingKind::Int},
}};

/// Whether `text` is a number in the form the item and promotion keys use: decimal digits, no sign
/// and no leading zero.
bool isIndexText(std::string_view text) {
    // The empty test comes first because text[0] is read later.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (text.size() == 1 || text[0] != '0');
}

}  // namespace

// "22" is an item key, while "23" and "07" are not. The two-character limit is tested before
// std::stoi, which would throw on a digit string too long for an int.
std::optional<SettingKind> storedKeyKind(std::string_view key) {
    for (const auto& [name, kind] : kKeys)
        if (name == key) return kind;
    // The player's options: switches are integers 0 / 1, the rest floats.
    if (const OptionSpec* option = findOption(key))
        return option->isSwitch ? SettingKind::Int : SettingKind::Float;
    // Item keys "0" .. "22".
    if (isIndexText(key) && key.size() <= 2 && std::stoi(std::string(key)) < kItemCount)
        return SettingKind::Int;
    // Promotion indices have no upper bound here: "vypnout3" and "vypnout300" match, "vypnout"
    // alone does not.
    if (key.starts_with(kVypnoutPrefix) && isIndexText(key.substr(kVypnoutPrefix.size())))
        return SettingKind::Int;
    return std::nullopt;
}

}  // namespace pavouk
