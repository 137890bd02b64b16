/*
 * Paints a door between the press point and the pointer, repainting it whole at each draw. Draw
 * restores the area of the previous door, sizes the new one with SizeRect, then runs
 * DrawBackground and DrawDecoration, which the plank door overrides while keeping that sequence.
 * BeginUse has to come first, since it loads the bitmaps that set the minimum size and make up the
 * decoration. mToolRect carries the painted area from one draw to the next.
 */
#include "painting/gl/RDoor.h"

#include "painting/gl/RGLTool.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gl/GL.h"
#include "vdriver/packedPoint.h"

#include <cstdlib>

namespace Pictorion {

namespace gl = plat::gl;

namespace {

bmHeader headerOf(const void* bitmap) {
    return bitmap ? bmReadHeader(bitmap) : bmHeader{};
}

// One axis of the door: from the press to the pointer, or `least` long
// from the press towards the pointer.
void span(int press, int to, int least, int16_t* low, int16_t* high) {
    // With the press at 100 and a least of 60, a pointer at 180 gives 100 to 180, one at 130 gives
    // 100 to 160 and one at 80 gives 40 to 100. A pointer exactly on the press extends towards the
    // higher coordinates.
    if (std::abs(to - press) >= least) {
        *low = int16_t(std::min(press, to));
        *high = int16_t(std::max(press, to));
    } else if (to < press) {
        *low = int16_t(press - least);
        *high = int16_t(press);
    } else {
        *low = int16_t(press);
        *high = int16_t(press + least);
    }
}

} // namespace

RDoor::RDoor(uint32_t toolId) : RPictureDragTool(toolId) {}

RDoor::~RDoor() {
    for (void* b : mBitmaps)
        DisposeBitmapData(b);
}

int32_t RDoor::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RPictureDragTool::BeginUse(port, second, clipRegion);
    if (result != kToolDone) return result;
    // A virtual call from the constructor would not reach a derived LoadBitmaps, so loading
    // happens here; the test keeps a later use from loading the set again.
    if (mBitmaps.empty()) LoadBitmaps();
    const bmHeader first = headerOf(FirstBitmap());
    mMinWidth = int16_t(3 * first.width);
    mMinHeight = int16_t(3 * first.height);
    mPen.color = dcColorBlack;
    return result;
}

int32_t RDoor::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RPictureDragTool::MouseDown(point, updateRegion, params);
    // Draw begins by restoring mToolRect, so it is emptied here to leave the previous drag's door
    // on the picture.
    mToolRect = {};
    // A click alone draws the smallest door.
    Draw(PackedX(point), PackedY(point), updateRegion);
    return result;
}

const void* RDoor::FirstBitmap() {
    return mBitmaps.empty() ? nullptr : mBitmaps.front();
}

void RDoor::LoadBitmaps() {
    for (uint16_t id : {kPanelId, kKnobId})
        if (void* b = LoadBitmapResource(id)) mBitmaps.push_back(b);
}

dcRect RDoor::SizeRect(int32_t x, int32_t y) {
    dcRect r{};
    span(mPressX, x, mMinWidth, &r.left, &r.right);
    span(mPressY, y, mMinHeight, &r.top, &r.bottom);
    return r;
}

void RDoor::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const int32_t previous = dcSetPort(mPort);
    if (mSavedClipRegion) dcGetClipRegion(mSavedClipRegion);
    if (mClipRegion) dcClipRegion(mClipRegion);
    Restore(mToolRect);
    // The old rectangle joins the update region as well as the new one, because a shrinking door
    // also changes the strip it gives up.
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    mToolRect = SizeRect(x, y);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    mPlaced.clear();
    DrawBackground(mToolRect);
    DrawDecoration(mToolRect);
    if (mSavedClipRegion) dcSetClipRegion(mSavedClipRegion);
    dcSetPort(uint16_t(previous < 0 ? 0 : previous));
}

