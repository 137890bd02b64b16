// Slide shows printed to a PDF file: where each layout puts the slides on
// the sheet, the folded card's order and turn, the range the pane's fields
// allow, and the orientation each layout prints in.

#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RSlideShowJob.h"
#include "paintzone/tests/print/PrintJobFixture.h"
#include "paintzone/tests/print/SlideSources.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;

// The test paper stands up: 144 x 200 points, 10-point margins.
constexpr int kPaperW = 144, kPaperH = 200, kMargin = 10, kDpi = 144;

class SlideShowJobTest : public PrintJobFixture {
  protected:
    void SetUp() override {
        PrintJobFixture::SetUp();
        plat::PrintSessionOptions o = smallSheetOptions(&cups);
        o.paper = {"Tall", double(kPaperW), double(kPaperH)};
        o.paper.marginLeft = o.paper.marginTop = o.paper.marginRight = o.paper.marginBottom = kMargin;
        dcSetPrintSessionOptions(o);
    }
    // The user's page format lies this way.
    void userOrientation(PrintSettingsStore& store, plat::Orientation o) {
        store.SetUser(std::string("Ann"));
        StoredPageFormat f = *store.PageFormat();
        f.format.orientation = o;
        ASSERT_TRUE(store.AcceptPageSetup(f));
    }
    std::vector<plat::testing::RenderedPage> sheets() {
        const auto work = tmp.path() / "pages";
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        return plat::testing::renderPdf(pdf(), work, kDpi);
    }
    // The colour at a point of the cell (rows x columns, row by row) of the
    // printable area, `dy` a fraction of the cell's height from its middle.
    static uint32_t inCell(const plat::testing::RenderedPage& s, int rows, int columns, int cell,
                           double dy = 0) {
        const double scale = double(kDpi) / 72;
        const double left = kMargin * scale, top = kMargin * scale;
        const double w = s.width - 2 * left, h = s.height - 2 * top;
        const int column = cell % columns, row = cell / columns;
        const double x = left + (column + 0.5) * w / columns;
        const double y = top + (row + 0.5 + dy) * h / rows;
        return s.at(int(x), int(y));
    }
};

// ---- where the slides go ------------------------------------------------------------------

TEST(SlideSheetLayouts, EachLayoutHasItsSlidesRowsAndColumns) {
    struct Case {
        int32_t layout;
        bool landscape;
        SlideSheetLayout expected;
    };
    const Case cases[] = {
        {4, true, {1, 1, 1}},   {4, false, {1, 1, 1}},  {5, true, {6, 2, 3}},
        {5, false, {6, 3, 2}},  {6, true, {4, 2, 2}},   {6, false, {4, 2, 2}},
        {7, false, {24, 6, 4}}, {8, true, {2, 1, 2}},   {8, false, {2, 2, 1}},
        {1, true, {1, 1, 1}},   {99, true, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const SlideSheetLayout l = SlideSheetLayoutOf(c.layout, c.landscape);
        EXPECT_EQ(c.expected.slidesPerPage, l.slidesPerPage) << c.layout << " " << c.landscape;
        EXPECT_EQ(c.expected.rows, l.rows) << c.layout << " " << c.landscape;
        EXPECT_EQ(c.expected.columns, l.columns) << c.layout << " " << c.landscape;
    }
    // The card: front top left, inside below, back top right; the top two
    // upside down.
    const int32_t cells[] = {SlideCellOfBand(6, 1), SlideCellOfBand(6, 2), SlideCellOfBand(6, 3),
                             SlideCellOfBand(6, 4)};
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 1}), std::vector<int32_t>(cells, cells + 4));
    EXPECT_TRUE(SlideBandTurned(6, 1));
    EXPECT_FALSE(SlideBandTurned(6, 2));
    EXPECT_FALSE(SlideBandTurned(6, 3));
    EXPECT_TRUE(SlideBandTurned(6, 4));
    EXPECT_FALSE(SlideBandTurned(5, 1));
    EXPECT_EQ(3, SlideCellOfBand(5, 4));
}

