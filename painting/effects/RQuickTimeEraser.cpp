#include "painting/effects/RQuickTimeEraser.h"

#include "framework/events/wkxEventLoop.h"

namespace Pictorion {

void RQuickTimeEraser::Run(int32_t point) {
    REraser::Run(point);
    mRect = EraseRect();
    RQuickTimeFX::Run();
    FillCanvasWhite();
    // Presses and keys made while the transition ran are dropped.
    wkxFlushMouseEvents();
    wkxFlushKeyEvents();
    End();
}

} // namespace Pictorion
