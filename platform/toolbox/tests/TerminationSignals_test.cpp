// The termination signals in a process of their own (the handlers stay for
// good): SIGTERM and SIGINT, raised several times, leave the process alive
// and bring the main run loop one quit event with the system's reason.

#include "platform/toolbox/TerminationSignals.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace plat;
using namespace std::chrono_literals;

namespace {

// The child's findings as its exit status: 0 when all held.
enum Finding { kHeld, kNotCaught, kNoQuit, kWrongReason, kSecondQuit };

// The main loop's turns until a quit event has come or `span` has passed;
// how many came.
int quitsWithin(Clock::Micros span, bool untilOne) {
    EventManager& em = events();
    int quits = 0;
    RunLoop& loop = RunLoop::main();
    loop.runUntil(kDefaultMode, loop.now() + span, [&] {
        EventRecord r;
        while (em.waitNextEvent(kHighLevelEventMask, 0, &r))
            if (em.processAppleEvent(r) == 0) ++quits;
        return untilOne && quits > 0;
    });
    return quits;
}

[[noreturn]] void signalsChild() {
    RunLoop::resetMain(std::make_shared<SteadyClock>());
    resetEvents();
    uint32_t reason = 0;
    events().installAppleEventHandler(
        kCoreEventClass, kAEQuitApplication,
        [&](const AppleEvent& e, AppleEvent*, long) {
            reason = quitReasonOf(e);
            return OSStatus(0);
        },
        0);
    if (!catchTerminationSignals()) std::_Exit(kNotCaught);
    // The handler runs before raise returns: a default action would end
    // the process here.
    std::raise(SIGTERM);
    std::raise(SIGINT);
    std::raise(SIGTERM);
    if (quitsWithin(20s, true) != 1) std::_Exit(kNoQuit);
    if (reason != kQuitReasonTerminate) std::_Exit(kWrongReason);
    // While the program ends, another signal brings nothing.
    std::raise(SIGTERM);
    if (quitsWithin(200ms, false) != 0) std::_Exit(kSecondQuit);
    std::_Exit(kHeld);
}

TEST(TerminationSignals, RepeatedSignalsBringOneQuitAndLeaveTheProcessAlive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(signalsChild(), ::testing::ExitedWithCode(kHeld), "");
}

} // namespace
