#pragma once
// The player's layout of the on-screen touch controls, on the object that holds them: the buttons'
// size, the controls' opacity, and a left-handed layout that mirrors everything left to right (the
// joystick's side and the look pad's swap, the buttons move to the other corner).
//
// The size scales each button about the corner (or edge) it is anchored to, with its distance from
// it, so a cluster of buttons grows without overlapping; the joystick's reach grows with it. The
// areas of the joystick and the look pad keep their size. The content's layout is taken when the
// controls are created, so the options can be changed back and forth. The controls' help line names
// the sides, so the left-handed layout shows its own line.

#include <string>
#include <vector>

#include "core/world.h"
#include "ui/rect_transform.h"
#include "ui/text_label.h"

namespace pavouk {

class TouchJoystick;

class TouchLayout : public Component {
public:
    static constexpr std::string_view kTypeName = "TouchLayout";
    static void describe(TypeBuilder<TouchLayout>& t) {
        t.field("keepInPlace", &TouchLayout::keepInPlace)
            .field("help", &TouchLayout::help)
            .field("mirroredHelp", &TouchLayout::mirroredHelp);
    }

    /// Controls that neither move nor grow (the pause button, which is no game control).
    std::vector<ObjectRef> keepInPlace;
    /// The help line that says which side does what (its content text is the right-handed one).
    Ref<Text> help;
    /// The help line of the left-handed layout.
    std::string mirroredHelp;

    /// Takes the content's layout of the controls below this object.
    void awake() override;
    /// Applies the stored options.
    void start() override;
    /// `size`: factor on the buttons; `opacity` 0..1; `mirrored`: the left-handed layout.
    void apply(float size, float opacity, bool mirrored);

private:
    struct Placement {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    struct Placed {
        Ref<RectTransform> rect;
        Placement original;
        bool sized;  ///< a button (scaled), not an area
    };
    struct Reach {
        Ref<TouchJoystick> joystick;
        float radius;
    };
    std::vector<Placed> placed_;
    std::vector<Reach> reaches_;
    std::string helpText_;
    bool captured_ = false;
};

}  // namespace pavouk
