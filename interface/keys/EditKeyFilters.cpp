/*
 * Decides which keys, pastes and Edit commands may reach an edit-text control. A filter sorts a
 * single key into a kind; InstallEditKeyFilter ties a filter, a length limit and a number range to
 * a control through a FilterHandler, which sees the events before the control does. The handler
 * either passes an event on with callNext or ends it there, usually with a beep. Edits it lets
 * through ask for a change notice first, and that notice later brings the handler to the caller's
 * callback. Two small helpers for memory blocks and blanks close the code.
 */
#include "interface/keys/EditKeyFilters.h"

#include "platform/textedit/Clipboard.h"
#include "platform/toolbox/EditTextControl.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/System.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Pictorion {

namespace {

enum : char16_t {
    kTab = 9,
    kEnter = 3,
    kReturn = 13,
    kEscape = 27,
    kBackspaceKey = 8,
    kForwardDeleteKey = 127,
};

// Return and tab count as text here, so a filter that does not want them has to refuse them
// itself.
bool isPrintable(char16_t c) {
    return c == kReturn || c == kTab || (c >= 32 && c != 127);
}

// The key codes first (when the key code's high byte is 0), then the
// character.
int16_t classify(uint16_t keyCode, char16_t c) {
    // Key code 0 matches none of the codes below, so a caller that passes 0 has the character
    // judged alone. A pasted character 8 is then an invalid control, not a backspace.
    if ((keyCode >> 8) == 0) {
        if (keyCode == kBackspaceKey) return kKeyDeleteBackward;
        if (keyCode >= 28 && keyCode <= 31) return kKeyArrow;
        if (keyCode == 1 || keyCode == 4 || keyCode == 11 || keyCode == 12 ||
            keyCode == kForwardDeleteKey)
            return kKeyOtherEditing;
    }
    return isPrintable(c) ? kKeyAccepted : kKeyInvalidControl;
}

// A missing character reads as 0, which is not printable; such a key passes only if its code is
// one of the editing keys.
char16_t characterAt(const char16_t* c) {
    return c ? *c : 0;
}

} // namespace

// ---- the filters ----

int16_t PlainTextKeyFilter(plat::EditTextControl*, uint16_t keyCode, char16_t* c, uint32_t) {
    return classify(keyCode, characterAt(c));
}

int16_t TextObjectKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                            uint32_t modifiers) {
    return PlainTextKeyFilter(control, keyCode, c, modifiers);
}

int16_t NoControlKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                           uint32_t modifiers) {
    // Tested before the key is sorted, so even arrows and deletes are refused while the modifier
    // is set.
    if (modifiers & kFilterControlModifier) return kKeyRefused;
    return PlainTextKeyFilter(control, keyCode, c, modifiers);
}

int16_t FileNameKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                          uint32_t modifiers) {
    const char16_t ch = characterAt(c);
    if (ch == kTab || ch == u'/' || ch == u':') return kKeyRefused;
    return NoControlKeyFilter(control, keyCode, c, modifiers);
}

int16_t UserNameKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                          uint32_t modifiers) {
    const char16_t ch = characterAt(c);
    if (ch == kTab || ch == u',' || ch == u'.' || ch == u'/' || ch == u':') return kKeyRefused;
    return NoControlKeyFilter(control, keyCode, c, modifiers);
}

bool IsWordSeparator(char16_t c) {
    // The range from ( to / also holds * + , - and the period, so neither "a-b" nor "1.5" can be
    // entered as a word.
    return c == kTab || c == u' ' || c == u'"' || (c >= u'(' && c <= u'/') || c == u':' ||
           c == u';' || c == u'=' || c == u'?' || c == u'[' || c == u']' || c == u'{' ||
           c == u'}';
}

int16_t WordKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                      uint32_t modifiers) {
    const char16_t ch = characterAt(c);
    if (isPrintable(ch) && IsWordSeparator(ch)) return kKeyOutsideSet;
    return PlainTextKeyFilter(control, keyCode, c, modifiers);
}

// Accepts 0 to 9 and no sign. Editing keys keep the kind the plain filter gave them, since only an
// accepted character is tested against the digits.
int16_t DigitsKeyFilter(plat::EditTextControl* control, uint16_t keyCode, char16_t* c,
                        uint32_t modifiers) {
    const char16_t ch = characterAt(c);
    const int16_t plain = PlainTextKeyFilter(control, keyCode, c, modifiers);
    if (plain == kKeyAccepted && (ch < u'0' || ch > u'9')) return kKeyOutsideSet;
    return plain;
}

// ---- the handlers of an edit-text control ----

