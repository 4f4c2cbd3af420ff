#pragma once
// A name shown on the screen above a point of the world (a demonstration station's post): drawn each
// frame through the main camera while the point is in front of it and within `maxDistance`.

#include <string>
#include <string_view>

#include "core/component.h"
#include "core/math.h"
#include "core/type_info.h"

namespace pavouk {

class StationLabel : public Component {
public:
    static constexpr std::string_view kTypeName = "StationLabel";
    static void describe(TypeBuilder<StationLabel>& t);

    std::string text;
    Vec4 colour{1, 1, 1, 1};
    /// Metres above the object's origin.
    float height = 2.6f;
    /// Text size in pixels.
    float size = 18;
    /// Beyond this the label is not drawn (metres).
    float maxDistance = 40;

    /// Where the label is drawn on the screen now (pixels from the top left); false when it is not.
    [[nodiscard]] bool screenPosition(Vec2& out) const;

    void lateUpdate() override;
};

}  // namespace pavouk
