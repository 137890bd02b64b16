// The window base's placement: activation, showing, hiding and selecting,
// and the restacking that keeps modal windows above floating windows above
// ordinary ones, and children above their parents.

#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <vector>

namespace {

// Answers null for a toolbox window that is not a wkxWindow, so callers walking the toolbox list
// must test the result.
wkxWindow* frameworkWindow(plat::WindowRef ref) {
    return dynamic_cast<wkxWindow*>(wkxFindWindow(ref));
}

bool modal(const wkxWindow* w) {
    return w->hasStyle(kwkxModalStyle);
}
bool floating(const wkxWindow* w) {
    return w->hasStyle(kwkxFloatingStyle);
}

// The last framework window from the front that is active with the style,
// over every toolbox window, hidden ones too.
wkxWindow* backmostActive(uint32_t style) {
    const plat::WindowServer& ws = plat::windowServer();
    wkxWindow* found = nullptr;
    // The walk does not stop at a match: each later one replaces the earlier, which leaves the one
    // furthest back.
    for (plat::WindowRef w = ws.firstInList(); w; w = ws.nextInList(w))
        if (wkxWindow* fw = frameworkWindow(w); fw && fw->isActive() && fw->hasStyle(style))
            found = fw;
    return found;
}

// Deactivates the current window unless it is modal or floating.
void leaveCurrent(wkxWindow* next) {
    if (wkxCurrentWindow && wkxCurrentWindow != next) {
        auto* w = dynamic_cast<wkxWindow*>(wkxCurrentWindow);
        // Modal and floating windows stay active when another window becomes current;
        // backmostActive() counts on that to find them. A current window that is no wkxWindow is
        // deactivated as well.
        if (!w || (!modal(w) && !floating(w))) wkxCurrentWindow->deactivate();
    }
    wkxCurrentWindow = next;
}

// A copy is needed because placeBehind() reorders wkxWindowList while restackTree() is looping.
std::vector<wkxWindow*> listCopy() {
    std::vector<wkxWindow*> out;
    if (!wkxWindowList) return out;
    for (wkxEventWindow* w : *wkxWindowList)
        if (auto* fw = dynamic_cast<wkxWindow*>(w)) out.push_back(fw);
    return out;
}

} // namespace

wkxWindow* wkxBackmostActiveFloatingWindow() {
    return backmostActive(kwkxFloatingStyle);
}

wkxWindow* wkxBackmostActiveModalWindow() {
    return backmostActive(kwkxModalStyle);
}

void wkxWindow::activate() {
    // The early return makes activeChanged() fire once per real change. The flag is set first, so
    // the hook already sees the new state.
    if (active_) return;
    active_ = 1;
    if (window_) plat::windowServer().hilite(window_, true);
    activeChanged(true);
}

void wkxWindow::deactivate() {
    if (!active_) return;
    active_ = 0;
    if (window_) plat::windowServer().hilite(window_, false);
    activeChanged(false);
}

void wkxWindow::setMouseCapture(bool on) {
    // Turning capture off clears it whichever window holds it.
    wkxCaptureWindow = on ? this : nullptr;
}

// ---- z-order, kept in step with the window list ----

void wkxWindow::bringToFront() {
    if (window_) plat::windowServer().bringToFront(window_);
    if (!wkxWindowList) return;
    // Removing before pushing keeps the window in the list once. The head of the list stands for
    // the frontmost window.
    wkxWindowList->remove(this);
    wkxWindowList->push_front(this);
}

void wkxWindow::sendBehind(wkxWindow* other) {
    if (window_ && other && other->window_)
        plat::windowServer().sendBehind(window_, other->window_);
    if (!wkxWindowList || !other || other == this) return;
    auto self = std::find(wkxWindowList->begin(), wkxWindowList->end(), this);
    auto them = std::find(wkxWindowList->begin(), wkxWindowList->end(), other);
    if (self == wkxWindowList->end() || them == wkxWindowList->end()) return;
    wkxWindowList->erase(self);
    // The window goes directly after the other: with A, B, C in the list, C.sendBehind(A) gives A,
    // C, B. Erasing one list node leaves `them` valid.
    wkxWindowList->insert(std::next(them), this);
}

void wkxWindow::placeBehind(wkxWindow* otherOrNull) {
    if (otherOrNull) {
        sendBehind(otherOrNull);
    } else {
        bringToFront();
    }
}

