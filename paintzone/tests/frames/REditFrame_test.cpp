/*
 * Drives an edit frame directly, without a frame maker, through drags, corner resizes, arrow
 * nudges and fitting, and checks the object's bounds, the undo position and the messages the host
 * has received. The fixture attaches one TestFrame to one bitmap object; drag() and resize() wrap
 * the begin, track and end calls, which come in that order. A test that sets the object's bounds
 * by hand calls MoveTo() next, so that the frame takes up the new place before it is used.
 */
#include "paintzone/frames/REditFrame.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "documents/undo/EditFrameUndoRecord.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

namespace paintzonetest {

namespace {

namespace msg = EditFrameMessages;

// The object is a plain member and is not put on the page. The frame is declared after it and
// reset in TearDown(), so the object outlives the frame attached to it.
class EditFrameMoves : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        object.SetBounds(kStart);
        frame = std::make_unique<TestFrame>(&host);
        frame->Attach(&object);
    }
    void TearDown() override {
        frame.reset();
        EditFrameTest::TearDown();
    }
    // Presses the body at a point and releases it at another.
    void drag(int32_t from, int32_t to) {
        // ASSERT_EQ returns from this helper only: after a refused press the moves are skipped,
        // but the calling test runs on. The object shifts by the difference of the two points, so
        // (210, 110) to (250, 150) moves it by 40 on both axes.
        ASSERT_EQ(frame->BeginMove(from), 1);
        frame->TrackMove(to);
        frame->EndMove(to);
    }
    // Presses a corner's handle, moves to the point and releases there.
    void resize(ECorner corner, dcPoint to) {
        // Pressing exactly on the corner leaves no grab offset, so the corner ends on the given
        // point unless a limit or Shift's proportion changes it.
        const dcPoint c = FrameCorner(object.GetBounds(), corner);
        const int32_t press = at(c.x, c.y);
        ASSERT_EQ(frame->BeginResize(press), 1);
        frame->TrackResize(at(to.x, to.y));
        frame->EndResize(at(to.x, to.y));
    }
    size_t steps() { return host.Undo().Position(); }

    // 60 wide and 40 high. The expected rectangles follow from this size and from canvas edges at
    // 100, 50, 500 and 400.
    static constexpr dcRect kStart{200, 100, 260, 140};
    RBitMapPageObject object{kBitmapObjectType, 5};
    std::unique_ptr<TestFrame> frame;
};

TEST_F(EditFrameMoves, PartsAreHitHandlesFirstThenTheBody) {
    // (200, 100) belongs to the body's corner too, yet the handle wins. (262, 142) is past the
    // body's end at (260, 140), but the handle reaches out that far.
    EXPECT_EQ(frame->HitType({230, 120}), kBodyTypeCode);
    EXPECT_EQ(frame->HitType({200, 100}), kHandleTypeCode);
    EXPECT_EQ(frame->HitType({262, 142}), kHandleTypeCode);
    EXPECT_EQ(frame->HitType({300, 300}), 0);
    // Outside the canvas nothing is hit.
    object.SetBounds({95, 100, 160, 140});
    frame->MoveTo();
    // The point is inside the object, which starts at x = 95, but left of the canvas edge at 100.
    EXPECT_EQ(frame->HitType({96, 101}), 0);
    object.SetBounds(kStart);
    frame->MoveTo();
    // Handles overlapping on a tiny frame: top-right wins over the others.
    object.SetBounds({200, 100, 204, 104});
    frame->MoveTo();
    EXPECT_EQ(frame->HitHandle({202, 102}), kTopRightCorner);
}

TEST_F(EditFrameMoves, DraggingTheBodyMovesTheObjectAsOneUndoStep) {
    drag(at(210, 110), at(250, 150));
    EXPECT_EQ(object.GetBounds(), (dcRect{240, 140, 300, 180}));
    EXPECT_EQ(frame->GetBodyBounds(), object.GetBounds());
    EXPECT_FALSE(frame->IsMoving());
    ASSERT_EQ(steps(), 1u);
    EXPECT_NE(dynamic_cast<const EditFrameUndoRecord*>(host.Undo().RecordAt(0)), nullptr);
    // The help is suspended for the drag and resumed after it; the canvas's
    // hot spot comes back.
    EXPECT_EQ(host.application.front(), (std::pair<uint32_t, int16_t>{msg::kSuspendHelp, 0}));
    EXPECT_EQ(host.application.back(), (std::pair<uint32_t, int16_t>{msg::kResumeHelp, 0}));
    EXPECT_TRUE(host.canvasHotSpot);
    // One undo goes straight back to the place before the press, not to a tracked position in
    // between.
    host.Undo().Undo();
    EXPECT_EQ(object.GetBounds(), kStart);
}

