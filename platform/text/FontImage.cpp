/*
 * Draws a font's name in its own face as a small four-bytes-a-pixel image, packs such images into
 * dictionaries and checks dictionaries of that form. renderFontNameImage makes the pixels and
 * fontImageDictionary stores them with their size; fontImageIsValid tests the same keys, limits
 * and row length that the drawing uses.
 */
#include "platform/text/FontImage.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/TextRender.h"
#include "platform/text/ThemeFonts.h"

#include <algorithm>

namespace plat {

int menuItemLineHeight(FontLibrary& library) {
    const std::shared_ptr<Font> font = themeFont(library, int(ThemeFont::MenuItem));
    if (!font) return kMenuItemExtraHeight;
    const FontMetrics& m = font->metrics();
    return m.ascent + m.descent + m.leading + kMenuItemExtraHeight;
}

FontImage renderFontNameImage(const FaceTable& faces, FontId id, std::string_view name,
                              int minHeight) {
    FontImage image;
    const std::shared_ptr<Font> font = faces.font(id, kFontImageTextSize, 0);
    if (!font || name.empty()) return image;
    const FontMetrics& m = font->metrics();
    const int measured = m.ascent + m.descent;
    // The cap is applied last, so it wins over a larger minHeight.
    image.height = std::min(std::max(measured, minHeight), kFontImageMaxHeight);
    image.width = std::min(font->width(name) + kFontImageExtraWidth, kFontImageMaxWidth);
    // A name that measures no width, such as one of control characters only, gives an empty image.
    if (image.height <= 0 || image.width <= kFontImageExtraWidth) return {};
    // The baseline sits the descent plus half the spare height above the
    // bottom edge.
    const int baseline = image.height - (m.descent + (image.height - measured) / 2);
    const Rect clip{0, 0, image.width, image.height};
    const CoverageMask mask = renderLine(*font, name, 0, baseline, clip);
    const size_t rowBytes = fontImageRowBytes(image.width);
    // Zeros are fully transparent, so only pixels inside the mask need writing.
    image.pixels.assign(rowBytes * size_t(image.height), 0);
    // Black ink, premultiplied: red, green and blue stay 0, alpha is the
    // coverage.
    for (int y = mask.bounds.top; y < mask.bounds.bottom; ++y)
        for (int x = mask.bounds.left; x < mask.bounds.right; ++x)
            image.pixels[size_t(y) * rowBytes + size_t(x) * 4 + 3] = mask.at(x, y);
    return image;
}

ValueRef fontImageDictionary(std::string_view name, const FontImage& image,
                             std::string_view version) {
    Dictionary d;
    d[kFontImageName] = Value::string(name);
    d[kFontImageWidth] = Value::integer(image.width);
    d[kFontImageHeight] = Value::integer(image.height);
    d[kFontImageData] = Value::data(image.pixels);
    if (!version.empty()) d[kFontImageVersion] = Value::string(version);
    return Value::dictionary(std::move(d));
}

std::string fontImageName(const Value& image) {
    const ValueRef name = image.get(kFontImageName);
    // The pointer is used only while `name` still holds the value.
    const StringRef* text = name ? name->asString() : nullptr;
    return text && *text ? (*text)->utf8() : std::string();
}

bool fontImageIsValid(const Value& image) {
    if (!image.is(ValueKind::Dictionary)) return false;
    const ValueRef name = image.get(kFontImageName);
    const ValueRef width = image.get(kFontImageWidth);
    const ValueRef height = image.get(kFontImageHeight);
    const ValueRef data = image.get(kFontImageData);
    if (!name || !name->is(ValueKind::String) || !width || !width->is(ValueKind::Integer) ||
        !height || !height->is(ValueKind::Integer) || !data || !data->is(ValueKind::Data))
        return false;
    // The kinds are checked before these dereferences, and the range before the casts to int
    // below, so a huge width cannot be cut down to a valid one.
    const int64_t w = *width->asInteger(), h = *height->asInteger();
    if (w < 1 || w > kFontImageMaxWidth || h < 1 || h > kFontImageMaxHeight) return false;
    // The size must match exactly; surplus bytes are refused as well as missing ones.
    return data->asData()->size() == fontImageRowBytes(int(w)) * size_t(h);
}

} // namespace plat