// Places w's ordinary visible children (each in front of its own
// descendants' owner) behind `last`; answers the last window placed.
wkxWindow* wkxWindow::placeTree(wkxWindow* w, wkxWindow* last) {
    const std::vector<wkxWindow*> children(w->children_.begin(), w->children_.end());
    for (wkxWindow* child : children) {
        // A hidden, modal or floating child is passed over together with its whole subtree.
        if (!child->isVisible() || modal(child) || floating(child)) continue;
        // Descendants are placed before the child, so each window ends up behind its own subtree.
        // For a root with children A and B, where A has A1, the order from the front is A1, A, B,
        // and restackTree() then puts the root behind B.
        last = placeTree(child, last);
        child->placeBehind(last);
        last = child;
    }
    return last;
}

void wkxWindow::restackTree() {
    wkxWindow* root = this;
    while (root->parent_)
        root = root->parent_;
    // `last` runs through all the passes: null sends the first window to the front, and each later
    // one goes behind the one before it. Modal windows therefore come first, then floating ones,
    // then the tree.
    wkxWindow* last = nullptr;
    for (uint32_t style : {kwkxModalStyle, kwkxFloatingStyle})
        for (wkxWindow* w : listCopy()) {
            if (!w->isVisible() || !w->hasStyle(style)) continue;
            w->placeBehind(last);
            w->activate();
            last = w;
        }
    last = placeTree(root, last);
    root->placeBehind(last);
}

// Each ancestor puts the window below it at the front of its children.
void wkxWindow::raiseInAncestors() {
    for (wkxWindow* w = this; w->parent_; w = w->parent_) {
        w->parent_->children_.remove(w);
        w->parent_->children_.push_front(w);
    }
}

void wkxWindow::show() {
    // Set before the early return, so that a window shown while suspended comes back visible in
    // restoreAfterSuspend().
    savedVisible_ = 1;
    if (isVisible() || !window_) return;
    wkxWindow* behind = nullptr;
    if (modal(this)) {
        behind = nullptr;
    } else if (floating(this)) {
        behind = wkxBackmostActiveModalWindow();
    } else {
        behind = wkxBackmostActiveFloatingWindow();
    }
    // Walking from the back finds the backmost visible child, which overrides the choice above,
    // since a parent belongs behind its children.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->isVisible()) {
            behind = *it;
            break;
        }
    leaveCurrent(this);
    plat::windowServer().show(window_);
    placeBehind(behind);
    activate();
    raiseInAncestors();
    // Ancestors are shown before the restacking, because placeTree() passes over hidden windows
    // and would leave this branch out.
    for (wkxWindow* w = parent_; w; w = w->parent_)
        if (w->window_) plat::windowServer().show(w->window_);
    if (parent_) restackTree();
}

void wkxWindow::showAndSelect() {
    show();
    select();
}

void wkxWindow::select() {
    if (wkxCurrentWindow == this) return;
    if (modal(this)) {
        bringToFront();
    } else if (floating(this)) {
        // With no active modal window this is null, and placeBehind() then brings the window to
        // the front.
        placeBehind(wkxBackmostActiveModalWindow());
    } else if (parent_ || !children_.empty()) {
        // Must precede restackTree(), which follows the order of children_: the first child there
        // ends up in front of its siblings.
        raiseInAncestors();
        restackTree();
    } else {
        placeBehind(wkxBackmostActiveFloatingWindow());
    }
    // The old window is deactivated before this one is activated.
    leaveCurrent(this);
    activate();
}

void wkxWindow::hide() {
    if (!isVisible()) return;
    // Each child hides its own children in turn, before the parent goes. A window that is already
    // hidden returns above without visiting its children.
    const std::vector<wkxWindow*> children(children_.begin(), children_.end());
    for (wkxWindow* child : children)
        child->hide();
    plat::windowServer().hide(window_);
}

// ---- suspend and resume ----

void wkxWindow::saveForSuspend() {
    // A second suspend must not overwrite the visibility saved by the first.
    if (suspended_) return;
    savedVisible_ = isVisible() ? 1 : 0;
    deactivate();
    suspended_ = 1;
}

// Brings back visibility only; the window stays inactive until something activates it.
void wkxWindow::restoreAfterSuspend() {
    if (!suspended_) return;
    if (window_) {
        if (savedVisible_) {
            plat::windowServer().show(window_);
        } else {
            plat::windowServer().hide(window_);
        }
    }
    suspended_ = 0;
}
