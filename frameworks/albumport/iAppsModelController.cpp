/*
 * Drives the modal import window and keeps the state that outlives it. The window controller turns
 * commands and selection notifications into calls on itself, and reaches the model as its next
 * controller. The model keeps a pointer back, cleared when the window controller is destroyed. A
 * run sets the result to -2, then OK copies the selection into the model or Cancel records 0, and
 * only then does the window close. Selection limits and the type filter flow the other way, from
 * the model to the file view.
 */
#include "frameworks/albumport/iAppsModelController.h"

#include "platform/fs/FileSystem.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/EventManager.h"

#include <cctype>
#include <filesystem>

using plat::Value;

// ---- Window controllers ------------------------------------------------------------

iAppsFolderView::Folder* iAppsWindowControllerDataSource::GetRootFolder() {
    mWrapper.SetNativeProvider(dataProvider());
    return mWrapper.GetRootFolderWrapper();
}

// The command is queued rather than carried out here, so the caller returns to the event loop
// before a handler acts on it.
void XPostCommand(UInt32 commandID, UInt32 attributes) {
    plat::CarbonEvent event(plat::kClassCommand, plat::kCommandKindProcess,
                            plat::events().tickCount());
    event.set(plat::kParamDirectObject, plat::HICommand{attributes, commandID});
    plat::events().postCarbonEvent(std::move(event));
}

XWindowController::XWindowController(IBNibRef nib, std::string_view windowName,
                                     XModelController* model) {
    DefaultInit();
    mWindow = new XWindow(this, nib, windowName);
    SetNextController(model);
}

XWindowController::XWindowController(XModelController* model) {
    DefaultInit();
    SetNextController(model);
}

// Process commands are asked for at the application target, which is where they arrive when no
// window or control is named.
void XWindowController::DefaultInit() {
    const EventTypeSpec command{plat::kClassCommand, plat::kCommandKindProcess};
    WantEventTypes(&plat::events().applicationTarget(), 1, &command);
}

XWindowController::~XWindowController() {
    // The model drops its pointer before the window closes, so nothing done while closing can
    // reach this controller through the model.
    if (XModelController* model = GetModelController()) model->WindowControllerDidClose();
    if (mWindow) mWindow->Close();
}

// The cast is unchecked: the next controller must be an XModelController or null, as the
// constructors set it.
XModelController* XWindowController::GetModelController() const {
    return static_cast<XModelController*>(GetNextController());
}

void XModelController::Close() {
    if (mWindowController) mWindowController->Close();
}

void XModelController::WindowControllerDidClose() {
    SetWindowController(nullptr);
}

void XModelController::SetWindowController(XWindowController* controller) {
    mWindowController = controller;
}

iAppsWindowController::iAppsWindowController(IBNibRef nib, std::string_view windowName,
                                             iAppsModelController* model)
    : XWindowController(model) {
    // The base is built with the model alone, so it makes no window of its own and this
    // iAppsWindow is the only one.
    SetWindow(new iAppsWindow(this, nib, windowName));
}

iAppsWindowController::iAppsWindowController(iAppsModelController* model)
    : XWindowController(model) {}

// The observers hold a bare pointer to this controller, so they are removed before anything they
// use is deleted. The views and buttons go next, before the base destructor closes the window they
// sit in.
iAppsWindowController::~iAppsWindowController() {
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    for (plat::NotificationCenter::Token token : mObservations)
        center.removeObserver(token);
    delete mFolderView;
    delete mFileView;
    delete mOKButton;
    delete mCancelButton;
}

