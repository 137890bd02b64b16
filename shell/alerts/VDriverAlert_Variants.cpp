// The alert's variants: "Don't Save" by Command-D, the check box, and the
// buttons without their click.

#include "shell/alerts/VDriverAlert.h"
#include "shell/RStartupNotices.h"
#include "shell/controls/PushButton.h"

#include "platform/toolbox/Controls.h"

namespace Pictorion {

namespace {
using namespace plat;
// Looked up together with kCheckBoxID: LoadContent needs both to find the check box.
constexpr uint32_t kCheckBoxSignature = osType("CHBX");
} // namespace

// ---- Command-D ----

OSStatus VDriverAlertAskSave::CreateAlertWindow() {
    // The base creates the window first; only a window that exists gets the raw key-down event,
    // which then arrives in HandleEvent.
    const OSStatus err = VDriverAlert::CreateAlertWindow();
    if (err == 0) AddEventToHandler(kClassKeyboard, kKeyKindRawDown);
    return err;
}

OSStatus VDriverAlertAskSave::LoadContent(const char* fileName, const char* windowName) {
    const OSStatus err = VDriverAlert::LoadContent(fileName, windowName);
    // Nudges the title up by 5 pixels, and only after a successful load, since the title control
    // comes from the loaded content.
    if (err == 0 && TitleText()) TitleText()->MoveCustomControlBy(0, -5);
    return err;
}

// Turns Command-D into a click on button 3 and passes every other event to the base. The key
// counts as handled even when there is no button 3.
OSStatus VDriverAlertAskSave::HandleEvent(CarbonEvent& e) {
    if (!e.is(kClassKeyboard, kKeyKindRawDown)) return VDriverAlert::HandleEvent(e);
    uint32_t character = 0, modifiers = 0;
    e.get(kParamKeyCharCode, &character);
    e.get(kParamKeyModifiers, &modifiers);
    // Both cases are accepted because Shift or Caps Lock delivers 'D'.
    if (!(modifiers & kCmdKey) || (character != 'd' && character != 'D'))
        return VDriverAlert::HandleEvent(e);
    if (PushButton* dontSave = Button(3))
        simulateCustomControlClick(dontSave->GetControlRef(), PushButton::kButtonPart, modifiers);
    return 0;
}

// ---- the check box ----

VDriverAlertWithCheckBox::VDriverAlertWithCheckBox(std::optional<std::string> checkBoxTitle,
                                                   std::string title,
                                                   std::optional<std::string> message,
                                                   const RAlertParams* params, int16_t pictureID)
    : VDriverAlert(std::move(title), std::move(message), params, pictureID),
      checkBoxTitle_(checkBoxTitle ? *checkBoxTitle : NoticeText("Don't show this message again.")) {}

// Calls Create directly instead of the base's CreateAlertWindow, so whatever the base version does
// has to be repeated here if this alert needs it too.
OSStatus VDriverAlertWithCheckBox::CreateAlertWindow() {
    return Create(WindowClass::MovableAlert, 0, kCenterOnMainScreen, kInterfaceFileName,
                  WindowName());
}

OSStatus VDriverAlertWithCheckBox::LoadContent(const char* fileName, const char* windowName) {
    if (OSStatus err = VDriverAlert::LoadContent(fileName, windowName)) return err;
    // Searched only after the base has loaded the content, because the control is part of it. An
    // alert without the check box fails to load.
    checkBox_ = findControlByID(Live(), {kCheckBoxSignature, kCheckBoxID});
    if (!checkBox_) return kControlNotFoundErr;
    // White on the skin's colour.
    ControlFontStyle style = checkBox_->fontStyle();
    // The flags are added to the control's own style, so its other font settings survive; the two
    // colours below count only with their flags set.
    style.flags |= ControlFontStyle::kForeColor | ControlFontStyle::kBackColor;
    style.foreColor = {0xFF, 0xFF, 0xFF};
    style.backColor = kSkinBackground;
    setControlFontStyle(checkBox_, style);
    setControlTitle(checkBox_, checkBoxTitle_);
    return 0;
}

// Records the box as exactly 0 or 1 each time its command arrives, and as 0 without a control.
// Other commands go to the base.
OSStatus VDriverAlertWithCheckBox::HandleCommand(uint32_t commandID) {
    if (commandID != kCommandCheckBox) return VDriverAlert::HandleCommand(commandID);
    checkBoxValue_ = checkBox_ && checkBox_->value() ? 1 : 0;
    return 0;
}

void VDriverAlertWithCheckBox::LayoutControls() {
    // Must come first: it works out GrownRight and GrownDown afresh on each call. With growth 40
    // right and 16 down, a box at left 20, top 100, right 300, bottom 118 becomes 20, 116, 340,
    // 134.
    VDriverAlert::LayoutControls();
    if (!checkBox_) return;
    const Rect& b = checkBox_->bounds();
    setCustomControlBounds(checkBox_, {b.left, b.top + GrownDown(), b.right + GrownRight(),
                                       b.bottom + GrownDown()});
}

// ---- silent buttons ----

OSStatus VDriverAlertSilentButtons::LoadContent(const char* fileName, const char* windowName) {
    const OSStatus err = VDriverAlert::LoadContent(fileName, windowName);
    // Runs after loading, when the buttons exist. A silent button still shows its press; only
    // PlayClick returns early.
    if (err == 0) EachButton([](PushButton& b) { b.SetSilent(true); });
    return err;
}

} // namespace Pictorion
