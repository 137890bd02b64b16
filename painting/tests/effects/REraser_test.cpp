/*
 * Takes erasers through a whole life: a rectangle is set, a press or Begin starts them, idle
 * passes or time-out messages carry them on, and the tests then look at pixels, logs and undo
 * records. The fixture fills the canvas with a colour other than white, so a finished erase shows
 * as white. The shared services object plays the application: tests switch its panel, module,
 * sound setting and page, and read back what was sent to it. Order matters, because the rectangle
 * must be set before the start and the run waits for later idle passes. The last test only checks
 * the arithmetic that places a puff.
 */
#include "painting/effects/RBubbleCleaner.h"
#include "painting/effects/RDFirecracker.h"
#include "painting/effects/RFullCutEraser.h"
#include "painting/effects/RPuffEffect.h"
#include "painting/effects/RQuickTimeEraser.h"
#include "painting/tests/ToolTestSupport.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/CListener.h"
#include "vdriver/vdCore.h"

#include <string>
#include <vector>

namespace {

using namespace painttest;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// An eraser whose run only records its point and ends at once.
struct RecordingEraser : REraser {
    RecordingEraser() : REraser(nullptr, 137) {}
    void Run(int32_t point) override {
        REraser::Run(point);
        runs.push_back(point);
        // Ending inside the run means the eraser is no longer busy when the idle pass that ran it
        // returns.
        End();
    }
    std::vector<int32_t> runs;
};

// The owner an eraser tells of its end.
struct Owner : CListener {
    void ListenToMessage(RMessage& m, int) override { heard.push_back(m.messageId); }
    std::vector<uint32_t> heard;
};

class Erasers : public ToolTest {
  protected:
    // The rectangle, 400 by 300, must be set before paint, which loops over it.
    void SetUp() override {
        ToolTest::SetUp();
        canvasRect = {100, 50, 500, 350};
        SetCanvasRect(canvasRect);
        paint(0xFF2040A0u);
    }
    // Writes straight into the backdrop's surface, without the drawing code, so the starting
    // picture does not depend on what is being tested. Right and bottom are exclusive.
    void paint(uint32_t value) {
        plat::Surface* s = dcPortAt(state.backdropPort)->pixMap();
        for (int y = canvasRect.top; y < canvasRect.bottom; ++y)
            for (int x = canvasRect.left; x < canvasRect.right; ++x)
                s->setPixel(x, y, value);
    }
    // Samples every seventh pixel to stay quick. In the fixture's canvas the columns reach 100 +
    // 57 * 7 = 499, the last one, but the rows stop at 50 + 42 * 7 = 344.
    bool canvasWhite() const {
        for (int y = canvasRect.top; y < canvasRect.bottom; y += 7)
            for (int x = canvasRect.left; x < canvasRect.right; x += 7)
                if (canvasPixel(x, y) != kWhite) return false;
        // The grid misses the last rows, so the bottom-right corner is checked by itself; an erase
        // that stops short at the bottom fails here.
        return canvasPixel(canvasRect.right - 1, canvasRect.bottom - 1) == kWhite;
    }
    void idle(REraser& e, int passes = 1) {
        for (int i = 0; i < passes; ++i)
            e.Idle(0);
    }
    dcRect canvasRect;
};

TEST_F(Erasers, OnlyAPrimaryPressInsideTheRectangleBeginsIt) {
    RecordingEraser e;
    e.SetEraseRect(canvasRect);
    struct Case {
        const char* what;
        int16_t part;
        int x, y;
        int16_t taken;
    } cases[] = {
        {"left of it", 0, 99, 100, 0},   {"right edge", 0, 500, 100, 0},
        {"above it", 0, 200, 49, 0},     {"bottom edge", 0, 200, 350, 0},
        {"secondary button", 1, 200, 100, 0}, {"top-left corner", 0, 100, 50, 1},
    };
    // One eraser serves all the cases, so the accepted press has to come last: once busy it takes
    // any press, and a later refusal would read as 1.
    for (const Case& c : cases) {
        EXPECT_EQ(e.MouseDown(c.part, at(c.x, c.y), 0, 0), c.taken) << c.what;
        EXPECT_EQ(e.IsBusy(), c.taken != 0) << c.what;
    }
}

TEST_F(Erasers, ADisabledPanelOrNoModuleKeepsItFromBeginning) {
    RecordingEraser e;
    e.SetEraseRect(canvasRect);
    services.panelEnabled = 0;
    EXPECT_EQ(e.MouseDown(0, at(200, 200), 0, 0), 0);
    services.panelEnabled = 1;
    services.module = false;
    EXPECT_EQ(e.MouseDown(0, at(200, 200), 0, 0), 0);
    EXPECT_FALSE(e.IsBusy());
    services.module = true;
    // Only 0 refuses the press; -1 lets the eraser begin just as an enabled panel does.
    services.panelEnabled = -1; // no panel
    EXPECT_EQ(e.MouseDown(0, at(200, 200), 0, 0), 1);
}

// Begin takes the interface away at once; the run comes at the second
// idle pass; meanwhile every key and press is taken and does nothing; the
// end gives everything back, in this order.
TEST_F(Erasers, TheRunComesAtTheSecondIdlePassAndTheInterfaceIsGivenBack) {
    RecordingEraser e;
    e.SetEraseRect(canvasRect);
    ASSERT_EQ(e.MouseDown(0, at(210, 220), 0, 0), 1);
    EXPECT_EQ(services.moduleLog, (std::vector<std::string>{"reset", "disable", "299"}));
    EXPECT_EQ(services.application, (std::vector<uint32_t>{5581, 5584}));
    EXPECT_EQ(e.KeyDown(0x20), 1);
    EXPECT_EQ(e.TextInput('a', nullptr, 0), 1);
    EXPECT_EQ(e.MouseUp(0, at(210, 220)), 1);
    EXPECT_EQ(e.MouseDown(0, at(300, 300), 0, 0), 1); // taken, nothing begun
    // A press during the run is swallowed with 1, but a direct Begin answers 0, so a caller can
    // tell that nothing was started.
    EXPECT_EQ(e.Begin(at(300, 300)), 0);
    idle(e);
    EXPECT_TRUE(e.runs.empty());
    idle(e);
    // The point is the first press's; neither the press nor the Begin at (300, 300) replaced it.
    ASSERT_EQ(e.runs, (std::vector<int32_t>{at(210, 220)}));
    EXPECT_FALSE(e.IsBusy());
    EXPECT_EQ(services.moduleLog,
              (std::vector<std::string>{"reset", "disable", "299", "restart", "enable", "298"}));
    // The two messages of the start are answered in the same order at the end: 5581 by 5582, 5584
    // by 5585.
    EXPECT_EQ(services.application, (std::vector<uint32_t>{5581, 5584, 5582, 5585}));
    EXPECT_EQ(e.KeyDown(0x20), 0);
    idle(e, 3);
    EXPECT_EQ(e.runs.size(), 1u);
}

TEST_F(Erasers, TheStartSoundComesFromItsSoundSection) {
    // Written before the eraser is made, so the section is there whenever the eraser reads it.
    writeSettings("DBSX.cfg", "[VanishSnd]\nstartSoundID=7342\n");
    RFullCutEraser e(137, nullptr);
    e.SetEraseRect(canvasRect);
    ASSERT_NE(e.StartSound(), nullptr);
    EXPECT_EQ(e.StartSound()->SoundId(), 7342);
    // The mark is taken after the sound has been looked up, so the log compared below holds only
    // what Begin and the run add.
    const size_t mark = FakeSounds::get().log.size();
    e.Begin(at(200, 200));
    idle(e, 2);
    EXPECT_EQ(FakeSounds::get().since(mark), (Log{"stop 7342", "play 7342"}));

    // The same eraser, its sound already loaded, must now stay silent: the setting counts at the
    // time of the run, not when the eraser was made.
    services.sounds = RToolSoundSetting::Off;
    const size_t quiet = FakeSounds::get().log.size();
    e.Begin(at(200, 200));
    idle(e, 2);
    EXPECT_EQ(FakeSounds::get().since(quiet), Log{});
}

TEST_F(Erasers, VanishLeavesItsRectangleWhiteInOneStep) {
    RFullCutEraser e(137, nullptr);
    EXPECT_EQ(e.IconId(), 3714);
    e.SetEraseRect(canvasRect);
    e.Begin(at(200, 200));
    idle(e);
    EXPECT_FALSE(canvasWhite());
    idle(e);
    EXPECT_TRUE(canvasWhite());
    EXPECT_FALSE(e.IsBusy());
    // The pixel just left of the rectangle must keep its colour, which shows that the fill does
    // not spill over that edge.
    EXPECT_NE(canvasPixel(canvasRect.left - 1, canvasRect.top), kWhite);
}

// The steps a firecracker takes from a click until it ends.
int burstSteps(RDFirecracker& f, int limit = 200) {
    int steps = 1; // the one at the run
    // The time-out is handed over directly, so the burst advances without waiting for a timer. The
    // limit turns a burst that never ends into a wrong count instead of a hang.
    RMessage tick(RDFirecracker::kTimeOut, nullptr, 0);
    while (f.Running() && steps < limit) {
        f.ListenToMessage(tick, 0);
        ++steps;
    }
    return steps;
}

TEST_F(Erasers, TheFirecrackerBurstsUntilItHasCoveredTheCanvasSevenTimes) {
    struct Case {
        const char* what;
        int x, y;
    } cases[] = {{"centre", 300, 200}, {"corner", 102, 52}};
    int steps[2] = {};
    for (int i = 0; i < 2; ++i) {
        paint(0xFF2040A0u);
        RDFirecracker f(nullptr);
        EXPECT_EQ(f.IconId(), 3700);
        ASSERT_EQ(f.SetEraseRect(canvasRect), 0);
        // The edges move outwards by 20 pixels a step, which the step counts below rest on.
        EXPECT_EQ(f.Growth(), -20);
        f.Begin(at(cases[i].x, cases[i].y));
        idle(f, 2);
        ASSERT_TRUE(f.Running());
        EXPECT_EQ(vdGetState()->eraserRunning, 1);
        EXPECT_FALSE(canvasWhite());
        steps[i] = burstSteps(f);
        EXPECT_FALSE(f.Running()) << cases[i].what;
        EXPECT_EQ(f.CoveringSteps(), RDFirecracker::kCoveringSteps) << cases[i].what;
        EXPECT_TRUE(canvasWhite()) << cases[i].what;
        EXPECT_EQ(vdGetState()->eraserRunning, 0);
    }
    // From the centre the burst passes the farther edges (200 across) after
    // 10 steps, from the corner (398 across) after 20: then six more.
    EXPECT_EQ(steps[0], 10 + 6);
    // From x = 102 the right edge is 500 - 102 = 398 away; 398 / 20 = 19.9 rounds up to 20, and
    // the burst ends at step 26.
    EXPECT_EQ(steps[1], 20 + 6);
}

TEST_F(Erasers, TheFirecrackerFinishesOnceAndALateTimeOutDoesNothing) {
    RDFirecracker f(nullptr);
    f.SetEraseRect(canvasRect);
    f.Begin(at(300, 200));
    idle(f, 2);
    burstSteps(f);
    // Both values are taken after the burst has ended, so a late tick or a second Finish that
    // moved the burst or sent a message again would show.
    const size_t told = services.application.size();
    const dcRect last = f.Burst();
    RMessage late(RDFirecracker::kTimeOut, nullptr, 0);
    f.ListenToMessage(late, 0);
    f.Finish();
    EXPECT_EQ(f.Burst(), last);
    EXPECT_EQ(services.application.size(), told);
    EXPECT_EQ(std::count(services.application.begin(), services.application.end(), 5582u), 1);
}

TEST_F(Erasers, ATransitionEraserEndsWhiteWithOrWithoutItsEffectFile) {
    // The pass with the file must come first: the second removes the folder, while the settings
    // still name it, and so tests a missing effect.
    for (bool withFile : {true, false}) {
        paint(0xFF2040A0u);
        if (withFile) {
            std::filesystem::create_directories(settings / "Effects");
            const uint8_t qfx[] = {0, 0, 0, 44, 's', 'e', 'a', 'n', 0, 0, 0, 1, 0, 0, 0, 1,
                                   0, 0, 0, 0, 0, 0, 0, 24, 'w', 'h', 'a', 't', 0, 0, 0, 1,
                                   0, 0, 0, 0, 0, 0, 0, 0, 'w', 'i', 'p', 'e'};
            std::ofstream(settings / "Effects" / "Wipe Right.qfx", std::ios::binary)
                .write(reinterpret_cast<const char*>(qfx), sizeof qfx);
            writeSettings("DBSX.cfg", "[Paths]\nEfxDir=Effects\n");
        } else {
            std::filesystem::remove_all(settings / "Effects");
        }
        RQuickTimeEraser e(136, nullptr);
        EXPECT_EQ(e.IconId(), 3713);
        e.SetEraseRect(canvasRect);
        e.Begin(at(200, 200));
        idle(e, 2);
        EXPECT_FALSE(e.IsBusy());
        // Without the effect no step is shown, yet the canvas must still end white.
        EXPECT_TRUE(canvasWhite()) << withFile;
        // 120 steps of one tick each: finished one tick after the last.
        EXPECT_EQ(e.StepsShown(), withFile ? 122 : 0);
        EXPECT_EQ(e.Description().size(), withFile ? 44u : 0u);
    }
}

TEST_F(Erasers, TheWaterCleanerEndsAfterElevenStepsOrAtTheFirstAfterTwoSeconds) {
    struct Case {
        const char* what;
        int gapMs; // between idle passes
        int waves;  // translucent waves before the last outline
    } cases[] = {{"quick passes", 120, 10}, {"slow passes", 500, 4}};
    // The application's canvas is smaller than the canvas port, as in the
    // program.
    HalfScaleCursorServices app(canvasRect);
    for (const Case& c : cases) {
        paint(0xFF2040A0u);
        Owner owner;
        // Declared after its owner and so destroyed before it, which keeps the pointer valid for
        // the cleaner's whole life.
        RBubbleCleaner cleaner(&owner);
        ASSERT_EQ(cleaner.SetEraseRect(canvasRect), 0);
        ASSERT_EQ(cleaner.Begin(at(300, 300)), 1);
        int passes = 0;
        while (cleaner.IsBusy() && passes < 100) {
            advanceMs(c.gapMs);
            cleaner.Idle(0);
            ++passes;
        }
        EXPECT_FALSE(cleaner.IsBusy()) << c.what;
        EXPECT_EQ(cleaner.WaveCount(), c.waves) << c.what;
        EXPECT_TRUE(canvasWhite()) << c.what;
        // Presses and releases were taken while it ran; none now.
        EXPECT_EQ(cleaner.MouseDown(0, at(300, 300), 0, 0), 0);
    }
}

// The page's side: a new page stays new and leaves no undo step; a
// modified one is cleared as one undo step that brings its picture back.
TEST_F(Erasers, APristinePageStaysPristineAndAModifiedOneLeavesOneUndoStep) {
    struct Documents : RDocumentServices {
        uint32_t GetPictureFileType() override { return fourCC("TPIC"); }
        uint32_t GetTemplateFileType() override { return fourCC("TTPL"); }
        UndoManager* GetUndoManager() override { return &undo; }
        UndoManager undo{nullptr, 201, 248, false};
    } documents;
    // The previous services are kept and put back at the end, because this object lives only as
    // long as the test.
    RDocumentServices* previous = SetDocumentServices(&documents);
    HalfScaleCursorServices app(canvasRect);
    const std::filesystem::path folder = settings / "pictures";
    std::filesystem::create_directories(folder);
    std::unique_ptr<RPage> page = NewPage(fileSpec(folder.c_str(), fileEncodingPOSIX));
    ASSERT_TRUE(page && page->GetPageData());
    RPageData& data = *page->GetPageData();
    services.page = page.get();
    ASSERT_TRUE(data.IsPristine());

    RFullCutEraser e(137, nullptr);
    e.SetEraseRect(canvasRect);
    e.Begin(at(200, 200));
    // Recording is off from Begin until the end of the run, when it must be on again for later
    // edits.
    EXPECT_FALSE(documents.undo.IsEnabled()); // pristine: nothing recorded
    idle(e, 2);
    EXPECT_TRUE(documents.undo.IsEnabled());
    EXPECT_TRUE(data.IsPristine());
    EXPECT_EQ(documents.undo.RecordCount(), 0u);

    // The first run left the canvas white; without new paint the second would have nothing to
    // clear and the white check would prove nothing.
    paint(0xFF2040A0u);
    page->SetModified(1);
    e.Begin(at(200, 200));
    idle(e, 2);
    EXPECT_TRUE(canvasWhite());
    ASSERT_EQ(documents.undo.RecordCount(), 1u);
    EXPECT_TRUE(data.IsModified());
    RBitMapPageObject* background = data.GetBackground();
    ASSERT_NE(background, nullptr);
    // Kept only to compare addresses: after the undo the background must hold another bitmap than
    // the white one.
    const memObject* white = background->GetBitmapHandle();
    documents.undo.Undo();
    // The picture as painted comes back into the background.
    EXPECT_NE(background->GetBitmapHandle(), white);
    EXPECT_NE(background->GetBitmapHandle(), nullptr);

    // The services let go of the page before it is destroyed, so they never hold a dangling
    // pointer.
    services.page = nullptr;
    page.reset();
    SetDocumentServices(previous);
}

// The object is clipped to the canvas, a 64-pixel square is centred on what remains, then shifted
// inside without being cut. For the corner case the clipped part is 460 to 500 by 330 to 350 with
// centre (480, 340); the square from (448, 308) to (512, 372) moves back by 12 and 22 to (436,
// 286). With nothing left inside, the result is an empty rectangle.
TEST_F(Erasers, APuffCentresOnThePartInsideTheCanvasAndStaysWhole) {
    const dcRect canvas{100, 50, 500, 350};
    struct Case {
        const char* what;
        dcRect object;
        dcRect want;
    } cases[] = {
        {"inside", {200, 100, 260, 140}, {198, 88, 262, 152}},
        {"partly left", {60, 100, 140, 140}, {100, 88, 164, 152}},
        {"partly below, near the corner", {460, 330, 560, 400}, {436, 286, 500, 350}},
        {"wholly outside", {0, 0, 90, 40}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RPuffEffect::PlaceFor(c.object, canvas, 64), c.want) << c.what;
}

} // namespace
