/*
 * Exercises the graph wrapper and its version adapter against a two-node graph that a test
 * subclass describes through hooks. The adapter tests call the static dispatcher directly, so they
 * need no open graph. The wrapper tests go through Open, Initialize and Start, then read back
 * state, connections and what the delegate was told. A shared table pairs each thrown exception
 * with the status expected from both notification entry points. The guard tests use extra threads
 * and order them by flags and condition variables, apart from one lower bound on elapsed time.
 */
#include "audio/engine/AUGraphWrapper.h"

#include "audio/engine/tests/EngineTestSupport.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// The adapter alone, counting what it registers.
struct CountingAdapter : AUVersionAdapter {
    // Counts calls of the Impl hooks, not listeners, which lets a test tell one registration
    // shared by several listeners from one per listener.
    int added = 0, removed = 0;
    unsigned GetVersion() const override { return 2; }
    void GetOutputFormat(CAStreamBasicDescription&) override {}
    void AddRenderNotifyImpl(AURenderCallback, void*) override { ++added; }
    void RemoveRenderNotifyImpl(AURenderCallback, void*) override { ++removed; }
};

// The counter is reached through the user pointer, so one procedure with two different ints makes
// two distinct listeners.
OSStatus countCalls(void* ud, uint32_t&, const AudioTimeStamp&, uint32_t, uint32_t,
                    AudioBufferList&) {
    ++*static_cast<int*>(ud);
    return 0;
}

TEST(AUVersionAdapter, KeepsOneRegistrationForAnyNumberOfListeners) {
    CountingAdapter a;
    int x = 0, y = 0;
    a.AddRenderNotify(countCalls, &x);
    a.AddRenderNotify(countCalls, &x);
    a.AddRenderNotify(countCalls, &y);
    EXPECT_EQ(a.added, 1);
    AudioBufferList io;
    uint32_t flags = 0;
    // The adapter itself is passed as the callback's user pointer, and one call must reach both
    // listeners.
    EXPECT_EQ(AUVersionAdapter::Dispatch(&a, flags, {}, 0, 16, io), 0);
    EXPECT_EQ(x, 1); // the same pair once
    EXPECT_EQ(y, 1);
    // x was added twice, yet a single removal has to be enough: once y is gone too, the
    // registration is dropped, which a leftover duplicate of x would prevent.
    a.RemoveRenderNotify(countCalls, &x);
    EXPECT_EQ(a.removed, 0);
    a.RemoveRenderNotify(countCalls, &y);
    EXPECT_EQ(a.removed, 1);
    EXPECT_FALSE(a.NotifyInstalled());
    // After the list has been emptied, the next listener must register afresh, which brings the
    // count to 2.
    a.AddRenderNotify(countCalls, &y);
    EXPECT_EQ(a.added, 2);
    try {
        a.AddRenderNotify(nullptr, &y);
        ADD_FAILURE() << "a null procedure was taken";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), -50);
    }
}

// What a notification throws, and the status the graph is told.
enum class Throw { nothing, memory, integer, status, other };
// Throws the kind asked for, or returns normally for nothing. The integer is a plain int and the
// status travels inside a CAException, so both carry a number of their own to the catcher.
void throwAs(Throw t) {
    switch (t) {
    case Throw::nothing:
        return;
    case Throw::memory:
        throw std::bad_alloc();
    case Throw::integer:
        throw 17;
    case Throw::status:
        throw CAException(-10867);
    case Throw::other:
        throw std::runtime_error("no");
    }
}
struct ThrowCase {
    Throw what;
    OSStatus status;
};
// An int or a CAException comes out as its own number, 17 or -10867. The other two kinds carry no
// status, so a fixed one stands for them: -108 for bad_alloc and -1 for the rest.
const ThrowCase kThrowCases[] = {{Throw::nothing, 0},
                                 {Throw::memory, -108},
                                 {Throw::integer, 17},
                                 {Throw::status, -10867},
                                 {Throw::other, -1}};

// Reads the kind through the pointer at each call, so a test can change what is thrown without
// registering again.
OSStatus throwing(void* ud, uint32_t&, const AudioTimeStamp&, uint32_t, uint32_t,
                  AudioBufferList&) {
    throwAs(*static_cast<Throw*>(ud));
    return 0;
}

TEST(AUVersionAdapter, TheDispatcherTurnsExceptionsIntoStatuses) {
    CountingAdapter a;
    Throw what = Throw::nothing;
    a.AddRenderNotify(throwing, &what);
    AudioBufferList io;
    uint32_t flags = 0;
    for (const ThrowCase& c : kThrowCases) {
        what = c.what;
        EXPECT_EQ(AUVersionAdapter::Dispatch(&a, flags, {}, 0, 16, io), c.status);
    }
    // A null user pointer is answered with a status of its own instead of being followed.
    EXPECT_EQ(AUVersionAdapter::Dispatch(nullptr, flags, {}, 0, 16, io), -114);
}

