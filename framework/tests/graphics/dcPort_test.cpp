/*
 * Drives memory, window and printer ports and checks the pixels that come out. A drawing call
 * takes logical coordinates, maps them through origin, scale and offset, and paints into the
 * port's world, a platform surface; the helpers read that surface back directly, past the port's
 * mapping and clip. Free functions such as dcSetOrigin act on the current port, so tests that use
 * them lock a port and make it current first, while methods called through a dcPort pointer act on
 * that port.
 */
#include "PortFixture.h"

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/regions.h"
#include "framework/graphics/wkxRegion.h"
#include "framework/memory/memory.h"
#include "platform/gfx/VectorContext.h"

namespace {

// The colour of a device pixel of a port's world.
plat::RGB at(dcPort* p, int x, int y) {
    // x and y count from the world's own corner. dx and dy turn them into a place on the surface,
    // which for a window is the whole screen's.
    const plat::Surface& s = p->world()->surface();
    return s.colorOf(s.pixel(x + p->world()->dx(), y + p->world()->dy()));
}

// Looks at the whole surface, not just the port's rectangle, so paint that lands outside the
// expected area shows up as a count that is too high.
int countColoured(dcPort* p, plat::RGB c) {
    const plat::Surface& s = p->world()->surface();
    int n = 0;
    // By value: a new 32-bit surface is transparent, not opaque black.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += s.pixel(x, y) == s.valueOf(c);
    return n;
}

// The port rectangle is in device units, so it is turned back into logical ones for fillRect. The
// clip still applies, which is why tests erase before they narrow it.
void erase(dcPort* p) {
    p->fillRect(p->toLogical(p->portRect()), dcColorWhite, 0);
}

// ---- logical to device ----------------------------------------------------------

struct MappingCase {
    // In device units. Its top left is the offset, and its size divided by the logical size gives
    // the scale.
    dcRect portRect;
    dcPoint origin;
    int16_t logicalWidth, logicalHeight;
    dcPoint logical, device;
};

// device = (logical - origin) * port size / logical size + offset, for each axis by itself, and a
// logical size of 0 means scale 1. In the third case x is (30 - 10) * 200 / 100 = 40 and y is 30 *
// 100 / 50 = 60.
TEST_F(PortTest, LogicalPointsMapThroughOriginOffsetAndScale) {
    const MappingCase cases[] = {
        // No logical size: subtract the origin, add the offset.
        {{100, 0, 300, 100}, {5, 5}, 0, 0, {10, 10}, {105, 5}},
        // Port 200 wide showing 100 logical units: scale 2.
        {{0, 0, 200, 100}, {0, 0}, 100, 0, {30, 30}, {60, 30}},
        {{0, 0, 200, 100}, {10, 0}, 100, 50, {30, 30}, {40, 60}},
        // Offset and scale together; the offset is not scaled.
        {{20, 10, 120, 60}, {0, 0}, 200, 100, {50, 50}, {45, 35}},
    };
    uint16_t i = current(10, 10, 32);
    dcPort* p = dcPortAt(i);
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical.x << "," << c.logical.y);
        // Each turn sets the size, rectangle and origin anew, so no case leans on the one before.
        // The way back is exact because the numbers divide evenly; in the last case (45 - 20) * 2
        // is 50 again.
        ASSERT_EQ(0, dcSetLogicalSize(c.logicalWidth, c.logicalHeight));
        ASSERT_EQ(0, dcSetPortRect(c.portRect));
        ASSERT_EQ(0, dcSetOrigin(c.origin.x, c.origin.y));
        EXPECT_EQ(c.device, p->toDevice(c.logical.x, c.logical.y));
        EXPECT_EQ(c.logical, p->toLogical(c.device.x, c.device.y));
    }
    dcSetLogicalSize(0, 0);
    EXPECT_EQ(fixed1, p->horizontalScale());
    EXPECT_EQ(fixed1, p->verticalScale());
}

