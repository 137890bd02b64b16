/*
 * Follows input from delivery to the program. deliverInput() updates the live key and button state
 * at once and queues an event object; waitNextEvent() then sends that object through the Carbon
 * handlers, and only what they leave unhandled can turn into a classic EventRecord. Posted
 * records, high-level events and time-outs share the same wait. The event manager and run loop are
 * global, so each test that uses the queue resets both first, and all but one run on a virtual
 * clock.
 */
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace plat;
using namespace std::chrono_literals;

namespace {

// The clock is kept here so that tests can read how far a wait has advanced it; no real time
// passes.
struct Events : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    void SetUp() override {
        RunLoop::resetMain(clock);
        resetEvents();
    }
    EventManager& em() { return events(); }
};

// For modifier keys the caller passes the state after the change, as in the Shift release with
// mods 0.
InputEvent key(InputEvent::Kind kind, uint8_t code, uint8_t ch, uint16_t mods = 0) {
    InputEvent in;
    in.kind = kind;
    in.keyCode = code;
    in.charCode = ch;
    in.modifiers = mods;
    return in;
}

TEST_F(Events, PostedRecordsComeOutInOrderByMask) {
    em().setEventMask(kEveryEvent);
    em().postEvent(kMouseDown, 0);
    em().postEvent(kKeyDown, 0x0061);
    em().postEvent(kMouseUp, 0);
    EventRecord r;
    // A narrower mask takes the key from the middle of the queue, and the mouse records around it
    // keep their order.
    ASSERT_TRUE(em().waitNextEvent(eventMaskOf(kKeyDown), 0, &r));
    EXPECT_EQ(r.what, kKeyDown);
    EXPECT_EQ(uint32_t{r.message}, 0x61u);
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kMouseDown);
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kMouseUp);
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
    // The record is filled in even when the answer is false, so callers may switch on its kind.
    EXPECT_EQ(r.what, kNullEvent);
}

TEST_F(Events, KeyUpIsOnlyQueuedOnceTheSystemMaskEnablesIt) {
    // The answer is 1 when the system mask drops the event and 0 when it is queued. The dropped
    // one isn't kept for later, hence a count of 1 below.
    EXPECT_EQ(em().postEvent(kKeyUp, 0), 1);
    em().setEventMask(kEveryEvent);
    EXPECT_EQ(em().postEvent(kKeyUp, 0), 0);
    EXPECT_EQ(em().pendingCount(), 1u);
}

TEST_F(Events, WaitWithTimeOutAdvancesTheVirtualClock) {
    EventRecord r;
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 30, &r));
    // Time-outs are in ticks of a sixtieth of a second: 30 / 60 s is 500000 microseconds.
    EXPECT_EQ(clock->now(), 500000us);
    EXPECT_EQ(uint32_t{r.when}, 30u);
}

TEST_F(Events, AWaitGivenTheMousePointEndsWhenThePointerMoves) {
    const Point start = em().mouseLocation();
    // Fires once after 10 ms, since its repeat interval is zero, and delivers the movement from
    // inside the wait.
    auto move = std::make_shared<RunLoopTimer>(10000us, 0us, [&](RunLoopTimer&) {
        InputEvent in;
        in.kind = InputEvent::Kind::MouseMoved;
        in.where = {40, 30};
        em().deliverInput(in);
    });
    RunLoop::main().addTimer(move, kDefaultMode);
    EventRecord r;
    EXPECT_FALSE(em().waitNextEvent(eventMaskOf(kKeyDown), 60, &r, &start));
    EXPECT_EQ(clock->now(), 10000us) << "woken by the movement, long before the time-out";
    EXPECT_EQ(r.what, kNullEvent);
    // The second wait needs the new position as its reference, because measured from the old one
    // the pointer has already moved.
    const Point here = em().mouseLocation();
    EXPECT_FALSE(em().waitNextEvent(eventMaskOf(kKeyDown), 6, &r, &here));
    // Six ticks are 100000 microseconds, added to the 10000 already gone.
    EXPECT_EQ(clock->now(), 110000us) << "no movement: the whole time-out";
}

