/*
 * Runs whole print jobs against a fake CPUS-side spawner and a scripted dialog, then checks return
 * codes, the job record, the progress calls and the pixels of the PDF. A job is opened, optionally
 * shown to the dialog, given a printer port that is locked and made current, and then driven
 * through document and page calls that take no job argument. Because the session and the port list
 * are global, the fixture checks them before a test and takes them down after it. One test stands
 * apart and works out printed margins from a job record filled by hand.
 */
#include "framework/printing/dcPrint.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::testing::TempFolder;

// Pure red and blue, so that a rendered pixel can be compared exactly with 0xFF0000 or 0x0000FF.
constexpr dcColor kRed = dcColorFromRGB(255, 0, 0);
constexpr dcColor kBlue = dcColorFromRGB(0, 0, 255);

// Every phase the progress callback saw, and the call at which it cancels.
struct Progress {
    // In call order; the length doubles as the number of calls so far.
    std::vector<int32_t> phases;
    std::vector<int16_t> pages; // the job's current page at each page phase
    // Counted from 1. The default of -1 cancels nothing, since the count is at least 1 when it is
    // compared.
    int cancelAtCall = -1;
};

// The callback handed to dcBeginPrintDocument. It finds its Progress through the data pointer,
// notes the phase and answers 1 to go on or 0x10000 to cancel.
int32_t record(dcPrintJob* job, dcPrintProgress* progress, int32_t) {
    auto* p = static_cast<Progress*>(progress->data);
    p->phases.push_back(progress->phase);
    if (progress->phase == dcPrintPhasePage) p->pages.push_back(job->currentPage);
    // The closing call is the one that must arrive with inProgress already 0; a cancelled document
    // gets that call too.
    EXPECT_EQ(progress->inProgress, progress->phase == dcPrintPhaseDocumentEnds ? 0 : 1);
    // The phase was pushed above, so the size already counts this call: with cancelAtCall 3 the
    // third call is the one that answers 0x10000.
    return int(p->phases.size()) == p->cancelAtCall ? 0x10000 : 1;
}

// Gives a test an empty port list, no session, the small sheet and a dialog that answers from a
// queue. Helpers then open the job, make its port and draw the picture, in whatever order the test
// needs.
class PrintTest : public testing::Test {
  protected:
    // Ports and session outlive a test because they are global, so leftovers stop the test here
    // instead of confusing its results. Options must be in place before a job opens, because the
    // session is made with them.
    void SetUp() override {
        dcSetPort(0);
        dcGlobals& g = dcGetGlobals();
        ASSERT_EQ(-1, g.ports.usedHead) << "an earlier test left a port";
        ASSERT_EQ(nullptr, g.printSession) << "an earlier test left a print job open";
        dcSetPrintSessionOptions(smallSheetOptions(&cups));
        plat::setPrintDialog(dialog);
    }
    // The job goes first, since closing it also disposes of a printer port the test left open. The
    // picture is then unlocked and disposed of, and the options are emptied because they hold a
    // pointer to cups, which dies with the fixture. The port check comes last, when nothing should
    // remain.
    void TearDown() override {
        if (dcGetGlobals().printSession) dcClosePrintJob(&job);
        dcSetPort(0);
        // Zero means makePicture was not called.
        if (picture) {
            dcUnlockPort(picture);
            dcDisposePort(picture);
        }
        plat::setPrintDialog(nullptr);
        dcSetPrintSessionOptions({});
        EXPECT_EQ(-1, dcGetGlobals().ports.usedHead) << "a port was left";
    }

