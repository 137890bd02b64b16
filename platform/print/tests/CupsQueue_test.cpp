// Printing through a real CUPS queue: a server of the test's own with a
// cups-pdf queue, reached by the session's lpstat and lp.
#include "platform/print/PrintSession.h"

#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/print/tests/CupsPdfQueue.h"
#include "platform/print/tests/PdfReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace plat {
namespace {

using testing::CupsPdfQueue;
using testing::TempFolder;

// Pages of the queue's output: three, each with a red square at its
// printable area's top-left corner.
void printThreePages(PrintSession& session, const std::string& printer) {
    PrintSettings s = session.defaultSettings();
    s.destination = PrintDestination::Printer;
    s.printerName = printer;
    s.jobName = "Three pages";
    ASSERT_EQ(session.beginDocument(s), kStatusOK);
    GraphicsPort* page = session.pagePort();
    ASSERT_NE(page, nullptr);
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(session.beginPage(), kStatusOK);
        page->setForeColor({255, 0, 0});
        page->paintRect({0, 0, 72, 72}, TransferMode::SrcCopy);
        ASSERT_EQ(session.endPage(), kStatusOK);
    }
    ASSERT_EQ(session.endDocument(), kStatusOK);
}

// One queue for the cases: CUPS takes a while to start.
class CupsQueue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        queue_ = new CupsPdfQueue;
    }
    static void TearDownTestSuite() {
        delete queue_;
        delete folder_;
    }
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << queue_->why();
        ASSERT_TRUE(queue_->usable()) << queue_->why();
        server_.emplace("CUPS_SERVER", queue_->server().c_str());
    }

    static TempFolder* folder_;
    static CupsPdfQueue* queue_;
    std::optional<testing::ScopedEnv> server_;
};
TempFolder* CupsQueue::folder_ = nullptr;
CupsPdfQueue* CupsQueue::queue_ = nullptr;

// The session lists the queue; a landscape A4 document comes out as three
// A4 sheets, each page turned onto the standing sheet as printers take
// it, the square at the top-left corner of the page as it was drawn (now
// the sheet's bottom-left). A Letter document comes out on Letter.
TEST_F(CupsQueue, ADocumentComesOutOfTheQueueOnItsOwnPaper) {
    struct Case {
        Paper paper;
        Orientation orientation;
        std::pair<int, int> sheet;
    } cases[] = {
        {paperA4(), Orientation::Landscape, {595, 842}},
        {paperLetter(), Orientation::Portrait, {612, 792}},
    };
    size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.name);
        PrintSessionOptions options;
        options.paper = c.paper;
        PrintSession session(options);
        bool listed = false;
        for (const PrinterInfo& p : session.printers())
            listed = listed || p.name == queue_->name();
        ASSERT_TRUE(listed) << "lpstat does not list " << queue_->name();
        PageFormat format = session.defaultPageFormat();
        format.orientation = c.orientation;
        ASSERT_EQ(session.setPageFormat(format), kStatusOK);
        printThreePages(session, queue_->name());
        ++printed;
        const auto pdfs =
            queue_->awaitOutput(printed, std::chrono::steady_clock::now() + std::chrono::minutes(2));
        ASSERT_EQ(pdfs.size(), printed) << queue_->errorLog();
        // cups-pdf names its files after the job: the newest is the last
        // written.
        std::filesystem::path pdf = pdfs.front();
        for (const auto& p : pdfs)
            if (std::filesystem::last_write_time(p) > std::filesystem::last_write_time(pdf))
                pdf = p;
        EXPECT_EQ(testing::pdfPageCount(pdf), 3);
        const testing::PageSize size = testing::pdfPageSize(pdf);
        EXPECT_EQ(std::make_pair(int(std::lround(size.width)), int(std::lround(size.height))),
                  c.sheet);

        const std::filesystem::path work = folder_->path() / ("png" + std::to_string(printed));
        std::filesystem::create_directories(work);
        const auto pages = testing::renderPdf(pdf, work, 36);
        ASSERT_EQ(pages.size(), 3u);
        // The square's middle, half an inch in from the page's corner past
        // the 18-point margins: 27 points from the two edges it touches.
        const int in = 27 / 2;
        const auto& first = pages.front();
        const bool turned = c.orientation == Orientation::Landscape;
        const int x = in, y = turned ? first.height - 1 - in : in;
        EXPECT_EQ(first.at(x, y) & 0xF0F0F0, 0xF00000u) << "at " << x << "," << y;
        // The opposite corner is white.
        EXPECT_EQ(first.at(first.width - 1 - in, turned ? in : first.height - 1 - in), 0xFFFFFFu);
    }
}

} // namespace
} // namespace plat
