/*
 * Keeps one pointer to the installed services and forwards each request to it, with a neutral
 * answer when none is installed.
 */
#include "paintzone/PaintZoneServices.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// Not owned: replacing it deletes nothing, so the installer must keep the object alive until it is
// removed.
RPaintZoneServices* gServices = nullptr;

} // namespace

RPaintZoneServices* SetPaintZoneServices(RPaintZoneServices* services) {
    RPaintZoneServices* previous = gServices;
    gServices = services;
    return previous;
}

RPaintZoneServices* GetPaintZoneServices() {
    return gServices;
}

void PaintZoneTellApplication(uint32_t messageId) {
    if (!gServices) return;
    // Lives only for this call, so a receiver must not keep its address.
    RMessage message(messageId, nullptr, 0);
    gServices->TellApplication(message);
}

RModule* PaintZoneCurrentModule() {
    return gServices ? gServices->GetCurrentModule() : nullptr;
}

RPage* PaintZoneCurrentPage() {
    return gServices ? gServices->GetCurrentPage() : nullptr;
}

uint16_t PaintZoneOffscreenPort() {
    return gServices ? gServices->GetOffscreenPort() : 0;
}

dcRect PaintZoneCanvasRect() {
    // Without services this is the rectangle PublishCanvasRect last set; with them, publishing
    // doesn't alter the answer here.
    return gServices ? gServices->GetCanvasRect() : ::GetCanvasRect();
}

int16_t PaintZoneReportFileError(int32_t code, int32_t argument) {
    if (gServices) return gServices->ReportFileError(code, argument);
    plat::logf(plat::LogLevel::Error, "paint zone: file error %d", int(code));
    // The same 0 whatever the code.
    return 0;
}

void PublishCanvasRect(const dcRect& r) {
    SetCanvasRect(r);
}

uint16_t StageCanvasPort() {
    const vdState* stage = vdGetState();
    return stage ? stage->backdropPort : 0;
}

} // namespace Pictorion
