/*
 * Drives a print session from page format to delivered PDF and checks both the status codes and
 * the pixels that come out. Sessions get a FakeSpawner, so lpstat and lp are answered from a
 * table, while pdfinfo and pdftoppm really run, through systemSpawner, to read the saved PDF back.
 * A document goes through beginDocument, then beginPage and endPage for each page, then
 * endDocument, which is where it is delivered and where delivery errors show. The 200 x 100 sheet
 * at 72 dpi lets drawing coordinates, PDF points and rendered pixels be compared by adding the
 * 10-point margin.
 */
#include "platform/print/PrintSession.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using testing::FakeSpawner;
using testing::TempFolder;

// A small sheet of whole points: 200 x 100 with 10-point margins.
Paper testPaper() {
    Paper p{"Test", 200, 100};
    // Leaves a printable area of 180 x 80 points (200 - 10 - 10 by 100 - 10 - 10). The port sizes
    // and drawing coordinates below rest on these numbers.
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 10;
    return p;
}

// At the default 72 x 72 one dot is one point. The options hold the spawner as a bare pointer, so
// the tests declare the spawner before the session and it outlives it.
PrintSessionOptions testOptions(Spawner* spawner, std::vector<Resolution> r = {{72, 72}}) {
    PrintSessionOptions o;
    o.spawner = spawner;
    o.resolutions = std::move(r);
    o.paper = testPaper();
    return o;
}

// In landscape the sheet lies turned a quarter anticlockwise: its sides
// swap, and its right margin is on top.
TEST(PageFormat, RectanglesAreInDotsAroundThePrintableArea) {
    // Four different margins, so that a mix-up of two sides changes the result.
    Paper uneven{"Uneven", 200, 100};
    uneven.marginLeft = 10;
    uneven.marginTop = 20;
    uneven.marginRight = 30;
    uneven.marginBottom = 40;
    // Rectangles have their origin at the printable area's corner, so the sheet starts at negative
    // coordinates. At 144 x 288 dpi the 180 x 80 points become 360 x 320 dots and the margins 20
    // and 40. For the uneven sheet in landscape the sides are 100 x 200, the old top margin (20)
    // is on the left and the old right margin (30) on top: the area is 100 - 20 - 40 = 40 wide and
    // 200 - 30 - 10 = 160 high.
    struct Case {
        Paper paper;
        Resolution res;
        Orientation orientation;
        RectD page, sheet;
    } cases[] = {
        {testPaper(), {72, 72}, Orientation::Portrait, {0, 0, 180, 80}, {-10, -10, 190, 90}},
        {testPaper(), {144, 288}, Orientation::Portrait, {0, 0, 360, 320}, {-20, -40, 380, 360}},
        {uneven, {72, 72}, Orientation::Portrait, {0, 0, 160, 40}, {-10, -20, 190, 80}},
        {uneven, {72, 72}, Orientation::Landscape, {0, 0, 40, 160}, {-20, -30, 80, 170}},
    };
    for (const Case& c : cases) {
        const PageFormat f{c.paper, c.res, c.orientation};
        EXPECT_EQ(f.validate(), kStatusOK);
        const RectD page = f.pageRect(), paper = f.paperRect();
        EXPECT_DOUBLE_EQ(page.right, c.page.right);
        EXPECT_DOUBLE_EQ(page.bottom, c.page.bottom);
        EXPECT_DOUBLE_EQ(paper.left, c.sheet.left);
        EXPECT_DOUBLE_EQ(paper.top, c.sheet.top);
        EXPECT_DOUBLE_EQ(paper.right, c.sheet.right);
        EXPECT_DOUBLE_EQ(paper.bottom, c.sheet.bottom);
    }
}

