/*
 * Shows a picture as the cursor by moving the cursor service's overlay along with the mouse. A
 * caller names a target window first and then an image, which starts tracking: handlers on the
 * window and the application feed mouse events to follow(), which moves the overlay and switches
 * between picture and system cursor at the region's edge. flags_, hideLevel_ and systemHidden_
 * together say what is on screen, so the show and hide steps have to keep them in agreement. A
 * refresh posts a mouse-moved event and so takes the same path as a real movement.
 */
#include "framework/cursors/CMCursorManager.h"

#include "framework/cursors/CMPantherCursorManager.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/System.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

namespace {

using plat::kEventNotHandled;
using plat::OSStatus;

constexpr uint32_t kParamMouseDelta = plat::osType("mdta");

// Kept to the end of the process: the manager outlives every static user.
std::unique_ptr<CMCursorManager>& holder() {
    static auto* manager = new std::unique_ptr<CMCursorManager>();
    return *manager;
}

bool isMouseMove(const plat::CarbonEvent& e) {
    return e.is(plat::kClassMouse, plat::kMouseKindMoved) ||
           e.is(plat::kClassMouse, plat::kMouseKindDragged);
}

// The mouse point of an event, or the current one without an event.
OSStatus mousePoint(const plat::CarbonEvent* event, plat::Point* out) {
    if (!event) {
        *out = plat::events().mouseLocation();
        return plat::kNoErr;
    }
    return event->get(plat::kParamMouseLocation, out);
}

} // namespace

// The handlers go first because they hold a bare this pointer. A picture still on show is hidden
// before its overlay is released, and the system cursor is given back last, which does nothing if
// this manager had not hidden it.
CMCursorManager::~CMCursorManager() {
    removeHandlers();
    if (overlayMade_) {
        if ((flags_ & kShowing) && hideLevel_ >= 0) CMCursorManager::endShowing();
        releaseOverlay();
    }
    showSystemCursor();
}

void CMCursorManager::releaseOverlay() {
    plat::cursors().hideOverlay();
    plat::cursors().setOverlayImage({});
    overlayMade_ = false;
}

plat::Window* CMCursorManager::liveTarget() const {
    if (!target_ || !plat::windowServer().isWindow(target_)) return nullptr;
    return target_;
}

bool CMCursorManager::setTargetWindow(plat::WindowRef window, uint16_t regionCode) {
    bool changed = false;
    if (window != target_) {
        changed = true;
        target_ = window;
        if (!liveTarget()) {
            if (flags_ & kTracking) stopTracking();
            return false;
        }
        if (flags_ & kTracking) {
            // The window's handler moves to the new window.
            stopTracking();
            if (!startTracking()) return false;
        }
    }
    if (regionCode != region_) {
        region_ = regionCode;
        changed = true;
    }
    if (!changed) return true;
    if (targetRegionChanged() != 0) {
        if (flags_ & kTracking) stopTracking();
        return false;
    }
    return true;
}

bool CMCursorManager::setTargetRegion(uint16_t regionCode) {
    if (regionCode == region_) return true;
    const uint16_t old = region_;
    region_ = regionCode;
    if (targetRegionChanged() != 0) {
        region_ = old;
        return false;
    }
    return true;
}

// Surfaces are compared by pointer, so setting the current one again returns early without a
// redraw, even if its pixels have changed. A depth other than 32 is refused and leaves the old
// image in place.
bool CMCursorManager::setImage(plat::SurfaceRef image) {
    if (image == image_) return true;
    if (image && image->depth() != 32) return false;
    image_ = std::move(image);
    if ((flags_ & kShowing) && hideLevel_ >= 0) drawOverlay();
    return true;
}

bool CMCursorManager::setHotSpot(plat::Point hotSpot) {
    if (hotSpot == hotSpot_) return true;
    hotSpot_ = hotSpot;
    // The picture on show carries its hot spot: it is shown again with it.
    if ((flags_ & kShowing) && hideLevel_ >= 0) drawOverlay();
    if (flags_ & kTracking) refresh();
    return true;
}

