/*
 * Keeps the table of support layers, one row for each with its start, shutdown and last-error
 * functions, in the order in which they are to be started. SupportLayers hands out this table
 * unless SetSupportLayers has put another in its place. The memory, file, profile and archive
 * shutdowns log a line and pass on to their layer. The sound row has its own start and stop, since
 * sound channels, a pointer source and the page sounds are set up over the audio layer.
 */
#include "shell/RSupportLayers.h"
#include "shell/RApplication.h"
#include "shell/RPageSounds.h"

#include "archive/resArchive.h"
#include "audio/audioLayer.h"
#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "vdriver/sound/vdSoundDriverState.h"

namespace Pictorion {

namespace {

// Borrowed, not copied: the caller keeps the vector alive while it is set. Null selects the
// program's own table.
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

// Where the pointer is for the sounds that follow it: the mouse on the
// stage (x in the low, y in the high 16 bits).
int32_t pointerPosition(void*) {
    RApplication* app = GetApplication();
    return app ? app->GetMouseInCanvas() : 0;
}

} // namespace

int32_t StartSoundLayer() {
    // A nonzero status goes back at once, before channels, pointer source or page sounds are
    // installed.
    if (const int32_t status = audioStartup()) return status;
    vdInstallSoundChannels();
    audioSetSpatialEnabled(1);
    audioPointerSource pointer;
    pointer.function = pointerPosition;
    audioSetPointerSource(&pointer);
    InstallPageSounds();
    return 0;
}

void StopSoundLayer() {
    plat::logf(plat::LogLevel::Info, "shutdown: the sound layer");
    // The reverse of the start: what was installed over the audio layer goes before the layer
    // itself.
    RemovePageSounds();
    vdRemoveSoundChannels();
    audioShutdown();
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
