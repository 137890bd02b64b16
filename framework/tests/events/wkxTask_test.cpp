/*
 * Exercises the task list: which tasks are due, in what order they run, and what happens when
 * tasks change the list while it is being walked. The fixture starts the toolbox, which starts the
 * millisecond clock and the task timer, and the tests then move a virtual clock by hand or let the
 * run loop do it. Task functions are plain functions, so each gets a pointer to a small record
 * that leads back to the fixture's log. The closing tests cover how input fences depend on task
 * runs.
 */
#include "framework/events/wkxTask.h"
#include "framework/tests/events/EventTestSetup.h"

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct Tasks : HeadlessToolbox {
    std::vector<std::string> log;
    void SetUp() override {
        HeadlessToolbox::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test continues with a
        // toolbox that didn't start.
        ASSERT_EQ(wkxInitToolbox(), 0);
    }
};

// Passed to a task as its data pointer, so it must live as long as the task may still run.
struct Named {
    Tasks* t;
    std::string name;
};

void logRun(wkxTask*, void* data) {
    auto* n = static_cast<Named*>(data);
    n->t->log.push_back(n->name);
}

TEST_F(Tasks, StartUpStartsTheClockAndTheTimer) {
    EXPECT_EQ(wkxToolboxVersion(), 0x0700);
    EXPECT_EQ(wkxMilliseconds(), 0u);
    advanceMs(250);
    EXPECT_EQ(wkxMilliseconds(), 250u);
    EXPECT_EQ(wkxCurrentTime(), 250u);
    EXPECT_TRUE(wkxTasksEnabled());
    EXPECT_TRUE(wkxTaskTimerInstalled());
    EXPECT_EQ(wkxSystemVersion(), 0x1049);
    EXPECT_EQ(wkxGetSystemInfo().threads, 1);
}

// New tasks go to the front, so "every" runs before "hundred" although it was made second. At 0
// and 50 ms only "every" is due; at 100 both are, since a task is due when exactly its interval
// has passed; at 110 "hundred" has just run and waits again. wkxRunAllTasks ignores the intervals
// and runs both.
TEST_F(Tasks, IntervalsDecideWhichTasksAreDueAndForceRunsThemAll) {
    Named every{this, "every"}, hundred{this, "hundred"};
    wkxNewTask(logRun, &hundred, 100);
    wkxNewTask(logRun, &every, 0);
    wkxRunTasks(wkxMilliseconds(), false);
    advanceMs(50);
    wkxRunTasks(wkxMilliseconds(), false);
    advanceMs(50);
    wkxRunTasks(wkxMilliseconds(), false);
    advanceMs(10);
    wkxRunTasks(wkxMilliseconds(), false);
    wkxRunAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"every", "every", "every", "hundred", "every", "every",
                                             "hundred"}));
}

TEST_F(Tasks, TheRunLoopTimerDrivesTasksOnTheVirtualClock) {
    Named ten{this, "ten"};
    wkxNewTask(logRun, &ten, 10);
    plat::RunLoop::main().runUntil(plat::kDefaultMode, plat::RunLoop::main().now() + 50ms, nullptr);
    EXPECT_EQ(log.size(), 5u); // at 10, 20, 30, 40 and 50 ms
}

TEST_F(Tasks, DisabledTasksDoNotRunAndTheTimerIsRemoved) {
    // Static, so that the captureless lambda can reach it; it therefore outlives the test and is
    // cleared first in case the test is repeated.
    static std::vector<bool> states;
    states.clear();
    wkxSetTaskStateHook([](bool on) { states.push_back(on); });
    Named every{this, "every"};
    wkxNewTask(logRun, &every, 0);
    wkxEnableTasks(false);
    EXPECT_FALSE(wkxTaskTimerInstalled());
    wkxRunAllTasks();
    EXPECT_TRUE(log.empty());
    // Tasks are already off, so this must not be reported: the hook hears of changes only, and the
    // expected states are one false and one true.
    wkxEnableTasks(false);
    wkxEnableTasks(true);
    EXPECT_TRUE(wkxTaskTimerInstalled());
    wkxRunAllTasks();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    // The hook is process-wide and would go on recording the changes made by later tests.
    wkxSetTaskStateHook(nullptr);
}

struct Disposer {
    Tasks* t;
    std::string name;
    wkxTask* victim = nullptr; // disposed when this task runs
    wkxTask* probe = nullptr;  // must no longer count as a task
    bool makeNew = false;
};

// One task function covers several ways of changing the list during a walk, chosen by the fields
// of its record.
void disposeRun(wkxTask* self, void* data) {
    auto* d = static_cast<Disposer*>(data);
    d->t->log.push_back(d->name);
    if (d->probe) {
        EXPECT_EQ(wkxSetTaskInterval(d->probe, 5), kwkxNoTask);
    }
    if (d->victim == self) {
        EXPECT_EQ(wkxDisposeTask(self), 0);
    } else if (d->victim) {
        EXPECT_EQ(wkxDisposeTask(d->victim), 0);
        // Cleared because this task may run again and must not dispose the same victim twice. The
        // branch for self needs no such step, as that task never runs again.
        d->victim = nullptr;
    }
    if (d->makeNew) {
        d->makeNew = false;
        // The new task keeps a pointer to this record after the function returns, so a local would
        // be gone by the time it runs. Its fixture pointer is set on each use because the static
        // outlives any one fixture.
        static Named fresh{nullptr, "fresh"};
        fresh.t = d->t;
        wkxNewTask(logRun, &fresh, 0);
    }
}