// Image and hot spot are stored before tracking starts, because startTracking() needs an image and
// gives both to the overlay. A null hot spot keeps the previous one. Without a live target the
// result is false, yet the new image stays set for a later call.
bool CMCursorManager::setImageCursor(plat::SurfaceRef image, const plat::Point* hotSpot) {
    if (!setImage(std::move(image))) return false;
    if (hotSpot && !setHotSpot(*hotSpot)) return false;
    if (!image_ || !liveTarget()) return false;
    if (flags_ & kTracking) return true;
    if (!startTracking()) return false;
    refresh();
    return true;
}

// The new cursor is set while the system cursor may still be hidden; stopTracking() then reveals
// it, so the former system cursor does not flash up in between. A null cursor only ends tracking.
bool CMCursorManager::setColorCursor(const plat::CursorImage* cursor) {
    if (cursor) plat::cursors().setCursorImage(*cursor);
    if (flags_ & kTracking) stopTracking();
    return true;
}

bool CMCursorManager::setPlainCursor(const CMCursor* cursor) {
    if (cursor) {
        if (cursor->isShape) {
            plat::cursors().setSystemCursor(cursor->shape);
        } else {
            plat::cursors().setCursorImage(plat::imageOfBitCursor(cursor->bits));
        }
    }
    if (flags_ & kTracking) stopTracking();
    return true;
}

// Only the step from 0 to -1 hides something. From level 0, a first call returns 1 (or 0 if hiding
// failed) and leaves -1; a second returns -1 and leaves -2.
int32_t CMCursorManager::hideCursor() {
    const int32_t before = hideLevel_--;
    if (before != 0) return before;
    if ((flags_ & kTracking) && (flags_ & kShowing)) {
        hideOverlay(); // the system cursor is hidden already
        return 1;
    }
    return hideSystemCursor() ? 1 : 0;
}

// What reappears depends on the flags now, not on what was hidden. If the mouse entered the region
// while the level was -1, beginShowing() set only kShowing, and this call puts up the overlay; if
// it left, the system cursor returns.
void CMCursorManager::showCursor() {
    if (++hideLevel_ != 0) return;
    if ((flags_ & kTracking) && (flags_ & kShowing)) {
        showOverlay();
    } else {
        showSystemCursor();
    }
}

OSStatus CMCursorManager::updateCursor(const plat::CarbonEvent* event) {
    if (!image_ || !liveTarget() || !(flags_ & kTracking)) return kEventNotHandled;
    plat::Point mouse;
    if (OSStatus e = mousePoint(event, &mouse)) return e;
    follow(mouse);
    return plat::kNoErr;
}

// The region is read afresh for each mouse point, so a moved or resized window needs no notice.
// The overlay is moved before it is shown, so it does not appear for a moment at its old place.
void CMCursorManager::follow(plat::Point mouse) {
    plat::Window* target = liveTarget();
    if (!target) return;
    const plat::Region area = target->region(plat::WindowRegionCode(region_));
    if (area.contains(mouse.h, mouse.v)) {
        moveOverlay(mouse);
        if (!(flags_ & kShowing)) beginShowing();
    } else if (flags_ & kShowing) {
        endShowing();
    }
}

OSStatus CMCursorManager::refresh() {
    return postMouseMoved();
}

