// The run's print settings in the user's preferences, and picture jobs
// printed to a PDF file: layouts, tile selection, stretch and mirror.

#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RPrintJob.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/print/PrintJobFixture.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/printing/dcPrint.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Pictorion;
using PrintJobTest = PrintJobFixture;

constexpr dcColor kRed = dcColorFromRGB(255, 0, 0);
constexpr dcColor kBlue = dcColorFromRGB(0, 0, 255);
constexpr dcColor kGreen = dcColorFromRGB(0, 255, 0);
constexpr dcColor kYellow = dcColorFromRGB(255, 255, 0);
constexpr uint32_t kRedRGB = 0xFF0000, kBlueRGB = 0x0000FF, kGreenRGB = 0x00FF00,
                   kYellowRGB = 0xFFFF00;

// A 90 x 90 picture in four colours: red and blue on top, green and yellow
// below.
class QuartersSource final : public RPrintSource {
  public:
    QuartersSource() {
        port = dcNewMemoryPort(90, 90, 32, nullptr, 0);
        EXPECT_NE(0, port);
        EXPECT_EQ(0, dcLockPort(port));
        const int32_t previous = dcSetPort(port);
        dcFillRect({0, 0, 45, 45}, kRed, 0);
        dcFillRect({45, 0, 90, 45}, kBlue, 0);
        dcFillRect({0, 45, 45, 90}, kGreen, 0);
        dcFillRect({45, 45, 90, 90}, kYellow, 0);
        dcSetPort(uint16_t(previous));
    }
    ~QuartersSource() override {
        dcUnlockPort(port);
        dcDisposePort(port);
    }
    std::string JobName() override { return "Quarters"; }
    bool RenderPage(uint16_t page, uint16_t* out, dcRect* canvas) override {
        rendered.push_back(page);
        *out = port;
        *canvas = {0, 0, 90, 90};
        return true;
    }
    uint16_t port = 0;
    std::vector<uint16_t> rendered;
};

// ---- the store ----------------------------------------------------------------------------

TEST_F(PrintJobTest, AFirstTimeUserPrintsAcrossTheSheet) {
    PrintSettingsStore store;
    store.SetUser(std::string("Ann"));
    ASSERT_TRUE(store.HasPageFormat());
    EXPECT_EQ(plat::Orientation::Landscape, store.PageFormat()->format.orientation);
    // Without a user nothing is loaded.
    PrintSettingsStore none;
    none.SetUser(std::nullopt);
    EXPECT_FALSE(none.HasPageFormat());
}

TEST_F(PrintJobTest, PageSetupIsSavedAtFullSizeAndReadBackNextRun) {
    RUserFile::SetDictionaryValue("Ann", plat::Value::string("kept"), "Other");
    {
        PrintSettingsStore store;
        store.SetUser(std::string("Ann"));
        StoredPageFormat setup = *store.PageFormat();
        setup.format.orientation = plat::Orientation::Portrait;
        setup.scale = 75;
        ASSERT_TRUE(store.AcceptPageSetup(setup));
    }
    restart();
    PrintSettingsStore next;
    next.SetUser(std::string("Ann"));
    ASSERT_TRUE(next.HasPageFormat());
    EXPECT_EQ(100, next.PageFormat()->scale);
    EXPECT_EQ(plat::Orientation::Portrait, next.PageFormat()->format.orientation);
    const plat::ValueRef other = RUserFile::CopyDictionaryValue("Ann", "Other");
    ASSERT_TRUE(other);
    EXPECT_EQ("kept", (*other->asString())->utf8()) << "the user's other entries stay";
    // A page format that does not validate is not saved.
    StoredPageFormat bad = *next.PageFormat();
    bad.format.paper.width = 0;
    EXPECT_FALSE(next.AcceptPageSetup(bad));
}

