// Giving a page object a path by dragging it on a started stage, with the
// drawing tools' point collection tool driven by the tool manager: the tool
// swap, the marker, the outlines, the path registered at the release, the
// closing radius and the keys.

#include "painting/paths/RPointCollectionTool.h"
#include "painting/tests/ToolTestSupport.h"

#include "vdriver/paths/PathObjectServices.h"
#include "vdriver/paths/RCreatePathAnimationController.h"
#include "vdriver/paths/RPathAnimationsController.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/paths/pathPoints.h"
#include "vdriver/tests/FakePicture.h"

#include "framework/cursors/dcCursor.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/events/wkxToolbox.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/tests/events/EventTestSetup.h"
#include "framework/tests/graphics/FakeInterfaceServices.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace Pictorion;

// Plays both the object services and the frame maker: FrameMaker answers the object itself, so the
// calls that close, hide, show and reopen frames land in one list and their order can be checked.
struct FakeEasel : RPathObjectServices, RFrameMaker {
    RPageDataView* CurrentPageData() override { return nullptr; }
    RPageObjectView* SelectedObject() override { return nullptr; }
    RFrameMaker* FrameMaker() override { return this; }
    void PlaceMovie(RPageObjectView*, const dcRect&) override {}
    bool FlipMovie(FlashMovieRecord*, bool*, RMoviePlacement*) override { return false; }
    uint16_t CanvasPort() override { return canvasPort; }
    RObjectFrame* FindFrame(const RPageObjectView*) override { return nullptr; }
    RObjectFrame* EditedFrame() override { return nullptr; }
    int32_t EditedIndex() override { return editedIndex; }
    void EndEdit() override { calls.push_back("end"); }
    void BeginEdit(int32_t index) override { calls.push_back("begin " + std::to_string(index)); }
    void HideOtherFrames() override { calls.push_back("hide"); }
    void ShowOtherFrames() override { calls.push_back("show"); }

    uint16_t canvasPort = 0;
    // The frame open before the path begins. It comes back at the end as "begin 3"; a negative
    // index means that no frame was open.
    int32_t editedIndex = 3;
    std::vector<std::string> calls;
};

struct FakeUndo : RPathUndoService {
    void PushPathUndo(RPageObjectView* object, RPathAnimationsRegistry*, const char* key) override {
        // The key is copied into a string, so the entry does not depend on how long the caller's
        // text lives. The object is kept as a bare pointer, for comparison only.
        pushes.emplace_back(object, key);
    }
    std::vector<std::pair<RPageObjectView*, std::string>> pushes;
};

