// The window base: construction and destruction, the toolbox window, its
// coordinates, title, colours and the control list.

#include "framework/windows/wkxWindow.h"
#include "framework/controls/wkxControl.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/events/wkxXcept.h"
#include "framework/windows/wkxMenuServices.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cstring>

namespace {

// The window definition of framework windows.
constexpr int16_t kFrameworkWindowProc = plat::kWindowModalDialogProc;

// Keeps the high byte of each 16-bit component: 0xFFFF becomes 255 and 0x80FF becomes 128.
plat::RGB toRGB(const wkxRGBColor& c) {
    return {uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)};
}

// Keeps a 16-bit coordinate.
int16_t clip16(int v) {
    // The value wraps to its low 16 bits instead of stopping at the limit: 40000 becomes -25536.
    return int16_t(v);
}

} // namespace

// Only links the object into the window list and its parent's children, newest first. The toolbox
// window comes with createWindow; until then window_ is null, which the methods below test for.
wkxWindow::wkxWindow(wkxWindow* parent) : parent_(parent) {
    if (wkxWindowList) wkxWindowList->push_front(this);
    if (parent_) parent_->children_.push_front(this);
}

wkxWindow::~wkxWindow() {
    // Needs menu_ still set, because that is the key under which the chain's head is stored.
    leaveMenuChain();
    menu_ = nullptr;
    // Each control leaves the list in its destructor.
    while (!controls_.empty()) {
        wkxControl* c = controls_.front();
        delete c;
        // Covers a control that is still listed after its destructor ran; without this the loop
        // would delete it again.
        if (!controls_.empty() && controls_.front() == c) controls_.pop_front();
    }
    focus_ = tracking_ = nullptr;
    // The children live on without a parent, so that none keeps a dangling
    // one; their owners delete them.
    for (wkxWindow* child : children_)
        child->parent_ = nullptr;
    children_.clear();
    if (parent_) parent_->children_.remove(this);
    if (wkxWindowList) wkxWindowList->remove(this);
    closing_ = 1;
    // The handler's lambda holds this object's pointer, so it is removed before the window goes
    // and before the members it could reach are destroyed.
    plat::EventTarget::remove(handler_);
    handler_.reset();
    if (window_) {
        plat::windowServer().disposeWindow(window_);
        window_ = nullptr;
    }
    // wkxEventWindow's destructor clears the global window references.
}

bool wkxWindow::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxWindowClass, record);
}

// The caller's position counts only when no layering rule applies. An ordinary window asked to go
// in front still lands behind the backmost active floating window if there is one. hasStyle is
// virtual and false here, so a subclass's override picks the layer; a call from this class's own
// constructor would not reach that override.
void wkxWindow::createWindow(const dcRect& bounds, const uint8_t* title, plat::WindowRef behind) {
    // Where the window goes: modal windows in front of all, floating ones
    // behind the modal ones, others behind the floating and modal ones.
    plat::WindowRef position = behind;
    if (hasStyle(kwkxModalStyle)) {
        position = kwkxInFront;
    } else if (hasStyle(kwkxFloatingStyle)) {
        if (wkxWindow* m = wkxBackmostActiveModalWindow()) position = m->windowRef();
    } else if (wkxWindow* f = wkxBackmostActiveFloatingWindow()) {
        position = f->windowRef();
    } else if (wkxWindow* m = wkxBackmostActiveModalWindow()) {
        position = m->windowRef();
    }

    plat::WindowServer& ws = plat::windowServer();
    plat::WindowSpec spec;
    spec.windowClass = plat::WindowClass::Document;
    spec.procID = kFrameworkWindowProc;
    spec.content = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    plat::WindowRef w = ws.createWindow(spec);
    // Thrown before window_ is set, so the object still counts as having no toolbox window.
    if (!w) throw wkxXcept(4);
    window_ = w;
    // The first byte is the length and the characters follow without a terminator: 3, 'A', 'b',
    // 'c' gives "Abc".
    if (title && title[0])
        ws.setTitle(w, std::string(reinterpret_cast<const char*>(title + 1), title[0]));
    // kwkxInFront is a marker, not a real window, so it must not reach sendBehind. A null position
    // also means the front.
    if (position == nullptr || position == kwkxInFront) {
        ws.bringToFront(w);
    } else {
        ws.sendBehind(w, position);
    }
    handler_ = w->target().install(
        {{plat::kClassWindow, plat::kWindowKindUpdate},
         {plat::kClassMouse, plat::kMouseKindEntered},
         {plat::kClassMouse, plat::kMouseKindExited},
         {plat::kClassMouse, plat::kMouseKindWheel}},
        [this](plat::EventHandlerCall&, plat::CarbonEvent& event) -> plat::OSStatus {
            // Update is the one window-class event installed above, so the class alone identifies
            // it. The mouse events are told apart by kind, with the wheel as the remaining case.
            if (event.eventClass() == plat::kClassWindow) {
                update();
                return plat::kNoErr;
            }
            switch (event.kind()) {
            case plat::kMouseKindEntered:
                return mouseEntered(event);
            case plat::kMouseKindExited:
                return mouseExited(event);
            default:
                return mouseWheelEvent(event);
            }
        });
}

