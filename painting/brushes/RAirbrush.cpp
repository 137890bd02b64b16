/*
 * Draws a fresh divisor at each call: densityBias 3 gives 255, 510, 765 or 1020.
 */
#include "painting/brushes/RAirbrush.h"

#include "framework/global/globals.h"

namespace Pictorion {

float RAirbrush::DensityDivisor() {
    return float(RandomInRange(1, mParams.densityBias + 1)) * 255.0f;
}

} // namespace Pictorion