// Needs the window to be in place, since the controls are found in it by signature and number:
// button 0 is OK, button 1 is Cancel. Must run before SetDataSource and RunModal, which work on
// the views made here.
void iAppsWindowController::PostConstructor() {
    XWindow* window = GetWindow();
    constexpr UInt32 kBrowser = plat::osType("BWSR");
    constexpr UInt32 kButton = plat::osType("BUTN");
    mFolderView = new iAppsOutlineView(window, kBrowser, 0);
    mFileView = NewFileView();
    if (mFileView) mFileView->SetDelegate(this);
    mOKButton = new XControl(window, kButton, 0);
    mCancelButton = new XControl(window, kButton, 1);
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    // No sender is named, so selection changes in other browsers arrive as well;
    // SelectionDidChange sorts them out.
    mObservations.push_back(center.addObserver(
        XDataBrowser::SelectionDidChangeNotification, {},
        [this](const plat::Notification& n) { SelectionDidChange(this, n); }));
    if (mFileView)
        mObservations.push_back(center.addObserver(
            iAppsFileView::SelectionDidChangeNotification, static_cast<const void*>(mFileView),
            [this](const plat::Notification& n) { FileViewSelectionDidChange(this, n); }));
}

// A notification whose object is not a pointer gives a null browser, which the member function
// accepts.
void iAppsWindowController::SelectionDidChange(void* observer, const plat::Notification& n) {
    const void* const* object = std::get_if<const void*>(&n.object);
    auto* browser = static_cast<XDataBrowser*>(const_cast<void*>(object ? *object : nullptr));
    static_cast<iAppsWindowController*>(observer)->SelectionDidChange(browser);
}

void iAppsWindowController::FileViewSelectionDidChange(void* observer, const plat::Notification&) {
    static_cast<iAppsWindowController*>(observer)->FileViewSelectionDidChange();
}

void iAppsWindowController::FilterStateChanged() {
    if (mFileView) mFileView->ReloadData();
}

// Without a folder view the source is only remembered; it is not passed on when the view is made
// later.
void iAppsWindowController::SetDataSource(iAppsWindowControllerDataSource* source) {
    mDataSource = source;
    if (mFolderView) mFolderView->SetDataSource(source);
}

bool iAppsWindowController::DoCommand(UInt32 commandID) {
    if (commandID == kiAppsCommandCancel) {
        DoCommandCancel();
        return true;
    }
    if (commandID == kiAppsCommandOK) {
        DoCommandOK();
        return true;
    }
    return XWindowController::DoCommand(commandID);
}

void iAppsWindowController::TryToClose() {
    // The modal loop is ended first, while the window it is named by still exists.
    if (XWindow* window = GetWindow()) plat::quitAppModalLoopForWindow(window->MacWindow());
    XWindowController::TryToClose();
}

// The model is reset before the window shows, so a loop that ends without OK or Cancel leaves the
// result at -2.
OSStatus iAppsWindowController::RunModal() {
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillRun();
    RestoreUIState();
    // The controller may be gone when the loop returns.
    return RunModalLoop();
}

// The status only tells whether the loop ran; the user's choice is in the model's last result.
// Without a window nothing runs.
OSStatus iAppsWindowController::RunModalLoop() {
    XWindow* window = GetWindow();
    if (!window) return paramErr;
    WindowRef mac = window->MacWindow();
    window->Show(true);
    return plat::runAppModalLoopForWindow(mac);
}

// Brings the file view in line with the model's limits, which may have changed since the
// controller was made. An empty file selection is allowed when directories can be chosen, as the
// folder itself is then the choice.
void iAppsWindowController::RestoreUIState() {
    iAppsModelController* model = GetModelController();
    if (!mFileView || !model) return;
    mFileView->SetAllowsMultipleSelection(model->GetAllowsMultipleSelection());
    mFileView->SetAllowsEmptySelection(model->GetCanChooseDirectories());
    mFileView->SetIsSelectable(model->GetCanChooseFiles());
    WindowRef window = GetWindow() ? GetWindow()->MacWindow() : nullptr;
    // Focus goes to the folder view only when no control has it yet.
    if (window && mFolderView && !plat::keyboardFocusOf(window))
        plat::setKeyboardFocus(window, mFolderView->MacControl(), 24);
    // Drops URLs gathered under the earlier limits and brings the OK button up to date.
    FileViewSelectionDidChange();
}

void iAppsWindowController::DoCommandOK() {
    // The model collects the selection while the views still exist; after TryToClose this
    // controller may be gone.
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillOK();
    StoreUIState();
    TryToClose();
}

