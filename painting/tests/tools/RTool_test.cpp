// The tool base: the line walk, sizes, binding to a port and a clip, the
// settings it reads, the lock, the end of a stroke, the palette icon, the
// shared OpenGL drawing and the shared helpers.

#include "painting/gl/swfOpenGLRenderingContext.h"
#include "painting/tests/ToolTestSupport.h"
#include "painting/tools/ToolHelpers.h"
#include "painting/tools/ToolNames.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"

#include <utility>

namespace {

using namespace painttest;

// A tool that logs its Draw calls and its hooks.
struct LoggingTool : RTool {
    // Without an id the tool gets kNoToolId, which has no name, so BeginUse reads no maximum
    // movement and no sounds for it and the tests start from plain defaults.
    explicit LoggingTool(uint32_t id = kNoToolId) : RTool(id) {}
    // The pair means different things by caller: DrawLine passes the step since the last draw,
    // MoveTo passes the coordinates of the new point itself.
    void Draw(int32_t a, int32_t b, memObject*) override { draws.emplace_back(a, b); }
    // Keeps the lock state from before each call. Calls that change nothing are logged too.
    void LockChanged(uint16_t previous) override { lockChanges.push_back(previous); }
    // Counts the ends of strokes, which come from MouseUp and from Cancel alike.
    void AfterMouseUp() override { ++afterUps; }
    std::vector<std::pair<int32_t, int32_t>> draws;
    std::vector<uint16_t> lockChanges;
    int afterUps = 0;
};

using Draws = std::vector<std::pair<int32_t, int32_t>>;

// One line to walk. The expected steps add up to `to` minus `from` on both axes, so a new case can
// be checked by summing them.
struct LineCase {
    const char* name;
    int32_t from, to;
    uint16_t spacing;
    Draws expected;
};

class ToolBase : public ToolTest {};

// The spacing is counted along the longer axis, and what is left over becomes one shorter step.
// From (0,0) to (2,6) at spacing 3, y is the longer axis: two steps of 3 down, each taking x along
// by 1. Equal ends draw nothing at all, not a step of {0, 0}.
TEST_F(ToolBase, DrawLineStepsByTheSpacingAlongTheMajorAxisThenDrawsTheRest) {
    const LineCase cases[] = {
        {"10 px right at spacing 3", at(100, 50), at(110, 50), 3, {{3, 0}, {3, 0}, {3, 0}, {1, 0}}},
        {"10 px left at spacing 3", at(110, 50), at(100, 50), 3,
         {{-3, 0}, {-3, 0}, {-3, 0}, {-1, 0}}},
        {"diagonal down-right", at(0, 0), at(6, 6), 3, {{3, 3}, {3, 3}}},
        {"diagonal up-left with a remainder", at(10, 10), at(6, 6), 3, {{-3, -3}, {-1, -1}}},
        // y-major: the minor axis moves every other step.
        {"y-major down", at(0, 0), at(2, 6), 3, {{1, 3}, {1, 3}}},
        {"y-major up at spacing 2", at(5, 20), at(5, 15), 2, {{0, -2}, {0, -2}, {0, -1}}},
        {"equal ends", at(40, 40), at(40, 40), 3, {}},
        {"one pixel at spacing 3", at(40, 40), at(41, 40), 3, {{1, 0}}},
    };
    for (const LineCase& c : cases) {
        // A new tool for each case, as the log of draws is not cleared between lines.
        LoggingTool tool;
        tool.SetSpacing(c.spacing);
        tool.DrawLine(c.from, c.to, nullptr, 0);
        EXPECT_EQ(tool.draws, c.expected) << c.name;
    }
}

// A 10 x 10 rectangle centred on (100,50) is {95, 45, 105, 55}. It is still there after the walk
// to (110,50), because DrawLine places it once and this tool's Draw does not move it. The last
// point stays that of the press, so a caller of DrawLine cannot count on it having moved.
TEST_F(ToolBase, DrawLineCentresTheToolRectangleOnItsStartButLeavesTheLastPoint) {
    LoggingTool tool;
    tool.SetToolRect({0, 0, 10, 10});
    tool.MouseDown(at(1, 1), nullptr, nullptr);
    tool.DrawLine(at(100, 50), at(110, 50), nullptr, 0);
    EXPECT_EQ(tool.ToolRect(), (dcRect{95, 45, 105, 55}));
    EXPECT_EQ(tool.LastPoint(), at(1, 1));
}

TEST_F(ToolBase, DrawLineWithTheClipPaintsInsideTheToolsClipAndPutsThePortsBack) {
    struct Painter : RTool {
        Painter() : RTool(kNoToolId) {}
        // Ignores the step and fills far beyond the tool's clip, so only a clip set by DrawLine
        // can keep pixels outside it unpainted.
        void Draw(int32_t, int32_t, memObject*) override {
            dcFillRect({0, 0, 640, 480}, dcColorFromRGB(255, 0, 0), 0);
        }
    } tool;
    tool.BeginUseRect(state.backdropPort, -1, {10, 10, 20, 20});
    // Another port is current before the call, which shows both that DrawLine switches to the
    // tool's port for the drawing and that it switches back.
    dcSetPort(stagePort);
    // The last argument, 1 here and 0 in the tests above, asks for the drawing to be held to the
    // tool's clip.
    tool.DrawLine(at(15, 15), at(16, 15), nullptr, 1);
    EXPECT_EQ(dcGetPort(), stagePort);
    EXPECT_EQ(canvasPixel(15, 15), 0xFFFF0000u);
    EXPECT_NE(canvasPixel(25, 15), 0xFFFF0000u);
    // The canvas port's own clip is whole again.
    dcSetPort(state.backdropPort);
    // This point lies outside the tool's clip {10, 10, 20, 20}, so the fill would be lost if that
    // clip were still set on the port.
    dcFillRect({30, 30, 31, 31}, dcColorFromRGB(0, 255, 0), 0);
    EXPECT_EQ(canvasPixel(30, 30), 0xFF00FF00u);
}

TEST_F(ToolBase, MoveToTheLastPointDrawsNothingAndAnotherPointSteps) {
    LoggingTool tool;
    tool.MouseDown(at(10, 10), nullptr, nullptr);
    tool.MoveTo(at(10, 10), nullptr);
    EXPECT_TRUE(tool.draws.empty());
    tool.MoveTo(at(12, 14), nullptr);
    // The log holds the point (12,14) and not the difference (2,4) from the last point.
    EXPECT_EQ(tool.draws, (Draws{{12, 14}}));
    EXPECT_EQ(tool.LastPoint(), at(12, 14));
}

TEST_F(ToolBase, TheSizeSelectorPicksOneOfTheThreeSizesAndOthersKeepTheSize) {
    // The fraction of a selector is dropped, so 2.7 picks the second size, 10. The selectors 0, 4
    // and -1 name no size and leave the 1 that the tool had.
    const std::pair<float, int16_t> cases[] = {{1.0f, 5}, {2.0f, 10}, {3.0f, 20}, {2.7f, 10},
                                               {0.0f, 1}, {4.0f, 1},  {-1.0f, 1}};
    for (const auto& [selector, size] : cases) {
        LoggingTool tool;
        tool.ResetSizes();
        tToolParams params;
        params.sizeSelector = selector;
        tool.MouseDown(at(0, 0), nullptr, &params);
        EXPECT_EQ(tool.Size(), size) << selector;
    }
}

// 10 at scale 1.25 is 12.5. SetSize answers it rounded up to 13 and ScaledSize keeps the fraction,
// while Size stays the unscaled 10, so the three must not be mixed.
TEST_F(ToolBase, SetSizeScalesByTheDisplayScaleAndRoundsUp) {
    services.scale = 1.25f;
    LoggingTool tool;
    EXPECT_EQ(tool.SetSize(10), 13);
    EXPECT_FLOAT_EQ(tool.ScaledSize(), 12.5f);
    EXPECT_EQ(tool.Size(), 10);
}

TEST_F(ToolBase, ASecondPressDuringAStrokeIsIgnored) {
    LoggingTool tool;
    tToolParams params;
    params.color = 0x123456;
    tool.MouseDown(at(5, 5), nullptr, &params);
    // Changing the same object between the presses also shows that the tool keeps its own copy of
    // the parameters: its colour stays that of the first press.
    params.color = 0x654321;
    tool.MouseDown(at(9, 9), nullptr, &params);
    EXPECT_EQ(tool.LastPoint(), at(5, 5));
    EXPECT_EQ(tool.Params().color, 0x123456u);
    EXPECT_TRUE(tool.InStroke());
}

TEST_F(ToolBase, BeginUseStoresThePortAndACopyOfTheClip) {
    LoggingTool tool;
    memObject* clip = rgnNew();
    rgnSetRect(clip, {10, 20, 30, 40});
    // A port of -1 is stored as 0.
    EXPECT_EQ(tool.BeginUse(-1, -1, clip), kToolDone);
    EXPECT_EQ(tool.Port(), 0);
    EXPECT_EQ(tool.ClipBounds(), (dcRect{10, 20, 30, 40}));
    // The caller still owns its region and may change it after binding; the tool's clip must not
    // follow.
    rgnSetRect(clip, {0, 0, 5, 5});
    EXPECT_EQ(tool.ClipBounds(), (dcRect{10, 20, 30, 40}));
    // Each copy belongs to the caller, who has to dispose of it.
    memObject* copy = tool.CopyClipRegion();
    EXPECT_EQ(vdRegionBounds(copy), (dcRect{10, 20, 30, 40}));
    rgnDispose(copy);
    rgnDispose(clip);
    // Without a region the answer is kToolNoRegion, yet the call still takes effect: the new port
    // is stored and the earlier clip is dropped.
    EXPECT_EQ(tool.BeginUse(7, -1, nullptr), kToolNoRegion);
    EXPECT_EQ(tool.Port(), 7);
    EXPECT_EQ(tool.ClipRegion(), nullptr);
    memObject* empty = tool.CopyClipRegion();
    // Starts at a value other than 0, so that the 0 checked below must have been written by
    // rgnRects.
    uint16_t count = 5;
    rgnRects(empty, &count);
    EXPECT_EQ(count, 0);
    rgnDispose(empty);
}

TEST_F(ToolBase, BeginUseReadsTheToolsMaximumMovementAndSoundsButNotForIdMinusOne) {
    writeSettings("DBSX.ini", "[Circle]\nmaxMovement=42\n");
    writeSettings("DBSX.cfg", "[CircleSnd]\nstartSoundID=7\nstopSoundID=0\n");
    // Id 99 is named "Circle", the name that its settings section, its sound section (with "Snd"
    // added) and its content file go by, although it is shown to the user as "Pencil".
    LoggingTool circle(99), none(kNoToolId);
    // Settings are read when the tool is bound, not when it is constructed, so until then the
    // limit is the default.
    EXPECT_EQ(circle.GetMaxMovement(), RTool::kNoMaxMovement);
    circle.BeginUseRect(0, -1, {0, 0, 10, 10});
    none.BeginUseRect(0, -1, {0, 0, 10, 10});
    EXPECT_EQ(circle.GetMaxMovement(), 42);
    EXPECT_EQ(circle.SoundId(kSoundStart), 7);
    EXPECT_NE(circle.Sound(kSoundStart), nullptr);
    // A sound id of 0 in the section means no sound, so there is no object to play.
    EXPECT_EQ(circle.Sound(kSoundStop), nullptr);
    EXPECT_EQ(none.GetMaxMovement(), RTool::kNoMaxMovement);
    EXPECT_EQ(none.Sound(kSoundStart), nullptr);
    // Each tool asks for its own content file; one without a name asks for none.
    EXPECT_EQ(services.opened, (std::vector<std::string>{"Circle"}));
}

TEST_F(ToolBase, TheContentFileItOpenedIsClosedWithTheTool) {
    {
        // The inner scope destroys the tool before the list of closed files is read, as the
        // destructor does the closing.
        LoggingTool tool(115);
        tool.OpenContentFile();
        EXPECT_TRUE(tool.ContentFileOpen());
    }
    EXPECT_EQ(services.closed, (std::vector<std::string>{"Eraser"}));
}

// The lock is a state and not a count: one Unlock undoes two Locks. The hook runs on each call,
// even the second Lock that changes nothing, hence the previous states 0, 1, 1.
TEST_F(ToolBase, LockAndUnlockTellTheToolThePreviousState) {
    LoggingTool tool;
    RMessage m(0, nullptr, 0);
    tool.Lock(m, 0);
    EXPECT_EQ(tool.IsLocked(), 1);
    tool.Lock(m, 0);
    tool.Unlock(m, 0);
    EXPECT_EQ(tool.IsLocked(), 0);
    EXPECT_EQ(tool.lockChanges, (std::vector<uint16_t>{0, 1, 1}));
}

TEST_F(ToolBase, MouseUpEndsTheStrokeAndHasTheCursorEvaluatedAgain) {
    LoggingTool tool;
    tool.MouseDown(at(5, 5), nullptr, nullptr);
    EXPECT_EQ(tool.MouseUp(at(5, 5), nullptr), 1);
    EXPECT_FALSE(tool.InStroke());
    EXPECT_EQ(tool.afterUps, 1);
    EXPECT_EQ(services.hotSpotRefreshes, 1);
    EXPECT_EQ(services.hotSpotMessages, (std::vector<uint32_t>{kMsgHotSpotCursorUpdate}));
    // No stroke is under way by now, yet Cancel still answers 1 and runs the hook again.
    EXPECT_EQ(tool.Cancel(at(5, 5), nullptr), 1);
    EXPECT_EQ(tool.afterUps, 2);
}

// For a 10 x 6 rectangle centred on (20,20) the left is 20 - 5 = 15 and the top 20 - 3 = 17. The
// old centre is answered, so a caller can work out how far the rectangle moved; a second move to
// the same point answers that point and changes nothing.
TEST_F(ToolBase, MoveBoundsToCentresTheRectangleAndAnswersTheOldCentre) {
    LoggingTool tool;
    tool.SetToolRect({0, 0, 10, 6});
    EXPECT_EQ(tool.MoveBoundsTo(at(20, 20)), at(5, 3));
    EXPECT_EQ(tool.ToolRect(), (dcRect{15, 17, 25, 23}));
    EXPECT_EQ(tool.MoveBoundsTo(at(20, 20)), at(20, 20));
    EXPECT_EQ(tool.ToolRect(), (dcRect{15, 17, 25, 23}));
}

TEST_F(ToolBase, ThePaletteIconIsTheDecodedIconBitmapOrNone) {
    LoggingTool tool;
    EXPECT_EQ(tool.GetPaletteIcon(), nullptr);
    // The record is added after a call that found none, so a miss must not be remembered.
    add(kBitmapResourceType, RTool::kDefaultIconId, vdtest::bitmapRecord(3, 2, 0x00FF00));
    memObject* icon = tool.GetPaletteIcon();
    ASSERT_NE(icon, nullptr);
    const bmHeader h = bmReadHeader(memDerefHandle(icon));
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    // The icon is a handle that the caller owns and has to free.
    memFreeHandle(icon);
}

TEST_F(ToolBase, DisplayNamesComeFromTheToolNamesTable) {
    EXPECT_EQ(std::string(LoggingTool(99).GetDisplayName().cString()), "Pencil");
    EXPECT_EQ(std::string(LoggingTool(115).GetDisplayName().cString()), "Eraser");
    // Every tool with a name has a display name of its own: a missing key
    // would come back as the table's compound key.
    for (uint32_t id = 0; id < kToolCount; ++id) {
        // Inside the table an id without a name gives an empty string rather than null, which
        // building a std::string requires.
        const std::string name = RTool::ToolName(id);
        if (name.empty()) continue;
        const std::string shown = LoggingTool(id).GetDisplayName().cString();
        EXPECT_FALSE(shown.empty()) << name;
        EXPECT_EQ(shown.find("ToolNames."), std::string::npos) << name;
    }
    tString format;
    GetLocalizedString(format, kToolNamesTable, "modifierFormat");
    EXPECT_EQ(std::string(format.cString()), "%1$@ %2$@");
}

// Two kinds of missing name are kept apart: 138 lies in the table without a name and gives an
// empty string, while 140 and kNoToolId lie outside it and give null.
TEST_F(ToolBase, ToolNamesCoverIdsZeroTo139) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "RealBrush"}, {20, "Madona"}, {99, "Circle"},        {115, "Eraser"},
        {138, ""},        {139, "WaterCleaner"}, {140, nullptr}, {kNoToolId, nullptr}};
    for (const auto& [id, name] : cases) {
        const char* got = RTool::ToolName(id);
        if (!name) {
            EXPECT_EQ(got, nullptr) << id;
        } else {
            ASSERT_NE(got, nullptr) << id;
            EXPECT_STREQ(got, name);
        }
    }
}

