/*
 * Sorts the spelled names of physical inputs into digital ones and analog sources by comparing
 * them with fixed tables and a few spelling rules. Matches are exact and case-sensitive, and a
 * name that fits no rule, the empty one included, gets false. A new button or axis needs its entry
 * in the table here before these checks accept it.
 */
#include "input/input_names.h"

#include <algorithm>
#include <iterator>

namespace pavouk {
namespace {

constexpr std::string_view kSpecialKeys[] = {
    "space",
    "return",
    "escape",
    "backspace",
    "tab",
    "left",
    "right",
    "up",
    "down",
    "left shift",
    "right shift",
    "left ctrl",
    "right ctrl",
    "left alt",
    "right alt",
    "insert",
    "delete",
    "home",
    "end",
    "page up",
    "page down",
    "minus",
    "equals",
    "comma",
    "period",
    "slash",
    "semicolon",
    "quote",
    "left bracket",
    "right bracket",
    "backslash",
    "backquote",
    "caps lock",
    "menu",
    "mouse 0",
    "mouse 1",
    "mouse 2",
    "pad a",
    "pad b",
    "pad x",
    "pad y",
    "pad back",
    "pad guide",
    "pad start",
    "pad left stick",
    "pad right stick",
    "pad left shoulder",
    "pad right shoulder",
    "pad dpad up",
    "pad dpad down",
    "pad dpad left",
    "pad dpad right",
};

constexpr std::string_view kPadAxes[] = {"pad leftx",  "pad lefty",        "pad rightx",
                                         "pad righty", "pad left trigger", "pad right trigger"};

// Accepts "f1" to "f12": "f12" gives n = 12 and passes, "f13" fails the range, and "f01" gives n =
// 1 but is refused for its leading zero. A lone "f" is the letter key, handled in isDigitalInput.
bool isFunctionKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f') return false;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 && name[1] != '0';
}

}  // namespace

bool isDigitalInput(std::string_view name) {
    if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    return isFunctionKey(name) ||
           std::find(std::begin(kSpecialKeys), std::end(kSpecialKeys), name) != std::end(kSpecialKeys);
}

bool isPadAxis(std::string_view name) {
    return std::find(std::begin(kPadAxes), std::end(kPadAxes), name) != std::end(kPadAxes);
}

bool isAnalogInput(std::string_view name) {
    if (name == "mouse x" || name == "mouse y" || name == "mouse wheel") return true;
    // Requires at least one character after "touch "; the axis name itself is not checked.
    if (name.starts_with("touch ") && name.size() > 6) return true;
    return isPadAxis(name);
}

}  // namespace pavouk
