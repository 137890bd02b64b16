/*
 * Turns an outline into a region and hands it to the tool's owner. The lasso and the polygon
 * gather vertices in mPoly and go through SendPolygonRegion, which fills them on a borrowed port
 * and reads the pixels back; the rectangle builds its region directly. At the final release the
 * base class ends the stroke, the saved canvas is copied back and marked, and only then is the
 * owner told, so the marker's outline is off the canvas when the region arrives.
 */
#include "painting/shapes/RCutTools.h"

#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// White with the top byte 0, as the scratch port is cleared.
constexpr dcColor kScratchWhite = 0x00FFFFFF;

// Without an owner the message is dropped. The owner is called directly, so callers can dispose of
// the region once this returns.
void tell(CListener* owner, uint32_t id, void* data) {
    if (!owner) return;
    RMessage message(id, data, 0);
    owner->ListenToMessage(message, 0);
}

} // namespace

// The polygon is filled white-on-black on the stage's composition port,
// borrowed: the stage draws it again from the canvas once the area is
// marked dirty. Its non-white pixels are the region.
void SendPolygonRegion(tPoly& poly, CListener* owner, bool wholeStage) {
    const dcRect b = poly.Bounds();
    const dcRect grown = GrowRect(b, 1);
    if (wholeStage) {
        vdInvalidateStage();
    } else {
        vdInvalidateRect(grown);
    }
    const uint16_t scratch = vdCompositionPort();
    const int32_t previous = dcSetPort(scratch);
    // The region is read from this port, so stage pixels left inside the box would count as
    // outlined if they were not cleared.
    dcFillRect(grown, kScratchWhite, 0);
    const uint16_t port = poly.Port();
    poly.SetPort(scratch);
    dcRect update = b;
    poly.Draw(0, &update);
    poly.SetPort(port);
    memObject* region = rectIsEmpty(b) ? nullptr : RegionFromPixels(scratch, b, nullptr);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    if (!region) return;
    tell(owner, kCutRegionMessage, region);
    rgnDispose(region);
}

// ---- RCutFree ----

RCutFree::RCutFree(CListener* owner) : RToolModifier(owner, kToolId) {
    mPoly.SetColors(255, 0, 1);
}

int32_t RCutFree::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RToolModifier::MouseDown(point, updateRegion, params);
    mPoly.Clear();
    mPoly.AddPointAndBounds(PolyPoint(PackedX(point), PackedY(point)));
    if (mInner) mInner->RemoveCursor();
    BuildCursor(kCutCursorId);
    return result;
}

// Nothing is restored between steps, unlike in the dragged shapes: each step adds one segment and
// the trail stays until the release.
void RCutFree::Step(int32_t point, memObject* updateRegion) {
    mPoly.AddPointAndBounds(PolyPoint(PackedX(point), PackedY(point)));
    if (mSavedClipRegion) dcGetClipRegion(mSavedClipRegion);
    if (mClipRegion) dcSetClipRegion(mClipRegion);
    if (mInner) mInner->DrawLine(mLastPoint, point, updateRegion, 0);
    if (mSavedClipRegion) dcSetClipRegion(mSavedClipRegion);
}

int16_t RCutFree::MouseUp(int32_t point, memObject* updateRegion) {
    RToolModifier::MouseUp(point, updateRegion);
    Restore(mClipBounds);
    rgnSetBoundsUnionRect(updateRegion, mClipBounds);
    mPoly.AddPointAndBounds(PolyPoint(PackedX(point), PackedY(point)));
    const int32_t first = mPoly.GetPoint(0);
    // A full polygon gives up its last point so that the press point, vertex 0, can still be added
    // to close it. The flag is read before that removal and also makes the whole stage dirty.
    const bool full = mPoly.Full();
    if (full) mPoly.RemoveLast();
    mPoly.AddPointAndBounds(PolyPoint(PackedX(first), PackedY(first)));
    mPoly.PinToRect(mClipBounds);
    mPoly.SetPort(mPort);
    SendPolygonRegion(mPoly, mOwner, full);
    return 1;
}

// ---- RCutPoly ----

RCutPoly::RCutPoly(CListener* owner) : ROPoly(owner, kToolId) {
    mPoly.SetColors(255, 0, 1);
    mLastEdgeOnly = 0;
}

// The inner tool's press builds its own cursor; the cut cursor replaces it
// after, so that only the cut cursor shows.
int32_t RCutPoly::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    // Read before the base press, so that the cursor is swapped only when no polygon was under
    // way.
    const bool first = !mStroke;
    const int32_t result = ROPoly::MouseDown(point, updateRegion, params);
    if (first) {
        if (mInner) mInner->RemoveCursor();
        BuildCursor(kCutCursorId);
    }
    return result;
}

int16_t RCutPoly::MouseUp(int32_t point, memObject* updateRegion) {
    if ((mParams.flags & kToolParamsDoubleClick) && mPoly.Count() > 3) {
        if (!mStroke) return 1;
        mPoly.RemoveLastAndBounds();
        // The copy has its flags cleared, so the press made here on the first vertex is not taken
        // for another double click. With 5 vertices, 4 are left when that press comes.
        tToolParams params = mParams;
        params.flags = 0;
        MouseDown(Vertex(0), updateRegion, &params);
    }
    if (ROPoly::MouseUp(point, updateRegion) == 0) return 0;
    Restore(mClipBounds);
    rgnSetBoundsUnionRect(updateRegion, mClipBounds);
    // A polygon too small to send still ends the stroke with 1, but the owner hears nothing.
    if (!rectIsEmpty(mPoly.Bounds()) && mPoly.Count() > 2) SendPolygonRegion(mPoly, mOwner, false);
    RemoveCursor();
    return 1;
}

// ---- RCutSquare ----

RCutSquare::RCutSquare(CListener* owner) : ROSquare(owner, kToolId) {}

int32_t RCutSquare::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = ROSquare::MouseDown(point, updateRegion, params);
    BuildCursor(kCutCursorId);
    return result;
}

// The rectangle from the press to the last pointer position, right and
// bottom inclusive, inside the clip bounds.
int16_t RCutSquare::MouseUp(int32_t point, memObject* updateRegion) {
    RToolModifier::MouseUp(point, updateRegion);
    Restore(mShapeRect);
    rgnSetBoundsUnionRect(updateRegion, mShapeRect);
    // A press at (10,20) and a last point of (30,25) give {10,20,31,26}, 21 by 6 pixels. A click
    // without a drag is thus one pixel, not empty; the empty message is sent only when the
    // rectangle misses the clip bounds.
    dcRect r = BoxOf(PressPoint(), mLastPoint);
    r.right = int16_t(r.right + 1);
    r.bottom = int16_t(r.bottom + 1);
    if (!rectSect(r, mClipBounds)) {
        tell(mOwner, kCutEmptyMessage, nullptr);
        return 1;
    }
    memObject* region = rgnNew();
    if (!region) return 1;
    rgnSetRect(region, r);
    tell(mOwner, kCutRegionMessage, region);
    rgnDispose(region);
    return 1;
}

} // namespace Pictorion