// Keeps the ids in the order of arrival, since several tests depend on the old tool's "kild"
// coming before the message that follows it.
struct Heard : CListener {
    void ListenToMessage(RMessage& m, int) override { ids.push_back(m.messageId); }
    bool has(uint32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    std::vector<uint32_t> ids;
};

// Global because the reader is a plain function that receives nothing but the key. Without a value
// the reader answers null, and the controller falls back on its default radius.
std::optional<int64_t> gRadiusPreference;
plat::ValueRef readRadius(const char* key) {
    if (std::string(key) != kClosingRadiusKey || !gRadiusPreference) return nullptr;
    return plat::Value::integer(*gRadiusPreference);
}

int32_t at(int16_t x, int16_t y) {
    return PackPoint(x, y);
}

// GetRect delivers two packed corners; unpacking them lets a test compare the whole position at
// once.
dcRect rectOf(const RPageObjectView& o) {
    int32_t tl = 0, br = 0;
    o.GetRect(&tl, &br);
    return {PackedX(tl), PackedY(tl), PackedX(br), PackedY(br)};
}

// A cursor with a picture.
vdtest::Bytes pathCursor() {
    return painttest::cursorRecord(0, 0, 0, vdtest::bitmapRecord(4, 4, 0x00FF00));
}

// The tool made for a controller.
RPointCollectionTool* collector(const RCreatePathAnimationController& c) {
    // The cast gives null both for a missing tool and for one of another kind, so check the tool
    // before using the result.
    return dynamic_cast<RPointCollectionTool*>(c.Tool());
}

// Connects the controller with the real tool manager through messages alone: the controller makes
// the tool and announces it, the manager listens and takes it over, and the mouse events given to
// the driver come back to the controller through that tool.
class PathCreation : public painttest::ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The factory is emptied first because that call hands over the previous one for TearDown.
        // Only then is the collection tool installed; in the other order the null would remove it
        // again.
        previousFactory = SetPathToolFactory(nullptr);
        InstallPathTool();
        SetMainInputList(&inputs);
        // The manager starts without a tool, so whatever tool it has later came from the
        // controller's message.
        driver.use(nullptr);
        previousServices = SetPathObjectServices(&easel);
        previousUndo = SetPathUndoService(&undo);
        previousReader = SetUserValueReader(readRadius);
        gRadiusPreference.reset();
        // Drops any radius remembered from an earlier test, so that the next controller reads it
        // through the reader just installed.
        ForgetPathClosingRadius();
        sticker.type = 0x74535746; // "tSWF"
        sticker.id = 4;
        // A square of 40 pixels with its centre at (120, 120). The offsets and positions expected
        // in the tests are worked out from this centre.
        sticker.SetRect(at(100, 100), at(140, 140));
        easel.canvasPort = stagePort;
    }
    void TearDown() override {
        // The controller goes first, while the services, the input list and the tool factory it
        // works with are still installed.
        controller.reset();
        SetUserValueReader(previousReader);
        ForgetPathClosingRadius();
        SetPathUndoService(previousUndo);
        SetPathObjectServices(previousServices);
        SetMainInputList(nullptr);
        SetPathToolFactory(previousFactory);
        ToolTest::TearDown();
    }
    // A controller made now (reading the closing radius), heard by the
    // tool manager and the test, begun on the sticker.
    RCreatePathAnimationController& begin() {
        controller = std::make_unique<RCreatePathAnimationController>(&hotSpots);
        // The manager must be listening before Begin, because the messages sent there are its only
        // way to learn of the new tool.
        controller->AddListener(&driver.manager);
        controller->AddListener(&heard);
        EXPECT_EQ(controller->Begin(&registry, &sticker), 0);
        return *controller;
    }
    // Presses at the first point, moves to each further point a step time
    // later and releases at the last.
    void drag(const std::vector<RPathPoint>& points) {
        driver.press(at(points[0].h, points[0].v));
        for (size_t i = 1; i < points.size(); ++i) {
            // A little more than the tool's interval, so that every point of the list is sampled.
            // With less time between moves points would be skipped and the steps expected by the
            // tests would not match.
            clock->advance(std::chrono::milliseconds(RTimedTool::kDefaultInterval + 10));
            driver.move(at(points[i].h, points[i].v));
        }
        // The release repeats the last point, which adds no step of its own: two points give one
        // step, not two.
        driver.release(at(points.back().h, points.back().v));
    }

    RInputObjectList inputs;
    painttest::ToolDriver driver;
    RPathToolFactory previousFactory = nullptr;
    FakeHotSpotList hotSpots;
    FakeEasel easel;
    FakeUndo undo;
    RPathObjectServices* previousServices = nullptr;
    RPathUndoService* previousUndo = nullptr;
    RUserValueReader previousReader = nullptr;
    Heard heard;
    FakePageObject sticker;
    RPathAnimationsRegistry registry;
    std::unique_ptr<RCreatePathAnimationController> controller;
};

TEST_F(PathCreation, BeginSwapsTheToolClosesTheFrameAndMarksTheObject) {
    RCreatePathAnimationController& c = begin();
    ASSERT_NE(c.Tool(), nullptr);
    EXPECT_EQ(driver.manager.CurrentTool(), collector(c));
    // The old tool is dismissed before the new one is announced, even though the manager had none
    // here.
    EXPECT_EQ(heard.ids,
              (std::vector<uint32_t>{kToolKildMessage, kToolBornMessage}));
    EXPECT_EQ(collector(c)->Port(), stagePort);
    EXPECT_EQ(collector(c)->ClipBounds(), vdtest::kStage);
    EXPECT_EQ(collector(c)->ToolId(), kNoToolId);
    // The tool asks for no undo record of the stroke, since nothing is painted on the canvas.
    // Undoing a path goes through the path undo service instead.
    EXPECT_EQ(collector(c)->WantsUndo(), 0);
    EXPECT_EQ(c.EditedFrameIndex(), 3);
    EXPECT_EQ(easel.calls, (std::vector<std::string>{"end", "hide"}));

    ASSERT_NE(c.Marker(), nullptr);
    EXPECT_EQ(c.Marker()->flags, RCreatePathAnimationController::kMarkerFlags);
    ASSERT_EQ(hotSpots.items.size(), 1u);
    const HSInfo& spot = hotSpots.items[0]->description;
    // The hot spot covers the same rectangle as the object.
    EXPECT_EQ(spot.rect, (dcRect{100, 100, 140, 140}));
    EXPECT_EQ(spot.value, 5);
    EXPECT_EQ(spot.hoverCursor, 9);
    EXPECT_EQ(spot.pressedCursor, 8);
    EXPECT_TRUE(inputs.Contains(&c));
    // The controller takes keys only; the mouse reaches it by way of the tool.
    EXPECT_EQ(c.EventMask(), kInputKeys);
}

