/*
 * Flattens a style's tagged attributes into the plain record that the layout draws with and
 * compares.
 */
#include "text/styled/StyleConversion.h"

#include "platform/text/Font.h"

plat::RunStyle ToRunStyle(const ATSUIStyle* style) {
    plat::RunStyle r;
    r.font = StyleFontID(style);
    Fixed size = 0;
    if (style && style->Get(kATSUSizeTag, sizeof size, &size, nullptr) == kATSUNoErr) r.size = size;
    if (StyleIsBold(style)) r.faceBits |= plat::kFontBold;
    if (StyleIsItalic(style)) r.faceBits |= plat::kFontItalic;
    if (StyleIsUnderlined(style)) r.faceBits |= plat::kFontUnderline;
    uint16_t color[3];
    // The status can be ignored: an unset colour is reported as an error yet comes back black.
    StyleColor(style, color);
    r.red = color[0];
    r.green = color[1];
    r.blue = color[2];
    return r;
}
