#pragma once
// Pictorion::ROCircle ("ModifierOCircle", 107): an ellipse in the box from
// the press point to the pointer, four cubic quarter arcs, outlined with
// the inner tool; shift makes it a circle of the larger extent.
// Pictorion::RFilledCircle ("ModifierFCircle", 108) also fills it at the
// release: with the round pencil as one vector fill and stroke, with any
// other pencil by rows across the inside.

#include "painting/shapes/RDragTool.h"
#include "painting/shapes/ShapeCurves.h"

#include "framework/drawing/tPoly.h"

#include <array>

namespace Pictorion {

// The ellipse's curve list: its top point, then for each quarter arc two
// controls and the arc's end, clockwise on the canvas from the top.
using REllipseCurve = std::array<RCurvePoint, 13>;
REllipseCurve EllipseCurve(const dcRect& box);

class ROCircle : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 107;
    explicit ROCircle(CListener* owner, uint32_t toolId = kToolId);

    // The inner tool hears it is a shape's pencil while the stroke starts.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t point, memObject* updateRegion) override;
    // The argument: the REllipseCurve to draw.
    void AddPath(plat::VectorPath& path, const void* argument) override;
};

class RFilledCircle : public ROCircle {
  public:
    static constexpr uint32_t kToolId = 108;
    explicit RFilledCircle(CListener* owner, uint32_t toolId = kToolId);

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // While collecting, keeps the pieces' ends in the outline polygon
    // instead of drawing them.
    void DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) override;

    const tPoly& Outline() const { return mOutline; }

  protected:
    // Rows of the inner tool across the ellipse in the tool rectangle.
    void FillRows(memObject* updateRegion);

    int16_t mCollect = 0;
    int16_t mFirstSegment = 0;
    tPoly mOutline;
    int16_t mCentreX = 0;
    int16_t mCentreY = 0;
};

} // namespace Pictorion