TEST_F(PortTest, PenOfThreeAtScaleTwoDrawsSixPixelsWide) {
    uint16_t i = current(40, 40, 32);
    dcPort* p = dcPortAt(i);
    dcSetPortRect({0, 0, 40, 40});
    // 40 device pixels show 20 logical units. The pen size is logical too, so 3 becomes 6 pixels.
    dcSetLogicalSize(20, 20);
    EXPECT_EQ(2 * fixed1, p->horizontalScale());
    erase(p);
    p->pen().size = 3;
    p->moveTo(5, 2);
    p->lineTo(5, 15);
    // Count the columns of one row that the stroke covers.
    int columns = 0;
    // Device row 20 is logical row 10, well between the line's ends at 2 and 15, so the ends have
    // no effect on the count.
    for (int x = 0; x < 40; ++x)
        columns += at(p, x, 20) == plat::kBlack;
    EXPECT_EQ(6, columns);
    EXPECT_EQ(p->pen().color, p->foreColor());
    EXPECT_EQ(1, p->world()->pen().width); // the world's pen is back to normal
}

TEST_F(PortTest, PenOfSizeZeroDrawsOnePixel) {
    uint16_t i = current(10, 10, 8);
    dcPort* p = dcPortAt(i);
    erase(p);
    p->pen().size = 0;
    p->moveTo(2, 2);
    p->lineTo(6, 2);
    // Columns 2 to 6 with both ends drawn make 5 pixels, so this fails if the line is thicker than
    // one pixel or misses an end.
    EXPECT_EQ(5, countColoured(p, plat::kBlack));
}

TEST_F(PortTest, DrawingFollowsTheOriginAndTheClip) {
    uint16_t i = current(20, 20, 32);
    dcPort* p = dcPortAt(i);
    erase(p);
    dcSetOrigin(10, 10);
    // The clip region is logical: (10, 10)-(15, 15) is device (0, 0)-(5, 5).
    EXPECT_EQ(0, p->clipToRect({10, 10, 15, 15}));
    // The rectangle is far larger than the port, so the clip alone decides what is painted: 5 by 5
    // pixels.
    p->fillRect({0, 0, 100, 100}, dcColorBlack, 0);
    EXPECT_EQ(25, countColoured(p, plat::kBlack));
    EXPECT_EQ(plat::kBlack, at(p, 4, 4));
    // An empty rectangle empties the clip: nothing draws.
    EXPECT_EQ(0, p->clipToRect({3, 3, 3, 9}));
    // Red, because the black of the first fill is still there and would be counted.
    p->fillRect({0, 0, 100, 100}, dcColorFromRGB(255, 0, 0), 0);
    EXPECT_EQ(0, countColoured(p, {255, 0, 0}));
}

TEST_F(PortTest, ScaledClipMapsOntoTheDevice) {
    uint16_t i = current(20, 20, 8);
    dcPort* p = dcPortAt(i);
    erase(p);
    dcSetLogicalSize(10, 10);
    dcSetPortRect({0, 0, 20, 20});
    memObject* clip = rgnNew();
    // At scale 2 this covers device columns 0 to 9 and all 20 rows. The checks below take the last
    // pixel inside and the first column outside.
    rgnSetRect(clip, {0, 0, 5, 10});
    p->setClipRegion(clip);
    p->fillRect({0, 0, 10, 10}, dcColorBlack, 0);
    EXPECT_EQ(10 * 20, countColoured(p, plat::kBlack));
    EXPECT_EQ(plat::kBlack, at(p, 9, 19));
    EXPECT_EQ(plat::kWhite, at(p, 10, 0));
    rgnDispose(clip);
}

