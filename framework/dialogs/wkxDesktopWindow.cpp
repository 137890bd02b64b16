/*
 * Turns clicks in a window's title bar, close box and grow box into moves, closing and resizes,
 * and keeps up to two scroll bars along its edges. One style word drives the layout: contentRect,
 * drawControls and createDesktopWindow read it, so it is normalised and stored before the toolbox
 * window is made. Closing takes two steps: closeLater hides the window and puts it in a shared
 * list, then a timer on the main run loop calls deleteClosedWindows, which empties that list.
 */
#include "framework/dialogs/wkxDesktopWindow.h"
#include "framework/controls/wkxControl.h"
#include "framework/controls/wkxControlFactory.h"
#include "framework/graphics/wkxRegion.h"
#include "framework/memory/memory.h"
#include "framework/menus/wkxMenu.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kDefaultMinimumSize = 20;

// Windows hidden by closeLater that still wait for deletion. As a function-local static the list
// is built on first use, whichever caller comes first.
std::vector<wkxDesktopWindow*>& closedWindows() {
    static std::vector<wkxDesktopWindow*> windows;
    return windows;
}

// Compares addresses without following w, so a pointer to a window that is already deleted may be
// passed. With no window list nothing counts as live.
bool isLive(const wkxEventWindow* w) {
    return wkxWindowList &&
           std::find(wkxWindowList->begin(), wkxWindowList->end(), w) != wkxWindowList->end();
}

// Finds the class by its registered name. If none is registered the result is null and the window
// simply has no bar, which is why the users of hScroll_ and vScroll_ test them first.
wkxControl* makeScrollBar(wkxWindow* window, const dcRect& r) {
    wkxControlFactory make = wkxFindControlFactory("wkxScrollBar");
    wkxControl* bar = make ? make(window, 0, r, "") : nullptr;
    if (bar) bar->setEnabled(1);
    return bar;
}

} // namespace

wkxDesktopWindow::wkxDesktopWindow(wkxWindow* parent, uint16_t style)
    : wkxWindow(parent), style_(style) {}

wkxDesktopWindow::~wkxDesktopWindow() {
    // A window deleted by other means must leave the waiting list, or the timer would find a
    // dangling pointer there.
    auto& closed = closedWindows();
    closed.erase(std::remove(closed.begin(), closed.end(), this), closed.end());
    if (memory_) memFreeHandle(memory_);
    delete hScroll_;
    delete vScroll_;
}

void wkxDesktopWindow::setMemoryHandle(memObject* handle) {
    // Setting the same handle again must do nothing; otherwise the next line would free the handle
    // that is about to be kept.
    if (handle == memory_) return;
    if (memory_) memFreeHandle(memory_);
    memory_ = handle;
}

// The window's content in port coordinates (the port's pixel buffer may be
// larger than the window).
dcRect wkxDesktopWindow::portBounds() const {
    // The qualified call is essential: a plain contentRect() would reach the override below, which
    // calls portBounds again without end.
    return wkxWindow::contentRect();
}

void wkxDesktopWindow::controlClick(wkxControl* control, const plat::EventRecord& event,
                                    bool doubleClick) {
    // The bars lie outside contentRect, so they need the wider clip; with the content clip their
    // tracking would draw nothing.
    const bool scrollBar = control && (control == hScroll_ || control == vScroll_);
    plat::setCurrentPort(port());
    wkxRegion clip(scrollBar ? portBounds() : contentRect());
    wkxWindow::controlClick(control, event, doubleClick);
}