namespace {

size_t unitsOf(std::string_view utf8) {
    return plat::String::fromUTF8(utf8).length();
}

// A number read from the text's start, as the toolbox reads an integer
// value: leading blanks, a sign, digits; 0 when there are none.
int64_t integerValue(const std::string& text) {
    // Reading stops at the first character that is no digit, so "12ab" gives 12. A number too long
    // for 64 bits is clamped to the type's limit, which lies outside any 32-bit range and so fails
    // inRange.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v;
}

// Holds the record of one control and answers its events. The event methods return what callNext
// returns to let the control act, or kNoErr to end the event there.
class FilterHandler {
  public:
    explicit FilterHandler(EditKeyFilterRecord record) : r_(std::move(record)) {}

    plat::OSStatus handle(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        // Relies on the list of events in InstallEditKeyFilter: commands and keyboard come in two
        // kinds each, so the second arm stands for the other kind. A kind added there needs its
        // own test here.
        switch (e.eventClass()) {
        case plat::kClassCommand:
            return e.kind() == plat::kCommandKindProcess ? command(next, e) : status(next, e);
        case plat::kClassKeyboard:
            return e.kind() == plat::kKeyKindRawDown ? rawKey(next, e) : repeat(next, e);
        case plat::kClassControl:
            return changed();
        case plat::kClassTextInput:
            return textInput(next, e);
        default:
            return next.callNext(e);
        }
    }

  private:
    plat::EditTextControl& control() const { return *r_.control; }
    // The range applies only when the filter is this very function; a new filter that calls
    // DigitsKeyFilter inside would get no range check.
    bool digits() const { return r_.filter == DigitsKeyFilter; }
    // Empty text reads as 0, so a number field can be emptied only when its range includes 0.
    bool inRange(const std::string& text) const {
        const int64_t v = integerValue(text);
        return v >= r_.minimum && v <= r_.maximum;
    }
    // Works on a copy, so an edit can be judged before the control makes it. The selection's ends
    // are byte offsets into the UTF-8 text.
    std::string withSelectionReplaced(std::string_view by) const {
        const plat::TextEdit& te = control().record();
        std::string t = te.text();
        t.replace(te.selectionStart(), te.selectionEnd() - te.selectionStart(), by);
        return t;
    }
    // The text's length in characters once `added` characters replace the
    // selection.
    size_t lengthAfter(size_t added) const {
        const plat::TextEdit& te = control().record();
        const std::string_view text = te.text();
        // Counts decoded characters, not bytes, so an accented letter of two bytes counts as one.
        // With 10 characters, 4 of them selected and 3 added, the result is 10 + 3 - 4 = 9.
        return unitsOf(text) + added -
               unitsOf(text.substr(te.selectionStart(), te.selectionEnd() - te.selectionStart()));
    }
    bool fits(size_t added) const {
        // A limit of -1 means none and must be tested before the cast, which would turn it into a
        // huge unsigned number.
        return r_.maxLength == -1 || lengthAfter(added) <= size_t(r_.maxLength);
    }
    // kNoErr marks the event as handled, so the refused edit never reaches the control.
    plat::OSStatus refuse() const {
        plat::beep();
        return plat::kNoErr;
    }

    // Step 1: the Edit commands.
    plat::OSStatus command(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        plat::HICommand cmd;
        if (e.get<plat::HICommand>(plat::kParamDirectObject, &cmd) != plat::kNoErr)
            return next.callNext(e);
        switch (cmd.commandID) {
        case plat::kHICommandUndo:
        case plat::kHICommandRedo:
        case plat::kHICommandClear:
            // Asked for before the control has made the edit; the callback runs later, from
            // changed().
            control().postChangeNotice();
            return next.callNext(e);
        case plat::kHICommandCopy:
            return r_.noClipboard ? refuse() : next.callNext(e);
        case plat::kHICommandCut:
            // A cut from a number field is judged by what it leaves: taking "12" out of "125"
            // leaves 5, which must lie in the range.
            if (r_.noClipboard || (digits() && !inRange(withSelectionReplaced({}))))
                return refuse();
            control().postChangeNotice();
            return next.callNext(e);
        case plat::kHICommandPaste:
            if (r_.noClipboard || !pasteAllowed()) return refuse();
            control().postChangeNotice();
            return next.callNext(e);
        default:
            return next.callNext(e);
        }
    }

    // Step 2: copy, cut and paste are off while the clipboard is.
    plat::OSStatus status(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        plat::HICommand cmd;
        if (r_.noClipboard && e.get<plat::HICommand>(plat::kParamDirectObject, &cmd) == 0 &&
            (cmd.commandID == plat::kHICommandCopy || cmd.commandID == plat::kHICommandCut ||
             cmd.commandID == plat::kHICommandPaste)) {
            // Ends the event as handled, so that no later handler enables the item again.
            e.set<uint32_t>(plat::kParamCommandEnabled, 0);
            return plat::kNoErr;
        }
        return next.callNext(e);
    }

