/*
 * Shows a library as an outline of folders and a table of files, both built on the data browser
 * control. The control works with item IDs, which the views turn back into folders or files to
 * fetch names, icons and URLs from their data sources. Wrappers adapt the provider's native
 * folders and files to these interfaces, made on first request and kept by their parent folder.
 * Selection changes go out as notifications, while double clicks and questions of visibility go to
 * the delegate.
 */
#include "frameworks/albumport/iAppsViews.h"

#include "platform/core/notify/NotificationCenter.h"

using namespace plat;

// ---- the folder outline ----

iAppsFolderView::iAppsFolderView(XWindow* window, UInt32 signature, UInt32 id)
    : XDataBrowser(window, signature, id) {}

void iAppsFolderView::SetDataSource(DataSource* source) {
    // Setting the same source again does not reload, so a caller whose folders have changed must
    // ask for the reload itself.
    if (source == mDataSource) return;
    mDataSource = source;
    ReloadData();
}

// The interface file gives the browser no columns: the folder column is
// added here when it is missing.
void iAppsFolderView::ConfigureUI() {
    XDataBrowser::ConfigureUI();
    ControlRef c = MacControl();
    uint16_t width = 0;
    // The width serves only as a test: an error means the column does not exist yet.
    if (getDataBrowserTableViewNamedColumnWidth(c, kiAppsFolderProperty, &width) != noErr) {
        Rect content;
        GetContentRect(content);
        // The column fills the content area but is at least 40 wide: a content width of 25 gives
        // 40, one of 300 gives 300.
        addDataBrowserListViewColumn(c, {kiAppsFolderProperty, DataBrowserColumnType::IconAndText,
                                         "", int16_t(std::max(40, content.width()))});
    }
    setDataBrowserListViewDisclosureColumn(c, kiAppsFolderProperty);
    SetAllowsEmptySelection(false);
}

XDataBrowser::Item* iAppsFolderView::GetRootItem() {
    return mDataSource ? mDataSource->GetRootFolder() : nullptr;
}

void iAppsFolderView::SetSortOrder(UInt16 order) {
    // Order 0 stands for unsorted and is expressed by clearing the sort property; GetSortOrder
    // checks that property to report 0 again.
    if (order == 0) {
        SetSortProperty(0);
    } else {
        SetSortProperty(kiAppsFolderProperty);
        XDataBrowser::SetSortOrder(order);
    }
    Update();
}

UInt16 iAppsFolderView::GetSortOrder() {
    return GetSortProperty() == 0 ? 0 : XDataBrowser::GetSortOrder();
}

OSStatus iAppsFolderView::GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                                         DataBrowserItemDataRef data, bool setValue) {
    if (property != kDataBrowserItemSelfIdentityProperty && property != kiAppsFolderProperty)
        return XDataBrowser::GetSetItemData(id, property, data, setValue);
    Folder* folder = ItemToFolder(ItemIDToItem(id));
    // A request to store a value is accepted and ignored, so the outline never changes a folder's
    // name.
    if (!folder || setValue) return noErr;
    OSStatus status = noErr;
    if (CFStringRef name = folder->GetFolderName()) {
        const std::string& text = name->utf8();
        // Only the first line of a name is shown: "Trip\nMay" appears as "Trip", and a name
        // without a line break is kept whole.
        status = setDataBrowserItemDataText(data, text.substr(0, text.find('\n')));
    }
    if (IconRef icon = folder->GetFolderIcon()) return setDataBrowserItemDataIcon(data, icon);
    return status;
}

// Answers whether a comes before b. Weight decides first and the name only breaks ties, so equal
// folders must give false both ways.
bool iAppsFolderView::ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                                     DataBrowserPropertyID sortProperty) {
    Folder* fa = ItemToFolder(ItemIDToItem(a));
    Folder* fb = ItemToFolder(ItemIDToItem(b));
    if (!fa || !fb || sortProperty != kiAppsFolderProperty)
        return XDataBrowser::ItemComparison(a, b, sortProperty);
    const int wa = fa->GetSortWeight();
    const int wb = fb->GetSortWeight();
    if (wa == wb) {
        CFStringRef na = fa->GetFolderName();
        CFStringRef nb = fb->GetFolderName();
        // A folder without a name precedes a named one, and two nameless folders count as equal.
        // Names compare by their bytes, so "Zoo" comes before "apple".
        if (!na || !nb) return !na && nb;
        return na->utf8() < nb->utf8();
    }
    // The browser reverses the answers of a decreasing order, so the
    // heavier folder comes first in both.
    return XDataBrowser::GetSortOrder() == kDataBrowserOrderIncreasing ? wb < wa : wa < wb;
}

