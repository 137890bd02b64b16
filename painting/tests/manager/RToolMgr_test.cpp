// The tool manager on a started stage: presses inside and outside the
// canvas, idle passes, releases, Escape, the messages, the undo record of a
// stroke and the page's modified mark; and a whole stroke of a dot-painting
// tool from press to release, checked on the screen.

#include "painting/manager/RToolMgr.h"
#include "painting/manager/ToolUndo.h"
#include "painting/tests/ToolTestSupport.h"

#include "documents/tests/DocumentFakes.h"
#include "documents/undo/UndoManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/vObject.h"

namespace {

using namespace painttest;

// A tool that logs what the manager asks of it.
struct ProbeTool : RTool {
    // The log belongs to the caller and must outlive the tool. Sharing one log among the hooks is
    // what lets the tests compare the order of calls and not just their number.
    explicit ProbeTool(Log* log) : RTool(kNoToolId), log(log) {}
    int32_t MouseDown(int32_t p, memObject* u, const tToolParams* params) override {
        log->push_back("down " + point(p));
        return RTool::MouseDown(p, u, params);
    }
    int16_t MouseUp(int32_t p, memObject* u) override {
        log->push_back("up " + point(p));
        RTool::MouseUp(p, u);
        // Each release counts down and the answer is 1 once the count reaches zero. With
        // clicksLeft = 3 the three releases answer 0, 0 and 1. The count is not reset, so with the
        // default of 1 each later release answers 1 too, and a test can draw several strokes in a
        // row.
        return --clicksLeft <= 0 ? 1 : 0;
    }
    int16_t Cancel(int32_t p, memObject* u) override {
        log->push_back("cancel " + point(p));
        return RTool::Cancel(p, u);
    }
    void MoveTo(int32_t p, memObject* u) override {
        log->push_back("move " + point(p));
        RTool::MoveTo(p, u);
    }
    // The sound and stroke hooks only log and leave out the base class, unlike the mouse, cancel
    // and lock overrides, which log first and then pass the call on.
    void StartSounds(int32_t) override { log->push_back("start sounds"); }
    void StopSounds(int32_t) override { log->push_back("stop sounds"); }
    void UpdateSounds(int32_t) override { log->push_back("update sounds"); }
    void BeforeStroke() override { log->push_back("before"); }
    void AfterStroke() override { log->push_back("after"); }
    int16_t WantsUndo() override { return wantsUndo; }
    void Lock(const RMessage& m, int v) override {
        log->push_back("lock");
        RTool::Lock(m, v);
    }
    void Unlock(const RMessage& m, int v) override {
        log->push_back("unlock");
        RTool::Unlock(m, v);
    }
    // Turns a packed point into "x,y", so that expected log entries can be written as plain text.
    // The tests also print it when a check in a loop fails.
    static std::string point(int32_t p) {
        return std::to_string(PackedX(p)) + "," + std::to_string(PackedY(p));
    }
    Log* log;
    int clicksLeft = 1;
    int16_t wantsUndo = 1;
};

// Puts a real manager between a probe tool and fake services. The input list, the document
// services and the canvas rectangle are set through global functions, so the manager under test
// finds the fixture's own objects there.
class ToolManager : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The canvas lies inside the window with a margin on its left and top, so a test can press
        // on either side of every edge. The left and top edges belong to it, the right and bottom
        // ones do not.
        SetCanvasRect({100, 50, 500, 400});
        SetMainInputList(&inputs);
        documents.undo = &undo;
        previousDocuments = SetDocumentServices(&documents);
        driver.use(&tool);
    }
    void TearDown() override {
        // The global pointers are put back here because the fake documents and the input list are
        // members and are destroyed after TearDown; the globals would otherwise point at dead
        // objects.
        SetDocumentServices(previousDocuments);
        SetMainInputList(nullptr);
        ToolTest::TearDown();
    }
    bool registered() { return inputs.Contains(&driver.manager); }

    // Declared ahead of the tool that writes to it: members are destroyed in reverse order, so the
    // log is still there when the tool goes.
    Log log;
    ProbeTool tool{&log};
    RInputObjectList inputs;
    UndoManager undo{nullptr, UndoManager::kUndoItem, UndoManager::kRedoItem, false};
    documenttest::FakeDocuments documents;
    RDocumentServices* previousDocuments = nullptr;
    ToolDriver driver;
};

