#pragma once
// A text label. Game code finds it by its object's name and writes `text`.

#include <string>

#include "ui/graphic.h"

namespace pavouk {

/// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumTraits<TextAnchor> {
    static constexpr std::array values{
        std::pair{std::string_view("UpperLeft"), TextAnchor::UpperLeft},
        std::pair{std::string_view("UpperCenter"), TextAnchor::UpperCenter},
        std::pair{std::string_view("UpperRight"), TextAnchor::UpperRight},
        std::pair{std::string_view("MiddleLeft"), TextAnchor::MiddleLeft},
        std::pair{std::string_view("MiddleCenter"), TextAnchor::MiddleCenter},
        std::pair{std::string_view("MiddleRight"), TextAnchor::MiddleRight},
        std::pair{std::string_view("LowerLeft"), TextAnchor::LowerLeft},
        std::pair{std::string_view("LowerCenter"), TextAnchor::LowerCenter},
        std::pair{std::string_view("LowerRight"), TextAnchor::LowerRight},
    };
};

class Text : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Text";
    static void describe(TypeBuilder<Text>& t) {
        t.base<Graphic>()
            .field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("bold", &Text::bold)
            .field("wrap", &Text::wrap)
            .operation("setText", &Text::setText);
    }

    /// Labels do not catch the pointer unless a scene says so.
    Text() { raycastTarget = false; }

    std::string text;
    /// Reference pixels (times the canvas scale on screen).
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    /// Breaks lines at the rectangle's width.
    bool wrap = true;

    void setText(std::string value) { text = std::move(value); }
};

}  // namespace pavouk