plat::GraphicsPort* wkxWindow::port() const {
    return window_ ? &window_->port() : nullptr;
}

// The global point of the port's local (0, 0).
plat::PixelPoint wkxWindow::origin() const {
    if (!window_) return {};
    const plat::Rect c = window_->contentBounds();
    const plat::PixelPoint o = window_->port().origin();
    // With the content's left edge at global 100 and a port origin of 10, this gives 90: local 10
    // is then global 100, the content's edge.
    return {c.left - o.x, c.top - o.y};
}

dcPoint wkxWindow::localToGlobal(dcPoint p) const {
    const plat::PixelPoint o = origin();
    return {clip16(p.x + o.x), clip16(p.y + o.y)};
}

dcPoint wkxWindow::globalToLocal(dcPoint p) const {
    const plat::PixelPoint o = origin();
    return {clip16(p.x - o.x), clip16(p.y - o.y)};
}

dcRect wkxWindow::contentRect() const {
    if (!window_) return {};
    const plat::Rect c = window_->contentBounds();
    const plat::PixelPoint o = window_->port().origin();
    // In local coordinates, so the top-left corner is the port's origin and need not be (0, 0).
    return {clip16(o.x), clip16(o.y), clip16(o.x + c.width()), clip16(o.y + c.height())};
}

dcRect wkxWindow::globalContentRect() const {
    if (!window_) return {};
    const plat::Rect c = window_->region(plat::kWindowContentRgn).bounds();
    return {clip16(c.left), clip16(c.top), clip16(c.right), clip16(c.bottom)};
}

bool wkxWindow::containsPoint(dcPoint global) const {
    const dcPoint p = globalToLocal(global);
    return rectContainsPoint(contentRect(), p);
}

bool wkxWindow::isVisible() const {
    return window_ && window_->isVisible();
}

tString wkxWindow::title() const {
    if (!window_) return tString();
    const std::string& t = window_->title();
    // An empty title passes length 0, which the constructor reads as a NUL-terminated string; that
    // works because std::string's data ends in a zero.
    return tString(t.data(), t.size());
}

void wkxWindow::setTitle(const char* cString) {
    if (!window_) return;
    // A title holds at most 255 bytes, cut where a character starts.
    size_t n = cString ? std::strlen(cString) : 0;
    if (n > 255) {
        n = 255;
        // cString[n] is the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx),
        // the cut lies inside a character and moves back to its start: a two-byte character at 254
        // and 255 is dropped whole, leaving 254 bytes.
        while (n > 0 && (uint8_t(cString[n]) & 0xC0) == 0x80)
            --n;
    }
    plat::windowServer().setTitle(window_, std::string(cString ? cString : "", n));
}

