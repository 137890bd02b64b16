/*
 * Drives the deletion of self-removing objects on simulated time: the fixture notes a start moment
 * and hands the task runner times counted from it, so no test sleeps. Each Disposer writes the
 * deleting thread's id into a local of the test, which shows both that it was deleted and where.
 */
#include "frameworks/extrabase/CAAutoRemovableObject.h"

#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Goes when told; notes where it was deleted.
struct Disposer final : CAAutoRemovableObject {
    std::atomic<bool>& ready;
    std::thread::id& deletedOn;
    Disposer(std::atomic<bool>& r, std::thread::id& on) : ready(r), deletedOn(on) {}
    ~Disposer() override { deletedOn = std::this_thread::get_id(); }
    bool IsReadyToRemove() override { return ready; }
};

struct ReaperTest : ::testing::Test {
    void SetUp() override {
        wkxEnableTasks(true);
        CAAutoRemovableObject::Initialize(CAAutoRemovableObject::kDefaultDeleteInterval);
        start = wkxMilliseconds();
    }
    void TearDown() override {
        CAAutoRemovableObject::Terminate();
        wkxShutdownTasks();
    }
    // The argument counts from SetUp, not from the last call; with an interval of 0.5 s, ticks
    // fall at 500, 1000 and 1500.
    void tickAt(uint32_t ms) { wkxRunTasks(start + ms, false); }
    uint32_t start = 0;
};

TEST_F(ReaperTest, DeletesAtTheFirstTickItsAnswerIsYesOnTheMainThreadOnly) {
    EXPECT_EQ(CAAutoRemovableObject::GetDeleteInterval(), 0.5);
    std::atomic<bool> firstReady{false}, secondReady{false};
    std::thread::id firstOn, secondOn;
    auto* first = new Disposer(firstReady, firstOn);
    // Handed over from another thread, as the render thread does.
    std::thread([&] { first->Schedule(); }).join();
    (new Disposer(secondReady, secondOn))->Schedule();
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 2u);

    firstReady = true;
    tickAt(400); // not yet a tick
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 2u);
    // Past a tick, the first object answers yes and goes; the second still answers no and must
    // stay pending.
    tickAt(1000);
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 1u);
    EXPECT_EQ(firstOn, std::this_thread::get_id());

    secondReady = true;
    tickAt(1200); // the next tick is due at 1500
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 1u);
    tickAt(1500);
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 0u);
    EXPECT_EQ(secondOn, std::this_thread::get_id());
}

TEST_F(ReaperTest, TheEndDeletesWhatIsLeftAndAStartAgainTicksAnew) {
    // This answer stays false, so no tick could delete the object and its end must come from
    // Terminate.
    std::atomic<bool> never{false};
    std::thread::id on;
    (new Disposer(never, on))->Schedule();
    CAAutoRemovableObject::Terminate();
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 0u);
    EXPECT_EQ(on, std::this_thread::get_id());

    CAAutoRemovableObject::Initialize(0.2);
    EXPECT_EQ(CAAutoRemovableObject::GetDeleteInterval(), 0.2);
    std::atomic<bool> ready{true};
    (new Disposer(ready, on))->Schedule();
    // The new interval began slightly after the noted start, so 250 rather than 200 leaves room
    // for that gap.
    tickAt(250);
    EXPECT_EQ(CAAutoRemovableObject::PendingCount(), 0u);
}

} // namespace
