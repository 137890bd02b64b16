/*
 * Drives RunLoop with two kinds of clock. The VirtualLoop tests hold a loop over a virtual clock,
 * where a wait jumps time forward, so exact fire times in microseconds can be asserted. The
 * main-loop test works on state shared by the whole process and therefore hands the loop a steady
 * clock again at its end. The RealLoop tests let time really pass, to check that another thread
 * can end a wait and that a limit does so too.
 */
#include "platform/core/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using plat::Clock;
using plat::RunLoop;
using plat::RunLoopTimer;

namespace {

// GoogleTest builds a new fixture for each test, so clock time and timers do not carry over.
// `clock` must stay declared before `loop`, because members are initialised in that order and the
// loop is built from the clock.
struct VirtualLoop : ::testing::Test {
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    RunLoop loop{clock};
};

TEST_F(VirtualLoop, RepeatingTimerFiresOnItsIntervalsWithoutRealWaiting) {
    std::vector<int64_t> fires;
    auto timer = std::make_shared<RunLoopTimer>(
        0us, 5000us, [&](RunLoopTimer&) { fires.push_back(clock->now().count()); });
    loop.addTimer(timer, plat::kCommonModes);
    // The limit is inclusive: a timer due exactly at 20000 still fires before the run times out,
    // which gives 20000 / 5000 + 1 = 5 fires.
    EXPECT_EQ(loop.runUntil(plat::kDefaultMode, 20000us, nullptr), RunLoop::Result::TimedOut);
    EXPECT_EQ(fires, (std::vector<int64_t>{0, 5000, 10000, 15000, 20000}));
}

TEST_F(VirtualLoop, TimersFireOnlyInTheirModes) {
    int common = 0, modal = 0, other = 0;
    // Makes "modal" a common mode before the timer for the common modes is added. That timer then
    // runs in "modal" at 0, 1000 and 2000, just like the one added to "modal" by name.
    loop.addCommonMode("modal");
    loop.addTimer(std::make_shared<RunLoopTimer>(0us, 1000us, [&](RunLoopTimer&) { ++common; }),
                  plat::kCommonModes);
    loop.addTimer(std::make_shared<RunLoopTimer>(0us, 1000us, [&](RunLoopTimer&) { ++modal; }),
                  "modal");
    loop.addTimer(std::make_shared<RunLoopTimer>(0us, 1000us, [&](RunLoopTimer&) { ++other; }),
                  "tracking");
    loop.runUntil("modal", 2000us, nullptr);
    EXPECT_EQ(common, 3);
    EXPECT_EQ(modal, 3);
    EXPECT_EQ(other, 0);
}

TEST_F(VirtualLoop, LateTimerFiresOnceAndOneShotTimerLeaves) {
    int repeating = 0, once = 0;
    loop.addTimer(std::make_shared<RunLoopTimer>(0us, 1000us, [&](RunLoopTimer&) { ++repeating; }),
                  plat::kDefaultMode);
    loop.addTimer(std::make_shared<RunLoopTimer>(500us, 0us, [&](RunLoopTimer&) { ++once; }),
                  plat::kDefaultMode);
    // Time passes while the loop is not running, so the repeating timer has missed its times from
    // 0 to 10000. It fires once for all of them, not eleven times. The limit of the next run
    // equals the present time, so that run has nothing to wait for.
    clock->advance(10500us);
    loop.runUntil(plat::kDefaultMode, 10500us, nullptr);
    EXPECT_EQ(repeating, 1);
    EXPECT_EQ(once, 1);
    loop.runUntil(plat::kDefaultMode, 12000us, nullptr);
    EXPECT_EQ(once, 1);
    // The interval of 0 made the second timer a one-shot, which leaves the loop after firing. The
    // one timer counted here is the repeating one.
    EXPECT_EQ(loop.timerCount(), 1u);
}

TEST_F(VirtualLoop, TimerCallbackMayInvalidateItselfAndStopTheRun) {
    int fires = 0;
    auto timer = std::make_shared<RunLoopTimer>(0us, 1000us, [&](RunLoopTimer& t) {
        if (++fires == 3) t.invalidate();
    });
    loop.addTimer(timer, plat::kDefaultMode);
    // With no time limit, the predicate is what ends this run. It turns true after the fires at 0,
    // 1000 and 2000, the last of which also invalidates the timer from inside its own callback.
    EXPECT_EQ(loop.runUntil(plat::kDefaultMode, RunLoop::kForever, [&] { return fires == 3; }),
              RunLoop::Result::Stopped);
    // Nothing is left that could ever be due: a wait for ever ends at once.
    EXPECT_EQ(loop.runUntil(plat::kDefaultMode, RunLoop::kForever, nullptr),
              RunLoop::Result::TimedOut);
    EXPECT_EQ(fires, 3);
}

// Plays input at preset times. `times` must be in ascending order, since only its front is looked
// at. `delivered` records the clock at delivery, not the scripted time, so equal lists prove that
// the loop woke exactly on time.
struct ScriptedSource : plat::RunLoopSource {
    Clock& clock;
    std::vector<int64_t> times;
    std::vector<int64_t> delivered;
    explicit ScriptedSource(Clock& c) : clock(c) {}
    bool poll() override {
        bool any = false;
        while (!times.empty() && times.front() <= clock.now().count()) {
            delivered.push_back(clock.now().count());
            times.erase(times.begin());
            any = true;
        }
        return any;
    }
    std::optional<Clock::Micros> nextReadyTime() const override {
        // An empty script has no next time, so the source gives the loop nothing further to wait
        // for.
        if (times.empty()) return std::nullopt;
        return Clock::Micros{times.front()};
    }
};

TEST_F(VirtualLoop, WaitJumpsToScriptedInput) {
    ScriptedSource source(*clock);
    source.times = {700, 2500};
    loop.addSource(&source);
    loop.runUntil(plat::kDefaultMode, RunLoop::kForever,
                  [&] { return source.delivered.size() == 2; });
    EXPECT_EQ(source.delivered, (std::vector<int64_t>{700, 2500}));
    // The loop was given a raw pointer to a local that dies before the fixture's loop does, so it
    // has to be taken out here.
    loop.removeSource(&source);
}

// A reset of the main loop starts it over the new clock without its timers
// or extra common modes, but it is the same loop and keeps polling the
// sources its owners added.
TEST(MainLoop, ResetKeepsTheLoopAndItsSources) {
    struct CountingSource : plat::RunLoopSource {
        int polls = 0;
        bool poll() override {
            ++polls;
            return false;
        }
    } source;
    RunLoop::resetMain(std::make_shared<plat::VirtualClock>());
    RunLoop& before = RunLoop::main();
    before.addSource(&source);
    before.addCommonMode("modal");
    before.addTimer(std::make_shared<RunLoopTimer>(0us, 1000us, [](RunLoopTimer&) {}),
                    plat::kCommonModes);

    auto clock = std::make_shared<plat::VirtualClock>();
    RunLoop::resetMain(clock);
    EXPECT_EQ(&RunLoop::main(), &before);
    EXPECT_EQ(&RunLoop::main().clock(), clock.get());
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    bool fired = false;
    RunLoop::main().addTimer(
        std::make_shared<RunLoopTimer>(0us, 0us, [&](RunLoopTimer&) { fired = true; }),
        plat::kCommonModes);
    // "modal" is no longer common: nothing can come due in it, so the loop
    // makes one turn and ends.
    RunLoop::main().runUntil("modal", RunLoop::kForever, nullptr);
    EXPECT_FALSE(fired);
    // `poll` reports no input and the count goes up once a turn, so 1 shows both that the source
    // survived the reset and that the loop did not spin.
    EXPECT_EQ(source.polls, 1);
    RunLoop::main().runUntil(plat::kDefaultMode, RunLoop::kForever, [&] { return fired; });
    EXPECT_TRUE(fired);
    // The main loop outlives this test, while `source` is a local.
    RunLoop::main().removeSource(&source);
    RunLoop::resetMain(std::make_shared<plat::SteadyClock>());
}

TEST(RealLoop, AnotherThreadWakesAnEndlessWait) {
    RunLoop loop(std::make_shared<plat::SteadyClock>());
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        std::this_thread::sleep_for(20ms);
        // The flag is set before the wake-up, so the predicate finds it true when the loop wakes.
        // In the other order the loop could check too early and go back to waiting.
        posted = true;
        loop.wakeUp();
    });
    EXPECT_EQ(loop.runUntil(plat::kDefaultMode, RunLoop::kForever, [&] { return posted.load(); }),
              RunLoop::Result::Stopped);
    poster.join();
}

TEST(RealLoop, TimeOutEndsTheWait) {
    RunLoop loop(std::make_shared<plat::SteadyClock>());
    const auto start = loop.now();
    EXPECT_EQ(loop.runUntil(plat::kDefaultMode, start + 10ms, nullptr), RunLoop::Result::TimedOut);
    // 10 ms are 10000 microseconds. Only the lower bound is checked, because a busy machine may
    // wake the thread late.
    EXPECT_GE((loop.now() - start).count(), 10000);
}

} // namespace
