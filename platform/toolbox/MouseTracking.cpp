/*
 * Keeps one list of tracking regions and turns pointer positions into mouse-entered and
 * mouse-exited events. Creating a region sets the pointer observer, which hands each located event
 * to trackMouseRegionsAt; that compares where the pointer is now with a region's stored inside
 * flag and sends an event only when the two differ. Handles are plain pointers into the list, so
 * the functions that take one look it up there before reading through it.
 */
#include "platform/toolbox/MouseTracking.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

struct MouseTrackingRegion {
    WindowRef window = nullptr;
    Region local;
    MouseTrackingRegionID id;
    bool enabled = true;
    // The state last sent to the window, or false after a disable; a crossing is a change against
    // it.
    bool inside = false;
};

namespace {

// Each region has its own allocation, so handles stay good while the vector grows or other regions
// are erased.
std::vector<std::unique_ptr<MouseTrackingRegion>>& regions() {
    static std::vector<std::unique_ptr<MouseTrackingRegion>> all;
    return all;
}

// Regions go with their window.
void forgetWindow(Window* window) {
    auto& all = regions();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const auto& r) { return r->window == window; }),
              all.end());
}

// The queue shows every pointer event to the regions, once they exist.
void watchPointer() {
    events().setPointerObserver([](const CarbonEvent& e) {
        Point where;
        uint32_t modifiers = 0;
        if (e.get(kParamMouseLocation, &where) != kNoErr) return;
        e.get(kParamKeyModifiers, &modifiers);
        trackMouseRegionsAt(where, modifiers);
    });
    addWindowDisposalHook(forgetWindow);
}

void sendCrossing(MouseTrackingRegion& r, bool entered, Point global, uint32_t modifiers) {
    CarbonEvent e(kClassMouse, entered ? kMouseKindEntered : kMouseKindExited,
                  events().tickCount());
    e.set(kParamMouseLocation, global);
    e.set(kParamKeyModifiers, modifiers);
    e.set(kParamMouseTrackingSignature, r.id.signature);
    e.set(kParamMouseTrackingID, r.id.id);
    r.window->target().send(e);
}

} // namespace

OSStatus createMouseTrackingRegion(WindowRef window, const Region& local,
                                   MouseTrackingRegionID id, MouseTrackingRef* out) {
    if (!window || !out || !windowServer().isWindow(window)) return kParamErr;
    watchPointer();
    auto r = std::make_unique<MouseTrackingRegion>();
    r->window = window;
    r->local = local;
    r->id = id;
    *out = r.get();
    // The handle had to be taken before this move, which leaves r empty.
    regions().push_back(std::move(r));
    return kNoErr;
}

// Compares addresses without reading through the handle, so it can be asked about a region already
// released.
bool isMouseTrackingRegion(MouseTrackingRef region) {
    if (!region) return false;
    for (const auto& r : regions())
        if (r.get() == region) return true;
    return false;
}

OSStatus releaseMouseTrackingRegion(MouseTrackingRef region) {
    if (!isMouseTrackingRegion(region)) return kParamErr;
    auto& all = regions();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const auto& r) { return r.get() == region; }),
              all.end());
    return kNoErr;
}

OSStatus setMouseTrackingRegionEnabled(MouseTrackingRef region, bool enabled) {
    if (!isMouseTrackingRegion(region)) return kParamErr;
    region->enabled = enabled;
    if (!enabled) region->inside = false;
    return kNoErr;
}

OSStatus changeMouseTrackingRegion(MouseTrackingRef region, const Region& local) {
    if (!isMouseTrackingRegion(region)) return kParamErr;
    // The inside flag is kept, so an area moved from under the pointer sends its exit at the next
    // tracked position.
    region->local = local;
    return kNoErr;
}

void trackMouseRegionsAt(Point global, uint32_t modifiers) {
    WindowServer& server = windowServer();
    WindowRef under = nullptr;
    server.findWindow(global, &under);
    // The list may change while the crossings are sent: walk a snapshot.
    std::vector<MouseTrackingRef> snapshot;
    for (const auto& r : regions())
        snapshot.push_back(r.get());
    for (MouseTrackingRef r : snapshot) {
        // A handler of an earlier crossing may have released or disabled this region or disposed
        // of its window. The list test must come first, since the others read the region.
        if (!isMouseTrackingRegion(r) || !r->enabled || !server.isWindow(r->window)) continue;
        // Turns global into local: with the content at left 100, top 50, a pointer at h 130, v 70
        // is tested as 30, 20.
        const Rect& content = r->window->contentBounds();
        // Only where the window itself is the one under the pointer.
        const bool now = under == r->window && r->window->isVisible() &&
                         r->local.contains(global.h - content.left, global.v - content.top);
        if (now == r->inside) continue;
        // Stored before sending, because the handler may release the region or cause another
        // tracking pass, which must not see the same crossing again.
        r->inside = now;
        sendCrossing(*r, now, global, modifiers);
    }
}

} // namespace plat