iAppsOutlineView::iAppsOutlineView(XWindow* window, UInt32 signature, UInt32 id)
    : iAppsFolderView(window, signature, id) {
    // During this constructor, virtual calls stop at iAppsOutlineView, so overrides in a class
    // derived from it are not reached.
    PostConstructor();
}

// ---- the file views ----

bool iAppsFileView::ShouldDisplayFile(File* file) const {
    // Without a delegate every file is shown, and a null file never reaches the delegate.
    return !mDelegate || !file || mDelegate->ShouldDisplayFileInView(const_cast<iAppsFileView*>(this), file);
}

bool iAppsFileView::IsFileEnabled(File* file) const {
    return !mDelegate || !file || mDelegate->IsFileEnabledInView(const_cast<iAppsFileView*>(this), file);
}

void iAppsFileView::NotifySelectionChanged() const {
    // Observers can pick out one view by this address. It is that of the iAppsFileView part, which
    // may differ from the same object's XDataBrowser address, so they must register with an
    // iAppsFileView pointer.
    NotificationCenter::defaultCenter().post(SelectionDidChangeNotification,
                                             static_cast<const void*>(this));
}

int iAppsFileTableView::RootItem::GetNumberOfSubitems() {
    return mSource ? mSource->GetNumberOfFiles() : 0;
}

XDataBrowser::Item* iAppsFileTableView::RootItem::GetSubitemAtIndex(int index) {
    iAppsFileView::File* file = mSource ? mSource->GetFileAtIndex(index) : nullptr;
    // The browser can only hold items, so a file that is not also a FileItem yields null here.
    return dynamic_cast<FileItem*>(file);
}

iAppsFileTableView::iAppsFileTableView(XWindow* window, UInt32 signature, UInt32 id)
    : XDataBrowser(window, signature, id) {}

iAppsFileTableView::~iAppsFileTableView() {
    // The browser forgets its items before the root goes.
    setDataBrowserTarget(MacControl(), kDataBrowserNoItem);
}

// The result keeps the length and order of the IDs: an ID that does not stand for a file leaves a
// null entry, which callers must expect. A null handle gives an empty list here, whereas the two
// copy methods below answer null for it.
iAppsFileView::FileHandle iAppsFileTableView::ItemsToFiles(const ItemIDHandle& items) {
    auto files = std::make_unique<std::vector<File*>>();
    if (items)
        for (DataBrowserItemID id : *items) {
            FileItem* item = ItemToFile(ItemIDToItem(id));
            files->push_back(item ? static_cast<File*>(item) : nullptr);
        }
    return files;
}

iAppsFileView::FileHandle iAppsFileTableView::CopySelectedFiles() {
    ItemIDHandle items = CopySelectedItems();
    return items ? ItemsToFiles(items) : nullptr;
}

iAppsFileView::FileHandle iAppsFileTableView::CopyAllFiles() {
    ItemIDHandle items = CopyItems();
    return items ? ItemsToFiles(items) : nullptr;
}

iAppsFileView::DataSource* iAppsFileTableView::GetDataSource() const {
    return mRootItem ? mRootItem->GetSource() : nullptr;
}

void iAppsFileTableView::SetDataSource(iAppsFileView::DataSource* source) {
    if (mRootItem && source == mRootItem->GetSource()) return;
    // The root item is made once and later only given a new source, so the item standing for the
    // root stays the same object. A first call with null still makes a root, one with no files.
    if (!mRootItem)
        mRootItem = std::make_unique<RootItem>(source);
    else
        mRootItem->SetSource(source);
    ReloadData();
}

CFURLRef iAppsFileTableView::GetSelectedFileURL() {
    FileItem* item = ItemToFile(ItemIDToItem(GetSelectedItem()));
    return item ? item->GetFileURL() : nullptr;
}

