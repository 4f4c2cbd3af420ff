#pragma once
// The layout of the weapon shop's carousel: its children (the shop items) on a circle or along a line,
// and the menu camera placed to look at the front of it.
//
// Places are taken in the space of the carousel's parent (the world's, when it has none), so the shop
// can stand anywhere in the menu scene and still turn about its own middle. The shop's items are made
// from the catalogue when the menu is created, so no saved layout exists for them: SelectorManager runs
// one layout step at its start before it switches this component off.
// With `faceOutward`, an item on the circle is also turned so that it shows the camera the same side
// (its right-hand side, muzzle to the screen's right) when it arrives at the front.

#include <array>
#include <vector>

#include "core/world.h"
#include "render/camera.h"

namespace pavouk {

/// How the carousel lays out its items.
enum class SelectorType { Circular = 0, Linear = 1 };

template <>
struct EnumTraits<SelectorType> {
    static constexpr std::array values{std::pair{std::string_view("Circular"), SelectorType::Circular},
                                       std::pair{std::string_view("Linear"), SelectorType::Linear}};
};

class SelectorEditor : public Component {
public:
    static constexpr std::string_view kTypeName = "SelectorEditor";
    static void describe(TypeBuilder<SelectorEditor>& t) {
        t.field("MenuCamera", &SelectorEditor::MenuCamera)
            .field("CameraOffset", &SelectorEditor::CameraOffset)
            .field("CameraPosition", &SelectorEditor::CameraPosition)
            .field("CameraRotation", &SelectorEditor::CameraRotation)
            .field("Type", &SelectorEditor::Type)
            .field("Radius", &SelectorEditor::Radius)
            .field("LinearX", &SelectorEditor::LinearX)
            .field("LinearY", &SelectorEditor::LinearY)
            .field("LinearZ", &SelectorEditor::LinearZ)
            .field("LinearVector", &SelectorEditor::LinearVector)
            .field("Items", &SelectorEditor::Items)
            .field("angle", &SelectorEditor::angle)
            .field("faceOutward", &SelectorEditor::faceOutward);
    }

    /// The camera that looks at the carousel.
    Ref<Camera> MenuCamera;
    /// Camera distance along x from the middle of the layout.
    float CameraOffset = 2.0f;
    /// Added to the camera position.
    Vec3 CameraPosition{0};
    /// Added to the camera's Euler angles.
    Vec3 CameraRotation{0};
    SelectorType Type = SelectorType::Circular;
    /// Circle radius; on a line, twice the spacing between items.
    float Radius = 3.0f;
    /// The line's direction.
    float LinearX = 0;
    float LinearY = 0;
    float LinearZ = 0;
    /// (LinearX, LinearY, LinearZ), rebuilt by each layout step.
    Vec3 LinearVector{0};
    /// The carousel's children, in order.
    std::vector<ObjectRef> Items;
    /// Degrees between neighbouring items on the circle.
    float angle = 0;
    /// On the circle, turn each item so that it shows the camera the same side at the front.
    bool faceOutward = false;

    /// Rebuilds `Items` from the children, in order.
    void storageInArray();
    /// One layout step: items on their places, the camera placed, `Items` rebuilt and the items equipped
    /// (an ItemsManager, colliders to be tapped).
    void layout();

    void start() override;
    void update() override;

    /// Where item `index` goes, in the space of the carousel's parent.
    [[nodiscard]] Vec3 place(int index) const;

private:
    void equip();
};

}  // namespace pavouk
