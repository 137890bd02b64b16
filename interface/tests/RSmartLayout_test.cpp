/*
 * Checks how a stage is placed on a screen, from whole rectangles down to single points.
 * RSmartLayout takes a design size, a maximum and a list of mode sizes. Once it is told the screen
 * size, it yields the placement and the view that the media driver reads. The zone tests then
 * follow rectangles and regions through the flag-driven transforms that carry design coordinates
 * into the stage. The last tests convert points between the document and the canvas rectangle.
 * Expected values are literal numbers, so a change in rounding or truncation shows up here.
 */
#include "interface/layout/RDocumentTransformer.h"
#include "interface/layout/RSmartLayout.h"

#include "ArchiveFixture.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "framework/tests/config/ProfileFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Pictorion;

// The last entry exceeds the 1024 x 768 maximum used below, so a layout that ignored its maximum
// would pick it and fail.
const std::vector<RSmartLayout::ModeSize> kModes = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

// The design is centred in the largest rectangle: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
// These two offsets come back in most of the expected values further down.
TEST(SmartLayout, TheLargestRectangleIsTheGreatestFittedModeSize) {
    RSmartLayout layout(800, 600, 1024, 768, kModes);
    EXPECT_EQ((dcRect{0, 0, 1024, 768}), layout.GetLargestRect());
    EXPECT_EQ((dcRect{112, 84, 912, 684}), layout.GetDesignRect());
    // Small modes only: the design itself.
    RSmartLayout small(800, 600, 1024, 768, {{640, 480}});
    EXPECT_EQ((dcRect{0, 0, 800, 600}), small.GetLargestRect());
    EXPECT_EQ((dcRect{0, 0, 800, 600}), small.GetDesignRect());
}

// Fit keeps the proportions while it scales and gives them up only to hold the design size. 1280 x
// 1024 shrinks by 0.75 to 960 x 768. 1600 x 900 shrinks by 0.64 to 1024 x 576, and its height is
// then raised to 600. An empty screen size yields the design size.
TEST(SmartLayout, FittingGrowsToTheDesignAndShrinksToTheLargestAllowed) {
    struct Case {
        float w, h, fitW, fitH;
    };
    const Case cases[] = {
        {800, 600, 800, 600},   // the design
        {640, 480, 800, 600},   // smaller: grown until the design fits
        {1024, 768, 1024, 768}, // larger, within the largest allowed
        {1280, 1024, 960, 768}, // beyond it: shrunk into it
        {1600, 900, 1024, 600}, // wide: shrunk, then held at the design height
        {0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        const RFittedSize f = RSmartLayout::Fit(c.w, c.h, 800, 600, 1024, 768);
        EXPECT_FLOAT_EQ(c.fitW, f.width) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.fitH, f.height) << c.w << " x " << c.h;
    }
}

// Where the stage lands on screens of each kind, and what the media driver
// reads of it.
TEST(SmartLayout, PlacementOnScreensOfEveryKind) {
    struct Case {
        const char* what;
        int16_t maxW, maxH, W, H;
        dcRect displayed, stage, centre;
        dcRect window, picture, visible;
    };
    // The stage's size and its left and top are truncated separately, and the right edge follows
    // from them. At 640 x 480 the stage is 819.2 wide, so left is -89.6, cut to -89, and right is
    // -89 + 819 = 730. The visible rectangle is worked back from these whole numbers, 89 / 0.8 =
    // 111.25, which is why it starts at 111 while the centre rectangle starts at 112.
    const Case cases[] = {
        {"design = screen: the stage at 1:1, its centre shown", 1024, 768, 800, 600,
         {0, 0, 800, 600}, {0, 0, 1024, 768}, {112, 84, 912, 684},
         {0, 0, 800, 600}, {-112, -84, 912, 684}, {112, 84, 912, 684}},
        {"smaller: scaled down by 0.8, clipped to the screen", 1024, 768, 640, 480,
         {0, 0, 640, 480}, {-89, -67, 730, 547}, {112, 84, 912, 684},
         {0, 0, 640, 480}, {-89, -67, 730, 547}, {111, 84, 911, 684}},
        {"larger, design the largest: scaled up to fill", 800, 600, 1024, 768,
         {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 800, 600},
         {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 800, 600}},
        {"beyond the maximum: scaled up, clipped at the sides", 1024, 768, 1280, 1024,
         {0, 0, 1280, 1024}, {-42, 0, 1323, 1024}, {32, 0, 992, 768},
         {0, 0, 1280, 1024}, {-42, 0, 1323, 1024}, {32, 0, 992, 768}},
        {"wide: pillarboxed and clipped top and bottom", 1024, 768, 1600, 900,
         {32, 0, 1568, 900}, {32, -126, 1568, 1026}, {0, 84, 1024, 684},
         {32, 0, 1568, 900}, {0, -126, 1536, 1026}, {0, 84, 1024, 684}},
    };
    for (const Case& c : cases) {
        RSmartLayout layout(800, 600, c.maxW, c.maxH, kModes);
        layout.SetScreenSize(c.W, c.H);
        EXPECT_EQ((dcRect{0, 0, c.W, c.H}), layout.GetScreenRect()) << c.what;
        EXPECT_EQ(c.displayed, layout.GetDisplayedRect()) << c.what;
        EXPECT_EQ(c.stage, layout.GetStageRect()) << c.what;
        EXPECT_EQ(c.centre, layout.GetCentreRect()) << c.what;
        // The driver's picture rectangle is the stage relative to the window's corner, not to the
        // screen's. The wide case alone tells them apart: its window starts at 32, so the stage's
        // left of 32 becomes 0 and its right of 1568 becomes 1536.
        const RDriverLayout& v = layout.GetDriverView();
        EXPECT_EQ(c.window, v.windowRect) << c.what;
        EXPECT_EQ(c.picture, v.pictureRect) << c.what;
        EXPECT_EQ(c.visible, v.visibleStageRect) << c.what;
        EXPECT_EQ(layout.GetDesignRect(), v.layoutRect) << c.what;
        EXPECT_EQ(layout.GetLargestRect(), v.displayRect) << c.what;
    }
}