// The press is at the canvas's top left corner, the first point that still counts as inside.
TEST_F(ToolManager, APressInsideTheCanvasStartsAStrokeRegisteredForEveryEvent) {
    // The hide level is compared with its value before the press rather than with a fixed number.
    // Hiding the cursor lowers it by one, and showing it raises it again.
    const int16_t level = dcGetCursorState().hideLevel;
    services.color = dcColorFromRGB(1, 2, 3);
    EXPECT_EQ(driver.press(at(100, 50)), 1);
    EXPECT_EQ(log, (Log{"before", "down 100,50", "start sounds"}));
    EXPECT_TRUE(driver.manager.IsDrawing());
    EXPECT_TRUE(registered());
    EXPECT_EQ(inputs.Objects().front(), &driver.manager);
    EXPECT_EQ(driver.manager.EventMask(), kInputAllEvents);
    EXPECT_EQ(dcGetCursorState().hideLevel, level - 1);
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_EQ(tool.Params().color, services.color);
    EXPECT_EQ(driver.manager.MouseMoved(0, at(120, 60)), 1); // cursor events taken while drawing
}

// Each point misses by one pixel at one edge: x = 500 is the right edge itself, y = 400 the bottom
// edge, 99 and 49 lie just before the left and top. The press still answers 1, so the answer alone
// does not tell whether a stroke began; IsDrawing does.
TEST_F(ToolManager, ThePressIsOutsideOnTheRightAndBottomEdges) {
    for (int32_t p : {at(500, 60), at(120, 400), at(99, 60), at(120, 49)}) {
        EXPECT_EQ(driver.press(p), 1) << ProbeTool::point(p);
        EXPECT_FALSE(driver.manager.IsDrawing());
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(undo.RecordCount(), 0u);
    EXPECT_FALSE(registered());
}

TEST_F(ToolManager, IdlePassesMoveTheToolToThePointer) {
    driver.press(at(150, 150));
    log.clear();
    driver.move(at(160, 170));
    // The sounds are updated before the tool moves, and the tool gets the pointer's position from
    // this pass, not the press point.
    EXPECT_EQ(log, (Log{"update sounds", "move 160,170"}));
    driver.release(at(160, 170));
    log.clear();
    driver.move(at(170, 170)); // not drawing: nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(ToolManager, AFinishedReleaseEndsTheStrokeAndMarksThePageModified) {
    const int16_t level = dcGetCursorState().hideLevel;
    int menuA = 0, menuB = 0;
    // The addresses of two local ints stand for two menus. They serve only to tell one pointer
    // from the other and must not be read as menus.
    services.menuBar = reinterpret_cast<wkxMenu*>(&menuA);
    driver.press(at(150, 150));
    // The menu bar is changed in mid-stroke so that the release has something to give back: the
    // press saved menu A, and A must return although B is now set.
    services.menuBar = reinterpret_cast<wkxMenu*>(&menuB);
    log.clear();
    EXPECT_EQ(driver.release(at(155, 156)), 1);
    EXPECT_EQ(log, (Log{"up 155,156", "stop sounds", "after"}));
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_FALSE(registered());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    ASSERT_EQ(services.windowMessages.size(), 1u);
    EXPECT_EQ(services.windowMessages[0].id, kMsgMainWindowCursorUpdate);
    // The cursor update carries the release point in its tag, not the press point.
    EXPECT_EQ(services.windowMessages[0].tag, uint32_t(at(155, 156)));
    EXPECT_EQ(services.menuBar, reinterpret_cast<wkxMenu*>(&menuA)); // given back
    EXPECT_EQ(driver.manager.SavedMenu(), nullptr);
    EXPECT_EQ(services.application.back(), kMsgInteractionEnded);
    EXPECT_EQ(services.pageModified, 1);
    EXPECT_EQ(driver.release(at(155, 156)), 0); // no stroke under way
}

// A release that answers 0 leaves the stroke open, and the next press continues it. So "before"
// and the undo record come once, with the first press, while "after" and the modified mark follow
// each of the three releases.
TEST_F(ToolManager, AMultiClickToolKeepsDrawingUntilItsShapeIsDoneWithOneUndoRecord) {
    tool.clicksLeft = 3;
    const int16_t level = dcGetCursorState().hideLevel;
    for (int i = 0; i < 3; ++i) {
        driver.press(at(150 + 10 * i, 150));
        driver.release(at(150 + 10 * i, 150));
        EXPECT_EQ(driver.manager.IsDrawing(), i < 2) << i;
    }
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "before"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 3);
    EXPECT_EQ(services.pageModified, 3);
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    EXPECT_FALSE(registered());
}