// ---- RegionFromPixels ----

class InkedRegion : public ToolTest {
  protected:
    // White is what RegionFromPixels takes for empty when it has no key colour, so each test
    // starts with nothing inked. The port is locked before its pixels are touched and stays locked
    // until TearDown.
    void SetUp() override {
        ToolTest::SetUp();
        port = dcNewMemoryPort(60, 4, 32, nullptr, 0);
        ASSERT_NE(port, 0);
        dcLockPort(port);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 60; ++x)
                surface()->setPixel(x, y, 0xFFFFFFFF);
    }
    void TearDown() override {
        // Port 0 is made current first, so that the port about to be disposed of is not the
        // current one.
        dcSetPort(0);
        dcUnlockPort(port);
        dcDisposePort(port);
        ToolTest::TearDown();
    }
    plat::Surface* surface() { return dcPortAt(port)->pixMap(); }
    std::vector<dcRect> rectsOf(memObject* region) {
        uint16_t count = 0;
        const dcRect* r = rgnRects(region, &count);
        // Copies the rectangles out, so the result outlives the region.
        return std::vector<dcRect>(r, r + count);
    }
    uint16_t port = 0;
};

TEST_F(InkedRegion, AnyPixelNotWhiteCountsWhateverItsAlpha) {
    surface()->setPixel(2, 1, 0xFFFFFF00); // yellow
    surface()->setPixel(3, 1, 0x00000000); // transparent black
    surface()->setPixel(7, 2, 0x80404040);
    surface()->setPixel(9, 2, 0x00FFFFFF); // transparent white: still white
    dcSetPort(stagePort);
    memObject* region = RegionFromPixels(port, {0, 0, 60, 4}, nullptr);
    ASSERT_NE(region, nullptr);
    // Neighbouring inked pixels join into one run, and right and bottom are exclusive: pixels 2
    // and 3 of row 1 give {2, 1, 4, 2}.
    EXPECT_EQ(rectsOf(region), (std::vector<dcRect>{{2, 1, 4, 2}, {7, 2, 8, 3}}));
    EXPECT_EQ(dcGetPort(), stagePort);
    rgnDispose(region);
}