    // Step 3: return or enter while the default button cannot be pressed.
    plat::OSStatus rawKey(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        // Starts at 0, so an event without a character is simply passed on.
        uint32_t c = 0;
        e.get<uint32_t>(plat::kParamKeyCharCode, &c);
        if (c == kReturn || c == kEnter) {
            // A control without a default button lets the key through; only an inactive button
            // stops it.
            plat::ControlRef button = control().defaultButton();
            if (button && !button->isActive()) return refuse();
        }
        return next.callNext(e);
    }

    // Step 4: held Command keys do not repeat.
    plat::OSStatus repeat(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        uint32_t modifiers = 0;
        e.get<uint32_t>(plat::kParamKeyModifiers, &modifiers);
        // Swallowed without a beep, since a held key would otherwise beep at each repeat.
        if (modifiers & plat::kCmdKey) return plat::kNoErr;
        return next.callNext(e);
    }

    // Step 5: the change notice, once the control applied the edit.
    plat::OSStatus changed() const {
        if (r_.changed) {
            uint32_t word = 0;
            // The callback gets the first four bytes of the caller's data as one word, or 0 when
            // fewer than four were given. memcpy avoids reading the bytes through a misaligned
            // pointer.
            if (r_.userData && r_.userDataLength >= sizeof word)
                std::memcpy(&word, r_.userData.get(), sizeof word);
            r_.changed(plat::makeString(control().text()), word);
        }
        return plat::kNoErr;
    }

    // Step 6: typed text.
    plat::OSStatus textInput(plat::EventHandlerCall& next, plat::CarbonEvent& e) {
        std::string utf8;
        if (e.get<std::string>(plat::kParamText, &utf8) != plat::kNoErr || utf8.empty())
            return next.callNext(e);
        uint32_t modifiers = 0;
        // Without modifiers in the event, the keyboard's current ones are used.
        if (e.get<uint32_t>(plat::kParamKeyModifiers, &modifiers) != plat::kNoErr)
            modifiers = plat::events().currentModifiers();
        const std::u16string chars = plat::String::fromUTF8(utf8).units();
        const char16_t first = chars[0];
        if (first == kReturn) {
            if (r_.multiLine) return next.callNext(e);
            // In a single-line field return is not typed; it becomes an enter key.
            postEnter();
            return plat::kNoErr;
        }
        if (modifiers & plat::kCmdKey) {
            // tolower is defined only for values that fit an unsigned char, so characters from 128
            // up are left as they are. Lowering makes Command-V work with shift or caps lock too.
            const char16_t lower = first < 128 ? char16_t(std::tolower(int(first))) : first;
            if (lower == u'v') {
                // Here the paste arrives as a key and not as a menu command, so it needs the same
                // check as in command().
                if (r_.noClipboard || !pasteAllowed()) return refuse();
                control().postChangeNotice();
            }
            if (lower == u'x' || lower == u'c' || lower == u'v')
                return r_.noClipboard ? plat::kNoErr : next.callNext(e);
            return next.callNext(e);
        }
        if (first < 256 &&
            (first == kTab || first == kEscape || first == kEnter || (first == kReturn && !r_.multiLine)))
            return next.callNext(e);
        int16_t kind = kKeyAccepted;
        if (!keyAllowed(chars, modifiers, &kind)) return refuse();
        // Arrows only move the caret, so no notice is due.
        if (kind != kKeyArrow) control().postChangeNotice();
        return next.callNext(e);
    }

    // An enter key, so that the dialog's default button acts.
    void postEnter() const {
        plat::CarbonEvent enter(plat::kClassKeyboard, plat::kKeyKindRawDown,
                                plat::events().tickCount());
        enter.set<uint32_t>(plat::kParamKeyCharCode, plat::kEnterCharCode);
        enter.set<uint32_t>(plat::kParamKeyCode, plat::kVKEnter);
        enter.set<uint32_t>(plat::kParamKeyModifiers, 0x10000);
        plat::events().postCarbonEvent(std::move(enter));
    }

