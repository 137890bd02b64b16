/*
 * Drives the print dialog and the page setup window against a fake CUPS, scripted file dialogs and
 * a temporary home folder. Some tests build a window directly and feed control notices to
 * handle(), with no event loop, then read message() and chosen(). Others open a job and call
 * dcPrintDialog(), which runs the dialog modally; an observer set beforehand posts the clicks and
 * keys that the dialog then takes from the event queue. Two go on to print and look at the lp call
 * or the PDF that results. The services, session options and open job are global, so the fixture
 * installs them before each test and takes them down after it.
 */
#include "framework/printing/wkxPrintDialog.h"

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxTextList.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/navigation/wkxNavDialogs.h"
#include "framework/navigation/wkxNavWindow.h"
#include "framework/printing/dcPrint.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/printing/wkxDigitsEditor.h"
#include "framework/printing/wkxPageSetupDialog.h"
#include "framework/tests/files/TempTree.h"
#include "framework/tests/navigation/DialogSteps.h"
#include "framework/tests/printing/PrintResources.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/navigation/ScriptedNav.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Step = wkxPrintDialogWindow::Step;
using plat::NavStep;

// Finds nothing for any type and id, which stands for a program whose dialog resources are absent.
struct NoResources final : plat::ResourceSource {
    std::optional<std::vector<uint8_t>> get(uint32_t, int16_t) const override {
        return std::nullopt;
    }
};

// Input as the display reports it, so that the live mouse and keyboard
// follow it.
void deliver(plat::InputEvent::Kind kind, uint8_t c, uint8_t virtualCode, dcPoint global = {}) {
    plat::InputEvent in;
    in.kind = kind;
    in.charCode = c;
    in.keyCode = virtualCode;
    // The platform's point is given vertical first, so the two coordinates change places here.
    in.where = {global.y, global.x};
    plat::events().deliverInput(in);
}
// Both halves of the stroke are queued, so the live keyboard state shows no key held once they
// have been handled.
void postKey(uint8_t c, uint8_t virtualCode) {
    deliver(plat::InputEvent::Kind::KeyDown, c, virtualCode);
    deliver(plat::InputEvent::Kind::KeyUp, c, virtualCode);
}
void postReturn() {
    postKey(13, 0x24);
}
void postEscape() {
    postKey(27, 0x35);
}

// A press of the mouse at a point of the dialog's content.
void postClick(wkxWindow& w, dcPoint local) {
    // Input events carry global coordinates, so the window must already be where it will stay when
    // the click is posted.
    const dcPoint g = w.localToGlobal(local);
    deliver(plat::InputEvent::Kind::MouseDown, 0, 0, g);
    deliver(plat::InputEvent::Kind::MouseUp, 0, 0, g);
}

// The middle of a row of the destinations list.
dcPoint rowPoint(wkxPrintDialogWindow& d, int row) {
    // Rows count from 1. With cells 18 high, row 2 gives top + 18 + 9, the middle of the second
    // cell. No scroll offset is added, so the point is right only while the list shows its first
    // row at the top.
    const dcRect b = d.destinations()->getBounds();
    const int h = d.destinations()->record().cellHeight();
    return {int16_t(b.left + 20), int16_t(b.top + (row - 1) * h + h / 2)};
}

// The notice a press of Print produces, for tests that call handle() themselves instead of running
// the loop.
wkxControlNotice printPressed() {
    return {kwkxNoticeButtonPressed, kwkxPrintButton, 0};
}

// Everything the dialog reaches outside itself is replaced here: resources, printers, file dialogs
// and the home folder. The members outlive SetUp and TearDown, which matters because the global
// setters are handed plain pointers to resources and cups.
struct PrintDialogTest : WindowFixture {
    PrintFolderResources resources;
    TempTree tmp; // also HOME and the XDG folders
    plat::testing::FakeSpawner cups;
    std::shared_ptr<plat::ScriptedNavService> nav = std::make_shared<plat::ScriptedNavService>();
    std::shared_ptr<wkxPrintDialog> dialog = std::make_shared<wkxPrintDialog>();
    // One job serves a whole test. TearDown closes it if a session is still open, so a test that
    // stops at a failed ASSERT does not leave its job to the next one.
    dcPrintJob job;

