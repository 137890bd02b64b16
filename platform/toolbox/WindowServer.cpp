/*
 * Keeps the windows in front-to-back order and turns each change into pending work of two kinds:
 * damage_, the screen area in global coordinates that compose() must repaint, and each window's
 * update_, the content area in local coordinates that the program must redraw. Most window
 * operations first look the handle up in order_ and do nothing for one that is not listed. The
 * event layer learns of update_ through pendingUpdate; beginUpdate and endUpdate bracket the
 * drawing, and endUpdate turns the drawn area into damage. Hit testing and event routing walk the
 * same order.
 */
#include "platform/toolbox/WindowServer.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plat {

namespace {

// Pixel stores are made at least this large, so that a window can grow to
// the screen's size without a new store.
constexpr int kMaxWindowSide = 8192;

// Owns the process's server; empty until windowServer() or resetWindowServer() fills it.
std::unique_ptr<WindowServer>& serverSlot() {
    static std::unique_ptr<WindowServer> server;
    return server;
}

int16_t defaultProc(WindowClass c) {
    switch (c) {
    case WindowClass::Floating:
    case WindowClass::Utility:
        return kWindowFloatProc;
    case WindowClass::Alert:
    case WindowClass::Modal:
        return kWindowModalDialogProc;
    case WindowClass::MovableAlert:
    case WindowClass::MovableModal:
        return kWindowMovableModalDialogProc;
    case WindowClass::Plain:
    case WindowClass::AltPlain:
    case WindowClass::Overlay:
    case WindowClass::Desktop:
        return kWindowPlainDialogProc;
    default:
        return kWindowDocumentProc;
    }
}

} // namespace

WindowServer& windowServer() {
    if (!serverSlot()) {
        const auto info = events().mainDisplay();
        serverSlot() = std::make_unique<WindowServer>(info.width, info.height);
        setWindowManager(serverSlot().get());
    }
    return *serverSlot();
}

void resetWindowServer(int screenWidth, int screenHeight) {
    // Uninstalled before it is destroyed, or windowManager() would return a reference to a dead
    // object. A different manager that someone else installed is left alone here, but the new
    // server replaces it below.
    if (serverSlot() && &windowManager() == serverSlot().get()) setWindowManager(nullptr);
    serverSlot().reset();
    serverSlot() = std::make_unique<WindowServer>(screenWidth, screenHeight);
    setWindowManager(serverSlot().get());
}

WindowServer::WindowServer(int screenWidth, int screenHeight) {
    // Other methods dereference screen_ without a check, so a size that cannot be allocated falls
    // back to 640 by 480.
    if (!setScreenSize(screenWidth, screenHeight)) setScreenSize(640, 480);
}

WindowServer::~WindowServer() = default;

bool WindowServer::setScreenSize(int width, int height) {
    // Surface and port are built in locals and stored once both exist, so a failed change leaves
    // the old screen working.
    SurfaceRef s = Surface::create(width, height, 32);
    if (!s) return false;
    auto port = GraphicsPort::create(s, s->bounds());
    if (!port) return false;
    screen_ = std::move(s);
    screenPort_ = std::move(port);
    damage_.setRect(screen_->bounds());
    return true;
}

void WindowServer::setPresenter(Presenter presenter) {
    presenter_ = std::move(presenter);
    // A new presenter has been shown nothing yet, so the next compose() repaints the whole screen
    // for it.
    damage_.setRect(screen_->bounds());
}

// Compares pointer values without dereferencing the argument, so a handle that has left the list
// gives null.
Window* WindowServer::find(WindowRef window) const {
    if (!window) return nullptr;
    auto it = std::find(order_.begin(), order_.end(), window);
    return it == order_.end() ? nullptr : *it;
}

bool WindowServer::isWindow(WindowRef window) const {
    return find(window) != nullptr;
}

// Returns order_.size() for a window not in the list; place() tests for that, and the walks to a
// next window then end at once with null.
size_t WindowServer::indexOf(const Window* w) const {
    return size_t(std::find(order_.begin(), order_.end(), w) - order_.begin());
}

// Records the bounds as they are now and skips hidden windows, so callers that change position,
// size or visibility must call it at the right moment.
void WindowServer::damageWindow(const Window* w) {
    if (w->visible_) damage_.unionRect(w->structureBounds());
}