TEST_F(Events, HandledInputNeverReachesTheClassicQueue) {
    int seen = 0;
    auto h = em().applicationTarget().install({{kClassMouse, kMouseKindDown}},
                                              [&](EventHandlerCall&, CarbonEvent&) {
                                                  ++seen;
                                                  return kNoErr;
                                              });
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    down.where = {40, 50};
    em().deliverInput(down);
    EventRecord r;
    // Even a wait that returns nothing sends the waiting input to its handlers, which is why the
    // counter is checked after it.
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(seen, 1);
    // The button state follows the input itself, so a handler that consumes the press doesn't hide
    // it.
    EXPECT_TRUE(em().isButtonDown());
    EventTarget::remove(h);
    em().deliverInput(down);
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kMouseDown);
    EXPECT_EQ(r.where, (Point{40, 50}));
    // The flag is set while the button is up, so a press must come with it clear.
    EXPECT_EQ(r.modifiers & kButtonUpFlag, 0);
}

TEST_F(Events, KeysBecomeClassicRecordsAndTheLiveKeyMapFollows) {
    em().setEventMask(kEveryEvent);
    em().deliverInput(key(InputEvent::Kind::KeyDown, kVKCommand, 0, kCmdKey));
    em().deliverInput(key(InputEvent::Kind::KeyDown, 0x00, 'a', kCmdKey));
    EXPECT_TRUE(em().isKeyDown(kVKCommand));
    EXPECT_TRUE(em().isKeyDown(0x00));
    EventRecord r;
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kKeyDown);
    // The first record is the letter: the Command key gave none of its own. The message holds the
    // key code in bits 8 to 15 and the character below, here 0x00 and 0x61.
    EXPECT_EQ(uint32_t{r.message}, 0x0061u);
    EXPECT_EQ(r.modifiers & kCmdKey, kCmdKey);
    em().deliverInput(key(InputEvent::Kind::KeyUp, 0x00, 'a', kCmdKey));
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    // Key-ups arrive because the system mask was opened at the start of the test.
    EXPECT_EQ(r.what, kKeyUp);
    EXPECT_FALSE(em().isKeyDown(0x00));
}

TEST_F(Events, ModifierChangesAreReportedToTheApplicationTarget) {
    std::vector<uint32_t> mods;
    auto h = em().applicationTarget().install({{kClassKeyboard, kKeyKindModifiersChanged}},
                                              [&](EventHandlerCall&, CarbonEvent& e) {
                                                  uint32_t m = 0;
                                                  e.get(kParamKeyModifiers, &m);
                                                  mods.push_back(m);
                                                  // Although the change is left unhandled, no classic
                                                  // record follows, as the wait below confirms.
                                                  return kEventNotHandled;
                                              });
    em().deliverInput(key(InputEvent::Kind::KeyDown, kVKShift, 0, kShiftKey));
    em().deliverInput(key(InputEvent::Kind::KeyUp, kVKShift, 0, 0));
    EventRecord r;
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(mods, (std::vector<uint32_t>{kShiftKey, 0}));
    EventTarget::remove(h);
}

TEST_F(Events, HandlersStackNewestFirstAndPassOnToTheNextAndTheParent) {
    // The parent is where an event goes when no handler on the window takes it.
    EventTarget window(&em().applicationTarget());
    std::vector<std::string> order;
    auto a = em().applicationTarget().install({{kClassMouse, kMouseKindWheel}},
                                              [&](EventHandlerCall&, CarbonEvent&) {
                                                  order.push_back("app");
                                                  return kNoErr;
                                              });
    auto w1 =
        window.install({{kClassMouse, kMouseKindWheel}}, [&](EventHandlerCall&, CarbonEvent&) {
            order.push_back("w1");
            return kEventNotHandled;
        });
    auto w2 = window.install({{kClassMouse, kMouseKindWheel}},
                             [&](EventHandlerCall& next, CarbonEvent& e) {
                                 order.push_back("w2");
                                 return next.callNext(e);
                             });
    CarbonEvent e(kClassMouse, kMouseKindWheel);
    // send() runs the handlers directly, without the queue. The result is the application
    // handler's kNoErr, passed back through the callNext in "w2".
    EXPECT_EQ(window.send(e), kNoErr);
    EXPECT_EQ(order, (std::vector<std::string>{"w2", "w1", "app"}));
    CarbonEvent other(kClassMouse, kMouseKindMoved);
    // No handler is registered for this kind on either target, so it falls through both.
    EXPECT_EQ(window.send(other), kEventNotHandled);
}

