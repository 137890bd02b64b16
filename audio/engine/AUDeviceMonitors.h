#pragma once
// The audio devices as the sound layer sees them: a device id for each
// device name of the run (0: none), the default output and input device,
// whether another process holds a device (busy), and the monitors that post
// "AUAudioDidDieNotification", "AUAudioDidReviveNotification",
// "AUAudioDidChangeNotification" and the two hog notices on the in-process
// centre with the objects "AUAudioOutputDeviceObject" and
// "AUAudioInputDeviceObject". The monitors follow the platform's device
// events, which arrive on the main thread; the stored ids and process
// values are atomic, since other threads read them.
//
// The program never takes a device exclusively.

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioDeviceEvents.h"
#include "platform/core/notify/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace plat {
class CaptureDevice;
}

inline constexpr uint32_t kAUPropertyDefaultOutputDevice = 1682929012; // 'dOut'
inline constexpr uint32_t kAUPropertyDefaultInputDevice = 1682533920;  // 'dIn '
inline constexpr uint32_t kAUPropertyHogMode = 1869180523;             // 'oink'
inline constexpr const char* kAUAudioDidChangeNotification = "AUAudioDidChangeNotification";
inline constexpr const char* kAUHogModeProcessNameKey = "AUHogModeProcessNameKey";
// The 'oink' value of a device another process holds (this one never does).
inline constexpr int32_t kAUOtherProcess = 1;

// What the devices are: the run's output and input by default; a test may
// put a fake in.
class SHCDeviceBackend {
  public:
    virtual ~SHCDeviceBackend() = default;
    virtual plat::DeviceState State(plat::AudioDirection direction) = 0;
    // The default device's name (any name when the system tells none).
    virtual std::string DefaultName(plat::AudioDirection direction) = 0;
    virtual std::string HolderName(plat::AudioDirection direction) = 0;
};
// Null: back to the run's devices.
void SHCSetDeviceBackend(SHCDeviceBackend* backend);
// The input the run's backend asks for its state (the sound layer's).
void SHCSetInputDevice(plat::CaptureDevice* device);

class SHCDeviceManager {
  public:
    // The id of a name for this run, made on first ask; 0 for no name.
    static uint32_t DeviceIDForName(const std::string& name);
    static std::string NameOfDevice(uint32_t id);
    // The default devices' ids, 0 when there is none.
    static uint32_t GetDefaultOutputDevice();
    static uint32_t GetDefaultInputDevice();
    static uint32_t GetDefaultDevice(plat::AudioDirection direction);
};

// One device: its 'oink' value, read through the backend.
class SHCDevice {
  public:
    SHCDevice(uint32_t id, plat::AudioDirection direction) : mID(id), mDirection(direction) {}
    uint32_t GetDeviceID() const { return mID; }
    // 0 when nobody holds it, kAUOtherProcess when another process does.
    int32_t GetHogProcess() const;
    std::string GetHogProcessName() const;

  private:
    uint32_t mID;
    plat::AudioDirection mDirection;
};

// Posts its notices with its object and information.
class AUDeviceNotifyPoster {
  public:
    virtual plat::NotificationObject GetNotificationObject() const = 0;
    virtual plat::ValueRef GetNotificationInfo() const { return nullptr; }
    virtual ~AUDeviceNotifyPoster() = default;

  protected:
    void Post(const char* name) const;
};

// Base of the monitors of one direction.
class AUDeviceMonitor {
  public:
    virtual bool DevicePresent() const = 0;
    virtual bool HoggedByOtherProcess() = 0;
    // Null when nobody else holds the device or its name cannot be had.
    virtual const char* CopyHogProcessName() = 0;
    virtual ~AUDeviceMonitor() = default;
    virtual uint32_t CurrentDeviceID() const = 0;
    virtual void ReattachHogListener() = 0;
};

// Follows the default device of a direction ('dOut' or 'dIn ').
template <uint32_t Property>
class AUAudioAliveListener : public AUDeviceNotifyPoster {
  public:
    static constexpr plat::AudioDirection kDirection =
        Property == kAUPropertyDefaultInputDevice ? plat::AudioDirection::input : plat::AudioDirection::output;
    AUAudioAliveListener();
    ~AUAudioAliveListener() override;
    virtual uint32_t GetUpdatedDeviceID() = 0;
    virtual void DeviceChanged() {}
    virtual void DeviceRevived() { DeviceChanged(); }
    virtual void DeviceDied() { DeviceChanged(); }
    // The listener: compares the stored id with the updated one and posts.
    void MonitorDeviceChanged();
    uint32_t StoredDeviceID() const { return mDeviceID.load(); }

