/*
 * Checks when timers fire, what they post, and when they join or leave the input list, all on a
 * clock the tests advance by hand. An idle pass over the list lets due timers post to the global
 * queue, and a drain then delivers to the owner, so firing and hearing are separate steps. Tests
 * mostly use idleAt, which does both, and call IdleAll directly where a message has to stay
 * queued. Random timers are made predictable by presetting the fractions they draw.
 */
#include "framework/events/RTimer.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/global/RandomSource.h"
#include "framework/tests/events/EventTestSetup.h"

#include <vector>

namespace {

using namespace Pictorion;

// Keeps a copy of each message, so its fields can still be checked after delivery is over.
struct Recorder : CListener {
    std::vector<RMessage> got;
    void ListenToMessage(RMessage& m, int) override { got.push_back(m); }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (const RMessage& m : got)
            out.push_back(m.messageId);
        return out;
    }
};

constexpr uint32_t kTick = fourCC("tick");

struct Timers : HeadlessToolbox {
    RInputObjectList inputs;
    Recorder owner;

    void SetUp() override {
        HeadlessToolbox::SetUp();
        startIdleList(inputs);
    }
    void TearDown() override {
        // Clears the global pointer to the fixture's list before that list is destroyed.
        SetMainInputList(nullptr);
        HeadlessToolbox::TearDown();
    }
    // The main window's idle pass at `ms` on the framework clock, then a
    // drain of the queue; answers how many timer messages the owner got.
    size_t idleAt(uint32_t ms) {
        const uint32_t now = wkxMilliseconds();
        // The clock only moves forward. A time already reached leaves it alone, so repeated calls
        // with the same ms make several idle passes at one moment.
        if (ms > now) advanceMs(int(ms - now));
        const size_t before = owner.got.size();
        idlePass(inputs);
        return owner.got.size() - before;
    }
    void setActiveAt(uint32_t ms, bool active) {
        // Unlike idleAt this has no check, so ms must not lie behind the clock.
        advanceMs(int(ms - wkxMilliseconds()));
        inputs.ActivateAll(active);
    }
};

TEST_F(Timers, OneShotPostsOnceAtTheFirstIdleAtOrAfterItsDueTimeThenStops) {
    // The owner is the target of the tick message without being added as a listener; stopWatcher,
    // added below, hears the timer's broadcasts instead.
    RTimer timer(&owner, RTimer::kOneShot, kTick, nullptr, 7);
    Recorder stopWatcher;
    timer.AddListener(&stopWatcher);
    timer.Start(500, 0, nullptr, 0);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(inputs.Contains(&timer));
    EXPECT_EQ(timer.EventMask(), RTimer::kIdleMask);

    EXPECT_EQ(idleAt(499), 0u);
    // The idle pass only posts; the owner hears nothing before the drain.
    advanceMs(1);
    // Idles by hand because idleAt would also drain, and the message must be seen waiting in the
    // queue first.
    inputs.IdleAll(wkxMilliseconds());
    EXPECT_TRUE(owner.got.empty());
    EXPECT_EQ(wkMessageQueue::Global().PendingCount(), 1u);
    wkDispatcher::DispatchPending();
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].messageId, kTick);
    EXPECT_EQ(owner.got[0].value, 7);
    EXPECT_EQ(owner.got[0].sender, static_cast<RSender*>(&timer));
    EXPECT_EQ(owner.got[0].target, &owner);

    EXPECT_FALSE(timer.IsRunning());
    // The stop notice reaches the added listener, while the owner has heard just the one tick.
    EXPECT_EQ(stopWatcher.ids(), std::vector<uint32_t>{RTimer::kStopMessage});
    EXPECT_EQ(idleAt(1000), 0u);
    EXPECT_EQ(idleAt(5000), 0u);
}