// Each refused format breaks one rule. The poster is 1200 * 2400 / 72 = 40,000 dots a side, above
// the 16-bit limit of 32,767; A4 at 300 dpi is about 2480 x 3508 and passes.
TEST(PageFormat, RefusesSheetsWithoutRoomAndWildResolutions) {
    Paper noRoom = testPaper();
    // Left and right margins of 100 use up the whole 200-point width.
    noRoom.marginLeft = noRoom.marginRight = 100;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((PageFormat{noRoom, {72, 72}}.validate()), kStatusParam);
    EXPECT_EQ((PageFormat{testPaper(), {0, 72}}.validate()), kStatusParam);
    EXPECT_EQ((PageFormat{testPaper(), {72, 9600}}.validate()), kStatusParam);
    // A poster of 1,200 points at 2400 dpi no longer fits 16-bit coordinates.
    EXPECT_EQ((PageFormat{Paper{"Poster", 1200, 1200}, {2400, 2400}}.validate()), kStatusParam);
    EXPECT_EQ((PageFormat{paperA4(), {300, 300}}.validate()), kStatusOK);
}

TEST(Paper, TheStandardPapersAndTheirLookUpByName) {
    struct Case {
        const char* name;
        double width, height;
    } cases[] = {{"A4", 595.28, 841.89}, {"Letter", 612, 792}, {"Legal", 612, 1008}};
    const std::vector<Paper> papers = standardPapers();
    // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(std::size(cases), papers.size());
    for (size_t i = 0; i < papers.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, papers[i].name) << "listed in order";
        EXPECT_DOUBLE_EQ(c.width, papers[i].width);
        EXPECT_DOUBLE_EQ(c.height, papers[i].height);
        for (double margin : {papers[i].marginLeft, papers[i].marginTop, papers[i].marginRight,
                              papers[i].marginBottom})
            EXPECT_DOUBLE_EQ(18, margin);
        const std::optional<Paper> found = standardPaper(c.name);
        ASSERT_TRUE(found);
        EXPECT_DOUBLE_EQ(c.height, found->height);
        EXPECT_EQ((PageFormat{papers[i], {300, 300}}.validate()), kStatusOK);
    }
    // The name must match exactly: another case, a longer name or a trailing space finds nothing.
    for (const char* unknown : {"", "Test", "a4", "US Letter", "Legal "})
        EXPECT_FALSE(standardPaper(unknown)) << '"' << unknown << '"';
}

TEST(PrintSettings, CopiesAndRangesAreChecked) {
    PrintSettings s;
    EXPECT_EQ(s.validate(), kStatusOK);
    s.copies = 0;
    EXPECT_EQ(s.validate(), kStatusParam);
    // Copies are valid again, so the refusals that follow can come only from the page range.
    s.copies = 2;
    s.firstPage = 3;
    s.lastPage = 2;
    EXPECT_EQ(s.validate(), kStatusParam);
    // One past the highest last page allowed.
    s.lastPage = kPrintAllPages + 1;
    EXPECT_EQ(s.validate(), kStatusParam);
}

TEST(PrintSession, TheDefaultPrinterIsCurrentAndWithoutPrintersTheFileIs) {
    FakeSpawner cups;
    // The default is listed second, so a session that simply took the first printer would fail
    // here.
    cups.printers({"Office", "Den"}, "Den");
    PrintSession withPrinters(testOptions(&cups));
    EXPECT_EQ(withPrinters.currentPrinter(), "Den");
    EXPECT_EQ(withPrinters.defaultSettings().destination, PrintDestination::Printer);

    // With no answers set, the fake reports kStatusFileNotFound for lpstat, as if the program were
    // not installed. The session must cope with that and fall back to the file.
    FakeSpawner none;
    PrintSession alone(testOptions(&none));
    EXPECT_EQ(alone.currentPrinter(), "");
    EXPECT_EQ(alone.defaultSettings().destination, PrintDestination::File);
}

