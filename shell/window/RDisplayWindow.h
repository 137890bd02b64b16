#pragma once
// The program's one main window: the full-screen display window on which
// every screen is drawn as sprites. It owns the menu bar and the input
// list, offers every mouse, key, text, wheel, idle and activation event to
// the input objects, keeps the modal depth (how many dialogs are up), and
// hides and shows the menu bar in menu-bar-hiding mode.

#include "framework/dialogs/wkxDisplayWindow.h"
#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/graphics/InterfaceServices.h"
#include "shell/window/RDisplayWindowHost.h"

#include <cstdint>
#include <memory>

class wkxMenu;

namespace Pictorion {

class RMenuHost;

// Messages the main window hears and sends.
enum : uint32_t {
    kMsgMouseMovedAt = 55,      // the point in the tag
    kMsgMouseDownAt = 60,       // the point in the tag
    kMsgHelpKeyEasel = 239,     // the Help key, to the easel
    kMsgHelpKey = 6640,         // the Help key, to other screens
    kMsgModalBegins = 5578,     // data: the preferences panel's, which deactivates
    kMsgModalEnds = 5573,
    kMsgCoachPause = 5581,
    kMsgCoachResume = 5582,
    kMsgAutoHelpPause = 5584,
    kMsgAutoHelpResume = 5585,
};

// Menu-bar resource and menu sets.
constexpr int16_t kMainMenuBar = 128;
constexpr int16_t kMenuSetPaint = 128;
constexpr int16_t kMenuSetPicker = 129;
// The refusal sound of a key no one may type.
constexpr uint16_t kSoundRefusal = 31503;

class RDisplayWindow : public wkxDisplayWindow, public CBroadcaster, public CListener {
  public:
    static constexpr uint32_t kSenderId = fourCC("DISW");

    // The window over the main screen with menu bar 128, its input list
    // installed as the main one.
    RDisplayWindow(const char* title, const dcRect& windowRect, RDisplayWindowHost* host);
    // Detaches and deletes the menu bar.
    ~RDisplayWindow() override;

    // ---- the framework's hooks ----
    void activate() override;
    void deactivate() override;
    void activeChanged(bool active) override;
    int16_t mayClose() override;
    void displayConfigChanged(uint16_t depth, uint16_t width, uint16_t height) override;
    void idleHook() override;
    int16_t keyDown(const wkxKeyInfo& key) override;
    int16_t keyUp(const wkxKeyInfo& key) override;
    void doCommand(uint16_t command) override;
    void menuCommand(uint32_t command) override;
    void menuWillTrack() override;
    void menuDidTrack() override;
    void adjustCursor(int32_t reserved, dcPoint local) override;
    void mouseMovedInWindow(const plat::EventRecord& event) override;
    void mouseWheel(int16_t axis, int16_t delta, dcPoint local) override;
    int16_t pointerCrossed(bool entering, dcPoint local) override;
    void drawContent(const dcRect& area) override;
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event) override;
    plat::OSStatus mouseEntered(plat::CarbonEvent& event) override;
    plat::OSStatus mouseExited(plat::CarbonEvent& event) override;

    // ---- the main window's operations ----
    // Button kind 0 primary, 1 secondary or Control-click, 2 third; points
    // packed in canvas coordinates.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick, int32_t tripleClick);
    int16_t MouseUp(int16_t button, int32_t point);
    int16_t MouseMoved(int16_t button, int32_t point);
    int16_t Wheel(int16_t axis, int16_t delta, int32_t point);
    int16_t KeyDown(wkxKeyWord key);
    int16_t KeyUp(wkxKeyWord key);
    void Idle();
    void Activate(bool active);
    void Deselect();
    int16_t MouseEntered();
    int16_t MouseExited();
    // The window never closes: the program quits through the application.
    int16_t CloseRequested();
    void DisplayResized(uint16_t depth, uint16_t width, uint16_t height);
    void DrawRect(const dcRect& screenRect);
    void MenuSelected(uint16_t item);
    plat::OSStatus HandleCarbonEvent(plat::CarbonEvent& event);
    void SetPortRect(const dcRect& rect);
    // Shows (true) or hides the menu bar; the reveal by Command ends.
    void RestoreMenuBar(bool show);
    dcRect GetBounds();
    void ListenToMessage(RMessage& message, int value) override;