TEST(SlideSheetLayouts, ASlideKeepsItsShapeInTheMiddleOfItsCell) {
    struct Case {
        dcRect picture, cell, expected;
    };
    const Case cases[] = {
        {{0, 0, 80, 60}, {0, 0, 160, 60}, {40, 0, 120, 60}},
        {{0, 0, 80, 60}, {10, 10, 90, 130}, {10, 40, 90, 100}},
        {{0, 0, 80, 60}, {0, 0, 40, 30}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FitInside(c.picture, c.cell));
}

// Every layout prints one sheet of the slides from the first on; a place
// past the show's last slide stays white.
TEST_F(SlideShowJobTest, LayoutsPutTheSlidesInTheirCells) {
    struct Case {
        int32_t layout;
        plat::Orientation user;
        int slides;          // in the show
        bool wide;           // the sheet lies across
        int rows, columns;
        std::vector<int> in; // the slide of each cell, 0 white
    };
    const auto L = plat::Orientation::Landscape, P = plat::Orientation::Portrait;
    const Case cases[] = {
        {4, P, 3, true, 1, 1, {1}}, // one a page lies across whatever the user's
        {8, L, 3, true, 1, 2, {1, 2}},
        {8, P, 3, false, 2, 1, {1, 2}},
        {5, L, 3, true, 2, 3, {1, 2, 3, 0, 0, 0}},
        {5, P, 7, false, 3, 2, {1, 2, 3, 4, 5, 6}},
        {6, L, 3, true, 2, 2, {1, 0, 2, 3}},
        {7, L, 30, false, 6, 4, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
    };
    for (const Case& c : cases) {
        const std::string what = "layout " + std::to_string(c.layout) + " of " +
                                 std::to_string(c.slides);
        PrintSettingsStore store;
        userOrientation(store, c.user);
        SlidesSource source(c.slides);
        dialog->choose = [&](PrintPaneContext& pane) { pane.layout = c.layout; };
        answerToFile();
        ASSERT_EQ(0, store.Print(kPrintModeSlideShows, source)) << what;
        const auto printed = sheets();
        ASSERT_EQ(1u, printed.size()) << what;
        const auto& s = printed[0];
        EXPECT_EQ(c.wide, s.width > s.height) << what;
        for (size_t cell = 0; cell < c.in.size(); ++cell) {
            // Slides are turned only on the card, whose top row this case leaves
            // white or holds the front (turned: the bottom colour on top).
            const int slide = c.in[cell];
            const bool turned = c.layout == 6 && cell < 2;
            const uint32_t expected =
                slide == 0 ? 0xFFFFFFu : turned ? bottomColour(slide) : topColour(slide);
            const uint32_t got = inCell(s, c.rows, c.columns, int(cell), -0.15);
            EXPECT_TRUE(near(expected, got))
                << what << " cell " << cell << ": " << std::hex << got << " not " << expected;
        }
        EXPECT_EQ(c.layout <= 7 ? c.layout : 4, store.SlideLayout()) << what;
        // The user's orientation is kept by the layouts that choose their own.
        EXPECT_EQ(c.layout == 4 || c.layout == 7 ? c.user : (c.wide ? L : P),
                  store.PageFormat()->format.orientation)
            << what;
    }
}

// Slides 1 to 4 as a folded card: 1 top left and 4 top right upside down,
// 2 bottom left and 3 bottom right the right way up.
TEST_F(SlideShowJobTest, TheFoldedCardTurnsItsTopRow) {
    PrintSettingsStore store;
    userOrientation(store, plat::Orientation::Landscape);
    SlidesSource source(6);
    dialog->choose = [](PrintPaneContext& pane) { pane.layout = 6; };
    answerToFile();
    ASSERT_EQ(0, store.Print(kPrintModeSlideShows, source));
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4}), source.asked);
    const auto printed = sheets();
    ASSERT_EQ(1u, printed.size());
    const auto& s = printed[0];
    struct Place {
        int cell, slide;
        bool turned;
    };
    for (const Place& p : {Place{0, 1, true}, Place{1, 4, true}, Place{2, 2, false},
                           Place{3, 3, false}}) {
        const uint32_t upper = inCell(s, 2, 2, p.cell, -0.25);
        const uint32_t lower = inCell(s, 2, 2, p.cell, 0.25);
        EXPECT_TRUE(near(p.turned ? bottomColour(p.slide) : topColour(p.slide), upper))
            << "cell " << p.cell << std::hex << " " << upper;
        EXPECT_TRUE(near(p.turned ? topColour(p.slide) : bottomColour(p.slide), lower))
            << "cell " << p.cell << std::hex << " " << lower;
    }
}