// A missing object wins over a missing registry: 1 comes back only if there is an object but
// nowhere to put its path. In all three cases nothing is set up, so an answer of 0 does not prove
// that a path has begun.
TEST_F(PathCreation, BeginAnswersOneOnlyWhenTheRegistryAloneIsMissing) {
    RCreatePathAnimationController c(&hotSpots);
    EXPECT_EQ(c.Begin(nullptr, &sticker), 1);
    EXPECT_EQ(c.Begin(&registry, nullptr), 0);
    EXPECT_EQ(c.Begin(nullptr, nullptr), 0);
    EXPECT_EQ(c.Tool(), nullptr);
    EXPECT_EQ(c.Marker(), nullptr);
    EXPECT_TRUE(hotSpots.items.empty());
}

TEST_F(PathCreation, TheMarkerFramesTheObjectInADottedLine) {
    begin();
    vdScreenUpdate(true);
    constexpr uint32_t kBlack = 0xFF000000, kStageColour = 0xFF000080;
    // 4-pixel runs alternate along each side; the pattern's cells start
    // on multiples of 8.
    EXPECT_EQ(pixel(100, 100), kBlack);
    // The pattern is a chequerboard of 4-pixel squares: black where bit 4 of x and of y agree. On
    // row 100, where 100 & 7 = 4, columns 100 to 103 have the bit set and are black, 104 to 107
    // have not, and at 108 it starts again. The pattern is thus fixed to the stage and not to the
    // object's corner.
    EXPECT_EQ(pixel(103, 100), kBlack);
    EXPECT_EQ(pixel(104, 100), kStageColour);
    EXPECT_EQ(pixel(108, 100), kBlack);
    EXPECT_EQ(pixel(100, 104), kStageColour);
    EXPECT_EQ(pixel(100, 108), kBlack);
    EXPECT_EQ(pixel(139, 100), kStageColour); // 139 & 7 = 3 on row 100 & 7 = 4
    EXPECT_EQ(pixel(139, 104), kBlack);
    EXPECT_EQ(pixel(120, 139), kBlack);       // 120 & 7 = 0, 139 & 7 = 3
    EXPECT_EQ(pixel(120, 120), kStageColour); // inside stays
}

