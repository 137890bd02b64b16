#pragma once
// The cut tools: the child outlines a part of the picture, the inner tool
// (the cut panel's marker) drawing the outline while she drags or clicks;
// at the end the canvas comes back from the copy taken at the press, the
// outlined area becomes a region and the region goes to the owner (the
// cut-and-move panel), which lifts it off as a movable selection.
// Pictorion::RCutFree ("ModifierCutFree", 111) is a freehand lasso,
// Pictorion::RCutPoly ("ModifierCutPoly", 114) a polygon of clicks and
// Pictorion::RCutSquare ("ModifierCutSquare", 113) a rectangle.

#include "painting/shapes/ROPoly.h"
#include "painting/shapes/ROSquare.h"

namespace Pictorion {

// Messages to the owner (value 0). 32111's data is the outlined region in
// canvas coordinates, owned by the sender and disposed right after the
// call; 32112 has none: the rectangle cut outlined nothing.
constexpr uint32_t kCutRegionMessage = 32111;
constexpr uint32_t kCutEmptyMessage = 32112;
// The cut tools' cursor ('tCUR').
constexpr int16_t kCutCursorId = 10013;

class RCutFree : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 111;
    explicit RCutFree(CListener* owner);

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void Step(int32_t point, memObject* updateRegion) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;

    const tPoly& Lasso() const { return mPoly; }

  private:
    tPoly mPoly;
};

class RCutPoly : public ROPoly {
  public:
    static constexpr uint32_t kToolId = 114;
    explicit RCutPoly(CListener* owner);

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // A double click after more than 3 vertices closes the polygon
    // without its last vertex; a finished polygon of more than 2 vertices
    // goes to the owner. 0 while the polygon is open.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
};

class RCutSquare : public ROSquare {
  public:
    static constexpr uint32_t kToolId = 113;
    explicit RCutSquare(CListener* owner);

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
};

// Sends the even-odd inside of the polygon to the owner as kCutRegionMessage,
// filled on the stage's composition port; `wholeStage` marks the whole stage
// dirty rather than the polygon's box.
void SendPolygonRegion(tPoly& poly, CListener* owner, bool wholeStage);

} // namespace Pictorion
