/*
 * Runs a text field in a window by turning keys, typed text and commands into Carbon events and
 * applying them to a TextEdit record. A key goes through applyKey, which wraps it as text input,
 * then applyText, which edits the record; commands go to applyCommand. Changes made there end in
 * edited(), which scrolls to the selection and redraws. Two static tables are shared by all
 * fields: the set of live controls, filled and emptied by constructor and destructor, and the map
 * from window to focused control.
 */
#include "platform/toolbox/EditTextControl.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace plat {

namespace {

// The controls alive now, and each window's keyboard focus.
std::set<const EditTextControl*>& liveControls() {
    // Lets fromEvent tell a live control from a stale pointer, and findEditText search the fields.
    static std::set<const EditTextControl*> live;
    return live;
}

std::map<WindowRef, EditTextControl*>& focusOfWindows() {
    static std::map<WindowRef, EditTextControl*> focus;
    return focus;
}

// A key byte from 0x80 up is the Latin-1 letter of that code.
std::string textOfKey(uint8_t c) {
    if (c < 0x80) return std::string(1, char(c));
    // The shift binds tighter than the or, so this is the two-byte UTF-8 form: 0xE9 gives 0xC0 | 3
    // = 0xC3 and 0x80 | 0x29 = 0xA9.
    return {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
}

enum : uint8_t {
    kTab = 9,
    kReturn = 13,
    kEscape = 27,
    kHome = 1,
    kEnd = 4,
    kPageUp = 11,
    kPageDown = 12,
};

constexpr int kTextInsetH = 3;
constexpr int kTextInsetV = 2;

bool isEditingKey(uint8_t c) {
    return c == TextEdit::kBackspace || c == TextEdit::kForwardDelete ||
           (c >= TextEdit::kLeftArrow && c <= TextEdit::kDownArrow);
}

} // namespace

EditTextControl::EditTextControl(WindowRef window, const Rect& bounds, std::string_view text)
    : window_(window), bounds_(bounds) {
    // The text keeps a little room from the frame.
    const Rect view{bounds.left + kTextInsetH, bounds.top + kTextInsetV, bounds.right - kTextInsetH,
                    bounds.bottom - kTextInsetV};
    Rect dest = view;
    dest.right = dest.left + 4000; // one line that never wraps
    record_ = std::make_unique<TextEdit>(dest, view);
    record_->setAutoView(true);
    record_->setText(text);
    // The window's target is the parent, so events left unhandled here can go on to it. The
    // handlers below capture this, so the control must stay at its address while they are
    // installed.
    target_ = std::make_unique<EventTarget>(window ? &window->target() : nullptr);
    target_->install({{kClassKeyboard, kKeyKindRawDown}, {kClassKeyboard, kKeyKindRawRepeat}},
                     [this](EventHandlerCall&, CarbonEvent& e) { return applyKey(e); });
    target_->install({{kClassTextInput, kTextKindUnicodeForKey}},
                     [this](EventHandlerCall&, CarbonEvent& e) { return applyText(e); });
    target_->install({{kClassCommand, kCommandKindProcess}, {kClassCommand, kCommandKindUpdateStatus}},
                     [this](EventHandlerCall&, CarbonEvent& e) { return applyCommand(e); });
    liveControls().insert(this);
}

EditTextControl::~EditTextControl() {
    liveControls().erase(this);
    auto& focus = focusOfWindows();
    auto it = focus.find(window_);
    // Drops the window's focus entry only if it names this control; another field's focus in the
    // same window stays.
    if (it != focus.end() && it->second == this) focus.erase(it);
}

void EditTextControl::setText(std::string_view utf8) {
    record_->setText(utf8);
    draw();
}

OSStatus EditTextControl::keyDown(uint8_t charCode, uint8_t keyCode, uint32_t modifiers,
                                  bool repeat) {
    CarbonEvent e(kClassKeyboard, repeat ? kKeyKindRawRepeat : kKeyKindRawDown,
                  events().tickCount());
    e.set<uint32_t>(kParamKeyCharCode, charCode);
    e.set<uint32_t>(kParamKeyCode, keyCode);
    e.set<uint32_t>(kParamKeyModifiers, modifiers);
    return target_->send(e);
}

// Carries no modifiers, so applyText reads them as 0 and takes the text as typing, not as a
// command key.
OSStatus EditTextControl::typeText(std::string_view utf8) {
    CarbonEvent e(kClassTextInput, kTextKindUnicodeForKey, events().tickCount());
    e.set<std::string>(kParamText, std::string(utf8));
    return target_->send(e);
}

OSStatus EditTextControl::processCommand(uint32_t commandID) {
    CarbonEvent e(kClassCommand, kCommandKindProcess, events().tickCount());
    e.set<HICommand>(kParamDirectObject, {0, commandID});
    return target_->send(e);
}

bool EditTextControl::isCommandEnabled(uint32_t commandID) {
    CarbonEvent e(kClassCommand, kCommandKindUpdateStatus, events().tickCount());
    e.set<HICommand>(kParamDirectObject, {0, commandID});
    target_->send(e);
    // Stays 0 unless a handler sets the parameter, so a command that nobody answers counts as
    // disabled.
    uint32_t enabled = 0;
    e.get<uint32_t>(kParamCommandEnabled, &enabled);
    return enabled != 0;
}

// A key becomes the text-input event of the key, offered to this control's
// handlers only; what they leave goes on as the key itself.
OSStatus EditTextControl::applyKey(CarbonEvent& key) {
    uint32_t c = 0, code = 0, modifiers = 0;
    key.get<uint32_t>(kParamKeyCharCode, &c);
    key.get<uint32_t>(kParamKeyCode, &code);
    key.get<uint32_t>(kParamKeyModifiers, &modifiers);
    // A key without a character has no text to offer; it goes on as the plain key event.
    if (c == 0) return kEventNotHandled;
    CarbonEvent text(kClassTextInput, kTextKindUnicodeForKey, key.ticks());
    text.set<std::string>(kParamText, textOfKey(uint8_t(c)));
    text.set<uint32_t>(kParamKeyCharCode, c);
    text.set<uint32_t>(kParamKeyCode, code);
    text.set<uint32_t>(kParamKeyModifiers, modifiers);
    EventTarget* parent = target_->parent();
    // Without a parent the text event ends at this control. If it climbed to the window as well,
    // the window could see one key press twice, as text and then as the key. The parent must be
    // put back before returning, or later events would no longer reach the window.
    target_->setParent(nullptr);
    const OSStatus status = target_->send(text);
    target_->setParent(parent);
    return status;
}

OSStatus EditTextControl::applyText(CarbonEvent& e) {
    std::string text;
    if (e.get<std::string>(kParamText, &text) != kNoErr || text.empty()) return kEventNotHandled;
    uint32_t modifiers = 0;
    e.get<uint32_t>(kParamKeyModifiers, &modifiers);
    // The first byte alone is enough: the tests on it below also ask for a text of one byte, apart
    // from the command keys.
    const auto c = uint8_t(text[0]);
    if (modifiers & kCmdKey) {
        // Lower case makes the shortcuts work with Shift or Caps Lock too. Copy returns early
        // because nothing on screen changes, and other letters stay unhandled so that the parent
        // can use them.
        switch (std::tolower(c)) {
        case 'x':
            record_->cut();
            break;
        case 'c':
            record_->copy();
            return kNoErr;
        case 'v':
            record_->paste();
            break;
        case 'a':
            record_->setSelection(0, -1);
            break;
        default:
            return kEventNotHandled;
        }
        edited();
        return kNoErr;
    }
    // Single control codes are keys, not text. Return enters the text only in a multi-line field;
    // otherwise it is left unhandled like Tab.
    if (text.size() == 1 && c < 0x20) {
        if (c == kReturn && multiLine_) {
            record_->key(c);
        } else if (isEditingKey(c)) {
            record_->key(c);
        } else if (c == kHome || c == kEnd || c == kPageUp || c == kPageDown) {
            return kNoErr; // nothing to scroll in one field
        } else {
            return kEventNotHandled; // tab, return, enter, escape: the dialog's
        }
    } else if (text.size() == 1 && c == TextEdit::kForwardDelete) {
        // Forward delete gets its own test because a code of 0x20 or above misses the branch for
        // control codes and would be inserted as a character.
        record_->key(c);
    } else {
        // Takes ordinary characters and all longer strings, such as the two bytes made from key
        // 0xE9. Control codes inside a longer string are not filtered out.
        record_->replaceSelection(text);
    }
    edited();
    return kNoErr;
}

OSStatus EditTextControl::applyCommand(CarbonEvent& e) {
    HICommand command;
    if (e.get<HICommand>(kParamDirectObject, &command) != kNoErr) return kEventNotHandled;
    const uint32_t id = command.commandID;
    const bool ours = id == kHICommandCut || id == kHICommandCopy || id == kHICommandPaste ||
                      id == kHICommandClear || id == kHICommandSelectAll;
    if (!ours) return kEventNotHandled;
    // One handler serves both kinds of event. A status request must return here, before the
    // editing steps; the five commands are reported enabled whatever the selection.
    if (e.kind() == kCommandKindUpdateStatus) {
        e.set<uint32_t>(kParamCommandEnabled, 1);
        return kNoErr;
    }
    if (id == kHICommandCut) record_->cut();
    if (id == kHICommandCopy) record_->copy();
    if (id == kHICommandPaste) record_->paste();
    // Replacing the selection with empty text deletes it without touching the clipboard calls used
    // by Cut.
    if (id == kHICommandClear) record_->replaceSelection({});
    if (id == kHICommandSelectAll) record_->setSelection(0, -1);
    edited();
    return kNoErr;
}

void EditTextControl::edited() {
    // Scrolls first, so that the drawing that follows already shows the selection in its new
    // place.
    record_->showSelection();
    draw();
}

void EditTextControl::click(Point local, bool extend, bool doublePress) {
    // Focus moves before the record sees the click, so the previous field is deactivated and this
    // record is active by then. If this field has the focus already, the call does nothing.
    setKeyboardFocus(window_, this);
    record_->click(local, extend, doublePress);
    draw();
}

void EditTextControl::idle() {
    // The focus test comes first, so the record's idle work is skipped for fields without focus.
    if (keyboardFocus(window_) == this && record_->idle(events().tickCount())) draw();
}

void EditTextControl::draw() {
    if (!window_) return;
    GraphicsPort& port = window_->port();
    // The port belongs to the window and is shared with its other drawing, so both colours are
    // saved here and restored at the end.
    const RGB fore = port.foreColor();
    const RGB back = port.backColor();
    port.penNormal();
    port.setBackColor(kWhite);
    // The frame lies one pixel outside the bounds: a left edge of 10 puts the frame at 9 and the
    // text view at 13. Neighbouring items need to leave that pixel free.
    const Rect frame{bounds_.left - 1, bounds_.top - 1, bounds_.right + 1, bounds_.bottom + 1};
    port.eraseRect(frame);
    port.setForeColor(theme::kButtonEdge);
    port.frameRect(frame);
    record_->draw(port, record_->view(), theme::kControlText, theme::kMenuHilite);
    port.setForeColor(fore);
    port.setBackColor(back);
    windowServer().flushPort(window_);
}

// The event is queued and carries a bare pointer, so the control may be gone on delivery.
// Receivers should get it through fromEvent, which checks.
void EditTextControl::postChangeNotice() {
    CarbonEvent e(kClassControl, kControlKindTextChanged, events().tickCount());
    e.set<const void*>(kParamDirectObject, this);
    events().postCarbonEvent(std::move(e));
}

ControlRef EditTextControl::defaultButton() const {
    for (ControlRef c : windowControls(window_))
        if (c->definition() == kPushButtonProc && c->isDefault()) return c;
    return nullptr;
}

EditTextControl* EditTextControl::fromEvent(const CarbonEvent& event) {
    const void* object = nullptr;
    if (event.get<const void*>(kParamDirectObject, &object) != kNoErr) return nullptr;
    // The lookup compares addresses and does not follow the pointer, so one to a destroyed control
    // is not dereferenced.
    auto it = liveControls().find(static_cast<const EditTextControl*>(object));
    return it == liveControls().end() ? nullptr : const_cast<EditTextControl*>(*it);
}

EventTarget* EditTextControl::focusTarget(WindowRef window) {
    EditTextControl* focus = keyboardFocus(window);
    return focus ? &focus->target() : nullptr;
}

// Passing null clears the window's focus. The control should belong to the given window, since the
// destructor looks for its entry under its own window.
void setKeyboardFocus(WindowRef window, EditTextControl* control) {
    EditTextControl* previous = keyboardFocus(window);
    if (previous == control) return;
    if (previous) {
        // The old field is deactivated before it is redrawn, so that it is drawn in its inactive
        // state.
        previous->record().deactivate();
        previous->draw();
    }
    if (control) {
        focusOfWindows()[window] = control;
        control->record().activate();
        control->draw();
    } else {
        focusOfWindows().erase(window);
    }
}

EditTextControl* keyboardFocus(WindowRef window) {
    // Uses find, since indexing the map would add a null entry for each window merely asked about.
    auto it = focusOfWindows().find(window);
    return it == focusOfWindows().end() ? nullptr : it->second;
}

EditTextControl* findEditText(WindowRef window, Point local) {
    // The set is ordered by address, so where fields overlap the choice does not follow creation
    // or drawing order.
    for (const EditTextControl* c : liveControls())
        if (c->window() == window && c->bounds().contains(local.h, local.v))
            return const_cast<EditTextControl*>(c);
    return nullptr;
}

} // namespace plat
