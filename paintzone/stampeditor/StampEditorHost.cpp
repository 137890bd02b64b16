/*
 * Passes the stamp editor's requests on to the paint zone's services, the sound driver and the
 * event layer, keeping no state of its own; the listener calls do nothing while no services are
 * set.
 */
#include "paintzone/stampeditor/StampEditorHost.h"

#include "framework/events/wkxEventLoop.h"
#include "paintzone/PaintZoneServices.h"
#include "vdriver/sound/vdSound.h"

namespace Pictorion {

void RStampEditorLiveHost::AddMainWindowListener(CListener* listener) {
    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->AddMainWindowListener(listener);
}

void RStampEditorLiveHost::RemoveMainWindowListener(CListener* listener) {
    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->RemoveMainWindowListener(listener);
}

void RStampEditorLiveHost::PlaySound(int16_t soundId, int32_t point) {
    // Point 0 stands for no place: the driver then gets a null pointer instead of a position.
    vdSoundPlay(uint16_t(soundId), 0, false, nullptr, nullptr, 0, nullptr, 0,
                point ? &point : nullptr);
}

void RStampEditorLiveHost::StopSound(int16_t soundId) {
    vdSoundStopById(uint16_t(soundId));
}

uint8_t RStampEditorLiveHost::Modifiers() {
    uint8_t held = 0;
    // Each bit is asked for separately, so command and shift held together give 2 | 4 = 6.
    for (uint8_t bit : {1, 2, 4, 8})
        if (wkxIsModifierKeyDown(bit)) held |= bit;
    return held;
}

bool RStampEditorLiveHost::IsMouseButtonDown() {
    return wkxIsButtonDown();
}

} // namespace Pictorion