    // Opens the job and lets the dialog choose a PDF file and the copies.
    void openToFile(int16_t first, int16_t last, int16_t count, int copies = 1) {
        // The job must be open before the dialog is shown; without a session dcPrintDialog returns
        // 0.
        ASSERT_EQ(0, dcOpenPrintJob(&job, "Picture", first, last, count, 1, 0, 0));
        plat::ScriptedPrintDialog::Answer a;
        a.firstPage = 1;
        // Asking for all pages leaves the last page and the count as the open call set them, so -1
        // for an open-ended job survives the dialog.
        a.lastPage = plat::kPrintAllPages;
        a.copies = copies;
        a.destination = plat::PrintDestination::File;
        a.outputPath = pdf().string();
        dialog->push(a);
        // The dialog call answers 1 for accepted and 0 otherwise, unlike the calls here that
        // return 0 for success.
        ASSERT_EQ(1, dcPrintDialog(&job));
    }
    // The job's printer port, locked and current.
    uint16_t printerPort() {
        // Once this port exists the dialog and the landscape setting are refused, so both have to
        // come before it. EXPECT is used because gtest's ASSERT cannot stand in a function that
        // returns a value.
        const uint16_t i = dcNewPrinterPort(&job);
        EXPECT_NE(0, i);
        EXPECT_EQ(0, dcLockPort(i));
        EXPECT_NE(-1, dcSetPort(i));
        return i;
    }
    // A 90 x 40 picture: red on the left, blue on the right.
    void makePicture() {
        // Stays locked until TearDown, so that tests can copy from it at any time.
        picture = dcNewMemoryPort(90, 40, 32, nullptr, 0);
        ASSERT_NE(0, picture);
        ASSERT_EQ(0, dcLockPort(picture));
        const int32_t previous = dcSetPort(picture);
        dcFillRect({0, 0, 45, 40}, kRed, 0);
        dcFillRect({45, 0, 90, 40}, kBlue, 0);
        // Puts back the port that was current, so drawing the picture does not leave it as the
        // target.
        dcSetPort(uint16_t(previous));
    }
    // Lies in the temporary folder; tests of cancelled documents check that it does not exist.
    std::filesystem::path pdf() const { return tmp / "job.pdf"; }

    TempFolder tmp;
    plat::testing::FakeSpawner cups;
    // Shared with the print dialog setting, so a test can push further answers while the dialog is
    // installed.
    std::shared_ptr<plat::ScriptedPrintDialog> dialog =
        std::make_shared<plat::ScriptedPrintDialog>();
    dcPrintJob job;
    uint16_t picture = 0;
    Progress progress;
};

// A count must agree with a closed range: 3..5 is 5 - 3 + 1 = 3 pages, so 4 is refused while 3 and
// -1 (not stated) pass. A last page of -1 leaves the end open and lets the count be 7, but a first
// page of -1 with a last page of 5 is refused.
TEST_F(PrintTest, ThePageRangeMustHold) {
    struct Case {
        int16_t first, last, count;
        int32_t expected;
    } cases[] = {
        {3, 5, 4, dcErrPrintBadCall},  {3, 5, 3, 0},   {3, 5, -1, 0},
        {5, 3, 3, dcErrPrintBadCall},  {1, -1, 7, 0}, // open-ended
        {-1, 5, 5, dcErrPrintBadCall}, {-1, -1, 0, 0}, {2, 2, 1, 0},
    };
    for (const Case& c : cases) {
        dcPrintJob j;
        EXPECT_EQ(c.expected, dcOpenPrintJob(&j, "r", c.first, c.last, c.count, 1, 0, 0))
            << c.first << ".." << c.last << " count " << c.count;
        // The last error repeats the returned code, and is 0 after a success.
        EXPECT_EQ(c.expected, dcGetLastError());
        EXPECT_EQ(c.expected == 0, j.open == 1);
        // One job may be open at a time, so leaving this one open would make the next case fail.
        if (j.open) dcClosePrintJob(&j);
    }
}

// Page coordinates start at the printable corner, so the paper begins at minus the margin: 200 -
// 10 - 10 = 180 wide, and the sheet runs from -10 to 190. A null name becomes "Untitled".
TEST_F(PrintTest, OpenFillsTheJobFromThePageFormat) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, nullptr, 1, 2, 2, 1, 7, 8));
    EXPECT_STREQ(job.formatName, "Default");
    EXPECT_EQ(job.jobName, "Untitled");
    EXPECT_EQ(job.value1, 7);
    EXPECT_EQ(job.value2, 8);
    EXPECT_EQ((std::vector<int16_t>(job.pageRect, job.pageRect + 4)),
              (std::vector<int16_t>{0, 0, 180, 80}));
    EXPECT_EQ((std::vector<int16_t>(job.paperRect, job.paperRect + 4)),
              (std::vector<int16_t>{-10, -10, 190, 90}));
    EXPECT_EQ(job.resolution[0], 72);
    EXPECT_EQ(job.resolution[1], 72);
    EXPECT_NE(nullptr, job.session);
}

