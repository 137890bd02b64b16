#pragma once
// The program's own open and save dialogs behind the platform's file-dialog
// interface: each dialog runs a navigation window (wkxNavWindow.h) modally
// and reports its steps to the client's callbacks in this order: the custom
// area is asked for (kNavCBCustomize), the dialog starts (kNavCBStart, after
// which the folder shown is listed through the filter), then what the user
// does: a choice in the file list (kNavCBSelectEntry, then for opening the
// preview), a press in the custom area (kNavCBEvent), another folder
// (kNavCBNewLocation), another kind (kNavCBPopupMenuSelect); last Accept or
// Cancel and then kNavCBTerminate.
//
// Entries whose names start with "." are never listed. A save name is
// refused with a message when it is empty, ".", "..", longer than 255 bytes
// or holds "/"; a name that an existing file has asks whether to replace
// it, and one a folder has is refused.

#include "platform/navigation/NavDialog.h"

#include <functional>
#include <memory>

class wkxNavWindow;

// What tests watch and drive: `listed` hears every listing of a folder with
// the window (also as the dialog first shows); `idle` runs whenever a
// dialog's loop finds nothing to do, and false makes the dialog cancel.
struct wkxNavDialogHooks {
    std::function<void(wkxNavWindow&)> listed;
    std::function<bool()> idle;
};

class wkxNavDialogService final : public plat::NavService {
  public:
    explicit wkxNavDialogService(wkxNavDialogHooks hooks = {});
    ~wkxNavDialogService() override;
    std::unique_ptr<plat::NavDialog> create(plat::NavDialogKind kind,
                                            const plat::NavDialogCreationOptions& options,
                                            plat::NavCallbacks callbacks) override;

  private:
    std::shared_ptr<wkxNavDialogHooks> hooks_;
};

// Installs the program's open and save dialogs as the platform's file
// dialogs (the application shell calls it once at start-up).
void wkxInstallNavDialogs(wkxNavDialogHooks hooks = {});
// The folder a dialog shows first when it is given none or one that cannot
// be shown: the user's documents folder, else the home folder, else "/".
std::string wkxNavStartFolder();