    void SetUp() override {
        WindowFixture::SetUp();
        plat::resetWindowServer(640, 480);
        plat::setResourceSource(&resources);
        wkxRegisterPrintDialogItems();
        // The save dialog is expected to start in this folder, and fs::canonical() fails on a path
        // that does not exist, so it is made before any test runs.
        tmp.folder("Documents");
        // The default is deliberately not the first printer: the list then reads Office, Kitchen,
        // Save as PDF, and a test can tell "the default is chosen" (row 2) from "the first row is
        // chosen" (row 1).
        cups.printers({"Office", "Kitchen"}, "Kitchen");
        dcSetPrintSessionOptions(smallSheetOptions(&cups));
        plat::setNavService(nav);
        plat::setPrintDialog(dialog);
    }
    void TearDown() override {
        // The job goes first, while the options, resources and fake spawner its session was made
        // with are still in place. The session pointer tells whether a job is open; tests that
        // open none skip the call.
        if (dcGetGlobals().printSession) dcClosePrintJob(&job);
        dcSetPort(0);
        plat::setPrintDialog(nullptr);
        plat::setNavService(nullptr);
        dcSetPrintSessionOptions({});
        plat::setResourceSource(nullptr);
        WindowFixture::TearDown();
    }
    fs::path documents() const { return tmp.root() / "Documents"; }
    // The dialog's observer; a dialog left waiting with nothing more to do
    // cancels, so that a script that ends too soon fails rather than hangs.
    void observe(std::function<void(wkxPrintDialogWindow&)> shown,
                 std::function<void(wkxPrintDialogWindow&, const wkxControlNotice&)> handled = {}) {
        dialog->setObserver({std::move(shown), std::move(handled),
                             [this] { return ++idleTurns < kMostIdleTurns; }});
    }
    // The count runs over the whole test and is not reset when a second dialog opens. The callback
    // answers true for turns 1 to 999 and false from turn 1000 on.
    static constexpr int kMostIdleTurns = 1000;
    int idleTurns = 0;
    plat::PrintSessionOptions options() { return smallSheetOptions(&cups); }
    // The settings of the open job's session.
    static const plat::PrintSettings& jobSettings() {
        // Valid only between dcOpenPrintJob() and dcClosePrintJob(). It returns a reference to the
        // live settings, so a test that wants to compare before and after must copy them.
        return dcGetGlobals().printSession->settings;
    }
};

TEST_F(PrintDialogTest, ShowsThePrintersWithTheDefaultChosenAndTheSettings) {
    plat::PrintSession session(options());
    plat::PrintSettings settings = session.defaultSettings();
    // The last argument is the document's page range, here pages 1 to 3, which fills the two page
    // fields although "All" is chosen.
    wkxPrintDialogWindow d(session, settings, {1, 3});
    wkxTextList1* list = d.destinations();
    ASSERT_EQ(list->getMaximum(), 3);
    EXPECT_EQ(std::string(list->getRowText(1).cString()), "Office");
    EXPECT_EQ(std::string(list->getRowText(2).cString()), "Kitchen");
    EXPECT_EQ(std::string(list->getRowText(3).cString()), "Save as PDF");
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(d.pdfRow(), 3);
    EXPECT_EQ(std::string(d.copies()->getText().cString()), "1");
    EXPECT_TRUE(d.allPages());
    EXPECT_EQ(d.fromPage()->number(), 1);
    EXPECT_EQ(d.toPage()->number(), 3);
    EXPECT_EQ(d.message(), "");
    // The focus starts in the copies field, so typing changes the copies without a click first.
    EXPECT_EQ(d.focusControl(), d.copies());

    EXPECT_EQ(d.collate()->getValue(), 0);

    // Settings chosen before come back as they were.
    settings.printerName = "Office";
    // Each value differs from what the first window showed, so a field that ignored the settings
    // would be noticed. Pages 2 to 3 must also turn "All" off.
    settings.copies = 4;
    settings.collate = true;
    settings.firstPage = 2;
    settings.lastPage = 3;
    wkxPrintDialogWindow again(session, settings, {1, 3});
    EXPECT_EQ(again.destinations()->getValue(), 1);
    EXPECT_EQ(again.copies()->number(), 4);
    EXPECT_EQ(again.collate()->getValue(), 1);
    EXPECT_FALSE(again.allPages());
    EXPECT_EQ(again.fromPage()->number(), 2);
    EXPECT_EQ(again.toPage()->number(), 3);

    // The printer name is still "Office", yet the PDF row is selected: the destination kind
    // decides before the name does.
    settings.destination = plat::PrintDestination::File;
    wkxPrintDialogWindow toFile(session, settings, {1, 3});
    EXPECT_EQ(toFile.destinations()->getValue(), toFile.pdfRow());
}

