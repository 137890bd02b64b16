/*
 * Drives a null audio device through simulated state and default changes and compares the events
 * it posts with an expected list. The events travel through the process-wide default
 * NotificationCenter, so a listener must be registered before the change it is to hear. Heard
 * takes in the center's notifications, keeps those that decode as device events and stores them in
 * order. Lists are compared right after the simulate calls with no waiting, so posting has to
 * reach the observers before those calls return.
 */
#include "platform/audio/AudioDeviceEvents.h"
#include "platform/audio/null_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

// Every audio device event posted while it lives.
struct Heard {
    std::vector<AudioDeviceEvent> events;
    ObserverRegistration registration;
    // The callback captures this, so a Heard must stay where it was built. The registration is
    // declared after the list and is therefore destroyed before it.
    Heard() {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        registration = ObserverRegistration(
            center, center.addObserver({}, {}, [this](const Notification& n) {
                AudioDeviceEvent event;
                // Name and object were left empty at registration, so sorting out other
                // notifications falls to audioDeviceEventOf, which returns false for them.
                if (audioDeviceEventOf(n, event)) events.push_back(event);
            }));
    }
};

TEST(AudioDeviceEvents, ADeviceThatGoesAndComesBackIsToldForEitherDirection) {
    struct Case {
        AudioDirection direction;
        const char* name;
    };
    for (const Case& c : {Case{AudioDirection::output, "Null Output"},
                          Case{AudioDirection::input, "Null Input"}}) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        NullAudioDevice device(clock);
        Heard heard;
        device.simulate(c.direction, DeviceState::missing);
        // Repeating a state is no change: the expected list has one removal for these two calls.
        device.simulate(c.direction, DeviceState::missing);
        device.simulate(c.direction, DeviceState::ready);
        // Busy and back is no coming or going.
        device.simulate(c.direction, DeviceState::busy, "Studio");
        device.simulate(c.direction, DeviceState::ready);
        EXPECT_EQ(heard.events,
                  (std::vector<AudioDeviceEvent>{{AudioDeviceChange::removed, c.direction, c.name},
                                                 {AudioDeviceChange::added, c.direction, c.name}}));
    }
}

TEST(AudioDeviceEvents, TheDirectionsAreKeptApart) {
    VirtualClock clock;
    NullAudioDevice device(clock);
    device.simulate(AudioDirection::input, DeviceState::missing);
    EXPECT_EQ(device.inputState(), DeviceState::missing);
    EXPECT_EQ(device.state(), DeviceState::ready);
    device.simulate(DeviceState::missing);
    device.simulate(AudioDirection::input, DeviceState::ready);
    // The call without a direction acted on the output, while the input has come back by itself.
    EXPECT_EQ(device.state(), DeviceState::missing);
    EXPECT_EQ(device.inputState(), DeviceState::ready);
}

TEST(AudioDeviceEvents, ADefaultChangeIsToldByName) {
    VirtualClock clock;
    NullAudioDevice device(clock);
    Heard heard;
    device.simulateDefault(AudioDirection::output, "USB Speakers");
    device.simulateDefault(AudioDirection::input, "Headset Microphone");
    EXPECT_EQ(device.defaultName(AudioDirection::output), "USB Speakers");
    // The removal carries the name set by simulateDefault above, not the device's first name "Null
    // Output".
    device.simulate(DeviceState::missing);
    EXPECT_EQ(heard.events,
              (std::vector<AudioDeviceEvent>{
                  {AudioDeviceChange::defaultChanged, AudioDirection::output, "USB Speakers"},
                  {AudioDeviceChange::defaultChanged, AudioDirection::input, "Headset Microphone"},
                  {AudioDeviceChange::removed, AudioDirection::output, "USB Speakers"}}));
}

TEST(AudioDeviceEvents, AnObserverCanWatchOneDirection) {
    int inputs = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    ObserverRegistration watch(
        center, center.addObserver(kAudioDeviceAddedNotification,
                                   audioDirectionObject(AudioDirection::input),
                                   [&](const Notification&) { ++inputs; }));
    // Of these three posts just the second counts: the first has the other direction as its
    // object, the third has another notification name.
    postAudioDeviceEvent({AudioDeviceChange::added, AudioDirection::output, "a"});
    postAudioDeviceEvent({AudioDeviceChange::added, AudioDirection::input, "b"});
    postAudioDeviceEvent({AudioDeviceChange::removed, AudioDirection::input, "b"});
    EXPECT_EQ(inputs, 1);
    AudioDeviceEvent event;
    // A matching object is not enough; the notification's name decides whether it is a device
    // event.
    EXPECT_FALSE(audioDeviceEventOf({"SomethingElse", std::string("input"), nullptr}, event));
}

} // namespace
} // namespace plat