// A handler that passes the event on and then answers "not handled" itself
// has already let everything below it run: nothing runs a second time.
TEST_F(Events, HandlersBelowRunOnceWhenTheCallerStillAnswersNotHandled) {
    EventTarget window(&em().applicationTarget());
    std::vector<std::string> order;
    auto a = em().applicationTarget().install({{kClassMouse, kMouseKindWheel}},
                                              [&](EventHandlerCall&, CarbonEvent&) {
                                                  order.push_back("app");
                                                  return kEventNotHandled;
                                              });
    auto w1 =
        window.install({{kClassMouse, kMouseKindWheel}}, [&](EventHandlerCall&, CarbonEvent&) {
            order.push_back("w1");
            return kEventNotHandled;
        });
    auto w2 = window.install({{kClassMouse, kMouseKindWheel}},
                             [&](EventHandlerCall& next, CarbonEvent& e) {
                                 order.push_back("w2");
                                 next.callNext(e);
                                 order.push_back("w2 after");
                                 return kEventNotHandled;
                             });
    CarbonEvent e(kClassMouse, kMouseKindWheel);
    EXPECT_EQ(window.send(e), kEventNotHandled);
    // If send() carried on after the final "not handled", "w1" and "app" would show up again after
    // "w2 after".
    EXPECT_EQ(order, (std::vector<std::string>{"w2", "w1", "app", "w2 after"}));
    EventTarget::remove(a);
}

TEST_F(Events, TypedParametersAnswerNotFoundForTheWrongType) {
    CarbonEvent e(kClassMouse, kMouseKindDown);
    e.set<uint16_t>(kParamMouseButton, 2);
    uint16_t button = 0;
    uint32_t wrong = 0;
    EXPECT_EQ(e.get(kParamMouseButton, &button), kNoErr);
    EXPECT_EQ(button, 2);
    // A parameter is read back only as the type it was set with: a uint16_t isn't widened to
    // uint32_t, and the mismatch gives the same error as a missing parameter.
    EXPECT_EQ(e.get(kParamMouseButton, &wrong), kEventParameterNotFound);
    EXPECT_EQ(e.get(kParamKeyModifiers, &wrong), kEventParameterNotFound);
}

TEST_F(Events, FlushingRemovesOnlyTheKindsAskedForUpToTheStopKind) {
    em().setEventMask(kEveryEvent);
    em().postEvent(kKeyDown, 1);
    em().postEvent(kMouseDown, 0);
    em().postEvent(kKeyUp, 2);
    em().postEvent(kUpdateEvent, 0);
    em().postEvent(kAutoKey, 3);
    // The first mask picks what to remove and the second where to stop. The key-down and key-up
    // go, the mouse-down isn't asked for, and the auto-key stays because it lies behind the update
    // event.
    em().flushEvents(kKeyEventsMask, eventMaskOf(kUpdateEvent));
    std::vector<uint16_t> left;
    EventRecord r;
    while (em().waitNextEvent(kEveryEvent, 0, &r))
        left.push_back(r.what);
    EXPECT_EQ(left, (std::vector<uint16_t>{kMouseDown, kUpdateEvent, kAutoKey}));
}

