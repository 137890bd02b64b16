/*
 * Keeps a borrowed pointer to the installed host and passes the clipboard flag on, doing nothing
 * when none is installed.
 */
#include "interface/pickers/PickerHost.h"

namespace Pictorion {

namespace {
RPickerHost* gHost = nullptr;
} // namespace

RPickerHost* SetPickerHost(RPickerHost* host) {
    RPickerHost* previous = gHost;
    gHost = host;
    return previous;
}

RPickerHost* GetPickerHost() {
    return gHost;
}

void PickerSetClipboardEnabled(bool on) {
    if (gHost) gHost->SetClipboardEnabled(on);
}

} // namespace Pictorion