    // The key check over the characters of one key.
    bool keyAllowed(const std::u16string& chars, uint32_t modifiers, int16_t* kind) const {
        // The character also serves as the key code, which is how backspace (8) and the arrows (28
        // to 31) are recognised.
        char16_t first = chars[0];
        *kind = r_.filter(r_.control, first, &first, modifiers);
        const plat::TextEdit& te = control().record();
        const std::string& text = te.text();
        const size_t start = te.selectionStart(), end = te.selectionEnd();
        bool allowed;
        switch (*kind) {
        case kKeyAccepted:
            allowed = fits(chars.size());
            break;
        case kKeyDeleteBackward:
        case kKeyArrow:
            allowed = true;
            break;
        case kKeyOtherEditing:
            // Of the codes sorted as other editing, only forward delete gets through; 1, 4, 11 and
            // 12 are refused.
            allowed = first == kForwardDeleteKey;
            break;
        default:
            allowed = false;
        }
        if (!allowed || !digits() || *kind == kKeyArrow) return allowed;
        // The text as the key would leave it must read as a value in range.
        std::string after;
        // Plays the deletion on a copy. In "125" with the caret after the 2, backspace leaves "15"
        // and forward delete leaves "12"; with a selection, either key removes just the selection.
        // The boundary helpers keep a character of several bytes whole.
        if (*kind == kKeyDeleteBackward || first == kForwardDeleteKey) {
            after = text;
            if (start != end) {
                after.erase(start, end - start);
            } else if (*kind == kKeyDeleteBackward && start > 0) {
                const size_t from = plat::utf8PreviousBoundary(text, start);
                after.erase(from, start - from);
            } else if (first == kForwardDeleteKey && start < text.size()) {
                after.erase(start, plat::utf8NextBoundary(text, start) - start);
            }
        } else {
            after = withSelectionReplaced(plat::String(chars).utf8());
        }
        return inRange(after);
    }

    // The clipboard's text must fit and pass the filter whole.
    bool pasteAllowed() const {
        const std::string pasted = plat::clipboard().text();
        if (pasted.empty()) return false;
        const std::u16string chars = plat::String::fromUTF8(pasted).units();
        if (!fits(chars.size())) return false;
        for (char16_t c : chars)
            if (r_.filter(r_.control, 0, &c, 0) != kKeyAccepted) return false;
        return !digits() || inRange(withSelectionReplaced(pasted));
    }

    EditKeyFilterRecord r_;
};

// Only reports: the program goes on, and the install that called it leaves the control without a
// handler.
void failedAssertion(const char* what) {
    std::fprintf(stderr, "EditKeyFilters: failed assertion `%s'\n", what);
}

} // namespace

// Attaches the handler to the control's own event target. The record keeps the bare control
// pointer, so the control must outlive the handler's use, while the user data is copied and may be
// freed by the caller after the call.
void InstallEditKeyFilter(plat::EditTextControl* control, int16_t maxLength, EditKeyFilter filter,
                          bool multiLine, EditTextChanged changed, const void* userData,
                          size_t userDataLength, bool noClipboard, int32_t minimum,
                          int32_t maximum) {
    if (!control) return failedAssertion("inControl != NULL");
    if (!filter) return failedAssertion("inKeyFilterProc != NULL");
    EditKeyFilterRecord record;
    record.control = control;
    record.maxLength = maxLength;
    record.filter = filter;
    record.multiLine = multiLine;
    record.noClipboard = noClipboard;
    record.changed = changed;
    record.minimum = minimum;
    record.maximum = maximum;
    if (userData && userDataLength > 0) {
        record.userData = std::shared_ptr<uint8_t[]>(new uint8_t[userDataLength]);
        std::memcpy(record.userData.get(), userData, userDataLength);
        record.userDataLength = userDataLength;
    }
    // Shared, because the installed function holds the handler by value and so keeps it alive for
    // as long as it is installed.
    auto handler = std::make_shared<FilterHandler>(std::move(record));
    control->target().install(
        {{plat::kClassCommand, plat::kCommandKindProcess},
         {plat::kClassCommand, plat::kCommandKindUpdateStatus},
         {plat::kClassKeyboard, plat::kKeyKindRawDown},
         {plat::kClassKeyboard, plat::kKeyKindRawRepeat},
         {plat::kClassControl, plat::kControlKindTextChanged},
         {plat::kClassTextInput, plat::kTextKindUnicodeForKey}},
        [handler](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            return handler->handle(next, e);
        });
}

// ---- small helpers ----

StPtr::StPtr(size_t length, bool clear)
    : block_(clear ? std::calloc(length ? length : 1, 1) : std::malloc(length ? length : 1)) {}

StPtr::~StPtr() {
    std::free(block_);
}

// Trims spaces in place, not tabs. Answers false and leaves the text as it was when it is null,
// empty or all spaces.
bool TrimBlanks(char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    size_t first = 0;
    while (first < n && text[first] == ' ')
        ++first;
    if (first == n) return false;
    size_t last = n;
    while (last > first && text[last - 1] == ' ')
        --last;
    // The two ranges can overlap, hence memmove. For "  ab " first is 2 and last is 4: two bytes
    // move to the front and the zero goes to index 2.
    std::memmove(text, text + first, last - first);
    text[last - first] = 0;
    return true;
}

} // namespace Pictorion