TEST_F(PathCreation, DraggingMovesTheObjectAndDrawsThePathSoFar) {
    // The path cursor's picture, unlike the timed cursor's circle.
    add(RTool::kCursorType, RPointCollectionTool::kPathCursorId, pathCursor());
    RCreatePathAnimationController& c = begin();
    driver.press(at(110, 112));
    // The offset runs from the press point to the object's centre: 120 - 110 = 10 across and 120 -
    // 112 = 8 down. It is kept for the whole drag, so the object does not jump under the pointer.
    EXPECT_EQ(c.CentreOffsetX(), 10);
    EXPECT_EQ(c.CentreOffsetY(), 8);
    EXPECT_NE(collector(c)->CursorImage(), nullptr);
    EXPECT_FALSE(inputs.Contains(&c)); // keys are not taken while dragging
    // The undo entry is made at the press, before the drag has changed anything.
    ASSERT_EQ(undo.pushes.size(), 1u);
    EXPECT_EQ(undo.pushes[0].second, "ucpa");

    // The press point is the first point of both outlines.
    ASSERT_NE(c.PathOutline(), nullptr);
    ASSERT_NE(c.StartOutline(), nullptr);
    // The outlines start from the same offset, so the line follows the object's centre although
    // the points collected are those of the pointer.
    EXPECT_EQ(c.PathOutline()->OriginX(), 10);
    EXPECT_EQ(c.PathOutline()->OriginY(), 8);
    EXPECT_EQ(c.PathOutline()->Sprite()->flags, RCreatePathAnimationController::kOutlineFlags);

    // Within the step time a move is not sampled; after it, it is.
    clock->advance(std::chrono::milliseconds(20));
    // This point comes 20 ms after the press and is dropped; the next one comes 60 ms after it and
    // counts.
    driver.move(at(130, 112));
    EXPECT_EQ(c.Tool()->GetPoints().size(), 1u);
    clock->advance(std::chrono::milliseconds(40));
    driver.move(at(150, 132));
    EXPECT_EQ(c.Tool()->GetPoints().size(), 2u);
    EXPECT_EQ(c.PathOutline()->GetPath().size(), 2u);
    // The second outline keeps the press point alone and goes on marking the start while the first
    // one grows.
    EXPECT_EQ(c.StartOutline()->GetPath().size(), 1u);
    // The centre is now at (150 + 10, 132 + 8) = (160, 140), and the square reaches 20 pixels to
    // each side.
    EXPECT_EQ(rectOf(sticker), (dcRect{140, 120, 180, 160})); // centre at point + offset

    vdScreenUpdate(true);
    // The outline runs from (120, 120) to (160, 140): blue on the line,
    // white at the edge of its border.
    EXPECT_EQ(pixel(140, 130), 0xFF0000FFu);
}

// One way of ending a drag: how far the last point lies from the first, under which preference,
// and whether the path should close. An empty preference stands for the default radius.
struct Ending {
    const char* name;
    std::optional<int64_t> preference;
    int16_t dx, dy; // the last point from the first
    bool closed;
};

TEST_F(PathCreation, TheEndWithinTheClosingRadiusClosesThePath) {
    // The distance is judged on each axis by itself and the radius is included: (-10, 10) closes
    // at the default of 10 although it is about 14 pixels away in a straight line. A negative
    // preference gives the same results as the default, open at 12 and closed at 10.
    const Ending endings[] = {
        {"8 right, 3 below, default radius", std::nullopt, 8, 3, true},
        {"30 right, default radius", std::nullopt, 30, 0, false},
        {"on the radius on both axes", std::nullopt, -10, 10, true},
        {"just past the radius", std::nullopt, 11, 0, false},
        {"25 away with preference 25", 25, 25, -25, true},
        {"26 away with preference 25", 25, 0, 26, false},
        {"12 away with a negative preference", -5, 12, 0, false},
        {"10 away with a negative preference", -5, 10, 0, true},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        gRadiusPreference = e.preference;
        // Must come after the new preference is set and before begin, where the new controller
        // reads it; otherwise the radius of the round before would still apply.
        ForgetPathClosingRadius();
        // Removes the last round's path, so that the record found below can only come from this
        // drag.
        registry.Remove(&sticker);
        sticker.SetRect(at(100, 100), at(140, 140));
        begin();
        const int16_t x = 110, y = 110;
        drag({{x, y}, {150, 110}, {150, 170}, {int16_t(x + e.dx), int16_t(y + e.dy)}});

        const RPathAnimationData* record = registry.Find(&sticker);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetPingPong(), !e.closed);
        // Steps are differences between neighbouring points. For the first case they are (40, 0),
        // (0, 60) and (-32, -57), and closing adds (-8, -3), which brings the sum to zero. An open
        // path has no such step, and its sum is the distance from the first point to the last.
        const std::vector<int32_t>& steps = record->GetSteps();
        int sumX = 0, sumY = 0;
        for (int32_t s : steps) {
            // The two halves are summed apart, as adding packed values would let one coordinate
            // carry into the other.
            sumX += PackedX(s);
            sumY += PackedY(s);
        }
        if (e.closed) {
            ASSERT_EQ(steps.size(), 4u);
            EXPECT_EQ(steps.back(), at(int16_t(-e.dx), int16_t(-e.dy)));
            EXPECT_EQ(sumX, 0);
            EXPECT_EQ(sumY, 0);
        } else {
            EXPECT_EQ(steps.size(), 3u);
            EXPECT_EQ(sumX, e.dx);
            EXPECT_EQ(sumY, e.dy);
        }
        // The object is back where the path starts.
        EXPECT_EQ(rectOf(sticker), (dcRect{100, 100, 140, 140}));
    }
}