// In the first walk a disposes b, which must then be skipped although it was next in line; c still
// runs, finds b refused as a task, and disposes itself. One task remains, so the second walk logs
// only a.
TEST_F(Tasks, TasksDisposingThemselvesOrTheirNeighboursDuringTheWalk) {
    // Newest first: the list runs a, b, c.
    Disposer c{this, "c"}, b{this, "b"}, a{this, "a"};
    wkxTask* tc = wkxNewTask(disposeRun, &c, 0);
    wkxTask* tb = wkxNewTask(disposeRun, &b, 0);
    wkxNewTask(disposeRun, &a, 0);
    a.victim = tb; // a disposes the task that follows it
    c.victim = tc; // c disposes itself
    c.probe = tb;  // disposed earlier in this walk
    wkxRunAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(wkxTaskCount(), 1);
    log.clear();
    wkxRunAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// The new task goes to the front of the list, which the current walk has already passed. In the
// second walk it is therefore ahead of its maker.
TEST_F(Tasks, ATaskMadeDuringTheWalkFirstRunsInALaterWalk) {
    Disposer maker{this, "maker"};
    maker.makeNew = true;
    wkxNewTask(disposeRun, &maker, 0);
    wkxRunAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"maker"}));
    wkxRunAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"maker", "fresh", "maker"}));
}

void reentrantRun(wkxTask*, void* data) {
    auto* n = static_cast<Named*>(data);
    n->t->log.push_back(n->name);
    // If the nested call ran tasks, this one would call itself without end.
    wkxRunAllTasks(); // a modal loop inside a task: no nested run
}

TEST_F(Tasks, ATaskIsNotRunAgainFromInsideATask) {
    Named r{this, "r"};
    wkxNewTask(reentrantRun, &r, 0);
    wkxRunAllTasks();
    EXPECT_EQ(log.size(), 1u);
}

// A zeroed record that was never added is refused like a null pointer, and its interval stays
// untouched.
TEST_F(Tasks, NotATaskIsRefused) {
    wkxTask fake{};
    EXPECT_EQ(wkxSetTaskInterval(&fake, 10), kwkxNoTask);
    EXPECT_EQ(fake.interval, 0);
    EXPECT_EQ(wkxSetTaskInterval(nullptr, 10), kwkxNoTask);
    EXPECT_EQ(wkxDisposeTask(nullptr), kwkxNoTask);
    EXPECT_EQ(wkxDisposeTask(&fake), kwkxNoTask);
}

TEST_F(Tasks, ShutdownDisposesEveryTaskAndRemovesTheTimer) {
    Named every{this, "every"};
    wkxNewTask(logRun, &every, 0);
    wkxNewTask(logRun, &every, 20);
    wkxShutdownTasks();
    EXPECT_EQ(wkxTaskCount(), 0);
    EXPECT_FALSE(wkxTaskTimerInstalled());
    EXPECT_FALSE(wkxTasksEnabled());
}

TEST_F(Tasks, MainWindowReferenceAndSmallServices) {
    // The error is cleared first, so that the value read below must come from the failed lookup.
    wkxSetLastError(0);
    EXPECT_EQ(wkxGetMainWindowRef(), nullptr);
    EXPECT_EQ(wkxGetLastError(), kwkxNoMainWindow);
    // A made-up address that is only stored and compared, never dereferenced.
    auto* w = reinterpret_cast<plat::Window*>(0x10);
    wkxSetMainWindowRef(w);
    EXPECT_EQ(wkxGetMainWindowRef(), w);
    auto zeros = wkxNewZeroed(16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(zeros[i], 0);
    EXPECT_EQ(wkxSetA5(0), 0);
}

} // namespace

namespace {

// The framework's gate on the display's input fences: a fence is settled
// once a whole run of the tasks, which deliver what the input posted, has
// come after it was first asked about; inside a task (a modal loop there)
// no other task can run, so it is settled at once.
struct FenceGate : Tasks {
    bool settled(uint32_t serial) { return plat::events().inputFenceSettled(serial); }
};

// A task function can't return a value, so the answer found inside the task is left here for the
// test to read.
bool gSettledInside = false;
void askInside(wkxTask*, void*) {
    gSettledInside = plat::events().inputFenceSettled(9);
}

TEST_F(FenceGate, AFenceWaitsForARunOfTheTasksAfterIt) {
    EXPECT_FALSE(settled(1));
    EXPECT_FALSE(settled(1)) << "asking again is no run";
    wkxRunTasks(wkxMilliseconds(), false);
    EXPECT_TRUE(settled(1));
    EXPECT_FALSE(settled(2)) << "the next fence waits for a run of its own";
    wkxRunTasks(wkxMilliseconds(), false);
    EXPECT_TRUE(settled(2));
}

TEST_F(FenceGate, InsideATaskOrWithTasksOffAFenceIsSettled) {
    wkxNewTask(askInside, nullptr, 0);
    wkxRunTasks(wkxMilliseconds(), false);
    // Fence 9 had not been asked about before, so this is the immediate answer given inside a
    // task, not the result of an earlier run.
    EXPECT_TRUE(gSettledInside);
    wkxEnableTasks(false);
    // With tasks off no run can follow, so a fence that waited for one would never settle.
    EXPECT_TRUE(settled(3));
}

} // namespace