// A mixer in front of the default output: node 0 and node 1.
struct TestGraph : AUGraphWrapperBase, AUGraphDelegate {
    // Handed out by WantedRenderNotify as the mask of render phases; it has to be set before Open,
    // where the notification is installed.
    uint32_t wanted = 0;
    bool connect = true;
    Throw preThrows = Throw::nothing;
    bool preSilent = false;
    int resets = 0, preRenders = 0;
    std::vector<std::pair<bool, bool>> told; // (started, stopped on request)
    std::vector<uint32_t> counters;
    std::function<void()> onStartImpl;

    TestGraph() { SetDelegate(this); }
    // Closes while the overrides still exist: once the base's destructor runs, virtual calls no
    // longer reach this class.
    ~TestGraph() override {
        if (mGraph) Close();
    }
    // The order fixes the node indices: the mixer comes first and is node 0, the output is node 1.
    // The two hooks below rely on that.
    void AddUnitDesctiptionsTo(UnitDescriptionList& list) override {
        list.push_back(plat::stereoMixerDescription());
        list.push_back(plat::defaultOutputDescription());
    }
    AUNode GetRootOutputNode() override { return GetNode(1); }
    // Names a source for input 0 of the output node and for nothing else, so the walk ends at the
    // mixer. The counter is recorded just when a source is given; refused questions leave no trace
    // in counters.
    bool GetNodeForConnection(AUNode& source, uint32_t& sourceOutput, AUNode destination,
                              uint32_t input, uint32_t counter) override {
        if (!connect || destination != GetNode(1) || input != 0) return false;
        counters.push_back(counter);
        source = GetNode(0);
        sourceOutput = 0;
        return true;
    }
    uint32_t WantedRenderNotify() override { return wanted; }
    void ResetTime() override { ++resets; }
    // The base goes first, so onStartImpl runs when the real start has already been made.
    void StartImpl() override {
        AUGraphWrapperBase::StartImpl();
        if (onStartImpl) onStartImpl();
    }
    // Counts before throwing, so a call that throws is counted too, but leaves silent as it was.
    void PreRender(const AudioTimeStamp&, uint32_t, uint32_t, AudioBufferList&,
                   bool& silent) override {
        ++preRenders;
        throwAs(preThrows);
        silent = preSilent;
    }
    // Told from the threads that start and stop the graph.
    std::mutex toldMutex;
    void GraphDidStart(AUGraphWrapperBase*) override {
        std::lock_guard lock(toldMutex);
        told.push_back({true, false});
    }
    void GraphDidStop(AUGraphWrapperBase*, bool onRequest) override {
        std::lock_guard lock(toldMutex);
        told.push_back({false, onRequest});
    }
};

using GraphWrapper = enginetest::SinkFixture;

TEST_F(GraphWrapper, ANotifyOfZeroInstallsNothing) {
    for (uint32_t wanted : {0u, 4u}) {
        TestGraph g;
        g.wanted = wanted;
        g.Open();
        EXPECT_EQ(g.NotifyInstalled(), wanted != 0) << wanted;
        g.Close();
        EXPECT_FALSE(g.NotifyInstalled());
    }
}

// Connected means that the connecting step has been done, not that a connection exists: here the
// hook refuses each input and the count stays 0.
TEST_F(GraphWrapper, ConnectNodesWithoutSourcesStillUpdatesAndIsConnected) {
    TestGraph g;
    g.connect = false;
    g.Open();
    g.Initialize();
    EXPECT_TRUE(g.IsConnected());
    EXPECT_EQ(g.GetNumberOfConnections(), 0u);
    g.Uninitialize();
    EXPECT_FALSE(g.IsConnected());
}

TEST_F(GraphWrapper, ConnectNodesWalksBackFromTheOutput) {
    TestGraph g;
    g.Open();
    g.Initialize();
    EXPECT_EQ(g.counters, std::vector<uint32_t>{0});
    ASSERT_EQ(g.GetNumberOfConnections(), 1u);
    // Both start at values the right answer cannot have, so a lookup that wrote nothing would fail
    // here.
    AUNode source = -1;
    uint32_t output = 9;
    g.FindConnectionSource(g.GetNode(1), 0, source, output);
    EXPECT_EQ(source, g.GetNode(0));
    EXPECT_EQ(output, 0u);
    // A node without a recorded source must leave the caller's variable alone.
    AUNode untouched = 42;
    g.FindConnectionSource(g.GetNode(0), 0, untouched, output);
    EXPECT_EQ(untouched, 42);
    // The output unit is really fed by the mixer.
    plat::UnitConnection c;
    uint32_t size = sizeof c;
    g.GetNodeUnit(g.GetNode(1))->getProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput,
                                             0, &c, size);
    EXPECT_EQ(c.sourceUnit, g.GetNodeUnit(g.GetNode(0))->handle());
}