WindowRef WindowServer::createWindow(const WindowSpec& spec) {
    const Rect& c = spec.content;
    if (c.empty() || c.width() > kMaxWindowSide || c.height() > kMaxWindowSide) return nullptr;
    auto w = std::unique_ptr<Window>(new (std::nothrow) Window());
    if (!w) return nullptr;
    w->server_ = this;
    // The id is what pendingUpdate reports and windowForMessage looks up; numbering starts at 1.
    w->id_ = nextID_++;
    w->class_ = spec.windowClass;
    w->attributes_ = spec.attributes;
    w->procID_ = spec.procID ? spec.procID : defaultProc(spec.windowClass);
    // A definition supplied by the caller wins over the theme frame chosen by procID_.
    w->definition_ = spec.definition ? spec.definition : themeWindowDefinition(w->procID_);
    w->content_ = c;
    w->level_ = levelOfClass(spec.windowClass);
    // The pixel store: as large as the screen or the content, whichever is
    // larger, so that growing up to the screen keeps the same port.
    w->pixels_ = Surface::create(std::max(c.width(), screen_->width()),
                                 std::max(c.height(), screen_->height()), 32);
    if (!w->pixels_) return nullptr;
    w->port_.reset(new (std::nothrow) WindowPort(*w, w->pixels_));
    w->target_.reset(new (std::nothrow) EventTarget(&events().applicationTarget()));
    if (!w->port_ || !w->target_) return nullptr;
    w->port_->setBackColor(theme::kContent);
    // Fills the whole store, not just the content, so space the window first grows into already
    // has the background colour.
    w->port_->eraseRect(w->pixels_->bounds());
    w->resetPortVisible();
    // All of the content starts out needing an update, but pendingUpdate passes over the window
    // until it is shown.
    w->update_.setRect({0, 0, c.width(), c.height()});

    Window* raw = w.get();
    owned_.push_back(std::move(w));
    size_t at = 0;
    // Stops at the first window of the same or a lower level. With levels 5, 3, 3, 1 a new window
    // of level 3 goes in at index 1, ahead of its equals.
    while (at < order_.size() && order_[at]->level_ > raw->level_)
        ++at;
    order_.insert(order_.begin() + long(at), raw);
    return raw;
}

namespace {

std::vector<WindowDisposalHook>& disposalHooks() {
    static std::vector<WindowDisposalHook> hooks;
    return hooks;
}

} // namespace