TEST_F(PrintDialogTest, WithoutAPaneItsControlsAreHidden) {
    // The pane is looked up globally, so this first makes sure that none is installed; otherwise
    // the checks below would test something else.
    ASSERT_EQ(nullptr, wkxCurrentPrintPane());
    plat::PrintSession session(options());
    wkxPrintDialogWindow d(session, session.defaultSettings(), {1, 3});
    EXPECT_EQ(nullptr, d.pane());
    for (int32_t layout = 1; layout <= 3; ++layout)
        EXPECT_EQ(0, d.layoutButton(layout)->isVisible()) << layout;
    EXPECT_EQ(0, d.stretchBox()->isVisible());
    EXPECT_EQ(0, d.mirrorBox()->isVisible());
    EXPECT_EQ(0, d.preview()->isVisible());
    // Being invisible is not enough for the preview: it must also let clicks through.
    EXPECT_FALSE(d.preview()->isHitTestable());
}

TEST_F(PrintDialogTest, WithoutPrintersOnlySaveAsPdfIsOffered) {
    cups.printers({}, "");
    plat::PrintSession session(options());
    // A last page of 0 means the document's length is not known, so the "to" field is left empty
    // instead of showing 0.
    wkxPrintDialogWindow d(session, session.defaultSettings(), {1, 0});
    EXPECT_EQ(d.destinations()->getMaximum(), 1);
    EXPECT_EQ(d.destinations()->getValue(), 1);
    EXPECT_EQ(d.pdfRow(), 1);
    EXPECT_EQ(d.toPage()->getTextLength(), 0); // the last page is not known
}

// Each text gets a new window, so no message or focus from an earlier case can carry over. The
// limits are tried on both sides: 1 and 999 pass, 0 and 1000 do not.
TEST_F(PrintDialogTest, CopiesMustBeOneTo999) {
    plat::PrintSession session(options());
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"1", true}, {"999", true},   {"12", true}, {"0", false},
                 {"", false}, {"1000", false}, {"1x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wkxPrintDialogWindow d(session, session.defaultSettings(), {1, 3});
        // setText() puts in the text without the filter that typing goes through, which is how
        // "1x" gets there. Print must therefore check the whole text itself and not read only the
        // leading 1.
        d.copies()->setText(c.text);
        EXPECT_EQ(d.handle(printPressed()), c.accepted ? Step::Accepted : Step::Going);
        if (c.accepted) {
            EXPECT_EQ(d.chosen().copies, std::atoi(c.text));
            EXPECT_EQ(d.message(), "");
        } else {
            EXPECT_EQ(d.message(), "Type 1 to 999 copies.");
            // A refusal also moves the focus to the field at fault, so the user can retype at
            // once.
            EXPECT_EQ(d.focusControl(), d.copies());
        }
    }
}