// At a scale that rounds, a clip edge and a drawn edge at the same logical
// coordinate land on the same device column.
TEST_F(PortTest, ClipEdgesFallWhereDrawnEdgesFall) {
    uint16_t i = current(10, 4, 8);
    dcPort* p = dcPortAt(i);
    erase(p);
    dcSetLogicalSize(3, 0); // 10 / 3 pixels a unit: logical 2 is device 7
    // 2 * 10 / 3 is 6.67, which rounds to 7; cutting off the fraction would give 6.
    ASSERT_EQ(7, p->toDevice(2, 0).x);
    // A clip edge that was cut off and not rounded would let black into column 6, while a
    // rectangle drawn from logical 2 would start at column 7.
    p->clipToRect({2, 0, 3, 4});
    p->fillRect({0, 0, 3, 4}, dcColorBlack, 0);
    EXPECT_EQ(plat::kWhite, at(p, 6, 0));
    EXPECT_EQ(plat::kBlack, at(p, 7, 0));
    EXPECT_EQ(plat::kBlack, at(p, 9, 3));
}

// ---- every transfer mode through a port, pixel for pixel ---------------------------

struct PortModeCase {
    uint16_t mode;
    plat::RGB source, destination;
    plat::RGB expected32; // the colour on a 32-bit port
    // Written as the operation on the two indexes, which need not give the 32-bit colour. Mode 2
    // with red over yellow is 35 | 5 = 39 here, while the 32-bit port shows plain red, which is
    // index 35.
    uint32_t expected8;   // the index on an 8-bit port (standard table)
};

// Colours of the standard 8-bit table: white 0, black 255, red 35, green
// 185, blue 210, yellow 5, magenta 30, cyan 180. The Boolean modes work on
// ink: the index on 8 bits, the complement of the colour on 32 bits.
const plat::RGB W{255, 255, 255}, K{0, 0, 0}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255},
    Y{255, 255, 0}, M{255, 0, 255}, C{0, 255, 255};
// clang-format off
const PortModeCase kPortModes[] = {
    {0, R, B, R, 35},         // copy
    {1, R, Y, Y, 35 & 5},     // notBic: white source clears, else the destination stays
    {1, W, B, W, 0},
    {2, R, Y, R, 35 | 5},     // or
    {2, W, B, B, 210},
    {3, K, R, C, 255 ^ 35},   // xor: black inverts
    {3, W, G, G, 185},
    {4, R, B, C, 255 ^ 35},   // notCopy
    {5, K, R, W, 0},          // bic: black clears to white
    {5, W, G, G, 185},
    {6, W, R, K, 255},        // notOr: white paints black
    {6, K, M, M, 30},
    {7, W, R, C, 255 ^ 35},   // notXor: white inverts
    {7, K, G, G, 185},
    {8, W, R, R, 35},         // transparent: the background colour is left out
    {8, G, R, G, 185},
    {9, M, B, M, 30},         // dithered copy
};
// clang-format on

TEST_F(PortTest, EveryModePaintsTheExpectedPixelOnEightAndThirtyTwoBits) {
    for (uint16_t depth : {uint16_t(8), uint16_t(32)}) {
        uint16_t i = dcNewMemoryPort(2, 1, depth, nullptr, 0);
        dcPort* p = dcPortAt(i);
        // The index is read straight from the surface, because results such as 39 are not one of
        // the named colours.
        const plat::Surface& s = p->world()->surface();
        for (const PortModeCase& c : kPortModes) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " mode " << c.mode);
            // Copies the destination colour over both pixels, so each case starts clean of the one
            // before.
            p->fillRect({0, 0, 2, 1},
                        dcColorFromRGB(c.destination.r, c.destination.g, c.destination.b), 0);
            // Paints the left pixel only. The right one must keep the destination colour, which
            // shows that the mode did not spill over.
            EXPECT_EQ(0, p->fillRect({0, 0, 1, 1},
                                     dcColorFromRGB(c.source.r, c.source.g, c.source.b), c.mode));
            if (depth == 32)
                EXPECT_EQ(c.expected32, at(p, 0, 0));
            else
                EXPECT_EQ(c.expected8, s.pixel(0, 0));
            EXPECT_EQ(c.destination, at(p, 1, 0));
        }
        // Modes run from 0 to 9, so 10 is the first value to be refused.
        EXPECT_EQ(dcErrBadMode, p->fillRect({0, 0, 1, 1}, dcColorBlack, 10));
    }
}

