/*
 * Runs an REditFrameMaker over a movable bitmap and checks that the page object's bounds, the
 * rectangle RBMP holds and the edit frame agree. Gestures enter through the maker's mouse calls,
 * while undo reaches the page and the maker through path object services, which the fixture
 * replaces with a fake. Beginning an edit pushes an undo manager on the host's stack; stamping or
 * ending the edit pops it.
 */
#include "paintzone/frames/RMBitmapEditFrame.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageData.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "paintzone/frames/RBMP.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/PathObjectServices.h"

#include <gtest/gtest.h>

namespace paintzonetest {

namespace {

// What an undo's move of a page object reaches: the page and the maker.
struct FakePathServices : RPathObjectServices {
    RPageDataView* CurrentPageData() override { return page; }
    RPageObjectView* SelectedObject() override { return nullptr; }
    RFrameMaker* FrameMaker() override { return maker; }
    void PlaceMovie(RPageObjectView*, const dcRect&) override {}
    bool FlipMovie(FlashMovieRecord*, bool*, RMoviePlacement*) override { return false; }
    // Both pointers are borrowed from the fixture, which takes the fake out of use before it frees
    // what they point to.
    RPageDataView* page = nullptr;
    RFrameMaker* maker = nullptr;
};

class BitmapFrameTest : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        RBMP::Get()->SetCanvasRect(kCanvas);
        // 40 by 40 like kStart, so the bitmap starts out at its own size.
        bitmap = solidBitmap(40, 40, 0xFF0000FF);
        sticker = static_cast<RMoveableBMPPageObject*>(addObject(kMoveableBitmapObjectType, kStart));
        RBMP::Get()->Attach(bitmap, sticker);
        maker = std::make_unique<REditFrameMaker>(nullptr, EFrameMakerOwner::kPanel, nullptr,
                                                  &host);
        paths.page = page.get();
        paths.maker = maker.get();
        previousPaths = SetPathObjectServices(&paths);
    }
    void TearDown() override {
        // The fake goes first, as it points at the maker. Detach() needs the sticker's drag
        // object, so that is cleared only afterwards, and the bitmap is freed once RBMP has let go
        // of it.
        SetPathObjectServices(previousPaths);
        maker.reset();
        RBMP::Get()->Detach(sticker->GetDragObject());
        sticker->SetDragObject(nullptr);
        memFreeHandle(bitmap);
        EditFrameTest::TearDown();
    }
    // The cast relies on the sticker being the one object given a frame here; without an edit it
    // yields null.
    RMBitmapEditFrame* frame() { return static_cast<RMBitmapEditFrame*>(maker->GetEditFrame()); }
    dcRect shown() { return RBMP::Get()->GetDraggedRect(sticker->GetDragObject()); }

    static constexpr dcRect kStart{200, 100, 240, 140};
    memObject* bitmap = nullptr;
    RMoveableBMPPageObject* sticker = nullptr;
    std::unique_ptr<REditFrameMaker> maker;
    FakePathServices paths;
    RPathObjectServices* previousPaths = nullptr;
};

TEST_F(BitmapFrameTest, MovesAndResizesTheMovableBitmapAndUndoBringsItBack) {
    maker->AddFrame(sticker, true);
    ASSERT_NE(frame(), nullptr);
    // Taken after AddFrame(), which has pushed the placement's own manager; a reference taken
    // earlier would be to the one below it.
    UndoManager& placing = host.Undo();
    // The body dragged 30 right and 20 down.
    EXPECT_EQ(maker->MouseDown(0, at(210, 110), 0, 0), 1);
    maker->MouseMoved(0, at(240, 130));
    maker->MouseUp(0, at(240, 130));
    const dcRect moved{230, 120, 270, 160};
    EXPECT_EQ(shown(), moved);
    EXPECT_EQ(sticker->GetBounds(), moved);
    // The bottom-right corner pulled out; below 30 x 10 it stops.
    EXPECT_EQ(maker->MouseDown(0, at(270, 160), 0, 0), 1);
    // (0, 0) lies beyond the fixed top-left corner, so the size stops at the minimum: right = 230
    // + 30 and bottom = 120 + 10.
    maker->MouseMoved(0, at(0, 0));
    maker->MouseUp(0, at(0, 0));
    EXPECT_EQ(shown(), (dcRect{230, 120, 260, 130}));
    EXPECT_EQ(placing.Position(), 2u);
    // Each undo moves the object back, and the bitmap and frame with it.
    placing.Undo();
    EXPECT_EQ(sticker->GetBounds(), moved);
    EXPECT_EQ(shown(), moved);
    EXPECT_EQ(frame()->GetBodyBounds(), moved);
    placing.Undo();
    EXPECT_EQ(shown(), kStart);
    EXPECT_EQ(frame()->GetFrameRect(), kStart);
}

// A placement pushes an undo manager: stamping gives it back once, and so
// does a frame that goes without stamping (a cancelled placement).
TEST_F(BitmapFrameTest, TheUndoManagerOfAPlacementIsGivenBackOnce) {
    UndoManager* before = &host.Undo();
    maker->AddFrame(sticker, true);
    EXPECT_EQ(host.undo.size(), 2u);
    maker->EndEdit();
    EXPECT_EQ(host.undo.size(), 1u);
    EXPECT_EQ(&host.Undo(), before);
    EXPECT_EQ(host.pops, 1);

    maker->BeginEdit(0);
    ASSERT_NE(frame(), nullptr);
    EXPECT_EQ(host.undo.size(), 2u);
    dcLockPort(zone.offscreenPort);
    dcSetPort(zone.offscreenPort);
    // The white ground makes the later pixel checks tell the stamped sticker from its
    // surroundings.
    dcFillRect(kCanvas, dcColorWhite, 0);
    dcSetPort(0);
    frame()->StampBitmap(zone.offscreenPort);
    EXPECT_EQ(host.pops, 2);
    // Stamping has already popped the manager, so ending the edit must leave the count at 2.
    maker->EndEdit();
    EXPECT_EQ(host.pops, 2);
    EXPECT_EQ(host.undo.size(), 1u);
    // The sticker is in the picture at its place.
    dcSetPort(zone.offscreenPort);
    // One pixel inside the top-left corner shows the bitmap's blue; (241, 141), just past the
    // corner at (240, 140), is still white.
    EXPECT_EQ(dcGetPixel(201, 101), dcColorFromRGB(0, 0, 255));
    EXPECT_EQ(dcGetPixel(241, 141), dcColorWhite);
    dcSetPort(0);
    dcUnlockPort(zone.offscreenPort);
}

TEST_F(BitmapFrameTest, ReleasingTheBodyWherePressedMovesNothing) {
    maker->AddFrame(sticker, true);
    // Cleared after AddFrame(), so that a changed flag at the end could only come from the press
    // and release.
    sticker->SetChanged(0, 0);
    maker->MouseDown(0, at(210, 110), 0, 0);
    maker->MouseUp(0, at(210, 110));
    EXPECT_EQ(shown(), kStart);
    EXPECT_EQ(sticker->IsChanged(), 0);
}

} // namespace

} // namespace paintzonetest
