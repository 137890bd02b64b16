/*
 * Recolours one canvas pixel at a time through HSV, leaving the alpha byte canvas[0] alone.
 */
#include "painting/brushes/RColorizeBrush.h"
#include "painting/brushes/HSVColor.h"

namespace Pictorion {

void RColorizeBrush::BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t*, uint8_t*,
                                int16_t) {
    // The pad only gates the pixel: byte 1 tints as fully as 255. Pure red over a grey of 100
    // gives (100, 0, 0).
    if (*pad == 0) return;
    const tHSV brush =
        RGBToHSV(dcColorRed(mBrushColor), dcColorGreen(mBrushColor), dcColorBlue(mBrushColor));
    const tHSV under = RGBToHSV(canvas[1], canvas[2], canvas[3]);
    const tRGB8 mixed = HSVToRGB({brush.hue, brush.saturation, under.value});
    SetPassColor(mixed.red, mixed.green, mixed.blue);
    canvas[1] = mixed.red;
    canvas[2] = mixed.green;
    canvas[3] = mixed.blue;
}

} // namespace Pictorion
