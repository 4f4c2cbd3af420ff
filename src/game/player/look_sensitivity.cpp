/*
 * Turns the player's look settings into factors in the input table and the touch controls. Touch
 * sensitivity goes straight to the UI's touch controls, while mouse and gamepad options rewrite
 * the bindings. Each binding is copied, changed and put back through setAxis, first for the look
 * factors and then for the stick dead zones.
 */
#include "player/look_sensitivity.h"

#include "core/world.h"
#include "input/input_service.h"
#include "player/playercontroller.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {

/// The factor the default input table gives `source` on `axis`, or 0 when it has none.
float defaultScale(const InputBindings& defaults, std::string_view axis, std::string_view source) {
    if (const AxisBinding* binding = defaults.findAxis(axis))
        for (const AnalogInput& in : binding->analog)
            if (in.source == source) return in.scale;
    return 0;
}

bool isStick(std::string_view source) {
    return source == "pad leftx" || source == "pad lefty" || source == "pad rightx" || source == "pad righty";
}

}  // namespace

void applyLookSensitivity(World& world, const LookAxis& axis, float sensitivity) {
    if (UiService* ui = world.service<UiService>())
        ui->touchControls().setAxisSensitivity(axis.touchAxis, sensitivity);
}

void applyLookOptions(World& world, const LookOptions& options) {
    InputService* input = world.service<InputService>();
    if (!input) return;
    const InputBindings defaults = InputBindings::defaults();
    for (const LookAxis& axis : {kHorizontalLook, kVerticalLook}) {
        const AxisBinding* current = input->bindings().findAxis(axis.inputAxis);
        if (!current) continue;
        const bool vertical = axis.inputAxis == kVerticalLook.inputAxis;
        AxisBinding scaled = *current;
        for (AnalogInput& in : scaled.analog) {
            // Scaling starts from the default factor, not the current one, so applying the options
            // repeatedly does not compound. A source without a default factor gives 0 and is left
            // alone.
            const float base = defaultScale(defaults, axis.inputAxis, in.source);
            if (base == 0) continue;
            const bool mouse = in.source.starts_with("mouse ");
            const bool pad = in.source.starts_with("pad ");
            if (!mouse && !pad) continue;  // touch carries its own sensitivity
            const float sensitivity = mouse ? options.mouseSensitivity : options.padSensitivity;
            const bool invert = vertical && (mouse ? options.invertMouse : options.invertPad);
            // Sensitivity 30 gives base * 30 / 60, half the default factor; with invert on, the
            // vertical axis gets minus that half.
            in.scale = base * sensitivity / kFirstRunSensitivity * (invert ? -1.0f : 1.0f);
        }
        input->bindings().setAxis(std::move(scaled));
    }
    // The loop walks a copy because setAxis changes the table being read. It is taken after the
    // look factors are written, so putting an axis back here keeps its new factors.
    for (const AxisBinding& axis : std::vector<AxisBinding>(input->bindings().axes())) {
        bool stick = false;
        for (const AnalogInput& in : axis.analog) stick = stick || isStick(in.source);
        if (!stick || axis.deadZone == options.padDeadZone) continue;
        AxisBinding changed = axis;
        changed.deadZone = options.padDeadZone;
        input->bindings().setAxis(std::move(changed));
    }
}

}  // namespace pavouk
