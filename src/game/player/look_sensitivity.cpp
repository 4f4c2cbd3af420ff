#include "player/look_sensitivity.h"

#include "core/world.h"
#include "input/input_service.h"
#include "player/playercontroller.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {

bool isTouchSource(std::string_view source) {
    return source.starts_with("touch ");
}

/// The factor the default input table gives `source` on `axis`, or 0 when it has none.
float defaultScale(const InputBindings& defaults, std::string_view axis, std::string_view source) {
    if (const AxisBinding* binding = defaults.findAxis(axis))
        for (const AnalogInput& in : binding->analog)
            if (in.source == source) return in.scale;
    return 0;
}

}  // namespace

void applyLookSensitivity(World& world, const LookAxis& axis, float sensitivity) {
    if (UiService* ui = world.service<UiService>())
        ui->touchControls().setAxisSensitivity(axis.touchAxis, sensitivity);

    InputService* input = world.service<InputService>();
    if (!input) return;
    const AxisBinding* current = input->bindings().findAxis(axis.inputAxis);
    if (!current) return;
    const InputBindings defaults = InputBindings::defaults();
    AxisBinding scaled = *current;
    for (AnalogInput& in : scaled.analog) {
        // Touch sources already carry the sensitivity; sources the player added keep their factor.
        if (isTouchSource(in.source)) continue;
        if (const float base = defaultScale(defaults, axis.inputAxis, in.source); base != 0)
            in.scale = base * sensitivity / kFirstRunSensitivity;
    }
    input->bindings().setAxis(std::move(scaled));
}

}  // namespace pavouk