// ---- colours ----------------------------------------------------------------------------

TEST_F(PortTest, NoColourPaintsBlackAndIsStoredAsBlack) {
    uint16_t i = current(4, 4, 32);
    dcPort* p = dcPortAt(i);
    erase(p);
    p->fillRect({0, 0, 2, 2}, dcColorNone, 0);
    EXPECT_EQ(plat::kBlack, at(p, 1, 1));
    EXPECT_EQ(plat::kWhite, at(p, 2, 2));
    dcColor red = dcColorFromRGB(255, 0, 0);
    p->setForeColor(red);
    // The setter returns the colour it replaces. No colour is stored as black and also leaves an
    // error behind, although the call itself goes through.
    EXPECT_EQ(red, p->setForeColor(dcColorNone));
    EXPECT_EQ(dcColorBlack, p->foreColor());
    EXPECT_EQ(dcErrNoColor, dcGetLastError());
}

TEST_F(PortTest, GetPixelIsBlackOutsideThePortAndBelowSixteenBits) {
    uint16_t deep = current(10, 10, 32);
    dcPort* p = dcPortAt(deep);
    p->fillRect({0, 0, 10, 10}, dcColorFromRGB(10, 20, 30), 0);
    EXPECT_EQ(dcColorFromRGB(10, 20, 30), p->getPixel(5, 5));
    // Row 11 lies below a port 10 high, and black comes back although the whole port was painted
    // in another colour.
    EXPECT_EQ(dcColorBlack, p->getPixel(5, 11));
    EXPECT_EQ(dcColorBlack, p->getPixel(-1, 5));
    uint16_t shallow = dcNewMemoryPort(10, 10, 8, nullptr, 0);
    // The port is red all over, so black here means that an 8-bit port is not read at all.
    dcPortAt(shallow)->fillRect({0, 0, 10, 10}, dcColorFromRGB(255, 0, 0), 0);
    EXPECT_EQ(dcColorBlack, dcPortAt(shallow)->getPixel(5, 5));

    // The window is 30 high, so (5, 11) lies inside the window but outside the port. It is the
    // port's rectangle that counts.
    uint16_t w = dcNewWindowPort({0, 0, 10, 10}, makeWindow(30, 30, {0, 0, 30, 30}));
    EXPECT_EQ(dcColorBlack, dcPortAt(w)->getPixel(5, 11));
    uint16_t printer = dcNewPrinterPort(openJob());
    EXPECT_EQ(dcColorBlack, dcPortAt(printer)->getPixel(5, 11));
    // A printer port answers black even inside its page, and records an error as well.
    EXPECT_EQ(dcColorBlack, dcPortAt(printer)->getPixel(5, 5));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
}

// ---- locking, clip and direct drawing --------------------------------------------------------

TEST_F(PortTest, LockingSavesTheWorldsClipAndTheLastUnlockRestoresIt) {
    uint16_t i = dcNewMemoryPort(10, 10, 8, nullptr, 0);
    dcPort* p = dcPortAt(i);
    plat::Region before({2, 2, 3, 3});
    // Set on the world directly, past the port, to stand for a clip that was there before anyone
    // locked the port.
    p->world()->setClip(before);
    dcLockPort(i);
    // Locks are counted. The first unlock below must leave the port's clip in place, and the
    // second one puts the old clip back.
    dcLockPort(i);
    dcSetPort(i);
    p->clipToRect({0, 0, 5, 5});
    p->fillRect({0, 0, 1, 1}, dcColorBlack, 0); // installs the port's clip
    EXPECT_EQ(plat::Region({0, 0, 5, 5}), p->world()->clip());
    dcUnlockPort(i);
    EXPECT_EQ(plat::Region({0, 0, 5, 5}), p->world()->clip());
    dcUnlockPort(i);
    EXPECT_EQ(before, p->world()->clip());
}

