/*
 * Drives the Cocoa bridge under a modal test application: a handle makes a controller from a class
 * name, passes options in and out, and runs the controller's window until something calls
 * stopModalWithCode. RunModal does not return before the run ends, so the tests queue their first
 * keys and add their timers beforehand, and let key callbacks do the rest from inside the run. The
 * application and the key callbacks write to one list, app->heard, which lets a test compare
 * announcements and keys in a single order. The remaining tests check a window that hides on
 * deactivation, a length-limited text formatter and an image view that scales its picture.
 */
#include "framework/bridges/RCGImageView.h"
#include "framework/bridges/RCocoaWindowController.h"
#include "framework/bridges/RLimitedStringFormatter.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/tests/events/ModalApplication.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

namespace {

using plat::Value;
using plat::ValueRef;

// A window whose key presses go to a callback.
struct KeyWindow : ProbeWindow {
    // May stay empty: keyDown then swallows the key and still returns 1, so a key that lands in
    // the wrong window stops no run.
    std::function<void(char)> onKey;
    KeyWindow(Log* log) : ProbeWindow("modal", log) {}
    int16_t keyDown(const wkxKeyInfo& k) override {
        if (onKey) onKey(static_cast<char>(k.character));
        return 1;
    }
};

// A controller of the tests: keeps its options, answers them doubled.
struct EchoController : RCocoaWindowController {
    // Kept and handed out again without a copy made here, so the copies that
    // OptionsInAndOutAsCopies looks for do not come from this class.
    ValueRef input;
    // Counts the passes of the modal loop, not the calls of RunModal: one run makes two passes
    // when the application is left and entered again.
    int passes = 0;
    void setInputOptions(const ValueRef& options) override { input = options; }
    ValueRef outputOptions() const override {
        return Value::dictionary({{"Echo", input ? input : Value::string("none")}});
    }
    int32_t performRunModal() override {
        // Counted before the base class runs the loop, so the pass that ends the run is included.
        ++passes;
        return RCocoaWindowController::performRunModal();
    }
};

struct CocoaBridge : WindowFixtureOf<ModalApplication> {
    void SetUp() override {
        WindowFixtureOf::SetUp();
        // The tests that send a deactivation need an application that starts out active.
        wkxSetApplicationActive(true);
        // The registry is static and outlives a test, so TearDown takes the name out again. The
        // factory makes a new controller for each call, which is why passes starts at 0 for a new
        // handle.
        RCocoaWindowController::registerClass("EchoController",
                                              [] { return std::make_unique<EchoController>(); });
    }
    void TearDown() override {
        RCocoaWindowController::unregisterClass("EchoController");
        WindowFixtureOf::TearDown();
    }
    // The window is created but not shown. A test calls show() itself on a window that has to be
    // on screen before the run.
    KeyWindow* window(const dcRect& bounds) {
        auto* w = new KeyWindow(&log);
        w->createWindow(bounds, nullptr, kwkxInFront);
        return w; // deleted with the application's window list
    }
    // Only queues the key; a handler sees it once an event loop takes it out. The cast to uint8_t
    // keeps a negative char from widening into a large message value.
    static void pressKey(char c) { plat::events().postEvent(plat::kKeyDown, uint8_t(c)); }
};

// A name that is not registered leaves the handle usable: options go nowhere, the output is null
// and the run returns 0. The application still hears the same two announcements as for a real run,
// so a listener that pairs them stays in step.
TEST_F(CocoaBridge, UnknownClassGivesAnEmptyHandleThatStillAnnounces) {
    Pictorion::RCocoaWindowHandle handle("NoSuchController");
    EXPECT_EQ(handle.controller(), nullptr);
    handle.SetInputOptions(Value::dictionary());
    EXPECT_EQ(handle.OutputOptions(), nullptr);
    EXPECT_EQ(handle.RunModal(), 0);
    EXPECT_EQ(app->heard, (std::vector<std::string>{"5578:1", "5573:0"}));
}

TEST_F(CocoaBridge, OptionsInAndOutAsCopies) {
    Pictorion::RCocoaWindowHandle handle("EchoController");
    ASSERT_NE(handle.controller(), nullptr);
    handle.SetInputOptions(Value::dictionary({{"Title", Value::string("Record")}}));
    ValueRef out = handle.OutputOptions();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->get("Echo")->get("Title")->asUTF8(), "Record");
    // Changes the returned value in place and then asks again. If the handle gave out the
    // controller's own object, the second read would find "changed".
    out->get("Echo")->set("Title", Value::string("changed"));
    EXPECT_EQ(handle.OutputOptions()->get("Echo")->get("Title")->asUTF8(), "Record");
    // Without a window the modal run ends at once.
    EXPECT_EQ(handle.RunModal(), kRCocoaModalNoWindow);
}