TEST_F(PathCreation, APathMadeByDraggingPlaysBackByTimerTicks) {
    begin();
    drag({{110, 110}, {150, 110}, {150, 170}, {118, 113}});
    RMessage stale;
    // Empties the queue of what the drag left behind, so that the passes below handle only the
    // messages of the playback.
    while (wkMessageQueue::Global().Pop(stale)) {
    }
    RPathAnimationsController playback;
    playback.Play(registry.GetAnimatedObjects());
    const dcRect expected[] = {
        {140, 100, 180, 140}, {140, 160, 180, 200}, {108, 103, 148, 143}, {100, 100, 140, 140}};
    for (const dcRect& r : expected) {
        // One frame interval per pass gives one step per pass. From (100, 100) the steps (40, 0),
        // (0, 60), (-32, -57) and the closing (-8, -3) lead through (140, 100), (140, 160) and
        // (108, 103) back to the start.
        clock->advance(std::chrono::milliseconds(kPathFrameInterval));
        idlePass(inputs);
        EXPECT_EQ(rectOf(sticker), r);
    }
    EXPECT_TRUE(playback.Playing().empty()); // the path does not loop
}

TEST_F(PathCreation, TheEndOfTheStrokePutsEverythingBack) {
    RCreatePathAnimationController& c = begin();
    // Taken after begin and before the press, so the check at the end covers the hiding and
    // showing of the stroke itself.
    const int16_t level = dcGetCursorState().hideLevel;
    drag({{110, 110}, {150, 110}, {150, 150}});
    EXPECT_TRUE(heard.has(kToolKildMessage));
    EXPECT_TRUE(heard.has(RCreatePathAnimationController::kCreatedMessage));
    EXPECT_EQ(driver.manager.CurrentTool(), nullptr);
    EXPECT_EQ(easel.calls, (std::vector<std::string>{"end", "hide", "show", "begin 3"}));
    EXPECT_EQ(c.Object(), nullptr);
    EXPECT_EQ(c.Marker(), nullptr);
    EXPECT_EQ(c.PathOutline(), nullptr);
    EXPECT_EQ(c.StartOutline(), nullptr);
    EXPECT_TRUE(hotSpots.items.empty());
    EXPECT_FALSE(inputs.Contains(&c));
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    // Only the sentinels are left on the stage.
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject());
}

TEST_F(PathCreation, AClickWithoutMovementRegistersNothing) {
    begin();
    int changes = 0;
    struct : CListener {
        int* count;
        void ListenToMessage(RMessage&, int) override { ++*count; }
    } counter;
    counter.count = &changes;
    registry.AddListener(&counter);
    // Time passes between these moves, so it is the lack of distance and not the step time that
    // leaves the path empty.
    drag({{120, 120}, {120, 120}, {120, 120}});
    EXPECT_EQ(registry.Find(&sticker), nullptr);
    // Zero means that the registry sent no message at all during the drag.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rectOf(sticker), (dcRect{100, 100, 140, 140}));
}

TEST_F(PathCreation, APressOutsideTheObjectShowsTheCursorAndEndsWithoutAPath) {
    RCreatePathAnimationController& c = begin();
    const int16_t level = dcGetCursorState().hideLevel;
    driver.press(at(40, 40));
    // The manager hid the cursor for the stroke; the tool shows it again.
    EXPECT_TRUE(collector(c)->SystemCursorShown());
    // The two changes cancel out: the manager lowers the level by one at the press and the tool
    // raises it by one.
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    EXPECT_EQ(c.Object(), nullptr);
    EXPECT_EQ(c.Marker(), nullptr);
    EXPECT_TRUE(hotSpots.items.empty());
    // The frames come back at the press already, not at the release, since the path is given up as
    // soon as the press misses the object.
    EXPECT_EQ(easel.calls, (std::vector<std::string>{"end", "hide", "show", "begin 3"}));
    EXPECT_TRUE(undo.pushes.empty());

    clock->advance(std::chrono::milliseconds(100));
    driver.move(at(80, 40));
    EXPECT_EQ(rectOf(sticker), (dcRect{100, 100, 140, 140}));
    driver.release(at(80, 40));
    // The release showed the cursor once more and the end of the stroke
    // hid it again.
    EXPECT_FALSE(collector(c)->SystemCursorShown());
    EXPECT_EQ(dcGetCursorState().hideLevel, level);
    EXPECT_EQ(registry.Count(), 0u);
    // The message means that the stroke is over, not that there is a path: it is sent here
    // although the registry is empty. Listeners have to look in the registry.
    EXPECT_TRUE(heard.has(RCreatePathAnimationController::kCreatedMessage));
}