    // ---- menus (menu sets, commands and their state) ----
    int16_t SetMenuSet(int16_t menuSet);
    virtual void UpdateMenus(int16_t menuSet);
    virtual void SetModalMenus(bool modal);
    virtual void SetRestrictedMenus();
    // The player's set (splash false) or the splash's.
    virtual void SetPlayerMenus(bool splash);
    // Cut (202), copy (203), paste (204) and clear (119).
    virtual void SetEditItemsEnabled(bool cut, bool copy, bool paste, bool clear);
    virtual void GetEditItemsEnabled(bool* cut, bool* copy, bool* paste, bool* clear);
    // The spelling flag; with refresh first 1, then the current user's
    // "Check Spelling As You Type" when there is one.
    virtual bool GetCheckSpellingAsYouType(bool refresh);
    virtual void SetCheckSpellingAsYouType(bool on, bool relayout);
    // Item 213 titled from the help-tags setting, which the flag takes.
    virtual void SetAutoHelpItemTitle(int16_t on);
    virtual void DoCommand(uint16_t item);
    virtual void PrepareMenus();

    uint16_t GetModalDepth() const { return modalDepth_; }
    // The menus are a limited set (after construction and the restricted,
    // player, splash and modal sets; not after UpdateMenus), and Quit stays
    // enabled in it (the splash's set).
    bool MenusLimited() const { return menusLimited_ != 0; }
    bool QuitAllowedWhileLimited() const { return quitAllowed_ != 0; }

    // ---- state, for the application and tests ----
    static RInputObjectList& InputList();
    wkxMenu* MenuBar() const { return menuBar_.get(); }
    const dcRect& WindowRect() const { return windowRect_; }
    int16_t CurrentMenuSet() const { return menuSet_; }
    int16_t ModalMenus() const { return modalMenus_; }
    int16_t ButtonsHeld() const { return buttonsHeld_; }
    bool PendingRelease() const { return pendingRelease_ != 0; }
    bool MouseOutside() const { return mouseOutside_ != 0; }
    void ClearMouseOutside() { mouseOutside_ = 0; }
    bool MenuTracking() const { return menuTracking_ != 0; }
    bool MenuBarRevealedByCommand() const { return revealed_ != 0; }
    bool AutoHelpTags() const { return autoHelpTags_ != 0; }
    // The two debug words the typed characters fold into.
    uint32_t DebugWord(int n) const { return debugFold_[n & 1]; }
    // The pair of debug words that switches the debug flag.
    static const uint32_t kDebugKey[2];

  private:
    // Folds a typed character into the debug words; true when the debug
    // flag is on afterwards.
    bool foldDebug(uint8_t character);
    void reportRenderer();
    void forgetCursors();
    void recheckHover();
    int32_t canvasPoint(plat::Point global);
    plat::OSStatus carbonMouse(plat::CarbonEvent& event);
    plat::OSStatus carbonText(plat::CarbonEvent& event);
    plat::OSStatus carbonKeyboard(plat::CarbonEvent& event);
    void beginMenuTracking();
    void endMenuTracking();
    void modalBegins(const RMessage& message);
    void modalEnds();
    void releaseIfHeld();
    // ---- menus (RDisplayWindow_Menus.cpp) ----
    RMenuHost* menuHost() const;
    void broadcast(uint32_t message, int16_t value = 0);
    void toModule(uint32_t message, int16_t value = 0);
    void arrangeApplicationMenu();
    void setCommandTitle(uint32_t commandID, const char* key);
    void setItemTitle(uint16_t item, const char* key);
    void titleSharedItems();
    void dimItemsWithNothingBehind(int16_t menuSet);
    void cycleSoundsMode(int16_t* mode, uint32_t stopMessage);
    void toggleSmallKidsMode();
    plat::OSStatus carbonCommand(plat::CarbonEvent& event);
    void placeOn(const dcRect& rect);

    RDisplayWindowHost* host_;
    uint32_t debugFold_[2] = {0xFFFFFFFFu, 0};
    dcRect windowRect_;
    int16_t mouseOutside_ = 0;
    std::unique_ptr<wkxMenu> menuBar_;
    int16_t menuSet_ = kMenuSetPaint;
    int16_t modalMenus_ = 1;
    uint16_t modalDepth_ = 0;
    int16_t buttonsHeld_ = 0;
    int16_t pendingRelease_ = 0;
    int16_t autoHelpTags_ = 1;
    uint8_t checkSpelling_ = 1;
    int16_t menuTracking_ = 0;
    // Command at the last modifier change; a key or click while it was
    // held; the bar shown by pressing Command alone.
    int16_t commandHeld_ = 0;
    int16_t commandUsed_ = 0;
    int16_t revealed_ = 0;
    int16_t menusLimited_ = 1;
    int16_t quitAllowed_ = 0;
    bool applicationMenuArranged_ = false;
    RInputObjectList* previousList_ = nullptr;
};

} // namespace Pictorion
