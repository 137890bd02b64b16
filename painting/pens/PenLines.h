#pragma once
// The round-pen line the pen tools share: an anti-aliased line of the pen
// record's width and colour with round caps and joins, painted as vectors
// into the current port's pixels over the part of the canvas it touches.
// Nothing is painted when the port's pixels cannot be opened. Also the
// random colour, the live modifier keys and the clip scopes the pens use.

#include "painting/shapes/RDragTool.h"

#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace plat {
class VectorContext;
}

namespace Pictorion {

// Modifier codes of wkxIsModifierKeyDown.
constexpr uint16_t kControlKey = 1;
constexpr uint16_t kCommandKey = 2;
constexpr uint16_t kShiftKey = 4;
constexpr uint16_t kOptionKey = 8;
bool KeyDown(uint16_t modifier);

// From and to are packed canvas points.
void StrokeRoundLine(int32_t from, int32_t to, const dcPenRecord& pen);
void StrokeRoundLineF(float x0, float y0, float x1, float y1, const dcPenRecord& pen);
// The pen effects' name for the same line.
inline void DrawPenLine(int32_t from, int32_t to, const dcPenRecord& pen) {
    StrokeRoundLine(from, to, pen);
}

// Three draws of RandomInRange(0, 255): blue, then green, then red.
dcColor RandomPenColor();

// A colour word's red, green and blue as the context's colour, opaque.
void SetContextColor(plat::VectorContext* context, dcColor color);
// Round caps and joins of the given width.
void SetRoundPen(plat::VectorContext* context, double width);

// `r` inside the canvas rectangle, else the zero rectangle.
dcRect OnCanvas(dcRect r);

// For its scope the port is current and its clip, kept in `saved`, is
// replaced by the rectangle; the clip and the previous port come back at
// the end.
class ClipRectScope {
  public:
    ClipRectScope(uint16_t port, const dcRect& clip, memObject* saved);
    ~ClipRectScope();
    ClipRectScope(const ClipRectScope&) = delete;
    ClipRectScope& operator=(const ClipRectScope&) = delete;

  private:
    memObject* saved_;
    uint16_t previous_;
};

// Waits until the millisecond clock reaches `when`: a virtual clock jumps
// there, the real one is slept on.
void SleepUntilMilliseconds(uint32_t when);

} // namespace Pictorion
