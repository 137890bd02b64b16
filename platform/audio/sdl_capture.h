#pragma once
// The real microphone: SDL2's default capture device, one SDL device per
// stream, SDL converting what the hardware gives to the stream's format. The
// input is missing when SDL has no audio driver or lists no capture device
// and cannot open one; unavailable when it lists one it cannot open.

#include "platform/audio/AudioCapture.h"

#include <memory>

namespace plat {

std::unique_ptr<CaptureDevice> makeSdlCaptureDevice();

} // namespace plat
