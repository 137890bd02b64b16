/*
 * Holds the program-wide state that hot spots share: the interaction record, the cursor colour,
 * the hover suspension reader and the host. Questions go to the host when one is installed and
 * otherwise get a plain default.
 */
#include "interface/hotspots/HotSpotServices.h"

#include "platform/toolbox/EventManager.h"

#include <utility>

namespace Pictorion {

namespace {
RInteractionRecord gInteraction;
dcColor gCursorColor = dcColorBlack;
RHoverSuspensionReader gSuspension = nullptr;
RHotSpotHost* gHost = nullptr;
} // namespace

RInteractionRecord& GetInteractionRecord() {
    // One record for all callers, handed out by reference, so a change shows everywhere.
    return gInteraction;
}

dcColor GetCursorColor() {
    return gCursorColor;
}
void SetCursorColor(dcColor color) {
    gCursorColor = color;
}

void SetHoverSuspensionReader(RHoverSuspensionReader reader) {
    gSuspension = reader;
}
int16_t HoverSuspensionCount() {
    return gSuspension ? gSuspension() : 0;
}

RHotSpotHost* SetHotSpotHost(RHotSpotHost* host) {
    // Returns the previous host so that a caller can restore it; neither is deleted here.
    return std::exchange(gHost, host);
}
RHotSpotHost* GetHotSpotHost() {
    return gHost;
}

CListener* HotSpotMainWindow() {
    return gHost ? gHost->MainWindow() : nullptr;
}
bool HotSpotMouseButtonDown() {
    return gHost ? gHost->IsMouseButtonDown() : plat::events().isButtonDown();
}
bool HotSpotIsTextPanel(CListener* listener) {
    return gHost && listener && gHost->IsTextPanel(listener);
}

void HotSpotNotifyApplication(uint32_t message) {
    if (gHost) gHost->NotifyApplication(message);
}

} // namespace Pictorion