// Both ends count as inside: 5 to 5 of a five-page document is accepted, 1 to 6 is not. The lower
// limit is the document's own first page, so 2 to 4 is refused when the pages are 3 to 5. With an
// unknown last page there is no upper limit and 200 passes, but the order is still checked, and
// the message names no last page.
TEST_F(PrintDialogTest, APageRangeMustLieInTheDocument) {
    plat::PrintSession session(options());
    const struct {
        wkxPrintPages pages;
        const char* from;
        const char* to;
        bool accepted;
        const char* message;
    } cases[] = {
        {{1, 5}, "2", "4", true, ""},
        {{1, 5}, "5", "5", true, ""},
        {{1, 5}, "0", "3", false, "Type pages from 1 to 5."},
        {{1, 5}, "3", "2", false, "Type pages from 1 to 5."},
        {{1, 5}, "1", "6", false, "Type pages from 1 to 5."},
        {{1, 5}, "", "3", false, "Type pages from 1 to 5."},
        {{1, 5}, "2", "", false, "Type pages from 1 to 5."},
        {{3, 5}, "2", "4", false, "Type pages from 3 to 5."},
        {{1, 0}, "3", "200", true, ""},
        {{1, 0}, "3", "2", false, "Type pages from 1, the first one first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        wkxPrintDialogWindow d(session, session.defaultSettings(), c.pages);
        d.fromPage()->setText(c.from);
        d.toPage()->setText(c.to);
        // Typing in a page field chooses "From".
        d.handle({kwkxNoticeTextChanged, kwkxPrintToPage, 0});
        EXPECT_FALSE(d.allPages());
        EXPECT_EQ(d.handle(printPressed()), c.accepted ? Step::Accepted : Step::Going);
        EXPECT_EQ(d.message(), c.message);
        if (c.accepted) {
            EXPECT_EQ(d.chosen().firstPage, std::atoi(c.from));
            EXPECT_EQ(d.chosen().lastPage, std::atoi(c.to));
        }
    }
    // "All" ignores the page fields and prints from the document's first page.
    wkxPrintDialogWindow d(session, session.defaultSettings(), {3, 5});
    d.fromPage()->setText("9");
    // Pressing "All" after the bad "9" was put in shows that the page fields are not even checked
    // in this mode. The end is given as kPrintAllPages and not as page 5.
    d.handle({kwkxNoticeButtonPressed, kwkxPrintAllPages, 0});
    ASSERT_EQ(d.handle(printPressed()), Step::Accepted);
    EXPECT_EQ(d.chosen().firstPage, 3);
    EXPECT_EQ(d.chosen().lastPage, plat::kPrintAllPages);
}

// Checked on the copies field, which is a wkxDigitsEditor like the page fields.
TEST_F(PrintDialogTest, PageFieldsTakeDigitsOnly) {
    plat::PrintSession session(options());
    wkxPrintDialogWindow d(session, session.defaultSettings(), {1, 3});
    wkxDigitsEditor* copies = d.copies();
    copies->setText("");
    const int beeps = plat::events().beepCount();
    copies->keyDown(key('a', 0x00));
    copies->keyDown(key('-', 0x1B));
    copies->typeText("4x");
    // One beep for each refused input, not for each character: 'a', '-' and the text "4x" make
    // three. Text with any other character in it is refused whole, so the 4 of "4x" does not get
    // in and the field stays empty.
    EXPECT_EQ(plat::events().beepCount(), beeps + 3);
    EXPECT_EQ(copies->getTextLength(), 0);
    copies->keyDown(key('4', 0x15));
    copies->typeText("2");
    EXPECT_EQ(std::string(copies->getText().cString()), "42");
    copies->keyDown(key(8, 0x33)); // backspace still edits
    EXPECT_EQ(std::string(copies->getText().cString()), "4");
}

TEST_F(PrintDialogTest, ThePrinterChosenByMouseReceivesTheJob) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 1, 1, 1, 0, 0));
    observe([](wkxPrintDialogWindow& d) {
        // The click moves the choice from Kitchen, the default, to Office in row 1. The events are
        // only queued here; the dialog handles them after the observer returns, the click before
        // the Return.
        postClick(d, rowPoint(d, 1));
        postReturn();
    });
    ASSERT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(jobSettings().destination, plat::PrintDestination::Printer);
    EXPECT_EQ(jobSettings().printerName, "Office");

    const uint16_t port = dcNewPrinterPort(&job);
    ASSERT_NE(0, port);
    ASSERT_EQ(0, dcLockPort(port));
    dcSetPort(port);
    // The fake must have its answer ready before the document ends, since the lp command is what
    // carries the pages to the printer.
    cups.answer("lp", "-d", {plat::kStatusOK, 0, "request id is Office-1\n"});
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    ASSERT_EQ(0, dcBeginPrintPage());
    // The job has one page and one copy, so ending that page already reports that printing is
    // finished. This is the normal end of the last page and not a failure.
    EXPECT_EQ(dcErrPrintFinished, dcEndPrintPage(1));
    ASSERT_EQ(0, dcEndPrintDocument());
    const auto lp = cups.callsOf("lp");
    ASSERT_EQ(lp.size(), 1u);
    // The arguments begin with "lp", "-d" and then the printer's name, so index 2 is the
    // destination.
    EXPECT_EQ(lp[0].at(2), "Office");
    dcUnlockPort(port);
}

