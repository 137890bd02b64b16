#pragma once
// The toolbox's edit-text control: one field of editable text in a window.
// Every input reaches it as an event on its own target (whose parent is the
// window's target), so that handlers installed on that target see each key,
// text, command and change notice before the control's own handler, the
// lowest, applies what they let pass:
//   raw key down or repeat: the control makes the key's text-input event
//     and sends it to its target;
//   text input: typed characters, the editing keys (backspace 8, forward
//     delete 127, the arrows 28 to 31) and Command-X, C, V and A; Tab,
//     Escape, Enter and a single-line field's Return go on unhandled, so
//     that the dialog acts on them;
//   command process: cut, copy, paste, clear, select all;
//   command update status: those commands are enabled;
// The change notice (class 'cntl', kind 5, the control as direct object) is
// posted to the event queue by whoever changed the text and is sent to the
// control's target when the queue reaches it; one for a control that is gone
// reaches nobody.
//
// While a control is its window's keyboard focus, the keyboard and text
// events of the front window go to its target first (the window server
// routes them). Controls are made and used on the main thread and must go
// before their window.

#include "platform/gfx/Geometry.h"
#include "platform/textedit/TextEdit.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// The enter key's character and virtual key code.
constexpr uint8_t kEnterCharCode = 3;
constexpr uint8_t kVKEnter = 76;

class EditTextControl {
  public:
    // In the window's local coordinates.
    EditTextControl(WindowRef window, const Rect& bounds, std::string_view textUTF8);
    EditTextControl(const EditTextControl&) = delete;
    EditTextControl& operator=(const EditTextControl&) = delete;
    ~EditTextControl();

    WindowRef window() const { return window_; }
    const Rect& bounds() const { return bounds_; }
    EventTarget& target() { return *target_; }
    TextEdit& record() { return *record_; }
    const TextEdit& record() const { return *record_; }

    const std::string& text() const { return record_->text(); }
    // Replaces the text without events; the caret goes to the end.
    void setText(std::string_view utf8);
    // Return starts a new line instead of going on to the dialog.
    void setMultiLine(bool on) { multiLine_ = on; }
    bool isMultiLine() const { return multiLine_; }

    // Input: each is sent to the target, newest handler first. The status
    // of the handler that took it, or kEventNotHandled.
    OSStatus keyDown(uint8_t charCode, uint8_t keyCode, uint32_t modifiers, bool repeat = false);
    OSStatus typeText(std::string_view utf8);
    OSStatus processCommand(uint32_t commandID);
    // Whether the command is enabled, as the handlers answer.
    bool isCommandEnabled(uint32_t commandID);
    // A press at a local point: the control becomes the focus and places
    // the caret (extending the selection, or taking the word).
    void click(Point local, bool extend, bool doublePress);
    // Blinks the caret of the focus.
    void idle();
    // Draws the field onto its window's port and brings it to the screen.
    void draw();

    // Posts the change notice of this control to the event queue.
    void postChangeNotice();
    // The window's push button with the default ring, or none.
    ControlRef defaultButton() const;

    // The live control an event names as its direct object, or none.
    static EditTextControl* fromEvent(const CarbonEvent& event);
    // The target of the window's keyboard focus, or none.
    static EventTarget* focusTarget(WindowRef window);

  private:
    OSStatus applyKey(CarbonEvent& event);
    OSStatus applyText(CarbonEvent& event);
    OSStatus applyCommand(CarbonEvent& event);
    void edited();

    WindowRef window_;
    Rect bounds_;
    bool multiLine_ = false;
    std::unique_ptr<TextEdit> record_;
    std::unique_ptr<EventTarget> target_;
};

// The window's keyboard focus: the control keys and text go to first
// (none: they go to the window and the application).
void setKeyboardFocus(WindowRef window, EditTextControl* control);
EditTextControl* keyboardFocus(WindowRef window);
// The window's edit-text control under a local point, or none.
EditTextControl* findEditText(WindowRef window, Point local);

} // namespace plat