// The run ends with the stop code, whether a key's handler asks for the
// stop or a timer of the main loop does between events, with no input at
// all. Were the stop seen only after an event, the key a much later timer
// posts would end the run instead.
TEST_F(CocoaBridge, ModalRunEndsWithTheStopCode) {
    const struct Case {
        const char* what;
        const char* keys;
        int stopAtMs; // 0: no timer
        int32_t code;
        // Keys stand between the two announcements because the window's callback appends to the
        // application's own list. For "aq" the run takes both keys and stops with 7 at the second
        // one.
        std::vector<std::string> heard;
    } cases[] = {
        {"a key's handler", "aq", 0, 7, {"5578:1", "key a", "key q", "5573:0"}},
        {"a timer between events", "", 100, 4, {"5578:1", "5573:0"}},
    };
    // Adds a timer that fires the given number of milliseconds from the fixture clock's present
    // time, and returns it so that the caller can remove it. It is added for the common modes, as
    // it has to fire while the modal run is turning the loop.
    auto at = [&](int ms, std::function<void()> then) {
        auto timer = std::make_shared<plat::RunLoopTimer>(
            clock->now() + std::chrono::milliseconds(ms), plat::Clock::Micros{0},
            [then = std::move(then)](plat::RunLoopTimer&) { then(); });
        plat::RunLoop::main().addTimer(timer, plat::kCommonModes);
        return timer;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The application is shared by both cases, while the handle, the controller and the window
        // are new in each.
        app->heard.clear();
        Pictorion::RCocoaWindowHandle handle("EchoController");
        // The cast holds because the factory registered under this name makes an EchoController;
        // with another class name it would be invalid.
        auto* controller = static_cast<EchoController*>(handle.controller());
        KeyWindow* modal = window({20, 20, 120, 120});
        controller->setWindow(modal);
        modal->onKey = [&](char k) {
            app->heard.push_back(std::string("key ") + k);
            if (k == 'q') controller->stopModalWithCode(7);
        };
        for (const char* k = c.keys; *k; ++k)
            pressKey(*k);
        if (c.stopAtMs) at(c.stopAtMs, [&] { controller->stopModalWithCode(4); });
        // Set far behind the 100 ms of the second case. A run that noticed its stop only after an
        // event would take this key, and the list would hold an extra "key q".
        auto late = at(60000, [] { pressKey('q'); });
        EXPECT_EQ(handle.RunModal(), c.code);
        EXPECT_EQ(app->heard, c.heard);
        EXPECT_FALSE(modal->isVisible());
        EXPECT_EQ(controller->passes, 1);
        // This timer is still pending in the main run loop, which the cases share. It goes, and
        // the queue is emptied, so that no "q" of this case reaches the next one.
        plat::RunLoop::main().removeTimer(late);
        plat::events().flushEvents(plat::kEveryEvent);
    }
}

// The key 's' makes its handler deactivate the application, bring another window forward, activate
// the application again and queue 'q'. That 'q' must arrive at the modal window, and must find it
// active, for the run to end with 3.
TEST_F(CocoaBridge, SwitchingAwayAndBackKeepsTheModalWindowKey) {
    Pictorion::RCocoaWindowHandle handle("EchoController");
    auto* controller = static_cast<EchoController*>(handle.controller());
    // Has no onKey, so a 'q' delivered here would not stop the run.
    KeyWindow* other = window({150, 20, 250, 120});
    other->show();
    KeyWindow* modal = window({20, 20, 120, 120});
    controller->setWindow(modal);
    std::vector<bool> keyWhenPressed;
    modal->onKey = [&](char c) {
        // Recorded before the key is looked at, so both 's' and 'q' leave an entry, one from
        // before the switch and one from after it.
        keyWhenPressed.push_back(modal->isActive());
        if (c == 'q') {
            controller->stopModalWithCode(3);
            return;
        }
        // The user switches away; coming back, another window is in front.
        plat::CarbonEvent away(plat::kClassApplication, plat::kAppKindDeactivated);
        plat::events().applicationTarget().send(away);
        other->select();
        plat::CarbonEvent back(plat::kClassApplication, plat::kAppKindActivated);
        plat::events().applicationTarget().send(back);
        pressKey('q');
    };
    pressKey('s');
    EXPECT_EQ(handle.RunModal(), 3);
    EXPECT_EQ(controller->passes, 2); // the loop started again
    EXPECT_EQ(keyWhenPressed, (std::vector<bool>{true, true}));
}

// The reverse order of the previous test: activation first, then deactivation, both inside one key
// handler. The loop gets no turn between them, so the restart that an activation leads to must be
// withdrawn, and the run stays in its first pass.
TEST_F(CocoaBridge, DeactivationCancelsAPendingAbort) {
    Pictorion::RCocoaWindowHandle handle("EchoController");
    auto* controller = static_cast<EchoController*>(handle.controller());
    KeyWindow* other = window({150, 20, 250, 120});
    other->show();
    KeyWindow* modal = window({20, 20, 120, 120});
    controller->setWindow(modal);
    // Shared by both windows, because the other one is in front when 'q' is posted. The test does
    // not fix which of them gets the key, just that the run ends with 1.
    auto stop = [&](char c) {
        if (c == 'q') controller->stopModalWithCode(1);
    };
    other->onKey = stop;
    modal->onKey = [&](char c) {
        if (c == 'q') return stop(c);
        // Back and away again before the loop's next turn: nothing to abort.
        plat::CarbonEvent back(plat::kClassApplication, plat::kAppKindActivated);
        plat::events().applicationTarget().send(back);
        plat::CarbonEvent away(plat::kClassApplication, plat::kAppKindDeactivated);
        plat::events().applicationTarget().send(away);
        other->select();
        pressKey('q');
    };
    pressKey('s');
    EXPECT_EQ(handle.RunModal(), 1);
    // A second pass would mean that the abort had survived the deactivation.
    EXPECT_EQ(controller->passes, 1);
}

