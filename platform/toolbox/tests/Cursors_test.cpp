/*
 * Checks how classic 1-bit cursors and the standard shapes become 32-bit images, and who draws the
 * cursor that results. Cursors offers its current choice, the overlay before the system cursor, to
 * a CursorBackend. When the backend shows it, composite() returns the very surface it was given;
 * without such a backend, pictures are blended into a different surface. The tests therefore
 * compare surface addresses as well as pixels, and read the last letter a logging backend wrote.
 */
#include "platform/toolbox/Cursors.h"

#include <gtest/gtest.h>

#include <vector>

using plat::CursorImage;
using plat::Cursors;
using plat::Surface;
using plat::SystemCursor;

namespace {

// A backend that shows everything and logs what it was asked.
class ShowingBackend final : public plat::CursorBackend {
  public:
    // Returning true means the backend has taken on the drawing, which leaves composite() nothing
    // to add.
    bool showSystem(SystemCursor) override {
        log.push_back('S');
        return true;
    }
    bool showImage(const CursorImage&) override {
        log.push_back('I');
        return true;
    }
    void hide() override { log.push_back('H'); }
    std::string log;
};

// The colour is stored as given, so a translucent one must already be premultiplied by its alpha.
CursorImage solid(int w, int h, uint32_t argb, plat::PixelPoint hot = {}) {
    CursorImage image{Surface::create(w, h, 32), hot};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels->setPixel(x, y, argb);
    return image;
}

// Only the surface is kept; the returned reference holds it alive after the temporary image is
// gone.
plat::SurfaceRef screen(uint32_t argb) {
    return solid(20, 20, argb).pixels;
}

TEST(Cursors, BitCursorPixelsFollowDataAndMask) {
    plat::BitCursor c;
    // The highest bit is the leftmost pixel: 0x8000 is column 0, 0x4000 column 1 and 0x2000 column
    // 2.
    c.data[0] = 0x8000 | 0x2000; // (0,0) black over mask; (2,0) inverting
    c.mask[0] = 0x8000 | 0x4000; // (1,0) white
    c.hotSpot = {3, 4};
    const CursorImage image = plat::imageOfBitCursor(c);
    ASSERT_EQ(16, image.pixels->width());
    EXPECT_EQ(0xFF000000u, image.pixels->pixel(0, 0));
    EXPECT_EQ(0xFFFFFFFFu, image.pixels->pixel(1, 0));
    // Data without mask would invert the screen, which a plain ARGB image can't express, so it
    // becomes opaque black.
    EXPECT_EQ(0xFF000000u, image.pixels->pixel(2, 0));
    EXPECT_EQ(0u, image.pixels->pixel(3, 0)); // neither: transparent
    EXPECT_EQ((plat::PixelPoint{3, 4}), image.hotSpot);
}

TEST(Cursors, StandardShapesHaveAnEdgeAndAHotSpotInside) {
    for (SystemCursor s :
         {SystemCursor::Arrow, SystemCursor::Cross, SystemCursor::IBeam, SystemCursor::Watch}) {
        const CursorImage image = plat::imageOfSystemCursor(s);
        int black = 0, white = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Each comparison adds 0 or 1, so only fully opaque black and white pixels are
                // counted.
                black += image.pixels->pixel(x, y) == 0xFF000000u;
                white += image.pixels->pixel(x, y) == 0xFFFFFFFFu;
            }
        EXPECT_GT(black, 5) << int(s);
        EXPECT_GT(white, black / 2) << int(s);
        EXPECT_LT(image.hotSpot.x, 16);
        EXPECT_LT(image.hotSpot.y, 16);
    }
}

TEST(Cursors, HideLevelsNest) {
    Cursors c;
    ShowingBackend b;
    c.setBackend(&b);
    // Drops whatever attaching the backend logged, so that the exact string below holds this
    // test's calls alone.
    b.log.clear();
    EXPECT_TRUE(c.hideSystemCursor());
    EXPECT_TRUE(c.hideSystemCursor());
    c.showSystemCursor();
    EXPECT_FALSE(c.isSystemCursorVisible());
    EXPECT_EQ(-1, c.hideLevel());
    c.showSystemCursor();
    EXPECT_TRUE(c.isSystemCursorVisible());
    // Every call asks the backend again: the first show only lifts the level from -2 to -1 and
    // logs another H, the second reaches 0 and logs S.
    EXPECT_EQ("HHHS", b.log);
    // A shape set while hidden shows when the level comes back.
    c.hideSystemCursor();
    c.setSystemCursor(SystemCursor::Watch);
    SystemCursor shape;
    ASSERT_TRUE(c.systemShape(&shape));
    EXPECT_EQ(SystemCursor::Watch, shape);
    EXPECT_EQ('H', b.log.back());
    c.showSystemCursor();
    EXPECT_EQ('S', b.log.back());
}