// The inner block ends the layout's life while it is still installed. What follows the block
// therefore tests the destructor: the zones are gone and GetSmartLayout answers with a fallback
// whose largest rectangle is 640 x 480.
TEST(SmartLayout, InstallingItGivesTheDriverItsViewAndZones) {
    {
        RSmartLayout layout(800, 600, 1024, 768, kModes);
        SetSmartLayout(&layout);
        EXPECT_EQ(&layout, &GetSmartLayout());
        layout.SetScreenSize(1024, 768);
        EXPECT_EQ((dcRect{0, 0, 1024, 768}), GetDriverLayout().windowRect);
        ASSERT_NE(nullptr, GetLayoutZones());
        dcRect r{0, 0, 10, 10};
        // Source and destination are the same rectangle, so the mapping has to work in place.
        MapRectThroughZones(GetLayoutZones(), r, r);
        EXPECT_EQ((dcRect{112, 84, 122, 94}), r); // the design moved into the stage
    }
    // A layout that goes takes itself out.
    EXPECT_EQ(nullptr, GetLayoutZones());
    EXPECT_EQ((dcRect{0, 0, 640, 480}), GetSmartLayout().GetLargestRect());
}

// ---- zones ----

TEST(LayoutZones, EachFlagBitAppliesItsStepInOrder) {
    // With these sizes x scales by 300 / 100 = 3 and y by 400 / 200 = 2. The differing factors and
    // corners reveal a mix-up of the axes.
    const dcRect D{10, 20, 110, 220}; // 100 x 200
    const dcRect T{0, 0, 300, 400};   // 300 x 400
    struct Case {
        uint16_t flags;
        dcPoint expected; // where (10, 20) lands
    };
    // The low four bits act on x and the high four on y. 0x04 and 0x40 line up the far edges: x
    // moves by 300 - 110 = 190, y by 400 - 220 = 180. 0x08 and 0x80 add D's left and top, and 136
    // is both together. 0x01 alone moves x by -10 and then by one more, hence -1.
    const Case cases[] = {
        {0x00, {10, 20}},  {0x01, {-1, 20}}, // the flag word 1 lowers x by one
        {0x02, {30, 20}},  {0x04, {200, 20}}, {0x10, {10, 0}},   {0x20, {10, 40}},
        {0x40, {10, 200}}, {0x08, {20, 20}},  {0x80, {10, 40}},  {136, {20, 40}},
        {0x03, {20, 20}}, // scaled, then moved: 3x - 10
        {0x30, {10, 20}}, // scaled, then moved: 2y - 20
    };
    for (const Case& c : cases) {
        RLayoutZone zone(nullptr, c.flags, D, T);
        EXPECT_EQ(c.expected, zone.Map({10, 20})) << "flags " << c.flags;
        float x, y, bx, by;
        // The round trip uses the float transforms directly, because Map truncates to whole units
        // and could not be undone this closely.
        zone.Transform().Apply(37, 41, &x, &y);
        zone.InverseTransform().Apply(x, y, &bx, &by);
        EXPECT_NEAR(37, bx, 1e-3) << "flags " << c.flags;
        EXPECT_NEAR(41, by, 1e-3) << "flags " << c.flags;
    }
    // A design side of zero keeps the identity.
    EXPECT_EQ(RAffine(), RLayoutZone::MakeTransform(0x02, {0, 0, 0, 100}, T));
}

