// The main window's input: presses, releases, movement and the wheel;
// keys, typed text and the keyboard's own events (Command alone toggles
// the menu bar); the debug toggle in the key path.

#include "shell/window/RDisplayWindow.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/global/globals.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/menus/wkxMenu.h"
#include "framework/windows/wkxPacked.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RModule.h"

#include "platform/core/String.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/System.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace Pictorion {

namespace {

// Virtual key codes of the keys the keyboard events look at.
constexpr uint32_t kVKSlash = 0x2C;
constexpr uint32_t kVKGrave = 0x32;
// The F1 key and the character that report the renderer while debugging.
constexpr uint8_t kKeyF1 = 112;
constexpr uint8_t kCharHelp = 5;
constexpr uint8_t kCharHome = 1;
// Menu item that switches the automatic help tags.
constexpr uint16_t kItemHelpTags = 213;
// Kinds of the menu events.
constexpr uint32_t kMenuKindBeginTracking = 1;
constexpr uint32_t kMenuKindEndTracking = 2;
// Caps Lock is one of these, so with it on a third click is no triple click and Command-slash does
// not switch the help tags.
constexpr uint16_t kAllModifiers =
    plat::kCmdKey | plat::kShiftKey | plat::kAlphaLock | plat::kOptionKey | plat::kControlKey;

// The debug words after typing Home and then the word.
constexpr std::array<uint32_t, 2> foldedWord(const char* word) {
    // Seven bits enter per character and the oldest fall off the top of the 32, so second holds
    // little more than the last four characters; first, the exclusive-or of each value second
    // took, ties in the earlier ones. For "ab": second goes 97, then 97 << 7 | 98 = 12514, and
    // first ends at 97 ^ 12514 = 12419.
    uint32_t first = 0, second = 0;
    for (const char* c = word; *c; ++c) {
        second = second << 7 | (uint8_t(*c) & 127);
        first ^= second;
    }
    return {first, second};
}
// foldDebug repeats these steps on the typed characters, so a change to one of the two must be
// made in both or the words no longer match.
constexpr std::array<uint32_t, 2> kDebugWord = foldedWord("paintpot");

// Does nothing before there is a current screen. The message is a local, so the receiver must not
// keep its address.
void send(RModule* module, uint32_t id) {
    if (!module) return;
    RMessage m(id, nullptr, 0);
    module->ListenToMessage(m, 0);
}

} // namespace

const uint32_t RDisplayWindow::kDebugKey[2] = {kDebugWord[0], kDebugWord[1]};

int32_t RDisplayWindow::canvasPoint(plat::Point global) {
    return int32_t(wkxPackPoint(host_->ScreenToCanvas({global.h, global.v})));
}

// ---- mouse ----

int16_t RDisplayWindow::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                  int32_t tripleClick) {
    // Stays 0 for a button kind outside 0 to 2: such a press is neither counted nor offered, but
    // it still goes through the menu bar and Dock steps at the end.
    int16_t taken = 0;
    if (button >= 0 && button <= 2) {
        // Counted before the canvas is asked, because a press the canvas keeps returns early and
        // would otherwise be missed.
        ++buttonsHeld_;
        IEaselView* easel =
            host_->CurrentModuleKind() == RModuleKind::Easel ? host_->CurrentEasel() : nullptr;
        // The canvas comes first; a press it took inside its rectangle goes
        // no further.
        if (easel && easel->IsCanvasEngaged() &&
            easel->CanvasMouseDown(button, point, doubleClick, tripleClick) == 1 &&
            rectContainsPoint(host_->GetCanvasRect(), wkxUnpackPoint(uint32_t(point))))
            return 1;
        // Reached with no engaged canvas, when the canvas declined the press, and also when it
        // took the press but the point lies outside its rectangle.
        taken = InputList().OfferMouseDown(button, point, doubleClick, tripleClick);
    }
    // A click puts away the bar that a tap of Command revealed. With Command held, carbonMouse has
    // set commandUsed_ and the bar stays as it is.
    if (host_->HasModeRecord() && host_->MenuBarHiding() && !commandUsed_) {
        revealed_ = 0;
        revealMenuBar(false);
    }
    // Goes back to 0 in carbonKeyboard when Command is released. While the locked interface is in
    // force neither place touches the word.
    if (!host_->LockedInterface()) host_->SetDockAutoHide(1);
    return taken;
}