// The press at x = 600 lies beyond the right edge at 500. It reaches the tool as a release at that
// point, with no second "down", and since the probe needs one click the stroke is over.
TEST_F(ToolManager, APressOutsideDuringAStrokeEndsItAndIsTaken) {
    driver.press(at(150, 150));
    log.clear();
    EXPECT_EQ(driver.press(at(600, 150)), 1);
    EXPECT_EQ(log, (Log{"up 600,150", "stop sounds", "after"}));
    EXPECT_FALSE(driver.manager.IsDrawing());
}

TEST_F(ToolManager, AToolWithoutUndoGetsNoRecordAndNoBeforeStroke) {
    tool.wantsUndo = 0;
    driver.press(at(150, 150));
    EXPECT_EQ(undo.RecordCount(), 0u);
    // The first entry is the press itself, which shows that "before" was left out along with the
    // record.
    EXPECT_EQ(log.front(), "down 150,150");
    driver.release(at(150, 150));
    // Without an undo manager the stroke is drawn all the same.
    tool.wantsUndo = 1;
    documents.undo = nullptr;
    log.clear();
    driver.press(at(150, 150));
    EXPECT_EQ(log, (Log{"before", "down 150,150", "start sounds"}));
}

// Being disabled works in opposite ways for mouse and keys: presses and releases answer 0, as not
// taken, while keys answer 1 and so go no further. Once enabled again, an ordinary key such as 'a'
// answers 0.
TEST_F(ToolManager, WhileDisabledPressesAndReleasesAreRefusedAndKeysTaken) {
    driver.tell(RToolMgr::kDisableNumber);
    EXPECT_EQ(driver.press(at(150, 150)), 0);
    EXPECT_EQ(driver.release(at(150, 150)), 0);
    EXPECT_EQ(driver.key(RToolMgr::kEscape), 1);
    EXPECT_EQ(driver.key('a'), 1);
    EXPECT_TRUE(log.empty());
    driver.tell(RToolMgr::kEnableNumber);
    EXPECT_EQ(driver.key('a'), 0);
    // A second part and no tool are refused too.
    EXPECT_EQ(driver.manager.MouseDown(1, at(150, 150), 0, 0), 0);
    // After this message the manager has no tool, and then even Escape answers 0, unlike Escape
    // while disabled.
    driver.tell(RToolMgr::kKildMessage);
    EXPECT_EQ(driver.press(at(150, 150)), 0);
    EXPECT_EQ(driver.key(RToolMgr::kEscape), 0);
}

TEST_F(ToolManager, DisablingDuringAStrokeFinishesItAtTheMouse) {
    driver.press(at(150, 150));
    // The message carries no point of its own, so the stroke ends where the mouse is now. Setting
    // it away from the press point shows which of the two is used.
    driver.mouse = at(170, 180);
    log.clear();
    driver.tell(RToolMgr::kDisableMessage);
    EXPECT_EQ(log, (Log{"up 170,180", "stop sounds", "after"}));
    EXPECT_FALSE(driver.manager.IsEnabled());
    driver.tell(RToolMgr::kDisableMessage); // already disabled: nothing
    // The count stays at the three entries of the first message; a second one does not release the
    // tool again.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ToolManager, EscapeDuringAStrokeCancelsItAndMarksThePage) {
    const int16_t level = dcGetCursorState().hideLevel;
    driver.press(at(150, 150));
    driver.mouse = at(160, 160);
    // Emptied after the press, so that the count of interaction messages below covers only what
    // Escape causes.
    services.application.clear();
    log.clear();
    EXPECT_EQ(driver.key(RToolMgr::kEscape), 1);
    EXPECT_EQ(log, (Log{"cancel 160,160", "up 160,160", "stop sounds"}));
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_FALSE(registered());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    // No end of interaction and no after-stroke hook; the record stays, and
    // the page is marked because the tool may have painted.
    EXPECT_EQ(std::count(services.application.begin(), services.application.end(),
                         kMsgInteractionEnded),
              0);
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_EQ(services.pageModified, 1);
}

// The tool gets the same three calls as in mid-stroke. The difference lies in the manager: with no
// stroke the page is not marked, and the hide level must not rise above where it was.
TEST_F(ToolManager, EscapeWithoutAStrokeStillCancelsTheToolAndStopsItsSounds) {
    const int16_t level = dcGetCursorState().hideLevel;
    driver.mouse = at(160, 160);
    EXPECT_EQ(driver.key(RToolMgr::kEscape), 1);
    EXPECT_EQ(log, (Log{"cancel 160,160", "up 160,160", "stop sounds"}));
    // The cursor was not hidden, so it is not shown again either.
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    EXPECT_EQ(services.pageModified, 0);
    ASSERT_EQ(services.windowMessages.size(), 1u);
    EXPECT_EQ(services.windowMessages[0].id, kMsgMainWindowCursorUpdate);
}