// The limit holds for the object's far edge, not for the pointer. Going left, the right edge stops
// at 100 + 10 = 110, so left is 110 - 60 = 50; going down, the top stops at 400 - 10 = 390.
TEST_F(EditFrameMoves, DragsPastEachEdgeKeepTenPixelsInside) {
    struct Case {
        const char* name;
        int32_t to;
        dcRect expected;
    } cases[] = {
        {"left", at(-500, 110), {50, 100, 110, 140}},
        {"right", at(1500, 110), {490, 100, 550, 140}},
        {"top", at(210, -500), {200, 20, 260, 60}},
        {"bottom", at(210, 1500), {200, 390, 260, 430}},
    };
    for (const Case& c : cases) {
        object.SetBounds(kStart);
        frame->MoveTo();
        drag(at(210, 110), c.to);
        EXPECT_EQ(object.GetBounds(), c.expected) << c.name;
    }
}

TEST_F(EditFrameMoves, ReleasingWherePressedChangesNothing) {
    drag(at(210, 110), at(210, 110));
    EXPECT_EQ(object.GetBounds(), kStart);
    // While placing no step is recorded at all.
    host.placing = true;
    // Read after the first drag, so that whatever it recorded stays out of the comparison.
    const size_t before = steps();
    drag(at(210, 110), at(230, 110));
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(object.GetBounds(), (dcRect{220, 100, 280, 140}));
}

TEST_F(EditFrameMoves, ArrowsNudgeByOneOrTenWithControl) {
    struct Case {
        const char* name;
        int16_t key;
        uint8_t modifiers;
        dcRect expected;
        bool moved;
    } cases[] = {
        {"left", 37, 0, {199, 100, 259, 140}, true},
        {"right, control", 39, kFrameControlKey, {210, 100, 270, 140}, true},
        {"up", 38, 0, {200, 99, 260, 139}, true},
        {"down, control", 40, kFrameControlKey, {200, 110, 260, 150}, true},
        {"shift", 37, kFrameShiftKey, kStart, false},
        {"command", 37, kFrameCommandKey, kStart, false},
        {"option", 37, kFrameOptionKey, kStart, false},
        {"control and shift", 37, kFrameControlKey | kFrameShiftKey, kStart, false},
    };
    for (const Case& c : cases) {
        object.SetBounds(kStart);
        frame->MoveTo();
        const size_t before = steps();
        EXPECT_EQ(frame->Nudge(c.key, c.modifiers), c.moved) << c.name;
        EXPECT_EQ(object.GetBounds(), c.expected) << c.name;
        EXPECT_EQ(steps(), before + (c.moved ? 1 : 0)) << c.name;
        if (c.moved) {
            // A refused nudge has no step of its own to take back, so only accepted ones are
            // undone.
            host.Undo().Undo();
            EXPECT_EQ(object.GetBounds(), kStart) << c.name;
        }
    }
    // At the limit the move stops: the last nudge moves what is left.
    object.SetBounds({55, 100, 115, 140});
    frame->MoveTo();
    // The left limit for this width is 50. From 55 the step of 10 is cut to 5 and still counts as
    // a move; the next nudge has nothing left and returns false.
    EXPECT_TRUE(frame->Nudge(37, kFrameControlKey));
    EXPECT_EQ(object.GetBounds().left, 50);
    EXPECT_FALSE(frame->Nudge(37, kFrameControlKey));
    EXPECT_EQ(object.GetBounds().left, 50);
}

// The smallest size is 30 by 10. Pulling the top-left corner to (400, 400) would cross the
// opposite one, so left stops at 300 - 30 = 270 and top at 200 - 10 = 190; the rectangle is not
// turned over.
TEST_F(EditFrameMoves, CornersStopAtTheMinimumSizeAndTheOppositeStays) {
    const dcRect big{200, 100, 300, 200};
    struct Case {
        ECorner corner;
        dcPoint to;
        dcRect expected;
    } cases[] = {
        {kTopLeftCorner, {400, 400}, {270, 190, 300, 200}},
        {kBottomLeftCorner, {400, 0}, {270, 100, 300, 110}},
        {kTopRightCorner, {0, 400}, {200, 190, 230, 200}},
        {kBottomRightCorner, {0, 0}, {200, 100, 230, 110}},
        // Out past the canvas the corner stops at its edge.
        {kTopLeftCorner, {0, 0}, {100, 50, 300, 200}},
        {kBottomRightCorner, {900, 900}, {200, 100, 500, 400}},
    };
    for (const Case& c : cases) {
        object.SetBounds(big);
        frame->MoveTo();
        const size_t before = steps();
        resize(c.corner, c.to);
        EXPECT_EQ(object.GetBounds(), c.expected) << c.corner;
        EXPECT_EQ(steps(), before + 1) << c.corner;
        EXPECT_EQ(frame->GetGrabbedCorner(), kNoCorner);
        host.Undo().Undo();
        EXPECT_EQ(object.GetBounds(), big) << c.corner;
    }
}