// Scaling 1 by 2/3 gives 0.67, which becomes 0, and -2 gives -1.33, which becomes -1 where
// rounding down would give -2. The flag leaves y alone, so 5 stays 5.
TEST(LayoutZones, CornersAreTruncatedTowardZero) {
    RLayoutZone zone(nullptr, 0x02, {0, 0, 3, 3}, {0, 0, 2, 2}); // x by 2/3
    EXPECT_EQ((dcPoint{0, 5}), zone.Map({1, 5}));
    EXPECT_EQ((dcPoint{-1, 0}), zone.Map({-2, 0}));
}

class ZoneTableTest : public itest::ArchiveTest {};

// A table is built from two records, the given id and the one after it, whose lists must be
// equally long. Regions get zones counted from 0, and an unknown region answers -1.
TEST_F(ZoneTableTest, TheRegsPairMapsRegionsToZones) {
    add(kLayoutRegionsType, 500, itest::be16({7, 8, 9}));
    add(kLayoutRegionsType, 501, itest::be16({1, 2, 3}));
    add(kLayoutRegionsType, 600, itest::be16({7, 8, 9}));
    add(kLayoutRegionsType, 601, itest::be16({1, 2}));
    const dcRect design{112, 84, 912, 684}, largest{0, 0, 1024, 768};
    RLayoutZoneTable table(500, design, largest);
    EXPECT_EQ((std::map<int16_t, int16_t>{{7, 0}, {8, 1}, {9, 2}}), table.RegionZones());
    EXPECT_EQ(2, table.ZoneOf(9));
    EXPECT_EQ(-1, table.ZoneOf(10));
    EXPECT_EQ(kZoneRootFlags, table.Root().Flags());
    // Unequal sizes, or a missing half: no map, the root zone all the same.
    EXPECT_TRUE(RLayoutZoneTable(600, design, largest).RegionZones().empty());
    EXPECT_TRUE(RLayoutZoneTable(700, design, largest).RegionZones().empty());
    // Without a region map the rectangle still goes through the root zone, which shifts it by the
    // design's corner (112, 84).
    dcRect r{0, 0, 100, 50};
    MapRect(RLayoutZoneTable(700, design, largest), r, r);
    EXPECT_EQ((dcRect{112, 84, 212, 134}), r);
}

// No records are added, so the root zone does the mapping. A region stores its rectangles and
// their bounds separately, and both have to move, or later users of the bounds would see the old
// place.
TEST_F(ZoneTableTest, RegionsMapInPlaceAndOnlyRegionsDo) {
    RLayoutZoneTable table(0, {112, 84, 912, 684}, {0, 0, 1024, 768});
    memObject* region = rgnNew();
    ASSERT_EQ(0, rgnSetRect(region, {0, 0, 10, 10}));
    ASSERT_EQ(0, rgnUnionRect(region, {20, 30, 40, 50}));
    MapRegion(table, region);
    uint16_t count = 0;
    const dcRect* rects = rgnRects(region, &count);
    ASSERT_EQ(2, count);
    EXPECT_EQ((dcRect{112, 84, 122, 94}), rects[0]);
    EXPECT_EQ((dcRect{132, 114, 152, 134}), rects[1]);
    EXPECT_EQ((dcRect{112, 84, 152, 134}), static_cast<rgnHeader*>(memDerefHandle(region))->bounds);
    rgnDispose(region);

    // A valid handle that holds no region must be refused by a check of its contents, not just by
    // a null test.
    memObject* notRegion = memAllocHandle(32);
    ASSERT_NE(nullptr, notRegion);
    try {
        MapRegion(table, notRegion);
        ADD_FAILURE() << "no throw";
    } catch (const std::range_error& e) {
        EXPECT_STREQ("bad region handle", e.what());
    }
    EXPECT_THROW(MapRegion(table, nullptr), std::range_error);
    memFreeHandle(notRegion);
}

// ---- the canvas rectangle from the configuration ----

class CanvasRectTest : public ProfileFixture {};