// Draws two pages, a red square on the first and a blue bar on the second.
void printTwoPages(PrintSession& session) {
    // The port is fetched once and serves both pages. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    GraphicsPort* page = session.pagePort();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(session.beginPage(), kStatusOK);
    page->setForeColor({255, 0, 0});
    page->paintRect({0, 0, 20, 20}, TransferMode::SrcCopy);
    ASSERT_EQ(session.endPage(), kStatusOK);
    ASSERT_EQ(session.beginPage(), kStatusOK);
    page->setForeColor({0, 0, 255});
    // The last 10 x 10 dots of the 180 x 80 area, which land at 180 to 190 across and 80 to 90
    // down on the sheet.
    page->paintRect({170, 70, 180, 80}, TransferMode::SrcCopy);
    ASSERT_EQ(session.endPage(), kStatusOK);
}

TEST(PrintSession, SavesATwoPagePdfThatRendersThePages) {
    TempFolder tmp;
    FakeSpawner none;
    PrintSession session(testOptions(&none));
    // The port has the printable area's size before a document is begun.
    EXPECT_EQ(session.pagePort()->portRect().width(), 180);
    EXPECT_EQ(session.pagePort()->portRect().height(), 80);
    PrintSettings s = session.defaultSettings();
    s.jobName = "Two pages";
    s.outputPath = (tmp / "out.pdf").string();
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    printTwoPages(session);
    ASSERT_EQ(session.endDocument(), kStatusOK);

    EXPECT_EQ(testing::pdfPageCount(tmp / "out.pdf"), 2);
    // renderPdf collects each .ppm it finds in its work folder, so it gets an empty one of its
    // own.
    std::filesystem::create_directory(tmp / "png");
    // At 72 dpi a pixel is a point, so the page comes out as 200 x 100 pixels.
    const auto pages = testing::renderPdf(tmp / "out.pdf", tmp / "png", 72);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 200);
    EXPECT_EQ(pages[0].height, 100);
    // The printable area starts 10 points in from the sheet's corner.
    EXPECT_EQ(pages[0].at(12, 12), 0xFF0000u);
    // The 20-dot square covers 10 to 30 on the sheet: 28 is inside, 32 outside. Samples keep off
    // the edges, where rounding could decide the colour.
    EXPECT_EQ(pages[0].at(28, 28), 0xFF0000u);
    EXPECT_EQ(pages[0].at(32, 32), 0xFFFFFFu);
    EXPECT_EQ(pages[0].at(5, 5), 0xFFFFFFu);
    // Each page starts white again.
    EXPECT_EQ(pages[1].at(15, 15), 0xFFFFFFu);
    EXPECT_EQ(pages[1].at(185, 85), 0x0000FFu);
    EXPECT_EQ(pages[1].at(175, 75), 0xFFFFFFu);
}

// A landscape page is a landscape sheet of the PDF, its printable area
// inside the turned margins.
TEST(PrintSession, ALandscapePageIsALandscapeSheet) {
    TempFolder tmp;
    FakeSpawner none;
    PrintSession session(testOptions(&none));
    PageFormat landscape = session.defaultPageFormat();
    // Turned, this sheet is 200 x 100 with even margins, so the port is again 180 x 80.
    landscape.paper = {"Tall", 100, 200};
    landscape.paper.marginLeft = landscape.paper.marginTop = 10;
    landscape.paper.marginRight = landscape.paper.marginBottom = 10;
    landscape.orientation = Orientation::Landscape;
    ASSERT_EQ(session.setPageFormat(landscape), kStatusOK);
    EXPECT_EQ(session.pagePort()->portRect().width(), 180);
    EXPECT_EQ(session.pagePort()->portRect().height(), 80);
    PrintSettings s = session.defaultSettings();
    s.outputPath = (tmp / "out.pdf").string();
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    ASSERT_EQ(session.beginPage(), kStatusOK);
    GraphicsPort* page = session.pagePort();
    page->setForeColor({255, 0, 0});
    page->paintRect({170, 70, 180, 80}, TransferMode::SrcCopy); // the area's far corner
    ASSERT_EQ(session.endPage(), kStatusOK);
    ASSERT_EQ(session.endDocument(), kStatusOK);

    std::filesystem::create_directory(tmp / "png");
    const auto pages = testing::renderPdf(tmp / "out.pdf", tmp / "png", 72);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 200);
    EXPECT_EQ(pages[0].height, 100);
    // The area's far corner lies at 180 to 190 by 80 to 90; (195, 95) is already in the margin.
    EXPECT_EQ(pages[0].at(185, 85), 0xFF0000u);
    EXPECT_EQ(pages[0].at(195, 95), 0xFFFFFFu);
}

