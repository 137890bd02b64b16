/*
 * Checks the message queue and its dispatcher: order of delivery, reuse of records, removal when a
 * sender or listener dies, and posting from several threads. Senders post into one global queue,
 * and nothing is heard until DispatchPending drains it on the calling thread. Tests of the queue's
 * own bookkeeping use a local wkMessageQueue and call Post and Pop directly, while the others go
 * through RSender and read the order from a log written by Probe listeners.
 */
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"

#include "framework/tests/events/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Pictorion::CListener;
using Pictorion::RMessage;
using Pictorion::RSender;
using Pictorion::wkDispatcher;
using Pictorion::wkMessageQueue;

namespace {

struct Queueing : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override {
        // Leave nothing from an earlier test behind.
        RMessage m;
        // The queue is shared by the whole process. Messages are popped rather than dispatched, so
        // no listener is called for them.
        while (wkMessageQueue::Global().Pop(m)) {
        }
    }
};

TEST_F(Queueing, KeepsTheCommonPostingOrderAcrossSenders) {
    RSender s1(1), s2(2);
    Probe a("a", &log), t("t", &log);
    s1.AddListener(&a);
    s2.AddListener(&a);
    s1.PostToAll(10, nullptr, 0);
    // PostToListener reaches t although t was never added to either sender; PostToAll reaches only
    // the listeners that were added.
    s2.PostToListener(&t, 20, nullptr, 0);
    s1.PostToListener(&t, 11, nullptr, 0);
    s2.PostToAll(21, nullptr, 0);
    wkDispatcher::DispatchPending();
    // The senders alternate on purpose: a queue per sender would bring 10 and 11 together, while
    // one common queue keeps them apart.
    EXPECT_EQ(log, (std::vector<std::string>{"a:10", "t:20", "t:11", "a:21"}));
    EXPECT_EQ(wkMessageQueue::Global().PendingCount(), 0u);
}

TEST_F(Queueing, PostedRecordCarriesSenderTargetTagAndDataUnchanged) {
    RSender s(1);
    int payload = 0;
    RMessage seen;
    // Copies the record while it is being delivered, since the queue may use its storage again
    // afterwards.
    struct Keeper : CListener {
        RMessage* seen;
        void ListenToMessage(RMessage& m, int) override { *seen = m; }
    } keeper;
    keeper.seen = &seen;
    // The arguments after the target are id, data, value and tag.
    s.PostToListenerTagged(&keeper, 42, &payload, -3, 77);
    wkDispatcher::DispatchPending();
    EXPECT_EQ(seen.messageId, 42u);
    EXPECT_EQ(seen.sender, &s);
    EXPECT_EQ(seen.target, &keeper);
    EXPECT_EQ(seen.tag, 77u);
    EXPECT_EQ(seen.data, &payload);
    EXPECT_EQ(seen.value, -3);
    // Nothing here sets a reply, so the record arrives with the -1 it started with.
    EXPECT_EQ(seen.replyCode, -1);
}

TEST_F(Queueing, MessagesPostedDuringDeliveryArriveInTheSameDrainAndTheRecordStaysIntact) {
    wkMessageQueue queue(1); // one spare record: reuse would show at once
    RSender s(1);
    Probe a("a", &log);
    a.onMessage = [&](RMessage& m) {
        // Only the first message posts more; without this test each delivery would add two and the
        // drain would never end.
        if (m.messageId == 1) {
            s.PostToListener(&a, 2, nullptr, 0);
            s.PostToListener(&a, 3, nullptr, 0);
        }
        EXPECT_EQ(m.sender, &s);
    };
    RMessage delivered;
    // The new action wraps the old one. The capture copies a.onMessage before the assignment
    // replaces it, so inner is the earlier function and does not call itself.
    a.onMessage = [&, inner = a.onMessage](RMessage& m) {
        delivered = m;
        inner(m);
        EXPECT_EQ(m.messageId, delivered.messageId); // unchanged by the posts
    };
    s.PostToListener(&a, 1, nullptr, 0);
    wkDispatcher::DispatchPending();
    // A single DispatchPending delivers all three, because it goes on until the queue is empty,
    // including what was posted meanwhile.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "a:3"}));
}