TEST_F(Events, FlushingEventObjectsByMatch) {
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Wheel;
    em().deliverInput(wheel);
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    em().deliverInput(down);
    // Queued input can be matched by its Carbon class and kind before any wait has sent it out.
    // The result is the number removed, here the wheel event but not the press.
    EXPECT_EQ(em().flushCarbonEvents([](const CarbonEvent& e) {
        return e.eventClass() == kClassMouse && e.kind() == kMouseKindWheel;
    }),
              1u);
    EXPECT_EQ(em().pendingCount(), 1u);
}

TEST_F(Events, HighLevelEventsRunTheirHandlerWithTheRefcon) {
    std::vector<std::string> paths;
    long ref = -1;
    // The trailing 2 is the reference value handed back to the handler on each call.
    em().installAppleEventHandler(
        kCoreEventClass, kAEOpenDocuments,
        [&](const AppleEvent& e, AppleEvent*, long refcon) {
            ref = refcon;
            AEDesc list;
            EXPECT_EQ(aeGetParamList(e, kKeyDirectObject, &list), 0);
            long n = 0;
            aeCountItems(list, &n);
            // Apple event lists count from 1, so the loop includes n.
            for (long i = 1; i <= n; ++i) {
                std::string p;
                EXPECT_EQ(aeGetNthFileRef(list, i, &p), 0);
                paths.push_back(p);
            }
            return OSStatus(0);
        },
        2);
    em().postLaunchEvent({"/tmp/a picture.dbx", "/tmp/../tmp/b.dbx"});
    EventRecord r;
    ASSERT_TRUE(em().waitNextEvent(kHighLevelEventMask, 0, &r));
    EXPECT_EQ(r.what, kHighLevelEvent);
    // The record carries only the event's class and ID; the paths reach the handler through
    // processAppleEvent().
    EXPECT_EQ(uint32_t{r.message}, kCoreEventClass);
    EXPECT_EQ(em().processAppleEvent(r), 0);
    EXPECT_EQ(ref, 2);
    // The second path comes back with its "/tmp/.." step resolved.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a picture.dbx", "/tmp/b.dbx"}));
    // Consumed: processing again finds nothing.
    EXPECT_EQ(em().processAppleEvent(r), kAEEventNotHandled);
}

TEST_F(Events, LaunchWithoutDocumentsIsOpenApplicationAndCloseIsQuit) {
    em().postLaunchEvent({});
    InputEvent close;
    close.kind = InputEvent::Kind::CloseRequested;
    em().deliverInput(close);
    EventRecord r;
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    // The event ID is split over the record's point, upper half in v and lower half in h. The
    // uint16_t casts matter because the fields are signed: a lower half of 0x8222 would otherwise
    // widen to 0xFFFF8222 and overwrite the upper one.
    EXPECT_EQ(uint32_t(uint16_t(r.where.v)) << 16 | uint16_t(r.where.h), kAEOpenApplication);
    // With no handler installed the event is answered as not handled, and the quit event behind it
    // still comes next.
    EXPECT_EQ(em().processAppleEvent(r), kAEEventNotHandled);
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(uint32_t(uint16_t(r.where.v)) << 16 | uint16_t(r.where.h), kAEQuitApplication);
}

