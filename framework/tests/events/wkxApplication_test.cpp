/*
 * Checks how the application object treats events, documents, string resources, memory failure and
 * its own destruction, using the fakes of ShellFixture. Carbon events are handed straight to
 * handleCarbonEvent, and two things are checked: the status it returns and which fake was called,
 * as read from the shared log. The event loop does not run here; where a queued event is needed,
 * the test fetches and dispatches it itself. Documents, the resource source and the window list
 * are global state, so the tests clear or restore them where it matters.
 */
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxXcept.h"
#include "framework/tests/events/FakeShell.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <map>

namespace {

using Application = ShellFixture;

// Builds a mouse event with button 1 held. The position is given as v, then h, so (20, 100) is
// near the top of the screen.
plat::CarbonEvent mouse(uint32_t kind, int16_t v, int16_t h, uint32_t mods = 0) {
    plat::CarbonEvent e(plat::kClassMouse, kind);
    e.set<plat::Point>(plat::kParamMouseLocation, {v, h});
    e.set<uint32_t>(plat::kParamKeyModifiers, mods);
    e.set<uint16_t>(plat::kParamMouseButton, 1);
    return e;
}

TEST_F(Application, ActivationIsIgnoredUntilTheLoopRuns) {
    plat::CarbonEvent deactivate(plat::kClassApplication, plat::kAppKindDeactivated);
    wkxSetApplicationActive(true);
    log.clear();
    // The event is answered as handled, yet the application stays active: outside the loop the
    // notice is taken without effect.
    EXPECT_EQ(app->handleCarbonEvent(deactivate), 0);
    EXPECT_TRUE(wkxIsApplicationActive());
    plat::CarbonEvent other(plat::kClassApplication, 7);
    EXPECT_EQ(app->handleCarbonEvent(other), plat::kEventNotHandled);
}

TEST_F(Application, MousePressesPassOnOnlyFromTheFrontEventWindowAndNeverInTheMenuBar) {
    FakeWindow* front = addWindow("front", 30, 0, 400, 600);
    FakeWindow* back = addWindow("back", 30, 0, 400, 600);
    // Both windows cover the same rectangle and front was added first, so it is the one hit. With
    // back as the event window the press is not passed on.
    app->events = back;
    auto press = mouse(plat::kMouseKindDown, 100, 100);
    EXPECT_EQ(app->handleCarbonEvent(press), plat::kEventNotHandled);
    EXPECT_TRUE(log.empty());
    app->events = front;
    // The window now sees the event, but answers "not handled", and the application returns that
    // answer.
    EXPECT_EQ(app->handleCarbonEvent(press), plat::kEventNotHandled);
    EXPECT_EQ(log, (Log{"front.carbon 1"}));
    log.clear();
    auto high = mouse(plat::kMouseKindDown, 20, 100); // within the menu bar's height
    app->handleCarbonEvent(high);
    EXPECT_TRUE(log.empty());
    // The same point with the control key held does reach the window, so the menu bar rule holds
    // only for plain presses.
    auto controlPress = mouse(plat::kMouseKindDown, 20, 100, plat::kControlKey);
    app->handleCarbonEvent(controlPress);
    EXPECT_EQ(log, (Log{"front.carbon 1"}));
}

TEST_F(Application, WheelGoesToTheEventWindowAndCommandsAreDisabledUnderAModal) {
    FakeWindow* w = addWindow("w", 30, 0, 400, 600);
    app->events = w;
    auto wheel = mouse(plat::kMouseKindWheel, 100, 100);
    EXPECT_EQ(app->handleCarbonEvent(wheel), 0);
    plat::CarbonEvent status(plat::kClassCommand, plat::kCommandKindUpdateStatus);
    status.set<plat::HICommand>(plat::kParamDirectObject, {0, plat::osType("quit")});
    // With no modal window in front the command goes to the event window, which logs "carbon 2"
    // and declines it.
    EXPECT_EQ(app->handleCarbonEvent(status), plat::kEventNotHandled);
    FakeWindow* modal = addWindow("modal", 0, 0, 10, 10);
    // addWindow puts new windows at the back; swapping the entries makes the modal one the front
    // window.
    std::swap(wm.windows[0], wm.windows[1]);
    modal->style = kwkxModalStyle;
    // Set directly and not through activate(), so the log compared below gets no extra entry.
    modal->active = true;
    EXPECT_EQ(app->handleCarbonEvent(status), 0);
    plat::CarbonEvent noCommand(plat::kClassCommand, plat::kCommandKindProcess);
    // A command id of 0 names no command, so even under a modal window it is neither disabled nor
    // treated as handled.
    noCommand.set<plat::HICommand>(plat::kParamDirectObject, {0, 0});
    EXPECT_EQ(app->handleCarbonEvent(noCommand), plat::kEventNotHandled);
    EXPECT_EQ(log,
              (Log{"w.wheel", "w.carbon 2", "disable " + std::to_string(plat::osType("quit"))}));
}

TEST_F(Application, CommandShiftSwapsTheImageCursorForTheArrowAndBack) {
    // Only its address matters: the cursor reference is stored and compared as an opaque pointer.
    int image = 0;
    services.imageCursor = true;
    services.cursor = &image;
    plat::CarbonEvent mods(plat::kClassKeyboard, plat::kKeyKindModifiersChanged);
    // Both keys together trigger the swap. The image cursor is put aside in savedCursor() and the
    // arrow, null in the fake, takes its place.
    mods.set<uint32_t>(plat::kParamKeyModifiers, plat::kCmdKey | plat::kShiftKey);
    app->handleCarbonEvent(mods);
    EXPECT_EQ(services.cursor, nullptr);
    EXPECT_EQ(app->savedCursor(), &image);
    // Releasing the keys puts the saved cursor back and empties the slot, so it is restored only
    // once.
    mods.set<uint32_t>(plat::kParamKeyModifiers, 0);
    app->handleCarbonEvent(mods);
    EXPECT_EQ(services.cursor, &image);
    EXPECT_EQ(app->savedCursor(), nullptr);
}

TEST_F(Application, QuitEventAsksMayQuitAndDisplayNoticesReachEveryWindow) {
    addWindow("a", 0, 0, 1, 1);
    addWindow("b", 0, 0, 1, 1);
    // The notice goes to the windows in the order they were added, whether or not one of them is
    // the event window; none is set here.
    plat::events().displayChanged({16, 800, 600});
    EXPECT_EQ(log, (Log{"a.display 16 800x600", "b.display 16 800x600"}));
    plat::AppleEvent quit;
    quit.eventClass = plat::kCoreEventClass;
    quit.eventID = plat::kAEQuitApplication;
    // The quit request travels as a queued event, so it has to be fetched and dispatched before it
    // acts. allowQuit is 1 by default, so mayQuit agrees and the loop state changes.
    plat::events().postAppleEvent(quit);
    plat::EventRecord r;
    ASSERT_TRUE(plat::events().waitNextEvent(plat::kEveryEvent, 0, &r));
    wkxDispatchEvent(r);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
}

// One row of the table: the paths sent, whether the event is marked as missing a parameter, and
// the status, kind and count expected afterwards.
struct DocumentCase {
    const char* name;
    std::vector<std::string> paths;
    bool missedKeyword;
    int16_t status;
    int32_t kind;
    size_t count;
};

TEST_F(Application, CollectingDocuments) {
    const DocumentCase cases[] = {
        {"two documents", {"/tmp/a.dbx", "/tmp/b.dbx"}, false, 0, kwkxOpenDocuments, 2},
        {"a path in no folder cannot become a path",
         {"/tmp/a.dbx", "/no-such-daubery-folder/x/b"},
         false,
         int16_t(kwkxBadDocumentPath),
         kwkxNoDocuments,
         0},
        {"an empty reference",
         {"/tmp/a.dbx", ""},
         false,
         int16_t(plat::kAECoercionFail),
         kwkxNoDocuments,
         0},
        {"a missed required parameter", {"/tmp/a.dbx"}, true, 0, kwkxOpenDocuments, 0},
    };
    for (const DocumentCase& c : cases) {
        // Collected documents live in global state, so each case starts by freeing those of the
        // one before.
        wkxFreeDocuments();
        plat::AppleEvent e = plat::makeDocumentsEvent(plat::kAEOpenDocuments, c.paths);
        // The presence of the attribute is what counts; an empty descriptor is enough. The call
        // then still succeeds with the open kind, but collects no documents.
        if (c.missedKeyword) e.attributes[plat::kKeyMissedKeywordAttr] = plat::AEDesc();
        // Collecting is all or nothing: in the two failing cases the first path is good, and still
        // neither a document nor a kind remains.
        EXPECT_EQ(app->openDocuments(e, nullptr, 2), c.status) << c.name;
        EXPECT_EQ(wkxDocumentKind(), c.kind) << c.name;
        EXPECT_EQ(size_t(wkxDocumentCount()), c.count) << c.name;
        // Only the first case expects documents, and it expects two, so index 1 is valid here.
        if (c.count) {
            EXPECT_STREQ(wkxDocumentPaths()[1], "/tmp/b.dbx");
        }
        if (c.kind == kwkxNoDocuments) {
            EXPECT_EQ(wkxDocumentPaths(), nullptr) << c.name;
        }
    }
    plat::AppleEvent print = plat::makeDocumentsEvent(plat::kAEPrintDocuments, {"/tmp/p"});
    EXPECT_EQ(app->printDocuments(print, nullptr, 3), 0);
    EXPECT_EQ(wkxDocumentKind(), kwkxPrintDocuments);
    // An event without a document list is an error, unlike one that is marked as missing a
    // parameter.
    plat::AppleEvent noList;
    EXPECT_EQ(app->openDocuments(noList, nullptr, 2), plat::kAEDescNotFound);
}

struct Strings : plat::ResourceSource {
    std::map<int16_t, std::vector<uint8_t>> table;
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        auto it = table.find(id);
        // Both the type and the id must match; anything else counts as "no such resource".
        if (type != plat::osType("STR ") || it == table.end()) return std::nullopt;
        return it->second;
    }
};