TEST_F(PrintJobTest, FlattenedRecordsReadBackAndDamagedOnesAreRefused) {
    StoredPageFormat f;
    f.format.paper = plat::paperLetter();
    f.format.orientation = plat::Orientation::Landscape;
    f.scale = 100;
    const auto back = UnflattenPageFormat(FlattenPageFormat(f));
    ASSERT_TRUE(back);
    EXPECT_EQ(f.format.paper.width, back->format.paper.width);
    EXPECT_EQ(f.format.paper.name, back->format.paper.name);
    EXPECT_EQ(plat::Orientation::Landscape, back->format.orientation);
    plat::PrintSettings s;
    s.copies = 3;
    s.collate = true;
    s.destination = plat::PrintDestination::File;
    s.outputPath = "/x/y.pdf";
    const auto sb = UnflattenPrintSettings(FlattenPrintSettings(s));
    ASSERT_TRUE(sb);
    EXPECT_EQ(3, sb->copies);
    EXPECT_TRUE(sb->collate);
    // A record written before collating was kept reads as not collated.
    EXPECT_FALSE(UnflattenPrintSettings("copies=2\ndestination=printer\n")->collate);
    EXPECT_EQ("/x/y.pdf", sb->outputPath);
    for (const char* damaged : {"", "width=abc\n", "copies=2x\n"}) {
        EXPECT_FALSE(UnflattenPageFormat(damaged)) << damaged;
        EXPECT_FALSE(UnflattenPrintSettings(damaged)) << damaged;
    }
}

// ---- jobs ---------------------------------------------------------------------------------

TEST_F(PrintJobTest, PagesFollowTheLayoutAndTheSelectedTiles) {
    struct Case {
        int32_t layout;
        std::vector<int> tiles; // selected, 1-based
        std::vector<uint16_t> printed;
    };
    const Case cases[] = {
        {1, {}, {1}},
        {2, {}, {1, 2, 3, 4}},
        {3, {1, 5}, {1, 5}},
        {3, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {7}, {1, 2, 3, 4}}, // a flag past the layout's tiles selects nothing
        {8, {}, {1}},           // any other layout is one page
    };
    for (const Case& c : cases) {
        PrintSettingsStore store;
        QuartersSource source;
        dialog->choose = [&](PrintPaneContext& pane) {
            pane.layout = c.layout;
            for (int t : c.tiles)
                pane.tiles[t - 1] = 1;
        };
        answerToFile();
        ASSERT_EQ(0, store.Print(kPrintModePictures, source)) << "layout " << c.layout;
        EXPECT_EQ(c.printed, source.rendered) << "layout " << c.layout;
        EXPECT_EQ(int(c.printed.size()), plat::testing::pdfPageCount(pdf()));
        EXPECT_EQ(c.layout <= 3 ? c.layout : 1, store.PictureLayout());
    }
    // The layout printed last is offered first next time.
    PrintSettingsStore store;
    QuartersSource source;
    dialog->choose = [](PrintPaneContext& pane) { pane.layout = 3; };
    answerToFile();
    ASSERT_EQ(0, store.Print(kPrintModePictures, source));
    dialog->choose = nullptr;
    answerToFile();
    ASSERT_EQ(0, store.Print(kPrintModePictures, source));
    EXPECT_EQ(3, dialog->shownLayout);
}

// Layout 2 stretched: each sheet is one quarter of the picture over the
// whole printed page; mirrored, left and right swap.
TEST_F(PrintJobTest, TilesAreStretchedAndMirrored) {
    struct Case {
        uint8_t mirror;
        std::vector<uint32_t> colours; // the middle of each sheet
    };
    const Case cases[] = {
        {0, {kRedRGB, kBlueRGB, kGreenRGB, kYellowRGB}},
        {1, {kBlueRGB, kRedRGB, kYellowRGB, kGreenRGB}},
    };
    for (const Case& c : cases) {
        PrintSettingsStore store;
        QuartersSource source;
        dialog->choose = [](PrintPaneContext& pane) { pane.layout = 2; };
        answerToFile();
        // The job as the store makes it, with the pane's mirror choice.
        RPictureJob job(store, source, 2);
        job.mirror = c.mirror;
        store.SetUser(std::string("Ann"));
        ASSERT_TRUE(store.LoadExtension());
        ASSERT_EQ(0, job.Run(kPrintModePictures));
        const auto sheets = pages();
        ASSERT_EQ(4u, sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i)
            EXPECT_EQ(c.colours[i], sheets[i].at(sheets[i].width / 2, sheets[i].height / 2))
                << "mirror " << int(c.mirror) << " sheet " << i + 1;
        std::filesystem::remove_all(tmp.path() / "pages");
    }
}