void wkxWindow::invalidateRect(const dcRect& r) {
    if (!window_) return;
    // Subtracting the port's origin turns local coordinates into ones counted from the content's
    // corner: with an origin of y = 20, a top of 50 becomes 30.
    const plat::PixelPoint o = window_->port().origin();
    plat::windowServer().invalidate(
        window_, plat::Rect{r.left, r.top, r.right, r.bottom}.offset(-o.x, -o.y));
}

void wkxWindow::validateRect(const dcRect& r) {
    if (!window_) return;
    window_->port().validRect({r.left, r.top, r.right, r.bottom});
}

// The colours are stored even when there is no window yet; only applying them needs a port. The
// caller's current port is put back at the end.
void wkxWindow::setColours(const wkxRGBColor* foreground, const wkxRGBColor* background) {
    if (foreground) fore_ = *foreground;
    if (background) back_ = *background;
    plat::GraphicsPort* p = port();
    if (!p) return;
    plat::GraphicsPort* previous = plat::currentPort();
    plat::setCurrentPort(p);
    p->setForeColor(toRGB(fore_));
    if (!wkxAppearanceUsable()) {
        p->setBackColor(toRGB(back_));
    } else if (background) {
        p->setBackColor(toRGB(*background));
    } else {
        // The theme's dialog background, the same whether active or not.
        p->setBackColor(plat::theme::kContent);
    }
    plat::setCurrentPort(previous);
}

void wkxWindow::eraseRect(const dcRect& r) {
    plat::GraphicsPort* p = port();
    if (!p) return;
    plat::GraphicsPort* previous = plat::currentPort();
    plat::setCurrentPort(p);
    if (!wkxAppearanceUsable()) {
        const wkxRGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        // setColours also stores these, so the window's own colours are black and white
        // afterwards.
        setColours(&black, &white);
    }
    p->eraseRect({r.left, r.top, r.right, r.bottom});
    const plat::PixelPoint o = p->origin();
    // The erase uses local coordinates, while the flushed region is counted from the content's
    // corner, hence the shift by the origin.
    const plat::Region drawn(plat::Rect{r.left, r.top, r.right, r.bottom}.offset(-o.x, -o.y));
    plat::windowServer().flushPort(window_, &drawn);
    plat::setCurrentPort(previous);
}

void wkxWindow::displayChanged(int16_t depth, int16_t width, int16_t height) {
    // The casts restore sizes above 32767 that arrived as negative numbers: -25536 becomes 40000.
    displayConfigChanged(uint16_t(depth), uint16_t(width), uint16_t(height));
}

void wkxWindow::adjustCursor(int32_t, dcPoint) {
    wkxGetLoopServices().setArrowCursor(0);
}

void wkxWindow::dragBy(const plat::EventRecord& event, const dcRect& limit) {
    if (!window_) return;
    const plat::Rect r{limit.left, limit.top, limit.right, limit.bottom};
    plat::windowServer().drag(window_, event.where, &r);
}

// ---- controls ----

void wkxWindow::addControl(wkxControl* control) {
    // Newest first, so searches that walk the list meet the latest control before older ones.
    if (control) controls_.push_front(control);
}

void wkxWindow::removeControl(wkxControl* control) {
    controls_.remove(control);
    // No reference to a control outlives its place in the list.
    if (focus_ == control) focus_ = nullptr;
    if (tracking_ == control) tracking_ = nullptr;
}

wkxControl* wkxWindow::findControl(uint16_t id) const {
    // When several controls share an id, the one added last is found.
    for (wkxControl* c : controls_)
        if (c->getId() == id) return c;
    return nullptr;
}

// Steps from newer to older controls and wraps from the last to the first, so a lone control is
// its own successor. A control not in the list gives null.
wkxControl* wkxWindow::nextControl(const wkxControl* control) const {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return nullptr;
    ++it;
    return it == controls_.end() ? controls_.front() : *it;
}

