#pragma once
// Registration of the UI's component types for scene files.

namespace pavouk {

class TypeRegistry;

/// Adds Canvas, RectTransform, Text, Image, RawImage, Button, Slider, TouchJoystick, TouchPad and
/// TouchButton.
void registerUiTypes(TypeRegistry& types);

}  // namespace pavouk
