/*
 * Sets the smear and spatter of a stroke once in PrepareStroke, then answers pixel by pixel
 * whether to paint.
 */
#include "painting/brushes/RBristleBrush.h"

#include "painting/tools/ToolServices.h"

#include "framework/global/globals.h"

namespace Pictorion {

namespace {
constexpr float kBristlePickup = 0.002f;
} // namespace

void RBristleBrush::PrepareStroke() {
    RRealMedia::PrepareStroke();
    mSmearPickup = float(mParams.smearBias) * kBristlePickup;
    mSmearHold = 1.0f - mSmearPickup;
    // Spatter 3 with pad choice 2 gives 12, so a pixel is painted about once in 13 draws; 0 paints
    // them all.
    mSpatterRange = int32_t(mParams.spatter) * mPadChoice * 2;
    MakeWorkPort(ToolCurrentColor());
}

int16_t RBristleBrush::ShouldPaintPixel() {
    if (mSpatterRange <= 0) return 1;
    return RandomInRange(0, mSpatterRange) == 0 ? 1 : 0;
}

} // namespace Pictorion
