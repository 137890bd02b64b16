/*
 * Builds one polygon over several presses, all within a single stroke. A press fixes a vertex in
 * mPoly, a step draws with the pointer as a passing last vertex, and a release inside the canvas
 * answers 0 so that the stroke goes on. Closing, leaving the canvas and cancelling all end in
 * Finish, which either draws the edge home or puts back the canvas kept in mBefore. BeginUse has
 * to run first, because it sets up that copy.
 */
#include "painting/shapes/ROPoly.h"

#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <cstdlib>

namespace Pictorion {

ROPoly::ROPoly(CListener* owner, uint32_t toolId) : RToolModifier(owner, toolId) {}

dcRect ROPoly::PolyBox() const {
    return mPoly.Bounds();
}

int32_t ROPoly::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RDragTool::BeginUse(port, second, clipRegion);
    mPoly.SetPort(uint16_t(port == -1 ? 0 : port));
    mBefore.Setup(uint16_t(port == -1 ? 0 : port), vdRegionBounds(clipRegion));
    return result;
}

int32_t ROPoly::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int16_t x = PackedX(point), y = PackedY(point);
    if (!mStroke) {
        // The copy is taken before the base handles the press, so nothing that press paints can
        // get into it.
        mBefore.Save(mClipBounds);
        mCurrentX = x;
        mCurrentY = y;
        const int32_t result = RToolModifier::MouseDown(point, updateRegion, params);
        mPoly.Clear();
        mPoly.AddPointAndBounds(PolyPoint(x, y));
        mPoly.SetColors(mParams.color, mParams.secondColor, mSize);
        return result;
    }
    // With the first vertex at (100, 100), a press at (109, 91) closes the polygon and one at
    // (110, 100) adds a vertex.
    const int32_t first = Vertex(0);
    if (std::abs(x - PackedX(first)) < kCloseDistance &&
        std::abs(y - PackedY(first)) < kCloseDistance) {
        Finish(updateRegion, false);
    } else {
        // Step comes before the vertex is stored: it adds the point itself, and with the point
        // already in mPoly the last edge would run from it to itself.
        Step(point, updateRegion);
        mCurrentX = x;
        mCurrentY = y;
        // A full polygon takes no more vertices.
        mPoly.AddPointAndBounds(PolyPoint(x, y));
        if (mLastEdgeOnly) Save(mShapeRect);
    }
    if (params) mParams.flags = params->flags;
    return int32_t(mParams.flags);
}

void ROPoly::Step(int32_t point, memObject* updateRegion) {
    if (mPoly.Count() == 0) return;
    BeginShapeStep(updateRegion);
    // The pointer is a vertex for this step only.
    const bool added = mPoly.AddPoint(PolyPoint(PackedX(point), PackedY(point))) == 0;
    // n counts the pointer if it fitted: vertices A and B with pointer P give n = 3 and a last
    // edge from index 1 to index 2, B to P.
    const int n = int(mPoly.Count());
    dcRect shape{};
    if (InnerIsPencil()) {
        mInner->MoveBoundsTo(point);
        DrawPath(nullptr);
        shape = mShapeRect;
    } else if (mLastEdgeOnly) {
        const int32_t from = n >= 2 ? Vertex(n - 2) : Vertex(0);
        DrawLine(from, Vertex(n - 1), updateRegion, 0);
        shape = BoxOf(from, Vertex(n - 1));
    } else {
        for (int i = 1; i < n; ++i)
            DrawLine(Vertex(i - 1), Vertex(i), updateRegion, 0);
        shape = PolyBox();
    }
    RectIncludePoint(shape, point);
    // Taking off a point that a full polygon refused would lose a real vertex.
    if (added) mPoly.RemoveLast();
    EndShapeStep(shape, updateRegion);
}

void ROPoly::AddPath(plat::VectorPath& path, const void*) {
    const int n = int(mPoly.Count());
    if (n == 0) return;
    auto at = [this](int32_t p) { return std::pair{FlipX(PackedX(p)), FlipY(PackedY(p))}; };
    if (mLastEdgeOnly) {
        const int32_t from = n >= 2 ? Vertex(n - 2) : Vertex(0), to = Vertex(n - 1);
        path.moveTo(at(from).first, at(from).second);
        path.lineTo(at(to).first, at(to).second);
        mShapeRect = BoxOf(from, to);
        return;
    }
    path.moveTo(at(Vertex(0)).first, at(Vertex(0)).second);
    for (int i = 1; i < n; ++i)
        path.lineTo(at(Vertex(i)).first, at(Vertex(i)).second);
    mShapeRect = PolyBox();
}

int16_t ROPoly::MouseUp(int32_t point, memObject* updateRegion) {
    if (!mStroke) return 1;
    const int16_t x = PackedX(point), y = PackedY(point);
    if (x >= mClipBounds.left && x < mClipBounds.right && y >= mClipBounds.top &&
        y < mClipBounds.bottom)
        return 0;
    Finish(updateRegion, mPoly.Count() <= 2);
    return 1;
}

int16_t ROPoly::Cancel(int32_t, memObject* updateRegion) {
    if (mStroke) Finish(updateRegion, true);
    return 1;
}

void ROPoly::Finish(memObject* updateRegion, bool discard) {
    dcRect area = GrowRect(PolyBox(), mScaledSizeCeil);
    // The vertices alone may not cover the edge last drawn to the pointer, so its box is joined in
    // before the restore.
    rectUnion(area, mShapeRect);
    rgnSetBoundsUnionRect(updateRegion, area);
    if (discard) {
        mBefore.Restore(area);
        // The base's end on both: the pencil's own release would paint a
        // dot on the restored canvas.
        RTool::MouseUp(Vertex(0), updateRegion);
        if (mInner) mInner->RTool::MouseUp(Vertex(0), updateRegion);
        return;
    }
    // With the first vertex as the pointer, this step draws the closing edge; it must precede the
    // release that ends the stroke.
    Step(Vertex(0), updateRegion);
    RToolModifier::MouseUp(Vertex(0), updateRegion);
}

} // namespace Pictorion