// ---- the range ----------------------------------------------------------------------------

TEST_F(SlideShowJobTest, TheRangeFollowsTheLayoutAndItsSpan) {
    struct Case {
        int32_t layout;
        int firstVisible;     // the strip's first cell
        int first, last;      // typed into the pane's fields (-1 empty)
        int wantFirst, wantLast; // the pages printed
        int fieldFirst, fieldLast;
    };
    const Case cases[] = {
        // The range starts at the strip's first visible slide.
        {6, 4, -1, -1, 5, 8, 5, 8},
        {6, 0, 3, 10, 3, 6, 3, 6}, // a card takes four slides at most
        {5, 0, 2, 1, 2, 2, 2, 2},  // a last slide before the first is raised
        {5, 0, 2, 5, 2, 5, 2, 5},
        {8, 0, 7, 9, 7, 8, 7, 8},
        {4, 0, 6, 9, 6, 6, 6, 0},  // one slide: its last field stays off
        {7, 0, 90, 96, 90, 96, 90, 96},
        {7, 80, -1, -1, 81, 96, 81, 96}, // never past slide 96
        {6, 0, 0, 3, 1, 3, 1, 3},  // no first slide keeps the one there
    };
    for (const Case& c : cases) {
        const std::string what = "layout " + std::to_string(c.layout) + " " +
                                 std::to_string(c.first) + "-" + std::to_string(c.last);
        PrintSettingsStore store;
        SlidesSource source(96, c.firstVisible);
        RSlideShowJob job(store, source, c.layout);
        PrintPane pane;
        pane.store = &store;
        pane.mode = 2;
        job.LayoutChanged(&pane);
        if (c.first != -1 || c.last != -1) job.RangeChanged(&pane, c.first, c.last);
        EXPECT_EQ(c.wantFirst, job.FirstPage()) << what;
        EXPECT_EQ(c.wantLast, job.LastPage()) << what;
        EXPECT_EQ(c.fieldFirst, pane.firstSlide) << what;
        EXPECT_EQ(c.fieldLast, pane.lastSlide) << what;
    }
}

// The layouts 4 and 24 choose their orientation and the child cannot change
// it; the others start from the user's and take the child's.
TEST_F(SlideShowJobTest, OrientationFollowsTheLayoutOrTheChild) {
    struct Case {
        int32_t layout;
        int32_t shown;
        bool free;
    };
    for (const Case& c : {Case{4, 2, false}, Case{7, 1, false}, Case{5, 1, true},
                          Case{6, 1, true}, Case{8, 1, true}}) {
        PrintSettingsStore store;
        userOrientation(store, plat::Orientation::Portrait);
        SlidesSource source(10);
        RSlideShowJob job(store, source, 4);
        job.SetOrientation(nullptr, 1); // the user's page format, as a job starts
        PrintPane pane;
        pane.store = &store;
        job.ChooseLayout(&pane, c.layout);
        if (c.layout == 4) job.LayoutChanged(&pane);
        EXPECT_EQ(c.shown, pane.orientation) << c.layout;
        EXPECT_EQ(c.free, pane.orientationEnabled) << c.layout;
        EXPECT_FALSE(job.Landscape()) << "the user's orientation stays " << c.layout;
    }
}

// Nothing of the show: no picture anywhere, the sheet is white and still
// printed; the job's name comes from the source.
TEST_F(SlideShowJobTest, ASlideWithoutAPictureLeavesItsPlaceWhite) {
    PrintSettingsStore store;
    SlidesSource source(0);
    dialog->choose = [](PrintPaneContext& pane) { pane.layout = 8; };
    answerToFile();
    ASSERT_EQ(0, store.Print(kPrintModeSlideShows, source));
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), source.asked);
    const auto printed = sheets();
    ASSERT_EQ(1u, printed.size());
    EXPECT_EQ(0xFFFFFFu, inCell(printed[0], 1, 2, 0));
}

} // namespace
