#pragma once
// The one way the program shows a message: a text (title, a blank line, the
// message; $name$ stands for a named text parameter) and an alert kind that
// picks the buttons and what each answers. The alert window shows it; when
// that window cannot be made, the same texts and buttons go to the
// system's standard alert, and only when that fails too does the call
// answer its kind's cancel code (and log the failure).

#include "framework/global/NeighbourServices.h"
#include "framework/text/tString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Pictorion {

// The codes a kind answers.
enum : int16_t {
    kAlertCancel = 1,
    kAlertNo = 2,
    kAlertOK = 4,
    kAlertTryAgain = 8,
    kAlertYes = 16,
};

// The window an alert kind shows.
enum class RAlertWindowKind { Plain, AskSave, InsertDisc, SilentButtons };

// One row of the kind table: the label keywords of buttons 1 to 3 (none:
// no button) and what each answers.
struct RAlertKind {
    int16_t kind = 0;
    std::array<const char*, 3> labels{};
    std::array<int16_t, 3> codes{};
    // The kind answers the button's number rather than a code.
    bool answersNumber() const { return codes[0] == 1 && codes[1] == 2 && codes[2] == 3; }
};
// The row of a kind; every kind not in the table has one "OK" answering 4.
const RAlertKind& AlertKindOf(int16_t kind);
// The button that Escape and Command-period press (0: none).
int16_t AlertCancelButton(int16_t kind, int16_t defaultButton);
RAlertWindowKind AlertWindowKindOf(int16_t kind);
// What a kind answers when no alert could be shown at all: 1, or for the
// kinds that answer a button number, the number of their "Cancel" (else 0).
int16_t AlertFailureAnswer(int16_t kind);

// The alert service installed at start-up (in place of the start-up notice).
class RShellAlerts final : public RAlertService {
  public:
    int16_t RunAlert(const tString& text, int16_t kind, int32_t level, const tString* second,
                     int16_t movable, int16_t defaultButton) override;
};
// Installs it (and the modal loop's dispatch of the other windows); once.
void InstallShellAlerts();

// 7550: a requested resource is missing (one "Quit" button); 7551: the name
// is already used (one "OK"); other ids nothing. The button's code, 0 for
// nothing shown.
int16_t ShowStandardAlert(int16_t id);

} // namespace Pictorion

// The text in title and message: the second text when given, else cut at
// the first blank line (no blank line: all title, no message); then the
// named parameters substituted in both.
void VDriverSplitAlertText(const std::string& text, const std::string* second, std::string* title,
                           std::optional<std::string>* message);
// Each pair of dollar signs with a name of at most 99 characters (98 bytes
// of UTF-8) between them becomes the parameter's current value, its accents
// joined to their letters; a name without a value stays as it is.
void VDriverSubstituteParams(std::string& text);

int16_t VDriverRunAlertP(const unsigned char* text, int16_t kind, int32_t level,
                         const unsigned char* second, int16_t movable, int16_t defaultButton);
// The check box's value in the upper 16 bits, the answer in the lower 16;
// no title: "Don't show this message again.".
int32_t VDriverRunAlertWithCheckBox(const tString* checkBoxTitle, const tString& text,
                                    int16_t kind, int32_t level, const tString* second,
                                    int16_t movable, int16_t defaultButton);
