// Interface descriptions, the toolbox's own pane, check box and switch, and
// the application-modal loop.

#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/hitoolbox/StandardControls.h"

#include "platform/core/tests/TempFolder.h"
#include "platform/hitoolbox/tests/FreshWindowServer.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace plat {
namespace {

using testing::TempFolder;

// The tests repeat this file's control IDs, bounds, titles and colours as literals, so a change to
// its Panel window has to be matched in them.
const std::filesystem::path kFixture = std::filesystem::path(DAUBERY_TEST_FIXTURES) / "Sample.plist";

// Gives each test an empty 320 x 240 screen, a new main run loop and a new event queue. Input is
// queued with deliverInput() and has no effect until a modal loop or a modalPass() takes it.
struct Interface : ::testing::Test {
    // Shared with the main run loop, so a timer set for clock->now() is due as soon as a loop
    // runs.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    void SetUp() override {
        testing::freshWindowServer(320, 240);
        RunLoop::resetMain(clock);
        resetEvents();
        // Called before each test of the fixture, so it must succeed again when an earlier test in
        // the same process has already registered the classes. A failure here keeps the test body
        // from running.
        ASSERT_TRUE(registerStandardControlClasses());
    }
    // Reads the file anew on each call, so two calls give two separate windows. The description is
    // destroyed on return while the window lives on, so the window must not depend on it.
    WindowRef makePanel() {
        std::unique_ptr<InterfaceFile> file;
        EXPECT_EQ(InterfaceFile::open(kFixture, file), kNoErr);
        WindowRef w = nullptr;
        EXPECT_EQ(createWindowFromDescription(*file->window("Panel"), &w), kNoErr);
        return w;
    }
    static InputEvent key(uint8_t code, uint8_t ch, uint16_t mods = 0) {
        InputEvent in;
        in.kind = InputEvent::Kind::KeyDown;
        in.keyCode = code;
        in.charCode = ch;
        in.modifiers = mods;
        return in;
    }
    static InputEvent mouse(InputEvent::Kind kind, int h, int v) {
        InputEvent in;
        in.kind = kind;
        // Point holds v before h, the reverse of this helper's parameters.
        in.where = {int16_t(v), int16_t(h)};
        return in;
    }
    // Queues the release along with the press, so a control that follows the press to its end
    // finds the release already waiting.
    void click(int h, int v) {
        events().deliverInput(mouse(InputEvent::Kind::MouseDown, h, v));
        events().deliverInput(mouse(InputEvent::Kind::MouseUp, h, v));
    }
};