TEST_F(Queueing, SpareRecordsAreReusedAndNewOnesMadeWhenNoneLeft) {
    wkMessageQueue queue(2);
    RMessage m(1, nullptr, 0), out;
    // Three posts against two spares: the third has to create a record.
    for (int i = 0; i < 3; ++i)
        queue.Post(m);
    EXPECT_EQ(queue.SpareCount(), 0u);
    EXPECT_EQ(queue.PendingCount(), 3u);
    while (queue.Pop(out)) {
    }
    // Popped records go back to the spares and the extra one is kept, so the pool grows from 2 to
    // 3 and does not shrink.
    EXPECT_EQ(queue.SpareCount(), 3u);
    EXPECT_FALSE(queue.Pop(out));
}

TEST_F(Queueing, DroppingASenderRemovesOnlyItsOwnMessages) {
    auto* doomed = new RSender(1);
    RSender other(2);
    Probe a("a", &log), t("t", &log);
    other.AddListener(&a);
    doomed->PostToAll(1, nullptr, 0);
    doomed->PostToListener(&t, 2, nullptr, 0);
    other.PostToAll(3, nullptr, 0);
    other.PostToListener(&t, 4, nullptr, 0);
    // Deleting the sender takes its queued messages along, the one addressed to t included. This
    // has to happen before the drain, which would otherwise deliver them.
    delete doomed;
    wkDispatcher::DispatchPending();
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "t:4"}));
}

TEST_F(Queueing, DestroyingAListenerDropsTheMessagesAddressedToIt) {
    RSender s(1);
    auto* gone = new Probe("gone", &log);
    Probe stays("stays", &log);
    s.PostToListener(gone, 1, nullptr, 0);
    s.PostToListener(&stays, 2, nullptr, 0);
    // The messages to the doomed listener lie on both sides of the one that stays, so removal must
    // go through the whole queue and keep the rest intact.
    s.PostToListener(gone, 3, nullptr, 0);
    delete gone;
    wkDispatcher::DispatchPending();
    EXPECT_EQ(log, (std::vector<std::string>{"stays:2"}));
}

TEST_F(Queueing, DropMessagesOfMatchesSenderOrTargetAndNullMatchesUntargeted) {
    wkMessageQueue queue(4);
    RSender s1(1), s2(2);
    Probe t("t", &log);
    // Fills in sender and target by hand, because posting straight to a local queue bypasses
    // RSender.
    auto post = [&](RSender* s, CListener* target, uint32_t id) {
        RMessage m(id, nullptr, 0);
        m.sender = s;
        m.target = target;
        queue.Post(m);
    };
    post(&s1, &t, 1);
    post(&s2, nullptr, 2);
    post(&s2, &t, 3);
    post(&s2, nullptr, 4);
    // The two arguments are separate grounds for removal. Null as the target matches untargeted
    // messages, 2 and 4, whoever sent them; s1 as the sender matches 1. Only 3, from s2 to t,
    // meets neither.
    queue.DropMessagesOf(nullptr, &s1);
    RMessage out;
    std::vector<uint32_t> left;
    while (queue.Pop(out))
        left.push_back(out.messageId);
    EXPECT_EQ(left, (std::vector<uint32_t>{3}));
}

