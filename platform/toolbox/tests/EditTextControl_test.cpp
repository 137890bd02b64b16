/*
 * Drives an editable text field both directly, through keyDown, typeText and processCommand, and
 * through the event queue. A key first passes the handlers on the control's target, then comes
 * round again as text input, and only then changes the text. Queued input goes to the control with
 * the window's keyboard focus, and it takes effect when drain() runs the waiting events. The
 * status a call returns matters as much as the text, since an unhandled key is left to the dialog.
 */
#include "platform/toolbox/EditTextControl.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;

// Gives each test a fresh run loop on a virtual clock, an empty event queue, a 320 by 240 window
// server with one modal window in front, and a clipboard of its own. Controls are placed in that
// window's local coordinates.
struct EditText : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    WindowRef window = nullptr;
    void SetUp() override {
        RunLoop::resetMain(clock);
        resetEvents();
        resetWindowServer(320, 240);
        setClipboard(makeMemoryClipboard());
        WindowSpec spec;
        spec.windowClass = WindowClass::Modal;
        spec.content = {20, 40, 300, 200};
        window = windowServer().createWindow(spec);
        windowServer().show(window);
    }
    void TearDown() override {
        setClipboard(nullptr);
        setWindowManager(nullptr);
        resetWindowServer();
        setWindowManager(nullptr);
    }
    // Takes every queued event, as the program's loop does (updates aside).
    void drain() {
        EventRecord r;
        // Updates are left out because the classic Event Manager reports one again until the
        // window is redrawn, which nothing here does. The zero time-out ends the loop once the
        // queue is empty, and the limit of 100 keeps it finite.
        const uint16_t mask = kEveryEvent & ~(1u << kUpdateEvent);
        for (int i = 0; i < 100 && events().waitNextEvent(mask, 0, &r); ++i) {
        }
    }
};

TEST_F(EditText, KeysTextAndCommandsEditTheField) {
    EditTextControl field(window, {10, 10, 200, 30}, "ab");
    EXPECT_EQ(kNoErr, field.keyDown('c', 8, 0));
    EXPECT_EQ("abc", field.text());
    EXPECT_EQ(kNoErr, field.keyDown(TextEdit::kBackspace, 51, 0));
    EXPECT_EQ(kNoErr, field.typeText("\xC3\xA9")); // é from the input method
    EXPECT_EQ("ab\xC3\xA9", field.text());
    EXPECT_EQ(kNoErr, field.keyDown(TextEdit::kBackspace, 51, 0)); // the whole letter
    EXPECT_EQ("ab", field.text());
    // Command-A, Command-X and Command-V go through the clipboard.
    EXPECT_EQ(kNoErr, field.keyDown('a', 0, kCmdKey));
    // Cut works on the selection Command-A has just made, so the whole text moves to the
    // clipboard.
    EXPECT_EQ(kNoErr, field.keyDown('x', 7, kCmdKey));
    EXPECT_EQ("", field.text());
    EXPECT_EQ("ab", clipboard().text());
    EXPECT_EQ(kNoErr, field.processCommand(kHICommandPaste));
    // The capital with Shift held must count as the same shortcut; after the menu-style paste it
    // adds the second "ab".
    EXPECT_EQ(kNoErr, field.keyDown('V', 9, kCmdKey | kShiftKey));
    EXPECT_EQ("abab", field.text());
    EXPECT_TRUE(field.isCommandEnabled(kHICommandCopy));
    EXPECT_FALSE(field.isCommandEnabled(osType("quit")));
    // What the dialog acts on goes on unhandled.
    for (uint8_t c : {uint8_t(9), uint8_t(13), kEnterCharCode, uint8_t(27)})
        EXPECT_EQ(kEventNotHandled, field.keyDown(c, 0, 0)) << int(c);
    EXPECT_EQ(kEventNotHandled, field.keyDown('q', 12, kCmdKey));
    // None of the keys passed on, Tab, Return, Enter, Escape or Command-Q, may leave a trace in
    // the text.
    EXPECT_EQ("abab", field.text());
    field.setMultiLine(true);
    // The Return refused above is now text, stored as a carriage return.
    EXPECT_EQ(kNoErr, field.keyDown(13, 36, 0));
    EXPECT_EQ("abab\r", field.text());
}

