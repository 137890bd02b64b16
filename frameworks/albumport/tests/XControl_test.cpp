// Controls and windows made from the interface file.

#include "frameworks/albumport/XControl.h"
#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/tests/AlbumportFixture.h"

#include "platform/hitoolbox/IconRegistry.h"
#include "platform/display/png_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using albumport_test::Fixture;

// The window's owner: notes what it was asked.
class Owner : public XController {
  public:
    // Answers true whatever the command, so the tests tell what reached the owner from the list
    // and not from the result.
    bool DoCommand(UInt32 commandID) override {
        commands.push_back(commandID);
        return true;
    }
    void TryToClose() override { ++closes; }
    std::vector<UInt32> commands;
    int closes = 0;
};

class Listener : public XControlListener {
  public:
    void ControlValueChanged(XControl* control) override { changed.push_back(control); }
    std::vector<XControl*> changed;
};

// Opens the interface file "Panel" for each test. A failed open is a fatal failure in SetUp, so
// the test body is skipped and does not use an empty nib.
class Controls : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_EQ(plat::InterfaceFile::openNamed("Panel", nib), noErr);
    }
    std::unique_ptr<plat::InterfaceFile> nib;
    // A member of the fixture, so it outlives the windows that the test bodies make on their
    // stacks and that point to it.
    Owner owner;
};

// Builds the event a chosen command arrives as: the id travels inside an HICommand stored as the
// direct object.
plat::CarbonEvent command(UInt32 id) {
    plat::CarbonEvent e(plat::kClassCommand, plat::kCommandKindProcess);
    e.set(plat::kParamDirectObject, HICommand{0, id});
    return e;
}

// The window itself is the direct object here, stored as a pointer parameter and not by value as a
// command is.
plat::CarbonEvent windowClose(WindowRef w) {
    plat::CarbonEvent e(plat::kClassWindow, 72);
    plat::setPointerParam(e, plat::kParamDirectObject, w);
    return e;
}

// Takes the same close request along three ways: as a command event, through DoCommand, and as the
// close box's window event. The owner's counters show which of them reach it.
TEST_F(Controls, TheWindowAnswersCloseAndPassesOtherCommandsToItsOwner) {
    XWindow window(&owner, nib.get(), "Panel");
    WindowRef w = window.MacWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(XWindow::XWindowForMacWindow(w), &window);
    // Commands are the window's own only through DoCommand: as events they
    // travel on to the handlers further up.
    plat::CarbonEvent close = command(plat::osType("Clos"));
    EXPECT_EQ(w->target().send(close), eventNotHandledErr);
    EXPECT_EQ(owner.closes, 0);
    EXPECT_TRUE(window.DoCommand(plat::osType("Clos")));
    EXPECT_EQ(owner.closes, 1);
    EXPECT_TRUE(owner.commands.empty());
    // Command ids are case-sensitive: 'Clos' closes through TryToClose and never shows up in the
    // owner's list, while 'clos' is an ordinary command that is passed on.
    EXPECT_TRUE(window.DoCommand(plat::osType("clos")));
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(owner.commands, (std::vector<UInt32>{plat::osType("clos")}));
    plat::CarbonEvent box = windowClose(w);
    EXPECT_EQ(w->target().send(box), noErr);
    EXPECT_EQ(owner.closes, 2);

    // Without an owner the close box is not the window's to answer.
    XWindow alone(nullptr, nib.get(), "Panel");
    plat::CarbonEvent boxAlone = windowClose(alone.MacWindow());
    EXPECT_EQ(alone.MacWindow()->target().send(boxAlone), eventNotHandledErr);

    // Sizes are rounded to the nearest whole unit, not cut off: 200.4 becomes 200 and 100.6
    // becomes 101.
    alone.SetSize({200.4f, 100.6f});
    EXPECT_EQ(alone.MacWindow()->contentBounds().width(), 200);
    EXPECT_EQ(alone.MacWindow()->contentBounds().height(), 101);
    // A window missing from the interface file is reported by a thrown long, the status itself, so
    // the handler must catch exactly that type.
    try {
        XWindow missing(&owner, nib.get(), "NoSuchWindow");
        FAIL();
    } catch (long status) {
        EXPECT_EQ(status, plat::kInterfaceWindowNotFound);
    }
}

