/*
 * Starts real threads and follows them through promises: one test reads the scheduling each thread
 * sees from inside its entry, the other holds an entry blocked while its CAPThread is destroyed.
 * The 20 s limits keep a lost thread from hanging the checks.
 */
#include "frameworks/extrabase/CAPThread.h"

#include "platform/audiounit/EngineThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

struct EntryRun {
    std::promise<std::pair<int, bool>> seen; // nice, idle-scheduled
    static void* entry(void* self) {
        static_cast<EntryRun*>(self)->seen.set_value(
            {plat::currentThreadNice(), plat::currentThreadIsIdleScheduled()});
        return nullptr;
    }
};

TEST(CAPThread, RunsTheEntryAtItsPriority) {
    // Taken on the test's own thread as the yardstick: priority 31 must leave a new thread at this
    // same value.
    const int nice = plat::currentThreadNice();
    EntryRun pull, output;
    CAPThread pullThread(&EntryRun::entry, &pull, 31, false);
    CAPThread outputThread(&EntryRun::entry, &output, 1, false);
    EXPECT_EQ(outputThread.GetPriority(), 1);
    auto pullSeen = pull.seen.get_future();
    auto outputSeen = output.seen.get_future();
    pullThread.Start();
    outputThread.Start();
    ASSERT_EQ(pullSeen.wait_for(20s), std::future_status::ready);
    ASSERT_EQ(outputSeen.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(pullSeen.get(), std::make_pair(nice, false));
    const auto [outputNice, outputIdle] = outputSeen.get();
    // Either form of lowest priority will do: idle scheduling, or nice 19, the weakest on Linux.
    EXPECT_TRUE(outputIdle || outputNice == 19);
}

struct Blocked {
    // The order of these members matters, because released is built from release and members are
    // initialized in the order of their declaration.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> done;
    static void* entry(void* self) {
        auto* b = static_cast<Blocked*>(self);
        b->released.wait();
        b->done.set_value();
        return nullptr;
    }
};

TEST(CAPThread, TheDestructorDoesNotWaitForTheThread) {
    Blocked blocked;
    auto done = blocked.done.get_future();
    {
        CAPThread thread(&Blocked::entry, &blocked);
        thread.Start();
        EXPECT_TRUE(thread.IsRunning());
        // A second thread would run the same entry and set done twice, which makes a promise
        // throw.
        thread.Start(); // still running: no second thread
    }
    // The CAPThread is gone while its entry still waits for release, so its destructor cannot have
    // waited for the entry to end.
    EXPECT_EQ(done.wait_for(0ms), std::future_status::timeout);
    blocked.release.set_value();
    EXPECT_EQ(done.wait_for(20s), std::future_status::ready);
}

} // namespace