TEST_F(EditFrameMoves, TheRubberBandFollowsTheCornerOnBothAxes) {
    object.SetBounds({200, 100, 300, 200});
    frame->MoveTo();
    ASSERT_EQ(frame->BeginResize(at(300, 200)), 1);
    EXPECT_TRUE(frame->IsResizing());
    frame->TrackResize(at(350, 240));
    // The neighbours follow along one axis each, the opposite corner stays.
    EXPECT_EQ(frame->GetRubberBand(), (dcRect{200, 100, 350, 240}));
    // Tracking changes the rubber band alone; the object keeps its bounds until EndResize().
    EXPECT_EQ(object.GetBounds(), (dcRect{200, 100, 300, 200}));
    EXPECT_EQ(host.module.front(), msg::kCornerDragBegins);
    frame->EndResize(at(350, 240));
    EXPECT_EQ(host.module.back(), msg::kCornerDragEnds);
    EXPECT_EQ(object.GetBounds(), (dcRect{200, 100, 350, 240}));
}

TEST_F(EditFrameMoves, ShiftResizesInProportion) {
    // The points carry no modifiers: Shift reaches the frame through the host and stays set for
    // both resizes.
    host.modifiers = kFrameShiftKey;
    // Wide: the vertical motion decides.
    object.SetBounds({200, 100, 400, 200});
    frame->MoveTo();
    // At 2 to 1, 20 pixels down make the height 120 and so the width 240, giving right = 440. The
    // 5 pixels sideways do not count.
    resize(kBottomRightCorner, {405, 220});
    EXPECT_EQ(object.GetBounds(), (dcRect{200, 100, 440, 220}));
    // Tall, top-left: the horizontal motion decides.
    object.SetBounds({200, 100, 300, 300});
    frame->MoveTo();
    // At 1 to 2, 10 pixels left make the width 110 and so the height 220, giving top = 300 - 220 =
    // 80. The pointer's y of 250 is not used.
    resize(kTopLeftCorner, {190, 250});
    EXPECT_EQ(object.GetBounds(), (dcRect{190, 80, 300, 300}));
}

TEST_F(EditFrameMoves, ReleaseWherePressedAddsNothingBeyondTheResizeStep) {
    const dcRect r = object.GetBounds();
    const dcPoint c = FrameCorner(r, kBottomRightCorner);
    ASSERT_EQ(frame->BeginResize(at(c.x, c.y)), 1);
    frame->TrackResize(at(c.x + 30, c.y + 30));
    // The release point decides the result: the 30 pixels tracked before are dropped, yet the
    // resize still records its step.
    frame->EndResize(at(c.x, c.y));
    EXPECT_EQ(object.GetBounds(), r);
    EXPECT_EQ(steps(), 1u);
    // A press beside every handle starts nothing.
    EXPECT_EQ(frame->BeginResize(at(230, 120)), 0);
    // With no corner grabbed the release returns 0 and leaves the bounds alone.
    EXPECT_EQ(frame->EndResize(at(240, 130)), 0);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(object.GetBounds(), r);
}

TEST_F(EditFrameMoves, FitFillsTheFitRectOnceAsOneStep) {
    // Read before fitting, so the expectation cannot follow a change made by the call itself.
    const dcRect fit = frame->GetFitRect();
    EXPECT_EQ(frame->FitToCanvas(), 1);
    EXPECT_EQ(object.GetBounds(), fit);
    EXPECT_EQ(steps(), 1u);
    // Already fitting: nothing more.
    EXPECT_EQ(frame->FitToCanvas(), 0);
    EXPECT_EQ(steps(), 1u);
    host.Undo().Undo();
    EXPECT_EQ(object.GetBounds(), kStart);
}

// A movie goes just above the background as part of the same step, even
// when it fits already.
TEST_F(EditFrameMoves, FittingAMovieRestacksItInTheSameStep) {
    addObject(kBitmapObjectType, {});
    addObject(kMoveableBitmapObjectType, {});
    RPageObject* movie = addObject(kMoviePageObjectType, kStart);
    // The local name hides the fixture's member, even in its own initializer, hence this->.
    RPageData& page = *this->page;
    TestFrame movieFrame(&host);
    movieFrame.Attach(movie);
    // The background is at 0 and the sticker at 1, so fitting has to bring the movie from 2 to 1.
    ASSERT_EQ(page.IndexOf(movie), 2);
    EXPECT_EQ(movieFrame.FitToCanvas(), 1);
    EXPECT_EQ(page.IndexOf(movie), 1);
    EXPECT_EQ(movie->GetBounds(), movieFrame.GetFitRect());
    ASSERT_EQ(steps(), 1u);
    // The composite holds the restacking and the new bounds, so a single undo restores index 2 and
    // kStart together.
    EXPECT_NE(dynamic_cast<const CompositeUndoRecord*>(host.Undo().RecordAt(0)), nullptr);
    host.Undo().Undo();
    EXPECT_EQ(page.IndexOf(movie), 2);
    EXPECT_EQ(movie->GetBounds(), kStart);
    // Already fitting: 0, but the restacking is still a step.
    host.Undo().Redo();
    // Moved directly on the page, which records nothing: the second step comes from FitToCanvas(),
    // whose return value tells of the bounds only.
    page.MoveObjectToIndex(movie, 2);
    EXPECT_EQ(movieFrame.FitToCanvas(), 0);
    EXPECT_EQ(page.IndexOf(movie), 1);
    EXPECT_EQ(steps(), 2u);
}

} // namespace

} // namespace paintzonetest
