#pragma once
// The panel's settings and the controllers of its modal window. The model
// controller lives as long as its panel and keeps the panel's flags, its
// options, the types the file view may show and the files chosen by the
// last confirmed run. A window controller is made for each run, attaches
// to the model, runs once and deletes itself when it closes; the panel
// plug-ins derive their window controllers from iAppsWindowController,
// which answers OK and Cancel and asks its subclass for the chosen files.

#include "frameworks/albumport/XController.h"
#include "frameworks/albumport/XWindow.h"
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"
#include "frameworks/albumport/iAppsTypes.h"
#include "frameworks/albumport/iAppsViews.h"

#include "platform/core/notify/NotificationCenter.h"

class XModelController;
class iAppsModelController;
class XWindow;

// What a panel's window shows: the folders of its library provider, the
// outline's data source, through wrappers made once and kept.
class iAppsWindowControllerDataSource : public iAppsFolderView::DataSource {
  public:
    ~iAppsWindowControllerDataSource() override { mWrapper.SetNativeProvider(nullptr); }
    virtual iAppsImportPanelDataProvider* dataProvider() = 0;
    // The wrapper of the provider's root folder.
    iAppsFolderView::Folder* GetRootFolder() override;

  private:
    iAppsDataProviderWrapper mWrapper;
};

// Commands of the panel class layer posted to the event queue: a command
// process event for the application target, handled at the next pass of
// the event loop (not inside the caller's own callback).
void XPostCommand(UInt32 commandID, UInt32 attributes = 0);

class XWindowController : public XEventHandler {
  public:
    // The window of that name from the nib (its failure thrown), owned by
    // this controller; the model is the next controller of the chain.
    XWindowController(IBNibRef nib, std::string_view windowName, XModelController* model);
    // No window yet: the subclass sets one.
    explicit XWindowController(XModelController* model);
    // Tells the model the window controller is gone, then gives up the
    // window (deleted when a callback of its own has ended).
    ~XWindowController() override;

    XModelController* GetModelController() const;
    XWindow* GetWindow() const { return mWindow; }
    void SetWindow(XWindow* window) { mWindow = window; }

  private:
    // Commands the window does not answer reach the controller through the
    // application target.
    void DefaultInit();
    XWindow* mWindow = nullptr;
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

// The panel window: an XWindow of its own name.
class iAppsWindow : public XWindow {
  public:
    iAppsWindow(XController* owner, IBNibRef nib, std::string_view windowName)
        : XWindow(owner, nib, windowName) {}
};

// The controller of a panel's modal window: the folder outline ('BWSR' 0),
// the subclass's file view, OK ('BUTN' 0) and Cancel ('BUTN' 1). The
// creator calls PostConstructor once, right after construction.
class iAppsWindowController : public XWindowController, public iAppsFileView::Delegate {
  public:
    iAppsWindowController(IBNibRef nib, std::string_view windowName, iAppsModelController* model);
    // Stops observing, deletes the views and the buttons.
    ~iAppsWindowController() override;

    // 'ok  ' and 'not!'; other commands go on to the model.
    bool DoCommand(UInt32 commandID) override;
    // Ends the modal loop, then closes.
    void TryToClose() override;

    // Builds the views and the buttons; a missing control is thrown.
    virtual void PostConstructor();
    virtual void ModelStateChanged() { RestoreUIState(); }
    virtual void FilterStateChanged();
    virtual void SetDataSource(iAppsWindowControllerDataSource* source);
    // The model's WindowControllerWillRun, the restored state, then the
    // window's modal loop; its status.
    virtual OSStatus RunModal();
    // The chosen files' URLs (null: none) and the first one's information.
    virtual CFURLArrayRef CopySelectedFileURLs();
    virtual CFDictionaryRef CopySelectedFileInfo();
    // The source application's icon; null when none is registered.
    virtual IconRef iAppIconAcquire();
    virtual void DoCommandOK();
    virtual void DoCommandCancel();
    virtual void StoreUIState() {}
    virtual void RestoreUIState();
    virtual iAppsFileView* NewFileView() = 0;
    // Shows that folder's files (null: none).
    virtual void ShowFolderFiles(iAppsFolderView::Folder* folder) = 0;
    virtual bool ShouldUpdateFileViewAfterChangingSelectionInView(XDataBrowser* browser);
    virtual void SelectionDidChange(XDataBrowser* browser);
    virtual void FileViewSelectionDidChange();
    virtual bool IsFileSelectionEmpty();
    virtual void FileViewSelectionDidBecomeEmpty();
    virtual void FileViewSelectionDidBecomeNotEmpty();
    bool ShouldDisplayFileInView(iAppsFileView* view, iAppsFileView::File* file) override;
    bool IsFileEnabledInView(iAppsFileView*, iAppsFileView::File*) override { return true; }
    // Posts 'ok  ': the run ends after the view's own callback.
    void FileViewDidDoubleClick(iAppsFileView* view) override;
    virtual OSType iAppIconCreator() = 0;
    virtual OSType iAppIconType() = 0;

    static void SelectionDidChange(void* observer, const plat::Notification& notification);
    static void FileViewSelectionDidChange(void* observer, const plat::Notification& notification);
    static CFURLArrayRef CopyURLsFromItmesHandle(const iAppsFileView::FileHandle& files);
    static CFDictionaryRef SelectedFileInfoFromItemsHandle(const iAppsFileView::FileHandle& files);

    iAppsFileView* GetFileView() const { return mFileView; }
    iAppsOutlineView* GetFolderView() const { return mFolderView; }
    XControl* GetOKButton() const { return mOKButton; }
    XControl* GetCancelButon() const { return mCancelButton; }
    iAppsModelController* GetModelController() const;
    iAppsWindowControllerDataSource* GetDataSource() const { return mDataSource; }
    // The folders at the top of the data source's library; 0 without one.
    long GetRootFolderCount() const;

  protected:
    // Without a window (a subclass that runs no window of its own).
    explicit iAppsWindowController(iAppsModelController* model);
    // Shows the window and runs its modal loop until it closes.
    virtual OSStatus RunModalLoop();

  private:
    iAppsWindowControllerDataSource* mDataSource = nullptr;
    iAppsOutlineView* mFolderView = nullptr;
    iAppsFileView* mFileView = nullptr;
    XControl* mOKButton = nullptr;
    XControl* mCancelButton = nullptr;
    bool mSelectionWasEmpty = false;
    CFURLArrayRef mCachedURLs;
    CFDictionaryRef mCachedFileInfo;
    std::vector<plat::NotificationCenter::Token> mObservations;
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
