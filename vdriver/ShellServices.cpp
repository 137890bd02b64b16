/*
 * Passes questions about the stage to the one installed services object, which these functions
 * share but never delete, and gives fixed answers while there is none.
 */
#include "vdriver/ShellServices.h"

namespace Pictorion {

namespace {
RApplicationServices* gServices = nullptr;
}

// Returns the old pointer so that a caller can put it back; null uninstalls.
RApplicationServices* SetApplicationServices(RApplicationServices* services) {
    RApplicationServices* previous = gServices;
    gServices = services;
    return previous;
}

RApplicationServices* GetApplicationServices() {
    return gServices;
}

int32_t GetMouseInCanvas() {
    return gServices ? gServices->GetMouseInCanvas() : 0;
}

RFloatRect CanvasToScreenRect(const RFloatRect& r) {
    return gServices ? gServices->CanvasToScreenRect(r) : r;
}

RFloatRect ScreenToCanvasRect(const RFloatRect& r) {
    return gServices ? gServices->ScreenToCanvasRect(r) : r;
}

dcRect GetAppCanvasRect() {
    return gServices ? gServices->GetCanvasRect() : dcRect{0, 0, 640, 480};
}

} // namespace Pictorion
