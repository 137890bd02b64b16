#pragma once
// The devices the wave-in tests run on: a test microphone whose state the
// test sets (ready at first), and a test output that is always there.

#include "audio/engine/AUDeviceMonitors.h"

#include <string>

struct TestDeviceBackend : SHCDeviceBackend {
    plat::DeviceState input = plat::DeviceState::ready;
    plat::DeviceState State(plat::AudioDirection d) override {
        return d == plat::AudioDirection::input ? input : plat::DeviceState::ready;
    }
    std::string DefaultName(plat::AudioDirection d) override {
        return d == plat::AudioDirection::input ? "Test Microphone" : "Test Output";
    }
    std::string HolderName(plat::AudioDirection) override { return {}; }
};