void wkxDesktopWindow::drawControls(wkxQDRect area) {
    wkxWindow::drawControls(area);
    const dcRect r = wkxFromQD(area);
    for (wkxControl* bar : {hScroll_, vScroll_}) {
        if (!bar || !bar->isVisible()) continue;
        dcRect meet = bar->getBounds();
        if (!rectSect(meet, r)) continue;
        plat::setCurrentPort(port());
        wkxRegion clip(portBounds());
        bar->draw(wkxToQD(meet));
    }
    if ((style_ & kwkxGrowBoxStyle) && port()) {
        // The grip in the corner the content leaves free, over the port.
        const dcRect b = portBounds();
        const plat::Rect box{b.right - kwkxGrowBoxInset, b.bottom - kwkxGrowBoxInset, b.right,
                             b.bottom};
        plat::setCurrentPort(port());
        wkxRegion clip(b);
        plat::theme::drawGrowIcon(*port(), box);
        const plat::Region drawn(box);
        if (windowRef()) plat::windowServer().flushPort(windowRef(), &drawn);
    }
}

void wkxDesktopWindow::setMenuBar(wkxMenu* menu) {
    wkxWindow::setMenuBar(menu);
    if (menu) wkxDrawMenuBar();
}

bool wkxDesktopWindow::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxDesktopWindowClass, record);
}

uint16_t wkxDesktopWindow::normaliseStyle(uint16_t style) {
    // The order matters: this line may add the title bar, and the next then sees it. A close box
    // alone, 0x0002, becomes 0x000B; a vertical scroll bar alone, 0x4000, becomes 0x4001.
    if (style & (kwkxCloseBoxStyle | kwkxGrowBoxStyle)) style |= kwkxTitleBarStyle | kwkxFramedStyle;
    if (style & (kwkxTitleBarStyle | kwkxVScrollStyle | kwkxHScrollStyle)) style |= kwkxFramedStyle;
    return style;
}

dcRect wkxDesktopWindow::contentRect() const {
    dcRect r = portBounds();
    // A grow box frees both edges whether or not there are scroll bars, so it returns before the
    // bars could take their 15 pixels a second time. A 300 x 200 port leaves 285 x 185.
    if (style_ & kwkxGrowBoxStyle) {
        r.right = int16_t(r.right - kwkxGrowBoxInset);
        r.bottom = int16_t(r.bottom - kwkxGrowBoxInset);
        return r;
    }
    if (style_ & kwkxHScrollStyle) r.bottom = int16_t(r.bottom - kwkxGrowBoxInset);
    if (style_ & kwkxVScrollStyle) r.right = int16_t(r.right - kwkxGrowBoxInset);
    return r;
}

void wkxDesktopWindow::createDesktopWindow(const char* title, const dcRect& bounds, uint16_t style) {
    style_ = normaliseStyle(style);
    createWindow(bounds, wkxPascalTitle(title).data(), kwkxInFront);
    const dcRect b = portBounds();
    const bool corner = style_ & kwkxGrowBoxStyle;
    if (style_ & kwkxHScrollStyle) {
        // Stops short of the corner when the grow box or the other bar needs it. With b = (0, 0,
        // 300, 200) and both bars, right is 285 and the bar gets (-1, 185, 286, 201): 16 pixels
        // high, overlapping the window's edge by one pixel on the left and at the bottom.
        const int right = b.right - ((corner || (style_ & kwkxVScrollStyle)) ? 15 : 0);
        hScroll_ = makeScrollBar(this, {int16_t(b.left - 1), int16_t(b.bottom - 15),
                                        int16_t(right + 1), int16_t(b.bottom + 1)});
    }
    if (style_ & kwkxVScrollStyle) {
        const int bottom = b.bottom - ((corner || (style_ & kwkxHScrollStyle)) ? 15 : 0);
        vScroll_ = makeScrollBar(this, {int16_t(b.right - 15), int16_t(b.top - 1),
                                        int16_t(b.right + 1), int16_t(bottom + 1)});
    }
}

void wkxDesktopWindow::dragClick(const plat::EventRecord& event) {
    dragBy(event, limit_);
}

void wkxDesktopWindow::closeBoxClick(const plat::EventRecord& event) {
    if (!windowRef()) return;
    if (!plat::windowServer().trackBox(windowRef(), event.where, plat::kInGoAway)) return;
    // Asked only after a release inside the box, so a click that is dragged out never reaches
    // mayClose.
    if (!mayClose()) return;
    closeLater();
}

