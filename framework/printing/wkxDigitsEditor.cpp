#include "framework/printing/wkxDigitsEditor.h"

#include "framework/dialogs/wkxDialog.h"

#include "platform/toolbox/EventManager.h"

#include <string>

namespace {

constexpr size_t kMostDigits = 4;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Printable characters are the ones a field shows; below the space lie
// the editing keys, and 127 is forward delete.
bool isPrintable(uint8_t c) {
    return c >= 0x20 && c != 0x7F;
}

} // namespace

wkxDigitsEditor::wkxDigitsEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                                 const char* text)
    : wkxLineEditor(window, id, rect, text) {}

bool wkxDigitsEditor::allDigits(std::string_view text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

void wkxDigitsEditor::keyDown(const plat::EventRecord& event) {
    const uint8_t c = uint8_t(event.message & 0xFF);
    const bool command = (event.modifiers & plat::kCmdKey) != 0;
    if (!command && isPrintable(c) && !isDigit(char(c))) {
        plat::events().beep();
        return;
    }
    wkxLineEditor::keyDown(event);
}

void wkxDigitsEditor::typeText(std::string_view utf8) {
    if (!allDigits(utf8)) {
        plat::events().beep();
        return;
    }
    wkxLineEditor::typeText(utf8);
}

int32_t wkxDigitsEditor::number() const {
    const std::string text = getText().cString();
    if (text.empty() || text.size() > kMostDigits || !allDigits(text)) return -1;
    return int32_t(std::stoi(text));
}

void wkxDigitsEditor::setNumber(int32_t n) {
    setText(n < 0 ? "" : std::to_string(n).c_str());
}

wkxControl* wkxMakeDigitsEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                                const char* text) {
    return new wkxDigitsEditor(window, id, rect, text);
}

void wkxRegisterDigitsEditor() {
    static const bool done = [] {
        wkxRegisterDialogItemClass("wkxDigitsEditor", wkxMakeDigitsEditor);
        return true;
    }();
    (void)done;
}
