/*
 * Paints spirals, trees, scribbles and splats, with the modifier keys read while drawing, so
 * pressing one in mid-stroke takes effect at once. The spiral and the scratchy pen remember where
 * their last stroke ended and join the next one to it. The tree is grown whole in one Draw call by
 * the recursive Branch, which collects the painted area in mBounds. The splat keeps no position
 * and scatters new shapes round the pointer on each call.
 */
#include "painting/pens/RRoundPenTools.h"
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/events/wkxToolbox.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = float(2 * kPi);
} // namespace

// ---- spiral ----

int32_t RSpiral::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTimedTool::BeginUse(port, second, clipRegion);
    for (int i = 0; i < kColors; ++i) {
        // One colour goes into the same slot of both tables, so changing pens with Shift or
        // Control alters the width but not the colour sequence.
        const dcColor c = RandomPenColor();
        mThin[i] = dcPenRecord{0, 0, c, 0, 1};
        mThick[i] = dcPenRecord{0, 0, c, 0, 3};
    }
    mInterval = 1;
    return result;
}

int32_t RSpiral::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTimedTool::MouseDown(point, updateRegion, params);
    mAngle = 0;
    mRadius = 1.5f;
    // Centre and previous point coincide, so the first stroke runs from the press point to 1.5
    // pixels right of it.
    mCentreX = mPrevX = PackedX(point);
    mCentreY = mPrevY = PackedY(point);
    mColorIndex = 0;
    return result;
}

// The pointer position is ignored: the spiral stays round the point where the button went down.
void RSpiral::Draw(int32_t, int32_t, memObject* updateRegion) {
    const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
    const bool control = KeyDown(kControlKey), shift = KeyDown(kShiftKey);
    // Control wins over Shift: with both held, the growth is 0.2 and the pen the thick one. Shift
    // alone gives the thin pen and the tightest spiral.
    const float growth = control ? 0.2f : shift ? 0.075f : 0.08f;
    const dcPenRecord* table = shift && !control ? mThin : mThick;
    // Option keeps the current pen, so the colour stands still while the spiral goes on. The index
    // moves before it is used, so a stroke starts with colour 1, and colour 0 follows colour 15.
    if (!KeyDown(kOptionKey)) {
        mColorIndex = int16_t((mColorIndex + 1) % kColors);
        mPen = table[mColorIndex];
    }
    const float x = mCentreX + std::cos(mAngle) * mRadius;
    const float y = mCentreY + std::sin(mAngle) * mRadius;
    StrokeRoundLineF(mPrevX, mPrevY, x, y, mPen);
    // A step is a thirty-second of a turn, so at the normal growth of 0.08 the windings lie about
    // 2.6 pixels apart. The angle falls back to 0 after a step drawn at a full turn or beyond.
    if (mAngle < kTwoPi) {
        mAngle += float(kPi / 16);
    } else {
        mAngle = 0;
    }
    const dcRect box{
        int16_t(std::lround(std::min(x, mPrevX))), int16_t(std::lround(std::min(y, mPrevY))),
        int16_t(std::lround(std::max(x, mPrevX))), int16_t(std::lround(std::max(y, mPrevY)))};
    // Twice the pen size covers the round ends and the rounding of the box to whole pixels.
    mToolRect = GrowRect(box, 2 * mPen.size);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    mRadius += growth;
    mPrevX = x;
    mPrevY = y;
}

// ---- tree ----

int32_t RTree::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RAWMTool::MouseDown(point, updateRegion, params);
    Draw(PackedX(point), PackedY(point), updateRegion);
    return result;
}

