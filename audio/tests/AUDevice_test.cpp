// The default device objects: presence and hold answered by the shared
// monitors, and their notices re-posted with the device object.

#include "audio/AUDevice.h"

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

// One notice flattened to comparable values. The object is kept as a bare address, so equality
// means the very same device object, not one with the same identifier.
struct Reposted {
    std::string name;
    const void* object;
    std::string process;
    bool operator==(const Reposted&) const = default;
};
// Lets gtest print a readable line for each notice when a list comparison fails.
std::ostream& operator<<(std::ostream& o, const Reposted& r) {
    return o << r.name << " / " << r.object << " / " << r.process;
}

class DeviceObjects : public ::testing::Test {
  protected:
    // The simulated device is put in place before the monitors start, and the observers come last.
    void SetUp() override {
        plat::setDefaultOutputDevice(&device);
        audioStartDeviceMonitors();
        // No object is named to the centre, so one observer per name hears both sides; the
        // recorded object tells which device posted.
        for (const char* name : {kAUDeviceAliveDidChange, kAUDeviceHogModeDidChangeNotification})
            tokens.push_back(plat::NotificationCenter::defaultCenter().addObserver(
                name, {}, [this](const plat::Notification& n) {
                    Reposted r{n.name, std::get<const void*>(n.object), {}};
                    // Without user info or without the name key the process stays empty, which is
                    // what the expected lists hold for alive notices and for a released hold.
                    if (n.userInfo)
                        if (plat::ValueRef name = n.userInfo->get(kAUHogModeProcessNameKey))
                            r.process = name->asUTF8().value_or("");
                    heard.push_back(r);
                }));
    }
    // The default devices are shared by all tests of the program, so what a test switched on must
    // be undone here. Observers and notifications go first, so that setting both sides back to
    // ready adds nothing to the list.
    void TearDown() override {
        for (auto token : tokens) plat::NotificationCenter::defaultCenter().removeObserver(token);
        AUDevice::defaultInputDevice().disableNotifications();
        AUDevice::defaultOutputDevice().disableNotifications();
        device.simulate(AudioDirection::output, DeviceState::ready);
        device.simulate(AudioDirection::input, DeviceState::ready);
        // The device is a member of the fixture and dies with it, so the global pointer is cleared
        // while the device still exists.
        plat::setDefaultOutputDevice(nullptr);
    }
    // Leaves the list empty, so each check sees only the notices since the one before.
    std::vector<Reposted> take() { return std::exchange(heard, {}); }

    // Declared before the device, which is constructed from it; members are destroyed in reverse,
    // so the clock also outlives the device.
    plat::VirtualClock clock;
    plat::NullAudioDevice device{clock};
    std::vector<plat::NotificationCenter::Token> tokens;
    std::vector<Reposted> heard;
};

TEST_F(DeviceObjects, TheDefaultDevicesAreSharedAndNamedBySide) {
    AUDevice& in = AUDevice::defaultInputDevice();
    AUDevice& out = AUDevice::defaultOutputDevice();
    EXPECT_EQ(&in, &AUDevice::defaultInputDevice());
    EXPECT_EQ(&out, &AUDevice::defaultOutputDevice());
    EXPECT_EQ(in.deviceIdentifier(), "AUAudioInputDeviceObject");
    EXPECT_EQ(out.deviceIdentifier(), "AUAudioOutputDeviceObject");
    EXPECT_NE(&in.deviceMonitor(), &out.deviceMonitor());
}

// Each side answers for itself: present, held by another process, gone.
TEST_F(DeviceObjects, AnswersFollowTheDeviceOfTheirSide) {
    struct Case {
        AudioDirection side;
        DeviceState state;
        bool alive, hogged, accessible;
        // The holder is the name given to the simulation, told is the name the device must answer.
        // For the busy input these differ: "Tuner" goes in and an empty name comes out.
        std::string holder, told; // the input's holder is never known
    };
    // In every row accessible is alive and not hogged: a busy device is still alive but not
    // accessible, and a missing one is neither alive nor hogged.
    const Case cases[] = {
        {AudioDirection::input, DeviceState::ready, true, false, true, "", ""},
        {AudioDirection::input, DeviceState::busy, true, true, false, "Tuner", ""},
        {AudioDirection::input, DeviceState::missing, false, false, false, "", ""},
        {AudioDirection::output, DeviceState::ready, true, false, true, "", ""},
        {AudioDirection::output, DeviceState::busy, true, true, false, "Mixer", "Mixer"},
        {AudioDirection::output, DeviceState::missing, false, false, false, "", ""},
    };
    for (const Case& c : cases) {
        // The cast gives both arms of the conditional the one type AUDevice&.
        AUDevice& mine = c.side == AudioDirection::input
                             ? static_cast<AUDevice&>(AUDevice::defaultInputDevice())
                             : AUDevice::defaultOutputDevice();
        AUDevice& other = c.side == AudioDirection::input
                              ? static_cast<AUDevice&>(AUDevice::defaultOutputDevice())
                              : AUDevice::defaultInputDevice();
        device.simulate(c.side, c.state, c.holder);
        SCOPED_TRACE(mine.deviceIdentifier() + " " + std::to_string(int(c.state)));
        EXPECT_EQ(mine.isAlive(), c.alive);
        EXPECT_EQ(mine.isInHogMode(), c.hogged);
        EXPECT_EQ(mine.isAccessible(), c.accessible);
        EXPECT_EQ(mine.hogProcessName(), c.told);
        EXPECT_TRUE(other.isAccessible());
        // Back to ready, because the next row may check this side as the other one: an input left
        // missing would fail the accessible check of the first output row.
        device.simulate(c.side, DeviceState::ready);
    }
}

TEST_F(DeviceObjects, NoticesAreRepostedWithTheDeviceUntilDisabled) {
    AUDevice& in = AUDevice::defaultInputDevice();
    AUDevice& out = AUDevice::defaultOutputDevice();
    // Were the second call counted, each input change would be posted twice and the list below
    // would hold four alive notices instead of two.
    in.enableNotifications();
    in.enableNotifications(); // twice is once
    out.enableNotifications();

    device.simulate(AudioDirection::input, DeviceState::missing);
    device.simulate(AudioDirection::input, DeviceState::ready);
    // A hold is seen when the device is asked (the platform tells no event).
    device.simulate(AudioDirection::output, DeviceState::busy, "Tuner");
    EXPECT_TRUE(out.isInHogMode());
    // The release too is noticed only by the question that follows; its notice carries no process
    // name.
    device.simulate(AudioDirection::output, DeviceState::ready);
    EXPECT_FALSE(out.isInHogMode());
    EXPECT_EQ(take(), (std::vector<Reposted>{
                          {kAUDeviceAliveDidChange, &in, ""},
                          {kAUDeviceAliveDidChange, &in, ""},
                          {kAUDeviceHogModeDidChangeNotification, &out, "Tuner"},
                          {kAUDeviceHogModeDidChangeNotification, &out, ""},
                      }));

    // A single call ends the input's notices although they were enabled twice. Both sides then go
    // missing, and only the output's notice may arrive.
    in.disableNotifications();
    device.simulate(AudioDirection::input, DeviceState::missing);
    device.simulate(AudioDirection::output, DeviceState::missing);
    EXPECT_EQ(take(), (std::vector<Reposted>{{kAUDeviceAliveDidChange, &out, ""}}));
}

} // namespace