int16_t RDisplayWindow::MouseUp(int16_t button, int32_t point) {
    if (button != 0) return 0;
    if (buttonsHeld_ > 0) --buttonsHeld_;
    return InputList().OfferMouseUp(0, point);
}

// The button argument is ignored; movement is offered as button 0 whichever button is down.
int16_t RDisplayWindow::MouseMoved(int16_t, int32_t point) {
    return InputList().OfferMouseMoved(0, point);
}

int16_t RDisplayWindow::Wheel(int16_t axis, int16_t delta, int32_t point) {
    return InputList().OfferWheel(axis, delta, point);
}

// Cursors are the hot-spot lists' to set.
void RDisplayWindow::adjustCursor(int32_t, dcPoint) {}

void RDisplayWindow::mouseMovedInWindow(const plat::EventRecord& event) {
    // In the top row the display window shows its reveal cursor instead.
    const bool revealRow = (displayOptions() & kwkxTopRowRevealsMenuBar) &&
                           !menuBarIsRevealed() && !wkxIsMenuBarVisible() && event.where.v == 0;
    // revealRow is worked out before this call, so it reflects the state in which the move arrived
    // and not what the base class makes of it.
    wkxDisplayWindow::mouseMovedInWindow(event);
    if (!revealRow) MouseMoved(0, canvasPoint(event.where));
}

void RDisplayWindow::mouseWheel(int16_t axis, int16_t delta, dcPoint local) {
    const dcPoint global = localToGlobal(local);
    // The braces fill a toolbox point, whose vertical part comes first, hence y before x;
    // canvasPoint turns it back into horizontal and vertical.
    Wheel(axis, delta, canvasPoint({global.y, global.x}));
}

// Button 1 primary, 2 secondary, 3 third: kinds 0 (1 with Control), 1 and
// 2; others count as the primary button.
plat::OSStatus RDisplayWindow::carbonMouse(plat::CarbonEvent& event) {
    plat::Point where;
    if (event.get(plat::kParamMouseLocation, &where) != plat::kNoErr) return plat::kEventNotHandled;
    // The location is the one required parameter. If the others are absent these values stand:
    // primary button, no modifiers, one click.
    uint16_t button = 1;
    uint32_t mods = 0, clicks = 1;
    event.get(plat::kParamMouseButton, &button);
    event.get(plat::kParamKeyModifiers, &mods);
    event.get(plat::kParamClickCount, &clicks);
    const bool primary = button != 2 && button != 3;
    // Control changes button 1 and no other: button 1 with Control gives 1, button 3 with Control
    // still gives 2, and button 4 gives 0 with or without it.
    const int16_t kind = button == 2   ? 1
                         : button == 3 ? 2
                         : (button == 1 && (mods & plat::kControlKey)) ? 1
                                                                        : 0;
    const int32_t point = canvasPoint(where);
    if (event.kind() != plat::kMouseKindDown) {
        MouseUp(kind, point);
        return plat::kNoErr;
    }
    // Must come before MouseDown, which reads commandUsed_ to decide about hiding the bar. It also
    // keeps the later release of Command from toggling the bar.
    if (mods & plat::kCmdKey) commandUsed_ = 1;
    // The count must be exactly 2 here and exactly 3 below, so a fourth quick click is passed on
    // as a plain press. A Control-click can be double but not triple.
    const int16_t doubleClick = clicks == 2 && kind != 2 ? 1 : 0;
    const int32_t tripleClick = clicks == 3 && primary && !(mods & kAllModifiers) ? 1 : 0;
    MouseDown(kind, point, doubleClick, tripleClick);
    return plat::kNoErr;
}

// ---- keys ----

bool RDisplayWindow::foldDebug(uint8_t character) {
    // Home clears both words, which is the state foldedWord starts from; a word typed without it
    // before folds onto whatever was there.
    if (character == kCharHome) {
        debugFold_[0] = debugFold_[1] = 0;
    } else {
        debugFold_[1] = debugFold_[1] << 7 | (character & 127);
        debugFold_[0] ^= debugFold_[1];
    }
    // The return value is read after the switch, so the very key that completes the word already
    // sees the new state of the flag.
    if (debugFold_[0] == kDebugKey[0] && debugFold_[1] == kDebugKey[1]) host_->ToggleDebugFlag();
    return host_->DebugFlag();
}