bool CMCursorManager::startTracking() {
    plat::Window* target = liveTarget();
    if (!target || !image_) return false;
    if (!overlayMade_) {
        plat::cursors().setOverlayImage({image_, {hotSpot_.h, hotSpot_.v}});
        moveOverlay(plat::events().mouseLocation());
        overlayMade_ = true;
    }
    using plat::EventTypeSpec;
    const uint32_t mouse = plat::kClassMouse, menu = plat::kClassMenu,
                   app = plat::kClassApplication;
    // The window handler runs before the application's for the same event, and the kSeen check in
    // onAppMouseMoved() depends on that order. The closures hold this, so they have to be removed
    // before the manager goes.
    if (!windowHandler_)
        windowHandler_ = target->target().install(
            {{mouse, plat::kMouseKindMoved}, {mouse, plat::kMouseKindDragged}},
            [this](plat::EventHandlerCall&, plat::CarbonEvent& e) {
                return onWindowMouseMoved(e);
            });
    plat::EventTarget& appTarget = plat::events().applicationTarget();
    auto install = [&](plat::EventHandlerRef& slot, std::vector<EventTypeSpec> types,
                       std::function<OSStatus(const plat::CarbonEvent&)> proc) {
        if (slot) return;
        slot =
            appTarget.install(std::move(types), [proc](plat::EventHandlerCall&,
                                                       plat::CarbonEvent& e) { return proc(e); });
    };
    install(appHandlers_[0], {{menu, kCMMenuKindBeginTracking}},
            [this](const plat::CarbonEvent&) { return onMenuBeginTracking(); });
    install(appHandlers_[1], {{menu, kCMMenuKindEndTracking}},
            [this](const plat::CarbonEvent&) { return onMenuEndTracking(); });
    install(appHandlers_[2], {{app, plat::kAppKindActivated}},
            [this](const plat::CarbonEvent&) { return onAppActivated(); });
    install(appHandlers_[3], {{app, plat::kAppKindDeactivated}},
            [this](const plat::CarbonEvent&) { return onAppDeactivated(); });
    install(appHandlers_[4], {{mouse, plat::kMouseKindMoved}, {mouse, plat::kMouseKindDragged}},
            [this](const plat::CarbonEvent& e) { return onAppMouseMoved(e); });
    flags_ |= kTracking;
    return true;
}

void CMCursorManager::removeHandlers() {
    plat::EventTarget::remove(windowHandler_);
    windowHandler_.reset();
    for (plat::EventHandlerRef& h : appHandlers_) {
        plat::EventTarget::remove(h);
        h.reset();
    }
}

// With a negative hide level the overlay is already down and the system cursor has to stay hidden,
// so endShowing() is skipped and kShowing is just cleared; a later showCursor() then brings back
// the system cursor.
void CMCursorManager::stopTracking() {
    removeHandlers();
    if ((flags_ & kShowing) && hideLevel_ >= 0) endShowing();
    flags_ &= ~(kTracking | kShowing);
}

// The system cursor is hidden once for the manager, however often asked.
bool CMCursorManager::hideSystemCursor() {
    if (systemHidden_) return true;
    if (!plat::cursors().hideSystemCursor()) return false;
    systemHidden_ = true;
    return true;
}

void CMCursorManager::showSystemCursor() {
    if (!systemHidden_) return;
    plat::cursors().showSystemCursor();
    systemHidden_ = false;
}

// setImage() and setHotSpot() do not draw while the cursor is hidden, so the current values are
// handed over here before the overlay appears.
void CMCursorManager::showOverlay() {
    drawOverlay();
    plat::cursors().showOverlay();
}

void CMCursorManager::hideOverlay() {
    plat::cursors().hideOverlay();
}

bool CMCursorManager::drawOverlay() {
    if (!image_) return false;
    plat::cursors().setOverlayImage({image_, {hotSpot_.h, hotSpot_.v}});
    return true;
}

// While the hide level is negative only the flag is set, and showCursor() puts up the picture
// later. If the system cursor cannot be hidden, the flag stays clear, so the picture is not shown
// beside it and the next mouse event inside the region tries again.
void CMCursorManager::beginShowing() {
    if (hideLevel_ >= 0) {
        if (!hideSystemCursor()) return;
        showOverlay();
    }
    flags_ |= kShowing;
}

void CMCursorManager::endShowing() {
    if (hideLevel_ >= 0) {
        hideOverlay();
        showSystemCursor();
    }
    flags_ &= ~kShowing;
}

// The overlay is placed by its top left corner: with the mouse at v 100, h 200 and a hot spot of v
// 8, h 4, it goes to v 92, h 196.
void CMCursorManager::moveOverlay(plat::Point mouse) {
    plat::cursors().moveOverlay({int16_t(mouse.v - hotSpot_.v), int16_t(mouse.h - hotSpot_.h)});
}

OSStatus CMCursorManager::onWindowMouseMoved(const plat::CarbonEvent& event) {
    if (image_ && (flags_ & kTracking)) {
        plat::Point mouse;
        if (OSStatus e = mousePoint(&event, &mouse)) return e;
        follow(mouse);
    }
    // Marks the event for onAppMouseMoved(), which gets it next because this handler reports it as
    // not handled. It is set inside and outside the region alike, as follow() has already dealt
    // with both.
    flags_ |= kSeen;
    return kEventNotHandled;
}