// A control is named by signature and id together, so 'POPB' 1 exists while 'POPB' 2 does not.
// Asking about a missing one answers false; wrapping it throws.
TEST_F(Controls, ControlsAreFoundByIDAndDetachWhenTheyGo) {
    XWindow window(&owner, nib.get(), "Panel");
    EXPECT_FALSE(XControl::IsControlExist(nullptr, plat::osType("POPB"), 1));
    EXPECT_TRUE(XControl::IsControlExist(&window, plat::osType("POPB"), 1));
    EXPECT_FALSE(XControl::IsControlExist(&window, plat::osType("POPB"), 2));
    EXPECT_THROW(XControl(&window, plat::osType("POPB"), 2), long);
    ControlRef c = nullptr;
    {
        // The wrapper lives in a block of its own while the control stays with the window. That
        // leaves c usable after the wrapper's end, to check that the way back from control to
        // wrapper was cleared.
        XControl popup(&window, plat::osType("POPB"), 1);
        c = popup.MacControl();
        EXPECT_EQ(XControl::XControlForMacControl(c), &popup);
        EXPECT_EQ(popup.ControlOwner(), window.MacWindow());
        popup.Disable();
        EXPECT_FALSE(popup.IsEnabled());
        EXPECT_FALSE(popup.IsActive());
        popup.SetEnabled(true);
        EXPECT_TRUE(popup.IsEnabled() && popup.IsActive());
        // The command is distinct from the signature used for the lookup: 'popb' in lower case
        // against 'POPB'.
        EXPECT_EQ(popup.GetCommnad(), plat::osType("popb"));
    }
    EXPECT_EQ(XControl::XControlForMacControl(c), nullptr);
}

TEST_F(Controls, AMenuOfTwelveItemsGivesAMaximumOfTwelve) {
    XWindow window(&owner, nib.get(), "Panel");
    XControl popup(&window, plat::osType("POPB"), 1);
    MenuRef menu = plat::newMenu(200, "Count");
    for (int i = 1; i <= 12; ++i)
        menu->appendItem({"Item " + std::to_string(i)});
    // Giving the popup a menu also sets its maximum from the item count, here 1 to 12, with no
    // separate call to set it.
    popup.SetMenuHandle(menu);
    EXPECT_EQ(popup.GetMaximum(), 12);
    EXPECT_EQ(plat::popupButtonMenu(popup.MacControl()), menu);
    plat::disposeMenu(menu);
}

// Conversion skips leading spaces, takes a sign and stops at the first character that cannot
// belong to a whole number. With no number at the start the answer is -1, which a caller cannot
// tell from the text "-1".
TEST_F(Controls, TextAsANumberReadsALeadingNumberOnly) {
    XWindow window(&owner, nib.get(), "Panel");
    XControl field(&window, plat::osType("TEXT"), 1);
    struct Case {
        const char* text;
        int number;
    };
    // "3.9" gives 3 because reading stops at the point, and "  -7 apples" gives -7 because the
    // spaces before the sign are skipped.
    const Case cases[] = {{"12ab", 12}, {"ab", -1}, {"", -1}, {"  -7 apples", -7}, {"3.9", 3}};
    for (const Case& c : cases) {
        Str255 pascal;
        // A Pascal string keeps its length in byte 0 and its text from byte 1, without a closing
        // zero; one length byte limits the text to 255 bytes.
        pascal[0] = uint8_t(std::strlen(c.text));
        std::memcpy(pascal + 1, c.text, pascal[0]);
        field.SetText(pascal);
        EXPECT_EQ(field.GetTextAsInt(), c.number) << c.text;
        Str255 back;
        field.GetText(back);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), c.text);
    }
    // Only the first 63 bytes are read.
    const std::string padded = std::string(63, ' ') + "5";
    Str255 pascal;
    pascal[0] = uint8_t(padded.size());
    std::memcpy(pascal + 1, padded.data(), padded.size());
    field.SetText(pascal);
    // The digit is the 64th byte, just past the limit, so the part that is read holds 63 spaces
    // and no number.
    EXPECT_EQ(field.GetTextAsInt(), -1);
}