// "Collate" turns on and off by mouse, the dialog opening again as it was
// left; the print takes what it shows.
TEST_F(PrintDialogTest, CollateIsChosenByMouse) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 2, 2, 1, 0, 0));
    // Both rounds use the same job. The first finds the box off and turns it on; the second opens
    // with it on, which proves that the choice was kept in the session, and turns it off again.
    for (const bool expected : {true, false}) {
        SCOPED_TRACE(expected);
        observe([expected](wkxPrintDialogWindow& d) {
            // The state before the click, hence the opposite of what is expected afterwards.
            EXPECT_EQ(d.collate()->getValue(), expected ? 0 : 1);
            const dcRect b = d.collate()->getBounds();
            postClick(d, {int16_t(b.left + 5), int16_t((b.top + b.bottom) / 2)});
            postReturn();
        });
        ASSERT_EQ(1, dcPrintDialog(&job));
        EXPECT_EQ(jobSettings().collate, expected);
    }
}

TEST_F(PrintDialogTest, CancelLeavesTheSettingsAsTheyWere) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 5, 5, 1, 0, 0));
    // A copy, as jobSettings() refers to the live settings and would otherwise be compared with
    // itself.
    const plat::PrintSettings before = jobSettings();
    // Escape, and the Cancel button by mouse, each after changing everything.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how);
        observe([how](wkxPrintDialogWindow& d) {
            d.copies()->setText("7");
            d.fromPage()->setText("2");
            d.toPage()->setText("3");
            d.chooseAllPages(false);
            // Choosing the PDF row matters for the last check: had the dialog acted on it despite
            // the cancel, a save dialog would have been recorded.
            d.destinations()->setValue(d.pdfRow());
            if (how == 0) {
                postEscape();
            } else {
                const dcRect b = d.findControl(kwkxPrintCancelButton)->getBounds();
                postClick(d, {int16_t(b.left + 5), int16_t(b.top + 5)});
            }
        });
        EXPECT_EQ(0, dcPrintDialog(&job));
        // The job record and the session's settings hold copies and pages separately, so both are
        // checked for changes.
        EXPECT_EQ(job.copies, 1);
        EXPECT_EQ(job.firstPage, 1);
        EXPECT_EQ(job.lastPage, 5);
        EXPECT_EQ(jobSettings().copies, before.copies);
        EXPECT_EQ(jobSettings().lastPage, before.lastPage);
        EXPECT_EQ(jobSettings().printerName, before.printerName);
        EXPECT_EQ(jobSettings().destination, before.destination);
    }
    EXPECT_TRUE(nav->records().empty()); // nothing asked for a file
}

TEST_F(PrintDialogTest, ABadRangeKeepsTheDialogOpenUntilItIsMended) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 5, 5, 1, 0, 0));
    std::vector<std::string> messages;
    // The second callback runs after a notice has been handled, so it sees the message that press
    // led to. The first Return is refused because page 9 lies beyond 5; the callback then mends
    // the field and posts another Return, which is accepted with an empty message. Without the
    // size check it would go on posting.
    observe(
        [](wkxPrintDialogWindow& d) {
            d.copies()->setText("2");
            d.fromPage()->setText("4");
            d.toPage()->setText("9");
            d.chooseAllPages(false);
            postReturn();
        },
        [&](wkxPrintDialogWindow& d, const wkxControlNotice& n) {
            if (n.code != kwkxNoticeButtonPressed || n.id != kwkxPrintButton) return;
            messages.push_back(d.message());
            if (messages.size() == 1) {
                d.toPage()->setText("5");
                postReturn();
            }
        });
    ASSERT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(messages, (std::vector<std::string>{"Type pages from 1 to 5.", ""}));
    EXPECT_EQ(job.firstPage, 4);
    EXPECT_EQ(job.lastPage, 5);
    // Pages 4 to 5 make 5 - 4 + 1 = 2 pages. The two copies are not multiplied in.
    EXPECT_EQ(job.pageCount, 2);
    EXPECT_EQ(job.copies, 2);
}

