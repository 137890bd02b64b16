#pragma once
// The window that covers the main screen, the base of the program's main
// window: it hides the menu bar while active, can reveal it when the pointer
// reaches the top row of the screen (showing the reveal cursor there), and
// hides itself while the application is inactive.

#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/Cursors.h"

#include <cstdint>

// Display options.
enum : uint32_t {
    kwkxFlashRevealsMenuBar = 0x1, // a title flash shows the hidden bar for its length
    kwkxTopRowRevealsMenuBar = 0x2, // a press in the top row reveals the bar
};
constexpr uint32_t kwkxDefaultDisplayOptions = 0x3;

class wkxDisplayWindow : public wkxWindow {
  public:
    explicit wkxDisplayWindow(const char* title);
    // Shows the menu bar again.
    ~wkxDisplayWindow() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    void activate() override;
    void eraseRect(const dcRect& r) override;
    bool containsPoint(dcPoint global) const override;
    void displayChanged(int16_t depth, int16_t width, int16_t height) override;
    void deactivate() override;
    void flashMenuTitle(wkxPopup* popup) override;
    void keyDownEvent(const plat::EventRecord& event) override;
    void menuCommand(uint32_t command) override;
    void contentMouseDown(const plat::EventRecord& event, bool doubleClick) override;
    void menuBarClick(const plat::EventRecord&) override {}
    void mouseMovedInWindow(const plat::EventRecord& event) override;
    void restoreAfterSuspend() override;
    void saveForSuspend() override;

    virtual uint32_t displayOptions() const { return options_; }
    // Called before the bar is shown (true) or hidden on demand.
    virtual void menuBarRevealed(bool) {}
    virtual void setDisplayOptions(uint32_t options) { options_ = options; }
    // With a menu and while active: the hook, then the bar shown or hidden.
    virtual void revealMenuBar(bool reveal);

    bool menuBarIsRevealed() const { return revealed_ != 0; }
    bool commandChord() const { return chord_ != 0; }
    const plat::BitCursor& revealCursor() const { return revealCursor_; }
    // Whether the reveal cursor is the one showing (starts set).
    static bool revealCursorShowing();

  protected:
    // The subclass keeps it from the keyboard's modifier changes.
    void setCommandDown(bool down) { commandDown_ = down ? 1 : 0; }

  private:
    bool inTopRow(plat::Point global) const;

    int16_t commandDown_ = 0;
    int16_t revealed_ = 0;
    int16_t chord_ = 0;
    plat::BitCursor revealCursor_;
    uint32_t options_ = kwkxDefaultDisplayOptions;
    int16_t reserved_ = 0;
};