// One message gives the whole sequence of a click, in the same order as a press and a release by
// hand, including the undo record. The centre replaces the mouse position at both ends.
TEST_F(ToolManager, ApplyOnceIsAPressAndAReleaseAtTheToolsCentre) {
    tool.SetCentre(at(300, 200));
    driver.tell(RToolMgr::kApplyOnceMessage);
    EXPECT_EQ(log, (Log{"before", "down 300,200", "start sounds", "up 300,200", "stop sounds",
                        "after"}));
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_FALSE(driver.manager.IsDrawing());
}

// A new tool arriving in mid-stroke cancels the old one as Escape does, so there is no "after" in
// the log. The manager does not own its tools: the old one is a fixture member and must still
// answer afterwards.
TEST_F(ToolManager, BornEndsTheStrokeOfTheToolBeforeAndNeverDeletesIt) {
    const int16_t level = dcGetCursorState().hideLevel;
    driver.press(at(150, 150));
    driver.mouse = at(151, 152);
    log.clear();
    Log otherLog;
    ProbeTool other(&otherLog);
    driver.tell(RToolMgr::kBornMessage, &other);
    EXPECT_EQ(log, (Log{"cancel 151,152", "up 151,152", "stop sounds"}));
    EXPECT_EQ(driver.manager.CurrentTool(), &other);
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_FALSE(registered());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    EXPECT_EQ(tool.ToolId(), kNoToolId); // still alive
}

// Parameters are stored by the manager and reach the tool with the next press. There selector 3
// becomes a size of 20, and the double-click flag is added to the caller's 0x10 for a press that
// is a double click.
TEST_F(ToolManager, ParametersLockAndUnlockReachTheTool) {
    tToolParams params;
    params.sizeSelector = 3.0f;
    params.flags = 0x10;
    driver.tell(RToolMgr::kChangeMessage, &params);
    EXPECT_EQ(driver.manager.ToolParams().sizeSelector, 3.0f);
    driver.press(at(150, 150), 1);
    EXPECT_EQ(tool.Size(), 20);
    EXPECT_EQ(tool.Params().flags, 0x10u | kToolParamsDoubleClick);
    driver.release(at(150, 150));
    driver.press(at(150, 150), 0);
    // The next single press gives 0x10 alone: the double-click flag was added for that one press
    // and did not stay in the stored parameters.
    EXPECT_EQ(tool.Params().flags, 0x10u);
    driver.release(at(150, 150));
    log.clear();
    driver.tell(RToolMgr::kLockMessage);
    driver.tell(RToolMgr::kUnlockMessage);
    EXPECT_EQ(log, (Log{"lock", "unlock"}));
}

// ---- a whole stroke on the screen ----

class Stroke : public ToolManager {
  protected:
    // Copies the backdrop's pixels row by row, four bytes each, so that two states of the canvas
    // can be compared byte for byte later, after the surface itself has changed.
    std::vector<uint8_t> canvasBytes() {
        const plat::Surface* s = dcPortAt(state.backdropPort)->pixMap();
        std::vector<uint8_t> out;
        for (int y = 0; y < s->height(); ++y)
            out.insert(out.end(), s->row(y), s->row(y) + size_t(s->width()) * 4);
        return out;
    }
    // The same for the window, at the stage's fixed size: 480 rows of 640 * 4 = 2560 bytes.
    std::vector<uint8_t> windowBytes() {
        const plat::Surface* s = dcPortAt(windowPort)->pixMap();
        std::vector<uint8_t> out;
        for (int y = 0; y < 480; ++y)
            out.insert(out.end(), s->row(y), s->row(y) + 640 * 4);
        return out;
    }
    // The window as a redraw of the whole stage makes it.
    std::vector<uint8_t> fullRedraw() {
        // The whole stage is marked first so that the update repaints all of it. The tests compare
        // this with the result of the usual partial update, which shows up any area that was not
        // marked as changed.
        vdInvalidateStage();
        vdScreenUpdate(true);
        return windowBytes();
    }
    uint32_t windowPixel(int x, int y) { return dcPortAt(windowPort)->pixMap()->pixel(x, y); }
    vObject* cursor() { return voFindById(int16_t(dots.CursorSpriteId())); }
    DotTool dots;
};