// Unstretched, a square picture on the tall sheet (the test paper turned to
// landscape) keeps its shape: white above and below it.
TEST_F(PrintJobTest, UnstretchedPictureKeepsItsProportions) {
    PrintSettingsStore store;
    QuartersSource source;
    answerToFile();
    RPictureJob job(store, source, 1);
    job.stretch = 0;
    ASSERT_TRUE(store.LoadExtension());
    ASSERT_EQ(0, job.Run(kPrintModePictures));
    const auto sheets = pages();
    ASSERT_EQ(1u, sheets.size());
    const auto& s = sheets[0];
    ASSERT_GT(s.height, s.width);
    EXPECT_EQ(0xFFFFFFu, s.at(s.width / 2, s.height / 2 - s.width / 2 - 5));
    EXPECT_EQ(0xFFFFFFu, s.at(s.width / 2, s.height / 2 + s.width / 2 + 5));
    EXPECT_EQ(kRedRGB, s.at(s.width / 2 - 10, s.height / 2 - 10));
    EXPECT_EQ(kYellowRGB, s.at(s.width / 2 + 10, s.height / 2 + 10));
}

// The pane's copies and collating, or with no copies in the pane the
// print dialog's.
TEST_F(PrintJobTest, CopiesRepeatEachSheetOrTheWholeDocument) {
    struct Case {
        int32_t paneCopies;
        uint8_t collate;
        bool dialogCollate;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {2, 0, true, {kRedRGB, kRedRGB, kBlueRGB, kBlueRGB}},
        {2, 1, false, {kRedRGB, kBlueRGB, kRedRGB, kBlueRGB}},
        {0, 0, true, {kRedRGB, kBlueRGB, kRedRGB, kBlueRGB}},
        {0, 1, false, {kRedRGB, kRedRGB, kBlueRGB, kBlueRGB}},
    };
    for (const Case& c : cases) {
        PrintSettingsStore store;
        QuartersSource source;
        dialog->choose = [&](PrintPaneContext& pane) {
            pane.layout = 2;
            pane.tiles[0] = pane.tiles[1] = 1;
            pane.copies = c.paneCopies;
            pane.collate = c.collate;
        };
        answerToFile(2, c.dialogCollate);
        ASSERT_EQ(0, store.Print(kPrintModePictures, source));
        const auto sheets = pages();
        ASSERT_EQ(c.colours.size(), sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i)
            EXPECT_EQ(c.colours[i], sheets[i].at(sheets[i].width / 2, sheets[i].height / 2))
                << "pane copies " << c.paneCopies << " collate " << int(c.collate) << " sheet "
                << i + 1;
        // What was printed with is kept for the next print.
        EXPECT_EQ(store.SettingsFor(kPrintModePictures).collate,
                  c.paneCopies > 0 ? c.collate != 0 : c.dialogCollate);
        std::filesystem::remove_all(tmp.path() / "pages");
    }
}

TEST_F(PrintJobTest, NothingIsPrintedWithoutTheExtensionOrWhenCancelled) {
    PrintSettingsStore store;
    QuartersSource source;
    PrintSettingsStore::SetExtensionEntry(nullptr);
    answerToFile();
    EXPECT_EQ(1, store.Print(kPrintModePictures, source));
    EXPECT_EQ(0, dialog->answers.shown()) << "no dialog without the extension";
    // A failed load is tried again: with the extension back it prints.
    PrintSettingsStore::SetExtensionEntry(&getPDECallbackContext);
    EXPECT_EQ(0, store.Print(kPrintModePictures, source));
    EXPECT_EQ(1, dialog->answers.shown());
    // The dialog cancelled: nothing printed, the layout not remembered.
    std::filesystem::remove(pdf());
    pane().layout = 3;
    EXPECT_EQ(1, store.Print(kPrintModePictures, source)); // no answer left: cancel
    EXPECT_FALSE(std::filesystem::exists(pdf()));
    EXPECT_EQ(1, store.PictureLayout());
    // Neither pictures nor a known mode.
    EXPECT_EQ(1, store.Print(kPrintModeNone, source));
}

