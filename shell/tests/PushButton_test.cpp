// The skinned push button and the registration of the custom control
// classes.

#include "shell/tests/AlertFixture.h"

#include "archive/resArchive.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/graphics/dcStartup.h"
#include "framework/files/filePath.h"
#include "frameworks/widgetry/CustomWindow.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/hitoolbox/InterfaceFile.h"

namespace Pictorion::testing {
namespace {

using plat::Point;

// Puts the program's own alert window on the headless screen and works on its control 1. The base
// fixture supplies the bundle, window server and sound counts; this one adds the system archive,
// the graphics layer and a cursor manager for the pressed and hover cursors.
struct Buttons : AlertFixture {
    void SetUp() override {
        AlertFixture::SetUp();
        // The program's cursors, from the system archive.
        const fs::path system = fs::path(DAUBERY_BUNDLE) / "Contents/Resources/SYSTEM.QVK";
        fileSpec spec(system.c_str(), fileEncodingPOSIX);
        archive = resOpenArchive(&spec, true);
        ASSERT_NE(archive, nullptr);
        std::unique_ptr<plat::InterfaceFile> file;
        ASSERT_EQ(plat::InterfaceFile::openNamed("Pictorion", file), 0);
        ASSERT_EQ(plat::createWindowFromDescription(*file->window("VDriverAlert"), &window), 0);
        plat::windowServer().show(window);
        control = plat::findControlByID(window, {kSkinSignature, 1});
        // Belongs to the control, so the pointer is good only as long as the window and its
        // control exist.
        button = PushButton::Of(control);
        ASSERT_NE(button, nullptr);
        button->SetLabel("OK");
        // The image cursors need the graphics layer and a cursor manager.
        CMSetCursorManagerForTesting(std::make_unique<CMCursorManager>());
        ASSERT_EQ(dcInitGraphics(nullptr, 0), 0);
    }
    // Goes backwards through SetUp: graphics and cursors first, then the window, then the archive,
    // and the base last because the window server and bundle are its.
    void TearDown() override {
        dcShutdownGraphics();
        CMSetCursorManagerForTesting(nullptr);
        // The tracker set by press captures this fixture, so it must not outlive the test.
        plat::setMouseTracker(nullptr);
        // The check leaves out a window that is already gone, which would otherwise be disposed of
        // twice.
        if (plat::windowServer().isWindow(window)) plat::disposeCustomWindow(window);
        // The image cursors are records loaded from this archive, so it closes only after the
        // graphics layer and the cursor manager are gone.
        resCloseArchive(archive, false, true);
        AlertFixture::TearDown();
    }
    // Local and global points of the button and beside it.
    Point inside() const { return middleOf(control); }
    // Same height, 200 to the right of the middle, which is past the button's edge.
    Point outside() const { return {int16_t(inside().v), int16_t(inside().h + 200)}; }
    // A press followed through these points; the part answered.
    int16_t press(std::vector<Point> path) {
        // Stands in for the mouse: each point is handed to the button's tracking, and the state
        // and cursor are noted right after it, so entry i belongs to point i. The last point is
        // also the place of release, so the path must not be empty. Entries add up over several
        // presses until a test clears them.
        plat::setMouseTracker([this, path](const std::function<void(Point)>& step) {
            for (const Point& p : path) {
                step(p);
                trail.push_back(button->GetState());
                cursors.push_back(dcGetCursor());
            }
            return path.back();
        });
        // The path is in screen coordinates but the click is expected relative to the window's
        // content, so the origin that middleOf added is taken off again.
        const Point local{int16_t(inside().v - window->contentBounds().top),
                          int16_t(inside().h - window->contentBounds().left)};
        return plat::handleCustomControlClick(control, local, 0);
    }
    // Answers the address of the loaded cursor data, or null when there is none. The tests compare
    // this address with the current cursor, so they check for the very record and not for an equal
    // picture.
    const void* cursorRecord(uint16_t id) {
        resObject ref = resFind(plat::osType("tCUR"), id, nullptr);
        memObject* data = resGetLoadedData(ref);
        return data ? memDerefHandle(data) : nullptr;
    }