TEST(Cursors, TheOverlayWinsOverTheSystemCursor) {
    Cursors c;
    ShowingBackend b;
    c.setBackend(&b);
    b.log.clear();
    c.setOverlayImage(solid(4, 4, 0xFF00FF00));
    c.showOverlay();
    EXPECT_EQ('I', b.log.back());
    c.hideSystemCursor(); // the overlay stays
    EXPECT_EQ('I', b.log.back());
    // The system cursor is still hidden underneath, so removing the overlay gives H rather than S.
    c.hideOverlay();
    EXPECT_EQ('H', b.log.back());
    c.showSystemCursor();
    EXPECT_EQ('S', b.log.back());
    // Shown by the backend: nothing for the compositor.
    c.showOverlay();
    auto s = screen(0xFF202020);
    EXPECT_EQ(s.get(), &c.composite(*s, {5, 5}));
}

TEST(Cursors, CompositorDrawsWhatTheBackendCannot) {
    Cursors c; // headless backend
    int repaints = 0;
    c.setRepaint([&] { ++repaints; });
    auto s = screen(0xFF000000 | 0x404040);
    EXPECT_EQ(s.get(), &c.composite(*s, {0, 0})) << "a standard shape is not drawn";

    // Half-transparent red over grey: premultiplied "over".
    c.setOverlayImage(solid(3, 2, 0x80800000));
    c.moveOverlay({5, 6}); // v 5, h 6
    c.showOverlay();
    EXPECT_GE(repaints, 1);
    const Surface& shown = c.composite(*s, {0, 0});
    ASSERT_NE(s.get(), &shown);
    EXPECT_EQ(0xFF404040u, s->pixel(6, 5)) << "the screen itself is left alone";
    // Source plus grey times (1 - alpha): 0x40 * 127 / 255 is about 0x20, so red is 0x80 + 0x20 =
    // 0xA0 and the other channels stay 0x20.
    EXPECT_EQ(0xFFA02020u, shown.pixel(6, 5));
    EXPECT_EQ(0xFFA02020u, shown.pixel(8, 6));
    EXPECT_EQ(0xFF404040u, shown.pixel(9, 5));
    EXPECT_EQ(0xFF404040u, shown.pixel(6, 7));
    // Left, top, right, bottom with the far edges outside: 6 + 3 = 9 and 5 + 2 = 7.
    EXPECT_EQ((plat::Rect{6, 5, 9, 7}), c.overlayBounds());
    const int before = repaints;
    c.moveOverlay({-1, 18}); // partly off the screen
    EXPECT_EQ(before + 1, repaints);
    // The overlay now spans columns 18 to 20 and rows -1 to 0; clipping leaves columns 18 and 19
    // of row 0.
    EXPECT_EQ(0xFFA02020u, c.composite(*s, {0, 0}).pixel(19, 0));

    // A picture as system cursor goes under the mouse by its hot spot.
    c.hideOverlay();
    c.setCursorImage(solid(2, 2, 0xFFFFFFFF, {1, 1}));
    // Mouse (10,10) less hot spot (1,1) puts the top left at (9,9), so the picture ends at
    // (10,10).
    const Surface& arrow = c.composite(*s, {10, 10});
    EXPECT_EQ(0xFFFFFFFFu, arrow.pixel(9, 9));
    EXPECT_EQ(0xFFFFFFFFu, arrow.pixel(10, 10));
    EXPECT_EQ(0xFF404040u, arrow.pixel(11, 11));
    c.hideSystemCursor();
    EXPECT_EQ(s.get(), &c.composite(*s, {10, 10}));
}

TEST(Cursors, PicturesOtherThan32BitsAreRefused) {
    Cursors c;
    c.setOverlayImage({Surface::create(4, 4, 8), {}});
    c.showOverlay();
    EXPECT_EQ(nullptr, c.overlayImage().pixels);
    auto s = screen(0xFF000000);
    EXPECT_EQ(s.get(), &c.composite(*s, {0, 0}));
    c.setCursorImage({nullptr, {}});
    // The refused picture leaves a standard shape in force, and a null result pointer is allowed
    // when only the answer matters.
    EXPECT_TRUE(c.systemShape(nullptr));
}

} // namespace