// The pushed state holds open, initialised and running together. Close takes down all three, and
// one PopState has to climb back through them and leave the stack empty.
TEST_F(GraphWrapper, PushedStatesComeBackAfterClose) {
    TestGraph g;
    g.PopState(); // empty: nothing happens
    EXPECT_FALSE(g.IsOpen());
    g.Open();
    g.Initialize();
    g.Start();
    g.PushState();
    g.Close();
    EXPECT_FALSE(g.IsOpenImpl() || g.IsInitializedImpl() || g.IsRunningImpl());
    g.PopState();
    EXPECT_TRUE(g.IsOpen() && g.IsInitialized() && g.IsRunning());
    EXPECT_EQ(g.StateDepth(), 0u);
    play(2);
    EXPECT_GT(g.GetCPULoad(), 0.f);
}

TEST_F(GraphWrapper, AStopAtTheEndRewindsTheNextStartAndAStopOnRequestDoesNot) {
    TestGraph g;
    g.Open();
    g.Initialize();
    g.Start();
    g.Stop();
    EXPECT_FALSE(g.IsTimeResetPending());
    g.Start();
    EXPECT_EQ(g.resets, 0);
    // Marks the coming stop as one at the end: it is told with onRequest false and leaves a rewind
    // pending. The next Start uses that up with one ResetTime and clears both flags.
    g.SetReachedEnd(true);
    g.Stop();
    EXPECT_TRUE(g.IsTimeResetPending());
    g.Start();
    EXPECT_EQ(g.resets, 1);
    EXPECT_FALSE(g.HasReachedEnd());
    EXPECT_FALSE(g.IsTimeResetPending());
    using Told = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(g.told, (Told{{true, false}, {false, true}, {true, false}, {false, false},
                            {true, false}}));
    // With the delegate disabled the stop still happens but is not told, so the list stays at five
    // entries.
    g.SetDelegateEnabled(false);
    g.Stop();
    EXPECT_EQ(g.told.size(), 5u);
}

// A format change stops a running graph and starts it again, but only when
// its owner still wants it playing: a player whose stop was asked for runs
// on for its fade-out (or until it leaves its root), and must not come back
// then, playing what it held.
TEST_F(GraphWrapper, AFormatChangeStartsAgainOnlyAGraphItsOwnerWantsPlaying) {
    struct Case {
        const char* name;
        bool stopAsked;
        bool runsAfter;
    };
    for (const Case& c : {Case{"playing", false, true}, Case{"its stop asked for", true, false}}) {
        SCOPED_TRACE(c.name);
        TestGraph g;
        g.Open();
        g.Initialize();
        g.Start();
        // Withdraws the request alone; the graph itself goes on running, as the assertion below
        // confirms.
        if (c.stopAsked) g.SetStartRequested(false);
        ASSERT_TRUE(g.IsRunning());
        // The first Start has already been told, so the restart is measured as a difference: one
        // more start if playing, none if the stop was asked for.
        const size_t startsBefore = size_t(std::count(g.told.begin(), g.told.end(), std::pair{true, false}));
        g.ReapplyStreamFormats();
        EXPECT_EQ(g.IsRunning(), c.runsAfter);
        EXPECT_EQ(g.IsStartRequested(), c.runsAfter);
        EXPECT_TRUE(g.IsConnected());
        const size_t starts = size_t(std::count(g.told.begin(), g.told.end(), std::pair{true, false}));
        EXPECT_EQ(starts - startsBefore, c.runsAfter ? 1u : 0u);
    }
}

// A Start that throws must leave no trace: no request, condition 0 and a free guard. A guard still
// held would block the next action from another thread.
TEST_F(GraphWrapper, AFailedStartPutsTheRequestBack) {
    TestGraph g;
    g.Open();
    // Not initialised: the graph refuses to start.
    try {
        g.Start();
        ADD_FAILURE() << "started";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), plat::kUnitErrUninitialized);
    }
    EXPECT_FALSE(g.IsStartRequested());
    EXPECT_EQ(g.ActionGuard().mCondition.load(), 0u);
    EXPECT_TRUE(g.ActionGuard().IsFree());
}

