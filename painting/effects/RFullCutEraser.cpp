/*
 * Completes the whole erase within one Run call, without a timer.
 */
#include "painting/effects/RFullCutEraser.h"

namespace Pictorion {

void RFullCutEraser::Run(int32_t point) {
    REraser::Run(point);
    FillCanvasWhite();
    Finish();
}

} // namespace Pictorion