TEST_F(Timers, ModeFlagsDecideWhatHappensAfterFiring) {
    struct Case {
        uint32_t mode;
        size_t firesBy1000; // period 300: due at 300, 600, 900
    };
    // The third case sets both flags and still fires once: one-shot wins over periodic.
    for (const Case c : {Case{RTimer::kOneShot, 1}, Case{RTimer::kPeriodic, 3},
                         Case{RTimer::kOneShot | RTimer::kPeriodic, 1}}) {
        SCOPED_TRACE(c.mode);
        // The expected counts assume a clock at 0 and an empty list, so each case sets up the
        // fixture again instead of going on from 1000.
        SetUp();
        RTimer timer(&owner, c.mode, kTick, nullptr, 0);
        timer.Start(300, 0, nullptr, 0);
        size_t fires = 0;
        // Steps of 100 land exactly on 300, 600 and 900, so a periodic timer never falls behind
        // and fires once at each.
        for (uint32_t t = 100; t <= 1000; t += 100)
            fires += idleAt(t);
        EXPECT_EQ(fires, c.firesBy1000);
        owner.got.clear();
        TearDown();
    }
}

TEST_F(Timers, APauseOfTwoSecondsInTheMiddleOfAPeriodDelaysTheFiringByTwoSeconds) {
    RTimer timer(&owner, RTimer::kPeriodic, kTick, nullptr, 0);
    timer.Start(1000, 0, nullptr, 0);
    // Due at 1000, the timer is paused with 500 ms to go. Resuming at 2500 adds the 2000 ms of the
    // pause, giving 3000, again 500 ms away.
    setActiveAt(500, false);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(idleAt(1500), 0u); // paused: due or not, nothing
    setActiveAt(2500, true);
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.DueTime(), 3000u);
    EXPECT_EQ(idleAt(2999), 0u);
    EXPECT_EQ(idleAt(3000), 1u);
    // The next period counts from the shifted due time: 3000 + 1000.
    EXPECT_EQ(timer.DueTime(), 4000u);
}

TEST_F(Timers, ActivatingATimerThatWasNotPausedLeavesItsDueTimeAlone) {
    // Starting late makes a wrong shift show: measured from a pause time of 0, activation at 5100
    // would push the due time far beyond 5500.
    advanceMs(5000);
    RTimer timer(&owner, RTimer::kOneShot, kTick, nullptr, 0);
    timer.Start(500, 0, nullptr, 0);
    setActiveAt(5100, true);
    EXPECT_EQ(timer.DueTime(), 5500u);
    EXPECT_EQ(idleAt(5500), 1u);
}

TEST_F(Timers, ShiftDueTimeAddsTheTimeSincePausing) {
    RTimer timer(&owner, RTimer::kPeriodic, kTick, nullptr, 0);
    timer.Start(100, 0, nullptr, 0);
    setActiveAt(40, false);
    // Paused at 40 and asked at 290, the shift is 250. It is both returned and added to the due
    // time: 100 + 250 = 350.
    EXPECT_EQ(timer.ShiftDueTime(290), 250u);
    EXPECT_EQ(timer.DueTime(), 350u);
}

TEST_F(Timers, APeriodicTimerThatFellBehindFiresOncePerIdleCallUntilItCatchesUp) {
    RTimer timer(&owner, RTimer::kPeriodic, kTick, nullptr, 0);
    timer.Start(100, 0, nullptr, 0);
    // Firing adds one period to the old due time, not to the current time. At 350 the due times
    // 100, 200 and 300 have passed, so three passes fire once each and the fourth finds 400 still
    // ahead.
    EXPECT_EQ(idleAt(350), 1u);
    EXPECT_EQ(idleAt(350), 1u);
    EXPECT_EQ(idleAt(350), 1u);
    EXPECT_EQ(idleAt(350), 0u); // due time 400 now
    EXPECT_EQ(idleAt(400), 1u);
}