TEST_F(PortTest, DirectDrawingNeedsALockAndWorksInLogicalCoordinates) {
    uint16_t i = dcNewMemoryPort(20, 20, 32, nullptr, 0);
    dcPort* p = dcPortAt(i);
    EXPECT_EQ(nullptr, dcBeginGWorld(i));
    EXPECT_EQ(dcErrPortNotLocked, dcGetLastError());
    dcLockPort(i);
    p->setOrigin(100, 100);
    memObject* clip = rgnNew();
    rgnSetRect(clip, {100, 100, 110, 110});
    p->setClipRegion(clip);
    // The region goes before anything is drawn, so the port must not depend on the caller's region
    // once setClipRegion has returned.
    rgnDispose(clip);
    plat::GraphicsPort* world = dcBeginGWorld(i);
    ASSERT_EQ(p->world(), world);
    EXPECT_EQ(world, plat::currentPort());
    EXPECT_TRUE(p->accessOpen());
    // Runs past the clip on all sides. The clip from 100 to 110 lies at device 0 to 10, so 100
    // pixels turn black.
    world->paintRect({95, 95, 130, 130}, plat::TransferMode::SrcCopy);
    dcEndGWorld(i);
    EXPECT_FALSE(p->accessOpen());
    // While access was open the world used the port's origin, which let paintRect take logical
    // coordinates. Ending access has to put it back to zero, or later drawing would be shifted.
    EXPECT_EQ((plat::PixelPoint{0, 0}), world->origin());
    EXPECT_EQ(100, countColoured(p, plat::kBlack));
    EXPECT_EQ(plat::kBlack, at(p, 9, 9));
}

TEST_F(PortTest, ScrollMovesPixelsAndReportsTheRectangle) {
    uint16_t i = current(10, 10, 8);
    dcPort* p = dcPortAt(i);
    erase(p);
    p->fillRect({1, 1, 2, 2}, dcColorBlack, 0);
    memObject* update = rgnNew();
    EXPECT_EQ(0, p->scrollRect({0, 0, 10, 10}, 3, 0, update));
    EXPECT_EQ(plat::kBlack, at(p, 4, 1));
    // One black pixel in all: the scroll moved it by 3 and the place it left was cleared, not left
    // as a second copy.
    EXPECT_EQ(1, countColoured(p, plat::kBlack));
    uint16_t n = 0;
    const dcRect* r = rgnRects(update, &n);
    ASSERT_EQ(1, n);
    // The region reports the whole rectangle handed to scrollRect, not just the three columns laid
    // bare on the left.
    EXPECT_EQ((dcRect{0, 0, 10, 10}), r[0]);
    rgnDispose(update);
}

TEST_F(PortTest, PixelAccessDescribesTheBuffer) {
    uint16_t i = current(6, 4, 16);
    dcPixelDescription d{};
    dcSetOrigin(2, 3);
    EXPECT_EQ(0, dcLockPixels(&d));
    // The origin does not touch the device rectangles. It shows in the logical corners: (2, 3),
    // and (2 + 6, 3 + 4) = (8, 7).
    EXPECT_EQ((dcRect{0, 0, 6, 4}), d.bufferBounds);
    EXPECT_EQ((dcRect{0, 0, 6, 4}), d.portRect);
    EXPECT_EQ((dcPoint{2, 3}), d.logicalTopLeft);
    EXPECT_EQ((dcPoint{8, 7}), d.logicalBottomRight);
    // 6 pixels of 2 bytes each, with no padding.
    EXPECT_EQ(12u, d.rowBytes);
    EXPECT_EQ(16, d.depth);
    EXPECT_EQ(1, d.offscreen);
    EXPECT_EQ(1, d.one);
    EXPECT_EQ(dcPortAt(i)->world()->surface().data(), d.pixels);
    EXPECT_TRUE(dcPortAt(i)->accessOpen());
    EXPECT_EQ(0, dcUnlockPixels(&d));
    EXPECT_EQ(nullptr, d.pixels);
    EXPECT_FALSE(dcPortAt(i)->accessOpen());
}