TEST(RCocoaModalWindowTest, AlwaysHidesOnDeactivate) {
    RCocoaModalWindow window(nullptr);
    // The request to stay visible is ignored: the getter and the actual state both still say
    // hidden.
    window.setHidesOnDeactivate(false);
    EXPECT_TRUE(window.hidesOnDeactivate());
    EXPECT_TRUE(window.hiddenWhileInactive());
}

TEST_F(CocoaBridge, LimitedStringFormatter) {
    RLimitedStringFormatter formatter;
    auto S = [](const char* t) { return plat::String::fromUTF8(t); };
    // Starts with a text so that the check after the cases can tell a cleared error from one that
    // was left alone.
    std::optional<std::string> error = "untouched";
    EXPECT_TRUE(formatter.isPartialStringValid(S("anything at all"), &error)); // no limit
    EXPECT_EQ(formatter.formattedStringForString(S("  long text  ")).utf8(), "  long text  ");

    // The limit counts what is left after trimming. "  abcde  " has nine characters but five
    // without its blanks, so it is valid and keeps the blanks. " abcdef " has six, so it is
    // refused, and its formatted text is trimmed and cut to "abcde".
    formatter.setMaxLength(5);
    formatter.setTrimmingCharacterSet(plat::CharacterSet::whitespace());
    formatter.setSoundAlertAllowed(true);
    struct Case {
        const char* proposed;
        bool valid;
        const char* formatted;
    };
    const Case cases[] = {
        {"  abcde  ", true, "  abcde  "}, // five letters among blanks
        {"abcdef", false, "abcde"},
        {" abcdef ", false, "abcde"},
        {"", true, ""},
    };
    // Compared as a difference, since the event manager's count may already be above zero. Two of
    // the four cases are refused, hence the 2; formatting the same two strings adds no beep of its
    // own.
    int beeps = plat::events().beepCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(formatter.isPartialStringValid(S(c.proposed), &error), c.valid);
        EXPECT_EQ(formatter.formattedStringForString(S(c.proposed)).utf8(), c.formatted);
    }
    EXPECT_EQ(plat::events().beepCount(), beeps + 2);
    EXPECT_FALSE(error.has_value());
    formatter.setSoundAlertAllowed(false);
    // A null error pointer is accepted, and with the alert off a refusal leaves the count where it
    // was.
    EXPECT_FALSE(formatter.isPartialStringValid(S("abcdefg"), nullptr));
    EXPECT_EQ(plat::events().beepCount(), beeps + 2);

    // A value that is not a string gives an empty text rather than its digits; a string is cut to
    // the limit of 5.
    EXPECT_EQ(formatter.stringForObjectValue(Value::integer(12)).utf8(), "");
    EXPECT_EQ(formatter.stringForObjectValue(Value::string("abcdefgh")).utf8(), "abcde");
    ValueRef object;
    EXPECT_TRUE(formatter.getObjectValue(&object, S("xyz")));
    EXPECT_EQ(object->asUTF8(), "xyz");
}

struct ImageViews : WindowFixture {};

TEST_F(ImageViews, ThePictureFillsTheViewScaled) {
    ProbeWindow* w = shown("w", {10, 30, 130, 110});
    // The rectangle is left, top, right, bottom, so the view is 20 wide and 10 high and each
    // source pixel becomes a block of 10 x 10.
    auto* view = new RCGImageView(w, 1, {10, 10, 30, 20});
    // Two pixels, red then blue, shown 20 x 10.
    auto image = plat::Surface::create(2, 1, 32);
    image->setPixel(0, 0, image->valueOf({255, 0, 0}));
    image->setPixel(1, 0, image->valueOf({0, 0, 255}));
    view->setImage(image);
    EXPECT_EQ(view->image(), image);
    // Drawn directly, without waiting for an update event, and before the window's content is read
    // back.
    view->draw({});
    auto shown = content(w);
    struct Probe {
        int x, y;
        plat::RGB colour;
    };
    // The probes sit on the edges of the two blocks: x 10 and 19 are the first and last red
    // columns, 20 and 29 the first and last blue ones. A smoothed or shifted picture would miss at
    // 19 or 20.
    const plat::RGB red{255, 0, 0}, blue{0, 0, 255};
    for (const Probe& p :
         {Probe{10, 10, red}, Probe{19, 19, red}, Probe{20, 10, blue}, Probe{29, 19, blue}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(shown->colorOf(shown->pixel(p.x, p.y)), p.colour);
    }
    EXPECT_NE(shown->colorOf(shown->pixel(30, 10)), blue); // nothing past the view
    EXPECT_NE(shown->colorOf(shown->pixel(9, 10)), red);
}

} // namespace
