/*
 * Holds drawing and timing helpers for the pens. A line is reduced to the box it can touch, cut to
 * the canvas, opened as a vector area, then coloured and stroked; packed points take the same path
 * as float ones. ClipRectScope brackets drawing with a temporary port and clip.
 */
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace Pictorion {

bool KeyDown(uint16_t modifier) {
    return wkxIsModifierKeyDown(modifier);
}

void SetContextColor(plat::VectorContext* context, dcColor color) {
    context->setColor(dcColorRed(color) / 255.0, dcColorGreen(color) / 255.0,
                      dcColorBlue(color) / 255.0, 1.0);
}

void SetRoundPen(plat::VectorContext* context, double width) {
    context->setLineWidth(width);
    context->setLineCap(plat::VectorContext::LineCap::Round);
    context->setLineJoin(plat::VectorContext::LineJoin::Round);
}

dcRect OnCanvas(dcRect r) {
    return rectSect(r, GetCanvasRect()) ? r : dcRect{};
}

void StrokeRoundLineF(float x0, float y0, float x1, float y1, const dcPenRecord& pen) {
    // The full pen width plus 2 leaves room for the round caps and the soft edge. From x 10.5 to
    // 20.2 with size 3, grow is 5 and the box runs from 5 to 26.
    const int grow = int(pen.size) + 2;
    const dcRect box{
        int16_t(std::floor(std::min(x0, x1)) - grow), int16_t(std::floor(std::min(y0, y1)) - grow),
        int16_t(std::ceil(std::max(x0, x1)) + grow), int16_t(std::ceil(std::max(y0, y1)) + grow)};
    if (RToolVectorArea area{dcGetPort(), OnCanvas(box)}) {
        SetContextColor(area.get(), pen.color);
        SetRoundPen(area.get(), pen.size);
        area->moveTo(x0, y0);
        area->lineTo(x1, y1);
        area->stroke();
    }
}

void StrokeRoundLine(int32_t from, int32_t to, const dcPenRecord& pen) {
    StrokeRoundLineF(PackedX(from), PackedY(from), PackedX(to), PackedY(to), pen);
}

dcColor RandomPenColor() {
    // Separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in any order, and the same random sequence could give other colours.
    const int32_t b = RandomInRange(0, 255);
    const int32_t g = RandomInRange(0, 255);
    const int32_t r = RandomInRange(0, 255);
    return dcColorFromRGB(uint8_t(r), uint8_t(g), uint8_t(b));
}

ClipRectScope::ClipRectScope(uint16_t port, const dcRect& clip, memObject* saved) : saved_(saved) {
    const int32_t previous = dcSetPort(port);
    previous_ = uint16_t(previous > 0 ? previous : 0);
    // Taken after the port switch, so it is the new port's clip that is kept. Nested scopes need a
    // region each, or the inner one overwrites the outer one's copy.
    if (saved_) dcGetClipRegion(saved_);
    dcSetClipRect(clip);
}

ClipRectScope::~ClipRectScope() {
    // Put back while the scope's port is still current; with a null region the rectangle stays
    // set.
    if (saved_) dcSetClipRegion(saved_);
    dcSetPort(previous_);
}

void SleepUntilMilliseconds(uint32_t when) {
    // The signed difference survives the wrap of the 32-bit clock: a target of 5 at time
    // 4294967291 gives 10.
    const int32_t left = int32_t(when - wkxMilliseconds());
    if (left <= 0) return;
    plat::Clock& clock = plat::RunLoop::main().clock();
    if (clock.isVirtual()) {
        clock.advanceTo(clock.now() + std::chrono::milliseconds(left));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

} // namespace Pictorion
