#pragma once
// Edit-key filters: functions that classify a typed character, so that a
// field can refuse what it never takes (a "/" in a file name, a letter in a
// number), keep a maximum length or a numeric range, and tell its owner when
// its text changed. The filter of an edit-text control is installed as
// handlers on the control's target (InstallEditKeyFilter); the program's own
// drawn fields and the text engine ask the same functions.

#include "platform/core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {
class EditTextControl;
}

namespace Pictorion {

// What a filter answers.
enum : int16_t {
    kKeyAccepted = 0,      // an ordinary character
    kKeyDeleteBackward = 1, // key code 8
    kKeyArrow = 2,         // key codes 28 to 31
    kKeyOtherEditing = 3,  // 1 home, 4 end, 11 page up, 12 page down, 127 forward delete
    kKeyRefused = 4,       // a character the field never takes
    kKeyOutsideSet = 5,    // a character outside the field's set
    kKeyInvalidControl = 6, // a control character that edits nothing
};

// The Control modifier as filters see it.
constexpr uint32_t kFilterControlModifier = 0x1000;

// (control or none, key code, address of the character, modifiers). The key
// codes 1 to 31 and 127 count only when the key code's high byte is 0;
// otherwise the character decides.
using EditKeyFilter = int16_t (*)(plat::EditTextControl* control, uint16_t keyCode,
                                  char16_t* character, uint32_t modifiers);

// Key codes as above; printable characters (32 and up but 127, and return
// and tab) 0; any other 6.
int16_t PlainTextKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// The same, for the texts of text objects.
int16_t TextObjectKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// 4 while Control is held, else as the plain filter.
int16_t NoControlKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// Tab, "/" and ":" give 4, else as NoControlKeyFilter.
int16_t FileNameKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// Tab, ",", ".", "/" and ":" give 4, else as NoControlKeyFilter.
int16_t UserNameKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// Printable word separators give 5, else as the plain filter.
int16_t WordKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);
// Printable characters other than the digits give 5, else as the plain
// filter. Fields with this filter also keep their value within a range.
int16_t DigitsKeyFilter(plat::EditTextControl*, uint16_t, char16_t*, uint32_t);

// Tab, space, '"', "(" to "/", ":", ";", "=", "?", "[", "]", "{" and "}".
bool IsWordSeparator(char16_t c);

// Called with the control's text and the first 32-bit word of the user data
// after the control applied an edit.
using EditTextChanged = void (*)(const plat::StringRef& text, uint32_t userWord);

// What the filter handlers of a control hold.
struct EditKeyFilterRecord {
    plat::EditTextControl* control = nullptr;
    int16_t maxLength = -1; // characters; -1 for none
    EditKeyFilter filter = nullptr;
    bool multiLine = false;   // return goes into the text
    bool noClipboard = false; // copy, cut and paste are refused
    EditTextChanged changed = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 0;
    std::shared_ptr<uint8_t[]> userData;
    size_t userDataLength = 0;
};

// Installs the filter as handlers on the control's target: Edit commands
// and their status, raw key down and repeat, the change notice and text
// input. A copy of the user data is kept when its length is above 0.
void InstallEditKeyFilter(plat::EditTextControl* control, int16_t maxLength, EditKeyFilter filter,
                          bool multiLine, EditTextChanged changed, const void* userData,
                          size_t userDataLength, bool noClipboard, int32_t minimum,
                          int32_t maximum);

// A scoped block of memory of a length, cleared when asked.
class StPtr {
  public:
    StPtr(size_t length, bool clear);
    StPtr(const StPtr&) = delete;
    StPtr& operator=(const StPtr&) = delete;
    ~StPtr();
    void* get() const { return block_; }
    explicit operator bool() const { return block_ != nullptr; }

  private:
    void* block_;
};

// Removes the leading and trailing spaces of a zero-ended text in place;
// false (text unchanged) when it is empty or holds only spaces.
bool TrimBlanks(char* text);

} // namespace Pictorion