TEST_F(Interface, ADescriptionMakesItsWindowAndControlsInsideTheirContainers) {
    std::unique_ptr<InterfaceFile> file;
    ASSERT_EQ(InterfaceFile::open(kFixture, file), kNoErr);
    EXPECT_EQ(file->windowNames(), (std::vector<std::string>{"Empty", "Panel"}));
    EXPECT_EQ(file->window("Missing"), nullptr);
    const WindowDescription& d = *file->window("Panel");
    EXPECT_EQ(d.windowClass, WindowClass::MovableModal);
    EXPECT_TRUE(d.closeBox);
    // Left, top, right, bottom: 200 wide and 120 high. The modal loop test works out its click
    // positions from the corner (40, 60).
    EXPECT_EQ(d.bounds, (Rect{40, 60, 240, 180}));

    WindowRef w = makePanel();
    ASSERT_NE(w, nullptr);
    // Creation leaves the window hidden; a test that needs it on screen calls show().
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->title(), "A panel");
    HIControlRef root = findControlByID(w, {osType("brim"), 333});
    HIControlRef box = findControlByID(w, {osType("CHBX"), 10});
    HIControlRef segments = findControlByID(w, {osType("brim"), 15});
    HIControlRef pane = findControlByID(w, {osType("brim"), 14});
    HIControlRef inner = findControlByID(w, {osType("brim"), 4});
    ASSERT_TRUE(root && box && segments && pane && inner);
    EXPECT_EQ(findControlByID(w, {osType("brim"), 10}), nullptr); // the signature counts
    EXPECT_EQ(box->parent(), root);
    EXPECT_EQ(inner->parent(), pane);
    // The list holds direct children only: inner belongs to pane and is not repeated under root.
    EXPECT_EQ(embeddedControlsOf(root), (std::vector<HIControlRef>{box, segments, pane}));
    EXPECT_EQ(box->commandID(), osType("CHBX"));
    EXPECT_EQ(box->title(), "Tick me");
    // The flags say which style fields the description set, here the text colour and nothing else.
    EXPECT_EQ(box->fontStyle().flags, ControlFontStyle::kForeColor);
    EXPECT_EQ(box->fontStyle().foreColor, (RGB{255, 255, 255}));
    // One title carries the labels of all the segments, separated by tabs. The value counts
    // segments from 1.
    EXPECT_EQ(segments->title(), "One\tTwo\tThree");
    EXPECT_EQ(segments->value(), 1);
    const ControlFontStyle& s = segments->fontStyle();
    EXPECT_EQ(s.flags, ControlFontStyle::kSize | ControlFontStyle::kFace |
                           ControlFontStyle::kJustification);
    EXPECT_EQ(s.size, 10);
    EXPECT_EQ(s.face, 1);
    EXPECT_EQ(s.justification, 1);
    EXPECT_EQ(inner->value(), 1);

    // A hidden pane hides what it holds.
    EXPECT_TRUE(inner->isVisible());
    // isVisible() tells the control's own state, while this also takes in its containers, so the
    // two differ under a hidden pane.
    EXPECT_FALSE(isControlVisibleInWindow(inner));
    int16_t part = 0;
    // The point is v 90, h 50. While the pane is hidden the search passes over inner, which lies
    // there, and ends at root.
    EXPECT_EQ(findControlUnderMouse(w, {90, 50}, &part), root);
    setCustomControlVisible(pane, true);
    EXPECT_EQ(findControlUnderMouse(w, {90, 50}, &part), inner);
    EXPECT_EQ(part, kControlCheckBoxPart);

    // Embedding refuses loops; disposing of a container takes its controls.
    EXPECT_EQ(embedControl(root, inner), kParamErr);
    disposeCustomControl(pane);
    EXPECT_FALSE(isCustomControl(inner));
    windowServer().disposeWindow(w);
}

// A stepper moves by one towards the arrow pressed and wraps at both
// ends; a label takes no click.
TEST_F(Interface, AStepperStepsAndWrapsALabelTakesNoClick) {
    WindowSpec spec;
    spec.windowClass = WindowClass::Plain;
    spec.content = {0, 0, 200, 100};
    WindowRef w = windowServer().createWindow(spec);
    ASSERT_NE(w, nullptr);
    HIControlRef stepper =
        createCustomControl(w, {10, 10, 30, 50}, findToolboxObjectClass(kStepperClassID));
    HIControlRef label =
        createCustomControl(w, {40, 10, 140, 30}, findToolboxObjectClass(kLabelClassID));
    ASSERT_TRUE(stepper && label);
    // The range is set before the value, so that 2 is already inside 1 to 3 when it is assigned.
    setCustomControlMinimum(stepper, 1);
    setCustomControlMaximum(stepper, 3);
    setCustomControlValue(stepper, 2);
    // The stepper spans v 10 to 50, so v 15 is on its upper arrow and v 45 on its lower one. From
    // 2 the upper arrow gives 3, then wraps to 1; the lower arrow wraps back to 3, then gives 2.
    // Each step starts from the value the one before it left.
    const struct {
        Point at; // v, h
        int32_t after;
    } steps[] = {{{15, 20}, 3}, {{15, 20}, 1}, {{45, 20}, 3}, {{45, 20}, 2}};
    for (const auto& step : steps) {
        handleCustomControlClick(stepper, step.at, 0);
        EXPECT_EQ(stepper->value(), step.after) << step.at.v;
    }
    int16_t part = 0;
    // The point, v 20 and h 60, is well inside the label, so part 0 comes from the label's refusal
    // and not from a miss.
    EXPECT_EQ(hitTestCustomControl(label, {20, 60}), 0);
    findControlUnderMouse(w, {20, 60}, &part);
    EXPECT_EQ(part, 0);
    disposeCustomControls(w);
    windowServer().disposeWindow(w);
}

