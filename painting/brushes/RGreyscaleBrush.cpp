/*
 * Strips the colour from a canvas pixel by a round trip through HSV: (200, 100, 50) has value 200
 * and becomes (200, 200, 200).
 */
#include "painting/brushes/RGreyscaleBrush.h"
#include "painting/brushes/HSVColor.h"

namespace Pictorion {

void RGreyscaleBrush::BlendPixel(const uint8_t*, uint8_t* canvas, const uint8_t*, uint8_t*,
                                 int16_t) {
    tHSV hsv = RGBToHSV(canvas[1], canvas[2], canvas[3]);
    hsv.saturation = 0;
    const tRGB8 grey = HSVToRGB(hsv);
    canvas[1] = grey.red;
    canvas[2] = grey.green;
    canvas[3] = grey.blue;
}

} // namespace Pictorion
