/*
 * Forwards a screen's requests for lists, buttons, content files and alerts to two installed
 * services held as plain global pointers. The services are borrowed: installing another hands back
 * the one before and destroys nothing, so whoever installs one must keep it alive until it is
 * replaced.
 */
#include "interface/modules/RScreenParts.h"

#include "framework/graphics/InterfaceServices.h"
#include "interface/hotspots/RHotSpotList.h"

#include <utility>

namespace Pictorion {

namespace {
RScreenParts* gParts = nullptr;
RScreenHost* gHost = nullptr;
} // namespace

RScreenParts* SetScreenParts(RScreenParts* parts) {
    return std::exchange(gParts, parts);
}
RScreenParts* GetScreenParts() {
    return gParts;
}
RScreenHost* SetScreenHost(RScreenHost* host) {
    return std::exchange(gHost, host);
}
RScreenHost* GetScreenHost() {
    return gHost;
}

std::unique_ptr<RHotSpotList> ScreenHotSpotList(CListener* owner) {
    return gParts ? gParts->NewHotSpotList(owner) : nullptr;
}

RButtonArray ScreenButtons(CListener* listener, RHotSpotList* list, int16_t* count, int16_t id) {
    if (!gParts) return {};
    return gParts->LoadButtonsFromQVK(listener, list, count, id, kScreenButtonSpriteFlags);
}

int16_t ScreenOpenContent(const char* name) {
    // Without a host the answer is 0, which RModule::Open takes as success.
    return gHost ? gHost->OpenContentFile(name, kContentOpenFlags) : 0;
}

void ScreenCloseContent(const char* name) {
    if (gHost) gHost->CloseContentFile(name);
}

void ScreenAlert(int16_t id) {
    if (gHost) gHost->ShowStandardAlert(id);
}

} // namespace Pictorion