// A handler over the control sees the key first, then its text-input form,
// and may refuse either.
TEST_F(EditText, HandlersOverTheControlSeeEveryInputFirst) {
    EditTextControl field(window, {10, 10, 200, 30}, "");
    std::vector<std::string> seen;
    field.target().install({{kClassKeyboard, kKeyKindRawDown}, {kClassTextInput, kTextKindUnicodeForKey}},
                           [&](EventHandlerCall& next, CarbonEvent& e) {
                               std::string text;
                               e.get<std::string>(kParamText, &text);
                               seen.push_back(e.eventClass() == kClassKeyboard ? "key" : text);
                               // Returning without callNext keeps the event from the control's own
                               // handler, so the letter is never inserted. The key event has no
                               // text parameter to match here, which is why "key" is still logged
                               // before "x".
                               if (text == "x") return OSStatus(kNoErr); // refused: taken
                               return next.callNext(e);
                           });
    field.keyDown('1', 18, 0);
    field.keyDown('x', 7, 0);
    EXPECT_EQ("1", field.text());
    EXPECT_EQ((std::vector<std::string>{"key", "1", "key", "x"}), seen);
}

TEST_F(EditText, TheFocusTakesTheFrontWindowsKeys) {
    EditTextControl first(window, {10, 10, 200, 30}, "");
    EditTextControl second(window, {10, 40, 200, 60}, "");
    // Points are vertical first: 45 down and 20 across falls in the second field, which spans 40
    // to 60 down.
    EXPECT_EQ(&second, findEditText(window, {45, 20}));
    EXPECT_EQ(nullptr, findEditText(window, {100, 250}));
    // The click sets the focus that the queued keys below depend on.
    second.click({45, 20}, false, false);
    EXPECT_EQ(&second, keyboardFocus(window));
    InputEvent key;
    key.kind = InputEvent::Kind::KeyDown;
    key.keyCode = 0;
    key.charCode = 'z';
    events().deliverInput(key);
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    text.text = "\xC3\xBC"; // ü
    events().deliverInput(text);
    drain();
    EXPECT_EQ("", first.text());
    EXPECT_EQ("z\xC3\xBC", second.text());
    // With no focus the same key finds no field, so the second one keeps its text.
    setKeyboardFocus(window, nullptr);
    events().deliverInput(key);
    drain();
    EXPECT_EQ("z\xC3\xBC", second.text());
}

TEST_F(EditText, ChangeNoticesReachTheirControlWhileItLives) {
    int notices = 0;
    {
        EditTextControl field(window, {10, 10, 200, 30}, "");
        field.target().install({{kClassControl, kControlKindTextChanged}},
                               [&](EventHandlerCall&, CarbonEvent& e) {
                                   EXPECT_EQ(&field, EditTextControl::fromEvent(e));
                                   ++notices;
                                   return OSStatus(kNoErr);
                               });
        field.postChangeNotice();
        EXPECT_EQ(0, notices); // queued, not sent
        drain();
        EXPECT_EQ(1, notices);
        // This notice is still waiting when the field is destroyed at the end of the block.
        field.postChangeNotice();
    }
    drain(); // the control went: nobody gets it
    EXPECT_EQ(1, notices);
}

TEST_F(EditText, TheDefaultButtonIsTheWindowsButtonWithTheRing) {
    EditTextControl field(window, {10, 10, 200, 30}, "");
    EXPECT_EQ(nullptr, field.defaultButton());
    ControlRef ok = newControl(window, {200, 120, 260, 140}, "OK", true, 0, 0, 1, kPushButtonProc, 0);
    // A second push button without the ring, which defaultButton() has to pass over.
    newControl(window, {120, 120, 180, 140}, "Cancel", true, 0, 0, 1, kPushButtonProc, 0);
    // The ring is a one-byte flag handed over as control data, with its length beside the pointer.
    const uint8_t on = 1;
    setControlData(ok, 0, kControlPushButtonDefaultTag, {&on, 1});
    EXPECT_EQ(ok, field.defaultButton());
    // The buttons belong to the window, so they are removed here rather than by going out of
    // scope.
    killControls(window);
}

} // namespace
