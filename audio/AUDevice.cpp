/*
 * Presents the default input and output devices to clients, answering questions from the shared
 * monitors and passing device notices on under other names. After enableNotifications, a matching
 * notice for the device's identifier reaches Repost, which looks it up in kReposted and posts it
 * again with this device as the sender. Exceptions met while registering or asking a monitor end
 * here, as false, an empty string or nothing.
 */
#include "audio/AUDevice.h"

#include "audio/players/audioGlobals.h"
#include "frameworks/extrabase/CANotificationCenter.h"

#include <utility>

namespace {
// The notices observed for a device, and what each is re-posted as. The
// monitor tells a release under the sound layer's name; the engine's own
// name is observed too.
constexpr std::pair<const char*, const char*> kReposted[] = {
    {kAUAudioDidDieNotification, kAUDeviceAliveDidChange},
    {kAUAudioDidReviveNotification, kAUDeviceAliveDidChange},
    {kAUHogModeDidTakeByOtherProcessNotification, kAUDeviceHogModeDidChangeNotification},
    {"AUHogModeDidReleaseByOtherProcessNotification", kAUDeviceHogModeDidChangeNotification},
    {kQVAudioHogModeDidReleaseByOtherProcessNotification, kAUDeviceHogModeDidChangeNotification},
};
} // namespace

AUInputDevice& AUDevice::defaultInputDevice() {
    // Never deleted, so the reference stays valid until the process ends, even in destructors of
    // static objects.
    static AUInputDevice* device = new AUInputDevice;
    return *device;
}

AUOutputDevice& AUDevice::defaultOutputDevice() {
    static AUOutputDevice* device = new AUOutputDevice;
    return *device;
}

AUDevice::AUDevice(std::string deviceIdentifier) : _deviceIdentifier(std::move(deviceIdentifier)) {}

AUDevice::~AUDevice() { disableNotifications(); }

// The pair the sound layer starts: a second monitor of one side would post
// every notice twice.
AUDeviceMonitor& AUInputDevice::deviceMonitor() {
    return AUIODeviceMonitor::GetSharedInstance().input;
}

AUDeviceMonitor& AUOutputDevice::deviceMonitor() {
    return AUIODeviceMonitor::GetSharedInstance().output;
}

void AUDevice::enableNotifications() {
    try {
        // Called first so that, if the monitors cannot be had, the exception leaves earlier
        // registrations as they were.
        deviceMonitor();
        disableNotifications(); // never twice for one name
        for (const auto& [name, reposted] : kReposted)
            CANotificationCenter::GetDefaultCenter().AddObserver(this, &AUDevice::Repost, name,
                                                                 _deviceIdentifier);
    } catch (...) {
    }
}

void AUDevice::disableNotifications() {
    try {
        CANotificationCenter::GetDefaultCenter().RemoveObserver(this, CANotificationCenter::EveryName,
                                                                _deviceIdentifier);
    } catch (...) {
    }
}

void AUDevice::Repost(void* self, const plat::Notification& notification) {
    // Death and revival both go out as kAUDeviceAliveDidChange, so a receiver has to call isAlive
    // to learn which it was.
    for (const auto& [name, reposted] : kReposted) {
        if (notification.name != name) continue;
        plat::NotificationCenter::defaultCenter().post(
            reposted, static_cast<const void*>(static_cast<AUDevice*>(self)), notification.userInfo);
        return;
    }
}

// False also when asking the monitor throws, so it does not prove that the device is gone.
bool AUDevice::isAlive() {
    try {
        return deviceMonitor().DevicePresent();
    } catch (...) {
        return false;
    }
}

bool AUDevice::isInHogMode() {
    try {
        return deviceMonitor().HoggedByOtherProcess();
    } catch (...) {
        return false;
    }
}

std::string AUDevice::hogProcessName() {
    try {
        const char* name = deviceMonitor().CopyHogProcessName();
        // A null name and an exception both end as an empty string.
        return name ? std::string(name) : std::string();
    } catch (...) {
        return {};
    }
}