void iAppsWindowController::DoCommandCancel() {
    if (iAppsModelController* model = GetModelController()) model->WindowControllerWillCancel();
    TryToClose();
}

// Only a non-null result is cached, so an empty selection is worked out again on each call.
// Whatever changes the selection must clear mCachedURLs; the information needs no clearing of its
// own, because it is replaced whenever the URLs are gathered.
CFURLArrayRef iAppsWindowController::CopySelectedFileURLs() {
    if (mCachedURLs) return mCachedURLs;
    iAppsModelController* model = GetModelController();
    iAppsFileView::FileHandle files;
    if (mFileView && model) {
        if (model->GetCanChooseFiles()) files = mFileView->CopySelectedFiles();
        if (model->GetCanChooseDirectories()) files = mFileView->CopyAllFiles();
    }
    // The information goes with the URLs: none chosen now, none kept from
    // an earlier choice.
    mCachedURLs = files ? CopyURLsFromItmesHandle(files) : nullptr;
    mCachedFileInfo = files ? SelectedFileInfoFromItemsHandle(files) : nullptr;
    return mCachedURLs;
}

CFDictionaryRef iAppsWindowController::CopySelectedFileInfo() {
    // Called for its effect: it refreshes the cached information if the URLs were cleared.
    CopySelectedFileURLs();
    return mCachedFileInfo;
}

// Files without a URL are left out, and null stands for no URLs at all, so a returned array is
// never empty.
CFURLArrayRef iAppsWindowController::CopyURLsFromItmesHandle(const iAppsFileView::FileHandle& files) {
    if (!files) return nullptr;
    CFURLArray urls;
    for (iAppsFileView::File* file : *files)
        if (file)
            if (CFURLRef url = file->GetFileURL()) urls.push_back(url);
    if (urls.empty()) return nullptr;
    return std::make_shared<const CFURLArray>(std::move(urls));
}

// Describes the first file that has a URL, which is also the first of the gathered URLs: for files
// A without a URL, B and C, the URLs are B and C and the information is B's.
CFDictionaryRef iAppsWindowController::SelectedFileInfoFromItemsHandle(
    const iAppsFileView::FileHandle& files) {
    if (!files) return nullptr;
    for (iAppsFileView::File* file : *files)
        if (file && file->GetFileURL()) return file->GetInfo();
    return nullptr;
}

IconRef iAppsWindowController::iAppIconAcquire() {
    IconRef icon;
    if (plat::getIconRef(iAppIconCreator(), iAppIconType(), &icon) != noErr) return nullptr;
    return icon;
}

bool iAppsWindowController::ShouldUpdateFileViewAfterChangingSelectionInView(XDataBrowser* browser) {
    return browser && browser == mFolderView;
}

void iAppsWindowController::SelectionDidChange(XDataBrowser* browser) {
    // Cleared before the browser is checked, so a change in a browser other than the folder view
    // also forces a fresh gathering.
    mCachedURLs = nullptr;
    if (!ShouldUpdateFileViewAfterChangingSelectionInView(browser)) return;
    XDataBrowser::Item* item = XDataBrowser::ItemIDToItem(browser->GetSelectedItem());
    ShowFolderFiles(iAppsFolderView::ItemToFolder(item));
}

// Acts only when the selection turns from empty to not empty or back. Going from one chosen file
// to three clears the cache but leaves the OK button alone.
void iAppsWindowController::FileViewSelectionDidChange() {
    mCachedURLs = nullptr;
    const bool empty = IsFileSelectionEmpty();
    if (empty && !mSelectionWasEmpty) {
        mSelectionWasEmpty = true;
        FileViewSelectionDidBecomeEmpty();
    } else if (!empty && mSelectionWasEmpty) {
        mSelectionWasEmpty = false;
        FileViewSelectionDidBecomeNotEmpty();
    }
}