void RDisplayWindow::reportRenderer() {
    std::string vendor, renderer, version;
    host_->DescribeRenderer(&vendor, &renderer, &version);
    char text[512];
    // snprintf cuts the report to 511 characters and a terminator, however long the three strings
    // are.
    std::snprintf(text, sizeof text, "Who:\t%s\nWhich:\t%s\nVersion:\t%s", vendor.c_str(),
                  renderer.c_str(), version.c_str());
    ReportError(text, "Pictorion", 4);
}

int16_t RDisplayWindow::keyDown(const wkxKeyInfo& key) {
    return KeyDown(wkxPackKeyWord(key));
}

int16_t RDisplayWindow::keyUp(const wkxKeyInfo& key) {
    return KeyUp(wkxPackKeyWord(key));
}

int16_t RDisplayWindow::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key), mods = KeyWordModifiers(key);
    const uint8_t character = KeyWordCharacter(key);
    // The fold stands first in the condition so that it runs for every key; with the operands
    // swapped, only F1 would reach the debug words.
    if (foldDebug(character) && code == kKeyF1) reportRenderer();
    const RModuleKind kind = host_->CurrentModuleKind();
    const bool splash = kind == RModuleKind::Splash;
    if (mods == 0 && !splash && character == kCharHelp) {
        RModule* module = host_->CurrentModule();
        IEaselView* easel = kind == RModuleKind::Easel ? host_->CurrentEasel() : nullptr;
        // A busy easel does not get its own message: it falls through to the general one below,
        // like the other screens.
        if (easel && !easel->IsBusy()) {
            send(module, kMsgHelpKeyEasel);
            return 0;
        }
        // With a dialog over the picker the Help key is dropped.
        if (kind == RModuleKind::Picker && modalDepth_ != 0) return 0;
        send(module, kMsgHelpKey);
        return 0;
    }
    if ((mods & kwkxModCommand) && !splash) {
        // The menus had their chance: only the style keys and delete
        // without other modifiers, and the arrows with any, go on.
        const bool alone = !(mods & (kwkxModShift | kwkxModOption | kwkxModControl));
        // Command-B goes on to the input list and Command-Shift-B stops here, while Command-Shift
        // with an arrow goes on. The arrow test relies on the four arrow codes lying in one run
        // from left to down.
        const bool styleKey = code == 'B' || code == 'I' || code == 'U' || code == kwkxKeyBackspace;
        const bool arrow = code >= kwkxKeyLeft && code <= kwkxKeyDown;
        if (!(styleKey && alone) && !arrow) return 0;
    }
    return InputList().OfferKeyDown(key);
}

int16_t RDisplayWindow::KeyUp(wkxKeyWord key) {
    return InputList().OfferKeyUp(key);
}

namespace {
// The virtual key code of the keypad's clear key.
constexpr uint32_t kKeypadClearKey = 0x47;
} // namespace

// Text the user typed, with the key that typed it.
plat::OSStatus RDisplayWindow::carbonText(plat::CarbonEvent& event) {
    // Unhandled leaves the text to others when another framework window is in front.
    if (wkxFrontFrameworkWindow() != this) return plat::kEventNotHandled;
    uint32_t mods = 0, character = 0, code = 0;
    if (event.get(plat::kParamKeyModifiers, &mods) != plat::kNoErr ||
        event.get(plat::kParamKeyCharCode, &character) != plat::kNoErr ||
        event.get(plat::kParamKeyCode, &code) != plat::kNoErr)
        return plat::kEventNotHandled;
    if (mods & plat::kCmdKey) return plat::kEventNotHandled;
    // Text typed with Control is refused with a sound and reported as handled, so it goes no
    // further.
    if (mods & plat::kControlKey) {
        if (host_->ToolSoundsOn()) {
            host_->PlaySound(kSoundRefusal);
        } else {
            plat::beep();
        }
        return plat::kNoErr;
    }
    // The keypad's clear key types an escape that no input object gets.
    if (character == 27 && code == kKeypadClearKey) return plat::kEventNotHandled;
    if (foldDebug(uint8_t(character)) && character == 'p') reportRenderer();
    std::string utf8;
    event.get(plat::kParamText, &utf8);
    const std::u16string units = plat::String::fromUTF8(utf8).units();
    // The count is a byte, so the length is clipped before the cast: 300 units become 255, where a
    // bare cast would give 300 - 256 = 44.
    const uint8_t count = uint8_t(std::min<size_t>(units.size(), 255));
    // The pointer is into units, a local, so it is good for the length of this call and no longer.
    const int16_t taken =
        InputList().OfferTextInput(int8_t(uint8_t(character)), reinterpret_cast<const uint16_t*>(units.data()),
                                   count, wkxKeyCodeFromVirtual(uint8_t(code)));
    return taken ? plat::kNoErr : plat::kEventNotHandled;
}

