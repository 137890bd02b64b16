#pragma once
// File dialogs: the open (get-file) and save (put-file) dialogs as their
// clients see them. A client creates a dialog with creation options and its
// callbacks, runs it modally and reads the reply. While it runs the dialog
// reports each step to the event callback by selector, asks the filter
// about every item it would list and the preview callback about the
// selection. The interface layer installs the service that draws the
// dialogs; tests install the scripted one (ScriptedNav.h).

#include "platform/core/Status.h"
#include "platform/gfx/Geometry.h"
#include "platform/toolbox/Events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

inline constexpr Status kNavNotAFolder = -1401;         // a location that is no usable folder
inline constexpr Status kNavServiceUnavailable = -5696; // no file dialogs installed
inline constexpr Status kNavWrongDialogState = -5694;   // a call in the wrong phase

// Event callback selectors.
enum NavSelector : int32_t {
    kNavCBEvent = 0,
    kNavCBCustomize = 1,
    kNavCBStart = 2,
    kNavCBTerminate = 3,
    kNavCBNewLocation = 5,
    kNavCBSelectEntry = 7,
    kNavCBPopupMenuSelect = 8,
    kNavCBAccept = 9,
    kNavCBCancel = 10,
    // The file list is about to scroll, and has scrolled.
    kNavCBScrollBegins = 100,
    kNavCBScrollEnds = 101,
    kNavCBOpenSelection = int32_t(0x80000000),
};

inline constexpr uint32_t kNavPreserveSaveFileExtension = 0x20000;
// The dialog offers no way to make a new folder.
inline constexpr uint32_t kNavDontAllowCreatingFolders = 0x40000;

struct NavDialogCreationOptions {
    Point location{-1, -1}; // window position; -1: the default
    uint32_t optionFlags = 0;
    std::string windowTitle;             // UTF-8
    std::string saveFileName;            // the name a save dialog proposes
    std::vector<std::string> popupItems; // the open dialog's types, the save dialog's formats
    uint32_t popupChoice = 0;            // the item of popupItems chosen first (from 0)
    std::string actionButtonLabel;       // the accept button's caption; empty: "Open" or "Save"
};

struct NavReply {
    bool validRecord = false;
    std::vector<std::string> selection; // absolute paths; for saving the chosen folder
    std::string saveFileName;           // saving: the name typed
};

class NavDialog;

// What the event and preview callbacks get.
struct NavCBRec {
    NavDialog* dialog = nullptr;
    EventRecord event;                  // kNavCBEvent
    std::vector<std::string> selection; // kNavCBSelectEntry: the entries chosen
    uint32_t popupMenuType = 0;         // kNavCBPopupMenuSelect: the item chosen
    Rect customRect;                    // kNavCBCustomize: the custom area asked for
};

// An item about to be listed.
struct NavItem {
    std::string path;
    bool isFolder = false;
};

enum class NavFilterMode : int16_t { BrowserList = 0, Favorites = 1, Recents = 2, ShortCuts = 3 };

struct NavCallbacks {
    std::function<void(NavSelector, NavCBRec&)> event;
    std::function<bool(NavCBRec&)> preview;                    // true: a preview was drawn
    std::function<bool(const NavItem&, NavFilterMode)> filter; // true: list the item
    // Hears each key press before the menus and the dialog's controls do;
    // true takes it (the dialog then ignores it).
    std::function<bool(const EventRecord&)> keyDown;
};

enum class NavDialogKind { GetFile, PutFile };

class NavDialog {
  public:
    virtual ~NavDialog() = default;
    NavDialogKind kind() const { return kind_; }
    // Runs the dialog to its end; the reply then holds the outcome.
    virtual Status run() = 0;
    // kNavWrongDialogState before the dialog ran.
    virtual Status getReply(NavReply* reply) const = 0;

    // Controls of the dialog. The folder shown (kNavNotAFolder when the path
    // names no existing folder).
    virtual Status setLocation(const std::string& folder) = 0;
    virtual std::string location() const = 0;
    // The entries now selected (absolute paths).
    virtual std::vector<std::string> selection() const = 0;
    // The custom controls of a dialog-item list in the custom area; the
    // first one's identifier.
    virtual Status addControlList(int16_t itemListID) = 0;
    virtual int16_t firstControlID() const = 0;
    // The identifier of the custom control under a point of the screen
    // (a kNavCBEvent mouse-down's place), 0 when none is there.
    virtual int16_t hitItem(Point where) const = 0;
    // Whether the accept button can be used.
    virtual void setActionState(bool allowed) = 0;
    // A save dialog's typed name, read and put back by its clients (the
    // accept callback may clean it before the dialog checks it).
    virtual std::string saveFileName() const { return {}; }
    virtual void setSaveFileName(const std::string& /*name*/) {}
    virtual void browserRedraw() {}
    // A custom control's value, whether it can be used (a control that
    // cannot is drawn dimmed and ignores presses) and its text.
    virtual int16_t controlValue(int16_t /*id*/) const { return 0; }
    virtual void setControlValue(int16_t /*id*/, int16_t /*value*/) {}
    virtual bool controlEnabled(int16_t /*id*/) const { return false; }
    virtual void setControlEnabled(int16_t /*id*/, bool /*enabled*/) {}
    virtual void setControlText(int16_t /*id*/, const std::string& /*text*/) {}

  protected:
    explicit NavDialog(NavDialogKind kind) : kind_(kind) {}

  private:
    NavDialogKind kind_;
};

class NavService {
  public:
    virtual ~NavService() = default;
    virtual std::unique_ptr<NavDialog>
    create(NavDialogKind kind, const NavDialogCreationOptions& options, NavCallbacks callbacks) = 0;
};

// Installs the service (NULL: none).
void setNavService(std::shared_ptr<NavService> service);
// A new dialog; NULL with kNavServiceUnavailable when no service is installed.
std::unique_ptr<NavDialog> navCreateDialog(NavDialogKind kind,
                                           const NavDialogCreationOptions& options,
                                           NavCallbacks callbacks, Status* status);

} // namespace plat
