// The builder's Put a Video on the Web…: the slide show published through
// the publishing window, which is there only when the installation set a
// service up.

#include "slideshow/builder/RPicker.h"

#include "media/publish/RYouTubePublishWindowController.h"

#include "platform/core/Log.h"

namespace Pictorion {

void RPicker::Publish() {
    RDocument* show = Document();
    if (!show || SlideCount() <= 0) return;
    RYouTubePublishWindowController::registerByName();
    RCocoaWindowHandle window(RYouTubePublishWindowController::kClassName);
    auto* publish = dynamic_cast<RYouTubePublishWindowController*>(window.controller());
    if (!publish) {
        plat::logf(plat::LogLevel::Info, "builder: no publishing service");
        alert("ContentStrings", "NotReadyYet", 4);
        return;
    }
    publish->setSlideShow(show);
    window.RunModal();
}

} // namespace Pictorion