// Judged by the URLs and not by the rows: a selected file that has no URL counts as nothing
// chosen.
bool iAppsWindowController::IsFileSelectionEmpty() {
    CFURLArrayRef urls = CopySelectedFileURLs();
    return !urls || urls->empty();
}

void iAppsWindowController::FileViewSelectionDidBecomeEmpty() {
    if (mOKButton) mOKButton->Disable();
}

void iAppsWindowController::FileViewSelectionDidBecomeNotEmpty() {
    if (mOKButton) mOKButton->Enable();
}

// Without a model every file is shown, and a file without a URL passes the filter too.
bool iAppsWindowController::ShouldDisplayFileInView(iAppsFileView*, iAppsFileView::File* file) {
    iAppsModelController* model = GetModelController();
    return !model || model->IsURLTypeDisplayable(file ? file->GetFileURL() : nullptr);
}

void iAppsWindowController::FileViewDidDoubleClick(iAppsFileView*) {
    // Posted, not called, so the file view finishes handling the click before OK can close the
    // window and delete the view.
    XPostCommand(kiAppsCommandOK);
}

// A missing source, provider or root folder each count as no subfolders.
long iAppsWindowController::GetRootFolderCount() const {
    iAppsImportPanelDataProvider* provider = mDataSource ? mDataSource->dataProvider() : nullptr;
    iAppsFolder* root = provider ? provider->rootFolder() : nullptr;
    return root ? root->numberOfSubfolders() : 0L;
}

// Null when there is no model or it is of another class, so callers check before use.
iAppsModelController* iAppsWindowController::GetModelController() const {
    return dynamic_cast<iAppsModelController*>(XWindowController::GetModelController());
}

// ---- The model -------------------------------------------------------------------

iAppsModelController::iAppsModelController() : mOptions(Value::dictionary()) {}

iAppsModelController::~iAppsModelController() = default;

void iAppsModelController::WindowControllerWillRun() {
    mLastResult = -2;
}

// The selection is gathered before the result becomes 1, so a failure while gathering does not
// read as OK. An OK with nothing chosen replaces the earlier URLs and information with null.
void iAppsModelController::WindowControllerWillOK() {
    iAppsWindowController* window = GetWindowController();
    CFURLArrayRef urls = window ? window->CopySelectedFileURLs() : nullptr;
    CFDictionaryRef info = window ? window->CopySelectedFileInfo() : nullptr;
    mLastResult = 1;
    SetLastSelectedURLs(urls);
    SetLastSelectedInfo(info);
}

// The URLs and information of an earlier OK are kept.
void iAppsModelController::WindowControllerWillCancel() {
    mLastResult = 0;
}

void iAppsModelController::SetWindowController(XWindowController* controller) {
    XModelController::SetWindowController(controller);
}

iAppsWindowController* iAppsModelController::GetWindowController() const {
    return dynamic_cast<iAppsWindowController*>(XModelController::GetWindowController());
}

// Does nothing while no window is attached, as when a panel sets options before its first run.
void iAppsModelController::ModelStateChanged() {
    if (iAppsWindowController* window = GetWindowController()) window->ModelStateChanged();
}

void iAppsModelController::FilterStateChanged() {
    if (iAppsWindowController* window = GetWindowController()) window->FilterStateChanged();
}

// Each call makes a new deep copy, so changes to the returned dictionary do not reach the model.
// The member keeps the latest copy alive until the next call.
CFDictionaryRef iAppsModelController::GetOptions() {
    mOptionsSnapshot = mOptions->deepCopy();
    return mOptionsSnapshot;
}

// Replaces the options as a whole and merges nothing. Null, a value that is not a dictionary, and
// the model's own dictionary are ignored; anything else is copied, so later edits by the caller
// have no effect here.
void iAppsModelController::SetOptions(CFDictionaryRef options) {
    if (!options || options == mOptions || !options->is(plat::ValueKind::Dictionary)) return;
    mOptions = options->deepCopy();
    ModelStateChanged();
}

