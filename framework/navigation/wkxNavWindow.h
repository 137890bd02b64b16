#pragma once
// The window of the program's open and save dialogs, built from the
// navigation resources: the folders from the top down to the one shown, the
// files in it, for saving the name field, the kinds list, Cancel and the
// accept button, and room below the kinds for a caller's own controls. The
// window only shows and reports; the dialog behind it (wkxNavDialogs.h)
// decides what each notice does.

#include "framework/dialogs/wkxModalDialog.h"

#include "platform/navigation/NavDialog.h"

#include <functional>
#include <string>
#include <vector>

// The dialogs' resources.
enum : int16_t {
    kwkxNavOpenDialog = 2000,
    kwkxNavSaveDialog = 2001,
    kwkxNavReplaceAlert = 2002,
    kwkxNavNameAlert = 2003,
    kwkxNavStrings = 2000, // 'STR#'
};

// The items of the open and save dialogs.
enum : uint16_t {
    kwkxNavFoldersLabel = 1,
    kwkxNavFolderList = 2,
    kwkxNavFilesLabel = 3,
    kwkxNavFileList = 4,
    kwkxNavNameLabel = 5,
    kwkxNavNameField = 6,
    kwkxNavKindsLabel = 7,
    kwkxNavKindList = 8,
    kwkxNavAcceptButton = 10,
    kwkxNavCancelButton = 11,
};

// The texts of the dialogs' string list, from 1.
enum : int16_t {
    kwkxNavTextSlash = 1,
    kwkxNavTextNoName = 2,
    kwkxNavTextReplace = 3,
    kwkxNavTextFolderExists = 4,
    kwkxNavTextTooLong = 5,
};

// The identifier the first of a caller's own controls gets; the others
// follow in the order of their item list.
constexpr int16_t kwkxNavFirstCustomControl = 1000;

// One row of the file list.
struct wkxNavEntry {
    std::string name;
    std::string path;
    bool isFolder = false;
};

class wkxNavWindow : public wkxModalDialog {
  public:
    // Throws wkxXcept(2) when the dialog's resources are missing.
    explicit wkxNavWindow(plat::NavDialogKind kind);

    plat::NavDialogKind kind() const { return kind_; }
    // Places the window; (-1, -1) keeps the place of its resource.
    void placeAt(plat::Point topLeft);
    // Where a caller's controls go, as wide as the dialog and of no height.
    dcRect proposedCustomArea() const;
    // Makes room for a custom area of that size below the kinds list; sizes
    // are kept within the screen's reach.
    void makeCustomArea(int width, int height);
    // Adds the controls of a 'DITL' to the custom area, numbered from
    // kwkxNavFirstCustomControl on in list order (a 'CNTL' item keeps the
    // number its control resource gives it). -50 for a list that cannot be
    // read or an item that makes no control (those before it stay).
    int32_t addCustomControls(int16_t itemListID);
    // The custom area in the window, empty when there is none.
    const dcRect& customArea() const { return customArea_; }
    // The custom control under a point of the screen, 0 when none.
    int16_t customControlAt(plat::Point global) const;
    bool isCustomControl(uint16_t id) const;

    // The folders from the top down to `folder`, the last one chosen.
    void showPath(const std::string& folder);
    // The path of a row of the folder list (from 1), empty outside it.
    std::string pathOfRow(int16_t row) const;
    void showEntries(std::vector<wkxNavEntry> entries);
    const std::vector<wkxNavEntry>& entries() const { return entries_; }
    // The row of the file list now chosen (from 1), 0 for none.
    int16_t chosenRow() const;
    void chooseRow(int16_t row);
    // Each kind a row, the one of `chosen` (from 0) chosen; the list and
    // its label are hidden when there are none.
    void showKinds(const std::vector<std::string>& kinds, uint32_t chosen = 0);
    void setAcceptLabel(const std::string& label);
    void setAcceptEnabled(bool enabled);

    std::string name() const;
    // Proposes a name, chosen whole so that typing replaces it.
    void proposeName(const std::string& name);

    // Hears every press in the custom area before the controls there do.
    void setMouseDownHook(std::function<void(const plat::EventRecord&)> hook) {
        mouseDownHook_ = std::move(hook);
    }
    void mouseDown(const plat::EventRecord& event, int16_t part, bool doubleClick) override;
    // Hears every key press before the menus and the controls do; true
    // takes it.
    void setKeyDownHook(std::function<bool(const plat::EventRecord&)> hook) {
        keyDownHook_ = std::move(hook);
    }
    int16_t menuKey(const plat::EventRecord& event) override;
    // Up and down arrows move the choice in the file list while it has the
    // focus, reporting it as a press on the new row would.
    void keyDownEvent(const plat::EventRecord& event) override;

  private:
    void moveButtons(int16_t dy);

    plat::NavDialogKind kind_;
    std::vector<std::string> pathRows_;
    std::vector<wkxNavEntry> entries_;
    std::vector<uint16_t> custom_;
    dcPoint customOrigin_{0, 0};
    dcRect customArea_{0, 0, 0, 0};
    std::function<void(const plat::EventRecord&)> mouseDownHook_;
    std::function<bool(const plat::EventRecord&)> keyDownHook_;
};

// One turn of a navigation dialog's modal loop: the test hook (when one is
// installed) runs while nothing is pending, then one event is handled.
enum class wkxNavTurn { Notice, Nothing, Cancelled };
wkxNavTurn wkxNavNextNotice(wkxModalDialog& dialog, wkxControlNotice& notice);
// Called when a dialog's loop finds nothing to do; false gives up (the
// dialog cancels). Tests script their input here; NULL: none.
void wkxNavSetIdleHook(std::function<bool()> hook);

// A text of the dialogs' string list with "^0" replaced by `name`.
std::string wkxNavText(int16_t index, const std::string& name = {});
// Shows the replace question; true when the user chose to replace.
bool wkxNavAskReplace(const std::string& message);
// Tells why a name cannot be used and waits for OK.
void wkxNavTellName(const std::string& message);