void iAppsFileTableView::SetAllowsMultipleSelection(bool allow) {
    uint32_t flags = 0;
    getDataBrowserSelectionFlags(MacControl(), &flags);
    // The flag is a prohibition, so allowing multiple selection clears it. The flags are read
    // first to leave the other selection settings as they were.
    flags = allow ? flags & ~kDataBrowserSelectOnlyOne : flags | kDataBrowserSelectOnlyOne;
    setDataBrowserSelectionFlags(MacControl(), flags);
}

void iAppsFileTableView::ConfigureUI() {
    XDataBrowser::ConfigureUI();
    XDataBrowser::SetAllowsEmptySelection(false);
}

void iAppsFileTableView::SelectionDidChange(DataBrowserItemID item) {
    // The base class handles the change first, so observers run once it has finished.
    XDataBrowser::SelectionDidChange(item);
    NotifySelectionChanged();
}

void iAppsFileTableView::ItemNotification(DataBrowserItemID item,
                                          DataBrowserItemNotification message) {
    if (message == kDataBrowserItemDoubleClicked) {
        // A double click ends here and is not passed to the base class; without a delegate it has
        // no effect.
        if (Delegate* delegate = GetDelegate()) delegate->FileViewDidDoubleClick(this);
        return;
    }
    XDataBrowser::ItemNotification(item, message);
}

// ---- the wrappers ----

FolderWrapper::~FolderWrapper() {
    SetNativeFolder(nullptr);
    // The cache owns the wrappers of subfolders and files, so clearing it deletes the whole tree
    // below, and pointers handed out earlier end with it.
    mCache.clear();
}

// With no native folder, the counts and weight are 0 and the name and icon null, so the wrapper
// acts as an empty folder.
int FolderWrapper::GetNumberOfSubfolders() {
    return mNativeFolder ? int(mNativeFolder->numberOfSubfolders()) : 0;
}

int FolderWrapper::GetNumberOfFiles() {
    return mNativeFolder ? int(mNativeFolder->numberOfFiles()) : 0;
}

int FolderWrapper::GetSortWeight() {
    return mNativeFolder ? int(mNativeFolder->sortWeight()) : 0;
}

CFStringRef FolderWrapper::GetDisplayName() {
    return mNativeFolder ? mNativeFolder->displayName() : nullptr;
}

IconRef FolderWrapper::GetIcon() {
    return mNativeFolder ? mNativeFolder->icon() : nullptr;
}

iAppsFolderView::Folder* FolderWrapper::GetSubfolderAtIndex(int index) {
    return GetSubfolderWrapperAtIndex(index);
}

iAppsFileView::File* FolderWrapper::GetFileAtIndex(int index) {
    return GetFileWrapperAtIndex(index);
}

FolderWrapper* FolderWrapper::GetSubfolderWrapperAtIndex(int index) {
    iAppsFolder* native = mNativeFolder ? mNativeFolder->subfolderAtIndex(index) : nullptr;
    // The key is the native object, not the index: a subfolder that moves from index 2 to 0 keeps
    // its wrapper, and so its identity as an item. Files and folders share this cache, hence the
    // cast back to the wanted kind.
    auto [it, made] = mCache.try_emplace(native);
    if (made) it->second = std::make_unique<FolderWrapper>(native);
    return dynamic_cast<FolderWrapper*>(it->second.get());
}

FileWrapper* FolderWrapper::GetFileWrapperAtIndex(int index) {
    iAppsFile* native = mNativeFolder ? mNativeFolder->fileAtIndex(index) : nullptr;
    auto [it, made] = mCache.try_emplace(native);
    if (made) it->second = std::make_unique<FileWrapper>(native);
    return dynamic_cast<FileWrapper*>(it->second.get());
}

FolderWrapper* iAppsDataProviderWrapper::GetRootFolderWrapper() {
    iAppsFolder* root = mNativeProvider ? mNativeProvider->rootFolder() : nullptr;
    // While the provider keeps the same root, the wrapper and all it has cached are reused. A
    // different root replaces it, which deletes the old tree, so views must not hold on to its
    // items. Without a provider the result is still a wrapper, around no folder.
    if (mRootFolderWrapper && mRootFolderWrapper->GetNativeFolder() == root)
        return mRootFolderWrapper.get();
    mRootFolderWrapper = std::make_unique<FolderWrapper>(root);
    return mRootFolderWrapper.get();
}
