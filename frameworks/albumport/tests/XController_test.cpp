// Controllers, event handlers, the application object and the
// preferences.

#include "frameworks/albumport/XApp.h"
#include "frameworks/albumport/XPreferences.h"
#include "frameworks/albumport/tests/AlbumportFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using albumport_test::Fixture;

// A controller that answers one command and says so.
class Answering : public XController {
  public:
    // The log is kept by reference and shared along the chain, so it must outlive the controllers
    // that write to it.
    Answering(UInt32 command, std::string name, std::vector<std::string>& log, XController* next)
        : XController(next), command_(command), name_(std::move(name)), log_(log) {}
    bool DoCommand(UInt32 commandID) override {
        // Logged before deciding, so the log lists the controllers that were asked, not just the
        // one that answered. A command that is not its own goes on to the next controller through
        // the base class.
        log_.push_back(name_);
        return commandID == command_ || XController::DoCommand(commandID);
    }

  private:
    UInt32 command_;
    std::string name_;
    std::vector<std::string>& log_;
};

// A handler whose commands go along a chain, and that notes its end.
class Handler : public XEventHandler {
  public:
    // The flag is optional; when given, it must outlive the handler, whose destructor sets it.
    explicit Handler(bool* gone = nullptr) : gone_(gone) {}
    ~Handler() override {
        if (gone_) *gone_ = true;
    }
    bool HandleEvent(EventRef event) override {
        // The callback may close this handler, yet the base class is still called on it
        // afterwards. That works only while something else holds a reference for the length of the
        // event.
        if (onEvent) onEvent(*this);
        return XEventHandler::HandleEvent(event);
    }
    std::function<void(Handler&)> onEvent;

  private:
    bool* gone_;
};

// Makes a process event whose HICommand holds the id; tests that need an event without a command
// build one by hand.
plat::CarbonEvent command(UInt32 id) {
    plat::CarbonEvent e(plat::kClassCommand, plat::kCommandKindProcess);
    e.set(plat::kParamDirectObject, HICommand{0, id});
    return e;
}

class Controllers : public Fixture {};

// The handler turns a command event into a walk along its next controllers: middle first, then
// last. An answer becomes noErr, and a walk that ends without one becomes eventNotHandledErr,
// which lets the event travel on.
TEST_F(Controllers, ACommandRunsAlongTheChainUntilOneAnswers) {
    std::vector<std::string> log;
    Answering last(plat::osType("last"), "last", log, nullptr);
    Answering middle(plat::osType("midl"), "middle", log, &last);
    Handler first;
    first.SetNextController(&middle);
    plat::EventTarget target;
    const EventTypeSpec spec{plat::kClassCommand, plat::kCommandKindProcess};
    first.WantEventTypes(&target, 1, &spec);

    struct Case {
        UInt32 command;
        OSStatus answer;
        std::vector<std::string> asked;
    };
    // For 'midl' the walk stops at middle and last is never asked; 'last' and 'none' pass through
    // both, and differ just in the result.
    const Case cases[] = {
        {plat::osType("midl"), noErr, {"middle"}},
        {plat::osType("last"), noErr, {"middle", "last"}},
        {plat::osType("none"), eventNotHandledErr, {"middle", "last"}}, // the end of the chain
    };
    for (const Case& c : cases) {
        log.clear();
        plat::CarbonEvent e = command(c.command);
        EXPECT_EQ(target.send(e), c.answer) << c.command;
        EXPECT_EQ(log, c.asked) << c.command;
    }
    // Only command-process events are the default's to answer.
    plat::CarbonEvent other(plat::kClassCommand, plat::kCommandKindUpdateStatus);
    const EventTypeSpec status{plat::kClassCommand, plat::kCommandKindUpdateStatus};
    first.WantEventTypes(nullptr, 1, &status);
    // This event has no command inside. A default that tried to read one would answer
    // kEventParameterNotFound, as the process event below does, and not eventNotHandledErr.
    EXPECT_EQ(target.send(other), eventNotHandledErr);
    // A command event without its command answers the failing read.
    plat::CarbonEvent empty(plat::kClassCommand, plat::kCommandKindProcess);
    EXPECT_EQ(target.send(empty), plat::kEventParameterNotFound);
}

// Closing drops the handler's own reference. A second one, held while the event is handled, puts
// off the deletion until the callback has returned.
TEST_F(Controllers, AHandlerClosedInItsCallbackGoesWhenTheCallbackEnds) {
    bool gone = false;
    // Made with new because closing deletes it; a handler on the stack would be destroyed a second
    // time at the end of the scope.
    auto* handler = new Handler(&gone);
    plat::EventTarget target;
    const EventTypeSpec spec{plat::kClassCommand, plat::kCommandKindProcess};
    handler->WantEventTypes(&target, 1, &spec);
    bool aliveAfterClose = false;
    UInt32 countInside = 0;
    handler->onEvent = [&](Handler& h) {
        countInside = h.GetRetainCount();
        EXPECT_EQ(h.GetCurrentEvent()->kind(), plat::kCommandKindProcess);
        h.TryToClose();
        // Read after TryToClose, while the lambda stored in the handler is still running; a
        // deletion at once would have destroyed that lambda under its own feet.
        aliveAfterClose = !gone;
    };
    plat::CarbonEvent e = command(plat::osType("none"));
    EXPECT_EQ(target.send(e), eventNotHandledErr);
    // One reference is the handler's own from its creation, the other is held around the callback.
    EXPECT_EQ(countInside, 2u);
    EXPECT_TRUE(aliveAfterClose);
    EXPECT_TRUE(gone);
    // Its handler went with it: the next event finds nobody.
    plat::CarbonEvent again = command(plat::osType("none"));
    EXPECT_EQ(target.send(again), eventNotHandledErr);
    // The static entry point is called with no handler behind it and must decline the event, not
    // use the null pointer.
    EXPECT_EQ(XEventHandler::TheEventHandler(nullptr, &again, nullptr), eventNotHandledErr);
}