// Landscape turns the sheet before the printer port is made, and its page
// is a landscape sheet of the PDF; once the port is made the sheet stays.
TEST_F(PrintTest, LandscapeTurnsTheJobsSheetUntilItHasAPort) {
    plat::PrintSessionOptions tall = smallSheetOptions(&cups);
    tall.paper.width = 100;
    tall.paper.height = 200;
    // Replaces the options from SetUp before the job opens, giving an upright 100 x 200 sheet.
    dcSetPrintSessionOptions(tall);
    makePicture();
    openToFile(1, 1, 1);
    EXPECT_EQ((std::vector<int16_t>(job.pageRect, job.pageRect + 4)),
              (std::vector<int16_t>{0, 0, 80, 180}));
    ASSERT_EQ(0, dcSetPrintLandscape(&job, true));
    EXPECT_EQ((std::vector<int16_t>(job.pageRect, job.pageRect + 4)),
              (std::vector<int16_t>{0, 0, 180, 80}));
    EXPECT_EQ((std::vector<int16_t>(job.paperRect, job.paperRect + 4)),
              (std::vector<int16_t>{-10, -10, 190, 90}));
    const uint16_t port = printerPort();
    // The port was made for the turned sheet, so turning it back is now refused.
    EXPECT_EQ(dcErrPrintBadCall, dcSetPrintLandscape(&job, false));
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(0, dcCopyBitsScaled(port, picture, {0, 0, 180, 80}, {0, 0, 90, 40}, 0, 0));
    // Page 1 is the last of a 1..1 job, so its end reports dcErrPrintFinished, which here means
    // done and not failed.
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(0));
    ASSERT_EQ(0, dcEndPrintDocument());
    std::filesystem::create_directory(tmp / "pages");
    // At 72 dpi a pixel is a point, so the sheet comes out as 200 x 100 pixels. The halves meet at
    // x = 10 + 90 = 100, which puts 20 in the red and 180 in the blue.
    const auto pages = plat::testing::renderPdf(pdf(), tmp / "pages", 72);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 200);
    EXPECT_EQ(pages[0].height, 100);
    EXPECT_EQ(pages[0].at(20, 50), 0xFF0000u);
    EXPECT_EQ(pages[0].at(180, 50), 0x0000FFu);
}

