#pragma once
// The image of a font's name drawn in that font, as the font menu shows it
// and the font-image tool sends it: 8-bit red, green, blue and alpha,
// alpha premultiplied and last, rows of width × 4 bytes rounded up to a
// multiple of 16. Its dictionary form, and the checks every image from
// outside passes before use.

#include "platform/core/Value.h"
#include "platform/text/FaceTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class FontLibrary;

inline constexpr const char* kFontImageName = "Font Name";
inline constexpr const char* kFontImageWidth = "Image Width";
inline constexpr const char* kFontImageHeight = "Image Height";
inline constexpr const char* kFontImageData = "Image Raw Data";
inline constexpr const char* kFontImageVersion = "Version";

inline constexpr int kFontImageMaxWidth = 2048;
inline constexpr int kFontImageMaxHeight = 512;
// Added to the text's width.
inline constexpr int kFontImageExtraWidth = 5;
// The size names are drawn at: larger than the menu's own text, so that a
// child reads each font easily.
inline constexpr double kFontImageTextSize = 20;
// Added to the menu item font's line for the height of a plain menu item.
inline constexpr int kMenuItemExtraHeight = 2;

struct FontImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // height × fontImageRowBytes(width)
};

constexpr size_t fontImageRowBytes(int width) {
    return (size_t(width) * 4 + 15) & ~size_t(15);
}

// The height of a plain menu item: the theme's menu item font's ascent,
// descent and leading, plus kMenuItemExtraHeight.
int menuItemLineHeight(FontLibrary& library);

// The name in the face at kFontImageTextSize, black on clear: at
// least `minHeight` high (the text centred in it), the text's width + 5
// wide, capped at the largest image. An empty image when the face does not
// open or draws nothing.
FontImage renderFontNameImage(const FaceTable& faces, FontId id, std::string_view name,
                              int minHeight);

// {"Font Name", "Image Width", "Image Height", "Image Raw Data"} and
// "Version" when one is given.
ValueRef fontImageDictionary(std::string_view name, const FontImage& image,
                             std::string_view version = {});

// Whether a dictionary is an image that can be shown: a name, a width of
// 1 to 2048, a height of 1 to 512 and data of exactly the rows' bytes.
bool fontImageIsValid(const Value& image);
// The dictionary's "Font Name", empty when it has none.
std::string fontImageName(const Value& image);

} // namespace plat