// Deleting here would pull the window from under the event chain that is
// still running in it.
void wkxDesktopWindow::closeLater() {
    hide();
    auto& closed = closedWindows();
    // A second close before the timer fires adds neither another entry nor another timer; one
    // timer serves the whole list.
    if (std::find(closed.begin(), closed.end(), this) != closed.end()) return;
    closed.push_back(this);
    // The next turn of the main run loop (the next wait for an event) comes
    // after this event's handling has returned.
    plat::RunLoop& loop = plat::RunLoop::main();
    loop.addTimer(std::make_shared<plat::RunLoopTimer>(
                      loop.clock().now(), plat::Clock::Micros(0),
                      [](plat::RunLoopTimer&) { wkxDesktopWindow::deleteClosedWindows(); }),
                  plat::kCommonModes);
}

void wkxDesktopWindow::deleteClosedWindows() {
    std::vector<wkxDesktopWindow*> closed;
    // The destructor erases from the shared list, so the loop runs over a local copy that no
    // deletion can change. That copy may go stale when deleting one window takes another with it,
    // hence the isLive test before each delete. Windows closed meanwhile wait for the next call.
    closed.swap(closedWindows());
    for (wkxDesktopWindow* w : closed)
        if (isLive(w)) delete w;
}

void wkxDesktopWindow::growClick(const plat::EventRecord& event) {
    // Each negative limit is replaced on its own, so an override of sizeLimits may set just one of
    // the four. The defaults are 20 for a minimum and 16000, from limit_, for a maximum.
    const wkxSizeLimits l = sizeLimits();
    const plat::Rect limits{l.minWidth < 0 ? kDefaultMinimumSize : l.minWidth,
                            l.minHeight < 0 ? kDefaultMinimumSize : l.minHeight,
                            l.maxWidth < 0 ? limit_.right : l.maxWidth,
                            l.maxHeight < 0 ? limit_.bottom : l.maxHeight};
    const uint32_t size = plat::windowServer().grow(windowRef(), event.where, limits);
    // The result packs the height in the high word and the width in the low word: 0x00C80140 is
    // 320 wide and 200 high. Zero leaves the size as it is.
    if (size) resizeTo(int16_t(size & 0xFFFF), int16_t(size >> 16));
}

void wkxDesktopWindow::zoomClick(const plat::EventRecord& event, int16_t part) {
    plat::windowServer().trackBox(windowRef(), event.where, part);
}

void wkxDesktopWindow::restoreAfterSuspend() {
    // hasStyle wants every bit of its argument, so the two styles are tested separately; either
    // one is enough to activate the window.
    if (hasStyle(kwkxFloatingStyle) || hasStyle(kwkxModalStyle)) activate();
    wkxWindow::restoreAfterSuspend();
}

void wkxDesktopWindow::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    if (!windowRef()) return;
    plat::windowServer().move(windowRef(), topLeft.x, topLeft.y);
    resizeTo(int16_t(bottomRight.x - topLeft.x), int16_t(bottomRight.y - topLeft.y));
}

void wkxDesktopWindow::resizeTo(int16_t width, int16_t height) {
    if (!windowRef()) return;
    plat::windowServer().resize(windowRef(), width, height);
    // The window's new bounds, not its pixel buffer's (which may be larger).
    const dcRect b = portBounds();
    eraseRect(b);
    invalidateRect(b);
    if (hScroll_)
        hScroll_->setBounds({int16_t(b.left - 1), int16_t(b.bottom - 15)},
                            {int16_t(b.right - 14), int16_t(b.bottom + 1)});
    if (vScroll_)
        vScroll_->setBounds({int16_t(b.right - 15), int16_t(b.top - 1)},
                            {int16_t(b.right + 1), int16_t(b.bottom - 14)});
    // Comes last, so an override finds the window resized and the scroll bars already moved.
    resized();
}
