/*
 * Checks that the numbered custom brushes differ in name and icon by their ids, while their look
 * comes from their config sections. Pads and sections are registered before a brush is put in use.
 * A painted stroke starts on a white canvas and ends with the tool dismissed, so the pixels
 * returned for several brushes can be compared directly.
 */
#include "painting/tests/brushes/BrushFixture.h"

#include "painting/brushes/BrushMaker.h"
#include "painting/brushes/RCustomBrush.h"

namespace painttest {
namespace {

class CustomBrushes : public BrushTest {
  protected:
    // A stroke of the brush across the canvas at the size choice.
    std::vector<uint32_t> strokeWith(RTool& brush, float choice = 1) {
        fillCanvas(dcColorWhite);
        useBrush(brush, choice);
        stroke({at(110, 60), at(130, 70), at(150, 64)});
        driver.tell(RToolMgr::kKildMessage);
        return canvasPixels();
    }
    static size_t inked(const std::vector<uint32_t>& pixels) {
        size_t n = 0;
        for (uint32_t p : pixels)
            n += (p & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
};

// Tool ids 4 to 19: the sections "CustomBrush1" to "CustomBrush16", the
// icons 3500 + id, and the stroke cursor 10015.
TEST_F(CustomBrushes, EachNumberedBrushHasItsSectionIconAndCursor) {
    pad(1001, 4);
    for (int16_t id = 4; id <= 19; ++id) {
        SCOPED_TRACE(id);
        std::unique_ptr<RTool> brush = MakeRealMediaBrush(id);
        ASSERT_NE(dynamic_cast<RCustomBrush*>(brush.get()), nullptr);
        EXPECT_EQ(brush->ToolId(), uint32_t(id));
        EXPECT_EQ(std::string(RTool::ToolName(brush->ToolId())),
                  "CustomBrush" + std::to_string(id - 3));
        EXPECT_EQ(brush->GetIconResourceID(), 3500 + id);
        // The counts start afresh for each id, so the expected map means exactly one load, of
        // cursor 10015, for this brush's press.
        cursorLoads().clear();
        useBrush(*brush, 1);
        driver.press(at(120, 70));
        EXPECT_EQ(cursorLoads(), (std::map<uint16_t, int>{{10015, 1}}));
        driver.release(at(120, 70));
        driver.tell(RToolMgr::kKildMessage);
    }
    EXPECT_EQ(MakeRealMediaBrush(20), nullptr);
    EXPECT_EQ(MakeRealMediaBrush(-1), nullptr);
}

TEST_F(CustomBrushes, AMissingSectionPaintsWithTheDefaults) {
    pad(1001, 4);
    RCustomBrush7 brush;
    const std::vector<uint32_t> painted = strokeWith(brush);
    EXPECT_EQ(brush.Settings().brushID, RRealMedia::kDefaultPadId);
    EXPECT_EQ(brush.Spacing(), 1);
    EXPECT_GT(inked(painted), 40u);
    // Black at full coverage along the path.
    EXPECT_EQ(canvasPixel(130, 70), 0xFF000000u);
}

TEST_F(CustomBrushes, IdenticalSectionsPaintIdentically) {
    pad(2001, 5, 90);
    // Size choice 2 takes the pad one id above brushID, 2001 + 1, so this 9-pixel pad is the one
    // the strokes print.
    pad(2002, 9, 160);
    const std::string look =
        "brushID=2001\nspacing=2\ndensityBias=2\nshadowOffset=2\nshadowBias=3\nglintOffset=1\n"
        "glintBias=4\n";
    section("CustomBrush3", look);
    section("CustomBrush12", look);
    // Same pad and spacing but no density, shadow or glint keys, so a difference from the other
    // two comes from those keys.
    section("CustomBrush5", "brushID=2001\nspacing=2\n");
    RCustomBrush3 three;
    RCustomBrush12 twelve;
    RCustomBrush5 five;
    const std::vector<uint32_t> a = strokeWith(three, 2);
    const std::vector<uint32_t> b = strokeWith(twelve, 2);
    const std::vector<uint32_t> c = strokeWith(five, 2);
    EXPECT_GT(inked(a), 60u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The icon follows the id and not the look: section 3 belongs to id 6 and icon 3506, section
    // 12 to id 15 and icon 3515.
    EXPECT_NE(three.GetIconResourceID(), twelve.GetIconResourceID());
}

} // namespace
} // namespace painttest
