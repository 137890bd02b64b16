#pragma once
// Mouse tracking regions: areas of a window's content that tell the window
// when the pointer comes in and goes out. Each crossing is sent to the
// window's event target as a mouse-entered or mouse-exited event carrying
// the pointer's global location, the modifiers and the region's identifier.
// Crossings are seen as the pointer's events are taken from the queue, and
// a window that moves or changes its order is seen at the next pointer
// event. Main thread only.

#include "platform/gfx/Region.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>

namespace plat {

// The region's identifier: a signature and a number.
struct MouseTrackingRegionID {
    uint32_t signature = 0;
    int32_t id = 0;
    bool operator==(const MouseTrackingRegionID&) const = default;
};
constexpr uint32_t kParamMouseTrackingSignature = osType("mtsg"); // uint32_t
constexpr uint32_t kParamMouseTrackingID = osType("mtid");        // int32_t

struct MouseTrackingRegion;
using MouseTrackingRef = MouseTrackingRegion*;

// A region of the window's content (local coordinates), enabled, the
// pointer taken as outside it until it is next seen. kParamErr without a
// window or an output; the region may be empty.
OSStatus createMouseTrackingRegion(WindowRef window, const Region& local,
                                   MouseTrackingRegionID id, MouseTrackingRef* out);
// kParamErr for a region that is not (or no longer) there.
OSStatus releaseMouseTrackingRegion(MouseTrackingRef region);
// A disabled region sends nothing and takes the pointer as outside; when it
// is enabled again the next pointer event inside it sends mouse entered.
OSStatus setMouseTrackingRegionEnabled(MouseTrackingRef region, bool enabled);
OSStatus changeMouseTrackingRegion(MouseTrackingRef region, const Region& local);
bool isMouseTrackingRegion(MouseTrackingRef region);

// Looks at a pointer position (global) and sends the crossings it makes;
// the event queue calls it with every pointer event object.
void trackMouseRegionsAt(Point global, uint32_t modifiers);

} // namespace plat
