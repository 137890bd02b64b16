#pragma once
// Pictorion::ROSquare ("ModifierOSquare", 105): a rectangle from the press
// point to the pointer, outlined with the inner tool; shift makes it a
// square of the larger extent. Pictorion::RFilledSquare ("ModifierFSquare",
// 106) also fills it at the release: with the round pencil its last step
// already painted it filled and stroked; with any other pencil the inside
// gets rows of the pencil, half its size apart.

#include "painting/shapes/RDragTool.h"

namespace Pictorion {

class ROSquare : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 105;
    explicit ROSquare(CListener* owner, uint32_t toolId = kToolId);

    // The inner tool hears it is a shape's pencil (modifier flag 1) while
    // the stroke starts, so that its cursor is the cross-hair.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t point, memObject* updateRegion) override;
    // The argument: a rectangle {x0, y0, x1, y1} of two corners (a dcRect
    // that need not be normalised).
    void AddPath(plat::VectorPath& path, const void* argument) override;

    // The corner opposite the press, as last drawn.
    int32_t EndPoint() const { return mEndPoint; }

  protected:
    int32_t mEndPoint = 0;
};

class RFilledSquare : public ROSquare {
  public:
    static constexpr uint32_t kToolId = 106;
    explicit RFilledSquare(CListener* owner);

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
};

// The end of a drag from p to e with shift held for the rectangle and the
// ellipse: both extents the larger one, each keeping its direction (an
// extent of 0 counts as negative).
int32_t SquareEnd(int32_t p, int32_t e);
// SquareEnd while shift is held on the live keyboard, else e.
int32_t ShiftedSquareEnd(int32_t p, int32_t e);

// The inner tool the filled shapes treat apart: the pencil "Marker".
constexpr uint32_t kMarkerToolId = 102;

} // namespace Pictorion