// With a key the test is equality of colour and no longer "not white", so the green pixel is left
// out. Alpha is ignored here too: the half transparent red at x 4 matches.
TEST_F(InkedRegion, AKeyColourMatchesOnlyThatColour) {
    surface()->setPixel(2, 1, 0xFFFF0000);
    surface()->setPixel(4, 1, 0x80FF0000);
    surface()->setPixel(6, 1, 0xFF00FF00);
    const dcColor red = dcColorFromRGB(255, 0, 0);
    memObject* region = RegionFromPixels(port, {0, 0, 60, 4}, &red);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(rectsOf(region), (std::vector<dcRect>{{2, 1, 3, 2}, {4, 1, 5, 2}}));
    rgnDispose(region);
}

TEST_F(InkedRegion, TheRectangleIsCutToThePort) {
    surface()->setPixel(59, 3, 0xFF000000);
    surface()->setPixel(0, 0, 0xFF000000);
    // The rectangle is cut to {30, 2, 60, 4}. The pixel at (0,0) lies outside it and is not found,
    // and the result is in the port's coordinates, not relative to the rectangle.
    memObject* region = RegionFromPixels(port, {30, 2, 400, 400}, nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(rectsOf(region), (std::vector<dcRect>{{59, 3, 60, 4}}));
    rgnDispose(region);
}

TEST_F(InkedRegion, MoreThanFiftyRunsInARowGiveThePortsWholeRectangle) {
    // Only x below 60 is inside the port, so the even columns 0 to 58 are inked: 30 separate runs.
    for (int x = 0; x < 51 * 2; x += 2)
        if (x < 60) surface()->setPixel(x, 1, 0xFF000000);
    // 30 runs fit.
    memObject* region = RegionFromPixels(port, {0, 0, 60, 4}, nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(rectsOf(region).size(), 30u);
    rgnDispose(region);

    uint16_t wide = dcNewMemoryPort(120, 2, 32, nullptr, 0);
    dcLockPort(wide);
    plat::Surface* s = dcPortAt(wide)->pixMap();
    for (int x = 0; x < 120; ++x)
        s->setPixel(x, 0, x % 2 ? 0xFFFFFFFF : 0xFF000000); // 60 runs
    for (int x = 0; x < 120; ++x)
        s->setPixel(x, 1, 0xFFFFFFFF);
    region = RegionFromPixels(wide, {0, 0, 120, 2}, nullptr);
    ASSERT_NE(region, nullptr);
    // 60 runs are over the limit of 50, so the answer covers more than the ink: row 1 is all white
    // and is included as well.
    EXPECT_EQ(rectsOf(region), (std::vector<dcRect>{{0, 0, 120, 2}}));
    rgnDispose(region);
    dcUnlockPort(wide);
    dcDisposePort(wide);
}

// Finding nothing is answered by null and not by an empty region, so callers have to test for
// null. A rectangle wholly outside the port gives the same answer.
TEST_F(InkedRegion, NothingInkedOrAPortNotThirtyTwoBitsGivesNone) {
    EXPECT_EQ(RegionFromPixels(port, {0, 0, 60, 4}, nullptr), nullptr);
    EXPECT_EQ(RegionFromPixels(port, {100, 100, 120, 120}, nullptr), nullptr);
    uint16_t grey = dcNewMemoryPort(8, 8, 8, nullptr, 0);
    dcLockPort(grey);
    EXPECT_EQ(RegionFromPixels(grey, {0, 0, 8, 8}, nullptr), nullptr);
    dcUnlockPort(grey);
    dcDisposePort(grey);
}

// ---- the shared OpenGL context ----

struct FakeContext : swf::swfOpenGLRenderingContext {
    // Records what it was given and answers attachResult, where 0 means success; BeginGLDrawing
    // hands any other value on to its caller.
    int32_t attach(plat::GraphicsPort* world, int16_t w, int16_t h, int16_t l, int16_t t,
                   int16_t r, int16_t b) override {
        attached = world;
        args = {w, h, l, t, r, b};
        return attachResult;
    }
    void detach() override { ++detaches; }
    bool beginFrame(const dcRect&, int16_t) override { return true; }
    void endFrame() override {}
    void makeCurrent() override { ++madeCurrent; }
    // Describes a buffer 4 pixels wide and 2 high whose top left is at (10,20), with 16 bytes to a
    // row. The values are filled in even when the answer is 0, so a caller has to go by the
    // answer.
    int16_t describePixelBuffer(void** base, uint32_t* rowBytes, dcRect* bounds) override {
        *base = pixels.data();
        *rowBytes = 4 * 4;
        *bounds = {10, 20, 14, 22};
        return described;
    }
    plat::GraphicsPort* attached = nullptr;
    std::vector<int16_t> args;
    int32_t attachResult = 0;
    int detaches = 0, madeCurrent = 0;
    int16_t described = 1;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 4 * 2);
};

// Points at the context but does not own it; it is good until ReleaseSharedGLContext.
FakeContext* gContext = nullptr;
std::unique_ptr<swf::swfOpenGLRenderingContext> makeContext() {
    auto context = std::make_unique<FakeContext>();
    gContext = context.get();
    return context;
}

class SharedGLDrawing : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The maker has to be in place before a tool first asks for the context, as the context is
        // made only then.
        previous = swf::swfOpenGLRenderingContext::setMaker(makeContext);
        layout.displayRect = {0, 0, 800, 600};
    }
    void TearDown() override {
        // The context is shared between tools and outlives them, so it is released here; otherwise
        // the next test would find it already made and makeContext would not run.
        ReleaseSharedGLContext();
        swf::swfOpenGLRenderingContext::setMaker(previous);
        gContext = nullptr;
        ToolTest::TearDown();
    }
    swf::swfOpenGLContextMaker previous = nullptr;
};

