#pragma once
// A one-line field that takes digits only: any other character typed or
// sent through the input method is refused with a beep. Editing keys
// (backspace, the arrows) work as in any line editor.

#include "framework/controls/wkxEditor.h"

#include <cstdint>
#include <string_view>

class wkxDigitsEditor final : public wkxLineEditor {
  public:
    wkxDigitsEditor(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text);

    void keyDown(const plat::EventRecord& event) override;
    void typeText(std::string_view utf8) override;

    // The number shown; -1 when the field is empty or holds anything but
    // one to four digits.
    int32_t number() const;
    void setNumber(int32_t n);

    static bool allDigits(std::string_view text);
};

// The factory of the dialog item "wkxDigitsEditor"; registered once.
wkxControl* wkxMakeDigitsEditor(wkxWindow* window, uint16_t id, const dcRect& rect,
                                const char* text);
void wkxRegisterDigitsEditor();