void addWindowDisposalHook(WindowDisposalHook hook) {
    auto& hooks = disposalHooks();
    // Null hooks and repeats are dropped, so each hook runs once per disposal.
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void WindowServer::disposeWindow(WindowRef window) {
    Window* w = find(window);
    if (!w) return;
    // Hooks run while the window is still listed and whole, so they can use it to find what they
    // keep for it.
    for (WindowDisposalHook hook : disposalHooks())
        hook(w);
    // A hook may have disposed of it already.
    w = find(window);
    if (!w) return;
    // Must come while the window still exists, since its bounds say which part of the screen it
    // uncovers.
    damageWindow(w);
    if (modal_ == w) modal_ = nullptr;
    order_.erase(order_.begin() + long(indexOf(w)));
    // The port may be the current one; it must not stay current once gone.
    if (currentPort() == w->port_.get()) setCurrentPort(nullptr);
    w->server_ = nullptr;
    // This frees the window, so it comes after every other use of w; order_ and modal_ hold plain
    // pointers and were cleared of it above.
    owned_.erase(std::find_if(owned_.begin(), owned_.end(),
                              [&](const std::unique_ptr<Window>& p) { return p.get() == w; }));
}

void WindowServer::setTitle(WindowRef window, std::string utf8) {
    Window* w = find(window);
    if (!w) return;
    w->title_ = std::move(utf8);
    damageWindow(w);
}

void WindowServer::show(WindowRef window) {
    Window* w = find(window);
    if (!w || w->visible_) return;
    // Set before the damage call, which ignores hidden windows; hide() needs the opposite order
    // for the same reason.
    w->visible_ = true;
    damageWindow(w);
}

void WindowServer::hide(WindowRef window) {
    Window* w = find(window);
    if (!w || !w->visible_) return;
    damageWindow(w);
    w->visible_ = false;
}

void WindowServer::hilite(WindowRef window, bool on) {
    Window* w = find(window);
    if (!w || w->hilited_ == on) return;
    w->hilited_ = on;
    damageWindow(w);
}

void WindowServer::setLevel(WindowRef window, int level) {
    Window* w = find(window);
    if (!w || w->level_ == level) return;
    w->level_ = level;
    // Moves the window to the front of its new level, which also restores the descending order of
    // levels.
    bringToFront(w);
}

void WindowServer::setGroup(WindowRef window, uint32_t group) {
    if (Window* w = find(window)) w->group_ = group;
}

void WindowServer::move(WindowRef window, int left, int top) {
    Window* w = find(window);
    if (!w || (w->content_.left == left && w->content_.top == top)) return;
    // Damages the old place and then the new one. The pixels are stored relative to the content,
    // so a move adds nothing to update_.
    damageWindow(w);
    w->content_ = w->content_.offset(left - w->content_.left, top - w->content_.top);
    damageWindow(w);
}

void WindowServer::resize(WindowRef window, int width, int height) {
    Window* w = find(window);
    if (!w) return;
    // A window grown past its pixel store (the screen grew since it was
    // made) gets a larger store with what it showed, under the same port.
    if (width > w->pixels_->width() || height > w->pixels_->height()) {
        const Surface& old = *w->pixels_;
        // Neither side shrinks: an 800 by 600 store asked for 1000 by 500 becomes 1000 by 600. If
        // the allocation fails, the old store stays and the clamp below limits the size to it.
        if (SurfaceRef larger = Surface::create(std::max(width, old.width()),
                                                std::max(height, old.height()), 32)) {
            for (int y = 0; y < old.height(); ++y)
                std::memcpy(larger->row(y), old.row(y), size_t(old.width()) * 4);
            // Comes after the copy, because old refers to the surface held here. Rows are copied
            // one by one at 4 bytes a pixel.
            w->pixels_ = larger;
            w->port_->setStore(std::move(larger));
        }
    }
    width = std::clamp(width, 1, w->pixels_->width());
    height = std::clamp(height, 1, w->pixels_->height());
    const Rect old = w->content_;
    if (old.width() == width && old.height() == height) return;
    // Called with the old size here and the new size at the end, so an area given up by shrinking
    // is repainted too.
    damageWindow(w);
    w->content_.right = w->content_.left + width;
    w->content_.bottom = w->content_.top + height;
    // What the window did not cover before needs drawing; the update region
    // keeps to the new content.
    Region added(Rect{0, 0, width, height});
    // Going from 200 by 100 to 250 by 80 leaves the strip from x 200 to 250 and y 0 to 80. A pure
    // shrink leaves nothing to add.
    added.diffRect({0, 0, old.width(), old.height()});
    w->update_.unite(added);
    w->update_.sectRect({0, 0, width, height});
    w->resetPortVisible();
    damageWindow(w);
}

// ---- order ----

void WindowServer::place(Window* w, size_t index) {
    const size_t from = indexOf(w);
    if (from == order_.size()) return;
    order_.erase(order_.begin() + long(from));
    // Keep the levels in order: a window never passes one of another level.
    size_t lo = 0;
    while (lo < order_.size() && order_[lo]->level_ > w->level_)
        ++lo;
    size_t hi = lo;
    while (hi < order_.size() && order_[hi]->level_ == w->level_)
        ++hi;
    // index counts positions with w taken out. If levels 3, 2, 2, 1 remain and w has level 2, lo
    // is 1 and hi is 3, so a request for 0 gives 1 and one for 4 gives 3.
    index = std::clamp(index, lo, hi);
    order_.insert(order_.begin() + long(index), w);
    if (index != from) damageWindow(w);
}

void WindowServer::bringToFront(WindowRef window) {
    if (Window* w = find(window)) place(w, 0);
}

void WindowServer::sendBehind(WindowRef window, WindowRef behind) {
    Window* w = find(window);
    if (!w || w == behind) return;
    Window* b = find(behind);
    if (!b) {
        // With no listed window to go behind, the largest index is asked for and place() clamps it
        // to the back of the level.
        place(w, order_.size());
        return;
    }
    size_t at = indexOf(b) + 1;
    // With w at 0 and b at 2, at goes from 3 to 2; once w is removed b sits at 1, so 2 is just
    // behind it.
    if (indexOf(w) < at) --at; // w leaves a place in front of b
    place(w, at);
}

WindowRef WindowServer::firstInList() const {
    return order_.empty() ? nullptr : order_.front();
}

WindowRef WindowServer::nextInList(WindowRef window) const {
    const size_t i = indexOf(window);
    return i + 1 < order_.size() ? order_[i + 1] : nullptr;
}

WindowRef WindowServer::frontWindow() const {
    for (Window* w : order_)
        if (w->visible_) return w;
    return nullptr;
}

WindowRef WindowServer::nextWindow(WindowRef window) const {
    for (size_t i = indexOf(window) + 1; i < order_.size(); ++i)
        if (order_[i]->visible_) return order_[i];
    return nullptr;
}

// ---- updates ----

void WindowServer::invalidate(WindowRef window, const Rect& local) {
    invalidate(window, Region(local));
}

void WindowServer::invalidate(WindowRef window, const Region& local) {
    Window* w = find(window);
    if (!w) return;
    Region r = local;
    // Cut to the content, so an area wholly outside it adds nothing.
    r.sectRect({0, 0, w->content_.width(), w->content_.height()});
    w->update_.unite(r);
}

void WindowServer::validate(WindowRef window, const Rect& local) {
    if (Window* w = find(window)) w->update_.diffRect(local);
}

void WindowServer::flushPort(WindowRef window, const Region* local) {
    Window* w = find(window);
    if (!w || !w->visible_) return;
    Region r = local ? *local : Region(Rect{0, 0, w->content_.width(), w->content_.height()});
    // Local to global: with the content at left 100, top 50, local point (10, 10) becomes (110,
    // 60). The cut that follows keeps the damage off the frame and other windows' space.
    r.offset(w->content_.left, w->content_.top);
    r.sectRect(w->content_);
    damage_.unite(r);
}

void WindowServer::beginUpdate(WindowRef window) {
    Window* w = find(window);
    if (!w) return;
    // Drawing is limited to the area to update, which is no longer pending.
    w->updating_ = w->update_;
    // Emptied before the drawing rather than after it, so anything invalidated meanwhile stays
    // pending for the next update.
    w->update_.setEmpty();
    Region visible = w->updating_;
    // update_ counts from the content's corner, while the port's visible region is shifted by its
    // origin.
    visible.offset(w->port_->origin().x, w->port_->origin().y);
    w->port_->setVisible(visible);
}

void WindowServer::endUpdate(WindowRef window) {
    Window* w = find(window);
    if (!w) return;
    // Needs updating_ before it is emptied, as that is the area whose new pixels must reach the
    // screen.
    flushPort(w, &w->updating_);
    w->updating_.setEmpty();
    w->resetPortVisible();
}

bool WindowServer::pendingUpdate(uint32_t* message) const {
    // The frontmost visible window is reported first. Asking clears nothing, so the same id comes
    // back until beginUpdate or validate empties its region.
    for (const Window* w : order_)
        if (w->visible_ && !w->update_.empty()) {
            if (message) *message = w->id_;
            return true;
        }
    return false;
}

WindowRef WindowServer::windowForMessage(uint32_t message) const {
    for (Window* w : order_)
        if (w->id_ == message) return w;
    return nullptr;
}

int16_t WindowServer::findWindow(Point where, WindowRef* window) const {
    if (window) *window = nullptr;
    // Tested before the windows, so the bar wins over a window that reaches under it.
    if (isMenuBarVisible() && where.v >= 0 && where.v < menuBarHeight()) return kInMenuBar;
    for (Window* w : order_) {
        if (!w->visible_ || !w->structureBounds().contains(where.h, where.v)) continue;
        if (window) *window = w;
        // The first visible window from the front that contains the point takes the hit, and its
        // own definition names the part.
        return w->definition_->hitTest(*w, where);
    }
    return kInDesk;
}

void WindowServer::setModalWindow(WindowRef window) {
    // Null or an unlisted window ends the modal state.
    modal_ = find(window);
}

EventTarget* WindowServer::eventTargetFor(const CarbonEvent& event) const {
    Window* modal = find(modal_);
    // Keys and text go to the keyboard focus of the modal window, else of
    // the front window; a control's notices to that control.
    if (event.eventClass() == kClassKeyboard || event.eventClass() == kClassTextInput) {
        // A focused edit control comes first, then the modal window's keyboard target. Null means
        // the application target.
        if (EventTarget* edit = EditTextControl::focusTarget(modal ? modal : frontWindow()))
            return edit;
        return modal ? &modal->keyboardTarget() : nullptr;
    }
    if (event.eventClass() == kClassControl) {
        EditTextControl* control = EditTextControl::fromEvent(event);
        return control ? &control->target() : nullptr;
    }
    if (event.eventClass() != kClassMouse) return nullptr;
    Point where;
    if (event.get(kParamMouseLocation, &where) != kNoErr) return nullptr;
    WindowRef hit = nullptr;
    findWindow(where, &hit);
    if (!hit) return nullptr;
    // Behind a modal window nothing takes the pointer.
    if (modal && hit != modal && hit->level() <= modal->level()) return nullptr;
    return &hit->target();
}

void WindowServer::showMenuBar() {
    // Tested before the base class sets the flag, so showing a bar that is already visible damages
    // nothing.
    if (!isMenuBarVisible()) damage_.unionRect({0, 0, screen_->width(), menuBarHeight()});
    WindowManager::showMenuBar();
}

void WindowServer::damageMenuBar() {
    if (isMenuBarVisible()) damage_.unionRect({0, 0, screen_->width(), menuBarHeight()});
}

void WindowServer::hideMenuBar() {
    // Must precede the flag change, because damageMenuBar does nothing once the bar counts as
    // hidden.
    damageMenuBar();
    WindowManager::hideMenuBar();
}

} // namespace plat
