#pragma once
// The main window until the program's own: a display window over the
// layout's window rectangle whose content shows the stage (the stage drawn
// beneath the screen, or copied into the window's port), with the
// application's menu bar, and whose idle time brings the stage's changes to
// the screen.

#include "framework/dialogs/wkxDisplayWindow.h"

namespace Pictorion {

class RStartWindow final : public wkxDisplayWindow {
  public:
    RStartWindow(const char* title, const dcRect& bounds);
    ~RStartWindow() override;

    void idle() override;
    void drawContent(const dcRect& area) override;
    void doCommand(uint16_t command) override;
    // The last menu command the window took (tests).
    uint16_t LastCommand() const { return mLastCommand; }

  private:
    uint16_t mLastCommand = 0;
};

// The menu bar the main window attaches.
constexpr int16_t kMainMenuBar = 128;

} // namespace Pictorion
