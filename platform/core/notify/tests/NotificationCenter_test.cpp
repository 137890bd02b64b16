/*
 * Checks which observers hear a post and in what order, and how queued work reaches a run loop.
 * The notification tests each use a fresh center and record the calls made before post() returns.
 * The queue tests drive runUntil() with a done function that waits for a result or counts turns.
 */
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/notify/RunLoopQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace plat;

TEST(NotificationCenter, MatchesByNameAndObject) {
    NotificationCenter center;
    int objectA = 0, objectB = 0;
    std::vector<std::string> calls;
    auto record = [&](const char* who) {
        return [&calls, who](const Notification& n) { calls.push_back(std::string(who) + ":" + n.name); };
    };
    center.addObserver("ping", {}, record("anyObject"));
    center.addObserver("", {}, record("anything"));
    center.addObserver("ping", &objectA, record("onlyA"));
    center.addObserver("ping", std::string("Daubery"), record("named"));

    center.post("ping", &objectB);
    center.post("ping", &objectA);
    center.post("ping", std::string("Daubery"));
    center.post("pong", std::string("Other"));
    // The whole sequence is compared, so order within a post counts too: matching observers answer
    // in the order they were added.
    const std::vector<std::string> expected = {
        "anyObject:ping", "anything:ping",                   // object B
        "anyObject:ping", "anything:ping", "onlyA:ping",     // object A
        "anyObject:ping", "anything:ping", "named:ping",     // the named object
        "anything:pong"};
    EXPECT_EQ(calls, expected);
}

TEST(NotificationCenter, ChangesDuringAPost) {
    NotificationCenter center;
    std::vector<int> calls;
    NotificationCenter::Token second = 0;
    center.addObserver("n", {}, [&](const Notification&) {
        calls.push_back(1);
        // second is captured by reference: it is still 0 when this lambda is made, but holds the
        // real token by the time post() runs it.
        center.removeObserver(second);
        center.addObserver("n", {}, [&](const Notification&) { calls.push_back(3); });
    });
    second = center.addObserver("n", {}, [&](const Notification&) { calls.push_back(2); });
    center.post("n");
    // Observer 2 is removed before its turn and is not called; observer 3, added during the post,
    // waits for the next one.
    EXPECT_EQ(calls, std::vector<int>{1});
    calls.clear();
    center.post("n");
    // The first observer adds another 3 during this post as well, yet only the one from the
    // earlier post is heard: {1, 3}, not {1, 3, 3}.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NotificationCenter, RegistrationEndsWithItsOwner) {
    NotificationCenter center;
    int count = 0;
    {
        ObserverRegistration registration(
            center, center.addObserver("n", {}, [&](const Notification&) { ++count; }));
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(RunLoopQueue, RunsWorkFromAnotherThreadOnTheLoop) {
    RunLoop loop(std::make_shared<SteadyClock>());
    RunLoopQueue queue(loop);
    std::vector<int> order;
    const auto loopThread = std::this_thread::get_id();
    bool onLoopThread = true;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            queue.post([&, i] {
                order.push_back(i);
                onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
            });
    });
    auto result = loop.runUntil(kDefaultMode, loop.now() + std::chrono::seconds(10),
                                [&] { return order.size() == 3; });
    poster.join();
    EXPECT_EQ(result, RunLoop::Result::Stopped);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onLoopThread);
}

TEST(RunLoopQueue, HoldKeepsAVirtualClockStill) {
    auto clock = std::make_shared<VirtualClock>();
    RunLoop loop(clock);
    RunLoopQueue queue(loop);
    bool fired = false;
    loop.addTimer(std::make_shared<RunLoopTimer>(std::chrono::seconds(10), Clock::Micros{0},
                                                 [&](RunLoopTimer&) { fired = true; }),
                  kDefaultMode);
    queue.holdVirtualClock(true);
    int turns = 0;
    // The held queue gives the present time as its next input, so the clock has nowhere to jump.
    // Without the hold it would go to 10 s and fire the timer well before turn 50.
    loop.runUntil(kDefaultMode, RunLoop::kForever, [&] { return ++turns == 50; });
    EXPECT_FALSE(fired);
    EXPECT_EQ(clock->now().count(), 0);
    queue.holdVirtualClock(false);
    loop.runUntil(kDefaultMode, RunLoop::kForever, [&] { return fired; });
    EXPECT_TRUE(fired);
}

// A queue kept on the main loop outlives a reset of it: work posted after the
// reset still runs on the main loop.
TEST(RunLoopQueue, KeepsWorkingAcrossAResetOfTheMainLoop) {
    RunLoop::resetMain(std::make_shared<VirtualClock>());
    {
        RunLoopQueue queue(RunLoop::main());
        RunLoop::resetMain(std::make_shared<VirtualClock>());
        EXPECT_EQ(&queue.loop(), &RunLoop::main());
        bool ran = false;
        queue.post([&] { ran = true; });
        // Sources are polled before done is asked, so one turn is enough; the count only bounds a
        // failing run.
        int turns = 0;
        RunLoop::main().runUntil(kDefaultMode, RunLoop::kForever,
                                 [&] { return ran || ++turns == 10; });
        EXPECT_TRUE(ran);
    }
    // The main loop is shared by the whole process, so a real clock is put back once the inner
    // scope has taken the queue off its sources.
    RunLoop::resetMain(std::make_shared<SteadyClock>());
}

} // namespace