plat::OSStatus RDisplayWindow::carbonKeyboard(plat::CarbonEvent& event) {
    uint32_t mods = 0;
    event.get(plat::kParamKeyModifiers, &mods);
    const bool command = mods & plat::kCmdKey;
    if (event.kind() == plat::kKeyKindRawDown) {
        // Keys are swallowed during a drag.
        if (plat::events().isButtonDown()) return plat::kNoErr;
        if (!command) return plat::kEventNotHandled;
        // Any key struck with Command counts as a use of it, even one handled below, so that
        // releasing Command after a shortcut does not toggle the bar.
        commandUsed_ = 1;
        uint32_t code = 0;
        event.get(plat::kParamKeyCode, &code);
        if (code == kVKGrave) return plat::kNoErr;
        // Shift, Option, Control or Caps Lock along with Command rules this out.
        if (code == kVKSlash && !(mods & (kAllModifiers & ~plat::kCmdKey))) {
            DoCommand(kItemHelpTags);
            return plat::kNoErr;
        }
        return plat::kEventNotHandled;
    }
    if (event.kind() != plat::kKeyKindModifiersChanged) return plat::kEventNotHandled;
    // Command pressed and released alone shows the bar, or in menu-bar-
    // hiding mode shows and hides it in turn.
    if (commandHeld_ && !command) {
        // In hiding mode a first tap sets revealed_ and shows the bar, and a second clears it and
        // hides the bar. While a menu is being tracked the tap does nothing.
        if (!commandUsed_ && host_->HasModeRecord()) {
            if (!host_->MenuBarHiding()) {
                revealMenuBar(true);
            } else if (!menuTracking_) {
                if (revealed_) {
                    revealed_ = 0;
                    revealMenuBar(false);
                } else {
                    revealed_ = 1;
                    revealMenuBar(true);
                }
            }
        }
        // Cleared at each release, whether or not the bar moved, so the next press of Command
        // starts afresh.
        commandUsed_ = 0;
        if (!host_->LockedInterface()) host_->SetDockAutoHide(0);
    }
    // Recorded last, because the test above compares the new state with the previous one. The
    // event stays unhandled so that others see the change too.
    commandHeld_ = command ? 1 : 0;
    setCommandDown(command);
    return plat::kEventNotHandled;
}

// ---- event objects ----

plat::OSStatus RDisplayWindow::handleCarbonEvent(plat::CarbonEvent& event) {
    return HandleCarbonEvent(event);
}

plat::OSStatus RDisplayWindow::HandleCarbonEvent(plat::CarbonEvent& event) {
    const uint32_t kind = event.kind();
    switch (event.eventClass()) {
    case plat::kClassMouse:
        if (kind == plat::kMouseKindDown || kind == plat::kMouseKindUp) return carbonMouse(event);
        return plat::kEventNotHandled;
    case plat::kClassTextInput:
        if (kind == plat::kTextKindUnicodeForKey) return carbonText(event);
        return plat::kEventNotHandled;
    case plat::kClassKeyboard:
        return carbonKeyboard(event);
    case plat::kClassMenu:
        // Tracking is noted and the event still passes on as unhandled; the menu itself is not
        // handled here.
        if (kind == kMenuKindBeginTracking) beginMenuTracking();
        if (kind == kMenuKindEndTracking) endMenuTracking();
        return plat::kEventNotHandled;
    case plat::kClassCommand:
        return carbonCommand(event);
    default:
        // Event classes the window has no use for go to the current screen, whose answer is
        // returned as it is.
        if (RModule* module = host_->CurrentModule()) return module->HandleCarbonEvent(event);
        return plat::kEventNotHandled;
    }
}

} // namespace Pictorion
