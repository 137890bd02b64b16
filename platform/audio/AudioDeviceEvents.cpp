#include "platform/audio/AudioDeviceEvents.h"

namespace plat {

namespace {

const char* nameOf(AudioDeviceChange change) {
    switch (change) {
    case AudioDeviceChange::added:
        return kAudioDeviceAddedNotification;
    case AudioDeviceChange::removed:
        return kAudioDeviceRemovedNotification;
    case AudioDeviceChange::defaultChanged:
        return kAudioDefaultDeviceChangedNotification;
    }
    return "";
}

} // namespace

NotificationObject audioDirectionObject(AudioDirection direction) {
    return std::string(direction == AudioDirection::input ? "input" : "output");
}

void postAudioDeviceEvent(const AudioDeviceEvent& event) {
    ValueRef info = Value::dictionary({{kAudioDeviceNameKey, Value::string(event.name)}});
    NotificationCenter::defaultCenter().post(nameOf(event.change),
                                             audioDirectionObject(event.direction), info);
}

bool audioDeviceEventOf(const Notification& notification, AudioDeviceEvent& out) {
    const AudioDeviceChange changes[] = {AudioDeviceChange::added, AudioDeviceChange::removed,
                                         AudioDeviceChange::defaultChanged};
    const auto* direction = std::get_if<std::string>(&notification.object);
    if (!direction || (*direction != "output" && *direction != "input")) return false;
    for (AudioDeviceChange change : changes) {
        if (notification.name != nameOf(change)) continue;
        out.change = change;
        out.direction = *direction == "input" ? AudioDirection::input : AudioDirection::output;
        out.name.clear();
        if (notification.userInfo)
            if (ValueRef name = notification.userInfo->get(kAudioDeviceNameKey))
                out.name = name->asUTF8().value_or("");
        return true;
    }
    return false;
}

} // namespace plat
