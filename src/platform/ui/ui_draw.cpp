// Drawing of the widgets into ImGui's draw lists.

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "ui/button.h"
#include "ui/images.h"
#include "ui/slider.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"

namespace pavouk {
namespace {

ImU32 colour(Vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}
ImVec2 im(Vec2 v) {
    return ImVec2(v.x, v.y);
}

Vec4 shade(Vec4 c, float factor) {
    return {c.x * factor, c.y * factor, c.z * factor, c.w};
}

// One laid-out line. begin and end point into the text that was split, so the text must outlive
// the line and stay unchanged.
struct Line {
    const char* begin;
    const char* end;
    float width;
};

/// Splits a text into lines at newlines and, with a wrap width, at word boundaries.
std::vector<Line> layoutLines(ImFont* font, float size, const std::string& text, float wrapWidth) {
    std::vector<Line> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    // The test is <= so that a newline at the very end still gives an empty last line: "a"
    // followed by a newline becomes two lines.
    while (s <= end) {
        const char* lineEnd = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = lineEnd;
            if (wrapWidth > 0) {
                // The first argument is a scale, not a size: a font baked at 32 and drawn at 16
                // wraps with 0.5.
                cut = font->CalcWordWrapPositionA(size / font->FontSize, p, lineEnd, wrapWidth);
                // Without this step p would stay where it is and the loop would not end.
                if (cut == p && cut < lineEnd) ++cut;  // a glyph wider than the box still takes a line
            }
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0, p, cut).x;
            lines.push_back({p, cut, w});
            // Blanks at the break are skipped so that the next line does not start with them;
            // blanks at the start of the text's own lines are kept.
            p = cut;
            while (p < lineEnd && *p == ' ') ++p;
        } while (p < lineEnd);
        if (lineEnd == end) break;
        s = lineEnd + 1;
    }
    return lines;
}

void drawText(ImDrawList& dl, ImFont* font, const Text& t, const UiRect& r, float scale) {
    if (t.text.empty()) return;
    const float size = std::max(1.0f, t.fontSize * scale);
    const std::vector<Line> lines = layoutLines(font, size, t.text, t.wrap ? r.size.x : 0);
    const float lineHeight = size;
    const float total = lineHeight * static_cast<float>(lines.size());
    // The alignments are numbered row by row, three to a row: 5 gives column 2 and row 1, which is
    // right and middle.
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    // Three lines of 20 in a box of 100 start at 20 for middle and at 40 for lower. A text taller
    // than its box gets a negative offset in these two rows and starts above it; the clip
    // rectangle cuts what sticks out.
    float y = r.min.y + (row == 0 ? 0 : row == 1 ? (r.size.y - total) * 0.5f : r.size.y - total);
    const ImU32 col = colour(t.drawColor());
    dl.PushClipRect(im(r.min), im(r.max()), true);
    for (const Line& line : lines) {
        const float x = r.min.x + (column == 0   ? 0
                                   : column == 1 ? (r.size.x - line.width) * 0.5f
                                                 : r.size.x - line.width);
        dl.AddText(font, size, ImVec2(x, y), col, line.begin, line.end);
        y += lineHeight;
    }
    dl.PopClipRect();
}

void drawPicture(ImDrawList& dl, std::uint32_t texture, const UiRect& full, const UiRect& part, Vec4 c) {
    // An empty part, such as a picture filled to zero, is dropped before the divisions below.
    if (c.w <= 0 || part.size.x <= 0 || part.size.y <= 0) return;
    if (texture == 0) {
        dl.AddRectFilled(im(part.min), im(part.max()), colour(c));
        return;
    }
    // The filled part shows the matching part of the picture, not a squeezed whole.
    const Vec2 uv0 = (part.min - full.min) / full.size;
    // A part that covers the left 50 pixels of a 200-pixel picture gets u from 0 to 0.25.
    const Vec2 uv1 = (part.max() - full.min) / full.size;
    dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), im(part.min),
                im(part.max()), im(uv0), im(uv1), colour(c));
}

void drawSlider(ImDrawList& dl, const Slider& s, const UiRect& r, bool hovered, bool held) {
    const bool horizontal =
        s.direction == SliderDirection::LeftToRight || s.direction == SliderDirection::RightToLeft;
    // The track takes 35 percent of the side across the sliding direction and sits in the middle
    // of it; the handle below uses the full side, so it overhangs the track.
    const float thick = (horizontal ? r.size.y : r.size.x) * 0.35f;
    const float fade = s.fadeAlpha();
    UiRect track = r;
    if (horizontal) {
        track.min.y = r.center().y - thick * 0.5f;
        track.size.y = thick;
    } else {
        track.min.x = r.center().x - thick * 0.5f;
        track.size.x = thick;
    }
    dl.AddRectFilled(im(track.min), im(track.max()), colour(s.drawColor()), thick * 0.5f);
    const float t = s.normalizedValue();
    UiRect fill = track;
    Vec2 handle = r.center();
    switch (s.direction) {
        case SliderDirection::LeftToRight:
            // For a rectangle from x 100 to 300 and t of 0.25, the fill is 50 wide and the handle
            // sits at 150; right to left, the fill starts at 250 and the handle is there too.
            fill.size.x *= t;
            handle.x = r.min.x + r.size.x * t;
            break;
        case SliderDirection::RightToLeft:
            fill.size.x *= t;
            fill.min.x = track.max().x - fill.size.x;
            handle.x = r.max().x - r.size.x * t;
            break;
        case SliderDirection::BottomToTop:
            fill.size.y *= t;
            // Screen y grows downward, so filling from the bottom moves the top edge.
            fill.min.y = track.max().y - fill.size.y;
            handle.y = r.max().y - r.size.y * t;
            break;
        case SliderDirection::TopToBottom:
            fill.size.y *= t;
            handle.y = r.min.y + r.size.y * t;
            break;
    }
    Vec4 fc = s.fillColor;
    fc.w *= fade;
    dl.AddRectFilled(im(fill.min), im(fill.max()), colour(fc), thick * 0.5f);
    Vec4 hc = held ? shade(s.handleColor, 0.8f) : hovered ? shade(s.handleColor, 0.92f) : s.handleColor;
    // Fading and the half alpha of a disabled slider multiply, so both show at once.
    hc.w *= fade * (s.interactable ? 1.0f : 0.5f);
    const float radius = (horizontal ? r.size.y : r.size.x) * 0.5f;
    dl.AddCircleFilled(im(handle), radius, colour(hc), 24);
}

