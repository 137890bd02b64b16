#pragma once
// The panel's settings and the controllers of its modal window. The model
// controller lives as long as its panel and keeps the panel's flags, its
// options, the types the file view may show and the files chosen by the
// last confirmed run. A window controller is made for each run, attaches
// to the model, runs once and deletes itself when it closes; the panel
// plug-ins derive their window controllers from iAppsWindowController,
// which answers OK and Cancel and asks its subclass for the chosen files.

#include "frameworks/albumport/XController.h"
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"
#include "frameworks/albumport/iAppsTypes.h"

class XModelController;
class iAppsModelController;

// What a panel's window shows: its library provider.
class iAppsWindowControllerDataSource {
  public:
    virtual ~iAppsWindowControllerDataSource() = default;
    virtual iAppsImportPanelDataProvider* dataProvider() = 0;
};

class XWindowController : public XEventHandler {
  public:
    // The model is the next controller of the command chain.
    explicit XWindowController(XModelController* model);
    // Tells the model the window controller is gone.
    ~XWindowController() override;

    XModelController* GetModelController() const;
};

class XModelController : public XController {
  public:
    XModelController() = default;

    // Closes the attached window controller; the model stays.
    void Close() override;
    virtual void WindowControllerDidClose();
    virtual void SetWindowController(XWindowController* controller);
    XWindowController* GetWindowController() const { return mWindowController; }

  private:
    XWindowController* mWindowController = nullptr;
};

inline constexpr UInt32 kiAppsCommandOK = plat::osType("ok  ");
inline constexpr UInt32 kiAppsCommandCancel = plat::osType("not!");

class iAppsWindowController : public XWindowController {
  public:
    explicit iAppsWindowController(iAppsModelController* model);
    ~iAppsWindowController() override;

    // 'ok  ' and 'not!'; other commands go on to the model.
    bool DoCommand(UInt32 commandID) override;

    virtual void ModelStateChanged() { RestoreUIState(); }
    virtual void FilterStateChanged() {}
    virtual void SetDataSource(iAppsWindowControllerDataSource* source) { mDataSource = source; }
    // The model's WindowControllerWillRun, the restored state, then the
    // window's modal loop; its status.
    virtual OSStatus RunModal();
    // The chosen files' URLs (null: none) and the first one's information.
    virtual CFURLArrayRef CopySelectedFileURLs() = 0;
    virtual CFDictionaryRef CopySelectedFileInfo() = 0;
    virtual void DoCommandOK();
    virtual void DoCommandCancel();
    virtual void StoreUIState() {}
    virtual void RestoreUIState() {}

    iAppsModelController* GetModelController() const;
    iAppsWindowControllerDataSource* GetDataSource() const { return mDataSource; }

  protected:
    // Shows the window and runs its loop until OK or Cancel closes it.
    virtual OSStatus RunModalLoop() = 0;

  private:
    iAppsWindowControllerDataSource* mDataSource = nullptr;
};

class iAppsModelController : public XModelController {
  public:
    iAppsModelController();
    ~iAppsModelController() override;

    virtual void WindowControllerWillRun();
    // Takes the window controller's chosen files: last result 1.
    virtual void WindowControllerWillOK();
    // Last result 0.
    virtual void WindowControllerWillCancel();
    void SetWindowController(XWindowController* controller) override;
    iAppsWindowController* GetWindowController() const;
    virtual void ModelStateChanged();
    virtual void FilterStateChanged();
    // An immutable copy of the options, replacing the previous copy; it
    // stays valid while anyone holds it.
    virtual CFDictionaryRef GetOptions();
    // A copy of the dictionary becomes the options; null, or the options
    // themselves, change nothing.
    virtual void SetOptions(CFDictionaryRef options);

    // -2 not run or running, 0 cancelled, 1 confirmed.
    int GetLastResult() const { return mLastResult; }
    bool GetAllowsMultipleSelection() const { return mAllowsMultipleSelection; }
    void SetAllowsMultipleSelection(bool allows);
    bool GetCanChooseDirectories() const { return mCanChooseDirectories; }
    void SetCanChooseDirectories(bool can);
    bool GetCanChooseFiles() const { return mCanChooseFiles; }
    void SetCanChooseFiles(bool can);

    CFMutableDictionaryRef GetMutableOptions() { return mOptions; }
    CFTypeRef GetOptionsObjectForKey(std::string_view key) const;
    CFStringRef GetOptionsStringForKey(std::string_view key) const;
    void SetOptionsObjectForKey(std::string_view key, CFTypeRef value);
    void SetOptionsStringForKey(std::string_view key, CFStringRef value);
    bool GetOptionsBoolForKey(std::string_view key) const;
    void SetOptionsBoolForKey(std::string_view key, bool value);
    long GetOptionsLongForKey(std::string_view key) const;
    void SetOptionsLongForKey(std::string_view key, long value);
    double GetOptionsDoubleForKey(std::string_view key) const;
    void SetOptionsDoubleForKey(std::string_view key, double value);

    long GetFileSelectedIndex() const { return GetOptionsLongForKey("kFileSelectedIndexKey"); }
    void SetFileSelectedIndex(long index) { SetOptionsLongForKey("kFileSelectedIndexKey", index); }
    long GetFolderSelectedRow() const { return GetOptionsLongForKey("kFolderSelectedRowKey"); }
    void SetFolderSelectedRow(long row) { SetOptionsLongForKey("kFolderSelectedRowKey", row); }
    void SetLastSelectedInfo(CFDictionaryRef info) {
        SetOptionsObjectForKey("kSelectedFileInfoKey", info);
    }

    void SetLastSelectedURLs(CFURLArrayRef urls) { mLastSelectedURLs = std::move(urls); }
    CFURLArrayRef GetLastSelectedURLs() const { return mLastSelectedURLs; }
    // A different set replaces the old one and reloads the file view.
    void SetDisplayableFileTypes(CFSetRef types);
    CFSetRef GetDisplayableFileTypes() const { return mDisplayableFileTypes; }
    // Null URLs and a missing type set show everything; a file with an
    // extension by its lower-case extension; one without by its type code
    // in quotes ("'JPEG'").
    bool IsURLTypeDisplayable(const CFURLRef& url) const;

  private:
    int mLastResult = -2;
    bool mAllowsMultipleSelection = false;
    bool mCanChooseDirectories = false;
    bool mCanChooseFiles = true;
    CFMutableDictionaryRef mOptions;
    CFDictionaryRef mOptionsSnapshot;
    CFURLArrayRef mLastSelectedURLs;
    CFSetRef mDisplayableFileTypes;
};
