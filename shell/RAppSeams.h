#pragma once
// What the application's messages and services ask of subsystems that come
// later: the current user's workspace and log-in, the help manager, the
// preferences, the font images, the printing object, the alert with a check
// box, and the documents given at launch. Each is one named point with a
// stand-in until its subsystem installs the real one (or a test a fake).

#include "framework/files/filePath.h"
#include "framework/text/tString.h"
#include "interface/modules/RModule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pictorion {

struct RMessage;
class RBitmapDragService;
class RPage;

// The picture open in the paint zone, as the application sees it: its
// page data's document file and the Edit menu from its undo state. Shared,
// so that the last holder releases it.
class RCurrentPage {
  public:
    virtual ~RCurrentPage() = default;
    // The document file; an invalid spec for a page without one.
    virtual fileSpec GetFile() const = 0;
    virtual void UpdateEditMenu() = 0;
};
using RPageRef = std::shared_ptr<RCurrentPage>;

struct RAppSeams {
    // ---- the screens a switch makes ---------------------------------------------------
    // The slide-show picker, the paint easel, the slide-show player and the
    // splash, each new and not yet open. The stand-ins are empty screens of
    // those names ("Picker", "Easel", "SlideShow", "Splash") that take the
    // quit messages 268 and 107.
    std::function<std::unique_ptr<RModule>()> makePicker, makeEasel, makePlayer, makeSplash;
    // Whether makePicker makes the slide-show builder. While it does not,
    // the stand-in is never entered and the ways to it are dimmed.
    bool slideShowBuilder = false;

    // ---- the current user's workspace (the portfolio) -----------------------------
    // Whether a name may become the portfolio's user (IsValidUserName: one
    // path component in NFC, no "/" or NUL, not "." or "..", no leading ".",
    // at most 255 bytes).
    std::function<bool(const std::string& name)> isValidUserName;
    std::function<std::string()> portfolioUserName;
    // Gives the portfolio the user and loads that user's portfolio. The
    // stand-in is the current user the preferences ask.
    std::function<void(const std::string& name)> loadPortfolioUser;
    // Forgets the open and the closed slide-show documents.
    std::function<void()> clearPortfolioDocuments = [] {};
    // Lets go of the pictures the layers above hold, at shutdown while the
    // memory and stage layers still run.
    std::function<void()> releaseDocuments = [] {};
    // A new untitled picture in the user's folder; none when it cannot be
    // made. The stand-in is a page without a file.
    std::function<RPageRef()> newUntitledPage;

    // The computer's account name, the user of a log-in without a dialog.
    std::function<std::string()> accountUserName;

    // ---- the log-in dialog -----------------------------------------------------------
    // Opens the log-in dialog for the owner with the reply message and the
    // request's value; true when it opened. None installed: every log-in
    // takes the path without a dialog.
    std::function<bool(uint32_t reply, int16_t value)> openLoginDialog;
    // The open dialog's pressed button and its extra word, then the dialog
    // deleted.
    std::function<int16_t(void* dialog, int16_t* extra)> takeLoginAnswer;

    // ---- what a log-in starts and reloads ----------------------------------------------
    // The font images' loading, with its two settings.
    std::function<void()> startFontImageLoading = [] {};
    // The current user's tool-panel settings.
    std::function<void()> loadUserPanelSettings = [] {};
    // The printing object, when it exists, takes the user's name.
    std::function<void(const std::string& name)> setPrintUserName = [](const std::string&) {};
    // The easel's current tool panel reloads its settings.
    std::function<void()> reloadPanelSettings = [] {};
    // Every default folder computed again.
    std::function<void()> computeDefaultFolders = [] {};
    // The two Open Recent menus rebuilt for the user and the mode.
    std::function<void(const std::string& user, int16_t mode)> rebuildOpenRecent =
        [](const std::string&, int16_t) {};
    // The global preference store read (the store's write is start-up's).
    std::function<void()> readGlobalStore = [] {};

    // ---- the help manager ----------------------------------------------------------------
    // A help or interaction notice handed on; nothing without a help manager.
    std::function<void(RMessage& message)> helpNotice = [](RMessage&) {};
    std::function<bool()> autoHelpActive = [] { return false; };
    std::function<void()> stopExtendedHelp = [] {};
    // The easel's question about the current picture's unsaved changes: 1
    // stop, 0 go on.
    std::function<int16_t()> confirmEaselSaveChanges = [] { return int16_t(0); };
    // The page open in the paint zone, as the documents see it; the
    // stand-in has none.
    std::function<RPage*()> paintZonePage = [] { return static_cast<RPage*>(nullptr); };
    // The easel's current panel closes its edit frames, and refreshes
    // itself (its frames made again); the stand-in easel has no panel.
    std::function<void()> closeEaselPanel = [] {};
    std::function<void()> refreshEaselPanel = [] {};
    // The page open in the paint zone drawn again into the canvas (an undo
    // of the whole picture came back).
    std::function<void()> showCurrentPage = [] {};
    // The easel's work kept without a question before the program ends: a
    // changed picture saved where the easel keeps it; 0 when all was kept.
    std::function<int32_t()> keepEaselWorkForQuit = [] { return int32_t(0); };
    // The canvas's drag service of movable bitmaps; the stand-in has none.
    std::function<RBitmapDragService*()> bitmapDragService = [] {
        return static_cast<RBitmapDragService*>(nullptr);
    };

    // ---- documents given at launch ----------------------------------------------------------
    // Opens the document at the path in the logged-in user's context; 0 on
    // success.
    std::function<int16_t(const std::string& path)> openDocument;

    // The page exported as a JPEG picture named after the text: the files
    // written. The stand-in writes none.
    std::function<std::vector<std::string>(const RPageRef& page, const std::string& name)>
        exportPictureAsJPEG = [](const RPageRef&, const std::string&) {
            return std::vector<std::string>();
        };

    // ---- the update checker -----------------------------------------------------------------
    // Starts a check of the address, answered on the update checker's
    // notification centre with the object's name.
    std::function<void(const std::string& address, const std::string& object)> checkForUpdates;

    // ---- the alert with a check box --------------------------------------------------------
    // The result code in the low 16 bits and the check box's value in the
    // high 16 bits. The stand-in is a system notice with the box.
    std::function<int32_t(const tString& checkBoxTitle, const tString& text, int16_t kind)>
        runAlertWithCheckBox;
};

// The installed points; every field holds a working step from the start.
RAppSeams& AppSeams();
// Back to the stand-ins (tests).
void ResetAppSeams();

} // namespace Pictorion
