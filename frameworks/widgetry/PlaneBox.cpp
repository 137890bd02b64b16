/*
 * Fills the control's whole rectangle with black at half opacity.
 */
#include "frameworks/widgetry/PlaneBox.h"

namespace Widgetry {

void PlaneBox::DrawInContext(DrawContext& cg, const CGRect& r) {
    cg.setGrayFillColor(0, 0.5);
    cg.fillRect(r);
}

} // namespace Widgetry