TEST_F(SharedGLDrawing, TheFirstUseAttachesTheContextToThePortAndLaterOnesMakeItCurrent) {
    {
        LoggingTool tool;
        tool.BeginUseRect(state.backdropPort, -1, {5, 6, 105, 206});
        // Binding the tool makes no context; the first BeginGLDrawing does.
        EXPECT_FALSE(HasSharedGLContext());
        EXPECT_EQ(tool.BeginGLDrawing(), 0);
        ASSERT_NE(gContext, nullptr);
        EXPECT_EQ(gContext->attached, dcPortAt(state.backdropPort)->world());
        // First the size of the display rectangle, 800 x 600, then the edges of the tool's clip.
        EXPECT_EQ(gContext->args, (std::vector<int16_t>{800, 600, 5, 6, 105, 206}));
        EXPECT_EQ(gContext->madeCurrent, 1); // the attach leaves none current
        tool.EndGLDrawing();
        EXPECT_EQ(tool.BeginGLDrawing(), 0);
        EXPECT_EQ(gContext->attached, dcPortAt(state.backdropPort)->world()); // not again
        EXPECT_EQ(gContext->madeCurrent, 2);
    }
    // The tool's destructor lets the context go.
    EXPECT_EQ(gContext->detaches, 1);
}

TEST_F(SharedGLDrawing, AFailedAttachIsAnsweredAndTriedAgainNextTime) {
    LoggingTool tool;
    tool.BeginUseRect(state.backdropPort, -1, {0, 0, 10, 10});
    // Has the context made early, so that gContext is set and the failure can be arranged before
    // the first attach.
    GetSharedGLContext();
    gContext->attachResult = -43;
    EXPECT_EQ(tool.BeginGLDrawing(), -43);
    // After a failed attach nothing is made current, and the context does not count as attached,
    // so the next call attaches again.
    EXPECT_EQ(gContext->madeCurrent, 0);
    gContext->attachResult = 0;
    EXPECT_EQ(tool.BeginGLDrawing(), 0);
    EXPECT_EQ(gContext->madeCurrent, 1);
}