TEST_F(Stroke, APressMovesAndAReleasePaintTheDotsWithOneUndoRecord) {
    fullRedraw();
    const std::vector<uint8_t> before = canvasBytes();
    driver.tell(RToolMgr::kBornMessage, &dots);
    dots.BeginUseRect(state.backdropPort, -1, {100, 50, 500, 400});
    // Cleared after the tool is installed, so that the single end of interaction counted below
    // belongs to this stroke.
    services.application.clear();

    driver.press(at(150, 100));
    vdScreenUpdate(true);
    ASSERT_NE(cursor(), nullptr);
    EXPECT_EQ(vdRectCentre(cursor()->bounds), at(150, 100));
    // The point (200, 160) comes twice on purpose: a move of zero length must neither break the
    // spacing of the dots nor leave traces of the cursor.
    const int32_t path[] = {at(165, 100), at(165, 130), at(200, 160), at(200, 160), at(240, 150)};
    for (int32_t p : path) {
        advanceMs(20);
        driver.move(p);
        vdScreenUpdate(true);
        // The cursor follows, and what the window shows is what a whole
        // redraw would show.
        EXPECT_EQ(vdRectCentre(cursor()->bounds), p);
        // Copied into a variable first, because fullRedraw repaints the same window and would
        // overwrite the state to be checked.
        const std::vector<uint8_t> shown = windowBytes();
        EXPECT_EQ(shown, fullRedraw()) << ProbeTool::point(p);
    }
    driver.release(at(240, 150));
    EXPECT_EQ(cursor(), nullptr);
    vdScreenUpdate(true);
    EXPECT_EQ(windowBytes(), fullRedraw());

    // Dots every 3 pixels along each leg, from the press to the release.
    ASSERT_GE(dots.dots.size(), 30u);
    // The legs are 15, 30, about 46, 0 and about 41 pixels long, 132 together. At one dot every 3
    // pixels that gives some 44, so the bound of 30 leaves room for rounding at the corners.
    EXPECT_EQ(dots.dots.front(), at(150, 100));
    EXPECT_EQ(dots.dots.back(), at(240, 150));
    for (int32_t d : dots.dots)
        EXPECT_EQ(windowPixel(PackedX(d), PackedY(d)), 0xFFFF0000u) << ProbeTool::point(d);
    EXPECT_EQ(windowPixel(180, 100), 0xFF000080u); // off the path
    // No cursor is left on the screen: only the dots changed.
    EXPECT_EQ(windowPixel(245, 150), 0xFF000080u);

    EXPECT_EQ(services.pageModified, 1);
    EXPECT_EQ(std::count(services.application.begin(), services.application.end(),
                         kMsgInteractionEnded),
              1);

    // One record; its undo gives the canvas back byte for byte, and its
    // redo the dots.
    ASSERT_EQ(undo.RecordCount(), 1u);
    EXPECT_STREQ(undo.RecordAt(0)->GetActionName()->cString(), "Drawing");
    // Kept before the undo, as the redo has to bring back exactly these bytes.
    const std::vector<uint8_t> after = canvasBytes();
    undo.Undo();
    EXPECT_EQ(canvasBytes(), before);
    // The undo is checked on the canvas first; the window has to be updated before its pixel can
    // show the same.
    vdScreenUpdate(true);
    EXPECT_EQ(windowPixel(150, 100), 0xFF000080u);
    undo.Redo();
    EXPECT_EQ(canvasBytes(), after);
}

TEST_F(Stroke, ASnapshotRecordThatCannotBeMadeIsNotPushed) {
    services.canvasPort = 0; // no canvas port: nothing to copy
    driver.tell(RToolMgr::kBornMessage, &dots);
    driver.press(at(150, 100));
    EXPECT_EQ(undo.RecordCount(), 0u);
    driver.release(at(150, 100));
}

TEST_F(Stroke, AnInstalledRecordMakerTakesOverTheUndoRecord) {
    struct Marker : UndoRecord {
        int16_t Apply() override { return 0; }
    };
    // These are static because the lambda captures nothing and so cannot reach ordinary local
    // variables.
    static dcRect asked;
    static uint16_t port;
    const RToolUndoMaker previous = SetToolUndoMaker([](const dcRect& r, uint16_t p) {
        asked = r;
        port = p;
        return std::unique_ptr<UndoRecord>(new Marker);
    });
    driver.tell(RToolMgr::kBornMessage, &dots);
    driver.press(at(150, 100));
    driver.release(at(150, 100));
    // Put back before the first assertion: ASSERT_EQ leaves the function when it fails, and the
    // maker would then stay installed for the tests that follow.
    SetToolUndoMaker(previous);
    ASSERT_EQ(undo.RecordCount(), 1u);
    EXPECT_NE(dynamic_cast<const Marker*>(undo.RecordAt(0)), nullptr);
    EXPECT_EQ(asked, (dcRect{100, 50, 500, 400}));
    EXPECT_EQ(port, state.backdropPort);
}

} // namespace
