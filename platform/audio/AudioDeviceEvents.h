#pragma once
// Audio devices coming and going, and the default device changing, for
// output and for input. Each is posted on the process's notification centre
// on the thread that noticed it: the display's event pump for SDL's devices,
// the caller of NullAudioDevice::simulate for the null device. The
// notification's object is the direction ("output" or "input"), so an
// observer may watch one; its user information holds the device's name
// under "name" (empty when the system does not tell it).

#include "platform/core/notify/NotificationCenter.h"

#include <cstdint>
#include <string>

namespace plat {

inline constexpr const char* kAudioDeviceAddedNotification = "AudioDeviceAdded";
inline constexpr const char* kAudioDeviceRemovedNotification = "AudioDeviceRemoved";
inline constexpr const char* kAudioDefaultDeviceChangedNotification = "AudioDefaultDeviceChanged";
inline constexpr const char* kAudioDeviceNameKey = "name";

enum class AudioDirection : uint8_t { output, input };
enum class AudioDeviceChange : uint8_t { added, removed, defaultChanged };

struct AudioDeviceEvent {
    AudioDeviceChange change = AudioDeviceChange::added;
    AudioDirection direction = AudioDirection::output;
    std::string name;
    bool operator==(const AudioDeviceEvent&) const = default;
};

// "output" or "input": the notifications' object for a direction.
NotificationObject audioDirectionObject(AudioDirection direction);

void postAudioDeviceEvent(const AudioDeviceEvent& event);
// The event a notification tells; false for any other notification.
bool audioDeviceEventOf(const Notification& notification, AudioDeviceEvent& out);

} // namespace plat
