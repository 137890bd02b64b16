#pragma once
// The real output: SDL2 audio on the default output device, one SDL device
// per stream (SDL converts the stream's format to the hardware's). The device
// is missing when SDL has no audio driver, or when the default output cannot
// be opened and no device is listed; busy when it cannot be opened although
// devices are listed.

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>

namespace plat {

std::unique_ptr<AudioDevice> makeSdlAudioDevice();

// SDL's audio device events, as the display's event pump takes them from
// SDL's queue (on the main thread): `which` is the new device's index for an
// addition and the opened device's id for a removal. Each is posted as an
// audio device event (AudioDeviceEvents.h); a stream on a removed device is
// lost from then on. After either, the direction's default device is asked
// (SDL_GetDefaultAudioInfo) and, when its name changed, posted by name.
void forwardSdlAudioDeviceEvent(bool added, bool capture, uint32_t which);

// Whether SDL finds any sound output: false only when SDL's device is
// missing; a device that exists but cannot be had counts as found.
bool sdlFindsAudioOutput();

} // namespace plat