TEST_F(Timers, StartKeepsTheMessageFieldsItIsGivenAsZero) {
    int first = 0, second = 0;
    RTimer timer(&owner, RTimer::kPeriodic, kTick, &first, 3);
    // After the period come message id, data and value. A zero or null in any of them keeps what
    // the timer already has, so Start cannot set the value back to 0.
    timer.Start(100, 0, nullptr, 0);
    EXPECT_EQ(timer.MessageId(), kTick);
    EXPECT_EQ(timer.MessageData(), &first);
    EXPECT_EQ(timer.MessageValue(), 3);
    timer.Start(100, fourCC("next"), &second, 0);
    EXPECT_EQ(timer.MessageId(), fourCC("next"));
    EXPECT_EQ(timer.MessageData(), &second);
    EXPECT_EQ(timer.MessageValue(), 3);
    // Negative values count as given; only zero means "keep".
    timer.Start(100, 0, nullptr, -2);
    EXPECT_EQ(timer.MessageValue(), -2);
    ASSERT_EQ(idleAt(100), 1u);
    EXPECT_EQ(owner.got[0].messageId, fourCC("next"));
    EXPECT_EQ(owner.got[0].data, &second);
    EXPECT_EQ(owner.got[0].value, -2);
}

TEST_F(Timers, RestartingARunningTimerMovesItsDueTimeWithoutRegisteringTwice) {
    RTimer timer(&owner, RTimer::kOneShot, kTick, nullptr, 0);
    timer.Start(500, 0, nullptr, 0);
    advanceMs(400);
    // Restarting at 400 replaces the due time of 500 with 400 + 500 = 900, and the pass at 500
    // confirms that the old one is void.
    timer.Start(500, 0, nullptr, 0);
    EXPECT_EQ(timer.DueTime(), 900u);
    EXPECT_EQ(inputs.Objects().size(), 1u);
    EXPECT_EQ(idleAt(500), 0u);
    EXPECT_EQ(idleAt(900), 1u);
}

TEST_F(Timers, StopMessagesFromOthersTakeAStoppedTimerOffTheInputList) {
    CBroadcaster other(fourCC("othr"));
    RTimer timer(&owner, RTimer::kPeriodic, kTick, nullptr, 0);
    // The timer itself listens to other, which is how a broadcast from elsewhere can reach it.
    other.AddListener(&timer);
    timer.Start(100, 0, nullptr, 0);
    RMessage stop(RTimer::kStopMessage, nullptr, 0);
    other.BroadcastMessage(stop, 0);
    EXPECT_TRUE(inputs.Contains(&timer)); // still running: stays
    // Stop alone leaves the timer registered. Removal takes a stop message arriving while it is
    // not running, so the same broadcast that was ignored above now works.
    timer.Stop();
    EXPECT_TRUE(inputs.Contains(&timer));
    other.BroadcastMessage(stop, 0);
    EXPECT_FALSE(inputs.Contains(&timer));
    RMessage unrelated(fourCC("else"), nullptr, 0);
    other.BroadcastMessage(unrelated, 0);
    // Started again, it registers again.
    timer.Start(100, 0, nullptr, 0);
    EXPECT_TRUE(inputs.Contains(&timer));
}

TEST_F(Timers, ADeceasedMessageDeletesTheTimer) {
    CBroadcaster other(fourCC("othr"));
    // Must be allocated with new, because the deceased message makes the timer delete itself.
    // After that broadcast the pointer may not be dereferenced.
    auto* timer = new RTimer(&owner, RTimer::kPeriodic, kTick, nullptr, 0);
    other.AddListener(timer);
    timer->Start(100, 0, nullptr, 0);
    EXPECT_EQ(idleAt(100), 1u);
    // A message it posted is still queued when it goes.
    advanceMs(100);
    inputs.IdleAll(wkxMilliseconds());
    RMessage deceased(RTimer::kDeceasedMessage, nullptr, 0);
    other.BroadcastMessage(deceased, 0);
    EXPECT_TRUE(inputs.Objects().empty());
    EXPECT_EQ(other.IndexOfListener(timer), -1);
    // The second tick, posted at 200 but not drained, went with its sender, so the owner's count
    // stays at 1.
    wkDispatcher::DispatchPending();
    EXPECT_EQ(owner.got.size(), 1u);
}