  private:
    static void Listen(const plat::Notification& notification, AUAudioAliveListener* self);
    std::atomic<uint32_t> mDeviceID{0};
    plat::NotificationCenter::Token mToken{};
};

// Follows 'oink' on the current device of a side (0 output, 1 input).
template <int Side>
class AUHogModeNotifyTranslator : public AUDeviceNotifyPoster {
  public:
    static constexpr plat::AudioDirection kDirection = Side ? plat::AudioDirection::input : plat::AudioDirection::output;
    plat::ValueRef GetNotificationInfo() const override { return mInfo; }
    ~AUHogModeNotifyTranslator() override = default;
    void StartListening();
    void StopListening();
    bool HoggedByAnotherProcess() const;
    virtual uint32_t HogDeviceID() const = 0;
    // The device callback for 'oink': reads the value again and posts when
    // the answer changed.
    void HogPropertyChanged();
    std::string HogProcessName() const;

  private:
    void BuildInfo();
    std::atomic<int32_t> mValue{0};
    plat::ValueRef mInfo;
    bool mListening = false;
};

template <class Listener, class Translator>
class AUDefaultDeviceMonitor : public AUDeviceMonitor, public Listener, public Translator {
  public:
    AUDefaultDeviceMonitor() {
        this->StartListening();
    }
    ~AUDefaultDeviceMonitor() override { this->StopListening(); }
    bool DevicePresent() const override { return this->StoredDeviceID() != 0; }
    bool HoggedByOtherProcess() override {
        this->HogPropertyChanged();
        return this->HoggedByAnotherProcess();
    }
    const char* CopyHogProcessName() override;
    uint32_t CurrentDeviceID() const override { return this->StoredDeviceID(); }
    uint32_t HogDeviceID() const override { return this->StoredDeviceID(); }
    void ReattachHogListener() override {
        this->StopListening();
        this->StartListening();
    }
    void DeviceChanged() override { ReattachHogListener(); }
    uint32_t GetUpdatedDeviceID() override { return SHCDeviceManager::GetDefaultDevice(Listener::kDirection); }
    plat::NotificationObject GetNotificationObject() const override;

  private:
    std::string mHogName;
};

using AUDefaultOutputDeviceAliveListener = AUAudioAliveListener<kAUPropertyDefaultOutputDevice>;
using AUDefaultInputDeviceAliveListener = AUAudioAliveListener<kAUPropertyDefaultInputDevice>;
using AUDefaultOutputDeviceHogModeNotifyTranslator = AUHogModeNotifyTranslator<0>;
using AUDefaultInputDeviceHogModeNotifyTranslator = AUHogModeNotifyTranslator<1>;

// The one shared instance of a class, made on first use, never deleted.
template <class T>
class AUSharedInstanceFactory {
  public:
    static T& GetSharedInstance() {
        static T* instance = new T;
        return *instance;
    }
};

class AUOutputDeviceMonitor
    : public AUDefaultDeviceMonitor<AUDefaultOutputDeviceAliveListener, AUDefaultOutputDeviceHogModeNotifyTranslator>,
      public AUSharedInstanceFactory<AUOutputDeviceMonitor> {};
class AUInputDeviceMonitor
    : public AUDefaultDeviceMonitor<AUDefaultInputDeviceAliveListener, AUDefaultInputDeviceHogModeNotifyTranslator>,
      public AUSharedInstanceFactory<AUInputDeviceMonitor> {};

class AUIODeviceMonitor : public AUSharedInstanceFactory<AUIODeviceMonitor> {
  public:
    AUOutputDeviceMonitor output;
    AUInputDeviceMonitor input;
};

// The sound layer's questions.
bool audioInputDeviceAlive();
bool audioOutputHogged();
// Null when no other process holds the output, or its name is unknown.
const char* audioCopyHogProcessName();
// Makes the shared monitor, or reads its devices again (the sound layer's
// start-up, after it has put in the run's output).
void audioStartDeviceMonitors();
