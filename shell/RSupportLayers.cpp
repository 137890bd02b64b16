#include "shell/RSupportLayers.h"
#include "shell/RApplication.h"

#include "archive/resArchive.h"
#include "audio/audioLayer.h"
#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "vdriver/sound/vdSoundDriverState.h"

namespace Pictorion {

namespace {

const std::vector<RSupportLayer>* gLayers = nullptr;

// Each stop is logged, so that the debug log shows the reverse order.
void stopMemory() {
    plat::logf(plat::LogLevel::Info, "shutdown: the memory layer");
    memShutdown();
}
void stopFiles() {
    plat::logf(plat::LogLevel::Info, "shutdown: the file layer");
    fileShutdown();
}
void stopProfiles() {
    plat::logf(plat::LogLevel::Info, "shutdown: the profile layer");
    profileShutdown();
}
void stopArchives() {
    plat::logf(plat::LogLevel::Info, "shutdown: the resource archive layer");
    resShutdown();
}

// The listener's position for positional sound: the mouse in layout
// coordinates, taken back to the screen.
void listenerPosition(void*, int16_t* h, int16_t* v) {
    RApplication* app = GetApplication();
    const int32_t packed = app ? app->GetMouseInCanvas() : 0;
    RFloatRect r{float(int16_t(packed & 0xFFFF)), float(int16_t(packed >> 16)), 0, 0};
    if (app) r = app->CanvasToScreenRect(r);
    *h = int16_t(r.x);
    *v = int16_t(r.y);
}

} // namespace

int32_t StartSoundLayer() {
    if (const int32_t status = audioLayerStartup()) return status;
    vdInstallSoundChannels();
    audioSetSpatialEnabled(true);
    audioListenerFunction listener;
    listener.position = listenerPosition;
    audioSetListenerFunction(&listener);
    return 0;
}

void StopSoundLayer() {
    plat::logf(plat::LogLevel::Info, "shutdown: the sound layer");
    vdRemoveSoundChannels();
    audioLayerShutdown();
}

const std::vector<RSupportLayer>& ProgramSupportLayers() {
    static const std::vector<RSupportLayer> layers = {
        {"starting the memory layer", memInit, stopMemory, memGetLastError},
        {"starting the file layer", fileStartup, stopFiles, fileGetLastError},
        {"reading the configuration files", profileStartup, stopProfiles, profileGetLastError},
        {"opening the resource archives", resStartup, stopArchives, resGetError},
        {"starting the sound layer", StartSoundLayer, StopSoundLayer, audioLastError, true},
    };
    return layers;
}

void SetSupportLayers(const std::vector<RSupportLayer>* layers) {
    gLayers = layers;
}

const std::vector<RSupportLayer>& SupportLayers() {
    return gLayers ? *gLayers : ProgramSupportLayers();
}

} // namespace Pictorion
