/*
 * Fills a polygon once ROPoly reports it finished. The round pencil gets one even-odd path through
 * DrawPath; any other inner tool gets horizontal strokes that ScanConvert derives from an edge
 * table built for this fill alone.
 */
#include "painting/shapes/RFilledPoly.h"

#include "painting/tools/ToolVectorArea.h"

#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

#include <algorithm>

namespace Pictorion {

void RFilledPoly::RPolyEdgeTable::AddEdge(int32_t px, int32_t py, int32_t qx, int32_t qy) {
    // A horizontal edge has dy 0, with which NormaliseEdge could loop forever.
    if (py == qy) return;
    if (qy < py) {
        std::swap(px, qx);
        std::swap(py, qy);
    }
    // From (0,0) to (10,20) the error starts at 20; advancing 4 rows makes it 60, which normalises
    // to x 2 and error 20.
    edges.push_back(std::make_unique<RPolyEdge>(RPolyEdge{qy, px, qx - px, qy - py, qy - py}));
    auto it = std::find_if(lists.begin(), lists.end(),
                           [py](const std::unique_ptr<RPolyEdgeList>& l) { return l->row >= py; });
    if (it == lists.end() || (*it)->row != py) {
        auto list = std::make_unique<RPolyEdgeList>();
        list->row = py;
        it = lists.insert(it, std::move(list));
    }
    (*it)->edges.push_back(edges.back().get());
}

RFilledPoly::RFilledPoly(CListener* owner) : ROPoly(owner, kToolId) {}

int16_t RFilledPoly::MouseUp(int32_t point, memObject* updateRegion) {
    if (ROPoly::MouseUp(point, updateRegion) == 0) return 0;
    mReleaseUpdate = updateRegion;
    const int n = int(mPoly.Count());
    if (n > 2 && InnerIsPencil()) {
        // Both settings are changed for this one DrawPath and put back afterwards, so later
        // polygons draw as before.
        const int16_t lastEdgeOnly = mLastEdgeOnly;
        const int32_t mode = mPathMode;
        mLastEdgeOnly = 0;
        mPathMode = kModeEvenOddFill;
        mInner->MoveBoundsTo(Vertex(0));
        DrawPath(nullptr);
        rgnSetBoundsUnionRect(updateRegion, GrowRect(mShapeRect, mScaledSizeCeil));
        mLastEdgeOnly = lastEdgeOnly;
        mPathMode = mode;
    } else if (n > 2 && mInner) {
        RPolyEdgeTable table;
        for (int i = 0; i < n; ++i) {
            // The modulo adds the closing edge: with 4 vertices the last one joins vertex 3 to
            // vertex 0.
            const int32_t p = Vertex(i), q = Vertex((i + 1) % n);
            table.AddEdge(PackedX(p), PackedY(p), PackedX(q), PackedY(q));
        }
        ScanConvert(table, mInner->Size(), [this](int32_t x0, int32_t x1, int32_t y) {
            DrawLine(PackPoint(int16_t(x0), int16_t(y)), PackPoint(int16_t(x1), int16_t(y)),
                     mReleaseUpdate, 0);
        });
    }
    return 1;
}

} // namespace Pictorion