// ---- vector contexts and images --------------------------------------------------------------

TEST_F(PortTest, VectorContextFlipsAndClips) {
    for (uint16_t depth : {uint16_t(8), uint16_t(32)}) {
        SCOPED_TRACE(depth);
        uint16_t i = dcNewMemoryPort(10, 10, depth, nullptr, 0);
        dcPort* p = dcPortAt(i);
        erase(p);
        // Flipped: y grows downward from the top.
        plat::VectorContext* vc = dcBeginCGContext(i, true, false);
        ASSERT_NE(nullptr, vc);
        vc->setColor(0, 0, 0);
        // Flipped, the rectangle starts at the top left corner, so device (0, 0) turns black and
        // the bottom row stays white.
        vc->rectangle(0, 0, 2, 2);
        vc->fill();
        EXPECT_EQ(0, dcEndCGContext(i, vc));
        EXPECT_EQ(plat::kBlack, at(p, 0, 0));
        EXPECT_EQ(plat::kWhite, at(p, 0, 9));
        // Unflipped: from the bottom; clipped to the clip region.
        p->clipToRect({0, 0, 10, 9});
        vc = dcBeginCGContext(i, false, true);
        ASSERT_NE(nullptr, vc);
        vc->setColor(1, 0, 0);
        // Two units up from the bottom are device rows 8 and 9. The clip ends before row 9, so row
        // 8 alone turns red.
        vc->rectangle(0, 0, 10, 2);
        vc->fill();
        EXPECT_EQ(0, dcEndCGContext(i, vc));
        EXPECT_EQ((plat::RGB{255, 0, 0}), at(p, 5, 8));
        EXPECT_EQ(plat::kWhite, at(p, 5, 9)); // outside the clip
        EXPECT_EQ(plat::kBlack, at(p, 0, 0));
        // Only the port's own context can be ended.
        auto other = plat::VectorContext::open(p->world()->surface(), {0, 0, 1, 1}, nullptr);
        // The other context lies over the same surface and is still refused, since the port goes
        // by the context it handed out itself.
        EXPECT_EQ(dcErrNoPort, dcEndCGContext(i, other.get()));
        dcDisposePort(i);
    }
}

TEST_F(PortTest, ImageOnlyOverThirtyTwoBitPorts) {
    uint16_t shallow = dcNewMemoryPort(4, 4, 8, nullptr, 0);
    EXPECT_EQ(nullptr, dcGetCGImage(shallow, true));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
    uint16_t deep = dcNewMemoryPort(4, 4, 32, nullptr, 0);
    auto image = dcGetCGImage(deep, true);
    ASSERT_NE(nullptr, image);
    EXPECT_TRUE(image->premultiplied);
    // The image shares the port's own surface and is not a copy, so the pixels are not held twice.
    EXPECT_EQ(&dcPortAt(deep)->world()->surface(), image->pixels.get());
    // The flag differs from the first call and the same image still comes back: once the image
    // exists, the flag has no effect.
    EXPECT_EQ(image, dcGetCGImage(deep, false)); // made once
}

// ---- window ports
// --------------------------------------------------------------------------------