TEST(PrintSession, HandsThePdfToLpForTheChosenPrinterAndRemovesIt) {
    FakeSpawner cups;
    cups.printers({"Office"}, "Office");
    // An empty first argument makes this the fallback answer for lp, whatever option comes first.
    cups.answer("lp", "", {kStatusOK, 0, "request id is Office-7\n"});
    std::string handed;
    bool wasPdf = false;
    // The file is gone once endDocument returns, so its contents have to be looked at while lp is
    // being called.
    cups.onRun = [&](const std::vector<std::string>& argv) {
        if (argv[0] != "lp") return;
        handed = argv.back();
        wasPdf = testing::readText(handed).rfind("%PDF", 0) == 0;
    };
    PrintSession session(testOptions(&cups));
    PrintSettings s = session.defaultSettings();
    s.jobName = "Picture";
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    printTwoPages(session);
    ASSERT_EQ(session.endDocument(), kStatusOK);
    const auto lp = cups.callsOf("lp");
    ASSERT_EQ(lp.size(), 1u);
    // The arguments are the program, two options each followed by its value (printer at 2, job
    // name at 4), and the PDF's path last.
    EXPECT_EQ(lp[0][2], "Office");
    EXPECT_EQ(lp[0][4], "Picture");
    EXPECT_EQ(lp[0].size(), 6u); // "Test" is no paper printers know by name
    EXPECT_TRUE(wasPdf);
    EXPECT_FALSE(std::filesystem::exists(handed));
}

TEST(PrintSession, DeliveryFailures) {
    struct Case {
        const char* what;
        std::vector<std::string> printers;
        int lpExit;
        PrintDestination destination;
        std::string printer;
        bool outputPath;
        Status expected;
    } cases[] = {
        {"no printer known", {}, 0, PrintDestination::Printer, "", false, kPrintNoDefaultPrinter},
        {"a printer CUPS does not list",
         {"Office"},
         0,
         PrintDestination::Printer,
         "Other",
         false,
         kPrintNoDefaultPrinter},
        {"lp fails", {"Office"}, 2, PrintDestination::Printer, "", false, kPrintGeneralError},
        {"a file without a path", {}, 0, PrintDestination::File, "", false, kPrintNoDefaultPrinter},
    };
    for (const Case& c : cases) {
        FakeSpawner cups;
        cups.printers(c.printers, c.printers.empty() ? "" : c.printers[0]);
        // The program itself starts, so a failure comes only from its exit code.
        cups.answer("lp", "", {kStatusOK, c.lpExit, ""});
        PrintSession session(testOptions(&cups));
        PrintSettings s = session.defaultSettings();
        s.destination = c.destination;
        // Otherwise the session's own default stays: the listed printer, or none when the list is
        // empty.
        if (!c.printer.empty()) s.printerName = c.printer;
        // Beginning and drawing succeed even when the destination is unusable; the error appears
        // at endDocument and stays readable through error().
        ASSERT_EQ(session.beginDocument(s), kStatusOK) << c.what;
        printTwoPages(session);
        EXPECT_EQ(session.endDocument(), c.expected) << c.what;
        EXPECT_EQ(session.error(), c.expected) << c.what;
    }
}

TEST(PrintSession, AFailedSaveLeavesTheOldFile) {
    TempFolder tmp;
    testing::writeText(tmp / "out.pdf", "old");
    FakeSpawner none;
    PrintSession session(testOptions(&none));
    PrintSettings s = session.defaultSettings();
    // The folder "missing" is never created, so the PDF cannot be written there.
    s.outputPath = (tmp / "missing" / "out.pdf").string();
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    printTwoPages(session);
    EXPECT_EQ(session.endDocument(), kStatusFileNotFound);
    EXPECT_EQ(testing::readText(tmp / "out.pdf"), "old");
}

