/*
 * Checks how a broadcaster and its listeners keep their two-sided registration in step, above all
 * when the listener list changes while a message is being delivered. Each Probe writes its name
 * and the message id to a shared log and then runs its onMessage hook, from which the tests add,
 * remove or delete listeners in mid-delivery. The log gives the order of delivery, while
 * IndexOfListener and Broadcasters show what each side believes afterwards.
 */
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"

#include "framework/tests/events/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Pictorion::CBroadcaster;
using Pictorion::CListener;
using Pictorion::RMessage;

namespace {

// The probes are locals of the test bodies, so they are destroyed before the broadcaster and the
// log they refer to.
struct Broadcasting : ::testing::Test {
    std::vector<std::string> log;
    CBroadcaster b{Pictorion::fourCC("TEST")};
    void send(uint32_t id) {
        RMessage m(id, nullptr, 0);
        b.BroadcastMessage(m, 0);
    }
};

// The second registration of the first probe changes nothing on either side: it hears the message
// once and lists the broadcaster once.
TEST_F(Broadcasting, DeliversInRegistrationOrderOncePerListener) {
    Probe a("a", &log), c("c", &log);
    b.AddListener(&a);
    b.AddListener(&c);
    b.AddListener(&a);
    send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    EXPECT_EQ(a.Broadcasters().size(), 1u);
}

// The first send tests the listener's own switch, as the broadcaster is still enabled. The second
// tests the broadcaster's, which silences even the probe that listens.
TEST_F(Broadcasting, DisabledBroadcasterAndNonListeningListenerReceiveNothing) {
    Probe a("a", &log), c("c", &log);
    b.AddListener(&a);
    b.AddListener(&c);
    c.SetListening(false);
    send(1);
    b.SetEnabled(false);
    send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

TEST_F(Broadcasting, ListenerLeavingDuringDeliveryHearsNoMoreAndOthersStillDo) {
    Probe a("a", &log), c("c", &log), d("d", &log);
    b.AddListener(&a);
    b.AddListener(&c);
    b.AddListener(&d);
    a.onMessage = [&](RMessage&) {
        b.RemoveListener(&a);
        b.RemoveListener(&c);
        // A removed listener is no longer found at once, even though the delivery is still under
        // way.
        EXPECT_EQ(b.IndexOfListener(&c), -1);
    };
    send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "d:1"}));
    EXPECT_EQ(b.IndexOfListener(&d), 0);
    EXPECT_TRUE(a.Broadcasters().empty());
}

// Each pass serves those who joined during the one before. The first reaches a and c, the second
// late, whose hook adds later, and the third later. The joiners are then registered behind the
// others, so later has index 3.
TEST_F(Broadcasting, LateJoinersHearTheSameMessageAfterTheOthersInFurtherPasses) {
    Probe a("a", &log), late("late", &log), later("later", &log), c("c", &log);
    b.AddListener(&a);
    b.AddListener(&c);
    a.onMessage = [&](RMessage&) { b.AddListener(&late); };
    late.onMessage = [&](RMessage&) { b.AddListener(&later); };
    send(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "c:7", "late:7", "later:7"}));
    EXPECT_EQ(b.IndexOfListener(&later), 3);
    EXPECT_EQ(later.Broadcasters().size(), 1u);
}

// The joiner is gone again before the further pass that would have served it, so it hears nothing
// and neither side keeps a record.
TEST_F(Broadcasting, JoinedAndLeftWithinOneBroadcastIsNeverRegistered) {
    Probe a("a", &log), passer("passer", &log);
    b.AddListener(&a);
    a.onMessage = [&](RMessage&) {
        b.AddListener(&passer);
        b.RemoveListener(&passer);
    };
    send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(b.IndexOfListener(&passer), -1);
    EXPECT_TRUE(passer.Broadcasters().empty());
}