TEST_F(PortTest, WindowPortDrawsIntoItsRectangleOfTheWindow) {
    // The port's rectangle is in window coordinates and the window sits at (10, 5) on the screen.
    uint16_t i = dcNewWindowPort({2, 3, 12, 13}, makeWindow(40, 30, {10, 5, 30, 25}));
    ASSERT_NE(0, i);
    dcPort* p = dcPortAt(i);
    EXPECT_EQ(dcKindWindow, p->kind());
    EXPECT_EQ(32, p->depth());
    EXPECT_EQ((dcPoint{2, 3}), p->offset());
    dcLockPort(i);
    dcSetPort(i);
    p->fillRect({0, 0, 100, 100}, dcColorBlack, 0);
    // Logical (0, 0) is window (2, 3), screen (12, 8); the clip is the size
    // of the port rectangle.
    EXPECT_EQ(packARGB(plat::kBlack), screen->pixel(12, 8));
    // The port is 10 by 10, so its last pixel is (12 + 9, 8 + 9). The next column must still be 0,
    // the value of a new surface.
    EXPECT_EQ(packARGB(plat::kBlack), screen->pixel(21, 17));
    EXPECT_EQ(0u, screen->pixel(22, 17));
    EXPECT_EQ(0u, screen->pixel(11, 8));
    EXPECT_EQ(100, countColoured(p, plat::kBlack));
    dcPixelDescription d{};
    dcLockPixels(&d);
    // The buffer is the whole 40 by 30 screen, seen from the window's corner at (10, 5), hence the
    // negative left and top.
    EXPECT_EQ((dcRect{-10, -5, 30, 25}), d.bufferBounds);
    EXPECT_EQ(0, d.offscreen);
    dcUnlockPixels(&d);
}

TEST_F(PortTest, WindowUpdatesBeginOnceAndEndOnce) {
    makeWindow(40, 30, {0, 0, 40, 30});
    window->pending.setRect({0, 0, 5, 5});
    // This part lies outside the 20 by 20 port. The update region must hold it all the same,
    // because the area is taken whole and not cut to the port.
    window->pending.unionRect({30, 20, 40, 30});
    uint16_t i = dcNewWindowPort({0, 0, 20, 20}, window.get());
    dcLockPort(i);
    dcSetPort(i);
    EXPECT_EQ(dcErrNoUpdate, dcEndUpdate());
    EXPECT_EQ(0, dcBeginUpdate());
    ASSERT_NE(nullptr, dcPortAt(i)->updateRegion());
    plat::Region expected({0, 0, 5, 5});
    expected.unionRect({30, 20, 40, 30});
    EXPECT_EQ(expected, *dcPortAt(i)->updateRegion());
    // Two separate parts are pending, yet the window is told just once. The second dcBeginUpdate
    // must not tell it again.
    EXPECT_EQ(1u, window->validated.size());
    EXPECT_EQ(0, dcBeginUpdate()); // once per update
    EXPECT_EQ(1u, window->validated.size());
    EXPECT_EQ(0, dcEndUpdate());
    EXPECT_EQ(nullptr, dcPortAt(i)->updateRegion());
    EXPECT_EQ(dcErrNoUpdate, dcEndUpdate());
    uint16_t mem = dcNewMemoryPort(2, 2, 8, nullptr, 0);
    dcLockPort(mem);
    dcSetPort(mem);
    // A memory port has no window to update, so beginning fails, while ending is accepted and does
    // nothing.
    EXPECT_EQ(dcErrNoPort, dcBeginUpdate());
    EXPECT_EQ(0, dcEndUpdate());
}

// ---- printer ports
// ----------------------------------------------------------------------------------