TEST(PrintSession, PhasesOutOfOrderAndStickyErrors) {
    TempFolder tmp;
    FakeSpawner none;
    PrintSession session(testOptions(&none));
    // A call out of phase is refused but leaves no lasting error: beginDocument below still
    // succeeds.
    EXPECT_EQ(session.beginPage(), kPrintOutOfScope);
    EXPECT_EQ(session.endPage(), kPrintOutOfScope);
    EXPECT_EQ(session.endDocument(), kPrintOutOfScope);
    PrintSettings s = session.defaultSettings();
    s.outputPath = (tmp / "out.pdf").string();
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    EXPECT_EQ(session.beginDocument(s), kPrintOutOfScope);
    ASSERT_EQ(session.beginPage(), kStatusOK);
    EXPECT_EQ(session.beginPage(), kPrintOutOfScope);
    // A document cannot end while a page is open.
    EXPECT_EQ(session.endDocument(), kPrintOutOfScope);
    // An error set on the session does stick: the calls after it return it instead of their own
    // result, and nothing is written.
    session.setError(kPrintCancelled);
    EXPECT_EQ(session.endPage(), kPrintCancelled);
    EXPECT_EQ(session.beginPage(), kPrintCancelled);
    EXPECT_EQ(session.endDocument(), kPrintCancelled);
    EXPECT_FALSE(std::filesystem::exists(tmp / "out.pdf"));
}

TEST(PrintSession, ACancelledDocumentDeliversNothing) {
    FakeSpawner cups;
    cups.printers({"Office"}, "Office");
    cups.answer("lp", "", {kStatusOK, 0, ""});
    PrintSession session(testOptions(&cups));
    ASSERT_EQ(session.beginDocument(session.defaultSettings()), kStatusOK);
    ASSERT_EQ(session.beginPage(), kStatusOK);
    // Cancels with a page still open; no endPage is needed first.
    session.cancelDocument();
    EXPECT_FALSE(session.documentBegun());
    EXPECT_EQ(session.endDocument(), kPrintOutOfScope);
    EXPECT_TRUE(cups.callsOf("lp").empty());
    // A new document can begin after the cancel.
    EXPECT_EQ(session.beginDocument(session.defaultSettings()), kStatusOK);
}

TEST(PrintDialog, ScriptedAnswersAndNoDialog) {
    FakeSpawner none;
    PrintSession session(testOptions(&none));
    PrintSettings s = session.defaultSettings();
    // Starts as true, so that the false seen below must have been written by the call.
    bool accepted = true;
    // The dialog is shared by the whole process, so it is cleared here and again at the end to
    // keep this test apart from others.
    setPrintDialog(nullptr);
    EXPECT_EQ(runPrintDialog(session, s, &accepted), kPrintDialogUnavailable);
    EXPECT_FALSE(accepted);

    auto dialog = std::make_shared<ScriptedPrintDialog>();
    ScriptedPrintDialog::Answer yes;
    yes.firstPage = 2;
    yes.lastPage = 4;
    yes.copies = 3;
    yes.destination = PrintDestination::File;
    yes.outputPath = "/tmp/x.pdf";
    // Answers are used in the order they are pushed: the first run accepts, the second declines.
    dialog->push(yes);
    ScriptedPrintDialog::Answer no;
    no.accept = false;
    dialog->push(no);
    setPrintDialog(dialog);
    EXPECT_EQ(runPrintDialog(session, s, &accepted), kStatusOK);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(s.firstPage, 2);
    EXPECT_EQ(s.lastPage, 4);
    EXPECT_EQ(s.copies, 3);
    EXPECT_EQ(s.outputPath, "/tmp/x.pdf");
    EXPECT_EQ(runPrintDialog(session, s, &accepted), kStatusOK);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(s.copies, 3); // a cancelled dialog changes nothing
    setPrintDialog(nullptr);
}

} // namespace
} // namespace plat
