#pragma once
// Pictorion::RAlignedStamp stamps tiles on a fixed grid: the cell under the
// pointer receives one tile picked at random from the tool's set, so a wall
// of bricks or a pile of logs builds up in neat rows. The grid starts at
// the top-left corner of the clip bounds and its cell is the first tile's
// size; each row may be shifted sideways. RBricks and RLog differ only in
// their tiles, icon and row shift.

#include "painting/tools/RTool.h"

#include <vector>

namespace Pictorion {

class RAlignedStamp : public RTool {
  public:
    static constexpr int16_t kCursorId = 10033;
    // Tiles blend over the picture.
    static constexpr uint16_t kTileMode = 8;

    explicit RAlignedStamp(uint32_t toolId);
    ~RAlignedStamp() override;

    // The base's BeginUse, the tiles, and the cell size from the first.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The base's press; the last cell becomes (0, 0) and the cursor is built.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void OpenContentFile() override {}
    // Stamps the cell under (x, y) unless it was the last one stamped.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    // Appends the tiles FirstTileID to LastTileID that load.
    virtual void LoadTiles();
    virtual int16_t FirstTileID() = 0;
    virtual int16_t LastTileID() = 0;
    virtual int16_t RowShift(int16_t row);
    // The top-left corner of the cell under the point (packed); the point
    // itself while there are no tiles.
    virtual int32_t SnapToGrid(int32_t point);

    int16_t TileWidth() const { return mTileWidth; }
    int16_t TileHeight() const { return mTileHeight; }
    size_t TileCount() const { return mTiles.size(); }

  protected:
    int16_t mTileWidth = 0;
    int16_t mTileHeight = 0;
    int16_t mLastCellX = 0;
    int16_t mLastCellY = 0;
    std::vector<void*> mTiles;
};

// Bricks: even rows shifted left by half a tile unless Shift is held.
class RBricks : public RAlignedStamp {
  public:
    static constexpr uint32_t kToolId = 32;
    RBricks() : RAlignedStamp(kToolId) {}
    int16_t GetIconResourceID() override { return 3532; }
    int16_t FirstTileID() override { return 3613; }
    int16_t LastTileID() override { return 3618; }
    int16_t RowShift(int16_t row) override;
};

class RLog : public RAlignedStamp {
  public:
    static constexpr uint32_t kToolId = 33;
    RLog() : RAlignedStamp(kToolId) {}
    int16_t GetIconResourceID() override { return 3533; }
    int16_t FirstTileID() override { return 3606; }
    int16_t LastTileID() override { return 3612; }
};

} // namespace Pictorion