// Left and top count from the design's corner: 112 + 10 = 122 and 84 + 20 = 104. A section that
// gives just a left of -5 moves the rectangle to 112 - 5 = 107, not 5 back from 122, and the width
// of 600 is kept, so right becomes 707. Empty and absent sections change nothing.
TEST_F(CanvasRectTest, MissingKeysKeepTheirEarlierValues) {
    const fileSpec ini = write("DBSX.ini",
                               "[Easel]\rcanvasLeft=10\rcanvasTop=20\rcanvasWidth=600\r"
                               "canvasHeight=452\rlayoutResID=500\r"
                               "[Picker]\rcanvasLeft=-5\r[Splash]\r");
    RSmartLayout layout(800, 600, 1024, 768, kModes);
    layout.LoadCanvasRect(ini, "Easel");
    EXPECT_EQ((dcRect{122, 104, 722, 556}), layout.GetCanvasRect());
    EXPECT_EQ(500, layout.GetLayoutResID());
    // The driver's view holds its own canvas rectangle, which loading has to update as well.
    EXPECT_EQ(layout.GetCanvasRect(), layout.GetDriverView().canvasRect);
    layout.LoadCanvasRect(ini, "Picker");
    EXPECT_EQ((dcRect{107, 104, 707, 556}), layout.GetCanvasRect());
    layout.LoadCanvasRect(ini, "Splash");
    layout.LoadCanvasRect(ini, "NoSuchScreen");
    EXPECT_EQ((dcRect{107, 104, 707, 556}), layout.GetCanvasRect());
    EXPECT_EQ(500, layout.GetLayoutResID());
}

// ---- document coordinates ----

TEST(DocumentTransformer, ConvertsBothWaysWithinOneUnit) {
    // A canvas at this place, 600 x 452, makes the conversion the identity, so these are the
    // document's own bounds in screen coordinates.
    const RDocumentTransformer identity({112, 48, 712, 500});
    EXPECT_FLOAT_EQ(1, identity.ScaleX());
    EXPECT_EQ((dcPoint{300, 200}), identity.DocumentToScreen(dcPoint{300, 200}));

    const RDocumentTransformer t({100, 50, 868, 628}); // 768 x 578: scales 1.28, 1.2788
    EXPECT_FLOAT_EQ(1.28f, t.ScaleX());
    EXPECT_EQ((dcPoint{100, 50}), t.DocumentToScreen(dcPoint{112, 48}));
    EXPECT_EQ((dcPoint{868, 628}), t.DocumentToScreen(dcPoint{712, 500}));
    // The ranges start left of and above the document's corner and run past its far edges, so
    // points off the canvas are covered too. Each direction rounds to whole units, hence the
    // allowance of one.
    for (int16_t x = 100; x <= 720; x += 7)
        for (int16_t y = 40; y <= 510; y += 11) {
            const dcPoint back = t.ScreenToDocument(t.DocumentToScreen(dcPoint{x, y}));
            EXPECT_LE(std::abs(back.x - x), 1) << x << "," << y;
            EXPECT_LE(std::abs(back.y - y), 1) << x << "," << y;
        }
    // Both corners are converted in place: 100 + 300 x 1.28 = 484, and 50 + 226 x 578 / 452 = 339.
    dcRect r{112, 48, 412, 274};
    t.DocumentToScreen(r);
    EXPECT_EQ((dcRect{100, 50, 484, 339}), r);
    t.ScreenToDocument(r);
    EXPECT_EQ((dcRect{112, 48, 412, 274}), r);
}

// Halves round away from zero, so that a point left of or above the canvas
// keeps its place through both conversions; far points are pinned.
TEST(DocumentTransformer, RoundsHalvesAwayFromZeroAndPinsTo16Bits) {
    EXPECT_EQ(3, RDocumentTransformer::Round(2.5f));
    EXPECT_EQ(-3, RDocumentTransformer::Round(-2.5f));
    EXPECT_EQ(-2, RDocumentTransformer::Round(-1.7f));
    EXPECT_EQ(32767, RDocumentTransformer::Round(1e9f));
    EXPECT_EQ(-32768, RDocumentTransformer::Round(-1e9f));
    const RDocumentTransformer t({100, 50, 868, 628});
    // Going to the document, x is 112 - 10 / 1.28 = 104.19, so 104. Coming back it is 100 - 8 x
    // 1.28 = 89.76, so 90 again.
    const dcPoint outside{90, 40}; // left of and above the canvas
    EXPECT_EQ(outside, t.DocumentToScreen(t.ScreenToDocument(outside)));
}

} // namespace