void RTree::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
    // Kept because Shift puts random colours into mPen, here and in Branch; the last line of the
    // method puts it back.
    const dcColor color = mPen.color;
    int lo = 18, hi = 22;
    if (KeyDown(kShiftKey)) {
        mPen.color = RandomPenColor();
        lo = 21;
        hi = 25;
    } else if (KeyDown(kOptionKey)) {
        lo = 25;
        hi = 31;
    }
    const bool command = KeyDown(kCommandKey);
    if (mFirstStep || command) {
        // A held Command key grows one tree per step at most every 50 ms.
        if (command && !mFirstStep) SleepUntilMilliseconds(mLastTree + kCommandWait);
        mFirstStep = 0;
        const int16_t length = int16_t(RandomInRange(lo, hi));
        // The trunk is thicker than the first branches: length 20 gives 30 / 7 = 4, while Branch
        // starts at 20 / 7 = 2.
        mPen.size = uint16_t(std::max(1, (length + length / 2) / 7));
        const int32_t foot = PackPoint(int16_t(x), int16_t(y));
        // The trunk reaches two pixels beyond the point where the branches start, so the fork
        // leaves no gap.
        const int32_t top = PackPoint(int16_t(x), int16_t(y - length - 2));
        StrokeRoundLine(foot, top, mPen);
        // Starts the bounds afresh with the trunk. Branch only widens them, so this has to come
        // before it.
        mBounds = BoxOf(foot, top);
        const int16_t spread = int16_t(RandomInRange(5, 30));
        // Branch overwrites mPen.size, so the trunk's width, the widest of the tree, is kept for
        // the margin.
        const int16_t trunk = int16_t(mPen.size);
        // With y growing downwards, 270 degrees points straight up.
        Branch(int16_t(x), int16_t(y - length), length, 270, spread, 10, 0.9f);
        rgnSetBoundsUnionRect(updateRegion, GrowRect(mBounds, trunk + 1));
        mLastTree = wkxMilliseconds();
    }
    mPen.color = color;
}

// The recursion ends because k is below 1 and the product is cut to a whole number; a k of 1 or
// more, with g above m, would never stop. With g = 21, m = 10 and k = 0.9 the lengths are 21, 18,
// 16, 14 and 12; the next, 10, is not above m. That makes five levels and 62 branches.
void RTree::Branch(int16_t x, int16_t y, int16_t g, int16_t d, int16_t e, int16_t m, float k) {
    if (KeyDown(kShiftKey)) mPen.color = RandomPenColor();
    // Across and down get separate offsets, so both the length and the direction of a branch vary
    // a little.
    const int16_t j1 = RandomShort(-5, 5), j2 = RandomShort(-5, 5);
    const int16_t j3 = RandomShort(-5, 5), j4 = RandomShort(-5, 5);
    // Degrees to radians by the tools' own factor.
    const double a1 = (d - e) * 0.01745, a2 = (d + e) * 0.01745;
    mPen.size = uint16_t(std::max(1, g / 7));
    const int32_t from = PackPoint(x, y);
    const int32_t end1 = PackPoint(int16_t(x + int((g + j1) * std::cos(a1))),
                                   int16_t(y + int((g + j2) * std::sin(a1))));
    const int32_t end2 = PackPoint(int16_t(x + int((g + j3) * std::cos(a2))),
                                   int16_t(y + int((g + j4) * std::sin(a2))));
    // Both branches are stroked before either recursive call, since the calls change the size and,
    // with Shift, the colour of the shared mPen.
    StrokeRoundLine(from, end1, mPen);
    StrokeRoundLine(from, end2, mPen);
    RectIncludePoint(mBounds, from);
    RectIncludePoint(mBounds, end1);
    RectIncludePoint(mBounds, end2);
    const int16_t shrunk = int16_t(int(g * k));
    if (m < shrunk) {
        // Just the first branch is turned off course, by up to 20 degrees either way; the second
        // keeps to d + e. This makes the tree lopsided.
        const int16_t turn = RandomShort(-20, 20);
        Branch(PackedX(end1), PackedY(end1), shrunk, int16_t(d - e - turn), e, m, k);
        Branch(PackedX(end2), PackedY(end2), shrunk, int16_t(d + e), e, m, k);
    }
}

// ---- scratchy pen ----

int32_t RScratchyPen::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    // The first line of the scribble starts at the press point.
    mEndX = PackedX(point);
    mEndY = PackedY(point);
    BuildCursor(kCursorId);
    return result;
}