TEST_F(PortTest, PrinterPortNeedsAnOpenSessionAndOnePortAJob) {
    // The obstacles are cleared one at a time: first the job is not open, then the session reports
    // an error, then it prints in black and white only. Each has its own error code.
    job.session = &session;
    EXPECT_EQ(0, dcNewPrinterPort(&job));
    EXPECT_EQ(dcErrNoSession, dcGetLastError());
    job.open = 1;
    session.error = -30870;
    EXPECT_EQ(0, dcNewPrinterPort(&job));
    EXPECT_EQ(dcErrCannotMake, dcGetLastError());
    session.error = 0;
    session.mono = true;
    EXPECT_EQ(0, dcNewPrinterPort(&job));
    EXPECT_EQ(dcErrNoPixelAccess, dcGetLastError());
    session.mono = false;
    uint16_t i = dcNewPrinterPort(&job);
    ASSERT_NE(0, i);
    EXPECT_EQ(1, i); // the failed attempts gave their slots back
    EXPECT_EQ(i, job.printerPort);
    // The job remembers its port by number and refuses a second one while that number is set.
    // Disposing of the port below sets it back to 0.
    EXPECT_EQ(0, dcNewPrinterPort(&job));
    EXPECT_EQ(dcErrJobHasPort, dcGetLastError());
    dcPort* p = dcPortAt(i);
    EXPECT_EQ(dcKindPrinter, p->kind());
    EXPECT_EQ((dcRect{0, 0, 50, 40}), p->portRect());
    // A printer port cannot scroll, whatever the rectangle.
    EXPECT_EQ(dcErrNoPort, p->scrollRect({0, 0, 1, 1}, 1, 1, nullptr));
    EXPECT_EQ(0, dcDisposePort(i));
    EXPECT_EQ(0, job.printerPort);
}

TEST_F(PortTest, PrinterPortDrawsWithAVectorContext) {
    uint16_t i = dcNewPrinterPort(openJob());
    plat::VectorContext* vc = dcBeginCGContext(i, true, false);
    ASSERT_NE(nullptr, vc);
    vc->setColor(0, 0, 1);
    vc->rectangle(1, 1, 1, 1);
    vc->fill();
    EXPECT_EQ(0, dcEndCGContext(i, vc));
    // Read from the session's page itself, since the port draws straight into it. Without the flip
    // the same rectangle would land in row 38 of 40.
    EXPECT_EQ(plat::packARGB({0, 0, 255}), session.page->surface().pixel(1, 1));
}

// ---- the region service and the control clip
// ------------------------------------------------------

TEST(SetRegionToRect, EmptiesOrIntersects) {
    memObject* r = rgnNew();
    rgnSetRect(r, {0, 0, 10, 10});
    // Despite its name the call intersects: the region from 0 to 10 and the rectangle from 5 to 20
    // leave 5 to 10.
    EXPECT_EQ(0, Pictorion::SetRegionToRect(r, {5, 5, 20, 20}));
    uint16_t n = 0;
    const dcRect* rects = rgnRects(r, &n);
    ASSERT_EQ(1, n);
    EXPECT_EQ((dcRect{5, 5, 10, 10}), rects[0]);
    // The rectangle has no width, so the region ends up empty, and that counts as success.
    EXPECT_EQ(0, Pictorion::SetRegionToRect(r, {9, 9, 9, 12}));
    rgnRects(r, &n);
    EXPECT_EQ(0, n);
    EXPECT_EQ(rgnErrNoRegion, Pictorion::SetRegionToRect(nullptr, {0, 0, 1, 1}));
    EXPECT_EQ(rgnErrNoRegion, rgnGetLastError());
    rgnDispose(r);
}

TEST(WkxRegion, ClipsTheCurrentWorldWhileItLives) {
    auto world = plat::GraphicsPort::createOffscreen(10, 10, 8);
    plat::setCurrentPort(world.get());
    const plat::Region before = world->clip();
    {
        wkxRegion clip({1, 1, 4, 4});
        EXPECT_EQ(plat::Region({1, 1, 4, 4}), world->clip());
    }
    // The destructor has to put back the clip that the constructor found.
    EXPECT_EQ(before, world->clip());
    // The current port is a plain pointer that does not own the world, so it is cleared before the
    // world is destroyed at the end of the test.
    plat::setCurrentPort(nullptr);
    wkxRegion nothing({0, 0, 1, 1}); // no current world: does nothing
}

} // namespace
