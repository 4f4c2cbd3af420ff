/*
 * Adds the UI's component types to the given registry, the touch controls among them, with one
 * templated add call per type, so callers need none of the component headers.
 */
#include "ui/ui_types.h"

#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/images.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text_label.h"
#include "ui/touch_controls.h"

namespace pavouk {

void registerUiTypes(TypeRegistry& types) {
    types.add<Canvas>();
    types.add<RectTransform>();
    types.add<Text>();
    types.add<Image>();
    types.add<RawImage>();
    types.add<Button>();
    types.add<Slider>();
    types.add<TouchJoystick>();
    types.add<TouchPad>();
    types.add<TouchButton>();
}

}  // namespace pavouk