// The print dialog is the application's only window while it is up: it is
// told before and after, and the menus are a dialog's meanwhile; without
// the extension nothing is told.
TEST_F(PrintJobTest, TheApplicationIsToldAroundThePrintDialog) {
    struct Watch final : paintzonetest::FakePaintZone {
        void TellApplication(RMessage& m) override { said.push_back(std::to_string(m.messageId)); }
        void SetModalMenus(bool modal) override { said.push_back(modal ? "dialog's menus" : "menus back"); }
        std::vector<std::string> said;
    } watch;
    RPaintZoneServices* previous = SetPaintZoneServices(&watch);
    PrintSettingsStore store;
    QuartersSource source;
    dialog->choose = [&](PrintPaneContext&) { watch.said.push_back("dialog"); };
    answerToFile();
    EXPECT_EQ(0, store.Print(kPrintModePictures, source));
    EXPECT_EQ((std::vector<std::string>{"5578", "dialog's menus", "dialog", "menus back", "5573"}),
              watch.said);
    watch.said.clear();
    PrintSettingsStore::SetExtensionEntry(nullptr);
    PrintSettingsStore fresh;
    EXPECT_EQ(1, fresh.Print(kPrintModeSlideShows, source));
    EXPECT_TRUE(watch.said.empty());
    SetPaintZoneServices(previous);
}

// The settings of a printed job are the user's next time: the copies the
// dialog chose come back in a new run.
TEST_F(PrintJobTest, SettingsOfAPrintedJobAreSavedForTheUser) {
    {
        PrintSettingsStore store;
        store.SetUser(std::string("Ann"));
        QuartersSource source;
        answerToFile(3);
        ASSERT_EQ(0, store.Print(kPrintModePictures, source));
    }
    restart();
    PrintSettingsStore next;
    next.SetUser(std::string("Ann"));
    EXPECT_EQ(3, next.SettingsFor(kPrintModePictures).copies);
    EXPECT_EQ(plat::PrintDestination::File, next.SettingsFor(kPrintModePictures).destination);
    EXPECT_EQ(1, next.SettingsFor(kPrintModeSlideShows).copies);
}

// The orientation advice is the strings table's, shown only for a page
// across the sheet that is not.
TEST_F(PrintJobTest, TheOrientationAdviceComesFromThePrintStrings) {
    bundleStrings({{"PrintStrings.chooseLandscape", "Turn the page on its side!"}});
    struct Alerts final : RAlertService {
        int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                         int16_t) override {
            shown.push_back(std::string(text.cString() ? text.cString() : "") + "/" +
                            std::to_string(kind));
            return 1;
        }
        std::vector<std::string> shown;
    } alerts;
    RAlertService* previous = SetAlertService(&alerts);
    PrintSettingsStore store;
    QuartersSource source;
    RPrintJob job(store, source, 1, 1);
    EXPECT_EQ(0, job.OrientationCheck(1));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(1, job.OrientationCheck(0));
    EXPECT_EQ(std::vector<std::string>{"Turn the page on its side!/4"}, alerts.shown);
    SetAlertService(previous);
}

TEST(PrintJobPages, FirstAndLastPagesKeepTheirOrder) {
    PrintSettingsStore store;
    struct NoSource : RPrintSource {
        std::string JobName() override { return {}; }
        bool RenderPage(uint16_t, uint16_t*, dcRect*) override { return false; }
    } source;
    RPrintJob job(store, source, 4, 1);
    job.SetFirstPage(5);
    EXPECT_EQ(5, job.LastPage());
    EXPECT_EQ(1, job.Count());
    job.SetLastPage(9);
    EXPECT_EQ(5, job.Count());
    job.SetLastPage(3);
    EXPECT_EQ(3, job.FirstPage());
    EXPECT_EQ(3, job.CurrentPage());
    EXPECT_EQ(1, job.Count());
}

TEST(PrintJobPages, FitAroundGrowsTheCanvasToThePage) {
    struct Case {
        dcRect canvas, page, expected;
    };
    const Case cases[] = {
        {{0, 0, 90, 90}, {0, 0, 180, 90}, {-45, 0, 135, 90}},
        {{0, 0, 90, 90}, {0, 0, 90, 180}, {0, -45, 90, 135}},
        {{10, 10, 30, 20}, {0, 0, 40, 20}, {10, 10, 30, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FitAround(c.canvas, c.page));
}

} // namespace
