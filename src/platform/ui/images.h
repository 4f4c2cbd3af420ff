#pragma once
// Pictures: a raw image (a colour or a texture over its rectangle) and an image that can be drawn
// filled in part, the way progress bars are.

#include "ui/graphic.h"
#include "ui/rect_transform.h"

namespace pavouk {

/// A colour or a texture filling the rectangle; fades with crossFadeAlpha (pain overlays, flashes).
class RawImage : public Graphic {
public:
    static constexpr std::string_view kTypeName = "RawImage";
    static void describe(TypeBuilder<RawImage>& t) { t.base<Graphic>().field("texture", &RawImage::texture); }

    /// A picture under content/; drawn tinted by the colour once the renderer provides textures.
    AssetRef texture;
};

enum class ImageType { Simple, Filled };
/// The direction a filled image fills in.
enum class FillMethod { Horizontal, Vertical };

template <>
struct EnumTraits<ImageType> {
    static constexpr std::array values{std::pair{std::string_view("Simple"), ImageType::Simple},
                                       std::pair{std::string_view("Filled"), ImageType::Filled}};
};
template <>
struct EnumTraits<FillMethod> {
    static constexpr std::array values{std::pair{std::string_view("Horizontal"), FillMethod::Horizontal},
                                       std::pair{std::string_view("Vertical"), FillMethod::Vertical}};
};

/// A sprite; as `Filled` only the part `fillAmount` (0 empty .. 1 full) of it is drawn.
class Image : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Image";
    static void describe(TypeBuilder<Image>& t) {
        t.base<Graphic>()
            .field("sprite", &Image::sprite)
            .field("imageType", &Image::type)  // "type" names the component in scene files
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillAmount", &Image::fillAmount);
    }

    AssetRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0: fills from the left (horizontal) or the bottom (vertical); 1: from the right or the top.
    int fillOrigin = 0;
    float fillAmount = 1;

    /// The part of `rect` that is drawn: all of it for Simple, the filled part for Filled.
    [[nodiscard]] UiRect filledPart(const UiRect& rect) const;
};

}  // namespace pavouk
