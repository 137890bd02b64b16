#include "audio/audioLayer.h"
#include "audio/RAppleSpeechHandler.h"
#include "audio/SoundExport.h"
#include "audio/QVWaveInDevice.h"
#include "audio/SoundObjects.h"
#include "audio/XDecoders.h"
#include "audio/engine/AUDeviceMonitors.h"
#include "audio/engine/TSYUnits.h"
#include "audio/players/QVPlayerGraphs.h"

#include "framework/config/profile.h"
#include "framework/files/filePath.h"
#include "frameworks/extrabase/CAAutoRemovableObject.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/Clock.h"
#include "platform/ipc/DistributedNotificationCenter.h"

namespace {

struct Layer {
    plat::SteadyClock clock; // the null and file devices' time in a real run
    std::unique_ptr<plat::AudioDevice> device;
    // Every sound plays through the hub's one stream on the device.
    std::unique_ptr<plat::AudioOutputHub> hub;
    std::unique_ptr<audiolayer::SoundObjects> objects;
    AudioObjectServices* previous = nullptr;
    dcRect screen{0, 0, 0, 0};
    int32_t lastError = 0;
    audioProfileSettings settings;
    // The default devices' notices, told on to the other processes.
    std::vector<plat::ObserverRegistration> forwarding;
};

Layer& layer() {
    static Layer l;
    return l;
}

int32_t setError(int32_t code) {
    layer().lastError = code;
    return code;
}

// A player of each kind, spatial first, is had from its pool with its
// graph opened and initialised, then parked again: the first sound of the
// run finds a root running and a player ready. A kind that gives none is
// skipped; a player that fails to open is given back (and destroyed).
void warmPlayers() {
    for (const int32_t kind : {1, 0}) {
        QVSoundPlayer* player = QVPlayerFactory::GetPlayer(kind, 0);
        if (!player) continue;
        try {
            if (!player->IsOpen()) player->Open();
            if (!player->IsInitialized()) player->Initialize();
        } catch (...) {
        }
        QVPlayerFactory::ReleasePlayer(player);
    }
}

// Every notice of the default-device monitors goes on unchanged to the
// distributed centre, so other processes see the device die, return,
// change and be taken. Without a distributed centre the notices stay in
// this process, where they already are.
void forwardDeviceNotices() {
    Layer& l = layer();
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    for (const char* object : {kAUAudioInputDeviceObject, kAUAudioOutputDeviceObject}) {
        const std::string name = object;
        const plat::NotificationCenter::Token token = center.addObserver(
            {}, name, [name](const plat::Notification& n) {
                if (plat::DistributedNotificationCenter* out = audioDistributedCenter())
                    out->post(n.name, name, n.userInfo);
            });
        l.forwarding.emplace_back(center, token);
    }
}

} // namespace

int32_t audioLayerStartup() {
    if (layer().objects) return setError(0);
    return audioLayerStartupWith(plat::chooseAudioDevice(layer().clock));
}

int32_t audioLayerStartupWith(std::unique_ptr<plat::AudioDevice> device) {
    Layer& l = layer();
    if (l.objects) return setError(0);
    // The engine that cannot start: 10701 when it said 4 (the output is
    // another's), else 10759.
    if (!device) return setError(audioCodeStartFailed);
    if (OSStatus s = RegisterComponentBundles())
        return setError(s == 4 ? audioCodeDeviceHogged : audioCodeStartFailed);
    audioRegisterStandardDecoders();
    l.device = std::move(device);
    l.hub = std::make_unique<plat::AudioOutputHub>(*l.device);
    // The engine's default outputs play as clients of the hub.
    plat::setDefaultOutputDevice(l.hub.get());
    audioStartDeviceMonitors();
    l.objects = std::make_unique<audiolayer::SoundObjects>(*l.hub);
    l.previous = audioSetServices(l.objects.get());
    CAAutoRemovableObject::Initialize(CAAutoRemovableObject::kDefaultDeleteInterval);
    warmPlayers();
    // The microphone's device object, made now so recording finds it ready.
    QVWaveInDevice::Get();
    forwardDeviceNotices();
    return setError(0);
}

