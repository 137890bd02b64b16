#pragma once
// A modal alert in the program's own window, standing in for the skinned
// alert window until that exists: a title, a message and one or two buttons
// (dialog 4116 of the application's resource file), run modally. Like the
// skinned one it answers the number of the button pressed, and a command
// ends it as if its button had been pressed ('ok  ' button 1, 'not!' 2).

#include "framework/text/tString.h"

#include <cstdint>
#include <string>

class wkxModalDialog;

namespace Pictorion {

inline constexpr uint32_t kAlertCommandOK = 0x6F6B2020;  // 'ok  '
inline constexpr uint32_t kAlertCommandNot = 0x6E6F7421; // 'not!'
inline constexpr int16_t kStandInAlertDialog = 4116;

class RStandInAlert {
  public:
    // The labels are shown as they are; an empty second label hides button 2.
    RStandInAlert(std::string title, std::string message, std::string firstLabel,
                  std::string secondLabel);
    virtual ~RStandInAlert();
    RStandInAlert(const RStandInAlert&) = delete;
    RStandInAlert& operator=(const RStandInAlert&) = delete;

    // Makes the window; false when its resources are missing.
    virtual bool CreateAlertWindow();
    // Shows the alert and runs it: 1 or 2 for the button pressed, 0 when the
    // program quits meanwhile or there is no window.
    int16_t RunModal();
    // 'ok  ' and 'not!' end the run with button 1 and 2; 0 when taken.
    virtual int32_t HandleCommand(uint32_t command);

    wkxModalDialog* Window() const { return dialog_; }

  private:
    std::string title_, message_, first_, second_;
    wkxModalDialog* dialog_ = nullptr;
    int16_t endedWith_ = 0;
};

// "$name$" replaced by the text parameters that have a value.
std::string SubstituteAlertParameters(const std::string& text);

} // namespace Pictorion
