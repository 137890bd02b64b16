/*
 * Exercises a custom window against the window server: creation from a class, the link from window
 * back to object, region answers, hit testing, resizing, cursor changes and disposal. The fixture
 * resets the server and registers the control classes before a test body runs. It holds only an
 * object, so the test bodies call CreateWindow first and then reach the window through
 * GetWindowRef.
 */
#include "frameworks/widgetry/CustomWindow.h"
#include "frameworks/widgetry/StaticText.h"
#include "frameworks/widgetry/tests/WidgetryTestSetup.h"

namespace Widgetry {
namespace {

using namespace plat;

class CustomWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWindowServer();
        FontLibrary::setShared(testing::bundleFonts());
        testing::registered<CustomWindow>();
        testing::registered<CustomControl>();
        testing::registered<StaticText>(); // before the link, its base
        testing::registered<HiperLink>();
    }
    CustomWindow object;
    // Left, top, right, bottom: the content is 100 wide and 60 high. A Point takes the vertical
    // value first, so Point{40, 50} is this rectangle's top left corner.
    Rect rect{50, 40, 150, 100};
};

TEST_F(CustomWindows, CreatedFromTheClassAndLinked) {
    ASSERT_EQ(object.CreateWindow(WindowClass::Plain, 0, &rect), 0);
    WindowRef w = object.GetWindowRef();
    ASSERT_TRUE(w);
    CustomWindow* linked = nullptr;
    ASSERT_EQ(GetObjectLink(*w, &linked), 0);
    EXPECT_EQ(linked, &object);
    EXPECT_EQ(w->contentBounds(), rect);
}

TEST_F(CustomWindows, FrameRegionsAreTheRectangleAndTheOthersEmpty) {
    ASSERT_EQ(object.CreateWindow(WindowClass::Plain, 0, &rect), 0);
    WindowRef w = object.GetWindowRef();
    for (uint16_t code = 0; code <= 41; ++code) {
        Region r = w->definition().partRegion(*w, WindowRegionCode(code));
        // Codes 0, 5 and 32 to 35 must answer the whole rectangle; the other 36 of the 42 codes
        // must answer an empty region.
        bool frame = code == 0 || code == 5 || (code >= 32 && code <= 35);
        if (frame)
            EXPECT_EQ(r.bounds(), rect) << code;
        else
            EXPECT_TRUE(r.empty()) << code;
    }
    EXPECT_EQ(w->structureBounds(), rect);
}

TEST_F(CustomWindows, HitsAnywhereAreInContent) {
    ASSERT_EQ(object.CreateWindow(WindowClass::Plain, 0, &rect), 0);
    WindowRef w = object.GetWindowRef();
    windowServer().show(w);
    // The first point is the top left corner, the second the last pixel before the bottom of 100
    // and the right edge of 150.
    for (Point p : {Point{40, 50}, Point{99, 149}, Point{70, 100}}) {
        WindowRef found = nullptr;
        EXPECT_EQ(windowServer().findWindow(p, &found), kInContent);
        EXPECT_EQ(found, w);
    }
}

TEST_F(CustomWindows, SizeByZeroKeepsTheSize) {
    ASSERT_EQ(object.CreateWindow(WindowClass::Plain, 0, &rect), 0);
    object.SizeCustomWindowBy(0, 0);
    EXPECT_EQ(object.GetWindowRef()->contentBounds(), rect);
    // Width comes first: the right edge goes from 150 to 160 and the bottom from 100 to 95, while
    // the top left corner stays.
    object.SizeCustomWindowBy(10, -5);
    EXPECT_EQ(object.GetWindowRef()->contentBounds(), (Rect{50, 40, 160, 95}));
    EXPECT_EQ(object.GetRect(), (Rect{50, 40, 160, 95}));
}

TEST_F(CustomWindows, MouseMovesSetTheCursorOfTheControlBelowElseTheArrow) {
    ASSERT_EQ(object.CreateWindow(WindowClass::Plain, 0, &rect), 0);
    WindowRef w = object.GetWindowRef();
    HIControlRef link = createCustomControl(w, {10, 10, 60, 30}, HiperLink::GetClassReference());
    ASSERT_TRUE(link);
    int16_t part = 0;
    EXPECT_EQ(findControlUnderMouse(w, {20, 20}, &part), link);
    EXPECT_TRUE(handleCustomControlSetCursor(link, {20, 20}, 0));
    auto move = [&](int h, int v) {
        CarbonEvent e(kClassMouse, kMouseKindMoved);
        e.set(kParamMouseLocation, Point{int16_t(v), int16_t(h)});
        return w->target().send(e);
    };
    // The event carries a global location, so the window's origin is added to the local one: local
    // (20, 20) lies inside the link.
    EXPECT_EQ(move(50 + 20, 40 + 20), 0);
    EXPECT_EQ(currentThemeCursor(), kThemePointingHandCursor);
    // Local h 80, v 50 is right of the link and below it, so the arrow must replace the hand set
    // by the move before.
    EXPECT_EQ(move(50 + 80, 40 + 50), 0);
    EXPECT_EQ(currentThemeCursor(), kThemeArrowCursor);
}

TEST_F(CustomWindows, DestroyingTheObjectDisposesOfTheWindow) {
    size_t before = windowServer().windowCount();
    {
        CustomWindow temporary;
        ASSERT_EQ(temporary.CreateWindow(WindowClass::Plain, 0, &rect), 0);
        EXPECT_EQ(windowServer().windowCount(), before + 1);
    }
    EXPECT_EQ(windowServer().windowCount(), before);
}

} // namespace
} // namespace Widgetry