TEST_F(GraphWrapper, AStartAgainstAHeldGuardGoesOnAfterItsWaitAndAStopMeetsItSafely) {
    TestGraph g;
    g.Open();
    g.Initialize();
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    std::atomic<bool> release{false};
    // Set before the starter thread exists, because that thread reads it. The flag changes under
    // m, so the wait below cannot miss the signal.
    g.onStartImpl = [&] {
        std::lock_guard lock(m);
        started = true;
        cv.notify_all();
    };
    // Another thread is starting a player: it holds the action guard at
    // condition 1 and waits on it (which lets the lock go while it waits).
    CAConditionGuard& guard = g.ActionGuard();
    std::thread holder([&] {
        guard.Lock();
        guard.mCondition = 1;
        while (!release) guard.Wait();
        guard.Unlock();
    });
    while (guard.mCondition.load() != 1) std::this_thread::yield();

    // Taken before the starter is launched, so the measured time covers its whole wait. A start
    // that ignored condition 1 would normally arrive well before 50 ms.
    const auto t0 = std::chrono::steady_clock::now();
    std::thread starter([&] { g.Start(); });
    {
        // Waits for StartImpl, not for Start to return, so the stopper can meet a start that is
        // still finishing.
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return started; });
    }
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    // A stop from a third thread meets the start that went on without the lock.
    std::thread stopper([&] { g.Stop(); });
    starter.join();
    stopper.join();
    // The flag is set before the notification, so the woken holder leaves its loop. Taking the
    // lock keeps the notification from falling between the holder's check and its wait.
    release = true;
    guard.Lock();
    guard.NotifyAll();
    guard.Unlock();
    holder.join();
    EXPECT_FALSE(g.IsRunning());
    EXPECT_FALSE(g.IsStartRequested());
    EXPECT_EQ(g.ActionGuard().mCondition.load(), 0u);
}

TEST_F(GraphWrapper, FreeAllGuardsLeavesAGuardAnotherThreadHolds) {
    TestGraph g;
    g.ActionGuard().Lock();
    g.ActionGuard().mCondition = 2;
    // Disabling the guards clears the condition without unlocking, so this thread still has to
    // unlock before the other one can take the guard.
    g.SetGuardsEnabled(false); // this thread holds it: condition 0, still held
    EXPECT_EQ(g.ActionGuard().mCondition.load(), 0u);
    EXPECT_TRUE(g.ActionGuard().IsOwnedByCurrentThread());
    g.ActionGuard().Unlock();
    std::atomic<bool> held{false}, done{false};
    std::thread other([&] {
        g.ActionGuard().Lock();
        g.ActionGuard().mCondition = 2;
        // Raised after the condition is set, so the main thread calls FreeAllGuards with the 2
        // already in place.
        held = true;
        while (!done) std::this_thread::yield();
        g.ActionGuard().Unlock();
    });
    while (!held) std::this_thread::yield();
    g.FreeAllGuards();
    EXPECT_EQ(g.ActionGuard().mCondition.load(), 2u);
    done = true;
    other.join();
}

// The same throwing hook is tried twice. Before Open it must not be reached, so each case answers
// 0; after Open each case answers its own status.
TEST_F(GraphWrapper, TheGraphNotificationCallsTheHooksAndTurnsExceptionsIntoStatuses) {
    TestGraph g;
    g.wanted = plat::kRenderPreRender;
    AudioBufferList io;
    for (const ThrowCase& c : kThrowCases) {
        g.preThrows = c.what;
        uint32_t flags = plat::kRenderPreRender;
        EXPECT_EQ(AUGraphWrapperBase::GraphNotification(&g, flags, {}, 0, 16, io), 0)
            << "not yet open: nothing wanted";
    }
    g.Open();
    for (const ThrowCase& c : kThrowCases) {
        g.preThrows = c.what;
        uint32_t flags = plat::kRenderPreRender;
        EXPECT_EQ(AUGraphWrapperBase::GraphNotification(&g, flags, {}, 0, 16, io), c.status);
    }
    g.preThrows = Throw::nothing;
    g.preSilent = true;
    uint32_t flags = plat::kRenderPreRender;
    AUGraphWrapperBase::GraphNotification(&g, flags, {}, 0, 16, io);
    EXPECT_NE(flags & plat::kRenderOutputIsSilence, 0u);
    const int before = g.preRenders;
    // flags still carries the silence bit from the call before, which makes this one skip the
    // hook; the post-render call is skipped because the mask lacks that phase. Hence the count
    // does not move.
    AUGraphWrapperBase::GraphNotification(&g, flags, {}, 0, 16, io); // already silent
    uint32_t post = plat::kRenderPostRender;                          // not wanted
    AUGraphWrapperBase::GraphNotification(&g, post, {}, 0, 16, io);
    EXPECT_EQ(g.preRenders, before);
    EXPECT_EQ(AUGraphWrapperBase::GraphNotification(nullptr, flags, {}, 0, 16, io), -114);
}

TEST_F(GraphWrapper, ANodeWithoutAUnitIsAnError) {
    TestGraph g;
    g.Open();
    g.Close();
    // Close has taken the graph away, so asking for the count must throw rather than answer 0.
    try {
        g.GetNodeCount();
        ADD_FAILURE() << "no graph, yet an answer";
    } catch (const CAException& e) {
        EXPECT_EQ(e.status(), -114);
    }
}

} // namespace