// The printed page is the printable area in points; uneven margins across
// the sheet are made even by moving in the edge beside the smaller one,
// the other direction left as it is.
TEST(PrintedPage, TheMarginsAcrossTheSheetAreMadeEven) {
    struct Case {
        const char* what;
        int16_t page[4], paper[4], resolution;
        bool landscape;
        int16_t width, height;
        dcRect rect;
    };
    // In "right smaller" the left margin is 30 and the right 190 - 180 = 10, so the right edge
    // moves in by 20 to 160. In the landscape case the top margin is 4 and the bottom 20, so the
    // top edge moves to 16. At 300 dpi, 750 x 72 / 300 = 180, and 333 gives 79.92, which must come
    // out as 80.
    const Case cases[] = {
        {"even", {0, 0, 180, 80}, {-10, -10, 190, 90}, 72, false, 180, 80, {0, 0, 180, 80}},
        {"right smaller", {0, 0, 180, 80}, {-30, -10, 190, 90}, 72, false, 180, 80,
         {0, 0, 160, 80}},
        {"left smaller", {0, 0, 180, 80}, {-10, -5, 210, 95}, 72, false, 180, 80,
         {20, 0, 180, 80}},
        {"top smaller, landscape", {0, 0, 180, 80}, {-10, -4, 190, 100}, 72, true, 180, 80,
         {0, 16, 180, 80}},
        {"at 300 dpi", {0, 0, 750, 333}, {-125, -42, 875, 375}, 300, false, 180, 80,
         {0, 0, 180, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dcPrintJob job;
        std::copy(c.page, c.page + 4, job.pageRect);
        std::copy(c.paper, c.paper + 4, job.paperRect);
        job.resolution[0] = job.resolution[1] = c.resolution;
        const dcPrintedPage printed = dcPrintedPageOf(job, c.landscape);
        EXPECT_EQ(printed.width, c.width);
        EXPECT_EQ(printed.height, c.height);
        EXPECT_EQ(printed.rect, c.rect);
    }
}

// Square means the same value both ways. In the second list 300 x 600 is passed over and 150 wins
// over 144 and 72, wherever it stands in the list.
TEST_F(PrintTest, TheHighestSquareResolutionIsChosenWhenThereAreSeveral) {
    struct Case {
        std::vector<plat::Resolution> offered;
        int16_t expected;
    } cases[] = {
        {{{96, 96}}, 96},                                      // one: left as it is
        {{{72, 72}, {300, 600}, {150, 150}, {144, 144}}, 150}, // 300 x 600 is not square
        {{{100, 100}, {200, 400}}, 100},
    };
    for (const Case& c : cases) {
        plat::PrintSessionOptions o;
        o.spawner = &cups;
        o.resolutions = c.offered;
        o.paper = plat::paperLetter();
        // Set anew for each case, before the open that makes a session with it.
        dcSetPrintSessionOptions(o);
        dcPrintJob j;
        ASSERT_EQ(0, dcOpenPrintJob(&j, "r", 1, 1, 1, 1, 0, 0));
        EXPECT_EQ(j.resolution[0], c.expected);
        EXPECT_EQ(j.resolution[1], c.expected);
        // Letter's printable width is 576 points.
        EXPECT_EQ(j.pageRect[2], int16_t(576 * c.expected / 72));
        dcClosePrintJob(&j);
    }
}

// A refused open must touch neither the global session nor a record that is already open, or the
// first job would lose track of its port.
TEST_F(PrintTest, ASecondJobIsRefusedAndTheFirstKeepsItsSession) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "first", 1, 1, 1, 1, 0, 0));
    const uint16_t port = dcNewPrinterPort(&job);
    ASSERT_NE(0, port);
    // Kept to show that the refused open did not swap the session.
    dcPrintSession* first = dcGetGlobals().printSession;

    dcPrintJob second;
    EXPECT_EQ(dcErrPrintBadCall, dcOpenPrintJob(&second, "second", 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(0, second.open);
    EXPECT_EQ(first, dcGetGlobals().printSession);
    // Opening the same record again leaves it and its port alone.
    EXPECT_EQ(dcErrPrintBadCall, dcOpenPrintJob(&job, "again", 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(port, job.printerPort);
    EXPECT_EQ("first", job.jobName);

    // With the port disposed of first, closing leaves the last error at 0; closing over a live
    // port reports dcErrPrintBadCall instead.
    EXPECT_EQ(0, dcDisposePort(port));
    dcClosePrintJob(&job);
    EXPECT_EQ(0, dcGetLastError());
    EXPECT_EQ(0, dcOpenPrintJob(&second, "second", 1, 1, 1, 1, 0, 0));
    dcClosePrintJob(&second);
}

// Follows a complete job from the drawing to the pixels, once at the picture's own size and once
// doubled.
TEST_F(PrintTest, APicturePortPrintsToATwoPagePdf) {
    makePicture();
    openToFile(1, 2, 2);
    const uint16_t port = printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));

    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(0, dcCopyBits(port, picture, {0, 0, 90, 40}, {0, 0, 90, 40}, 0));
    ASSERT_EQ(0, dcEndPrintPage(0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(0, dcCopyBitsScaled(port, picture, {0, 0, 180, 80}, {0, 0, 90, 40}, 0, 0));
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(0));
    // A finished document still counts as begun: a further page answers dcErrPrintFinished, not
    // dcErrNoDocument, until the document is ended.
    EXPECT_EQ(dcErrPrintFinished, dcBeginPrintPage());
    ASSERT_EQ(0, dcEndPrintDocument());

    // Phase 0 as the document begins, 3 as a page begins and again as it ends, and 1 at the close:
    // 1 + 2 x 2 + 1 = 6 calls.
    EXPECT_EQ((std::vector<int32_t>{0, 3, 3, 3, 3, 1}), progress.phases);
    // The current page is already back to 0 when the callback hears that a page has ended.
    EXPECT_EQ((std::vector<int16_t>{1, 0, 2, 0}), progress.pages);
    EXPECT_EQ(2, job.pagesDone);
    EXPECT_TRUE(job.finished);
    EXPECT_FALSE(job.failed || job.cancelled);

    EXPECT_EQ(2, plat::testing::pdfPageCount(pdf()));
    std::filesystem::create_directory(tmp / "pages");
    const auto pages = plat::testing::renderPdf(pdf(), tmp / "pages", 72);
    ASSERT_EQ(2u, pages.size());
    // Page 1: the picture at its size inside the 10-point margin.
    EXPECT_EQ(0xFF0000u, pages[0].at(11, 11));
    EXPECT_EQ(0xFF0000u, pages[0].at(54, 49));
    EXPECT_EQ(0x0000FFu, pages[0].at(56, 11));
    EXPECT_EQ(0x0000FFu, pages[0].at(99, 49));
    EXPECT_EQ(0xFFFFFFu, pages[0].at(101, 30));
    EXPECT_EQ(0xFFFFFFu, pages[0].at(50, 51));
    // Page 2: the picture filling the printable area.
    EXPECT_EQ(0xFF0000u, pages[1].at(11, 89));
    EXPECT_EQ(0x0000FFu, pages[1].at(189, 11));
    EXPECT_EQ(0xFFFFFFu, pages[1].at(5, 50));
}

// Copies are not collated: two copies of pages 1 and 2 come as 1, 1, 2, 2. The caller draws each
// copy anew, so its loop must run until dcEndPrintPage stops returning 0 and not for a count of
// pages.
TEST_F(PrintTest, CopiesBeginEachPageThatManyTimes) {
    openToFile(1, 2, 2, 2);
    printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    std::vector<int16_t> numbers;
    int32_t end = 0;
    while (end == 0) {
        ASSERT_EQ(0, dcBeginPrintPage());
        // Read while the page is open, since the number goes back to 0 as the page ends.
        numbers.push_back(job.currentPage);
        end = dcEndPrintPage(0);
    }
    EXPECT_EQ(dcErrPrintFinished, end);
    EXPECT_EQ((std::vector<int16_t>{1, 1, 2, 2}), numbers);
    ASSERT_EQ(0, dcEndPrintDocument());
    EXPECT_EQ(4, plat::testing::pdfPageCount(pdf()));
}

// With last page and count both -1 the job cannot know its end, so dcEndPrintPage(0) keeps asking
// for more until the caller passes 1.
TEST_F(PrintTest, AnOpenEndedJobEndsAtThePageFlaggedLast) {
    openToFile(1, -1, -1);
    printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    for (int page = 1; page <= 2; ++page) {
        ASSERT_EQ(0, dcBeginPrintPage());
        EXPECT_EQ(page, job.currentPage);
        ASSERT_EQ(0, dcEndPrintPage(0));
    }
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(1));
    EXPECT_EQ(0, dcEndPrintDocument());
    EXPECT_EQ(3, plat::testing::pdfPageCount(pdf()));
}

// A cancel from the call at a page's end lets that end succeed and shows up at the next begin. The
// document stays begun, so dcEndPrintDocument is still needed; it reports the cancel and leaves no
// file.
TEST_F(PrintTest, ACancelAtTheFirstPageStopsThePrinting) {
    openToFile(1, 3, 3);
    printerPort();
    progress.cancelAtCall = 3; // document begins, page 1 begins, page 1 ends
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(0, dcEndPrintPage(0));
    EXPECT_TRUE(job.cancelled);
    EXPECT_EQ(dcErrPrintCancelled, dcBeginPrintPage());
    EXPECT_EQ(dcErrPrintCancelled, dcEndPrintDocument());
    EXPECT_EQ(dcPrintPhaseDocumentEnds, progress.phases.back());
    EXPECT_FALSE(std::filesystem::exists(pdf()));
    // The next document starts afresh.
    progress = {};
    // The same job and printer port serve again, and beginning clears the cancelled and finished
    // marks.
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    EXPECT_FALSE(job.cancelled || job.finished);
    ASSERT_EQ(0, dcBeginPrintPage());
}

// The second call is the one as page 1 begins. A cancel there reports dcErrPrintFailed and drops
// the document at once, so there is nothing left to end.
TEST_F(PrintTest, ACancelAsAPageBeginsFailsThePrinting) {
    openToFile(1, 3, 3);
    printerPort();
    progress.cancelAtCall = 2;
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    EXPECT_EQ(dcErrPrintFailed, dcBeginPrintPage());
    EXPECT_TRUE(job.failed && job.finished);
    EXPECT_EQ(dcErrNoDocument, dcBeginPrintPage());
}

TEST_F(PrintTest, ACancelAsTheDocumentBeginsMeansItDidNotBegin) {
    openToFile(1, 3, 3);
    printerPort();
    progress.cancelAtCall = 1;
    EXPECT_EQ(dcErrPrintCancelled, dcBeginPrintDocument(&progress, record, 0));
    EXPECT_TRUE(job.cancelled && job.finished);
    // The callback still gets its closing call, so whatever it set up in phase 0 can be taken
    // down.
    EXPECT_EQ((std::vector<int32_t>{0, 1}), progress.phases);
    EXPECT_EQ(dcErrNoDocument, dcBeginPrintPage());
}

// Unlike dcEndPrintDocument, cancelling is accepted while a page is open. It makes the closing
// progress call itself and leaves no document to end.
TEST_F(PrintTest, CancellingTheDocumentDropsIt) {
    openToFile(1, 3, 3);
    printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(0, dcCancelPrintDocument());
    EXPECT_TRUE(job.cancelled && job.finished);
    EXPECT_EQ(dcPrintPhaseDocumentEnds, progress.phases.back());
    EXPECT_EQ(dcErrNoDocument, dcEndPrintDocument());
    EXPECT_FALSE(std::filesystem::exists(pdf()));
}

// Both refusals leave the document as it was: after the page is ended and the printer port is
// current again, the same call succeeds.
TEST_F(PrintTest, EndingTheDocumentNeedsThePrinterPortCurrent) {
    makePicture();
    openToFile(1, 1, 1);
    const uint16_t port = printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(dcErrPageBegun, dcEndPrintDocument());
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(0));
    dcSetPort(picture);
    EXPECT_EQ(dcErrNoPort, dcEndPrintDocument());
    dcSetPort(port);
    EXPECT_EQ(0, dcEndPrintDocument());
}

