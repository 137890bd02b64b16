/*
 * Ties port, clip and vector context changes to the lifetime of an object, so leaving the scope
 * undoes or completes them.
 */
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/drawing/dcVector.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/VectorContext.h"

namespace Pictorion {

dcRect GrowRect(const dcRect& r, int by) {
    return {int16_t(r.left - by), int16_t(r.top - by), int16_t(r.right + by),
            int16_t(r.bottom + by)};
}

RToolPortScope::RToolPortScope(bool active, uint16_t port, memObject* clip, memObject* saved)
    : active_(active), saved_(saved) {
    if (!active_) return;
    const int32_t previous = dcSetPort(port);
    previous_ = uint16_t(previous > 0 ? previous : 0);
    // The order matters: the clip is saved after the port switch, so it is this port's, and before
    // the new clip replaces it.
    if (saved_) dcGetClipRegion(saved_);
    if (clip) dcSetClipRegion(clip);
}

RToolPortScope::~RToolPortScope() {
    if (!active_) return;
    // The clip goes back while the tool's port is still current; after the switch it would land on
    // the previous port.
    if (saved_) dcSetClipRegion(saved_);
    dcSetPort(previous_);
}

RToolVectorArea::RToolVectorArea(uint16_t port, const dcRect& bounds)
    : context_(dcOpenVectorContext(port, bounds)) {}

RToolVectorArea::~RToolVectorArea() {
    // The flush comes before the member's own destruction releases the context.
    if (context_) context_->flush();
}

} // namespace Pictorion
