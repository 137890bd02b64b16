#pragma once
// Objects for the default input and output devices: whether each is there
// and whether another process holds it, answered by the shared device
// monitors, and their die, revive and hog notices re-posted on the
// program's notification centre with the device object as object:
// "AUDeviceAliveDidChange" and "AUDeviceHogModeDidChangeNotification",
// carrying the user information of the notice they answer.

#include "audio/engine/AUDeviceMonitors.h"

#include <string>

inline constexpr const char* kAUDeviceAliveDidChange = "AUDeviceAliveDidChange";
inline constexpr const char* kAUDeviceHogModeDidChangeNotification =
    "AUDeviceHogModeDidChangeNotification";

class AUDevice {
  public:
    // The shared objects, made on first use and kept.
    static class AUInputDevice& defaultInputDevice();
    static class AUOutputDevice& defaultOutputDevice();

    explicit AUDevice(std::string deviceIdentifier);
    virtual ~AUDevice();
    AUDevice(const AUDevice&) = delete;
    AUDevice& operator=(const AUDevice&) = delete;

    const std::string& deviceIdentifier() const { return _deviceIdentifier; }
    // The shared monitor of the device's side, made and started on first use.
    virtual AUDeviceMonitor& deviceMonitor() = 0;

    void enableNotifications();
    void disableNotifications();
    bool isAlive();
    bool isInHogMode();
    // Empty when no other process holds the device or its name is unknown.
    std::string hogProcessName();
    bool isAccessible() { return isAlive() && !isInHogMode(); }

  private:
    static void Repost(void* self, const plat::Notification& notification);
    std::string _deviceIdentifier;
};

class AUInputDevice : public AUDevice {
  public:
    AUInputDevice() : AUDevice("AUAudioInputDeviceObject") {}
    AUDeviceMonitor& deviceMonitor() override;
};

class AUOutputDevice : public AUDevice {
  public:
    AUOutputDevice() : AUDevice("AUAudioOutputDeviceObject") {}
    AUDeviceMonitor& deviceMonitor() override;
};