// Pale yellow at the top to white at the bottom, framed in black.
void RDoor::DrawBackground(const dcRect& r) {
    {
        // The inner block ends the frame before the outline is drawn, so the pixels coming back
        // from OpenGL cannot cover it.
        const GLToolFrame frame(*this, r);
        if (frame.Began()) {
            gl::Begin(gl::kQuads);
            gl::Color4ub(255, 255, 207, 255);
            gl::Vertex2f(r.left, r.top);
            gl::Vertex2f(r.right, r.top);
            gl::Color4ub(255, 255, 255, 255);
            gl::Vertex2f(r.right, r.bottom);
            gl::Vertex2f(r.left, r.bottom);
            gl::End();
        }
    }
    dcSetPenState(mPen);
    dcFrameRect(r, nullptr);
}

void RDoor::place(const void* bitmap, int x, int y) {
    dcDrawBitmap(bitmap, int16_t(x), int16_t(y), kTransparentTransfer);
    mPlaced.push_back({int16_t(x), int16_t(y)});
}

// The knob at the right, half way down less a panel; the panels in a grid
// centred across, from 10 pixels below the top.
void RDoor::DrawDecoration(const dcRect& r) {
    // LoadBitmaps leaves out a bitmap that did not load, so index 0 is surely the panel and index
    // 1 the knob only when both are there.
    if (mBitmaps.size() < 2) return;
    const bmHeader panel = headerOf(mBitmaps[0]), knob = headerOf(mBitmaps[1]);
    const int pw = panel.width, ph = panel.height, W = r.right - r.left, H = r.bottom - r.top;
    place(mBitmaps[1], r.right - knob.width - 2, r.top + H / 2 - ph);
    // A panel 20 wide in a door 100 wide gives 82 / 22 = 3 columns and a margin of (100 - 66 + 2)
    // / 2 = 18. The + 2 takes back the gap after the last column, so 18 pixels stay free on the
    // right too.
    const int columns = std::max(0, (W - 18) / (pw + 2)), rows = std::max(0, (H - 40) / (ph + 2));
    const int margin = (W - columns * (pw + 2) + 2) / 2;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            place(mBitmaps[0], r.left + margin + (pw + 2) * i, r.top + 10 + (ph + 2) * j);
}

RDoorPlain::RDoorPlain() : RDoor(kToolId) {}

void RDoorPlain::LoadBitmaps() {
    for (uint16_t id = kFirstPlankId; id < kFirstPlankId + 3; ++id)
        if (void* b = LoadBitmapResource(id)) mBitmaps.push_back(b);
}

void RDoorPlain::DrawBackground(const dcRect& r) {
    dcSetPenState(mPen);
    dcFillRect(r, dcColorFromRGB(204, 102, 51), kCopyTransfer);
    dcFrameRect(r, nullptr);
}

// Rows of planks, 8 apart, each row one plank after the other in turn,
// until a row would come within 20 pixels of the bottom.
void RDoorPlain::DrawDecoration(const dcRect& r) {
    if (mBitmaps.empty()) return;
    const int d = headerOf(mBitmaps[0]).width, W = r.right - r.left;
    // Starting from the first plank at each draw keeps the pattern steady while the door is
    // dragged.
    mPlank = 0;
    for (int y = r.top + 10;;) {
        const int columns = std::max(0, (W - 12) / (d + 8));
        const int margin = (W - columns * (d + 8) + 8) / 2;
        const int f = headerOf(mBitmaps[size_t(mPlank)]).height;
        // In a door from 0 to 100 with planks 20 high, rows start at 10 and 38; the next, at 66,
        // would reach 86, past the limit of 80.
        if (f <= 0 || y + f >= r.bottom - 20) break;
        for (int i = 0; i < columns; ++i)
            place(mBitmaps[size_t(mPlank)], r.left + margin + (d + 8) * i, y);
        y += f + 8;
        mPlank = int16_t((mPlank + 1) % int(mBitmaps.size()));
    }
}

} // namespace Pictorion