// The same event after the target window's handler: unseen, the mouse is
// over no part of the target window.
OSStatus CMCursorManager::onAppMouseMoved(const plat::CarbonEvent&) {
    if (!(flags_ & kSeen) && (flags_ & kShowing)) endShowing();
    flags_ &= ~kSeen;
    return kEventNotHandled;
}

OSStatus CMCursorManager::onMenuBeginTracking() {
    if (flags_ & kShowing) endShowing();
    return kEventNotHandled;
}

// The overlay went down when the menu opened; the posted event lets follow() decide from the mouse
// position whether it comes back.
OSStatus CMCursorManager::onMenuEndTracking() {
    if (OSStatus e = refresh()) return e;
    return kEventNotHandled;
}

OSStatus CMCursorManager::onAppDeactivated() {
    if (flags_ & kShowing) endShowing();
    return kEventNotHandled;
}

// A synthetic mouse-moved event at the mouse, unless one is waiting already.
OSStatus CMCursorManager::postMouseMoved() {
    plat::EventManager& em = plat::events();
    bool waiting = false;
    em.flushCarbonEvents([&](const plat::CarbonEvent& e) {
        waiting = waiting || isMouseMove(e);
        return false; // looked at, never removed
    });
    if (waiting) return plat::kNoErr;
    plat::CarbonEvent moved(plat::kClassMouse, plat::kMouseKindMoved, em.tickCount());
    moved.set(kParamMouseDelta, plat::Point{0, 0});
    moved.set(plat::kParamMouseLocation, em.mouseLocation());
    moved.set(plat::kParamKeyModifiers, uint32_t(em.currentModifiers()));
    em.postCarbonEvent(std::move(moved));
    return plat::kNoErr;
}

// ---- the plain functions --------------------------------------------------------

std::unique_ptr<CMCursorManager> CMNewCursorManager(int32_t systemVersion) {
    // 0x1024 gets the base manager, 0x1030 and later the one with the timed refresh, and anything
    // below 0x1010 none.
    if (systemVersion < kCMLeastSystemVersion) return nullptr;
    if (systemVersion >= kCMTimedRefreshVersion) return std::make_unique<CMPantherCursorManager>();
    return std::make_unique<CMCursorManager>();
}

CMCursorManager* CMGetCursorManager() {
    if (!holder()) {
        int32_t version = 0;
        if (plat::gestalt(plat::osType("sysv"), &version) == plat::kNoErr)
            holder() = CMNewCursorManager(version);
    }
    return holder().get();
}

void CMSetCursorManagerForTesting(std::unique_ptr<CMCursorManager> manager) {
    holder() = std::move(manager);
}

bool CMSetCursorWindow(plat::WindowRef window, uint16_t regionCode) {
    CMCursorManager* m = CMGetCursorManager();
    return m && m->setTargetWindow(window, regionCode);
}

bool CMSetImageCursor(plat::SurfaceRef image, const plat::Point* hotSpot) {
    CMCursorManager* m = CMGetCursorManager();
    return m && m->setImageCursor(std::move(image), hotSpot);
}

bool CMSetColorCursor(const plat::CursorImage* cursor) {
    CMCursorManager* m = CMGetCursorManager();
    return m && m->setColorCursor(cursor);
}

bool CMSetCursor(const CMCursor* cursor) {
    CMCursorManager* m = CMGetCursorManager();
    return m && m->setPlainCursor(cursor);
}

bool CMIsImageCursorActive() {
    CMCursorManager* m = CMGetCursorManager();
    return m && m->isImageCursorActive();
}

// A result of 0 can mean no manager as well as a hiding that failed at level 0.
int32_t CMHideCursor() {
    CMCursorManager* m = CMGetCursorManager();
    return m ? m->hideCursor() : 0;
}

void CMShowCursor() {
    if (CMCursorManager* m = CMGetCursorManager()) m->showCursor();
}

plat::OSStatus CMUpdateCursor(const plat::CarbonEvent* event) {
    CMCursorManager* m = CMGetCursorManager();
    return m ? m->updateCursor(event) : 0;
}

plat::WindowRef CMGetCursorWindow() {
    CMCursorManager* m = CMGetCursorManager();
    return m ? m->getOverlayWindow() : nullptr;
}