// Checks which code wins at each stage: no session gives dcErrPrintBadCall, a session without a
// document dcErrNoDocument, and after that the page's own state decides.
TEST_F(PrintTest, CallsOutOfOrder) {
    // Without a session.
    EXPECT_EQ(dcErrPrintBadCall, dcBeginPrintDocument(nullptr, nullptr, 0));
    EXPECT_EQ(dcErrPrintBadCall, dcBeginPrintPage());
    EXPECT_EQ(dcErrPrintBadCall, dcEndPrintPage(0));
    EXPECT_EQ(dcErrPrintBadCall, dcEndPrintDocument());
    EXPECT_EQ(dcErrPrintBadCall, dcCancelPrintDocument());
    // The dialog's 0 alone does not tell a refusal from a user's no; the reason is in
    // dcGetLastError.
    EXPECT_EQ(0, dcPrintDialog(&job));
    EXPECT_EQ(dcErrNoSession, dcGetLastError());
    // Without a document.
    openToFile(1, 1, 1);
    // No printer port exists yet either, but the absent document is what gets reported.
    EXPECT_EQ(dcErrNoDocument, dcBeginPrintPage());
    EXPECT_EQ(dcErrNoDocument, dcEndPrintPage(0));
    EXPECT_EQ(dcErrNoDocument, dcEndPrintDocument());
    EXPECT_EQ(dcErrNoDocument, dcCancelPrintDocument());
    printerPort();
    EXPECT_EQ(0, dcPrintDialog(&job));
    EXPECT_EQ(dcErrJobHasPort, dcGetLastError());
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    EXPECT_EQ(dcErrDocumentBegun, dcBeginPrintDocument(nullptr, nullptr, 0));
    EXPECT_EQ(dcErrNoPage, dcEndPrintPage(0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(dcErrPageBegun, dcBeginPrintPage());
}

// Each answer builds on what the previous one left in the job, so the order of the pushes matters.
TEST_F(PrintTest, TheDialogSetsRangeAndCopiesOrChangesNothing) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "d", 1, 5, 5, 1, 0, 0));
    plat::ScriptedPrintDialog::Answer all;
    all.firstPage = 2;
    all.copies = 3;
    dialog->push(all);
    EXPECT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(2, job.firstPage);
    EXPECT_EQ(5, job.lastPage); // all pages: last and count stay
    EXPECT_EQ(5, job.pageCount);
    EXPECT_EQ(3, job.copies);
    plat::ScriptedPrintDialog::Answer some;
    some.firstPage = 2;
    some.lastPage = 3;
    dialog->push(some);
    EXPECT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(3, job.lastPage);
    // Pages 2..3 give a new count of 3 - 2 + 1 = 2.
    EXPECT_EQ(2, job.pageCount);
    plat::ScriptedPrintDialog::Answer no;
    no.accept = false;
    dialog->push(no);
    EXPECT_EQ(0, dcPrintDialog(&job));
    EXPECT_EQ(3, job.lastPage);
    plat::ScriptedPrintDialog::Answer wild;
    // Larger than 32767, the most an int16_t page number can hold, so the answer is refused as a
    // whole and the last page stays 3.
    wild.lastPage = 40000;
    dialog->push(wild);
    EXPECT_EQ(0, dcPrintDialog(&job));
    EXPECT_EQ(plat::kStatusParam, dcGetLastError());
    EXPECT_EQ(3, job.lastPage);
    plat::setPrintDialog(nullptr);
    EXPECT_EQ(0, dcPrintDialog(&job));
    EXPECT_EQ(plat::kPrintDialogUnavailable, dcGetLastError());
}

