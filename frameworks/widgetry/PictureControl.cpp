/*
 * Keeps one image and draws it stretched to the control's rectangle. The image arrives through
 * onSetData, directly or as a file URL loaded there, and the control's area is then invalidated.
 */
#include "frameworks/widgetry/PictureControl.h"

#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/toolbox/WindowServer.h"

namespace Widgetry {

OSStatus PictureControl::onSetData(int16_t, uint32_t tag, int32_t size, void* buffer) {
    // The size is tested for zero alone; the tag decides which type the buffer is read as, so the
    // two must agree.
    if (size == 0 || !buffer) return eventNotHandledErr;
    if (tag == kPictureImageTag) {
        image_ = *static_cast<const plat::CGImageRef*>(buffer);
    } else if (tag == kPictureURLTag) {
        // A URL that does not load leaves the control without an image.
        image_ = CGImageCreatePremultipliedWithURL(*static_cast<const std::string*>(buffer));
    } else {
        return eventNotHandledErr;
    }
    plat::HIControlRef c = GetControlRef();
    plat::windowServer().invalidate(c->window(), c->bounds());
    return 0;
}

void PictureControl::DrawInContext(DrawContext& cg, const CGRect& r) {
    if (GetControlRef()->isVisible() && image_) cg.drawImage(r, *image_);
}

// The object is made on initialise; the answer is 0 then.
OSStatus PictureControl::HandleEventEntry(plat::EventHandlerCall&, plat::CarbonEvent& event,
                                          void*) {
    HIControlRef control = nullptr;
    bool made = false;
    OSStatus s = MakeObjectOnInitialize<PictureControl>(event, &control, &made);
    return made ? 0 : s;
}

} // namespace Widgetry
