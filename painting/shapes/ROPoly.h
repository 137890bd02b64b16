#pragma once
// Pictorion::ROPoly ("ModifierOPoly", 109): a polygon of presses. Each
// press adds a vertex; the edge from the last vertex follows the pointer;
// a release inside the canvas keeps the polygon open for the next press.
// A press within 10 pixels of the first vertex closes it, a release
// outside the canvas ends it (discarded with 2 vertices or fewer, when the
// canvas comes back as it was before the first vertex), and Escape
// discards it. The stroke lasts over all the presses: MouseUp answers 0
// while the polygon is open.

#include "painting/shapes/RDragTool.h"

#include "framework/drawing/tPoly.h"

namespace Pictorion {

class ROPoly : public RToolModifier {
  public:
    static constexpr uint32_t kToolId = 109;
    // A press closer than this to the first vertex on both axes closes.
    static constexpr int kCloseDistance = 10;

    explicit ROPoly(CListener* owner, uint32_t toolId = kToolId);

    // The drag tool's; the polygon paints on the port and the second copy
    // covers the clip region's bounds.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The first press starts the polygon; a later one closes it or adds a
    // vertex and answers the press's flags word.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The edges as they stand with the pointer as a last vertex.
    void Step(int32_t point, memObject* updateRegion) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // Discards the polygon under way. 1.
    int16_t Cancel(int32_t point, memObject* updateRegion) override;
    // No argument: the last edge or the whole open polyline.
    void AddPath(plat::VectorPath& path, const void* argument) override;

    const tPoly& Vertices() const { return mPoly; }
    bool LastEdgeOnly() const { return mLastEdgeOnly != 0; }

  protected:
    // Ends the polygon: closed with the edge back to the first vertex, or
    // discarded with the canvas restored from before the first vertex.
    void Finish(memObject* updateRegion, bool discard);
    // The polygon's bounds as an exclusive rectangle.
    dcRect PolyBox() const;
    int32_t Vertex(int i) const { return mPoly.GetPoint(i); }

    tPoly mPoly;
    int16_t mLastEdgeOnly = 1;
    int16_t mCurrentX = 0;
    int16_t mCurrentY = 0;
    // The canvas as it was before the first vertex.
    RDragPort mBefore;
};

} // namespace Pictorion