TEST_F(Timers, RandomPeriodsAreWhole100msStepsBetweenTheRoundedDownBounds) {
    RandomPeriodicTimer timer(&owner, kTick, nullptr, 0);
    EXPECT_EQ(timer.Mode(), RTimer::kPeriodic);
    RandomSource& random = GetRandomSource();
    // Fractions are taken last first: 0 gives the least, 1 the greatest.
    random.PushPreset(0.5f);
    random.PushPreset(1.0f);
    random.PushPreset(0.0f);
    // Bounds of 250 and 990 become 2 and 9 units of 100 ms. The start draws 0.0, the last preset
    // pushed: 2 units, due at 200.
    timer.StartRandom(250, 990, 0, nullptr, 0);
    EXPECT_EQ(timer.LeastUnits(), 2u);
    EXPECT_EQ(timer.GreatestUnits(), 9u);
    EXPECT_EQ(timer.DueTime(), 200u);
    timer.Rearm();
    // Fraction 1.0 would give 2 + 8 = 10 units by the formula below, but the result is held to the
    // greatest, 9: 200 + 900 = 1100.
    EXPECT_EQ(timer.DueTime(), 1100u);
    timer.Rearm();
    EXPECT_EQ(timer.DueTime(), 1700u); // 2 + floor(8 x 0.5) units
}

TEST_F(Timers, RandomPeriodsStayInsideTheirBounds) {
    RandomPeriodicTimer timer(&owner, kTick, nullptr, 0);
    RandomSource& random = GetRandomSource();
    // Presets are served before real random numbers, and the source is shared between tests, so
    // leftovers are used up first.
    while (random.PresetCount())
        random.NextFraction();
    // A fixed seed makes random() give the same sequence on every run.
    srandom(17);
    timer.StartRandom(250, 990, 0, nullptr, 0);
    std::vector<bool> seen(10, false);
    for (int i = 0; i < 400; ++i) {
        const uint32_t before = timer.DueTime();
        timer.Rearm();
        const uint32_t period = timer.DueTime() - before;
        // These assertions end the test on failure, so the index into seen below stays between 2
        // and 9.
        ASSERT_EQ(period % 100, 0u);
        ASSERT_GE(period, 200u);
        ASSERT_LE(period, 900u);
        seen[period / 100] = true;
    }
    // Eight values over 400 draws: with even odds, the chance of missing a given one is (7/8)^400,
    // practically nil.
    for (int units = 2; units <= 9; ++units)
        EXPECT_TRUE(seen[size_t(units)]) << units;
}

TEST_F(Timers, StartOnARandomTimerDoesNothing) {
    RandomPeriodicTimer timer(&owner, kTick, nullptr, 0);
    // Only StartRandom starts this kind of timer. Start is ignored as a whole, so even the new
    // message id is not taken over.
    timer.Start(100, fourCC("next"), nullptr, 0);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(inputs.Contains(&timer));
    EXPECT_EQ(timer.MessageId(), kTick);
    EXPECT_EQ(idleAt(1000), 0u);
}

TEST_F(Timers, RandomTimersFireAtTheirDrawnPeriods) {
    RandomPeriodicTimer timer(&owner, kTick, nullptr, 0);
    RandomSource& random = GetRandomSource();
    random.PushPreset(1.0f);
    random.PushPreset(0.0f);
    timer.StartRandom(100, 300, 0, nullptr, 0); // first period 100
    EXPECT_EQ(idleAt(99), 0u);
    // The next period is drawn at the moment of firing, so this preset has to be in place before
    // the pass at 100. It gives 3 units: 100 + 300 = 400.
    random.PushPreset(1.0f); // next period 300
    EXPECT_EQ(idleAt(100), 1u);
    EXPECT_EQ(timer.DueTime(), 400u);
}

} // namespace
