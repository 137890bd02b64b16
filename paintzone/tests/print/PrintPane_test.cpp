// The print dialog's pane for a picture, worked by mouse and keys: the
// layout, the tiles clicked in the preview, stretch and mirror reach the
// job, and the printed PDF has the pages chosen.

#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RPrintJob.h"
#include "paintzone/print/RSlideShowJob.h"
#include "paintzone/tests/print/SlideSources.h"

#include "documents/prefs/RUserFile.h"
#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxTextList.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/printing/wkxDigitsEditor.h"
#include "framework/printing/dcPrint.h"
#include "framework/printing/wkxPageSetupDialog.h"
#include "framework/printing/wkxPrintDialog.h"
#include "framework/tests/files/TempTree.h"
#include "framework/tests/printing/PrintResources.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/navigation/ScriptedNav.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

// A 90 x 60 red picture.
class RedSource final : public RPrintSource {
  public:
    // The port is made, locked and painted once here and stays locked until the destructor, so a
    // page can be handed out without drawing it again.
    RedSource() {
        port = dcNewMemoryPort(90, 60, 32, nullptr, 0);
        EXPECT_NE(0, port);
        EXPECT_EQ(0, dcLockPort(port));
        // dcFillRect draws in the current port, so the new port is made current for the fill. The
        // port that was current before is put back afterwards, and a test's own drawing state is
        // not changed by building a source.
        const int32_t previous = dcSetPort(port);
        dcFillRect({0, 0, 90, 60}, dcColorFromRGB(255, 0, 0), 0);
        dcSetPort(uint16_t(previous));
    }
    // Undoes the constructor in reverse: the lock goes first, then the port.
    ~RedSource() override {
        dcUnlockPort(port);
        dcDisposePort(port);
    }
    std::string JobName() override { return "Red"; }
    // The page number is ignored, so every tile of every layout is cut from the same red picture.
    // The port still belongs to the source, which therefore has to outlive the print that uses it.
    bool RenderPage(uint16_t, uint16_t* out, dcRect* canvas) override {
        *out = port;
        *canvas = {0, 0, 90, 60};
        return true;
    }
    uint16_t port = 0;
};

