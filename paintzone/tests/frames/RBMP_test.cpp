/*
 * Attaches a 4 by 4 red bitmap to a page object through the shared RBMP and drives the resulting
 * drag record by hand. A DragTo followed by StepSprite moves the object and collects the area to
 * repaint in a region, while DrawDragged paints into the zone's offscreen port. Tests that read
 * pixels call usePort first, and TearDown undoes it.
 */
#include "paintzone/frames/RBMP.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "paintzone/tests/frames/EditFrameFixture.h"
#include "vdriver/vObject.h"

#include <gtest/gtest.h>

namespace paintzonetest {

namespace {

constexpr dcColor kRed = dcColorFromRGB(255, 0, 0);

class MovableBitmapTest : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        RBMP::Get()->SetCanvasRect(kCanvas);
        bitmap = solidBitmap(4, 4, 0xFFFF0000);
        object.SetBounds({120, 60, 124, 64});
        RBMP::Get()->Attach(bitmap, &object);
        drag = object.GetDragObject();
        ASSERT_NE(drag, nullptr);
        dirty = rgnNew();
    }
    // The port is deselected before it is unlocked, and only if usePort ran. Detach takes its
    // record from the object, so it comes before the object's pointer is cleared; the handle given
    // to Attach is freed after both.
    void TearDown() override {
        if (portInUse) {
            dcSetPort(0);
            dcUnlockPort(zone.offscreenPort);
        }
        rgnDispose(dirty);
        RBMP::Get()->Detach(object.GetDragObject());
        object.SetDragObject(nullptr);
        memFreeHandle(bitmap);
        PaintZoneTest::TearDown();
    }
    void usePort() {
        dcLockPort(zone.offscreenPort);
        dcSetPort(zone.offscreenPort);
        portInUse = true;
    }
    // The empty starting rectangle must add nothing to the union: counted as the point 0, 0, it
    // would pull every result to that corner.
    dcRect dirtyBounds() {
        uint16_t count = 0;
        const dcRect* rects = rgnRects(dirty, &count);
        dcRect r{};
        for (uint16_t i = 0; i < count; ++i) rectUnion(r, rects[i]);
        return r;
    }

    bool portInUse = false;
    memObject* bitmap = nullptr;
    memObject* dirty = nullptr;
    RMoveableBMPPageObject object{kMoveableBitmapObjectType, 7};
    RBitmapDragRecord* drag = nullptr;
};

TEST_F(MovableBitmapTest, AttachKeepsTheNaturalAndPlacedRectangles) {
    EXPECT_EQ(drag->natural, (dcRect{0, 0, 4, 4}));
    EXPECT_EQ(RBMP::Get()->GetDraggedRect(drag), (dcRect{120, 60, 124, 64}));
    EXPECT_EQ(object.GetDragFlag(), 1);
    ASSERT_NE(drag->sprite, nullptr);
    EXPECT_EQ(drag->sprite->bounds, (dcRect{120, 60, 124, 64}));
}

TEST_F(MovableBitmapTest, WithoutADragTheStepChangesNothing) {
    // Cleared first, so that a mark found afterwards can come only from the step.
    object.SetChanged(0, 0);
    drag->StepSprite(drag->sprite, dirty);
    EXPECT_EQ(RBMP::Get()->GetDraggedRect(drag), (dcRect{120, 60, 124, 64}));
    EXPECT_EQ(object.GetBounds(), (dcRect{120, 60, 124, 64}));
    EXPECT_EQ(object.IsChanged(), 0);
    EXPECT_EQ(dirtyBounds(), dcRect{});
}

TEST_F(MovableBitmapTest, ADragPartlyOffTheCanvasRepaintsOnlyInside) {
    RBMP::Get()->DragTo(drag, {98, 48});
    drag->StepSprite(drag->sprite, dirty);
    EXPECT_EQ(object.GetBounds(), (dcRect{98, 48, 102, 52}));
    EXPECT_EQ(object.IsChanged(), 1);
    // The old place and the part of the new one inside the canvas.
    EXPECT_EQ(dirtyBounds(), (dcRect{100, 50, 124, 64}));
    // Drawn there, only the inside part is inked.
    usePort();
    dcFillRect({90, 40, 130, 70}, dcColorWhite, 0);
    RBMP::Get()->DrawDragged(drag, {98, 48});
    // The bitmap now spans 98 to 101 across and 48 to 51 down, so both pixels belong to it, but
    // 99, 49 lies left of and above the canvas.
    EXPECT_EQ(dcGetPixel(99, 49), dcColorWhite);
    EXPECT_EQ(dcGetPixel(101, 51), kRed);
}

// Right and bottom edges are exclusive: 4 by 4 at 120, 60 ends at pixel 123, 63, and 8 by 8 ends
// at 127, 67.
TEST_F(MovableBitmapTest, NaturalSizeDrawsUnscaledAndResizedDrawsScaled) {
    usePort();
    dcFillRect({110, 55, 140, 80}, dcColorWhite, 0);
    RBMP::Get()->DrawDragged(drag, {120, 60});
    EXPECT_EQ(dcGetPixel(123, 63), kRed);
    EXPECT_EQ(dcGetPixel(124, 64), dcColorWhite);
    RBMP::Get()->SetDraggedRect(drag, {120, 60, 128, 68});
    EXPECT_EQ(object.GetBounds(), (dcRect{120, 60, 128, 68}));
    dcFillRect({110, 55, 140, 80}, dcColorWhite, 0);
    RBMP::Get()->DrawDragged(drag, {120, 60});
    EXPECT_EQ(dcGetPixel(127, 67), kRed);
    EXPECT_EQ(dcGetPixel(128, 68), dcColorWhite);
}

} // namespace

} // namespace paintzonetest
