#include "audio/engine/AUDeviceMonitors.h"

#include "frameworks/extrabase/CANotificationCenter.h"
#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/null_device.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/Value.h"

#include <map>
#include <utility>
#include <mutex>
#include <vector>

namespace {

using plat::AudioDirection;
using plat::DeviceState;

// The run's devices: the output the sound layer plays on (the null device
// tells both directions' states and names), the input it captures from.
class RunBackend final : public SHCDeviceBackend {
  public:
    RunBackend() {
        // Told before the monitors hear the same event: they register later.
        for (const char* name : {plat::kAudioDefaultDeviceChangedNotification, plat::kAudioDeviceAddedNotification})
            plat::NotificationCenter::defaultCenter().addObserver(name, {}, [this](const plat::Notification& n) {
                plat::AudioDeviceEvent event;
                if (!plat::audioDeviceEventOf(n, event) || event.name.empty()) return;
                std::lock_guard lock(mutex_);
                if (event.change == plat::AudioDeviceChange::added && !told_[int(event.direction)].empty()) return;
                told_[int(event.direction)] = event.name;
            });
    }
    DeviceState State(AudioDirection direction) override {
        if (plat::NullAudioDevice* null = nullDevice())
            return direction == AudioDirection::input ? null->inputState() : null->state();
        if (direction == AudioDirection::input) {
            std::lock_guard lock(mutex_);
            return input_ ? input_->state() : DeviceState::ready;
        }
        plat::AudioDevice* device = plat::defaultOutputDevice();
        return device ? device->state() : DeviceState::missing;
    }
    std::string DefaultName(AudioDirection direction) override {
        if (plat::NullAudioDevice* null = nullDevice()) return null->defaultName(direction);
        std::lock_guard lock(mutex_);
        if (!told_[int(direction)].empty()) return told_[int(direction)];
        return direction == AudioDirection::input ? "Default Input" : "Default Output";
    }
    std::string HolderName(AudioDirection direction) override {
        if (direction == AudioDirection::input) return {};
        plat::AudioDevice* device = plat::defaultOutputDevice();
        return device ? device->holderName() : std::string();
    }
    void setInput(plat::CaptureDevice* device) {
        std::lock_guard lock(mutex_);
        input_ = device;
    }

  private:
    static plat::NullAudioDevice* nullDevice() {
        plat::AudioDevice* device = plat::defaultOutputDevice();
        if (auto* hub = dynamic_cast<plat::AudioOutputHub*>(device)) device = &hub->device();
        return dynamic_cast<plat::NullAudioDevice*>(device);
    }
    std::mutex mutex_;
    std::string told_[2];
    plat::CaptureDevice* input_ = nullptr;
};

RunBackend& runBackend() {
    static RunBackend* backend = new RunBackend;
    return *backend;
}

std::atomic<SHCDeviceBackend*> gBackend{nullptr};

SHCDeviceBackend& backend() {
    SHCDeviceBackend* b = gBackend.load();
    return b ? *b : runBackend();
}

struct Names {
    std::mutex mutex;
    std::map<std::string, uint32_t> ids;
    std::vector<std::string> names;
};
Names& names() {
    static Names n;
    return n;
}

} // namespace

void SHCSetDeviceBackend(SHCDeviceBackend* b) { gBackend.store(b); }
void SHCSetInputDevice(plat::CaptureDevice* device) { runBackend().setInput(device); }

uint32_t SHCDeviceManager::DeviceIDForName(const std::string& name) {
    if (name.empty()) return 0;
    Names& n = names();
    std::lock_guard lock(n.mutex);
    auto [it, added] = n.ids.try_emplace(name, uint32_t(n.names.size() + 1));
    if (added) n.names.push_back(name);
    return it->second;
}

std::string SHCDeviceManager::NameOfDevice(uint32_t id) {
    Names& n = names();
    std::lock_guard lock(n.mutex);
    return id >= 1 && id <= n.names.size() ? n.names[id - 1] : std::string();
}

uint32_t SHCDeviceManager::GetDefaultDevice(AudioDirection direction) {
    SHCDeviceBackend& b = backend();
    if (b.State(direction) == DeviceState::missing) return 0;
    return DeviceIDForName(b.DefaultName(direction));
}
uint32_t SHCDeviceManager::GetDefaultOutputDevice() { return GetDefaultDevice(AudioDirection::output); }
uint32_t SHCDeviceManager::GetDefaultInputDevice() { return GetDefaultDevice(AudioDirection::input); }

int32_t SHCDevice::GetHogProcess() const {
    if (mID == 0 || SHCDeviceManager::GetDefaultDevice(mDirection) != mID) return 0;
    return backend().State(mDirection) == DeviceState::busy ? kAUOtherProcess : 0;
}

std::string SHCDevice::GetHogProcessName() const {
    return GetHogProcess() ? backend().HolderName(mDirection) : std::string();
}

void AUDeviceNotifyPoster::Post(const char* name) const {
    CANotificationCenter::GetDefaultCenter().PostNotification(name, GetNotificationObject(), GetNotificationInfo());
}