int32_t RScratchyPen::End() const {
    return PackPoint(mEndX, mEndY);
}

void RScratchyPen::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const ClipRectScope scope(mPort, mClipBounds, mSavedClipRegion);
    // Each axis has its own offset, so the ends fall in a square round the pointer that reaches
    // mSize each way.
    const int16_t tx = int16_t(x + RandomInRange(-mSize, mSize));
    const int16_t ty = int16_t(y + RandomInRange(-mSize, mSize));
    mPen.color = KeyDown(kShiftKey) ? RandomPenColor() : mParams.color;
    const int32_t target = PackPoint(tx, ty);
    // End() still gives the old end here and in the box below; mEndX and mEndY may change only
    // after both.
    StrokeRoundLine(End(), target, mPen);
    rgnSetBoundsUnionRect(updateRegion, GrowRect(BoxOf(End(), target), mPen.size + 1));
    mEndX = tx;
    mEndY = ty;
}

// ---- splat ----

RTool* RSplat::ResetSizes() {
    mSizes[0] = 1;
    mSizes[1] = 2;
    mSizes[2] = 3;
    return this;
}

int32_t RSplat::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTimedTool::BeginUse(port, second, clipRegion);
    mPoly.SetPort(mPort);
    return result;
}

int32_t RSplat::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTimedTool::MouseDown(point, updateRegion, params);
    mPoly.SetColors(mParams.color, mParams.secondColor, 1);
    return result;
}

void RSplat::blob(int cx, int cy, int f, dcColor color, memObject* updateRegion) {
    const dcRect r{int16_t(cx - f), int16_t(cy - f), int16_t(cx + f), int16_t(cy + f)};
    if (RToolVectorArea area{mPort, OnCanvas(GrowRect(r, mSize + 1))}) {
        SetContextColor(area.get(), color);
        SetRoundPen(area.get(), mSize);
        // The path starts at angle 0 of the circle, where the arc begins, so an outlined blob
        // shows no stray line.
        area->moveTo(cx + f, cy);
        area->arc(cx, cy, f, 0, 2 * kPi);
        area->drawPath(KeyDown(kCommandKey) ? plat::VectorContext::PathMode::Stroke
                                            : plat::VectorContext::PathMode::EvenOddFill);
    }
    rgnSetBoundsUnionRect(updateRegion, GrowRect(r, mSize));
}

void RSplat::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
    const int32_t point = PackPoint(int16_t(x), int16_t(y));
    const int s = mSize;
    for (int i = 0; i < kBlobsPerTick; ++i) {
        // As with the garland, Shift gives the chosen colour and its absence a random one for each
        // shape.
        const dcColor color = KeyDown(kShiftKey) ? mParams.color : RandomPenColor();
        if (KeyDown(kOptionKey)) {
            int32_t corners[3];
            for (int c = 0; c < 3; ++c)
                corners[c] = JitterPoint(point, int16_t((5 + 6 * c) * s));
            mPoly.SetColors(color, color, int16_t(s));
            mPoly.Clear();
            // The fourth point repeats the first and closes the triangle.
            for (int c = 0; c < 4; ++c)
                mPoly.AddPointAndBounds(
                    PolyPoint(PackedX(corners[c % 3]), PackedY(corners[c % 3])));
            dcRect changed = mPoly.Bounds();
            mPoly.Draw(KeyDown(kCommandKey) ? 1 : 0, &changed);
            rgnSetBoundsUnionRect(updateRegion, changed);
        } else {
            // Radius and scatter both follow the size. Size 2 gives a radius from 6 to 16, and a
            // blob of radius 10 has its centre up to 20 pixels away on each axis, so larger blobs
            // spread further.
            const int f = RandomShort(int16_t(3 * s), int16_t(8 * s));
            const int dx = RandomShort(int16_t(-2 * f), int16_t(2 * f));
            const int dy = RandomShort(int16_t(-2 * f), int16_t(2 * f));
            blob(x + dx, y + dy, f, color, updateRegion);
        }
    }
}

} // namespace Pictorion