TEST_F(Interface, AControlOfAClassNobodyRegisteredLeavesNoWindow) {
    TempFolder folder;
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before it is opened.
    std::ofstream(folder.path() / "Odd.plist")
        << "<plist><dict><key>Windows</key><dict><key>W</key><dict><key>Bounds</key>"
           "<array><integer>0</integer><integer>0</integer><integer>50</integer><integer>50</integer>"
           "</array><key>Controls</key><array><dict><key>Class</key><string>no.such.Class</string>"
           "<key>Bounds</key><array><integer>0</integer><integer>0</integer><integer>5</integer>"
           "<integer>5</integer></array></dict></array></dict></dict></dict></plist>";
    std::unique_ptr<InterfaceFile> file;
    // Opening succeeds because class names are not looked up at this stage; the unknown one is
    // found only when the window is built.
    ASSERT_EQ(InterfaceFile::open(folder.path() / "Odd.plist", file), kNoErr);
    WindowRef w = nullptr;
    EXPECT_EQ(createWindowFromDescription(*file->window("W"), &w), kObjectClassNotFoundErr);
    EXPECT_EQ(w, nullptr);
    // The window is made before the failure can matter to the caller, so none may be left on the
    // server, not even a hidden one.
    EXPECT_EQ(windowServer().windowCount(), 0u);
}

// Uses a suite name of its own because googletest does not let TEST and TEST_F share one. Parsing
// alone is under test, so no window server or event queue is set up.
TEST(InterfaceFiles, MalformedDescriptionsAreRefusedWhole) {
    const std::string bounds =
        "<key>Bounds</key><array><integer>0</integer><integer>0</integer><integer>9</integer>"
        "<integer>9</integer></array>";
    // Wraps the text as the body of a single window named W, so a case need only spell out what is
    // wrong with it.
    auto fileWith = [&](const std::string& window) {
        return "<plist><dict><key>Windows</key><dict><key>W</key><dict>" + window +
               "</dict></dict></dict></plist>";
    };
    // Puts one control into a window whose own bounds are valid, so a refusal can only come from
    // the control.
    auto control = [&](const std::string& body) {
        return fileWith(bounds + "<key>Controls</key><array><dict>" + body + "</dict></array>");
    };
    const std::string pane = "<key>Class</key><string>com.daubery.toolbox.Pane</string>";
    // Starts with one pane and wraps it 20 times, which makes 21 panes, one inside the other.
    std::string deep = pane + bounds;
    for (int i = 0; i < 20; ++i)
        deep = pane + bounds + "<key>Controls</key><array><dict>" + deep + "</dict></array>";
    // The cases built with fileWith or control are well formed apart from one thing. The empty
    // window has left and right both at 5, so its width is 0; the control that is inside out has
    // its left at 9 and its right at 0.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a property list", "a window"},
        {"no window table", "<plist><dict><key>W</key><string>x</string></dict></plist>"},
        {"three sides", fileWith("<key>Bounds</key><array><integer>0</integer><integer>0</integer>"
                                 "<integer>9</integer></array>")},
        {"an empty window", fileWith("<key>Bounds</key><array><integer>5</integer><integer>0"
                                     "</integer><integer>5</integer><integer>9</integer></array>")},
        {"an unknown window class", fileWith(bounds + "<key>Class</key><string>sheet</string>")},
        {"a colour by name", fileWith(bounds + "<key>Background</key><string>red</string>")},
        {"a short signature", control(pane + bounds + "<key>Signature</key><string>br</string>")},
        {"no class", control(bounds)},
        {"inside out", control(pane + "<key>Bounds</key><array><integer>9</integer><integer>0"
                                      "</integer><integer>0</integer><integer>9</integer></array>")},
        {"controls as text", fileWith(bounds + "<key>Controls</key><string>x</string>")},
        {"a number as a title", control(pane + bounds + "<key>Title</key><integer>3</integer>")},
        {"nested too deep", control(deep)},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        std::ofstream(folder.path() / "Bad.plist", std::ios::trunc) << c.text;
        std::unique_ptr<InterfaceFile> file;
        // One file name serves all the cases, so each write truncates the last one's text. A
        // refusal must also leave the pointer null, so no partly read description gets out.
        EXPECT_EQ(InterfaceFile::open(folder.path() / "Bad.plist", file), kInterfaceFileCorrupt)
            << c.what;
        EXPECT_EQ(file, nullptr) << c.what;
    }
    std::unique_ptr<InterfaceFile> file;
    // A file that isn't there has its own code, distinct from that of a damaged one.
    EXPECT_EQ(InterfaceFile::open(folder.path() / "None.plist", file), kInterfaceFileNotFound);
}