// The close box and the system's request to end each quit with their
// reason; the menu's Quit has none.
TEST_F(Events, EachWayOfQuittingCarriesItsReason) {
    uint32_t reason = 1;
    em().installAppleEventHandler(
        kCoreEventClass, kAEQuitApplication,
        [&](const AppleEvent& e, AppleEvent*, long) {
            reason = quitReasonOf(e);
            return OSStatus(0);
        },
        0);
    struct Case {
        const char* what;
        std::optional<InputEvent::Kind> input; // none: the menu's Quit
        uint32_t reason;
    };
    const Case cases[] = {
        {"close box", InputEvent::Kind::CloseRequested, kQuitReasonCloseBox},
        {"terminate", InputEvent::Kind::TerminateRequested, kQuitReasonTerminate},
        {"menu", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to 1 before each case, so that the menu's expected 0 can only come from a handler
        // that ran.
        reason = 1;
        if (c.input) {
            InputEvent in;
            in.kind = *c.input;
            em().deliverInput(in);
        } else {
            postQuitEvent();
        }
        EventRecord r;
        ASSERT_TRUE(em().waitNextEvent(kHighLevelEventMask, 0, &r));
        EXPECT_EQ(em().processAppleEvent(r), 0);
        EXPECT_EQ(reason, c.reason);
    }
    // A reason that is no keyword counts as none.
    AppleEvent odd = makeQuitEvent(kQuitReasonTerminate);
    // One byte short, the reason can't be read as a keyword, and quitReasonOf() must answer 0
    // rather than fail.
    odd.params[kKeyQuitReason].data.pop_back();
    EXPECT_EQ(quitReasonOf(odd), 0u);
}

TEST(AppleEventItems, MalformedFileReferencesAreRefused) {
    AEDesc list;
    list.type = kTypeList;
    list.items.push_back(makeFileRef("/ok"));
    list.items.push_back(makeFileRef(""));
    // The explicit length of 4 keeps the zero byte inside the string; built from the literal alone
    // it would end at "/a".
    list.items.push_back(makeFileRef(std::string("/a\0b", 4)));
    // One byte beyond the longest reference accepted.
    list.items.push_back(makeFileRef(std::string(kMaxFileRefBytes + 1, 'x')));
    AEDesc notRef;
    notRef.type = kTypeKeyword;
    list.items.push_back(notRef);
    std::string p;
    EXPECT_EQ(aeGetNthFileRef(list, 1, &p), 0);
    // Items 2 to 5 exist but can't be read as a path, so they report a coercion failure. Positions
    // 0 and 6 lie outside the list of five and report an illegal index instead.
    for (long i = 2; i <= 5; ++i)
        EXPECT_EQ(aeGetNthFileRef(list, i, &p), kAECoercionFail) << i;
    EXPECT_EQ(aeGetNthFileRef(list, 0, &p), kAEIllegalIndex);
    EXPECT_EQ(aeGetNthFileRef(list, 6, &p), kAEIllegalIndex);
}

TEST_F(Events, MinimisingBecomesSuspendWhenUnhandled) {
    InputEvent lost;
    lost.kind = InputEvent::Kind::Minimised;
    em().deliverInput(lost);
    em().deliverInput(lost); // no change: nothing more
    EXPECT_FALSE(em().isFrontProcess());
    EventRecord r;
    ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
    EXPECT_EQ(r.what, kOSEvent);
    // The message type sits in the top byte; the low bit, which would mean resume, is clear.
    EXPECT_EQ(uint32_t{r.message}, kSuspendResumeMessage << 24);
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
}

TEST(RealClockEvents, PostFromAnotherThreadWakesAnEndlessWait) {
    // A real clock is needed because the other thread runs in real time, which a virtual clock
    // doesn't follow.
    RunLoop::resetMain(std::make_shared<SteadyClock>());
    resetEvents();
    std::thread poster([] {
        // The pause gives the main thread time to enter the wait, so that the post has to wake it
        // rather than be found already queued.
        std::this_thread::sleep_for(20ms);
        events().postEvent(kMouseDown, 7);
    });
    EventRecord r;
    EXPECT_TRUE(events().waitNextEvent(kEveryEvent, 0xFFFFFFFF, &r));
    EXPECT_EQ(uint32_t{r.message}, 7u);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined first.
    poster.join();
}

TEST(DefaultWindowManager, HitsTheMenuBarOrTheDesk) {
    // A non-null marker that is never dereferenced; it shows that findWindow() clears the result
    // when no window is hit.
    WindowRef w = reinterpret_cast<WindowRef>(1);
    // Vertical comes first: 5 down is within the menu bar, 300 down is below it.
    EXPECT_EQ(windowManager().findWindow({5, 100}, &w), kInMenuBar);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(windowManager().findWindow({300, 100}, &w), kInDesk);
}

} // namespace

