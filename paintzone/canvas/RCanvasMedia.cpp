// The installed media host of the canvas's commands, and the alert those
// commands show.
#include "paintzone/canvas/RCanvasMedia.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"

namespace Pictorion {

namespace {

// Keeps the one media host that canvas commands ask for through GetCanvasMedia, null until
// SetCanvasMedia installs one. Also builds localized alert texts for the driver's alert.
RCanvasMedia* gMedia = nullptr;

} // namespace

// The host is kept as a plain pointer and never deleted here, so its installer must keep it alive
// until it is replaced.
RCanvasMedia* SetCanvasMedia(RCanvasMedia* media) {
    RCanvasMedia* previous = gMedia;
    gMedia = media;
    return previous;
}

RCanvasMedia* GetCanvasMedia() {
    return gMedia;
}

int16_t CanvasAlert(const char* table, const char* key, int16_t kind, int32_t option) {
    tString text;
    GetLocalizedString(text, table, key);
    return VDriverRunAlert(text, kind, option, nullptr, 1, 1);
}

int16_t CanvasAlert2(const char* table, const char* key, const char* secondKey, int16_t kind) {
    tString text, second;
    GetLocalizedString(text, table, key);
    GetLocalizedString(second, table, secondKey);
    return VDriverRunAlert(text, kind, 0, &second, 1, 1);
}

} // namespace Pictorion
