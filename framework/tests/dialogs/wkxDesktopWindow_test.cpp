#include "framework/controls/wkxControlFactory.h"
#include "framework/dialogs/wkxDesktopWindow.h"
#include "framework/memory/memory.h"
#include "framework/tests/menus/MenuTestSetup.h"

#include "platform/display/tests/ScriptedPointer.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

namespace {

// A control that notes the clip of the current port when clicked and the
// areas it is asked to draw.
struct ClipProbe : ProbeControl {
    std::vector<plat::Rect> clicks;
    std::vector<dcRect> draws;
    using ProbeControl::ProbeControl;
    void click(const plat::EventRecord&, uint8_t) override {
        clicks.push_back(plat::currentPort()->clip().bounds());
    }
    void draw(wkxQDRect area) override { draws.push_back(wkxFromQD(area)); }
};

wkxControl* makeProbeBar(wkxWindow* window, uint16_t id, const dcRect& rect, const char*) {
    return new ClipProbe(window, id, rect);
}

struct DesktopWindows : MenuFixture {
    wkxControlFactory realBar = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_EQ(memInit(), 0);
        // Scroll bars that note what happens to them.
        realBar = wkxUnregisterControlFactory("wkxScrollBar");
        wkxRegisterControlFactory("wkxScrollBar", makeProbeBar);
    }
    void TearDown() override {
        wkxUnregisterControlFactory("wkxScrollBar");
        wkxRegisterControlFactory("wkxScrollBar", realBar);
        MenuFixture::TearDown();
    }
    static wkxDesktopWindow* make(uint16_t style) {
        auto* w = new wkxDesktopWindow(nullptr, style);
        w->createDesktopWindow("Desk", {40, 60, 240, 210}, style);
        w->show();
        return w;
    }
    static ClipProbe* bar(wkxControl* c) { return static_cast<ClipProbe*>(c); }
};

// The handles are freed by the window (a sanitizer build reports a double
// free or a leak); the window answers the handle it holds.
TEST_F(DesktopWindows, TheMemoryHandleGoesWithTheWindowOrItsReplacement) {
    wkxDesktopWindow* w = make(kwkxCloseBoxStyle);
    memObject* first = memAllocHandle(16);
    w->setMemoryHandle(first);
    w->setMemoryHandle(first); // the same handle again is kept, not freed
    EXPECT_EQ(memGetHandleSize(first), 16u);
    w->setMemoryHandle(memAllocHandle(32));
    EXPECT_EQ(memGetHandleSize(w->memoryHandle()), 32u);
    delete w;
}

TEST_F(DesktopWindows, ClicksClipToTheContentOrForScrollBarsToThePort) {
    wkxDesktopWindow* w = make(kwkxGrowBoxStyle | kwkxHScrollStyle | kwkxVScrollStyle);
    ASSERT_NE(w->horizontalScrollBar(), nullptr);
    ASSERT_NE(w->verticalScrollBar(), nullptr);
    auto* inside = new ClipProbe(w, 7, {10, 10, 60, 30});
    plat::setCurrentPort(w->port());
    const plat::Rect before = w->port()->clip().bounds();

    plat::EventRecord press;
    press.what = plat::kMouseDown;
    w->controlClick(inside, press, false);
    w->controlClick(w->horizontalScrollBar(), press, false);
    w->controlClick(w->verticalScrollBar(), press, false);

    const plat::Rect port = rectToPlat(w->wkxWindow::contentRect());
    EXPECT_EQ(port.width(), 200); // the window's, not its pixel buffer's
    ASSERT_EQ(inside->clicks.size(), 1u);
    EXPECT_EQ(inside->clicks[0], rectToPlat(w->contentRect()));
    EXPECT_EQ(w->contentRect().right, port.right - kwkxGrowBoxInset);
    ASSERT_EQ(bar(w->horizontalScrollBar())->clicks.size(), 1u);
    EXPECT_EQ(bar(w->horizontalScrollBar())->clicks[0], port);
    ASSERT_EQ(bar(w->verticalScrollBar())->clicks.size(), 1u);
    EXPECT_EQ(bar(w->verticalScrollBar())->clicks[0], port);
    // The clip is the port's own again once the click is over.
    EXPECT_EQ(w->port()->clip().bounds(), before);
    delete w;
}

