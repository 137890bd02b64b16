/*
 * Forwards sound calls to the one AudioObjectServices installed in gServices and answers by itself
 * while none is installed. The pointer is read afresh on each call, so a change of services takes
 * effect with the next call, and sound and player handles go through unexamined. The fallback fits
 * the kind of call: null for a new sound, an error code or audioNoTime where a number is expected,
 * and nothing at all for the volume.
 */
#include "vdriver/audioObj.h"

#include "framework/files/filePath.h"

namespace {
AudioObjectServices* gServices = nullptr;
}

// The defaults come from the struct's own initialisers, so a field added there is reset here too.
// Null is accepted and ignored.
void audioPlacementInit(audioPlacement* placement) {
    if (placement) *placement = audioPlacement{};
}

// The pointer is stored without taking ownership: the services must outlive their installation,
// and the caller can put the returned ones back. Null uninstalls.
AudioObjectServices* audioSetServices(AudioObjectServices* services) {
    AudioObjectServices* previous = gServices;
    gServices = services;
    return previous;
}

audioObject* audioObjNewFromMemory(memObject* container, int16_t mode, const int32_t* position) {
    return gServices ? gServices->newFromMemory(container, mode, position) : nullptr;
}
audioObject* audioObjNewFromResource(resObject resource, int32_t buffering, int16_t mode,
                                     const int32_t* position) {
    return gServices ? gServices->newFromResource(resource, buffering, mode, position) : nullptr;
}
audioObject* audioObjNewFromFile(const fileSpec& file, int32_t, int16_t mode,
                                 const int32_t* position) {
    // The record is checked before its path is used, so the services receive a non-null path. The
    // flags parameter is dropped here.
    if (!gServices || !file.isValid() || !file.path()) return nullptr;
    return gServices->newFromFile(file.path(), mode, position);
}
uint16_t audioObjGetState(audioObject* sound) {
    // audioStateError is 0xFFFF and so contains every state bit: 0xFFFF & audioStatePlaying gives
    // 4, as if playing. Compare with the error value before testing single bits.
    return gServices ? gServices->getState(sound) : audioStateError;
}
int32_t audioObjOpen(audioObject* sound, int32_t output) {
    return gServices ? gServices->open(sound, output) : audioErrNoDevice;
}
int32_t audioObjSetPosition(audioObject* sound, uint32_t milliseconds) {
    return gServices ? gServices->setPosition(sound, milliseconds) : audioErrNotOpen;
}
int32_t audioObjPlay(audioObject* sound, audioCompletion callback, void* value) {
    return gServices ? gServices->play(sound, callback, value) : audioErrNotOpen;
}
int32_t audioObjStop(audioObject* sound) {
    return gServices ? gServices->stop(sound) : audioErrNotOpen;
}
int32_t audioObjClose(audioObject* sound) {
    return gServices ? gServices->close(sound) : audioErrNotOpen;
}
int32_t audioObjDispose(audioObject* sound) {
    // Without services this reports 0 rather than an error, unlike stop and close.
    return gServices ? gServices->dispose(sound) : 0;
}
void audioObjSetVolume(audioObject* sound, int32_t volume16_16) {
    if (gServices) gServices->setVolume(sound, volume16_16);
}
audioPlayer* audioObjGetPlayer(audioObject* sound) {
    return gServices ? gServices->getPlayer(sound) : nullptr;
}
int32_t audioObjPause(audioObject* sound) {
    return gServices ? gServices->pause(sound) : audioErrNotOpen;
}
int32_t audioObjResume(audioObject* sound) {
    return gServices ? gServices->resume(sound) : audioErrNotOpen;
}
int32_t audioObjReleaseLoop(audioObject* sound) {
    return gServices ? gServices->releaseLoop(sound) : audioErrNotOpen;
}
int32_t audioObjSetPitch(audioObject* sound, int32_t pitch16_16) {
    return gServices ? gServices->setPitch(sound, pitch16_16) : audioErrNotOpen;
}
uint32_t audioObjGetDuration(audioObject* sound) {
    // audioNoTime keeps this case apart from 0, which the services give for an unknown length.
    return gServices ? gServices->duration(sound) : audioNoTime;
}
uint32_t audioObjGetPosition(audioObject* sound) {
    return gServices ? gServices->position(sound) : audioNoTime;
}
int32_t audioPlayerSetPanRatio(audioPlayer* player, int32_t panWord) {
    return gServices ? gServices->playerSetPanRatio(player, panWord) : audioErrNoData;
}
int32_t audioPlayerSetPosition(audioPlayer* player, const int32_t* position) {
    return gServices ? gServices->playerSetPosition(player, position) : audioErrNoData;
}
int32_t audioPlayerGlideTo(audioPlayer* player, const int32_t* target) {
    return gServices ? gServices->playerGlideTo(player, target) : audioErrNoData;
}
int32_t audioPlayerSetSpatialMode(audioPlayer* player, int32_t mode) {
    return gServices ? gServices->playerSetSpatialMode(player, mode) : audioErrNoData;
}
int32_t audioObjSetPositionToMarker(audioObject* sound, const char* name, int32_t length) {
    return gServices ? gServices->setPositionToMarker(sound, name, length) : audioErrNotOpen;
}
bool audioDeviceIsHogged() {
    return gServices && gServices->deviceIsHogged();
}
const char* audioDeviceHogName() {
    return gServices ? gServices->deviceHogName() : "";
}
