/*
 * Checks that a styled layout is drawn and highlighted through the current port. The expected
 * rectangles come from the layout itself, so the tests do not depend on the shapes of the glyphs
 * and check what the port functions add: clip, region, origin and error codes. ink() finds the
 * bounds of whatever is not white, so the port has to be white before each drawing that is
 * measured.
 */
#include "TextFixture.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcATSUText.h"
#include "framework/graphics/regions.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/StyledLayout.h"

#include <string>

namespace {

// "Hi" in the system font at 36 points, black.
struct HiLayout {
    // text is declared before layout, so it is built first and destroyed last, and the pointer
    // handed to setText stays good for the layout's whole life.
    HiLayout() : layout(plat::FontLibrary::shared()) {
        layout.setText(reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()));
        plat::RunStyle style;
        style.size = plat::fixedFromInt(36);
        layout.setRunStyle(0, plat::kToTextEnd, style);
    }
    std::u16string text = u"Hi";
    plat::StyledLayout layout;
};

// Fixed numbers have 16 fraction bits, so this is the point (10, 40).
constexpr Fixed kX = 10 << 16, kY = 40 << 16;

} // namespace

TEST_F(TextTest, StyledTextNeedsACurrentPort) {
    HiLayout hi;
    memObject* region = rgnNew();
    EXPECT_EQ(dcDrawATSUText(&hi.layout, 0, 2, kX, kY, nullptr), dcErrNoPort);
    EXPECT_EQ(dcGetATSUTextHighlight(&hi.layout, kX, kY, 0, 2, region), dcErrNoPort);
    white(20, 20);
    EXPECT_EQ(dcDrawATSUText(nullptr, 0, 2, kX, kY, nullptr), dcErrNoLayout);
    rgnDispose(region);
}

TEST_F(TextTest, StyledTextDrawsAtThePointWithinTheClipAndTheRegion) {
    HiLayout hi;
    const plat::Rect expected = hi.layout.imageBounds(0, 2, kX, kY);
    ASSERT_FALSE(expected.empty());

    const uint16_t port = white(120, 60);
    EXPECT_EQ(dcDrawATSUText(&hi.layout, 0, 2, kX, kY, nullptr), 0);
    EXPECT_EQ(ink(port), expected);

    // The port's clip and the region both limit the drawing.
    dcPortAt(port)->fillRect({0, 0, 120, 60}, dcColorWhite, 0);
    memObject* region = rgnNew();
    // The region cuts the right side at 22 and the clip below cuts the bottom at 30. Each limits a
    // different side, so ignoring either one changes the result.
    rgnSetRect(region, {0, 0, 22, 60});
    dcSetClipRect({0, 0, 120, 30});
    EXPECT_EQ(dcDrawATSUText(&hi.layout, 0, 2, kX, kY, region), 0);
    const plat::Rect limited = ink(port);
    EXPECT_EQ(limited, (plat::Rect{expected.left, expected.top, 22, 30}));
    rgnDispose(region);

    // Port coordinates: with the origin moved, the same point lies
    // elsewhere on the pixels.
    dcSetClipRect({-100, -100, 200, 200});
    // The clip had to be widened first, or the old one, ending at 30, would have kept this erase
    // from the lower rows.
    dcPortAt(port)->fillRect({-100, -100, 200, 200}, dcColorWhite, 0);
    dcSetOrigin(5, 3);
    EXPECT_EQ(dcDrawATSUText(&hi.layout, 0, 2, kX, kY, nullptr), 0);
    EXPECT_EQ(ink(port), expected.offset(-5, -3));
}

TEST_F(TextTest, StyledTextHighlightFillsTheRegion) {
    HiLayout hi;
    white(20, 20);
    memObject* region = rgnNew();
    // The region starts out filled, so the test also shows that the highlight replaces the old
    // contents and does not add to them.
    rgnSetRect(region, {0, 0, 1, 1});
    EXPECT_EQ(dcGetATSUTextHighlight(&hi.layout, kX, kY, 0, 2, region), 0);
    const std::vector<plat::Rect> rects = hi.layout.highlight(0, 2, kX, kY);
    ASSERT_EQ(rects.size(), 1u);
    uint16_t count = 0;
    const dcRect* got = rgnRects(region, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(got[0], (dcRect{int16_t(rects[0].left), int16_t(rects[0].top),
                              int16_t(rects[0].right), int16_t(rects[0].bottom)}));
    // An empty range empties the region.
    EXPECT_EQ(dcGetATSUTextHighlight(&hi.layout, kX, kY, 1, 0, region), 0);
    rgnRects(region, &count);
    EXPECT_EQ(count, 0);
    rgnDispose(region);
}