TEST_F(PrintDialogTest, SaveAsPdfAsksWhereAndCameBackWhenThatIsCancelled) {
    ASSERT_EQ(0, dcOpenPrintJob(&job, "My/Drawing", 1, 2, 2, 1, 0, 0));
    // The scripts are used in order, one for each save dialog: the first Print meets the cancel,
    // the second gets a name.
    nav->push({NavStep::cancel()});
    nav->push({NavStep::accept("Art")});
    int presses = 0;
    observe(
        [](wkxPrintDialogWindow& d) {
            d.destinations()->setValue(d.pdfRow());
            postReturn();
        },
        [&](wkxPrintDialogWindow&, const wkxControlNotice& n) {
            if (n.code == kwkxNoticeButtonPressed && n.id == kwkxPrintButton && ++presses == 1)
                postReturn(); // the save dialog was cancelled: try again
        });
    ASSERT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(presses, 2);
    ASSERT_EQ(nav->records().size(), 2u);
    const plat::NavRecord& asked = *nav->records()[1];
    EXPECT_EQ(asked.kind, plat::NavDialogKind::PutFile);
    // The slash in the job's name would separate folders in a path, so the proposed file name has
    // an underscore in its place.
    EXPECT_EQ(asked.options.saveFileName, "My_Drawing.pdf");
    EXPECT_EQ(asked.options.windowTitle, "Save the PDF as");
    // Both sides are compared as canonical paths, since the temporary folder may be reached
    // through a symbolic link.
    EXPECT_EQ(fs::path(asked.initialLocation), fs::canonical(documents()));
    EXPECT_EQ(jobSettings().destination, plat::PrintDestination::File);
    // The name "Art" gained its extension on the way. Only the folder is made canonical, because
    // the file does not exist until something is printed.
    EXPECT_EQ(fs::path(jobSettings().outputPath), fs::canonical(documents()) / "Art.pdf");
}

// The save dialog runs modally over the print dialog and hands its answer
// back to it.
TEST_F(PrintDialogTest, SaveAsPdfThroughTheProgramsOwnSaveDialog) {
    DialogSteps steps;
    wkxNavWindow* shown = nullptr;
    wkxNavDialogHooks hooks;
    // The first step uses this pointer, so the save window must have reported its listing before
    // that step is taken.
    hooks.listed = [&](wkxNavWindow& w) { shown = &w; };
    hooks.idle = takeNextStep(steps);
    // Takes the place of the scripted service from SetUp, so the real save window opens. Its idle
    // hook takes the queued steps one at a time while that window waits.
    wkxInstallNavDialogs(std::move(hooks));
    std::string proposed;
    steps.push_back([&] {
        proposed = shown->name();
        shown->proposeName("Art");
    });
    // This Return goes to the save window in front. The one posted by the observer below was used
    // up by Print.
    steps.push_back([] { postReturn(); });

    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 2, 2, 1, 0, 0));
    observe([](wkxPrintDialogWindow& d) {
        d.destinations()->setValue(d.pdfRow());
        postReturn();
    });
    ASSERT_EQ(1, dcPrintDialog(&job));
    EXPECT_EQ(proposed, "Drawing.pdf");
    EXPECT_EQ(fs::path(jobSettings().outputPath), fs::canonical(documents()) / "Art.pdf");
    EXPECT_TRUE(steps.empty());
}

TEST_F(PrintDialogTest, APdfThatCannotBeSavedIsRefusedWithAMessage) {
    plat::PrintSession session(options());
    const std::string tooLong(252, 'n'); // 256 bytes with ".pdf"
    for (bool withFileDialogs : {false, true}) {
        SCOPED_TRACE(withFileDialogs);
        // Two ways to fail: with no file dialog service nobody can be asked for a place, and with
        // one the name given is too long once the extension is added. Both leave the dialog open
        // with the same message. In the first round the pushed script is not used.
        plat::setNavService(withFileDialogs ? nav : nullptr);
        nav->push({NavStep::accept(tooLong)});
        wkxPrintDialogWindow d(session, session.defaultSettings(), {1, 3});
        d.destinations()->setValue(d.pdfRow());
        EXPECT_EQ(d.handle(printPressed()), Step::Going);
        EXPECT_EQ(d.message(), "The PDF cannot be saved there.");
    }
}

