/*
 * Outlines a list box or a focused item on a port, and afterwards puts back the colour, and for
 * the ring the pen size, that the caller had set.
 */
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Theme.h"

namespace plat {

void theme::drawListBoxFrame(GraphicsPort& port, const Rect& r, bool active) {
    const RGB fore = port.foreColor();
    port.setForeColor(active ? kListFrame : kListFrameInactive);
    port.frameRect(r);
    port.setForeColor(fore);
}

void theme::drawFocusRing(GraphicsPort& port, const Rect& r) {
    const RGB fore = port.foreColor();
    const PenState pen = port.pen();
    port.setForeColor(kFocusRing);
    port.pen().width = port.pen().height = kFocusRingWidth;
    port.frameRect(r);
    port.pen() = pen;
    port.setForeColor(fore);
}

} // namespace plat
