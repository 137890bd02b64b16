/*
 * Plays a timed wash of white outlines over the erase rectangle, then ends itself. SetEraseRect
 * starts the clock, Idle watches it, and WaveStep draws a translucent wave or, at the finish, the
 * opaque rectangle before it calls End. The cleaner comes from one installable maker shared by all
 * callers.
 */
#include "painting/effects/RBubbleCleaner.h"

#include "painting/tools/ToolServices.h"

#include "framework/events/CListener.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

RBubbleCleanerMaker& maker() {
    // Built on first use, so a maker can be installed even while other static objects are being
    // set up.
    static RBubbleCleanerMaker installed;
    return installed;
}

double secondsNow() {
    return double(plat::RunLoop::main().now().count()) / 1e6;
}

struct P {
    double x, y;
};
// Each outline in the unit square of the rectangle (y up from the bottom):
// move to P0, line to P1, a curve through P2 and P3 to P4, a curve through
// P5 and P6 to P7, closed. The last is the whole rectangle.
constexpr P kOutlines[RBubbleCleaner::kWaves + 1][8] = {
    {{0, 0}, {0, 0.25}, {0.25, 0.35}, {0.75, 0.39}, {0.98, 0.43}, {0.8, 0.2}, {0.7, 0.14}, {0.55, 0}},
    {{0, 0}, {0, 0.3}, {0.25, 0.3}, {0.75, 0.46}, {0.98, 0.48}, {0.9, 0.2}, {0.8, 0.14}, {0.65, 0}},
    {{0, 0}, {0, 0.3}, {0.5, 0.6}, {0.95, 0.72}, {0.98, 0.52}, {0.95, 0.2}, {0.85, 0.14}, {0.75, 0}},
    {{0, 0}, {0, 0.7}, {0.55, 1}, {0.9, 1.05}, {1, 0.6}, {0.98, 0.2}, {0.92, 0.14}, {0.85, 0}},
    {{0, 0}, {0, 1}, {0.32, 1}, {0.65, 1}, {0.93, 1}, {1.02, 0.7}, {1.02, 0.25}, {0.93, 0}},
    {{0, 0}, {0, 1}, {0.32, 1}, {0.65, 1}, {0.95, 1}, {1.015, 0.68}, {1.015, 0.3}, {0.95, 0}},
    {{0, 0}, {0, 1}, {0.32, 1}, {0.65, 1}, {0.97, 1}, {1.01, 0.67}, {1.01, 0.33}, {0.97, 0}},
    {{0, 0}, {0, 1}, {0.33, 1}, {0.67, 1}, {1, 1}, {1, 0.67}, {1, 0.33}, {1, 0}},
    {{0, 1}, {1, 1}, {1, 0.67}, {1, 0.33}, {1, 0.2}, {0.5, 0.1}, {0.2, 0.4}, {0, 1}},
    {{0, 1}, {1, 1}, {1, 0.67}, {1, 0.33}, {1, 0}, {0, 0}, {0, 0}, {0, 0.7}},
    {{0, 0}, {0, 1}, {0.33, 1}, {0.67, 1}, {1, 1}, {1, 0.67}, {1, 0.33}, {1, 0}},
};

} // namespace

RBubbleCleanerMaker SetBubbleCleanerMaker(RBubbleCleanerMaker next) {
    // The old maker is moved out before its slot is filled, so the caller can hand it back later
    // to restore it.
    RBubbleCleanerMaker previous = std::move(maker());
    maker() = std::move(next);
    return previous;
}

std::unique_ptr<RBubbleCleaner> MakeBubbleCleaner(CListener& easel) {
    // Calling an empty std::function throws, so without a maker the answer is null.
    return maker() ? maker()(easel) : nullptr;
}

RBubbleCleaner::RBubbleCleaner(CListener* easel) : REraser(easel, kToolId) {}

RBubbleCleaner::~RBubbleCleaner() {
    // In a destructor the call reaches this class's End, so a cleaner destroyed in mid-run still
    // posts its end message to an owner.
    if (IsBusy()) End();
}

int16_t RBubbleCleaner::SetEraseRect(const dcRect& rect) {
    REraser::SetEraseRect(rect);
    mWaveCount = 0;
    mStartTime = mLastWaveTime = secondsNow();
    return 0;
}

void RBubbleCleaner::Idle(uint32_t now) {
    REraser::Idle(now);
    if (!IsBusy()) return;
    const double t = secondsNow();
    if (t - mStartTime > kFirstWave && t - mLastWaveTime > kWaveGap) {
        // The gap counts from the wave actually drawn: one drawn late at 0.25 s puts the next
        // after 0.36 s, so a slow idle delays waves and never bunches them.
        mLastWaveTime = t;
        WaveStep(t - mStartTime);
    }
}

void RBubbleCleaner::WaveStep(double elapsed) {
    // Waves use outlines 0 to 9, and the eleventh call falls through to the last one. A first call
    // after 2 s goes there directly, with no waves at all.
    if (elapsed <= kLongest && mWaveCount < kWaves) {
        drawOutline(mWaveCount, kWaveAlpha);
        ++mWaveCount;
        return;
    }
    drawOutline(kWaves, 1.0);
    End();
}

void RBubbleCleaner::drawOutline(int n, double alpha) {
    const dcRect r = EraseRect();
    const uint16_t port = ToolCanvasPort();
    plat::VectorContext* cg = port ? dcBeginCGContext(port, false, false) : nullptr;
    if (cg) {
        // Without flipping y grows upward from the port's bottom edge.
        const dcPort* world = dcPortAt(port);
        const dcRect bounds = world ? world->portRect() : GetAppCanvasRect();
        // The erase rectangle's y runs downward, so its bottom edge is turned round: in a port 600
        // high with top 0, a bottom of 500 lands at 100. The translation must precede the scale,
        // or it would be scaled too.
        cg->translate(r.left - bounds.left, (bounds.bottom - bounds.top) - (r.bottom - bounds.top));
        cg->scale(r.right - r.left, r.bottom - r.top);
        const P* p = kOutlines[n];
        cg->moveTo(p[0].x, p[0].y);
        cg->lineTo(p[1].x, p[1].y);
        cg->curveTo(p[2].x, p[2].y, p[3].x, p[3].y, p[4].x, p[4].y);
        cg->curveTo(p[5].x, p[5].y, p[6].x, p[6].y, p[7].x, p[7].y);
        cg->closePath();
        cg->setColor(1, 1, 1, alpha);
        cg->fill();
        dcEndCGContext(port, cg);
    }
    vdInvalidateRect(r);
}

void RBubbleCleaner::End() {
    // A call while idle posts nothing, so the owner gets the message only for a run that was under
    // way.
    if (!IsBusy()) return;
    REraser::End();
    // Posted: the owner deletes the cleaner when it hears it.
    if (CListener* owner = Owner()) PostToListener(owner, kEndMessage, nullptr, 0);
}

} // namespace Pictorion
