/*
 * Tiles a bitmap over the flooded area so that the tiles follow the pointer during a drag. A press
 * allocates the buffers and the bitmap, floods, renders and composites in one go; later steps
 * rerun RenderFill and the composite against the same mask. RSolidFill replaces just the drawing
 * of one tile.
 */
#include "painting/fill/RPatternFill.h"

#include "painting/tools/ToolServices.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

// Transparent drawing of bitmaps, and blending of coverage.
constexpr uint16_t kTransparentMode = 8;

} // namespace

RPatternFill::RPatternFill(uint32_t toolId) : RFill(toolId) {}

RPatternFill::~RPatternFill() {
    RPatternFill::FreeFillBuffers();
}

int32_t RPatternFill::MouseDown(int32_t point, memObject* updateRegion, const tToolParams*) {
    mPressX = PackedX(point);
    mPressY = PackedY(point);
    if (!AllocateFillBuffers()) return 0;
    FloodFillAt(point);
    RenderFill(point);
    RFill::Draw(mPressX, mPressY, updateRegion);
    return 0;
}

bool RPatternFill::AllocateFillBuffers() {
    if (!RFill::AllocateFillBuffers()) return false;
    // Loaded after the base's call, which runs the virtual FreeFillBuffers and would release it. A
    // bitmap that fails to load still counts as success: RenderFill then leaves the plain backup
    // in the fill port.
    mPattern = LoadBitmapResource(uint16_t(mFillResource));
    return true;
}

void RPatternFill::FreeFillBuffers() {
    if (mPattern) {
        DisposeBitmapData(mPattern);
        mPattern = nullptr;
    }
    RFill::FreeFillBuffers();
}

RFloatRect RPatternFill::CursorImageRect(memObject* image, vObject* sprite) {
    const RFloatRect r = PointerImageRect(image, sprite);
    if (!image || !sprite) return r;
    dcRect& b = sprite->bounds;
    if (r.height == float(b.bottom - b.top)) return {0, 0, r.width, r.height};
    // Never narrower than a pixel, even for a picture left of or above it.
    b.right = int16_t(b.left + std::max(1L, std::lround(r.x + r.width)));
    // The flip below reads this new bottom: y 10 with height 32.3 makes the sprite 42 high and
    // returns y = -0.3.
    b.bottom = int16_t(b.top + std::max(1L, std::lround(r.y + r.height)));
    return FromSpriteBottom(r, sprite);
}

void RPatternFill::RenderFill(int32_t point) {
    if (!mFillPort || !mBackupPort) return;
    const int32_t previous = dcSetPort(mFillPort);
    dcCopyBits(mFillPort, mBackupPort, mMaskRect, mMaskRect, 0);
    const bmHeader tile = mPattern ? bmReadHeader(mPattern) : bmHeader{};
    const int w = tile.width, h = tile.height;
    // A step of zero would keep the loops below from ending.
    if (w > 0 && h > 0) {
        // The first tile's corner: the pointer's offset from the press,
        // brought to at most the mask rectangle's top-left.
        auto first = [](int offset, int step, int edge) {
            // The result lies between edge - step and edge, so no gap opens there: with step 16
            // and edge 40, offset 5 climbs to 37 and offset 50 drops to 34.
            int v = offset;
            while (v + step < edge)
                v += step;
            while (v > edge)
                v -= step;
            return v;
        };
        const int y0 = first(PackedY(point) - mPressY, h, mMaskRect.top);
        const int x0 = first(PackedX(point) - mPressX, w, mMaskRect.left);
        for (int y = y0; y < mMaskRect.bottom; y += h)
            for (int x = x0; x < mMaskRect.right; x += w)
                DrawTile(int16_t(x), int16_t(y));
    }
    dcSetPort(uint16_t(previous < 0 ? 0 : previous));
}

void RPatternFill::DrawTile(int16_t x, int16_t y) {
    if (mPattern) dcDrawBitmap(mPattern, x, y, kTransparentMode);
}

void RSolidFill::DrawTile(int16_t x, int16_t y) {
    if (mPattern) DrawBitmapData(x, y, mPattern, ToolCurrentColor(), kTransparentMode, nullptr);
}

} // namespace Pictorion