TEST_F(Interface, TheModalLoopAnswersKeysAndPressesForItsWindowAlone) {
    WindowRef back = nullptr;
    {
        WindowSpec spec;
        // Covers the screen below v 30, so it shows around the panel and can be clicked there.
        spec.content = {0, 30, 320, 240};
        back = windowServer().createWindow(spec);
        windowServer().show(back);
    }
    WindowRef w = makePanel();
    windowServer().show(w);
    HIControlRef box = findControlByID(w, {osType("CHBX"), 10});
    HIControlRef segments = findControlByID(w, {osType("brim"), 15});
    // The same check box serves as both default and cancel button, so Return, Escape and
    // Command-period each toggle it and send the one command: 1, 0, 1.
    setWindowDefaultButton(w, box);
    setWindowCancelButton(w, box);

    std::string log;
    w->target().install({{kClassCommand, kCommandKindProcess},
                         {kClassWindow, kWindowKindActivated},
                         {kClassWindow, kWindowKindDeactivated}},
                        [&](EventHandlerCall&, CarbonEvent& e) {
                            // Window events are answered first and return here, because the code
                            // below reads a command, which only the command event carries.
                            if (e.eventClass() == kClassWindow) {
                                log += e.kind() == kWindowKindActivated ? "[" : "]";
                                return kNoErr;
                            }
                            HICommand command;
                            e.get(kParamDirectObject, &command);
                            if (command.commandID == osType("CHBX"))
                                log += "box" + std::to_string(box->value()) + " ";
                            if (command.commandID == osType("Swch")) {
                                log += "switch" + std::to_string(segments->value()) + " ";
                                // Ends the loop from inside its own handler. Without this the run
                                // call below would not return, as no further input is queued.
                                quitAppModalLoopForWindow(w);
                            }
                            return kNoErr;
                        });
    std::string backLog;
    // Would log any key or press that got past the modal window; the log has to stay empty.
    back->target().install({{kClassKeyboard, kKeyKindRawDown}, {kClassMouse, kMouseKindDown}},
                           [&](EventHandlerCall&, CarbonEvent&) {
                               backLog += "!";
                               return kEventNotHandled;
                           });
    events().deliverInput(key(36, 13));                 // Return: the default button
    events().deliverInput(key(53, 27));                 // Escape: the cancel button
    events().deliverInput(key(47, '.', kCmdKey));       // Command-period: the cancel button
    events().deliverInput(key(0, 'a'));                 // nothing
    click(20, 220);                                     // behind the alert: a beep
    // In screen coordinates h 140, v 110, which sets the switch to 2 and so triggers the quit.
    click(40 + 100, 60 + 50);                           // the middle segment
    // Taken before the loop runs, while the input is still queued. The count then rises by one,
    // for the press behind the panel; the unused "a" adds none.
    const int beeps = events().beepCount();
    ASSERT_EQ(runAppModalLoopForWindow(w), kNoErr);
    // The brackets show that activation arrives before the first command and deactivation after
    // the quit.
    EXPECT_EQ(log, "[box1 box0 box1 switch2 ]");
    EXPECT_EQ(backLog, "");
    EXPECT_EQ(events().beepCount(), beeps + 1);
    EXPECT_FALSE(isModalLoopRunning(w));
    EXPECT_EQ(windowServer().modalWindow(), nullptr);
    // The loop has ended, so there is nothing left to quit for this window.
    EXPECT_EQ(quitAppModalLoopForWindow(w), kParamErr);

    // The content was drawn in the description's colour.
    windowServer().compose();
    // The point is 5 in from the panel's left edge and 2 above its bottom at 180, so it shows
    // plain background. The panel stays on screen after its loop ends.
    EXPECT_EQ(windowServer().screen().colorOf(windowServer().screen().pixel(45, 178)),
              (RGB{0x6D, 0x89, 0xBB}));
}

