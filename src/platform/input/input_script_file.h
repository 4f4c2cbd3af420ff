#pragma once
// Input scripts as files, for `--input-script FILE` runs:
//
//   {"events": [
//     {"frame": 0,  "do": "keyDown", "key": "w"},
//     {"frame": 30, "do": "keyUp", "key": "w"},
//     {"frame": 40, "do": "click", "x": 640, "y": 360},
//     {"frame": 50, "do": "swipe", "finger": 1, "from": [1000, 400], "to": [1100, 400], "frames": 10},
//     {"frame": 90, "do": "quit"}]}
//
// Verbs: keyDown, keyUp, tapKey (key); buttonDown, buttonUp (button); axis (axis, value);
// padAxis (axis, value); wheel (value); pointerMove, pointerDown, click (x, y); pointerUp;
// drag (from, to, frames); touchDown, touchMove (finger, x, y); touchUp (finger); swipe (finger, from,
// to, frames); quit. Frames count from the script's first frame.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "input/scripted_input.h"

namespace pavouk {

class Log;

/// Adds the events of a script document to `script`. On bad data adds nothing, sets `error` to the JSON
/// path and what was expected there, and returns false.
bool parseInputScript(std::string_view text, ScriptedInput& script, std::string& error);

/// Reads a script file; logs an error naming the file and the place in it and returns nullptr when it
/// cannot be read or parsed.
std::unique_ptr<ScriptedInput> loadInputScript(const std::filesystem::path& file, Log& log);

}  // namespace pavouk