TEST_F(Queueing, DroppedAndDeliveredMessagesReleaseTheDataTheyOwn) {
    RSender s(1);
    Probe t("t", &log);
    auto delivered = std::make_shared<int>(1);
    auto dropped = std::make_shared<int>(2);
    std::weak_ptr<int> deliveredWatch = delivered, droppedWatch = dropped;
    RMessage m(1, delivered.get(), 0);
    // The data pointer was taken from the shared pointer before this move empties it. From here
    // the message is the only owner.
    m.owned = std::move(delivered);
    m.target = &t;
    s.PostMessage(m);
    // Releases the local copy, leaving the queued record as the last owner; otherwise the weak
    // pointers could not show when the queue lets go.
    m.Reset();
    {
        auto* doomed = new RSender(2);
        RMessage d(2, dropped.get(), 0);
        d.owned = std::move(dropped);
        doomed->PostMessage(d);
        d.Reset();
        EXPECT_FALSE(droppedWatch.expired());
        delete doomed;
    }
    EXPECT_TRUE(droppedWatch.expired());
    EXPECT_FALSE(deliveredWatch.expired());
    wkDispatcher::DispatchPending();
    // Delivery must clear the record's ownership as well. A spare record that kept its pointer
    // would hold the data until it was used again.
    EXPECT_TRUE(deliveredWatch.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"t:1"}));
}

// Kept at namespace scope because countEmptyDrain takes no arguments and so has nowhere else to
// count.
int emptyDrains = 0;
void countEmptyDrain() {
    ++emptyDrains;
}

TEST_F(Queueing, DrainingAnEmptyQueueOnlyCallsTheEmptyQueueHook) {
    // The hook belongs to the dispatcher, not to this test, so the previous one is saved and put
    // back at the end.
    auto previous = wkDispatcher::SetEmptyQueueHook(countEmptyDrain);
    emptyDrains = 0;
    wkDispatcher::DispatchPending();
    EXPECT_EQ(emptyDrains, 1);
    RSender s(1);
    Probe t("t", &log);
    s.PostToListener(&t, 1, nullptr, 0);
    wkDispatcher::DispatchPending();
    // Still 1: a drain that found a message does not call the hook, even though it leaves the
    // queue empty.
    EXPECT_EQ(emptyDrains, 1);
    wkDispatcher::SetEmptyQueueHook(previous);
}

// Eight threads post at once; every message arrives once, and each thread's
// messages keep their order.
TEST_F(Queueing, EightThreadsPostingAtOnce) {
    constexpr int kThreads = 8, kEach = 2000;
    struct Counter : CListener {
        // Keyed by the data pointer, which each thread sets to its own sender, so the map holds
        // the last id seen per thread.
        std::map<void*, int> last;
        int count = 0;
        bool ordered = true;
        void ListenToMessage(RMessage& m, int) override {
            // A new thread starts at -1, which makes 0 its expected first id. After 4 only 5 is in
            // order; a gap or a repeat clears the flag. No lock is needed, as delivery happens
            // only on the draining main thread.
            auto [it, fresh] = last.try_emplace(m.data, -1);
            if (int(m.messageId) != it->second + 1) ordered = false;
            it->second = int(m.messageId);
            ++count;
        }
    } counter;
    std::vector<std::unique_ptr<RSender>> senders;
    for (int i = 0; i < kThreads; ++i)
        senders.push_back(std::make_unique<RSender>(i));
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // All threads wait here until the last one is created, so that their posts really
            // overlap.
            while (!go)
                std::this_thread::yield();
            for (int n = 0; n < kEach; ++n)
                senders[i]->PostToListener(&counter, uint32_t(n), senders[i].get(), 0);
        });
    }
    go = true;
    // The main thread drains while the others post.
    while (counter.count < kThreads * kEach)
        wkDispatcher::DispatchPending();
    for (auto& t : threads)
        t.join();
    // The loop above stops at the expected total. Once the threads are done, one more drain brings
    // out any duplicate, which would push the count past 16000.
    wkDispatcher::DispatchPending();
    EXPECT_EQ(counter.count, kThreads * kEach);
    EXPECT_TRUE(counter.ordered);
    EXPECT_EQ(counter.last.size(), size_t(kThreads));
}

} // namespace
