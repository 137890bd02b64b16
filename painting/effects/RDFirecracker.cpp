/*
 * Spreads inverted ovals from the press point over the stage picture, one step per Animate call.
 * Run makes the first step itself and starts the timer, whose time-outs reach Animate through
 * ListenToMessage. The last step fills the canvas port, then Finish stops the timer and lets the
 * base class end the erase. SetEraseRect must come before Run, because it makes the timer and the
 * growth step.
 */
#include "painting/effects/RDFirecracker.h"

#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {

void setEraserFlag(uint16_t on) {
    if (vdState* s = vdGetState()) s->eraserRunning = on;
}

bool covers(const dcRect& burst, const dcRect& canvas) {
    return burst.left <= canvas.left && burst.top <= canvas.top && burst.right >= canvas.right &&
           burst.bottom >= canvas.bottom;
}

} // namespace

RDFirecracker::RDFirecracker(CListener* owner) : REraser(owner, kToolId) {}

RDFirecracker::~RDFirecracker() {
    if (mRunning) Finish();
}

int16_t RDFirecracker::SetEraseRect(const dcRect& rect) {
    if (REraser::SetEraseRect(rect) != 0) return 1;
    mTimer = std::make_unique<RTimer>(this, RTimer::kPeriodic, kTimeOut, nullptr, 0);
    mGrowth = int32_t(ToolDisplayScale() * kGrowth);
    // A small display scale truncates to zero: 0.04 * -20 is -0.8, which becomes 0. Without this
    // the burst would never grow and the run never end.
    if (mGrowth == 0) mGrowth = -1;
    return 0;
}

void RDFirecracker::Finish() {
    if (!mRunning) return;
    mRunning = 0;
    setEraserFlag(0);
    if (mTimer) mTimer->Stop();
    REraser::Finish();
}

void RDFirecracker::Run(int32_t point) {
    mPeriod = kPeriodMs;
    const int16_t x = PackedX(point), y = PackedY(point);
    mBurst = {x, y, x, y};
    mStepCounter = 0;
    if (RSpatialSound* sound = StartSound()) {
        const RFloatRect screen = CanvasToScreenRect({float(x), float(y), 0, 0});
        sound->SetPosition(PackPoint(int16_t(screen.x), int16_t(screen.y)));
    }
    setEraserFlag(1);
    // Must be set before Animate below, which returns at once while it is zero.
    mRunning = 1;
    REraser::Run(point);
    if (mTimer) mTimer->Start(uint32_t(mPeriod), 0, nullptr, 0);
    Animate();
}

void RDFirecracker::ListenToMessage(RMessage& message, int) {
    if (mRunning && message.messageId == kTimeOut) Animate();
}

void RDFirecracker::Animate() {
    if (!mRunning) return;
    const dcRect canvas = EraseRect();
    // The stage picture the window shows.
    const vdState* stage = vdGetState();
    const uint16_t port = stage ? stage->stagePort : 0;
    // If the port can't be locked nothing is drawn, yet the burst still grows, so the run still
    // ends.
    const bool locked = port && dcLockPort(port) == 0;
    const int32_t previous = locked ? dcSetPort(port) : -1;
    memObject* saved = locked ? rgnNew() : nullptr;
    if (saved) dcGetClipRegion(saved);
    if (locked) dcClipRect(canvas);

    // Each step's oval, inverted, one ring wider than the last.
    const int16_t grow = int16_t(std::abs(mGrowth));
    mBurst = {int16_t(mBurst.left - grow), int16_t(mBurst.top - grow),
              int16_t(mBurst.right + grow), int16_t(mBurst.bottom + grow)};
    if (locked) dcInvertOval(mBurst);
    dcRect shown = mBurst;
    if (rectSect(shown, canvas))
        vdScreenBlit(PackPoint(shown.left, shown.top), PackPoint(shown.right, shown.bottom));

    bool finished = false;
    // The counter moves only on covering steps. With a 200 x 100 canvas, a press at its centre and
    // 20 a step, the box first covers at step 5, so the fill comes at step 11. The box covers
    // before the oval does; the extra steps carry the oval past the corners.
    if (covers(mBurst, canvas) && ++mStepCounter == kCoveringSteps) {
        FillCanvasWhite();
        // FillCanvasWhite switches ports, so the stage port is selected again before its clip is
        // put back.
        if (locked) dcSetPort(port);
        finished = true;
    }
    if (saved) {
        dcSetClipRegion(saved);
        rgnDispose(saved);
    }
    if (locked) {
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        dcUnlockPort(port);
    }
    // Left until the port is restored and unlocked, since Finish sends messages to the module and
    // application.
    if (finished) Finish();
}

} // namespace Pictorion
