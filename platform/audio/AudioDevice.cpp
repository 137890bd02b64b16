#include "platform/audio/AudioDevice.h"

#include "platform/audio/null_device.h"
#include "platform/audio/sdl_device.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <string_view>

namespace plat {

std::unique_ptr<AudioDevice> chooseAudioDevice(Clock& clock) {
    const char* named = std::getenv("DAUBERY_AUDIO");
    const char* testing = std::getenv("DAUBERY_TESTING");
    std::string_view choice = named && *named ? named : (testing && *testing ? "null" : "sdl");

    constexpr std::string_view kWavPrefix = "wav:";
    if (choice.starts_with(kWavPrefix) && choice.size() > kWavPrefix.size()) {
        auto sink = std::make_unique<WavSinkDevice>(
            clock, std::filesystem::path(choice.substr(kWavPrefix.size())));
        sink->startThread();
        return sink;
    }
    if (choice == "null") {
        auto device = std::make_unique<NullAudioDevice>(clock);
        device->startThread();
        return device;
    }
    if (choice != "sdl")
        logf(LogLevel::Warning, "audio: unknown DAUBERY_AUDIO \"%.*s\", using SDL",
             int(choice.size()), choice.data());
    return makeSdlAudioDevice();
}

} // namespace plat