void audioLayerShutdown() {
    Layer& l = layer();
    if (!l.objects) return;
    Pictorion::DestroySpeechHandler();
    l.forwarding.clear();
    audioSetServices(l.previous);
    l.previous = nullptr;
    l.objects.reset();
    // Every player is given back: the pools close their roots while the
    // output is still there.
    QVPlayerFactory::DestroyPools();
    // No container is read until the layer starts again.
    audioRemoveAllDecoders();
    CAAutoRemovableObject::Terminate();
    plat::setDefaultOutputDevice(nullptr);
    l.hub.reset();
    l.device.reset();
    audioResetGlobals();
}

plat::AudioDevice* audioLayerDevice() {
    return layer().objects ? layer().hub.get() : nullptr;
}

bool audioLayerRunning() {
    return layer().objects != nullptr;
}

int32_t audioSetActive(bool active) {
    return setError(layer().objects ? layer().objects->setActive(active) : 0);
}

void audioNoteError(int32_t code) { setError(code); }

int32_t audioLastError() {
    return layer().lastError;
}

bool audioOutputDeviceExists() {
    Layer& l = layer();
    return l.device && l.device->state() != plat::DeviceState::missing;
}

void audioSetScreenRect(const dcRect& screen) {
    layer().screen = screen;
}

dcRect audioScreenRect() {
    return layer().screen;
}

audioProfileSettings audioReadProfileSettings(const fileSpec& profile) {
    audioProfileSettings settings;
    uint16_t on = 0;
    if (profileGetBool(&profile, "Audio", "fEnableMidi", &on) == 0) settings.enableMidi = on != 0;
    if (profileGetBool(&profile, "Audio", "fTranslateWaveRateOnError", &on) == 0)
        settings.translateWaveRateOnError = on != 0;
    return settings;
}

const audioProfileSettings& audioSettings() {
    return layer().settings;
}

int32_t audioStartup() {
    Layer& l = layer();
    l.settings = audioProfileSettings{};
    if (std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main()) {
        const std::string path = (bundle->resourcesPath() / "DBSX.ini").string();
        l.settings = audioReadProfileSettings(fileSpec(path.c_str(), fileEncodingPOSIX));
    }
    return audioLayerStartup();
}

void audioShutdown() {
    audioLayerShutdown();
}

int32_t audioEnable(int16_t on) {
    if (on) {
        if (!audioOutputDeviceExists()) return setError(audioErrNoDevice);
        // Held by another program that has a name. A device that is busy
        // with no holder known failed to open here (SDL tells nothing
        // more): that is no other program's hold, and the sound objects'
        // and the driver's alert's matter.
        if (audioDeviceIsHogged() && *audioDeviceHogName()) return setError(audioErrNoDevice + 1);
    }
    return audioSetActive(on != 0);
}

// The sound export's entry points; `progress` is an audioExportProgress.
int32_t audioExportToFile(const fileSpec& source, const char* destination, uint32_t fileType,
                          uint32_t format, void* progress, uint32_t start, uint32_t end,
                          uint32_t fadeIn, uint32_t fadeOutStart) {
    using audiolayer::audioExportProgress;
    return setError(audiolayer::ExportSoundFileSpec(
        source, destination, fileType, format, static_cast<const audioExportProgress*>(progress),
        start, end, fadeIn, fadeOutStart));
}

int32_t audioExportFromMemory(memObject* container, const char* destination, uint32_t fileType,
                              uint32_t format, void* progress) {
    using audiolayer::audioExportProgress;
    return setError(audiolayer::ExportContainerHandle(
        container, destination, fileType, format,
        static_cast<const audioExportProgress*>(progress)));
}

int32_t audioExportFromResource(resObject resource, const char* destination, uint32_t fileType,
                                uint32_t format, void* progress) {
    using audiolayer::audioExportProgress;
    return setError(audiolayer::ExportContainerHandle(
        resLoad(resource, false), destination, fileType, format,
        static_cast<const audioExportProgress*>(progress)));
}
