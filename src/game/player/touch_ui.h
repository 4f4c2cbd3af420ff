#pragma once
// Parts of the HUD that belong to one way of playing: objects for touch (buttons that are not touch
// controls, such as the weapon switch) shown only while the on-screen touch controls are, and objects
// for mouse, keyboard and pad (the controls help) shown only while they are not. The touch controls
// themselves already come and go with the device in use; this makes the rest of the HUD follow.

#include <vector>

#include "core/world.h"

namespace pavouk {

class TouchUi : public Component {
public:
    static constexpr std::string_view kTypeName = "TouchUi";
    static void describe(TypeBuilder<TouchUi>& t) {
        t.field("touchObjects", &TouchUi::touchObjects).field("pointerObjects", &TouchUi::pointerObjects);
    }

    /// Shown only while the touch controls are.
    std::vector<ObjectRef> touchObjects;
    /// Shown only while the touch controls are not.
    std::vector<ObjectRef> pointerObjects;

    /// Sets the objects for the device in use now (a world without a UI counts as not touch).
    void start() override;
    /// Follows the touch controls when they come or go.
    void update() override;

private:
    void apply(bool touch);
    bool touch_ = false;
};

}  // namespace pavouk
