#pragma once
// The file dialogs' framework base: NavigationBase holds the creation
// options, the start location, the dialog and its reply; FileGetter runs
// an open dialog with event, preview and filter callbacks, FileDesignator
// a save dialog. Both run over the platform's file dialogs (plat::NavDialog).

#include "framework/files/filePath.h"
#include "platform/navigation/NavDialog.h"
#include "platform/toolbox/CarbonEvent.h"

#include <cstdint>
#include <memory>
#include <string>

// Messages announcing the modal state of a running file dialog.
inline constexpr uint32_t kNavModalBeginsMessage = 5578;
inline constexpr uint32_t kNavModalEndsMessage = 5573;

inline constexpr int32_t kNavParamErr = -50;

class NavigationBase {
  public:
    NavigationBase() = default;
    NavigationBase(const NavigationBase&) = delete;
    NavigationBase& operator=(const NavigationBase&) = delete;
    virtual ~NavigationBase() = default;

    // The path of the reply's n-th selected item; kNavParamErr without a
    // valid reply or such an item.
    int32_t GetNthSelection(size_t index, std::string* path) const;
    // Makes an existing folder the start location; plat::kNavNotAFolder
    // otherwise (the start location is then left as it was).
    int32_t SetStartLocation(const std::string& folder);
    void ClearStartLocation() { startLocation_.clear(); }
    const std::string& startLocation() const { return startLocation_; }
    // Replaces a symbolic link by what it names, following chains; an error
    // (the path unchanged) when it leads nowhere.
    static int32_t ResolveAliasFile(std::string& path);
    // Widens and heightens the proposed area to the size of the 'DLOG'
    // (when the identifier is not 0), never making it smaller.
    static void FitRectToDialogResource(int16_t dialogId, plat::Rect& area);
    // An update event for a framework window redraws that window; true when
    // it did.
    static bool UpdateFrameworkWindow(const plat::EventRecord& event);
    // Adds the controls of the 'DITL' to the dialog (identifier 0: none).
    static int32_t AddCustomControls(int16_t dialogId, plat::NavDialog* dialog);

    const plat::NavDialogCreationOptions& creationOptions() const { return options_; }
    const plat::NavReply& reply() const { return reply_; }
    bool replyValid() const { return replyValid_; }
    plat::NavDialog* dialog() const { return dialog_.get(); }
    // True while any open or save dialog of these classes runs.
    static bool IsDialogRunning();

  protected:
    // The identifier of the dialog's first custom control; 0 without a dialog.
    int16_t firstControl() const { return dialog_ ? dialog_->firstControlID() : int16_t(0); }
    // Tells the application the modal state begins or ended.
    static void tellModalState(uint32_t message, int value);
    // Runs the dialog with the running flag raised.
    int32_t runRaised();
    void readReply();

    plat::NavDialogCreationOptions options_;
    std::string startLocation_; // empty: none
    std::unique_ptr<plat::NavDialog> dialog_;
    plat::NavReply reply_;
    bool replyValid_ = false;
};

class FileGetter : public NavigationBase {
  public:
    FileGetter() = default;
    // Creates the open dialog, sets the start location, runs it and
    // reads the reply; the first error or 0.
    int32_t Run();

  protected:
    // On start, shows the start location when one is set.
    virtual void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters);
    virtual bool Preview(plat::NavCBRec& /*parameters*/) { return false; }
    virtual bool Filter(const plat::NavItem& /*item*/, plat::NavFilterMode /*mode*/) {
        return true;
    }
};

class FileDesignator : public NavigationBase {
  public:
    FileDesignator(uint32_t fileType, uint32_t creator) : fileType_(fileType), creator_(creator) {}
    // Creates the save dialog; with a default location that cannot be set,
    // plat::kNavNotAFolder and the dialog is dropped. Runs it and reads the
    // reply; the first error or 0. A save name holding "/" has each one
    // replaced with "_"; a name that is empty, "." or ".." leaves no valid
    // reply.
    int32_t Run();
    // The entry last selected, or an invalid file record.
    const fileSpec& selectedEntry() const { return selected_; }
    // With a valid reply, the chosen folder with the name appended.
    const fileSpec& destination() const { return destination_; }
    uint32_t fileType() const { return fileType_; }
    uint32_t creator() const { return creator_; }

  protected:
    // Keeps a selected entry and allows saving only into a readable and
    // writable one; on accepting, turns every "/" of the typed name into
    // "_"; redraws framework windows on their update events.
    virtual void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters);
    // A volume went while the dialog runs: when the selected entry went with
    // it (and the typed name is not the entry's own), saving is refused.
    // Always left unhandled for the next handler.
    virtual plat::OSStatus HandleVolumeEvent(plat::EventHandlerCall& call,
                                             plat::CarbonEvent& event);

    fileSpec destination_;

  private:
    uint32_t fileType_;
    uint32_t creator_;
    fileSpec selected_;
};