// Setting the value already held does not notify the window; the two setters below work the same
// way.
void iAppsModelController::SetAllowsMultipleSelection(bool allows) {
    if (allows == mAllowsMultipleSelection) return;
    mAllowsMultipleSelection = allows;
    ModelStateChanged();
}

void iAppsModelController::SetCanChooseDirectories(bool can) {
    if (can == mCanChooseDirectories) return;
    mCanChooseDirectories = can;
    ModelStateChanged();
}

void iAppsModelController::SetCanChooseFiles(bool can) {
    if (can == mCanChooseFiles) return;
    mCanChooseFiles = can;
    ModelStateChanged();
}

CFTypeRef iAppsModelController::GetOptionsObjectForKey(std::string_view key) const {
    return mOptions->get(key);
}

// Null both for a missing key and for a value that is not a string.
CFStringRef iAppsModelController::GetOptionsStringForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    const plat::StringRef* text = value ? value->asString() : nullptr;
    return text ? *text : nullptr;
}

// Writes straight into the model's dictionary. Unlike SetOptions, this and the typed setters below
// do not tell the window.
void iAppsModelController::SetOptionsObjectForKey(std::string_view key, CFTypeRef value) {
    mOptions->set(key, std::move(value));
}

void iAppsModelController::SetOptionsStringForKey(std::string_view key, CFStringRef value) {
    mOptions->set(key, value ? Value::string(value) : nullptr);
}

// A missing key and a value that does not read as a boolean both give false; the long and double
// getters answer 0 in the same cases.
bool iAppsModelController::GetOptionsBoolForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value && value->asBoolean().value_or(false);
}

void iAppsModelController::SetOptionsBoolForKey(std::string_view key, bool value) {
    mOptions->set(key, Value::boolean(value));
}

long iAppsModelController::GetOptionsLongForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value ? long(value->asInteger().value_or(0)) : 0;
}

void iAppsModelController::SetOptionsLongForKey(std::string_view key, long value) {
    mOptions->set(key, Value::integer(value));
}

double iAppsModelController::GetOptionsDoubleForKey(std::string_view key) const {
    CFTypeRef value = mOptions->get(key);
    return value ? value->asReal().value_or(0.0) : 0.0;
}

void iAppsModelController::SetOptionsDoubleForKey(std::string_view key, double value) {
    mOptions->set(key, Value::real(value));
}

void iAppsModelController::SetDisplayableFileTypes(CFSetRef types) {
    if (types == mDisplayableFileTypes) return;
    // Sets are compared by content, because each run builds a new one and equal types need no
    // reload of the file view.
    if (types && mDisplayableFileTypes && *types == *mDisplayableFileTypes) return;
    mDisplayableFileTypes = std::move(types);
    FilterStateChanged();
}

// The name's extension decides whenever there is one: "Song.MP3" is looked up as "mp3", and its
// Finder type is not consulted. Without a filter, a URL or a path, the file is shown.
bool iAppsModelController::IsURLTypeDisplayable(const CFURLRef& url) const {
    if (!url || !mDisplayableFileTypes) return true;
    const std::string& path = url->path();
    if (path.empty()) return true;
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    // A leading or trailing dot makes no extension: ".mp3" and "song." both go on to the Finder
    // type.
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
        std::string extension = name.substr(dot + 1);
        // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which it
        // is undefined.
        for (char& c : extension)
            c = char(std::tolower((unsigned char)c));
        return mDisplayableFileTypes->count(extension) != 0;
    }
    plat::FinderInfo finder;
    // A file with neither an extension nor a readable, nonzero type is hidden while a filter is
    // set.
    if (plat::readFinderInfo(path, finder) != 0 || finder.type == 0) return false;
    std::string quoted = "'";
    // Takes the four bytes from the highest down, so type 'JPEG' becomes a six-character string
    // with its quotes, the form in which type codes stand in the set. Case is kept here, unlike
    // for extensions.
    for (int shift = 24; shift >= 0; shift -= 8)
        quoted += char((finder.type >> shift) & 0xFF);
    quoted += "'";
    return mDisplayableFileTypes->count(quoted) != 0;
}