// The event's place is given with y first, while a dcPoint has x first, hence the swap. Key events
// leave the place at its default.
void deliver(plat::InputEvent::Kind kind, uint8_t c, uint8_t virtualCode, dcPoint global = {}) {
    plat::InputEvent in;
    in.kind = kind;
    in.charCode = c;
    in.keyCode = virtualCode;
    in.where = {global.y, global.x};
    plat::events().deliverInput(in);
}
// A key press is a pair of events, down and then up, with the same character and key code.
void postKey(uint8_t c, uint8_t virtualCode) {
    deliver(plat::InputEvent::Kind::KeyDown, c, virtualCode);
    deliver(plat::InputEvent::Kind::KeyUp, c, virtualCode);
}
void postReturn() {
    // 13 is the carriage return character and 0x24 the Mac virtual key code of the Return key.
    postKey(13, 0x24);
}
// The character and the Mac virtual key code of the key that deletes backwards.
constexpr uint8_t kBackspace = 8, kBackspaceCode = 0x33;
// Takes a point in the window's own coordinates and turns it into a global one, since the input
// events carry global places. Down and up fall on the same point, so this is a click and not a
// drag.
void postClick(wkxWindow& w, dcPoint local) {
    const dcPoint g = w.localToGlobal(local);
    deliver(plat::InputEvent::Kind::MouseDown, 0, 0, g);
    deliver(plat::InputEvent::Kind::MouseUp, 0, 0, g);
}
// The halves are rounded by integer division: a rectangle from 10 to 25 across has its middle at
// 17.
dcPoint middle(const dcRect& r) {
    return {int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
}
// A failed assertion here leaves only this helper, not the test. No click is then posted, the
// awaited notice does not come, and the script's idle limit ends the dialog.
void clickControl(wkxWindow& d, wkxControl* c) {
    ASSERT_NE(nullptr, c);
    postClick(d, middle(c->getBounds()));
}
// Clicks the preview's tile (from 1) as last drawn.
void clickTile(wkxPrintDialogWindow& d, size_t tile) {
    // Tiles are counted from 1 as in the pane, so tile 5 is tiles[4]. The cells belong to the
    // layout now shown, so after a change of layout a click has to wait for the new layout's
    // notice.
    const auto& tiles = d.preview()->tiles();
    ASSERT_LE(tile, tiles.size());
    postClick(d, middle(tiles[tile - 1].cell));
}
// Chooses "Save as PDF" and presses Return.
void printToPdf(wkxPrintDialogWindow& d) {
    const dcRect b = d.destinations()->getBounds();
    // Rows are counted from 1 and the click goes to the middle of one. With cells 20 high and the
    // PDF in row 2, the point is (2 - 1) * 20 + 10 = 30 below the top of the list.
    const int h = d.destinations()->record().cellHeight();
    postClick(d, {int16_t(b.left + 20), int16_t(b.top + (int(d.pdfRow()) - 1) * h + h / 2)});
    postReturn();
}
// The names of the page-setup dialog's paper buttons that are on.
std::vector<std::string> papersOn(const wkxPageSetupWindow& d) {
    // The names come in the order of standardPapers(), and each of those papers must have a button
    // in the dialog, because the button is used without a check.
    std::vector<std::string> on;
    for (const plat::Paper& p : plat::standardPapers())
        if (d.paperButton(p.name)->getValue()) on.push_back(p.name);
    return on;
}
// Returns a copy of the flags, so a test can keep it and compare it after the dialog has closed.
std::vector<bool> selected(wkxPrintDialogWindow& d) {
    std::vector<bool> out;
    for (const auto& t : d.preview()->tiles())
        out.push_back(t.selected);
    return out;
}

// Runs the real print dialog without a person at it. Input events work its controls, the scripted
// navigation service answers for the file name, and the fake spawner stands in for the print
// system. Print returns only when the dialog has ended and the job has run, so a test lays out its
// answers and steps first, calls Print, and then checks what the steps recorded and the PDF that
// was written.
struct PrintPaneTest : WindowFixture {
    PrintFolderResources resources;
    TempTree tmp; // also HOME and the XDG folders
    plat::testing::FakeSpawner cups;
    std::shared_ptr<plat::ScriptedNavService> nav = std::make_shared<plat::ScriptedNavService>();
    std::shared_ptr<wkxPrintDialog> dialog = std::make_shared<wkxPrintDialog>();
    PrintSettingsStore store;

    // The window fixture comes first, then the services the dialog draws on. The pane's context is
    // shared by all tests in the process, so it is reset last to keep an earlier test's layout or
    // tiles out of this one.
    void SetUp() override {
        WindowFixture::SetUp();
        plat::resetWindowServer(640, 480);
        plat::setResourceSource(&resources);
        tmp.folder("Documents");
        dcSetPrintSessionOptions(smallSheetOptions(&cups));
        plat::setNavService(nav);
        plat::setPrintDialog(dialog);
        *getPDECallbackContext(nullptr) = PrintPaneContext{};
    }
    // The resource source and the session options hold pointers to members of this fixture, so
    // they are taken out here, before the members are destroyed. The window fixture is torn down
    // last.
    void TearDown() override {
        dcSetPort(0);
        plat::setPrintDialog(nullptr);
        plat::setNavService(nullptr);
        dcSetPrintSessionOptions({});
        plat::setResourceSource(nullptr);
        // The pane lives only as long as its dialog; one still current here would mean that a
        // print did not end properly.
        EXPECT_EQ(nullptr, wkxCurrentPrintPane());
        WindowFixture::TearDown();
    }
    // Steps run one after another: the first when the dialog is shown, each
    // next one once the dialog handled the notice the step before caused.
    // A dialog left waiting cancels, so a script that ends too soon fails.
    using StepFn = std::function<void(wkxPrintDialogWindow&)>;
    // Called once in a test, before Print: next_ and idle_ are not set back here. The observer
    // gets three functions: one for when the dialog is shown, one for each notice, and one that is
    // asked while the dialog is idle and gives it up by returning false.
    void script(std::vector<std::pair<wkxControlNotice, StepFn>> steps, StepFn first) {
        steps_ = std::move(steps);
        dialog->setObserver(
            {std::move(first),
             [this](wkxPrintDialogWindow& d, const wkxControlNotice& n) {
                 // Only the notice the next step waits for moves the script on; others are passed
                 // over. The id and the code are compared but not the third field. next_ is raised
                 // before the step runs, so a notice caused by the step is already matched against
                 // the one after it.
                 if (next_ < steps_.size() && n.id == steps_[next_].first.id &&
                     n.code == steps_[next_].first.code)
                     steps_[next_++].second(d);
             },
             [this] { return ++idle_ < 1000; }});
    }
    // Null unless the store's current job is a picture job. The steps ask for it while the dialog
    // is up, to see what the pane has written into the job.
    RPictureJob* job() const { return dynamic_cast<RPictureJob*>(store.CurrentJob()); }
    RSlideShowJob* slideJob() const { return dynamic_cast<RSlideShowJob*>(store.CurrentJob()); }
    // canonical() needs an existing path, so it is applied to the folder alone, and the file may
    // still be missing.
    fs::path pdf(const char* name = "red.pdf") const {
        return fs::canonical(tmp.root() / "Documents") / name;
    }

    std::vector<std::pair<wkxControlNotice, StepFn>> steps_;
    // The step being waited for; it equals the size of steps_ once all have run.
    size_t next_ = 0;
    // Idle calls so far, counted over all dialogs in one test that use it.
    int idle_ = 0;
};

// What the dialog reports when a button or box has been pressed. The last field stays 0 here and
// in the two below, because the script does not look at it.
constexpr wkxControlNotice pressed(uint16_t id) {
    return {kwkxNoticeButtonPressed, id, 0};
}
constexpr wkxControlNotice previewClicked() {
    return {kwkxNoticeMouseDown, kwkxPrintPreviewItem, 0};
}
constexpr wkxControlNotice typedIn(uint16_t id) {
    return {kwkxNoticeTextChanged, id, 0};
}

// Layout 3 cuts the sheet into 3 by 3 tiles. Tiles 1 and 5 clicked set flags 0 and 4 of the nine,
// and only those two pages are printed.
TEST_F(PrintPaneTest, NinePagesWithTilesOneAndFiveClickedPrintTwoPages) {
    RedSource source;
    // The answer to the file name question is queued before Print, since nothing can be asked for
    // once the dialog is running.
    nav->push({plat::NavStep::accept("red.pdf")});
    std::vector<bool> shownTiles, afterClicks;
    script({{pressed(kwkxPrintNinePages),
             [&](wkxPrintDialogWindow& d) {
                 EXPECT_EQ(1, d.layoutButton(3)->getValue());
                 EXPECT_EQ(0, d.layoutButton(1)->getValue());
                 EXPECT_EQ(9u, d.preview()->tiles().size());
                 clickTile(d, 1);
             }},
            {previewClicked(), [&](wkxPrintDialogWindow& d) { clickTile(d, 5); }},
            {previewClicked(),
             [&](wkxPrintDialogWindow& d) {
                 // Taken before Return is pressed, because the preview is gone when Print comes
                 // back.
                 afterClicks = selected(d);
                 printToPdf(d);
             }}},
           [&](wkxPrintDialogWindow& d) {
               ASSERT_NE(nullptr, d.pane());
               // The loop relies on the slide show's items having consecutive ids from the title
               // to the landscape button.
               for (uint16_t id = kwkxPrintSlidesTitle; id <= kwkxPrintLandscape; ++id)
                   EXPECT_EQ(0, d.findControl(id)->isVisible()) << "a slide show's item " << id;
               shownTiles = selected(d);
               EXPECT_EQ(1, d.layoutButton(1)->getValue());
               EXPECT_EQ(1, d.stretchBox()->getValue());
               EXPECT_EQ(0, d.mirrorBox()->getValue());
               clickControl(d, d.layoutButton(3));
           });
    ASSERT_EQ(0, store.Print(kPrintModePictures, source));

    EXPECT_EQ(std::vector<bool>{false}, shownTiles);
    EXPECT_EQ((std::vector<bool>{true, false, false, false, true, false, false, false, false}),
              afterClicks);
    // The store keeps the layout only from a job that was printed, so this also shows that the
    // pane's choice got as far as the job.
    EXPECT_EQ(3, store.PictureLayout());
    EXPECT_EQ(2, plat::testing::pdfPageCount(pdf()));
}

TEST_F(PrintPaneTest, BoxesToggleStretchAndMirrorAndANewLayoutClearsTheTiles) {
    RedSource source;
    nav->push({plat::NavStep::accept("red.pdf")});
    // 9 is neither on nor off, so a step that never ran cannot pass for a right answer below.
    uint8_t stretch = 9, mirror = 9;
    std::vector<bool> afterSecondClick, afterNewLayout;
    // Tiles 2, 3 and 3 again are clicked in the four page layout. The second click on 3 takes it
    // back, which leaves flag 1 alone set.
    script({{pressed(kwkxPrintFourPages), [&](wkxPrintDialogWindow& d) { clickTile(d, 2); }},
            {previewClicked(), [&](wkxPrintDialogWindow& d) { clickTile(d, 3); }},
            {previewClicked(), [&](wkxPrintDialogWindow& d) { clickTile(d, 3); }},
            {previewClicked(),
             [&](wkxPrintDialogWindow& d) {
                 // A second click on a tile takes it back.
                 afterSecondClick = selected(d);
                 clickControl(d, d.layoutButton(3));
             }},
            {pressed(kwkxPrintNinePages),
             [&](wkxPrintDialogWindow& d) {
                 afterNewLayout = selected(d);
                 clickControl(d, d.mirrorBox());
             }},
            {pressed(kwkxPrintMirror), [&](wkxPrintDialogWindow& d) { clickControl(d, d.stretchBox()); }},
            {pressed(kwkxPrintStretch),
             [&](wkxPrintDialogWindow& d) {
                 EXPECT_EQ(1, d.mirrorBox()->getValue());
                 EXPECT_EQ(0, d.stretchBox()->getValue());
                 // Read from the job and not from the boxes, to show that a toggled box reaches
                 // what will be printed.
                 stretch = job()->stretch;
                 mirror = job()->mirror;
                 printToPdf(d);
             }}},
           [&](wkxPrintDialogWindow& d) { clickControl(d, d.layoutButton(2)); });
    ASSERT_EQ(0, store.Print(kPrintModePictures, source));

    EXPECT_EQ((std::vector<bool>{false, true, false, false}), afterSecondClick);
    EXPECT_EQ(std::vector<bool>(9, false), afterNewLayout);
    EXPECT_EQ(0, stretch);
    EXPECT_EQ(1, mirror);
    // No tile chosen in the last layout: every page is printed.
    EXPECT_EQ(9, plat::testing::pdfPageCount(pdf()));
}

// A slide show's pane: the slide layouts, the range and the orientation in
// place of the picture's choices. A card chosen by mouse shows slides 1 to
// 4 in its preview; a last slide typed past the card's four is cut; a tall
// sheet chosen prints one tall sheet of the four.
TEST_F(PrintPaneTest, ASlideShowIsPrintedAsTheCardChosenInThePane) {
    // Six slides are more than a card holds, so the last slide is limited by the card's four and
    // not by the end of the show.
    SlidesSource source(6);
    nav->push({plat::NavStep::accept("show.pdf")});
    std::vector<bool> pictured;
    int32_t cutTo = 0, orientation = 0;
    script({{pressed(kwkxPrintSlideCard),
             [&](wkxPrintDialogWindow& d) {
                 EXPECT_EQ(1, d.layoutButton(6)->getValue());
                 EXPECT_EQ(0, d.layoutButton(4)->getValue());
                 EXPECT_EQ(1, d.firstSlide()->number());
                 EXPECT_EQ(4, d.lastSlide()->number());
                 for (const auto& t : d.preview()->tiles())
                     pictured.push_back(t.picture != nullptr);
                 // The click puts the typing in the last slide's field. It holds the single digit
                 // 4, so one Backspace empties it.
                 clickControl(d, d.lastSlide());
                 postKey(kBackspace, kBackspaceCode);
             }},
            {typedIn(kwkxPrintLastSlide),
             [&](wkxPrintDialogWindow& d) {
                 EXPECT_EQ(-1, d.lastSlide()->number()) << "the emptied field stays empty";
                 // The same notice is awaited twice in a row: first for the Backspace, then for
                 // this 9. With the first slide at 1 the card reaches to 1 + 3 = 4, so 9 becomes
                 // 4.
                 postKey('9', 0x19);
             }},
            {typedIn(kwkxPrintLastSlide),
             [&](wkxPrintDialogWindow& d) {
                 cutTo = d.lastSlide()->number();
                 clickControl(d, d.orientationButton(1));
             }},
            {pressed(kwkxPrintPortrait),
             [&](wkxPrintDialogWindow& d) {
                 // The job numbers its orientations like the buttons: 1 is the tall sheet, 2 the
                 // one lying across.
                 orientation = slideJob()->Orientation();
                 EXPECT_EQ(1, d.orientationButton(1)->getValue());
                 EXPECT_EQ(0, d.orientationButton(2)->getValue());
                 printToPdf(d);
             }}},
           [&](wkxPrintDialogWindow& d) {
               ASSERT_NE(nullptr, d.pane());
               EXPECT_TRUE(d.pane()->slides());
               EXPECT_EQ(0, d.layoutButton(1)->isVisible()) << "the picture's choices are hidden";
               EXPECT_EQ(0, d.stretchBox()->isVisible());
               EXPECT_EQ(1, d.layoutButton(4)->isVisible());
               // One slide a page: its first slide, no last one, lying across.
               EXPECT_EQ(1, d.layoutButton(4)->getValue());
               EXPECT_EQ(1, d.firstSlide()->number());
               EXPECT_EQ(-1, d.lastSlide()->number());
               EXPECT_EQ(0, d.lastSlide()->isEnabled());
               EXPECT_EQ(1, d.orientationButton(2)->getValue());
               // The tall sheet cannot be chosen with one slide a page, which is why the script
               // goes to the card layout before it clicks that button.
               EXPECT_EQ(0, d.orientationButton(1)->isEnabled());
               clickControl(d, d.layoutButton(6));
           });
    ASSERT_EQ(0, store.Print(kPrintModeSlideShows, source));

    EXPECT_EQ(std::vector<bool>(4, true), pictured);
    EXPECT_EQ(4, cutTo);
    EXPECT_EQ(1, orientation);
    EXPECT_EQ(6, store.SlideLayout());
    ASSERT_EQ(1, plat::testing::pdfPageCount(pdf("show.pdf")));
    const fs::path work = tmp.root() / "pages";
    fs::create_directories(work);
    const auto sheets = plat::testing::renderPdf(pdf("show.pdf"), work, 72);
    ASSERT_EQ(1u, sheets.size());
    EXPECT_GT(sheets[0].height, sheets[0].width) << "printed on a tall sheet";
}

// File > Page Setup…: the dialog refuses a size it cannot take, the
// orientation chosen by mouse is kept (the size at 100 %), and the next
// print comes out that way; Cancel changes nothing.
TEST_F(PrintPaneTest, PageSetupsOrientationReachesTheNextPrint) {
    // Also tells the two presses of OK apart: it is empty until the first one has been refused.
    std::string refused;
    int steps = 0;
    wkxSetPageSetupObserver(
        {[&](wkxPageSetupWindow& d) {
             EXPECT_EQ(1, d.orientationButton(plat::Orientation::Landscape)->getValue());
             EXPECT_EQ(100, d.scale()->number());
             clickControl(d, d.orientationButton(plat::Orientation::Portrait));
         },
         [&](wkxPageSetupWindow& d, const wkxControlNotice& n) {
             if (n.code == kwkxNoticeButtonPressed && n.id == kwkxPageSetupPortrait) {
                 ++steps;
                 // Nothing in the size field: refused.
                 clickControl(d, d.scale());
                 // Three Backspaces, one for each digit of the 100 the field starts with.
                 for (int i = 0; i < 3; ++i)
                     postKey(kBackspace, kBackspaceCode);
                 postReturn();
             } else if (n.code == kwkxNoticeButtonPressed && n.id == kwkxPageSetupOK && refused.empty()) {
                 // Runs for the refused press only. The second Return sends the same notice, but
                 // the message has been kept by then, so nothing more is typed into a dialog that
                 // is closing.
                 refused = d.message();
                 for (char c : std::string("75"))
                     postKey(uint8_t(c), 0);
                 postReturn();
             }
         },
         [&] { return ++idle_ < 1000; }});
    ASSERT_EQ(0, store.PageSetup());
    EXPECT_EQ(1, steps);
    EXPECT_EQ("Type a size from 1 to 400.", refused);
    ASSERT_TRUE(store.PageFormat());
    EXPECT_EQ(plat::Orientation::Portrait, store.PageFormat()->format.orientation);
    // 75 was typed and accepted, yet the stored format has 100: the store keeps the orientation
    // and not the size.
    EXPECT_EQ(100, store.PageFormat()->scale);

    // Cancelled: nothing changes.
    wkxSetPageSetupObserver({[&](wkxPageSetupWindow& d) {
                                 // idle_ goes on from the dialog before, so the limit for this one
                                 // is set higher.
                                 clickControl(d, d.orientationButton(plat::Orientation::Landscape));
                             },
                             [&](wkxPageSetupWindow& d, const wkxControlNotice& n) {
                                 if (n.id == kwkxPageSetupLandscape)
                                     clickControl(d, d.findControl(kwkxPageSetupCancel));
                             },
                             [&] { return ++idle_ < 2000; }});
    EXPECT_EQ(1, store.PageSetup());
    EXPECT_EQ(plat::Orientation::Portrait, store.PageFormat()->format.orientation);
    // The observer holds references to this test's variables, so it is removed before they go.
    wkxSetPageSetupObserver({});

    // The next picture prints on the tall sheet.
    RedSource source;
    nav->push({plat::NavStep::accept("red.pdf")});
    // No steps are needed, as the first function already ends the dialog.
    script({}, [&](wkxPrintDialogWindow& d) { printToPdf(d); });
    ASSERT_EQ(0, store.Print(kPrintModePictures, source));
    const fs::path work = tmp.root() / "pages";
    fs::create_directories(work);
    const auto sheets = plat::testing::renderPdf(pdf(), work, 72);
    ASSERT_EQ(1u, sheets.size());
    // The picture is wider than it is high, so the tall sheet can only come from the page setup.
    EXPECT_GT(sheets[0].height, sheets[0].width);
}

// File > Page Setup… worked by mouse: the items clicked one after another
// (each once the dialog handled the press before), the last one OK or
// Cancel. The paper buttons on when it was shown go to `shownOn`.
int16_t pageSetupByClicks(PrintSettingsStore& store, std::vector<uint16_t> items,
                          std::vector<std::string>& shownOn) {
    // Stands one past the item clicked last, so items[next - 1] is the one whose notice is
    // awaited. With Letter and OK: Letter is clicked on showing and next is 1; its notice clicks
    // OK and next is 2; the notice of OK finds no item left.
    size_t next = 0;
    int idle = 0;
    const auto clickNext = [&](wkxPageSetupWindow& d) {
        // The list must not be empty, since the first item is clicked without a check as soon as
        // the dialog is shown.
        clickControl(d, d.findControl(items[next++]));
    };
    wkxSetPageSetupObserver({[&](wkxPageSetupWindow& d) {
                                 // Noted before the first click, so it shows the stored paper and
                                 // not the one about to be picked.
                                 shownOn = papersOn(d);
                                 clickNext(d);
                             },
                             [&](wkxPageSetupWindow& d, const wkxControlNotice& n) {
                                 if (n.code == kwkxNoticeButtonPressed && next < items.size() &&
                                     n.id == items[next - 1])
                                     clickNext(d);
                             },
                             [&] { return ++idle < 1000; }});
    const int16_t result = store.PageSetup();
    // The functions refer to variables of this call, so they must not stay installed after it
    // returns.
    wkxSetPageSetupObserver({});
    // 0 when the dialog was accepted, 1 when it was cancelled.
    return result;
}

// The paper of the page format: kept when none is picked (one of no
// standard size from an older file, no button on), saved when one is
// picked, unchanged when one is picked and cancelled. A new store reads it
// back, and the next print is on that sheet.
TEST_F(PrintPaneTest, ThePaperPickedInPageSetupIsSavedAndTheNextPrintIsOnIt) {
    // Drops preferences held in memory, so the user's entries are not ones left by an earlier
    // test.
    plat::PreferencesDomain::forgetAll();
    store.SetUser(std::string("Ann"));
    ASSERT_TRUE(store.PageFormat());
    StoredPageFormat older = *store.PageFormat();
    // 288 by 432 points is 4 by 6 inches, a size with no button in the dialog.
    older.format.paper = {"Postcard", 288, 432};
    ASSERT_TRUE(store.AcceptPageSetup(older));
    const auto paperName = [&] { return store.PageFormat()->format.paper.name; };
    std::vector<std::string> shownOn;

    ASSERT_EQ(0, pageSetupByClicks(store, {kwkxPageSetupOK}, shownOn));
    EXPECT_TRUE(shownOn.empty());
    EXPECT_EQ("Postcard", paperName());
    EXPECT_EQ(432, store.PageFormat()->format.paper.height);

    ASSERT_EQ(0, pageSetupByClicks(store, {kwkxPageSetupLetter, kwkxPageSetupOK}, shownOn));
    EXPECT_EQ("Letter", paperName());

    EXPECT_EQ(1, pageSetupByClicks(store, {kwkxPageSetupLegal, kwkxPageSetupCancel}, shownOn));
    // The Letter button being on shows that the paper saved by the call before is offered again.
    // The list was taken before Legal was clicked.
    EXPECT_EQ(std::vector<std::string>{"Letter"}, shownOn);
    EXPECT_EQ("Letter", paperName());

    // Read again from the preferences file.
    RUserFile::Synchronize();
    // Without this the new store could be answered from memory, and the file would not be tested.
    // The entries have to be written out before they are forgotten.
    plat::PreferencesDomain::forgetAll();
    PrintSettingsStore next;
    next.SetUser(std::string("Ann"));
    ASSERT_TRUE(next.PageFormat());
    const plat::Paper& paper = next.PageFormat()->format.paper;
    EXPECT_EQ("Letter", paper.name);
    EXPECT_EQ(612, paper.width);
    EXPECT_EQ(792, paper.height);

    // A new user's page lies across the sheet: Letter turned.
    RedSource source;
    nav->push({plat::NavStep::accept("red.pdf")});
    script({}, [&](wkxPrintDialogWindow& d) { printToPdf(d); });
    // Printed through the new store, so the sheet follows from what was read back and not from
    // what the first store still holds.
    ASSERT_EQ(0, next.Print(kPrintModePictures, source));
    const plat::testing::PageSize sheet = plat::testing::pdfPageSize(pdf());
    // Lying across swaps the sides of the 612 by 792 paper.
    EXPECT_DOUBLE_EQ(792, sheet.width);
    EXPECT_DOUBLE_EQ(612, sheet.height);
    plat::PreferencesDomain::forgetAll();
}

} // namespace