// The target of the first call stays for good: a later call adds its event types there, whatever
// target it names.
TEST_F(Controllers, ASecondWantWithAnotherTargetExtendsTheFirst) {
    std::vector<std::string> log;
    Answering owner(plat::osType("cmd "), "owner", log, nullptr);
    Handler handler;
    handler.SetNextController(&owner);
    plat::EventTarget first, second;
    const EventTypeSpec commands{plat::kClassCommand, plat::kCommandKindProcess};
    const EventTypeSpec closes{plat::kClassWindow, 72};
    handler.WantEventTypes(&first, 1, &commands);
    int closesSeen = 0;
    // The comparison adds 1 for a kind of 72 and 0 for others, so the command type asked for first
    // cannot disturb the count.
    handler.onEvent = [&](Handler& h) { closesSeen += h.GetCurrentEvent()->kind() == 72; };
    handler.WantEventTypes(&second, 1, &closes);
    plat::CarbonEvent onFirst(plat::kClassWindow, 72), onSecond(plat::kClassWindow, 72);
    first.send(onFirst);
    EXPECT_EQ(closesSeen, 1);
    second.send(onSecond);
    EXPECT_EQ(closesSeen, 1); // the second target was not used
}

// The application object ends the process when it is destroyed. A counting function is put in
// place of that end, so the test can let the object go and carry on.
TEST_F(Controllers, TheApplicationInstallsItsMenuBarAndEndsTheProcessWhenItGoes) {
    static int ended = 0;
    // Reset because a static keeps its count when the test is run again; it is static so that the
    // lambda can use it without a capture.
    ended = 0;
    XApp::ProcessEnd previous = XApp::SetProcessEnd([] { ++ended; });
    {
        XApp app("Panel");
        app.Initialize();
        const auto& menus = plat::menuBar().menus();
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0]->title(), "File");
        ASSERT_EQ(menus[0]->count(), 3);
        // Menu items count from 1, so item(1) is the first and item(3) the last of three.
        EXPECT_EQ(menus[0]->item(1)->commandID, plat::osType("Clos"));
        EXPECT_EQ(menus[0]->item(1)->keyEquivalent, 'W');
        EXPECT_FALSE(menus[0]->item(3)->enabled);
        // Commands reach it on the application's target.
        plat::CarbonEvent e = command(plat::osType("none"));
        EXPECT_EQ(plat::events().applicationTarget().send(e), eventNotHandledErr);
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1);
    try {
        // The constructor throws its status, so FAIL is reached only if the application was made
        // after all.
        XApp missing("NoSuchFile");
        FAIL() << "an application without its interface file was made";
    } catch (long status) {
        EXPECT_EQ(status, plat::kInterfaceFileNotFound);
    }
    XApp::SetProcessEnd(previous);
}

class Preferences : public Fixture {};

// Each typed getter reports a missing key or a value of another type by its result, and leaves the
// caller's variable as it was. A default put there beforehand therefore survives.
TEST_F(Preferences, TypedReadsLeaveTheOutputAloneForOtherTypes) {
    XPreferences::SetAppPref("Name", "Caf\x8E"); // Mac Roman e acute
    XPreferences::SetAppPref("Count", 42L);
    // Only the low 32 bits are kept: 0x100000005 loses its top bit and reads back as 5.
    XPreferences::SetAppPref("Big", 0x1'0000'0005L); // kept as 32 bits
    Handle bytes = std::make_unique<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    XPreferences::SetAppPref("Blob", bytes);

    // A start value that no stored preference has, so a getter that wrote to it on failure would
    // be noticed.
    long value = -5;
    EXPECT_FALSE(XPreferences::GetAppPrefInt("Name", value));
    EXPECT_EQ(value, -5);
    EXPECT_FALSE(XPreferences::GetAppPrefInt("Missing", value));
    EXPECT_EQ(value, -5);
    EXPECT_TRUE(XPreferences::GetAppPrefInt("Count", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(XPreferences::GetAppPrefInt("Big", value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(XPreferences::GetAppPrefHandle("Count"), nullptr);
    Handle back = XPreferences::GetAppPrefHandle("Blob");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<uint8_t>{1, 2, 3}));
    // An alias is read from plain stored bytes, so the same key answers both as a handle and as an
    // alias.
    EXPECT_TRUE(XPreferences::GetAppPrefAlias("Blob"));
    // Byte 8E went in as Mac Roman and comes out as the two UTF-8 bytes C3 A9: text is converted
    // when stored, not kept as raw bytes.
    EXPECT_EQ(XPreferences::CopyAppPrefPList("Name")->asUTF8(), "Caf\xC3\xA9");

    // Written, and read again by a fresh domain.
    EXPECT_TRUE(XPreferences::Synchronize());
    // Drops the domains held in memory, so the next read has to come from what Synchronize wrote.
    plat::PreferencesDomain::forgetAll();
    EXPECT_TRUE(XPreferences::GetAppPrefInt("Count", value));
    // Storing an empty handle removes the key, and the copy afterwards finds nothing.
    XPreferences::SetAppPref("Blob", Handle());
    EXPECT_EQ(XPreferences::CopyAppPrefPList("Blob"), nullptr);
}

} // namespace
