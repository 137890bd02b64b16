#include "painting/effects/RQuickTimeEraser.h"

#include "framework/events/wkxEventLoop.h"
#include "platform/core/Log.h"

namespace Pictorion {

void RQuickTimeEraser::Run(int32_t point) {
    REraser::Run(point);
    mRect = EraseRect();
    RQuickTimeFX::Run();
    plat::logf(plat::LogLevel::Info, "eraser: transition of %d bytes, %d passes",
               int(Description().size()), int(StepsShown()));
    FillCanvasWhite();
    // Presses and keys made while the transition ran are dropped.
    wkxFlushMouseEvents();
    wkxFlushKeyEvents();
    End();
}

} // namespace Pictorion