TEST_F(Application, StringResources) {
    Strings s;
    // The first byte is the length and the text follows without a terminator.
    s.table[128] = {5, 'H', 'e', 'l', 'l', 'o'};
    // The length is limited to the bytes present: 200 is claimed, three follow, and "cut" is the
    // result.
    s.table[129] = {200, 'c', 'u', 't'}; // claims more than it holds
    s.table[130] = {0};
    plat::setResourceSource(&s);
    EXPECT_STREQ(wkxLoadStringResource(128).c_str(), "Hello");
    EXPECT_STREQ(wkxLoadStringResource(129).c_str(), "cut");
    EXPECT_TRUE(wkxLoadStringResource(130).isEmpty());
    // A missing resource and one of length 0 both load as an empty string, so callers cannot tell
    // them apart.
    EXPECT_TRUE(wkxLoadStringResource(131).isEmpty());
    // The source is a local object, so it is uninstalled before the test ends. Loading with no
    // source at all also gives an empty string.
    plat::setResourceSource(nullptr);
    EXPECT_TRUE(wkxLoadStringResource(128).isEmpty());
}

TEST_F(Application, RunningOutOfMemoryThrowsCodeTwo) {
    try {
        wkxOutOfMemory();
        // Reached only if the call returns, which it must never do.
        FAIL();
    } catch (const wkxXcept& e) {
        EXPECT_EQ(e.code(), 2);
    }
    EXPECT_TRUE(app->isKindOf(wkxApplicationClass));
    EXPECT_TRUE(app->isKindOf(wkxObjectClass));
    EXPECT_FALSE(app->isKindOf(wkxWindowClass));
}

TEST_F(Application, DestroyingTheApplicationDeletesItsWindowsAndClearsTheirReferences) {
    FakeWindow* w = addWindow("w", 0, 0, 1, 1);
    wkxCurrentWindow = w;
    // Deleting a window directly has to clear the global reference to it. It must also leave the
    // list, since the application later deletes whatever the list still holds.
    delete wkxWindowList->front();
    EXPECT_EQ(wkxCurrentWindow, nullptr);
    addWindow("x", 0, 0, 1, 1);
    addWindow("y", 0, 0, 1, 1);
    // Deletes the two remaining windows and then the list itself, so the list pointer is null
    // afterwards. TearDown resets app again, which does nothing.
    app.reset();
    EXPECT_EQ(wkxWindowList, nullptr);
    EXPECT_EQ(wkxGetApplication(), nullptr);
}

} // namespace