TEST_F(Interface, AModalLoopEndsWhenItsWindowGoesAndNestedLoopsRestoreTheOuterWindow) {
    WindowRef outer = makePanel();
    WindowRef inner = makePanel();
    windowServer().show(outer);
    windowServer().show(inner);
    // Fires inside the outer loop and runs the inner loop from its callback, so the two loops are
    // truly nested. The captures by reference hold because the outer run call returns only after
    // the callback is done.
    auto once = std::make_shared<RunLoopTimer>(clock->now(), Clock::Micros{0}, [&](RunLoopTimer&) {
        EXPECT_EQ(windowServer().modalWindow(), outer);
        auto gone = std::make_shared<RunLoopTimer>(clock->now(), Clock::Micros{0}, [&](RunLoopTimer&) {
            EXPECT_EQ(windowServer().modalWindow(), inner);
            windowServer().disposeWindow(inner);
        });
        // The timer has to be added before the inner loop starts, since that call doesn't return
        // until the timer has disposed of the window. The common modes let it fire while a modal
        // loop is running.
        RunLoop::main().addTimer(gone, kCommonModes);
        // Losing its window is a normal end for a loop, not an error.
        EXPECT_EQ(runAppModalLoopForWindow(inner), kNoErr);
        EXPECT_EQ(windowServer().modalWindow(), outer);
        quitAppModalLoopForWindow(outer);
    });
    RunLoop::main().addTimer(once, kCommonModes);
    EXPECT_EQ(runAppModalLoopForWindow(outer), kNoErr);
    EXPECT_EQ(windowServer().modalWindow(), nullptr);
    // The inner window is gone by now, so a loop for it is refused at once instead of waiting for
    // ever.
    EXPECT_EQ(runAppModalLoopForWindow(inner), kParamErr);
}

TEST_F(Interface, AModalStateWithoutALoopTakesInputByItsPassesUntilItEnds) {
    WindowRef outer = makePanel();
    WindowRef w = makePanel();
    windowServer().show(outer);
    windowServer().show(w);
    HIControlRef box = findControlByID(w, {osType("CHBX"), 10});
    // Only w gets a default button and a handler; outer has neither, which the last pass of this
    // test relies on.
    setWindowDefaultButton(w, box);
    std::string log;
    w->target().install({{kClassCommand, kCommandKindProcess}},
                        [&](EventHandlerCall&, CarbonEvent& e) {
                            HICommand command;
                            e.get(kParamDirectObject, &command);
                            log += command.commandID == osType("CHBX") ? "box " : "? ";
                            return kNoErr;
                        });
    // A state that was never begun can't be ended.
    EXPECT_EQ(endAppModalStateForWindow(w), kParamErr);
    ASSERT_EQ(beginAppModalStateForWindow(outer), kNoErr);
    ASSERT_EQ(beginAppModalStateForWindow(w), kNoErr);
    EXPECT_EQ(windowServer().modalWindow(), w);
    // A modal state makes the window modal but doesn't count as a running loop.
    EXPECT_FALSE(isModalLoopRunning(w));

    // Nothing is taken until a pass; the pass gives the keys to the modal
    // window, and one that finds nothing says so.
    events().deliverInput(key(36, 13));
    events().deliverInput(key(36, 13));
    EXPECT_EQ(log, "");
    const uint16_t keys = eventMaskOf(kKeyDown);
    // One pass takes everything waiting that matches the mask, here both Returns, not just the
    // first.
    modalPass(w, keys, 0);
    EXPECT_EQ(log, "box box ");
    EXPECT_FALSE(modalPass(w, keys, 0));

    // Its end gives the modal window back to the state it was begun over.
    EXPECT_EQ(endAppModalStateForWindow(w), kNoErr);
    EXPECT_EQ(windowServer().modalWindow(), outer);
    EXPECT_EQ(endAppModalStateForWindow(w), kParamErr);
    // This Return goes to outer, which has no default button, so the log must not grow; a third
    // "box " would mean that w was still being given keys.
    events().deliverInput(key(36, 13));
    modalPass(outer, keys, 0);
    EXPECT_EQ(log, "box box ");
    EXPECT_EQ(endAppModalStateForWindow(outer), kNoErr);
    EXPECT_EQ(windowServer().modalWindow(), nullptr);
    EXPECT_EQ(beginAppModalStateForWindow(nullptr), kParamErr);
}

} // namespace
} // namespace plat
