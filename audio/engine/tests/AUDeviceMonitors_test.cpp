#include "audio/engine/AUDeviceMonitors.h"

#include "frameworks/extrabase/CANotificationCenter.h"
#include "platform/audio/null_device.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/Value.h"
#include "platform/core/runloop/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::AudioDirection;
using plat::DeviceState;

// What the monitors posted: name, object and the hog notices' process name.
struct Heard {
    std::string name, object, process;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Heard& h) {
    return o << h.name << " / " << h.object << " / " << h.process;
}

// The null device as the run's output (it tells both directions), and a
// monitor pair of the test's own, listened to on the in-process centre.
class DeviceMonitors : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::setDefaultOutputDevice(&device);
        for (const char* object : {"AUAudioOutputDeviceObject", "AUAudioInputDeviceObject"})
            CANotificationCenter::GetDefaultCenter().AddObserver(this, &DeviceMonitors::Hear,
                                                                 CANotificationCenter::EveryName,
                                                                 std::string(object));
        monitors = std::make_unique<AUIODeviceMonitor>();
    }
    void TearDown() override {
        monitors.reset();
        for (const char* object : {"AUAudioOutputDeviceObject", "AUAudioInputDeviceObject"})
            CANotificationCenter::GetDefaultCenter().RemoveObserver(this, CANotificationCenter::EveryName,
                                                                    std::string(object));
        plat::setDefaultOutputDevice(nullptr);
    }
    static void Hear(void* self, const plat::Notification& n) {
        Heard h{n.name, std::get<std::string>(n.object), {}};
        if (n.userInfo)
            if (plat::ValueRef name = n.userInfo->get(kAUHogModeProcessNameKey))
                h.process = name->asUTF8().value_or("");
        static_cast<DeviceMonitors*>(self)->heard.push_back(h);
    }
    std::vector<Heard> take() { return std::exchange(heard, {}); }

    plat::VirtualClock clock;
    plat::NullAudioDevice device{clock};
    std::unique_ptr<AUIODeviceMonitor> monitors;
    std::vector<Heard> heard;
};

constexpr const char* kOut = "AUAudioOutputDeviceObject";
constexpr const char* kIn = "AUAudioInputDeviceObject";

// Unplugging the only device kills it, plugging one in revives it, on
// each side with its own object; the alive answers follow.
TEST_F(DeviceMonitors, UnplugDiesAndPlugRevives) {
    EXPECT_TRUE(monitors->output.DevicePresent());
    EXPECT_TRUE(monitors->input.DevicePresent());
    device.simulate(AudioDirection::output, DeviceState::missing);
    EXPECT_FALSE(monitors->output.DevicePresent());
    EXPECT_TRUE(monitors->input.DevicePresent());
    device.simulate(AudioDirection::output, DeviceState::ready);
    device.simulate(AudioDirection::input, DeviceState::missing);
    EXPECT_FALSE(monitors->input.DevicePresent());
    device.simulate(AudioDirection::input, DeviceState::ready);
    EXPECT_EQ(take(), (std::vector<Heard>{{"AUAudioDidDieNotification", kOut, ""},
                                          {"AUAudioDidReviveNotification", kOut, ""},
                                          {"AUAudioDidDieNotification", kIn, ""},
                                          {"AUAudioDidReviveNotification", kIn, ""}}));
}

// A switch between devices is a change, a new id, and the hog listener
// moves with it: another process holding the new device is noticed.
TEST_F(DeviceMonitors, ASwitchChangesAndMovesTheHogListener) {
    const uint32_t before = monitors->output.CurrentDeviceID();
    ASSERT_NE(before, 0u);
    device.simulateDefault(AudioDirection::output, "Headphones");
    const uint32_t after = monitors->output.CurrentDeviceID();
    EXPECT_NE(after, before);
    EXPECT_EQ(SHCDeviceManager::NameOfDevice(after), "Headphones");
    EXPECT_EQ(SHCDeviceManager::DeviceIDForName("Headphones"), after);
    device.simulateDefault(AudioDirection::output, "Headphones"); // told again: nothing new
    EXPECT_EQ(take(), (std::vector<Heard>{{"AUAudioDidChangeNotification", kOut, ""}}));
    device.simulate(DeviceState::busy, "Tuner");
    EXPECT_TRUE(monitors->output.HoggedByOtherProcess());
    EXPECT_EQ(take(), (std::vector<Heard>{{"AUHogModeDidTakeByOtherProcessNotification", kOut, "Tuner"}}));
}

// Busy is taken by another process (with its name), ready again is the
// release; a device nobody else holds is never hogged and has no name.
TEST_F(DeviceMonitors, BusyIsTakenAndReadyIsReleased) {
    EXPECT_FALSE(monitors->output.HoggedByOtherProcess());
    EXPECT_EQ(monitors->output.CopyHogProcessName(), nullptr);
    device.simulate(DeviceState::busy, "Tuner");
    EXPECT_TRUE(monitors->output.HoggedByOtherProcess());
    ASSERT_NE(monitors->output.CopyHogProcessName(), nullptr);
    EXPECT_STREQ(monitors->output.CopyHogProcessName(), "Tuner");
    device.simulate(DeviceState::ready);
    EXPECT_FALSE(monitors->output.HoggedByOtherProcess());
    device.simulate(DeviceState::busy); // a holder without a name
    EXPECT_TRUE(monitors->output.HoggedByOtherProcess());
    EXPECT_EQ(monitors->output.CopyHogProcessName(), nullptr);
    EXPECT_EQ(take(), (std::vector<Heard>{{"AUHogModeDidTakeByOtherProcessNotification", kOut, "Tuner"},
                                          {"QVAudioHogModeDidReleaseByOtherProcessNotification", kOut, ""},
                                          {"AUHogModeDidTakeByOtherProcessNotification", kOut, ""}}));
}

// A backend of the test's own stands in for the run's devices.
TEST(DeviceManager, AskTheBackendAndGiveOneIdPerName) {
    struct Fake : SHCDeviceBackend {
        DeviceState state = DeviceState::ready;
        DeviceState State(AudioDirection) override { return state; }
        std::string DefaultName(AudioDirection d) override { return d == AudioDirection::input ? "Mic" : "Speaker"; }
        std::string HolderName(AudioDirection) override { return "Other"; }
    } fake;
    SHCSetDeviceBackend(&fake);
    const uint32_t speaker = SHCDeviceManager::GetDefaultOutputDevice();
    const uint32_t mic = SHCDeviceManager::GetDefaultInputDevice();
    EXPECT_NE(speaker, 0u);
    EXPECT_NE(mic, speaker);
    EXPECT_EQ(SHCDeviceManager::GetDefaultOutputDevice(), speaker);
    EXPECT_EQ(SHCDevice(speaker, AudioDirection::output).GetHogProcess(), 0);
    fake.state = DeviceState::busy;
    EXPECT_EQ(SHCDevice(speaker, AudioDirection::output).GetHogProcess(), kAUOtherProcess);
    EXPECT_EQ(SHCDevice(speaker, AudioDirection::output).GetHogProcessName(), "Other");
    fake.state = DeviceState::missing;
    EXPECT_EQ(SHCDeviceManager::GetDefaultOutputDevice(), 0u);
    EXPECT_EQ(SHCDeviceManager::DeviceIDForName(""), 0u);
    SHCSetDeviceBackend(nullptr);
}

} // namespace
