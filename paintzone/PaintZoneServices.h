#pragma once
// What the paint zone (the canvas and the easel) asks of the application
// shell: its message operation, the current module and page, its
// off-screen port, the layout's canvas rectangle, the main window's
// broadcaster, a new untitled page and the file-error alert. The
// application installs its services; tests install fakes. Without them
// messages go nowhere, there is no module, page, port or main window, the
// canvas rectangle is the program-wide one, and errors are only logged.

#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class CListener;
class Paths;
class RModule;
class RPage;

// Messages the paint zone sends the application (the tools' 5581 and 5582
// are in painting/tools/ToolServices.h).
// Message to the easel: the page changed; its edit state follows.
constexpr uint32_t kMsgEaselEditState = 280;

class RPaintZoneServices {
  public:
    virtual ~RPaintZoneServices() = default;

    // The application object's message operation.
    virtual void TellApplication(RMessage& message) = 0;
    // The current module; none before the first.
    virtual RModule* GetCurrentModule() = 0;
    // The page open in the paint zone; none when there is none.
    virtual RPage* GetCurrentPage() = 0;
    // The page becomes the current one (none: no page); the previous one is
    // deleted.
    virtual void SetCurrentPage(std::unique_ptr<RPage> page) = 0;
    // A new untitled picture in the user's folder, from the user's
    // workspace; none when it cannot be made.
    virtual std::unique_ptr<RPage> CreateUntitledPage() = 0;
    // The application's off-screen port (0 for none).
    virtual uint16_t GetOffscreenPort() = 0;
    // The layout's canvas rectangle.
    virtual dcRect GetCanvasRect() = 0;
    // The main window's broadcaster takes or lets go of a listener;
    // nothing without a main window.
    virtual void AddMainWindowListener(CListener* listener) = 0;
    virtual void RemoveMainWindowListener(CListener* listener) = 0;
    // The file-error alert for a code, with an argument; its answer.
    virtual int16_t ReportFileError(int32_t code, int32_t argument) = 0;
    // The menu entry of the item code enabled or disabled; nothing here.
    virtual void SetMenuItemEnabled(int16_t /*code*/, bool /*enabled*/) {}
    // Whether a speech voice is there, and whether small-kids mode is on.
    virtual bool IsSpeechAvailable() { return false; }
    virtual bool IsSmallKidsMode() { return false; }

    // ---- for the easel's panels, pickers and bubble clean-up ----
    // The application's help-context numbers: the screen's, and the
    // panel's and its mode's.
    virtual void SetHelpScreenId(int16_t /*id*/) {}
    virtual void SetHelpPanelIds(int16_t /*panel*/, int16_t /*mode*/) {}
    // The help manager's automatic help is showing.
    virtual bool IsAutoHelpActive() { return false; }
    // The main window is in a modal state.
    virtual bool IsMainWindowModal() { return false; }
    // The menu entry of a command (a four-character code) enabled or not.
    virtual void SetMenuCommandEnabled(uint32_t /*command*/, bool /*enabled*/) {}
    // The application's folder layout, where the art libraries are found;
    // none here.
    virtual Paths* GetFolderLayout() { return nullptr; }
    // The slide-show builder is there to go to; until it is, the ways to
    // it are dimmed. None here.
    virtual bool HasSlideShowBuilder() { return false; }

    // ---- the menus of small-kids mode ----
    // The main window shows its restricted menus, or a menu set (128 the
    // paint screen's).
    virtual void ShowRestrictedMenus() {}
    virtual void ShowMenuSet(int16_t /*set*/) {}
    // The application menu's "hide" item moves into the menu of the "quit"
    // item, after its second item, and takes the key Ctrl-H alone; once
    // per run (later calls do nothing).
    virtual void MoveHideItem() {}
    // Small-kids mode takes away the first item of the "quit" item's menu
    // and the moved "hide" item (which also loses its command), or gives
    // both back.
    virtual void SetApplicationItemsRestricted(bool /*restricted*/) {}
    // ---- for placing new objects ----
    // The main window's menus modal (Quit and every application item off)
    // or back (small-kids mode's restricted set is ShowRestrictedMenus);
    // the menu set rebuilt.
    virtual void SetModalMenus(bool /*modal*/) {}
    virtual void UpdateMenus(int16_t /*menuSet*/) {}
    // The cursor evaluated again at the mouse's position.
    virtual void UpdateCursor() {}
};

// Installs the services (null removes them); answers the previous ones.
RPaintZoneServices* SetPaintZoneServices(RPaintZoneServices* services);
RPaintZoneServices* GetPaintZoneServices();

// The same through the installed services, with the answers above when
// none are installed.
void PaintZoneTellApplication(uint32_t messageId);
RModule* PaintZoneCurrentModule();
RPage* PaintZoneCurrentPage();
uint16_t PaintZoneOffscreenPort();
dcRect PaintZoneCanvasRect();
int16_t PaintZoneReportFileError(int32_t code, int32_t argument);

// Makes the rectangle the program-wide canvas rectangle (GetCanvasRect).
void PublishCanvasRect(const dcRect& r);

// The stage's canvas port: the 32-bit picture the tools paint into; 0
// without a stage.
uint16_t StageCanvasPort();

} // namespace Pictorion