TEST_F(Broadcasting, LeavingAndRejoiningDuringABroadcastStaysRegisteredOnceOnBothSides) {
    Probe a("a", &log);
    auto* rejoiner = new Probe("r", &log);
    b.AddListener(&a);
    b.AddListener(rejoiner);
    a.onMessage = [&](RMessage&) {
        b.RemoveListener(rejoiner);
        b.AddListener(rejoiner);
    };
    send(1);
    // The hook leaves and rejoins a second time here, so a leftover entry from either round would
    // show up as a double registration.
    send(2);
    EXPECT_EQ(b.IndexOfListener(rejoiner), 1);
    ASSERT_EQ(rejoiner->Broadcasters().size(), 1u);
    EXPECT_EQ(rejoiner->Broadcasters()[0], &b);
    // Its destruction must unregister it: the next broadcast cannot reach it.
    a.onMessage = nullptr;
    delete rejoiner;
    EXPECT_EQ(b.IndexOfListener(rejoiner), -1);
    log.clear();
    send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
}

TEST_F(Broadcasting, NestedBroadcastOnTheSameBroadcasterIsSafe) {
    Probe a("a", &log), c("c", &log), joiner("j", &log);
    b.AddListener(&a);
    b.AddListener(&c);
    a.onMessage = [&](RMessage& m) {
        // Without this check the nested message would run the hook again and send without end.
        if (m.messageId != 1) return;
        b.RemoveListener(&c);
        b.AddListener(&joiner);
        send(2); // c is leaving: skipped; the joiner waits for the outer end
    };
    send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "j:1"}));
    EXPECT_EQ(b.IndexOfListener(&c), -1);
    EXPECT_EQ(b.IndexOfListener(&joiner), 1);
    EXPECT_FALSE(b.IsBroadcasting());
}

TEST_F(Broadcasting, ListenerDestroyedDuringDeliveryIsSkipped) {
    Probe a("a", &log), c("c", &log);
    auto* doomed = new Probe("doomed", &log);
    b.AddListener(&a);
    b.AddListener(doomed);
    b.AddListener(&c);
    a.onMessage = [&](RMessage&) { delete doomed; };
    send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    // The deleted probe held index 1, and the one behind it has moved up.
    EXPECT_EQ(b.IndexOfListener(&c), 1);
}

TEST(BroadcasterLifetime, DestroyingEitherSideUnregistersItFromTheOther) {
    std::vector<std::string> log;
    Probe keep("keep", &log);
    // Made on the heap so that it can go while its listener lives on, which is the opposite order
    // to the inner scope below.
    auto* b1 = new CBroadcaster(1);
    CBroadcaster b2(2);
    b1->AddListener(&keep);
    b2.AddListener(&keep);
    delete b1;
    ASSERT_EQ(keep.Broadcasters().size(), 1u);
    EXPECT_EQ(keep.Broadcasters()[0], &b2);
    {
        Probe gone("gone", &log);
        b2.AddListener(&gone);
    }
    EXPECT_EQ(b2.IndexOfListener(&keep), 0);
    RMessage m(9, nullptr, 0);
    b2.BroadcastMessage(m, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"keep:9"}));
}

TEST(Listener, TellListenerPassesStraightThrough) {
    std::vector<std::string> log;
    Probe a("a", &log), c("c", &log);
    RMessage m(4, nullptr, 0);
    // Neither probe is registered anywhere: the message goes directly to the listener named, and a
    // null listener is accepted and ignored.
    a.TellListener(m, &c);
    a.TellListener(m, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c:4"}));
}

// The reply code starts at -1, not 0, and Reset has to restore that while it zeroes the other
// fields.
TEST(Message, NewAndResetRecordsHoldTheDefaults) {
    int payload = 0;
    RMessage m(5567, &payload, 3);
    EXPECT_EQ(m.replyCode, -1);
    EXPECT_EQ(m.data, &payload);
    EXPECT_EQ(m.value, 3);
    m.tag = 8;
    m.byte3 = 2;
    m.Reset();
    EXPECT_EQ(m.messageId, 0u);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.tag, 0u);
    EXPECT_EQ(m.byte3, 0);
    EXPECT_EQ(m.replyCode, -1);
    // The first character lands in the highest byte: 'S' is 0x53 and 'p' is 0x70.
    EXPECT_EQ(Pictorion::fourCC("Stop"), 0x53746F70u);
}

} // namespace
