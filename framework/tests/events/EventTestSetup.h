#pragma once
// A fresh headless toolbox for each test: the virtual clock, an empty event
// queue and the framework's task state started again.

#include "framework/events/wkxToolbox.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

struct HeadlessToolbox : ::testing::Test {
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    void SetUp() override {
        wkxResetToolboxForTesting();
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
    }
    void TearDown() override { wkxResetToolboxForTesting(); }
    void advanceMs(int ms) { clock->advance(std::chrono::milliseconds(ms)); }
};
