#pragma once
// The real output: SDL2 audio on the default output device, one SDL device
// per stream (SDL converts the stream's format to the hardware's). The device
// is missing when SDL has no audio driver, or when the default output cannot
// be opened and no device is listed; busy when it cannot be opened although
// devices are listed.

#include "platform/audio/AudioDevice.h"

#include <memory>

namespace plat {

std::unique_ptr<AudioDevice> makeSdlAudioDevice();

// Whether SDL finds any sound output: false only when SDL's device is
// missing; a device that exists but cannot be had counts as found.
bool sdlFindsAudioOutput();

} // namespace plat
