/*
 * Stamps random tiles into the cells of a grid anchored at the corner of the clip bounds. BeginUse
 * loads the tiles and takes the cell size from the first; until then SnapToGrid returns points
 * unchanged and Draw does nothing. Draw snaps the pointer to a cell, skips the cell it has just
 * stamped, and otherwise draws a tile, grows the update region and plays the sound.
 */
#include "painting/stamps/RAlignedStamp.h"

#include "painting/tools/ToolServices.h"
#include "painting/tools/ToolVectorArea.h"

#include "audio/RSpatialSound.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {
constexpr uint16_t kShiftModifier = 4;
}

RAlignedStamp::RAlignedStamp(uint32_t toolId) : RTool(toolId) {}

RAlignedStamp::~RAlignedStamp() {
    for (void* tile : mTiles)
        DisposeBitmapData(tile);
}

int32_t RAlignedStamp::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    // Done here and not in the constructor, because the tile ids come from pure virtual methods of
    // the subclass.
    LoadTiles();
    if (!mTiles.empty()) {
        // Draw uses this size for the update rectangle whichever tile it picks, so the tiles of a
        // set need to share it.
        const bmHeader h = bmReadHeader(mTiles.front());
        mTileWidth = int16_t(h.width);
        mTileHeight = int16_t(h.height);
    }
    return result;
}

void RAlignedStamp::LoadTiles() {
    for (int32_t id = FirstTileID(); id <= LastTileID(); ++id)
        if (void* tile = LoadBitmapResource(uint16_t(id))) mTiles.push_back(tile);
}

int16_t RAlignedStamp::RowShift(int16_t) {
    return 0;
}

int32_t RAlignedStamp::SnapToGrid(int32_t point) {
    // Without tiles there is no grid to snap to.
    if (mTileWidth <= 0 || mTileHeight <= 0) return point;
    const int16_t left = mClipBounds.left, top = mClipBounds.top;
    const int16_t x = PackedX(point), y = PackedY(point);
    const int16_t row = int16_t(int16_t(y - top) / mTileHeight);
    const int16_t shift = RowShift(row);
    // The shift is taken off before the division and put back after it. With left 0, width 40 and
    // shift -20, x = 30 gives 50 / 40 = 1 and a cell starting at 20; x = 10 gives a cell starting
    // at -20.
    const int16_t cellX =
        int16_t(shift + left + mTileWidth * (int16_t(x - left - shift) / mTileWidth));
    const int16_t cellY = int16_t(top + row * mTileHeight);
    return PackPoint(cellX, cellY);
}

int32_t RAlignedStamp::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    mLastCellX = mLastCellY = 0;
    BuildCursor(kCursorId);
    return result;
}

void RAlignedStamp::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    // With no tiles nothing is stamped.
    if (mTiles.empty() || mTileWidth <= 0 || mTileHeight <= 0) return;
    const int32_t cell = SnapToGrid(PackPoint(int16_t(x), int16_t(y)));
    const int16_t cx = PackedX(cell), cy = PackedY(cell);
    if (cx == mLastCellX && cy == mLastCellY) return;
    mLastCellX = cx;
    mLastCellY = cy;
    {
        const RToolPortScope scope(true, mPort, mClipRegion, mSavedClipRegion);
        const int32_t index = RandomInRange(0, int32_t(mTiles.size()) - 1);
        dcDrawBitmap(mTiles[size_t(index)], cx, cy, kTileMode);
        rgnSetBoundsUnionRect(updateRegion, {cx, cy, int16_t(cx + mTileWidth), int16_t(cy + mTileHeight)});
    }
    if (mSounds[kSoundSpecialFx] && ToolSoundSetting() == RToolSoundSetting::On)
        mSounds[kSoundSpecialFx]->Play(0);
}

int16_t RBricks::RowShift(int16_t row) {
    // The key is read at each call, so pressing it during a stroke moves the even rows at once.
    if (row % 2 != 0 || wkxIsModifierKeyDown(kShiftModifier)) return 0;
    return int16_t(-(mTileWidth / 2));
}

} // namespace Pictorion