TEST_F(Events, PressesAndReleasesCarryTheirClickCount) {
    std::vector<uint32_t> counts;
    auto h = em().applicationTarget().install({{kClassMouse, kMouseKindDown},
                                               {kClassMouse, kMouseKindUp}},
                                              [&](EventHandlerCall&, CarbonEvent& e) {
                                                  uint32_t n = 0;
                                                  EXPECT_EQ(e.get(kParamClickCount, &n), kNoErr);
                                                  counts.push_back(n);
                                                  return kNoErr;
                                              });
    for (uint16_t clicks : {1, 2, 3}) {
        InputEvent press;
        press.kind = InputEvent::Kind::MouseDown;
        press.clicks = clicks;
        em().deliverInput(press);
        press.kind = InputEvent::Kind::MouseUp;
        em().deliverInput(press);
    }
    EventRecord r;
    // One wait with no time-out runs the handler for all six events, and since each is consumed
    // there is no record to return.
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
    // Each release repeats the count of its press, so a double click reads 2 on both.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3}));
    EventTarget::remove(h);
}

// Text a key typed carries that key: its code, its modifiers and, for one
// Latin-1 letter, that letter as the character. Left unhandled it is the
// key's key-down; text without a key has no classic form.
TEST_F(Events, TextTypedByAKeyCarriesItAndFallsBackToItsKeyDown) {
    em().setEventMask(kEveryEvent);
    struct Case {
        const char* text;
        uint8_t charCode; // as the display reports it
        uint32_t expected;
    } cases[] = {
        {"\xC3\xA9", 0, 0xE9},  // é: its Latin-1 code
        {"\xE2\x82\xAC", 0, 0}, // €: none
        {"\xC3\xA9", 'e', 'e'}, // the key's own character wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t code = 0, ch = 0, mods = 0;
        std::string text;
        auto h = em().applicationTarget().install(
            {{kClassTextInput, kTextKindUnicodeForKey}}, [&](EventHandlerCall&, CarbonEvent& e) {
                EXPECT_EQ(e.get(kParamKeyCode, &code), kNoErr);
                EXPECT_EQ(e.get(kParamKeyCharCode, &ch), kNoErr);
                EXPECT_EQ(e.get(kParamKeyModifiers, &mods), kNoErr);
                e.get(kParamText, &text);
                return kEventNotHandled;
            });
        // The key code 0x13 and Shift stand in for the key behind the text; only the character
        // differs from case to case.
        InputEvent in = key(InputEvent::Kind::Text, 0x13, c.charCode, kShiftKey);
        in.text = c.text;
        in.typedByKey = true;
        em().deliverInput(in);
        EventRecord r;
        ASSERT_TRUE(em().waitNextEvent(kEveryEvent, 0, &r));
        EXPECT_EQ(r.what, kKeyDown);
        // Key code 0x13 shifted up by eight bits gives 0x1300, with the character in the low byte:
        // 0x13E9 for the first case and 0x1300 where there is no Latin-1 code.
        EXPECT_EQ(uint32_t{r.message}, 0x1300u | c.expected);
        EXPECT_EQ(code, 0x13u);
        EXPECT_EQ(ch, c.expected);
        EXPECT_EQ(mods, uint32_t{kShiftKey});
        EXPECT_EQ(text, c.text);
        // Text that came from a key also marks that key as held.
        EXPECT_TRUE(em().isKeyDown(0x13));
        EventTarget::remove(h);
        // Releasing the key and emptying the queue lets the next case start with no key down and
        // no leftover key-up.
        em().deliverInput(key(InputEvent::Kind::KeyUp, 0x13, 0, 0));
        while (em().waitNextEvent(kEveryEvent, 0, &r)) {
        }
    }
    InputEvent plain;
    plain.kind = InputEvent::Kind::Text;
    plain.text = "\xC3\xA9";
    // The same letter without typedByKey, as an input method would send it: there is no key to
    // build a record from, so the wait comes back empty.
    em().deliverInput(plain);
    EventRecord r;
    EXPECT_FALSE(em().waitNextEvent(kEveryEvent, 0, &r));
}