template <uint32_t Property>
AUAudioAliveListener<Property>::AUAudioAliveListener() {
    mDeviceID = SHCDeviceManager::GetDefaultDevice(kDirection);
    auto& center = plat::NotificationCenter::defaultCenter();
    // Any of the direction's events may change its default device.
    mToken = center.addObserver(std::string(), plat::audioDirectionObject(kDirection),
                                [this](const plat::Notification& n) { Listen(n, this); });
}

template <uint32_t Property>
AUAudioAliveListener<Property>::~AUAudioAliveListener() {
    plat::NotificationCenter::defaultCenter().removeObserver(mToken);
}

template <uint32_t Property>
void AUAudioAliveListener<Property>::Listen(const plat::Notification& notification, AUAudioAliveListener* self) {
    plat::AudioDeviceEvent event;
    if (!self || !plat::audioDeviceEventOf(notification, event)) return;
    self->MonitorDeviceChanged();
}

template <uint32_t Property>
void AUAudioAliveListener<Property>::MonitorDeviceChanged() {
    const uint32_t old = mDeviceID.load();
    const uint32_t now = GetUpdatedDeviceID();
    mDeviceID = now;
    if ((old != 0) == (now != 0)) {
        if (old == now) return; // an event that changed nothing of ours
        DeviceChanged();
        Post(kAUAudioDidChangeNotification);
    } else if (now != 0) {
        DeviceRevived();
        Post("AUAudioDidReviveNotification");
    } else {
        DeviceDied();
        Post("AUAudioDidDieNotification");
    }
}

template <int Side>
bool AUHogModeNotifyTranslator<Side>::HoggedByAnotherProcess() const {
    const int32_t v = mValue.load();
    return v != 0 && v != -1;
}

template <int Side>
void AUHogModeNotifyTranslator<Side>::StartListening() {
    mValue = SHCDevice(HogDeviceID(), kDirection).GetHogProcess();
    mListening = true;
}

template <int Side>
void AUHogModeNotifyTranslator<Side>::StopListening() {
    mListening = false;
}

template <int Side>
std::string AUHogModeNotifyTranslator<Side>::HogProcessName() const {
    return HoggedByAnotherProcess() ? SHCDevice(HogDeviceID(), kDirection).GetHogProcessName() : std::string();
}

template <int Side>
void AUHogModeNotifyTranslator<Side>::BuildInfo() {
    const std::string name = HogProcessName();
    mInfo = name.empty() ? nullptr
                         : plat::Value::dictionary({{kAUHogModeProcessNameKey, plat::Value::string(name)}});
}

template <int Side>
void AUHogModeNotifyTranslator<Side>::HogPropertyChanged() {
    if (!mListening) return;
    const bool before = HoggedByAnotherProcess();
    mValue = SHCDevice(HogDeviceID(), kDirection).GetHogProcess();
    const bool after = HoggedByAnotherProcess();
    if (before == after) return;
    BuildInfo();
    Post(after ? "AUHogModeDidTakeByOtherProcessNotification" : "QVAudioHogModeDidReleaseByOtherProcessNotification");
}

template <class Listener, class Translator>
const char* AUDefaultDeviceMonitor<Listener, Translator>::CopyHogProcessName() {
    if (!HoggedByOtherProcess()) return nullptr;
    mHogName = this->HogProcessName();
    return mHogName.empty() ? nullptr : mHogName.c_str();
}

template <class Listener, class Translator>
plat::NotificationObject AUDefaultDeviceMonitor<Listener, Translator>::GetNotificationObject() const {
    return std::string(Listener::kDirection == AudioDirection::input ? "AUAudioInputDeviceObject"
                                                                     : "AUAudioOutputDeviceObject");
}

template class AUAudioAliveListener<kAUPropertyDefaultOutputDevice>;
template class AUAudioAliveListener<kAUPropertyDefaultInputDevice>;
template class AUHogModeNotifyTranslator<0>;
template class AUHogModeNotifyTranslator<1>;
template class AUDefaultDeviceMonitor<AUDefaultOutputDeviceAliveListener, AUDefaultOutputDeviceHogModeNotifyTranslator>;
template class AUDefaultDeviceMonitor<AUDefaultInputDeviceAliveListener, AUDefaultInputDeviceHogModeNotifyTranslator>;

void audioStartDeviceMonitors() {
    // Made on first use; a later start (the run's output may have been
    // put in meanwhile) reads both sides again.
    static bool made = false;
    AUIODeviceMonitor& m = AUIODeviceMonitor::GetSharedInstance();
    if (std::exchange(made, true)) {
        m.output.MonitorDeviceChanged();
        m.input.MonitorDeviceChanged();
    }
}
bool audioInputDeviceAlive() { return AUIODeviceMonitor::GetSharedInstance().input.DevicePresent(); }
bool audioOutputHogged() { return AUIODeviceMonitor::GetSharedInstance().output.HoggedByOtherProcess(); }
const char* audioCopyHogProcessName() {
    try {
        return AUIODeviceMonitor::GetSharedInstance().output.CopyHogProcessName();
    } catch (...) {
        return nullptr;
    }
}