wkxControl* wkxWindow::controlAt(dcPoint global) const {
    const dcPoint p = globalToLocal(global);
    const dcRect content = contentRect();
    for (wkxControl* c : controls_) {
        // Controls skipped here let the point fall through to an older control at the same place.
        if (!c->isVisible() || !c->isEnabled() || !c->isHitTestable()) continue;
        dcRect b = c->getBounds();
        if (!rectSect(b, content)) continue;
        if (rectContainsPoint(b, p)) return c;
    }
    return nullptr;
}

// The old control is told while focus_ still names it, and the new one after focus_ has changed. A
// control that does not accept focus is still recorded but gets no notice. The window's port is
// current during both calls.
void wkxWindow::setFocusControl(wkxControl* control) {
    if (control == focus_) return;
    plat::GraphicsPort* previous = plat::currentPort();
    if (plat::GraphicsPort* p = port()) plat::setCurrentPort(p);
    if (focus_) focus_->focusChanged(0);
    focus_ = control;
    if (control && control->acceptsFocus()) control->focusChanged(1);
    plat::setCurrentPort(previous);
}

// ---- menus ----

void wkxWindow::leaveMenuChain() {
    if (!menu_) return;
    if (previousSharing_) previousSharing_->nextSharing_ = nextSharing_;
    if (nextSharing_) nextSharing_->previousSharing_ = previousSharing_;
    // The head is the newest window, so normally the previous one takes over: with A, B and C
    // sharing, C leaving makes B the head. When no window remains, null removes the menu's entry.
    if (wkxMenuSharingHead(menu_) == this)
        wkxSetMenuSharingHead(menu_, nextSharing_ ? nextSharing_ : previousSharing_);
    nextSharing_ = previousSharing_ = nullptr;
}

void wkxWindow::setMenuBar(wkxMenu* menu) {
    if (menu == menu_) return;
    // Runs before menu_ changes, so that the window leaves the old menu's chain and not the new
    // one's.
    leaveMenuChain();
    menu_ = menu;
    if (!menu) return;
    wkxWindow* head = wkxMenuSharingHead(menu);
    // The window joins as the new head. If A and then B take the same menu, B's previous is A, A's
    // next is B and the head is B.
    previousSharing_ = head;
    if (head) head->nextSharing_ = this;
    wkxSetMenuSharingHead(menu, this);
}

void wkxWindow::flashMenuTitle(wkxPopup* popup) {
    wkxGetMenuServices().flashTitle(popup);
}

void wkxWindow::menuCommand(uint32_t command) {
    // Only the low 16 bits reach doCommand: 0x00050012 arrives as 0x0012.
    doCommand(uint16_t(command & 0xFFFF));
}

// ---- family ----

bool wkxWindow::isDescendantOf(const wkxWindow* window) const {
    if (!window) return false;
    // Starts at the parent, so a window is not its own descendant, nor its own ancestor in
    // isAncestorOf.
    for (const wkxWindow* w = parent_; w; w = w->parent_)
        if (w == window) return true;
    return false;
}

bool wkxWindow::isAncestorOf(const wkxWindow* window) const {
    return window && window->isDescendantOf(this);
}

wkxWindow* wkxWindow::rootWindow() const {
    // A window without a parent gets null here, not itself.
    if (!parent_) return nullptr;
    wkxWindow* w = parent_;
    while (w->parent_)
        w = w->parent_;
    return w;
}

std::array<uint8_t, 256> wkxPascalTitle(const char* cString) {
    std::array<uint8_t, 256> pascal{};
    // One length byte can count to 255, which with the byte itself fills the 256-byte array. "Abc"
    // gives 3, 'A', 'b', 'c' and zeros after them.
    const size_t n = cString ? std::min<size_t>(std::strlen(cString), 255) : 0;
    pascal[0] = uint8_t(n);
    if (n) std::memcpy(pascal.data() + 1, cString, n);
    return pascal;
}

wkxWindow* wkxGetCurrentWindow() {
    // Gives null when there is no current window or when it is not a wkxWindow.
    return dynamic_cast<wkxWindow*>(wkxCurrentWindow);
}