TEST_F(DesktopWindows, DrawingBringsTheScrollBarsMeetingTheAreaAndTheGrowIcon) {
    wkxDesktopWindow* w = make(kwkxGrowBoxStyle | kwkxHScrollStyle | kwkxVScrollStyle);
    const plat::Rect port = rectToPlat(w->wkxWindow::contentRect());
    plat::windowServer().compose();
    // The bars lie along the window's own edges, leaving the grow corner.
    EXPECT_EQ(rectToPlat(w->horizontalScrollBar()->getBounds()),
              (plat::Rect{port.left - 1, port.bottom - 15, port.right - 14, port.bottom + 1}));
    EXPECT_EQ(rectToPlat(w->verticalScrollBar()->getBounds()),
              (plat::Rect{port.right - 15, port.top - 1, port.right + 1, port.bottom - 14}));

    // The bottom strip: only the horizontal bar meets it.
    w->drawControls(wkxToQD({0, int16_t(port.bottom - 10), int16_t(port.right - 30),
                             int16_t(port.bottom)}));
    EXPECT_EQ(bar(w->horizontalScrollBar())->draws.size(), 1u);
    EXPECT_TRUE(bar(w->verticalScrollBar())->draws.empty());
    // The grip is drawn in the corner and composed again.
    const plat::Rect content = w->windowRef()->contentBounds();
    EXPECT_TRUE(plat::windowServer().damage().contains(content.right - 4, content.bottom - 4));
    EXPECT_EQ(w->port()->getPixel(port.right - 4, port.bottom - 4), plat::theme::kGrowMarks);

    // The whole port: both bars.
    w->drawControls(wkxToQD({0, 0, int16_t(port.right), int16_t(port.bottom)}));
    EXPECT_EQ(bar(w->horizontalScrollBar())->draws.size(), 2u);
    EXPECT_EQ(bar(w->verticalScrollBar())->draws.size(), 1u);
    delete w;

    // Without a grow box nothing is composed again for it.
    wkxDesktopWindow* plain = make(kwkxCloseBoxStyle);
    plat::windowServer().compose();
    plain->drawControls(wkxToQD({0, 0, 50, 50}));
    EXPECT_TRUE(plat::windowServer().damage().empty());
    delete plain;
}

TEST_F(DesktopWindows, GivingAMenuBarRedrawsTheBar) {
    resources.menu(128, "Hello", {"About\\320"});
    resources.bar(128, {128});
    wkxMenu menu(uint16_t(128));
    wkxDesktopWindow* w = make(kwkxCloseBoxStyle);
    plat::windowServer().compose();
    w->setMenuBar(nullptr);
    EXPECT_TRUE(plat::windowServer().damage().empty());
    w->setMenuBar(&menu);
    EXPECT_EQ(w->menuBar(), &menu);
    EXPECT_TRUE(plat::windowServer().damage().contains(2, 2)); // the bar's strip
    w->setMenuBar(nullptr);
    delete w;
}

// A desktop window that notes its resizes and may set its size limits.
struct SizedWindow : wkxDesktopWindow {
    wkxSizeLimits limits;
    int resizes = 0;
    SizedWindow(uint16_t style) : wkxDesktopWindow(nullptr, style) {}
    wkxSizeLimits sizeLimits() const override { return limits; }
    void resized() override { ++resizes; }
};

struct Growing : ScriptedPointer<DesktopWindows, 320, 240> {
    SizedWindow* w = nullptr;
    void SetUp() override {
        ScriptedPointer::SetUp();
        w = new SizedWindow(kwkxGrowBoxStyle | kwkxHScrollStyle | kwkxVScrollStyle);
        w->createDesktopWindow("Grow", {40, 60, 240, 210}, w->style());
        w->show();
    }
    void TearDown() override {
        delete w;
        ScriptedPointer::TearDown();
    }
    // A press at the content's bottom right corner dragged by (dh, dv).
    void growBy(int dh, int dv) {
        const plat::Rect c = w->windowRef()->contentBounds();
        const int16_t h = int16_t(c.right - 2), v = int16_t(c.bottom - 2);
        press(h, v);
        input(plat::InputEvent::Kind::MouseMoved, int16_t(h + dh), int16_t(v + dv), 20);
        input(plat::InputEvent::Kind::MouseUp, int16_t(h + dh), int16_t(v + dv), 40);
        w->growClick(record(plat::kMouseDown, h, v));
    }
    plat::Rect content() const { return w->windowRef()->contentBounds(); }
};

