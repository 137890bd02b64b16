#pragma once
// A fresh headless toolbox for each test: the virtual clock, an empty event
// queue and the framework's task state started again. For timers and
// animations, the framework's idle pass over a main idle list.

#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/InterfaceServices.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

// The toolbox's task state, run loop (on `clock`) and event queue started
// again.
inline void resetHeadlessToolbox(const std::shared_ptr<plat::VirtualClock>& clock) {
    wkxResetToolboxForTesting();
    plat::RunLoop::resetMain(clock);
    plat::resetEvents();
}

// Starts the framework's toolbox with an empty message queue and makes
// `inputs` the main window's idle list (until SetMainInputList(nullptr)).
inline void startIdleList(Pictorion::RInputObjectList& inputs) {
    ASSERT_EQ(wkxInitToolbox(), 0);
    Pictorion::RMessage stale;
    while (Pictorion::wkMessageQueue::Global().Pop(stale)) {
    }
    Pictorion::SetMainInputList(&inputs);
}

// The main window's idle pass now, then a drain of the message queue.
inline void idlePass(Pictorion::RInputObjectList& inputs) {
    inputs.IdleAll(wkxMilliseconds());
    Pictorion::wkDispatcher::DispatchPending();
}

struct HeadlessToolbox : ::testing::Test {
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    void SetUp() override { resetHeadlessToolbox(clock); }
    void TearDown() override { wkxResetToolboxForTesting(); }
    void advanceMs(int ms) { clock->advance(std::chrono::milliseconds(ms)); }
};