TEST_F(PathCreation, BackspaceOrAFullStopRemovesThePathUndoablyAndEnds) {
    for (uint8_t key : {uint8_t(8), uint8_t('.')}) {
        SCOPED_TRACE(int(key));
        // Set anew in each round, because the key of the round before removed it.
        registry.SetSteps(&sticker, {at(5, 0), at(-5, 0)}, true);
        undo.pushes.clear();
        RCreatePathAnimationController& c = begin();
        // Cleared after begin, so that the list below holds only what the key causes.
        heard.ids.clear();
        // The key reaches the controller through the main window's input list.
        wkxKeyInfo info;
        info.character = key;
        inputs.OfferKeyDown(wkxPackKeyWord(info));
        EXPECT_EQ(registry.Find(&sticker), nullptr);
        ASSERT_EQ(undo.pushes.size(), 1u);
        EXPECT_EQ(undo.pushes[0].first, &sticker);
        EXPECT_EQ(c.Tool(), nullptr);
        EXPECT_EQ(driver.manager.CurrentTool(), nullptr);
        // The interaction ends with the "ended" message and without the "created" one, which
        // belongs to a finished stroke.
        EXPECT_EQ(heard.ids,
                  (std::vector<uint32_t>{kToolKildMessage,
                                         RCreatePathAnimationController::kEndedMessage}));
        EXPECT_EQ(c.Marker(), nullptr);
        EXPECT_FALSE(inputs.Contains(&c));
    }
}

TEST_F(PathCreation, OtherKeysAreNotTaken) {
    registry.SetSteps(&sticker, {at(5, 0)}, true);
    RCreatePathAnimationController& c = begin();
    // A key not taken answers 0 and leaves both path and tool alone. Escape (27) is among them,
    // and so is 127, which is not treated like Backspace.
    for (uint8_t key : {uint8_t('a'), uint8_t(27), uint8_t(127), uint8_t(0)})
        EXPECT_EQ(c.KeyDown(key), 0) << int(key);
    EXPECT_NE(registry.Find(&sticker), nullptr);
    EXPECT_NE(c.Tool(), nullptr);
    EXPECT_TRUE(undo.pushes.empty());
    // Backspace without a path still ends the interaction.
    registry.Remove(&sticker);
    // The key is taken even with nothing to remove, but no undo entry is made for a path that was
    // not there.
    EXPECT_EQ(c.KeyDown(uint8_t(8)), 1);
    EXPECT_TRUE(undo.pushes.empty());
    EXPECT_EQ(c.Tool(), nullptr);
}

// End works like the removal keys, but leaves the registry as it is. The tool is dismissed before
// "ended" is sent, so a listener hears of the end when the manager has already let go of the tool.
TEST_F(PathCreation, EndingTellsTheHolderAndPutsTheFramesBack) {
    RCreatePathAnimationController& c = begin();
    heard.ids.clear();
    c.End();
    EXPECT_EQ(heard.ids, (std::vector<uint32_t>{kToolKildMessage,
                                                RCreatePathAnimationController::kEndedMessage}));
    EXPECT_EQ(driver.manager.CurrentTool(), nullptr);
    EXPECT_EQ(easel.calls, (std::vector<std::string>{"end", "hide", "show", "begin 3"}));
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject());
    heard.ids.clear();
    c.End(); // without a tool: nothing
    EXPECT_TRUE(heard.ids.empty());
}