TEST_F(PrintDialogTest, ADialogWithoutItsResourcesCannotRun) {
    NoResources none;
    plat::setResourceSource(&none);
    ASSERT_EQ(0, dcOpenPrintJob(&job, "Drawing", 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(0, dcPrintDialog(&job));
    // The result 0 is the same as for a cancel; only the last error tells a caller that the dialog
    // could not be shown.
    EXPECT_EQ(plat::kPrintDialogUnavailable, dcGetLastError());
    // The empty source is a local of this test, so the fixture's own is put back before it goes
    // out of scope.
    plat::setResourceSource(&resources);
}

// A picture printed through the dialog's PDF choice: two pages in the file
// the save dialog named.
TEST_F(PrintDialogTest, APicturePrintsToTheChosenPdfInTwoPages) {
    uint16_t picture = dcNewMemoryPort(90, 40, 32, nullptr, 0);
    ASSERT_NE(0, picture);
    ASSERT_EQ(0, dcLockPort(picture));
    // Setting a port returns the one that was current, which is put back after drawing.
    int32_t previous = dcSetPort(picture);
    dcFillRect({0, 0, 90, 40}, dcColorFromRGB(255, 0, 0), 0);
    dcSetPort(uint16_t(previous));

    ASSERT_EQ(0, dcOpenPrintJob(&job, "Picture", 1, 2, 2, 1, 0, 0));
    // The extension is recognised whatever its case: the file stays "picture.PDF" and does not
    // become "picture.PDF.pdf".
    nav->push({NavStep::accept("picture.PDF")});
    observe([](wkxPrintDialogWindow& d) {
        postClick(d, rowPoint(d, int(d.pdfRow())));
        postReturn();
    });
    ASSERT_EQ(1, dcPrintDialog(&job));
    const fs::path pdf = fs::canonical(documents()) / "picture.PDF";
    EXPECT_EQ(fs::path(jobSettings().outputPath), pdf);

    const uint16_t port = dcNewPrinterPort(&job);
    ASSERT_NE(0, port);
    ASSERT_EQ(0, dcLockPort(port));
    dcSetPort(port);
    ASSERT_EQ(0, dcBeginPrintDocument(nullptr, nullptr, 0));
    for (int page = 1; page <= 2; ++page) {
        ASSERT_EQ(0, dcBeginPrintPage());
        EXPECT_EQ(0, dcCopyBits(port, picture, {0, 0, 90, 40}, {0, 0, 90, 40}, 0));
        // Page 1 of 2 ends with 0; the last one ends with dcErrPrintFinished, which is what stops
        // a printing loop.
        EXPECT_EQ(page == 2 ? dcErrPrintFinished : 0, dcEndPrintPage(0));
    }
    ASSERT_EQ(0, dcEndPrintDocument());
    dcSetPort(0);
    dcUnlockPort(port);
    // Closed here because the file is read back below; TearDown then finds no session and leaves
    // the job alone.
    dcClosePrintJob(&job);
    dcUnlockPort(picture);
    dcDisposePort(picture);

    EXPECT_EQ(2, plat::testing::pdfPageCount(pdf));
    // At 72 dots per inch one pixel is one PDF point, so drawing coordinates need no scaling. The
    // second page is the one examined: a point in the red picture, and one on the blank paper
    // beyond its 90 by 40.
    const auto pages = plat::testing::renderPdf(pdf, tmp.folder("pages"), 72);
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ(0xFF0000u, pages[1].at(20, 20));
    EXPECT_EQ(0xFFFFFFu, pages[1].at(150, 80));
}

// ---- page setup: the paper ----------------------------------------------------------------

using SetupStep = wkxPageSetupWindow::Step;

constexpr wkxControlNotice setupPressed(uint16_t id) {
    return {kwkxNoticeButtonPressed, id, 0};
}

// The names of the paper buttons that are on.
std::vector<std::string> papersOn(const wkxPageSetupWindow& d) {
    std::vector<std::string> on;
    for (const plat::Paper& p : plat::standardPapers())
        if (d.paperButton(p.name)->getValue()) on.push_back(p.name);
    return on;
}

plat::Paper paper(const char* name, double width, double height, double margin = 18) {
    plat::Paper p{name, width, height};
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = margin;
    return p;
}

// The dialog opens on the setup's paper, found by its name, else by its
// size within half a point; a paper of another size turns no button on.
// Until a paper is picked the setup's own one (its margins too) is kept.
TEST_F(PrintDialogTest, PageSetupOpensOnTheSetupsPaperAndKeepsItUntilOneIsPicked) {
    wkxRegisterDigitsEditor();
    // Letter is 612 by 792. The 600 by 800 paper would match nothing by size, so only its name can
    // turn the button on, while 612.4 by 791.6 is 0.4 off each way and matches by size. Width is
    // compared with width, so Legal turned on its side matches nothing.
    struct Case {
        plat::Paper paper;
        std::vector<std::string> on;
    } cases[] = {
        {plat::paperA4(), {"A4"}},
        {plat::paperLegal(), {"Legal"}},
        {paper("Letter", 600, 800), {"Letter"}},            // the name comes first
        {paper("na_letter", 612.4, 791.6, 12), {"Letter"}}, // within half a point
        {paper("iso_a4", 595.28, 842.5), {}},               // 0.61 points taller
        {paper("Turned Legal", 1008, 612), {}},
        {paper("Test", 200, 100, 10), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.name);
        wkxPageSetup setup;
        setup.paper = c.paper;
        wkxPageSetupWindow d(setup);
        EXPECT_EQ(c.on, papersOn(d));
        EXPECT_EQ(nullptr, d.paperButton("Test"));
        // OK without a pick: the chosen paper must still have the name, height and margin it came
        // with, even where a standard button was on.
        ASSERT_EQ(SetupStep::Accepted, d.handle(setupPressed(kwkxPageSetupOK)));
        EXPECT_EQ(c.paper.name, d.chosen().paper.name);
        EXPECT_EQ(c.paper.height, d.chosen().paper.height);
        EXPECT_EQ(c.paper.marginLeft, d.chosen().paper.marginLeft);
    }
}

// Picking a paper turns its button on and the others off, as the
// orientation buttons do; the setup then holds the standard paper.
TEST_F(PrintDialogTest, PageSetupPicksOnePaperAtATime) {
    wkxRegisterDigitsEditor();
    wkxPageSetup setup;
    setup.paper = paper("Test", 200, 100, 10);
    setup.orientation = plat::Orientation::Portrait;
    wkxPageSetupWindow d(setup);
    // Letter is picked twice in a row: pressing the button that is already on must leave it on and
    // not toggle it.
    struct Case {
        uint16_t id;
        const char* on;
    } picks[] = {{kwkxPageSetupLegal, "Legal"},
                 {kwkxPageSetupA4, "A4"},
                 {kwkxPageSetupLetter, "Letter"},
                 {kwkxPageSetupLetter, "Letter"}};
    for (const Case& pick : picks) {
        SCOPED_TRACE(pick.on);
        EXPECT_EQ(SetupStep::Going, d.handle(setupPressed(pick.id)));
        EXPECT_EQ(std::vector<std::string>{pick.on}, papersOn(d));
        // chosen() follows each pick at once, before OK is pressed.
        EXPECT_EQ(pick.on, d.chosen().paper.name);
    }
    EXPECT_EQ(SetupStep::Going, d.handle(setupPressed(kwkxPageSetupLandscape)));
    EXPECT_EQ(std::vector<std::string>{"Letter"}, papersOn(d)) << "the page's buttons are apart";
    ASSERT_EQ(SetupStep::Accepted, d.handle(setupPressed(kwkxPageSetupOK)));
    // Landscape does not swap the paper's sides: it stays 612 by 792 and the orientation is kept
    // beside it. The margin of 18 is the standard paper's; the 10 of "Test" went with that paper.
    EXPECT_EQ(612, d.chosen().paper.width);
    EXPECT_EQ(792, d.chosen().paper.height);
    EXPECT_EQ(18, d.chosen().paper.marginTop);
    EXPECT_EQ(plat::Orientation::Landscape, d.chosen().orientation);
}

} // namespace