// No dialog is shown, so the document goes to the default printer, handed over by a single lp call
// that names the printer and the job.
TEST_F(PrintTest, APrinterReceivesTheDocumentThroughLp) {
    cups.printers({"Office"}, "Office");
    cups.answer("lp", "", {plat::kStatusOK, 0, ""});
    ASSERT_EQ(0, dcOpenPrintJob(&job, "To the printer", 1, 1, 1, 1, 0, 0));
    printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(0));
    ASSERT_EQ(0, dcEndPrintDocument());
    const auto lp = cups.callsOf("lp");
    ASSERT_EQ(1u, lp.size());
    EXPECT_EQ("Office", lp[0][2]);
    EXPECT_EQ("To the printer", lp[0][4]);
}

// Pages print normally without a destination; the lack of one shows when the document is ended and
// delivered. That failure still makes the closing call and uses up the document.
TEST_F(PrintTest, AFailedDeliveryEndsTheDocumentWith10807) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "nowhere", 1, 1, 1, 1, 0, 0)); // no printer, no file
    printerPort();
    ASSERT_EQ(0, dcBeginPrintDocument(&progress, record, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(0));
    EXPECT_EQ(dcErrCannotMake, dcEndPrintDocument());
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(dcPrintPhaseDocumentEnds, progress.phases.back());
    EXPECT_EQ(dcErrNoDocument, dcEndPrintDocument());
}