TEST_F(PathCreation, BeginningAgainMidStrokeLeavesTheNewObjectWithoutTheOldPoints) {
    RCreatePathAnimationController& c = begin();
    driver.press(at(110, 110));
    clock->advance(std::chrono::milliseconds(60));
    // The sticker has now been moved by the drag, which gives the second Begin a position to
    // restore.
    driver.move(at(150, 110));
    FakePageObject balloon;
    balloon.id = 9;
    balloon.SetRect(at(300, 300), at(320, 320));
    // Begin is called without End, so it has to finish the old interaction itself before it sets
    // up the new object.
    ASSERT_EQ(c.Begin(&registry, &balloon), 0);
    // The old stroke was cancelled by "kild" without registering anything,
    // and the sticker is back where its drag began.
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(rectOf(sticker), (dcRect{100, 100, 140, 140}));
    EXPECT_EQ(driver.manager.CurrentTool(), collector(c));
    EXPECT_EQ(c.Object(), &balloon);
    EXPECT_EQ(hotSpots.items.size(), 1u);
    EXPECT_EQ(hotSpots.items[0]->description.rect, (dcRect{300, 300, 320, 320}));
    // The press lies inside the balloon's 20-pixel square; a press outside would end the
    // interaction without a path.
    drag({{305, 305}, {340, 305}});
    EXPECT_NE(registry.Find(&balloon), nullptr);
    EXPECT_EQ(registry.Find(&sticker), nullptr);
}

// Starts the next path as soon as one is made, from inside the tool's own
// end of stroke.
struct NextPath : CListener {
    RCreatePathAnimationController* controller = nullptr;
    RPathAnimationsRegistry* registry = nullptr;
    RPageObjectView* next = nullptr;
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId != RCreatePathAnimationController::kCreatedMessage || !next) return;
        // The pointer is cleared before Begin is called. The next path's end sends the same
        // message again, and the empty pointer then stops the listener from starting the balloon a
        // second time.
        RPageObjectView* object = std::exchange(next, nullptr);
        controller->Begin(registry, object);
    }
};

TEST_F(PathCreation, ANewPathCanBeginFromTheEndOfTheLastOne) {
    RCreatePathAnimationController& c = begin();
    FakePageObject balloon;
    balloon.id = 9;
    balloon.SetRect(at(300, 300), at(320, 320));
    NextPath next;
    next.controller = &c;
    next.registry = &registry;
    next.next = &balloon;
    c.AddListener(&next);
    // Begin runs inside this release, nested in the old tool's end of stroke. What the old stroke
    // still does after the message must not touch the new object or its tool.
    drag({{110, 110}, {150, 110}});
    EXPECT_NE(registry.Find(&sticker), nullptr);
    // The tool that ended is gone; the new one is current.
    EXPECT_EQ(c.Object(), &balloon);
    ASSERT_NE(c.Tool(), nullptr);
    EXPECT_EQ(driver.manager.CurrentTool(), collector(c));
    // A complete second drag shows that the manager is not only pointing at the new tool but can
    // draw a stroke with it.
    drag({{305, 305}, {340, 305}});
    EXPECT_NE(registry.Find(&balloon), nullptr);
}

TEST_F(PathCreation, EndingMidDragPutsTheObjectBack) {
    RCreatePathAnimationController& c = begin();
    driver.press(at(110, 110));
    clock->advance(std::chrono::milliseconds(60));
    driver.move(at(170, 150));
    // The press at (110, 110) gives an offset of (10, 10), so the centre is at (180, 160). This
    // confirms that the object really moved before End is asked to put it back.
    ASSERT_EQ(rectOf(sticker), (dcRect{160, 140, 200, 180}));
    c.End();
    EXPECT_EQ(rectOf(sticker), (dcRect{100, 100, 140, 140}));
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_FALSE(driver.manager.IsDrawing());
}

TEST_F(PathCreation, NoFrameWasOpenSoNoneIsReopened) {
    // Set before begin, which is when the controller notes the index of the open frame.
    easel.editedIndex = -1;
    RCreatePathAnimationController& c = begin();
    c.End();
    // The other frames are hidden and shown as usual; only the final "begin" is left out.
    EXPECT_EQ(easel.calls, (std::vector<std::string>{"end", "hide", "show"}));
}

} // namespace