void drawTouchControl(ImDrawList& dl, ImFont* font, const TouchControl& c, const UiRect& r, float scale,
                      float opacity) {
    const float a = std::clamp(opacity, 0.0f, 1.0f);
    auto tint = [a](Vec4 c) { return colour({c.x, c.y, c.z, c.w * a}); };
    if (auto* j = dynamic_cast<const TouchJoystick*>(&c)) {
        // The same product as in TouchJoystick::moved(), so the ring drawn is the limit of the
        // knob's travel.
        const float reach = j->radius * scale;
        // centre() and knob() keep the values of the last touch, so they count only while held; an
        // idle stick rests in the middle of its rectangle.
        const Vec2 centre = j->held() ? j->centre() : r.center();
        const Vec2 knob = j->held() ? j->knob() : centre;
        dl.AddCircleFilled(im(centre), reach, tint({1, 1, 1, j->held() ? 0.18f : 0.08f}), 48);
        dl.AddCircle(im(centre), reach, tint({1, 1, 1, 0.3f}), 48, 2 * scale);
        dl.AddCircleFilled(im(knob), reach * 0.45f, tint({1, 1, 1, j->held() ? 0.55f : 0.25f}), 32);
    } else if (auto* b = dynamic_cast<const TouchButton*>(&c)) {
        // The circle is only the picture: touches are tested against the whole rectangle, corners
        // included.
        const float radius = std::min(r.size.x, r.size.y) * 0.5f;
        dl.AddCircleFilled(im(r.center()), radius, tint({1, 1, 1, b->held() ? 0.5f : 0.22f}), 40);
        dl.AddCircle(im(r.center()), radius, tint({1, 1, 1, 0.45f}), 40, 2 * scale);
        const std::string_view label =
            b->caption.empty() ? std::string_view(b->name()) : std::string_view(b->caption);
        const float size = 22 * scale;
        const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, label.data(), label.data() + label.size());
        dl.AddText(font, size, ImVec2(r.center().x - ts.x * 0.5f, r.center().y - ts.y * 0.5f),
                   tint({1, 1, 1, 0.9f}), label.data(), label.data() + label.size());
    }
    // A touch pad is an invisible area.
}

}  // namespace

// Draws the layout from the start of the list to its end, so later objects cover earlier ones, and
// an object's components in their own order.
void UiService::draw(const std::vector<LaidOut>& layout) {
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    auto* regular = static_cast<ImFont*>(fonts_[0]);
    auto* bold = static_cast<ImFont*>(fonts_[1]);
    // Gives 0 for an empty reference or when no resolver is set, which drawPicture() turns into a
    // plain rectangle.
    auto texture = [&](const AssetRef& a) -> std::uint32_t {
        return a.empty() || !resolveTexture_ ? 0 : resolveTexture_(a);
    };
    for (const LaidOut& l : layout) {
        for (const auto& c : l.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            Component* comp = c.get();
            if (auto* img = dynamic_cast<Image*>(comp)) {
                drawPicture(dl, texture(img->sprite), l.rect, img->filledPart(l.rect), img->drawColor());
            } else if (auto* raw = dynamic_cast<RawImage*>(comp)) {
                drawPicture(dl, texture(raw->texture), l.rect, l.rect, raw->drawColor());
            } else if (auto* b = dynamic_cast<Button*>(comp)) {
                // interact() has filled this map earlier in the same render(). A button it passed
                // over has no entry and draws as idle; looking before indexing avoids adding one.
                const Interaction st = interaction_.count(b->id()) ? interaction_[b->id()] : Interaction{};
                Vec4 col = b->drawColor();
                if (!b->interactable)
                    col.w *= 0.5f;
                else if (st.held)
                    col = shade(col, 0.75f);
                else if (st.hovered)
                    col = shade(col, 0.9f);
                if (col.w > 0) dl.AddRectFilled(im(l.rect.min), im(l.rect.max()), colour(col), 6 * l.scale);
            } else if (auto* s = dynamic_cast<Slider*>(comp)) {
                const Interaction st = interaction_.count(s->id()) ? interaction_[s->id()] : Interaction{};
                drawSlider(dl, *s, l.rect, st.hovered, st.held);
            } else if (auto* t = dynamic_cast<Text*>(comp)) {
                drawText(dl, t->bold ? bold : regular, *t, l.rect, l.scale);
            } else if (auto* tc = dynamic_cast<TouchControl*>(comp); tc && touch_.visible(*tc)) {
                drawTouchControl(dl, bold, *tc, l.rect, l.scale, touch_.opacity);
            }
        }
    }
}

}  // namespace pavouk