// Growing resizes through resizeTo: the scroll bars follow the new edges and
// the window hears of it once; the limits default to 20 and the limit
// rectangle, and a subclass's limits bind.
TEST_F(Growing, TheScrollBarsFollowTheNewSizeWithinTheLimits) {
    growBy(40, 30);
    EXPECT_EQ(content().width(), 240);
    EXPECT_EQ(content().height(), 180);
    EXPECT_EQ(w->resizes, 1);
    EXPECT_EQ(rectToPlat(w->horizontalScrollBar()->getBounds()), (plat::Rect{-1, 165, 226, 181}));
    EXPECT_EQ(rectToPlat(w->verticalScrollBar()->getBounds()), (plat::Rect{225, -1, 241, 166}));
    EXPECT_EQ(w->contentRect(), (dcRect{0, 0, 225, 165}));

    growBy(-500, -500);
    EXPECT_EQ(content().width(), 20);
    EXPECT_EQ(content().height(), 20);

    w->limits = {100, 80, 150, 120};
    growBy(500, 500);
    EXPECT_EQ(content().width(), 150);
    EXPECT_EQ(content().height(), 120);
    const int before = w->resizes;
    growBy(0, 0); // no change: no resize
    EXPECT_EQ(w->resizes, before);
}

TEST_F(Growing, SetBoundsMovesThenResizes) {
    w->setBounds({10, 30}, {130, 110});
    EXPECT_EQ(content(), (plat::Rect{10, 30, 130, 110}));
    EXPECT_EQ(rectToPlat(w->verticalScrollBar()->getBounds()), (plat::Rect{105, -1, 121, 66}));
    EXPECT_EQ(w->resizes, 1);
}

// Coming back from a suspend, modal and floating windows activate
// themselves; ordinary ones wait to be activated.
TEST_F(DesktopWindows, ModalAndFloatingWindowsActivateOnResume) {
    const struct {
        uint16_t style;
        bool active;
    } cases[] = {{kwkxModalStyle, true}, {kwkxFloatingStyle, true}, {kwkxCloseBoxStyle, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        wkxDesktopWindow* w = make(c.style);
        w->saveForSuspend();
        EXPECT_FALSE(w->isActive());
        w->restoreAfterSuspend();
        EXPECT_EQ(w->isActive(), c.active);
        EXPECT_TRUE(w->isVisible());
        delete w;
    }
}

// With one scroll bar and no grow box the bar runs the whole edge.
TEST_F(DesktopWindows, ALoneScrollBarRunsTheWholeEdge) {
    wkxDesktopWindow* h = make(kwkxHScrollStyle);
    const plat::Rect port = rectToPlat(h->wkxWindow::contentRect());
    EXPECT_EQ(h->verticalScrollBar(), nullptr);
    EXPECT_EQ(rectToPlat(h->horizontalScrollBar()->getBounds()),
              (plat::Rect{port.left - 1, port.bottom - 15, port.right + 1, port.bottom + 1}));
    EXPECT_EQ(h->contentRect().bottom, port.bottom - kwkxGrowBoxInset);
    EXPECT_EQ(h->contentRect().right, port.right);
    EXPECT_TRUE(h->hasStyle(kwkxHScrollStyle | kwkxFramedStyle));
    delete h;
    wkxDesktopWindow* v = make(kwkxVScrollStyle);
    EXPECT_EQ(rectToPlat(v->verticalScrollBar()->getBounds()),
              (plat::Rect{port.right - 15, port.top - 1, port.right + 1, port.bottom + 1}));
    delete v;
}

} // namespace