// Follows one control from having no listener to having its listener replaced. Value events and
// live tracking both report to the same single listener.
TEST_F(Controls, ListenersHearValueChangesOnlyOnceSet) {
    XWindow window(&owner, nib.get(), "Panel");
    XControl control(&window, plat::osType("POPB"), 1);
    ControlRef c = control.MacControl();
    plat::CarbonEvent changed(plat::kClassControl, plat::kControlKindValueFieldChanged);
    plat::setPointerParam(changed, plat::kParamDirectObject, c);
    // No listener: the event is not handled and live tracking calls nothing.
    EXPECT_FALSE(control.HandleEvent(&changed));
    XControl::SliderTrackProc(c, 129);
    // Setting a null listener where there was none leaves the control without an action procedure,
    // so tracking has nothing to call.
    control.SetControlValueChangeListener(nullptr);
    EXPECT_EQ(GetControlAction(c), nullptr);

    Listener first, second;
    control.SetControlValueChangeListener(&first);
    // Setting a listener also installs the tracking procedure as the control's action; without it,
    // changes during a drag would not be reported.
    EXPECT_EQ(GetControlAction(c), &XControl::SliderTrackProc);
    plat::setCustomControlValue(c, 2); // sends value field changed
    EXPECT_EQ(first.changed, (std::vector<XControl*>{&control}));
    // Calls the action as the toolbox would while the mouse is held, which adds a second notice
    // although the value has not changed.
    GetControlAction(c)(c, 129);
    EXPECT_EQ(first.changed.size(), 2u);
    control.SetSliderChangeListener(nullptr); // keeps the first
    EXPECT_EQ(control.GetListener(), &first);
    // The new listener takes the place of the old one: the next tracking call reaches second, and
    // first stays at its two notices.
    control.SetSliderChangeListener(&second);
    XControl::SliderTrackProc(c, 129);
    EXPECT_EQ(second.changed.size(), 1u);
    EXPECT_EQ(first.changed.size(), 2u);
}

// Registers a small control class whose handler copies the content it is sent, then compares what
// SetIcon sends before and after an icon is registered for the same creator and type.
TEST_F(Controls, AnIconBecomesTheControlsContentWhenOneIsRegistered) {
    // A control of the tests' own that keeps the content it is given.
    static plat::ControlImageContent given;
    // The handler lambda captures nothing, so it can reach this variable only because it is
    // static. A static keeps its value between runs, hence the reset.
    given = {};
    const plat::EventTypeSpec events[] = {{plat::kClassControl, plat::kControlKindSetData}};
    // Looked up first so that a repeated run in one process uses the class already registered and
    // does not register the name twice.
    plat::ToolboxObjectClassRef cls = plat::findToolboxObjectClass("test.albumport.IconHolder");
    if (!cls)
        plat::registerToolboxObjectClass(
            "test.albumport.IconHolder", nullptr, events,
            [](plat::EventHandlerCall&, plat::CarbonEvent& e, void*) -> OSStatus {
                uint32_t tag = 0;
                uint16_t part = 0;
                plat::ControlImageContent* content = nullptr;
                e.get(plat::kParamControlDataTag, &tag);
                e.get(plat::kParamControlPart, &part);
                plat::getPointerParam(e, plat::kParamControlDataBuffer, &content);
                // Set-data events for another tag or part are declined, so that unrelated data
                // cannot be taken for an image content.
                if (tag != plat::kControlContentTag || part != plat::kControlContentPart || !content)
                    return plat::kEventNotHandled;
                given = *content;
                return noErr;
            },
            nullptr, &cls);
    XWindow window(&owner, nib.get(), "Panel");
    XControl holder(plat::createCustomControl(window.MacWindow(), {0, 0, 32, 32}, cls));
    const uint32_t creator = plat::osType("hook"), type = plat::osType("albm");
    holder.SetIcon(creator, type);
    EXPECT_EQ(given.contentType, plat::kControlContentTextOnly); // nothing registered

    const auto file = folder.path() / "Albums.png";
    // One pixel of four channels, matching the 1, 1 and 4 passed to the writer.
    const uint8_t pixels[4] = {255, 250, 200, 60};
    ASSERT_TRUE(plat::writeFramePNG(file.string(), pixels, 1, 1, 4));
    ASSERT_EQ(plat::registerIconRefFromFile(creator, type, file), noErr);
    holder.SetIcon(creator, type);
    EXPECT_EQ(given.contentType, plat::kControlContentIconRef);
    ASSERT_TRUE(given.icon);
    EXPECT_EQ(given.icon->width, 1);
    // The count is back at zero although the recorded content still has its icon, so SetIcon
    // leaves no use of the registration behind.
    EXPECT_EQ(plat::iconRefUseCount(creator, type), 0); // released again
    plat::unregisterIconRef(creator, type);
}

} // namespace
