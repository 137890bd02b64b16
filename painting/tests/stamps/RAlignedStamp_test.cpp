// The bricks and logs: one tile per grid cell the pointer passes, a cell
// stamped again only after another, the press clearing the last cell to
// (0, 0), the bricks' shifted even rows and Shift's plain grid, and a tool
// without tiles that stamps nothing.

#include "painting/stamps/RAlignedStamp.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/memory/memory.h"

#include <cstring>

namespace {

using namespace painttest;

// The tiles the tools load, by 'tBMP' id.
std::map<uint16_t, vdtest::Bytes>& tiles() {
    static std::map<uint16_t, vdtest::Bytes> t;
    return t;
}

memObject* tileSource(uint32_t type, uint16_t id) {
    auto it = tiles().find(id);
    if (type != kBitmapResourceType || it == tiles().end()) return nullptr;
    memObject* h = memAllocHandle(uint32_t(it->second.size()));
    if (h) std::memcpy(memLockHandle(h), it->second.data(), it->second.size());
    if (h) memUnlockHandle(h);
    return h;
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
// A tile of half-opaque red: a second print over the first is darker.
constexpr uint32_t kHalfRed = 0x80FF0000;

class GridStamps : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        tiles().clear();
        previousSource = SetResourceHandleSource(tileSource);
    }
    void TearDown() override {
        SetResourceHandleSource(previousSource);
        tiles().clear();
        hold(plat::kVKShift, false);
        RoundToolTest::TearDown();
    }
    // Tiles 16 x 8 of one colour at each of the ids.
    static void addTiles(uint16_t first, uint16_t last, uint32_t argb) {
        std::vector<uint32_t> pixels(16 * 8, argb);
        for (uint16_t id = first; id <= last; ++id)
            tiles()[id] = vdtest::bitmapRecord(16, 8, 0, &pixels);
    }
    static void hold(uint8_t key, bool down) {
        plat::InputEvent e;
        e.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        e.keyCode = key;
        plat::events().deliverInput(e);
    }
    ResourceHandleSource previousSource = nullptr;
};

TEST_F(GridStamps, TheCellSizeIsTheFirstTilesAndEveryTileOfTheRangeLoads) {
    addTiles(3606, 3612, kHalfRed);
    RLog log;
    use(log, 1);
    EXPECT_EQ(log.TileCount(), 7u);
    EXPECT_EQ(log.TileWidth(), 16);
    EXPECT_EQ(log.TileHeight(), 8);
}

TEST_F(GridStamps, EachCellIsStampedOnceAndAgainOnlyAfterAnotherCell) {
    addTiles(3606, 3612, kHalfRed);
    RLog log;
    use(log, 1);
    // Cells are 16 x 8 from the canvas corner (100, 50).
    driver.press(at(101, 51));
    advanceMs(20);
    driver.move(at(104, 52)); // cell (100, 50)
    const uint32_t once = canvasPixel(100, 50);
    EXPECT_NE(once, kWhite);
    EXPECT_EQ(canvasPixel(116, 50), kWhite);
    EXPECT_EQ(canvasPixel(100, 58), kWhite);
    advanceMs(20);
    driver.move(at(110, 56)); // still the same cell
    EXPECT_EQ(canvasPixel(100, 50), once);
    advanceMs(20);
    driver.move(at(120, 52)); // the cell to its right
    EXPECT_EQ(canvasPixel(116, 50), once);
    EXPECT_EQ(canvasPixel(132, 50), kWhite);
    advanceMs(20);
    driver.move(at(104, 52)); // back: stamped a second time
    EXPECT_NE(canvasPixel(100, 50), once);
    EXPECT_EQ(canvasPixel(116, 50), once);
    driver.release(at(104, 52));
    // The whole cell was painted, and only it.
    EXPECT_EQ(canvasPixel(115, 57), canvasPixel(100, 50));
}

TEST_F(GridStamps, APressClearsTheLastCellSoTheCornerCellWaitsForAnother) {
    addTiles(3606, 3612, kHalfRed);
    RLog log;
    // A grid from the port's corner, driven directly.
    const dcRect corner{0, 0, 64, 48};
    const int32_t previous = dcSetPort(state.backdropPort);
    dcFillRect(corner, dcColorWhite, 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    log.BeginUseRect(state.backdropPort, -1, corner);
    memObject* update = rgnNew();
    tToolParams params;
    params.sizeSelector = 1;
    log.MouseDown(at(2, 2), update, &params);
    log.Step(at(3, 3), update);
    EXPECT_EQ(canvasPixel(0, 0), kWhite);
    log.Step(at(20, 3), update);
    EXPECT_NE(canvasPixel(16, 0), kWhite);
    log.Step(at(3, 3), update);
    EXPECT_NE(canvasPixel(0, 0), kWhite);
    log.MouseUp(at(3, 3), update);
    rgnDispose(update);
}

TEST_F(GridStamps, BricksShiftEvenRowsByHalfATileUnlessShiftIsHeld) {
    struct Case {
        bool shift;
        uint32_t row0At108; // row 0's cells: 92..107 and 108..123 when shifted
    };
    const uint32_t red = 0xFFFF0000;
    for (const Case c : {Case{false, kWhite}, Case{true, red}}) {
        SCOPED_TRACE(c.shift ? "with Shift" : "without Shift");
        fillCanvas(dcColorWhite);
        addTiles(3613, 3618, red);
        hold(plat::kVKShift, c.shift);
        RBricks bricks;
        use(bricks, 1);
        driver.press(at(101, 51));
        advanceMs(20);
        driver.move(at(102, 52)); // row 0
        advanceMs(20);
        driver.move(at(102, 60)); // row 1, never shifted
        driver.release(at(102, 60));
        hold(plat::kVKShift, false);
        EXPECT_EQ(canvasPixel(100, 51), red);
        EXPECT_EQ(canvasPixel(108, 51), c.row0At108);
        EXPECT_EQ(canvasPixel(108, 60), red);
        EXPECT_EQ(canvasPixel(116, 60), kWhite);
    }
}

TEST_F(GridStamps, WithoutTilesNothingIsStamped) {
    RBricks bricks;
    use(bricks, 1);
    EXPECT_EQ(bricks.TileCount(), 0u);
    EXPECT_EQ(bricks.SnapToGrid(at(120, 60)), at(120, 60));
    const auto before = canvasPixels();
    stroke({at(101, 51), at(120, 60), at(150, 90)});
    EXPECT_EQ(canvasPixels(), before);
}

} // namespace