TEST_F(SharedGLDrawing, SwappingPixelBytesReversesEachPixelInsideTheBuffer) {
    GetSharedGLContext();
    for (size_t i = 0; i < gContext->pixels.size(); ++i)
        gContext->pixels[i] = uint8_t(i);
    // Buffer {10, 20, 14, 22}; the rectangle reaches past its right and top.
    SwapPixelBytesInRect(gContext, 12, 0, 30, 21);
    const std::vector<uint8_t>& p = gContext->pixels;
    // The rectangle is cut to columns 12 and 13 of row 20. Column 12 starts at byte (12 - 10) * 4
    // = 8, so bytes 8 to 15 are reversed in groups of four and bytes 0 to 7 stay.
    EXPECT_EQ((std::vector<uint8_t>(p.begin(), p.begin() + 16)),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 11, 10, 9, 8, 15, 14, 13, 12}));
    EXPECT_EQ(p[16], 16); // the second row is outside the rectangle
    gContext->described = 0;
    SwapPixelBytesInRect(gContext, 10, 20, 14, 22);
    // The whole buffer was asked for, but the context now answers that it has none; a swap would
    // have put 3 here.
    EXPECT_EQ(p[0], 0);
    // A null context is accepted and nothing is done.
    SwapPixelBytesInRect(nullptr, 0, 0, 1, 1);
}

// ---- the random helpers ----

TEST_F(ToolBase, JitterStaysWithinTheRadiusOnEachAxis) {
    // The results are random, so many are drawn. Both limits are inclusive, and the test checks
    // only that they are not passed, not that they are reached.
    for (int i = 0; i < 200; ++i) {
        const int32_t p = JitterPoint(at(100, 50), 3);
        EXPECT_LE(std::abs(PackedX(p) - 100), 3);
        EXPECT_LE(std::abs(PackedY(p) - 50), 3);
        const int16_t r = RandomShort(-2, 2);
        EXPECT_GE(r, -2);
        EXPECT_LE(r, 2);
    }
}

} // namespace
