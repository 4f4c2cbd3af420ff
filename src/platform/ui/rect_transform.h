#pragma once
// Placement of a UI object inside its parent's rectangle: anchors, pivot, position and size.
// Screen convention: pixels, (0, 0) at the top left, y growing downward; anchors and pivot are
// fractions of the parent (0, 0) top left to (1, 1) bottom right. Positions and sizes are in reference
// pixels of the canvas and are multiplied by the canvas scale.
//
// As in common UI toolkits: the anchors mark a reference rectangle in the parent; `sizeDelta` is what
// the object's size adds to that rectangle's size, and `anchoredPosition` places the pivot relative
// to the anchors' reference point. Equal anchors give a fixed size; anchors (0,0)-(1,1) with a zero
// `sizeDelta` fill the parent.

#include "core/world.h"

namespace pavouk {

/// An axis-aligned screen rectangle in pixels.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};

    [[nodiscard]] Vec2 max() const { return min + size; }
    [[nodiscard]] Vec2 center() const { return min + size * 0.5f; }
    [[nodiscard]] bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    static void describe(TypeBuilder<RectTransform>& t) {
        t.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// The object's rectangle inside `parent` at canvas scale `scale`.
    [[nodiscard]] UiRect placeIn(const UiRect& parent, float scale) const;
};

}  // namespace pavouk