// Leaving the port open is reported through the last error, yet the close is carried out in full:
// port gone, no current port, no session.
TEST_F(PrintTest, ClosingDisposesOfAPrinterPortLeftOpen) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "left", 1, 1, 1, 1, 0, 0));
    const uint16_t port = printerPort();
    dcClosePrintJob(&job);
    EXPECT_EQ(dcErrPrintBadCall, dcGetLastError());
    EXPECT_EQ(nullptr, dcPortAt(port));
    EXPECT_EQ(0, dcGetPort());
    EXPECT_EQ(0, job.open);
    EXPECT_EQ(nullptr, dcGetGlobals().printSession);
}

// The job borrows the front window's title and must return it both on closing and when the open
// fails.
TEST_F(PrintTest, TheFrontWindowShowsTheJobNameWhileTheJobIsOpen) {
    // Starts from an empty window server so that the window made here is the front one.
    plat::resetWindowServer();
    plat::WindowServer& ws = plat::windowServer();
    plat::WindowSpec spec;
    spec.content = {20, 40, 220, 240};
    plat::WindowRef w = ws.createWindow(spec);
    ASSERT_NE(nullptr, w);
    ws.setTitle(w, "My picture");
    ws.show(w);
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Printing", 1, 1, 1, 1, 0, 0));
    EXPECT_EQ("Printing", w->title());
    dcClosePrintJob(&job);
    EXPECT_EQ("My picture", w->title());

    // A page format the session refuses (margins wider than the sheet): the
    // open fails with its status, gives the title back and keeps no session.
    plat::PrintSessionOptions noRoom = smallSheetOptions(&cups);
    // Together 240 points of margin on a sheet 200 wide, which leaves no printable width.
    noRoom.paper.marginLeft = noRoom.paper.marginRight = 120;
    dcSetPrintSessionOptions(noRoom);
    EXPECT_EQ(plat::kStatusParam, dcOpenPrintJob(&job, "Printing", 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(plat::kStatusParam, dcGetLastError());
    EXPECT_EQ("My picture", w->title());
    EXPECT_EQ(0, job.open);
    EXPECT_TRUE(job.jobName.empty());
    EXPECT_EQ(nullptr, dcGetGlobals().printSession);
    ws.disposeWindow(w);
}

} // namespace