    resArchive archive = nullptr;
    plat::WindowRef window = nullptr;
    plat::HIControlRef control = nullptr;
    PushButton* button = nullptr;
    std::vector<int16_t> trail;
    std::vector<dcCursorRef> cursors;
};

TEST_F(Buttons, ASecondRegistrationChangesNothing) {
    const plat::ToolboxObjectClassRef before = PushButton::GetClassReference();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, plat::findToolboxObjectClass("com.TSY.Pictorion.PushButton"));
    EXPECT_EQ(before->base, Widgetry::CustomControl::GetClassReference());
    {
        // A manager keeps its registrars for the process's life, as the
        // program's own does.
        static ToolboxObjectManager* const second = new ToolboxObjectManager();
        // Eight matches PushButton together with the seven other classes looked up at the end of
        // this test.
        EXPECT_EQ(second->RegistrarCount(), 8u);
        // The class is already registered, so this registrar gets no reference of its own. It is
        // destroyed at the end of the block, and the checks after it make sure that this does not
        // unregister the class.
        DefaultToolboxObjectRegistrar<PushButton> again;
        EXPECT_EQ(again.GetClassReference(), nullptr);
        EXPECT_EQ(PushButton::GetClassReference(), before);
    }
    // The registrars that did nothing leave the class registered.
    EXPECT_EQ(PushButton::GetClassReference(), before);
    EXPECT_EQ(plat::findToolboxObjectClass("com.TSY.Pictorion.PushButton"), before);
    for (const char* id : {"com.TSY.Pictorion.CustomWindow", "com.TSY.BrimApp.CustomControl",
                           "com.TSY.Pictorion.StaticText", "com.TSY.Pictorion.ProgressBar",
                           "com.TSY.Pictorion.HiperLink", "com.TSY.Pictorion.ScrollTextBox",
                           "com.TSY.Pictorion.PictureControl"})
        EXPECT_NE(plat::findToolboxObjectClass(id), nullptr) << id;
}

TEST_F(Buttons, ADescribedButtonIsAPushButtonThatTakesTheFocus) {
    EXPECT_TRUE(control->features() & plat::kControlSupportsFocus);
    // Points are vertical first: 120 down and 280 across lies on the button, while 5, 5 lies
    // beside it and gives part 0.
    EXPECT_EQ(plat::hitTestCustomControl(control, {120, 280}), PushButton::kButtonPart);
    EXPECT_EQ(plat::hitTestCustomControl(control, {5, 5}), 0);
    // Taking the focus answers the indicator part, but asking for the focus afterwards gives
    // kFocusedPart, so the two results are compared with different constants.
    EXPECT_EQ(plat::setKeyboardFocus(window, control, plat::kControlFocusNextPart),
              Widgetry::kControlIndicatorPart);
    EXPECT_TRUE(button->IsFocused());
    EXPECT_EQ(plat::getCustomControlFocus(control), PushButton::kFocusedPart);
    EXPECT_EQ(plat::setCustomControlFocus(control, 5), Widgetry::kControlIndicatorPart); // no change
    EXPECT_EQ(plat::setCustomControlFocus(control, plat::kControlFocusNoPart), 0);
    EXPECT_FALSE(button->IsFocused());
    // Moving backwards onto a button without the focus gives it the focus just as moving forwards
    // does.
    EXPECT_EQ(plat::setCustomControlFocus(control, plat::kControlFocusPrevPart),
              Widgetry::kControlIndicatorPart);
}

TEST_F(Buttons, APressShowsItselfWithItsCursorsAndClicksWhenReleasedInside) {
    const void* hover = cursorRecord(kHoverCursorId);
    const void* pressed = cursorRecord(kPressedCursorId);
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(pressed, nullptr);
    // Taken as a base so that the checks below count only the clicks made by this test's presses.
    const int plays = sounds->plays;
    // In, out, in again, released inside.
    EXPECT_EQ(press({inside(), outside(), inside(), inside()}), Widgetry::kControlIndicatorPart);
    // State 2 while the pointer is on the button, 1 while it is off. The path in, out, in, in
    // gives 2, 1, 2, 2, the last entry being the point of release.
    EXPECT_EQ(trail, (std::vector<int16_t>{2, 1, 2, 2}));
    EXPECT_EQ(cursors[0], pressed);
    EXPECT_EQ(cursors[1], dcCursorNumber(dcCursorArrow));
    EXPECT_EQ(sounds->plays, plays + 1);
    EXPECT_EQ(button->GetState(), PushButton::kHover); // the mouse is still over it
    EXPECT_EQ(dcGetCursor(), hover);

    // Dragged out and released outside: nothing, and back to normal.
    trail.clear();
    // Releasing outside answers part 0 and must add no play, so the count below stays at the one
    // from the first press.
    EXPECT_EQ(press({inside(), outside(), outside()}), 0);
    EXPECT_EQ(trail, (std::vector<int16_t>{2, 1, 1}));
    EXPECT_EQ(sounds->plays, plays + 1);
    EXPECT_EQ(button->GetState(), PushButton::kNormal);
    EXPECT_EQ(dcGetCursor(), dcCursorNumber(dcCursorArrow));

    // The hover of the window's mouse tracking leaves the cursor alone.
    button->onMouseEntered();
    EXPECT_EQ(button->GetState(), PushButton::kHover);
    button->onMouseExited();
    EXPECT_EQ(button->GetState(), PushButton::kNormal);
}

TEST_F(Buttons, ASilentButtonNeverClicks) {
    button->SetSilent(true);
    const int plays = sounds->plays;
    // Silence affects only the sound: the press still answers a part.
    EXPECT_NE(press({inside(), inside()}), 0);
    // A simulated click does not go through press and its tracker, so it needs its own check that
    // it stays quiet.
    plat::simulateCustomControlClick(control, PushButton::kButtonPart, 0);
    EXPECT_EQ(sounds->plays, plays);
    button->SetSilent(false);
    plat::simulateCustomControlClick(control, PushButton::kButtonPart, 0);
    EXPECT_EQ(sounds->plays, plays + 1);
    // SetUp forgot any earlier click sound, so the one load falls within this test.
    EXPECT_EQ(sounds->filesOpened, 1); // the click is loaded once for every button
}

TEST_F(Buttons, TheSpaceBarPressesTheButtonWithTheFocus) {
    std::vector<uint32_t> commands;
    window->target().install({{plat::kClassCommand, plat::kCommandKindProcess}},
                             [&](plat::EventHandlerCall&, plat::CarbonEvent& e) {
                                 plat::HICommand c;
                                 e.get(plat::kParamDirectObject, &c);
                                 commands.push_back(c.commandID);
                                 // Reports the command as handled, so it goes no further than this
                                 // recorder.
                                 return plat::kNoErr;
                             });
    auto keyDown = [&](uint32_t character) {
        plat::CarbonEvent e(plat::kClassKeyboard, plat::kKeyKindRawDown);
        e.set(plat::kParamKeyCharCode, character);
        e.set(plat::kParamKeyModifiers, uint32_t(0));
        return window->keyboardTarget().send(e);
    };
    // The space bar acts on the control with the focus, so the focus has to be set before any key
    // is sent.
    plat::setKeyboardFocus(window, control, plat::kControlFocusNextPart);
    // Another character is left unhandled and sends no command, which shows that the button takes
    // the space and not just any key.
    EXPECT_EQ(keyDown('x'), plat::kEventNotHandled);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(keyDown(' '), plat::kNoErr);
    // Exactly one command for one key down; no key up is sent.
    EXPECT_EQ(commands, std::vector<uint32_t>{kCommandOK});
    EXPECT_EQ(button->GetState(), PushButton::kNormal);
}

TEST_F(Buttons, TheExtraWidthIsWhatTheLabelNeedsBeyondTheButton) {
    // The measure below captures this by reference, so each new value counts from the next call
    // on.
    std::optional<int> measured = 100;
    PushButton::SetLabelMeasure([&](const std::string&) { return measured; });
    const int B = control->bounds().width();
    // The label's width plus 32, less the button's width. On a button 80 wide a label of 100 gives
    // 52 and a label of 10 gives -38: spare room comes out negative and is not cut off at 0.
    EXPECT_EQ(button->ExtraLabelWidth(), 100 + 32 - B);
    measured = 10;
    EXPECT_EQ(button->ExtraLabelWidth(), 10 + 32 - B);
    measured.reset(); // a label that cannot be measured fits
    EXPECT_EQ(button->ExtraLabelWidth(), 0);
    // Brings back measuring with the button font and drops the reference to the local `measured`.
    PushButton::SetLabelMeasure(nullptr);
    // No label at all gives 0, not the negative number an empty width would give.
    button->SetLabel(std::nullopt);
    EXPECT_EQ(button->ExtraLabelWidth(), 0);
    // The button font measures real labels.
    button->SetLabel("A very long label for a button");
    EXPECT_GT(button->ExtraLabelWidth(), 0);
    EXPECT_EQ(control->title(), "A very long label for a button");
}

TEST_F(Buttons, TheDefaultAndCancelButtonsAreTheWindows) {
    PushButton* two = PushButton::Of(plat::findControlByID(window, {kSkinSignature, 2}));
    button->SetDefault(true);
    two->SetCancel(true);
    EXPECT_EQ(plat::windowDefaultButton(window), control);
    EXPECT_EQ(plat::windowCancelButton(window), two->GetControlRef());
    // Taking the default away leaves the window with none; no other button steps in.
    button->SetDefault(false);
    EXPECT_EQ(plat::windowDefaultButton(window), nullptr);
    // The window must forget a cancel button that is disposed of, or it would keep a dead control.
    // `two` is not used after this.
    plat::disposeCustomControl(two->GetControlRef());
    EXPECT_EQ(plat::windowCancelButton(window), nullptr);
}

} // namespace
} // namespace Pictorion::testing
