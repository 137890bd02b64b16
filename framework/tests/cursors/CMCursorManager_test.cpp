/*
 * Drives the cursor manager through its CM calls and judges it by what the platform's cursor
 * service shows: the picture in its overlay or the system cursor. A test sets a target window,
 * then an image, then moves the mouse or sends menu and application events. Handlers run only when
 * the queue is pumped, so the checks follow a pump. The hide level and the tracking of the region
 * are independent, and several tests cross the two.
 */
#include "CursorFixture.h"

namespace {

// The image cursor set up on the window with the mouse at (h, v).
void imageCursorAt(plat::WindowRef window, int16_t h, int16_t v, plat::Point hot = {3, 2}) {
    // The order matters: the mouse is in place before the refresh looks for it, and an image is
    // refused while there is no target window. A failed ASSERT here leaves only this helper, so
    // the calling test goes on.
    CursorTest::moveMouse(h, v);
    ASSERT_TRUE(CMSetCursorWindow(window, kCMContentRegion));
    ASSERT_TRUE(CMSetImageCursor(CursorTest::picture(), &hot));
    CursorTest::pump(); // the refresh's mouse-moved event
}

// 0x100F is the last version refused and 0x1010 the first one served.
TEST(CMFactory, NoManagerBeforeItsSystemVersion) {
    EXPECT_EQ(nullptr, CMNewCursorManager(0x100F));
    EXPECT_EQ(nullptr, CMNewCursorManager(0));
    EXPECT_NE(nullptr, CMNewCursorManager(0x1010));
    EXPECT_NE(nullptr, CMNewCursorManager(0x1049));
}

TEST_F(CursorTest, ImageCursorFollowsTheMouseInsideTheRegion) {
    imageCursorAt(window, 150, 160);
    EXPECT_TRUE(CMIsImageCursorActive());
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(systemShown());
    // The hot spot (v 3, h 2) lies under the mouse.
    EXPECT_EQ((plat::Rect{148, 157, 156, 165}), plat::cursors().overlayBounds());
    moveMouse(200, 200);
    // The left edge is h less 2 and the top is v less 3; the 8 x 8 picture gives the other two:
    // 198 to 206 and 197 to 205.
    EXPECT_EQ((plat::Rect{198, 197, 206, 205}), plat::cursors().overlayBounds());
    moveMouse(50, 50); // outside the window
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
    EXPECT_TRUE(CMIsImageCursorActive()) << "still tracking";
    moveMouse(120, 120);
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(systemShown());
}

TEST_F(CursorTest, ANewPictureWhileShowingTakesItsOwnHotSpotAtOnce) {
    imageCursorAt(window, 150, 160);
    // A Point has v first and a PixelPoint x first, so {2, 11} here is {11, 2} in the overlay
    // image.
    const plat::Point hand{2, 11};
    ASSERT_TRUE(CMSetImageCursor(picture(4, 4), &hand));
    // Without a mouse movement, the picture on show has the new hot spot.
    EXPECT_EQ((plat::PixelPoint{11, 2}), plat::cursors().overlayImage().hotSpot);
    EXPECT_EQ(4, plat::cursors().overlayImage().pixels->width());
}

TEST_F(CursorTest, NoImageCursorWithoutImageOrWindow) {
    EXPECT_FALSE(CMSetImageCursor(picture(), nullptr)) << "no target window";
    ASSERT_TRUE(CMSetCursorWindow(window, kCMContentRegion));
    EXPECT_FALSE(CMSetCursorWindow(nullptr, kCMContentRegion));
    // Sets the window again after the refused null, so that the failures below are due to the
    // image and not to the target.
    ASSERT_TRUE(CMSetCursorWindow(window, kCMContentRegion));
    EXPECT_FALSE(CMSetImageCursor(nullptr, nullptr));
    EXPECT_FALSE(CMSetImageCursor(plat::Surface::create(4, 4, 8), nullptr)) << "not 32 bits";
    EXPECT_FALSE(CMIsImageCursorActive());
}

TEST_F(CursorTest, HideLevelsNest) {
    imageCursorAt(window, 150, 150);
    EXPECT_EQ(1, CMHideCursor()); // at level 0: the hiding's own result
    EXPECT_EQ(-1, CMHideCursor());
    EXPECT_FALSE(overlayShown());
    // Two hides need two shows. Until the second one neither the picture nor the system cursor is
    // visible.
    CMShowCursor();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(systemShown());
    CMShowCursor();
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(systemShown());
    EXPECT_EQ(0, manager().hideLevel());
    // Without the image cursor the level hides the system cursor.
    CMCursor arrow;
    // A plain cursor ends the image cursor, so from here on the level acts on the system cursor.
    CMSetCursor(&arrow);
    EXPECT_TRUE(systemShown());
    CMHideCursor();
    CMHideCursor();
    CMShowCursor();
    EXPECT_FALSE(systemShown());
    CMShowCursor();
    EXPECT_TRUE(systemShown());
    EXPECT_EQ(0, plat::cursors().hideLevel()) << "the service saw balanced calls";
}

TEST_F(CursorTest, EnteringWhileHiddenShowsNothingUntilShown) {
    imageCursorAt(window, 50, 50); // outside: nothing shows yet
    EXPECT_FALSE(overlayShown());
    CMHideCursor();
    moveMouse(150, 150);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(systemShown());
    // The manager notes that the picture is due although the level keeps it off the screen; that
    // is why showing the cursor brings it up without another movement.
    EXPECT_TRUE(manager().flags() & CMCursorManager::kShowing);
    CMShowCursor();
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(systemShown());
    // Leaving while hidden and showing again: the system cursor.
    CMHideCursor();
    moveMouse(50, 50);
    // The mouse left the region while the cursor was hidden, so this show finds no picture due and
    // gives back the system cursor.
    CMShowCursor();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
}

TEST_F(CursorTest, MenusAndActivationHideThePicture) {
    imageCursorAt(window, 150, 150);
    send(plat::kClassMenu, kCMMenuKindBeginTracking);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
    // Delivered by hand because moveMouse would also pump. The event has to wait in the queue
    // until the menu has ended.
    plat::InputEvent in;
    in.kind = plat::InputEvent::Kind::MouseMoved;
    in.where = {170, 160};
    plat::events().deliverInput(in); // the mouse moved during the menu
    send(plat::kClassMenu, kCMMenuKindEndTracking);
    pump();
    EXPECT_TRUE(overlayShown());
    // The mouse is at h 160 and the hot spot 2 in from the left: 160 - 2 = 158.
    EXPECT_EQ(158, plat::cursors().overlayBounds().left);

    send(plat::kClassApplication, plat::kAppKindDeactivated);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
    send(plat::kClassApplication, plat::kAppKindActivated);
    EXPECT_FALSE(overlayShown()) << "activation waits for the mouse";
    // One pixel of movement is enough to bring the picture back.
    moveMouse(151, 151);
    EXPECT_TRUE(overlayShown());
}

TEST_F(CursorTest, PlainCursorStopsTheImageCursor) {
    imageCursorAt(window, 150, 150);
    CMCursor cross;
    cross.shape = plat::SystemCursor::Cross;
    ASSERT_TRUE(CMSetCursor(&cross));
    EXPECT_FALSE(CMIsImageCursorActive());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
    plat::SystemCursor shape;
    ASSERT_TRUE(plat::cursors().systemShape(&shape));
    EXPECT_EQ(plat::SystemCursor::Cross, shape);
    moveMouse(160, 160);
    EXPECT_FALSE(overlayShown()) << "its handlers are gone";
    // A colour cursor too.
    ASSERT_TRUE(CMSetImageCursor(picture(), nullptr));
    pump();
    EXPECT_TRUE(overlayShown());
    plat::CursorImage colour{picture(16, 16, 0xFFFF0000), {0, 0}};
    ASSERT_TRUE(CMSetColorCursor(&colour));
    EXPECT_FALSE(CMIsImageCursorActive());
    // A colour cursor is not one of the system shapes, so there is no shape to report.
    EXPECT_FALSE(plat::cursors().systemShape(nullptr));
}

TEST_F(CursorTest, RefreshPostsOneMouseMovedAtATime) {
    imageCursorAt(window, 150, 150);
    const size_t before = plat::events().pendingCount();
    // The second refresh finds the first one's event still waiting and adds none. The pump at the
    // end empties the queue.
    EXPECT_EQ(0, manager().refresh());
    EXPECT_EQ(0, manager().refresh());
    EXPECT_EQ(before + 1, plat::events().pendingCount());
    pump();
}

TEST_F(CursorTest, WindowsInFrontAndOtherTargets) {
    imageCursorAt(window, 150, 150);
    plat::WindowSpec spec;
    spec.windowClass = plat::WindowClass::Floating;
    // The palette lies wholly inside the target's content of 100 to 300 by 100 to 250, so only the
    // window order can decide who is under the mouse.
    spec.content = {140, 140, 200, 200};
    plat::WindowRef palette = plat::windowServer().createWindow(spec);
    plat::windowServer().show(palette);
    pump();
    moveMouse(160, 160); // over the palette, inside the target's content
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(systemShown());
    moveMouse(250, 220);
    EXPECT_TRUE(overlayShown());

    // The palette as the target: the main window no longer shows it.
    ASSERT_TRUE(CMSetCursorWindow(palette, kCMContentRegion));
    // Inside the main window but outside the palette, which is now the target.
    moveMouse(260, 230);
    EXPECT_FALSE(overlayShown());
    moveMouse(170, 170);
    EXPECT_TRUE(overlayShown());

    // A target that goes away is let go of.
    plat::windowServer().disposeWindow(palette);
    // With its window gone the manager has no target: an update is left unhandled and a new image
    // is refused.
    EXPECT_EQ(plat::kEventNotHandled, CMUpdateCursor(nullptr));
    EXPECT_FALSE(CMSetImageCursor(picture(), nullptr));
}

TEST_F(CursorTest, TargetRegionCodes) {
    imageCursorAt(window, 150, 150);
    EXPECT_TRUE(manager().setTargetRegion(kCMContentRegion));
    EXPECT_TRUE(CMSetCursorWindow(window, plat::kWindowStructureRgn));
    EXPECT_EQ(plat::kWindowStructureRgn, manager().targetRegion());
    // Answers null at this point, although setting the target succeeded and its region code is
    // kept.
    EXPECT_EQ(nullptr, CMGetCursorWindow());
}

} // namespace
