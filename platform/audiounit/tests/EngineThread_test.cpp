/*
 * Checks how an engine priority turns into the scheduling of a thread. Each case runs on a thread
 * of its own, because a priority set on the test's thread would carry over into later cases.
 */
#include "platform/audiounit/EngineThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace plat {
namespace {

struct Seen {
    bool applied = false;
    int nice = 0;
    bool idle = false;
};

// Each priority on a fresh thread, as the engine's threads get theirs.
Seen onThreadWith(int priority) {
    Seen seen;
    // The join lets the thread write into the local by reference and makes its results visible
    // here.
    std::thread([&] {
        seen.applied = applyEnginePriority(priority);
        seen.nice = currentThreadNice();
        seen.idle = currentThreadIsIdleScheduled();
    }).join();
    return seen;
}

TEST(EngineThread, PriorityOneRunsOnlyWhenTheMachineIsIdle) {
    const Seen lowest = onThreadWith(kEngineLowestPriority);
    EXPECT_TRUE(lowest.applied);
    // Either idle scheduling or the weakest nice value will do.
    EXPECT_TRUE(lowest.idle || lowest.nice == 19) << "nice " << lowest.nice;
}

TEST(EngineThread, TheOrdinaryPriorityAndAboveLeaveTheThreadAsItIs) {
    const int before = currentThreadNice();
    for (int priority : {kEngineDefaultPriority, 47, 63}) {
        const Seen seen = onThreadWith(priority);
        EXPECT_TRUE(seen.applied);
        EXPECT_FALSE(seen.idle);
        EXPECT_EQ(seen.nice, before);
    }
}

TEST(EngineThread, PrioritiesBetweenAreNicedInProportion) {
    const int before = currentThreadNice();
    const Seen middle = onThreadWith(16);
    EXPECT_TRUE(middle.applied);
    EXPECT_FALSE(middle.idle);
    EXPECT_GT(middle.nice, 0);
    EXPECT_GE(middle.nice, before);
    // A process that already runs at nice 19 leaves no room below it, so the bound is checked only
    // otherwise.
    if (before < 19) {
        EXPECT_LT(middle.nice, 19);
    }
}

} // namespace
} // namespace plat
