#pragma once
// The panel window's views and the items they show. The folder outline
// shows a library's folders (albums, playlists) as browser items; a file
// view shows the chosen folder's files, as a table (iAppsFileTableView) or
// as the photo panel's grid. The wrappers present the library readers'
// folders and files as those items, one wrapper per library object, made
// on first request and kept as long as the folder wrapper that made it.

#include "frameworks/albumport/XDataBrowser.h"
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"
#include "frameworks/albumport/iAppsTypes.h"

#include <map>

using IconRef = plat::IconRef;

// The outline's one column, and the property the browser asks for the item
// itself.
inline constexpr DataBrowserPropertyID kiAppsFolderProperty = plat::osType("FLDR");
inline constexpr DataBrowserPropertyID kDataBrowserItemSelfIdentityProperty = 8;

class iAppsFolderView : public XDataBrowser {
  public:
    // A folder row of an outline.
    class Folder : public XDataBrowser::Item {
      public:
        int GetNumberOfSubitems() override { return GetNumberOfSubfolders(); }
        Item* GetSubitemAtIndex(int i) override { return GetSubfolderAtIndex(i); }
        virtual int GetNumberOfSubfolders() = 0;
        virtual Folder* GetSubfolderAtIndex(int index) = 0;
        // Not owned by the caller; null for none.
        virtual CFStringRef GetFolderName() = 0;
        virtual IconRef GetFolderIcon() = 0;
        virtual int GetSortWeight() = 0;
    };

    class DataSource {
      public:
        virtual Folder* GetRootFolder() = 0;
        virtual ~DataSource() = default;
    };

    // The browser on that control, without a data source; subclasses call
    // PostConstructor.
    iAppsFolderView(XWindow* window, UInt32 signature, UInt32 id);

    // A different source is kept and the outline reloads.
    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return mDataSource; }

    static Folder* ItemToFolder(XDataBrowser::Item* item) { return dynamic_cast<Folder*>(item); }
    static XDataBrowser::Item* FolderToItem(Folder* folder) { return folder; }

    void ConfigureUI() override;
    Item* GetRootItem() override;
    // 0 leaves the outline unsorted; another order sorts by the folder
    // column.
    void SetSortOrder(UInt16 order) override;
    UInt16 GetSortOrder() override;
    OSStatus GetSetItemData(DataBrowserItemID item, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override;
    // Higher weights first in both orders; equal weights by name.
    bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                        DataBrowserPropertyID sortProperty) override;

  private:
    DataSource* mDataSource = nullptr;
};

// The panel's folder outline.
class iAppsOutlineView : public iAppsFolderView {
  public:
    iAppsOutlineView(XWindow* window, UInt32 signature, UInt32 id);
};

// The abstract file view.
class iAppsFileView {
  public:
    class File {
      public:
        virtual CFURLRef GetFileURL() = 0;
        virtual CFDictionaryRef GetInfo() = 0;
        virtual CFURLRef GetThumbURL() = 0;
        virtual CFStringRef GetDisplayName() = 0;
        virtual bool HasAccessibleURL() = 0;
        virtual ~File() = default;
    };

    class DataSource {
      public:
        virtual ~DataSource() = default;
        virtual int GetNumberOfFiles() = 0;
        virtual File* GetFileAtIndex(int index) = 0;
    };

    class Delegate {
      public:
        virtual ~Delegate() = default;
        virtual bool ShouldDisplayFileInView(iAppsFileView* view, File* file) = 0;
        virtual bool IsFileEnabledInView(iAppsFileView* view, File* file) = 0;
        virtual void FileViewDidDoubleClick(iAppsFileView* view) = 0;
    };

    // Files as a handle: consecutive File pointers; null for none.
    using FileHandle = std::unique_ptr<std::vector<File*>>;

    static constexpr const char* SelectionDidChangeNotification =
        "iAppsFileView::SelectionDidChangeNotification";

    iAppsFileView() = default;
    virtual ~iAppsFileView() = default;

    virtual FileHandle CopySelectedFiles() = 0;
    virtual FileHandle CopyAllFiles() = 0;
    virtual void ReloadData() = 0;
    virtual void SetAllowsEmptySelection(bool allow) = 0;
    virtual void SetIsSelectable(bool selectable) = 0;
    virtual DataSource* GetDataSource() const = 0;
    virtual void SetDataSource(DataSource* source) = 0;
    virtual CFURLRef GetSelectedFileURL() = 0;
    virtual void SetAllowsMultipleSelection(bool allow) = 0;
    virtual long GetSelectedItemIndex() = 0;
    virtual void SetItemSelectedAtIndex(long index) = 0;

    Delegate* GetDelegate() const { return mDelegate; }
    void SetDelegate(Delegate* delegate) { mDelegate = delegate; }
    // The delegate's answers; true without a delegate or a file.
    bool ShouldDisplayFile(File* file) const;
    bool IsFileEnabled(File* file) const;
    // Posts SelectionDidChangeNotification with this view as its object.
    void NotifySelectionChanged() const;

  private:
    Delegate* mDelegate = nullptr;
};

// A file view shown as a browser table.
class iAppsFileTableView : public iAppsFileView, public XDataBrowser {
  public:
    class RootItem : public XDataBrowser::Item {
      public:
        explicit RootItem(iAppsFileView::DataSource* source) : mSource(source) {}
        iAppsFileView::DataSource* GetSource() const { return mSource; }
        void SetSource(iAppsFileView::DataSource* source) { mSource = source; }
        int GetNumberOfSubitems() override;
        Item* GetSubitemAtIndex(int index) override;

      private:
        iAppsFileView::DataSource* mSource;
    };

    // A file row; it has no subitems.
    class FileItem : public XDataBrowser::Item, public iAppsFileView::File {
      public:
        int GetNumberOfSubitems() override { return 0; }
        Item* GetSubitemAtIndex(int) override { return nullptr; }
    };

    // The subclass calls PostConstructor.
    iAppsFileTableView(XWindow* window, UInt32 signature, UInt32 id);
    ~iAppsFileTableView() override;

    Item* GetRootItem() override { return mRootItem.get(); }
    static FileItem* ItemToFile(XDataBrowser::Item* item) { return dynamic_cast<FileItem*>(item); }
    static XDataBrowser::Item* FileToItem(FileItem* file) { return file; }
    // Each item's file part (null for an item that is not a file).
    static FileHandle ItemsToFiles(const ItemIDHandle& items);

    FileHandle CopySelectedFiles() override;
    FileHandle CopyAllFiles() override;
    void ReloadData() override { XDataBrowser::ReloadData(); }
    void SetAllowsEmptySelection(bool allow) override { XDataBrowser::SetAllowsEmptySelection(allow); }
    void SetIsSelectable(bool selectable) override { XDataBrowser::SetIsSelectable(selectable); }
    iAppsFileView::DataSource* GetDataSource() const override;
    void SetDataSource(iAppsFileView::DataSource* source) override;
    CFURLRef GetSelectedFileURL() override;
    void SetAllowsMultipleSelection(bool allow) override;
    long GetSelectedItemIndex() override { return GetSelectedRow(); }
    void SetItemSelectedAtIndex(long index) override { SetSelectedRow(int(index)); }

    void ConfigureUI() override;
    bool ShouldDisplayItem(Item* item) override { return ShouldDisplayFile(ItemToFile(item)); }
    bool IsItemEnabled(Item* item) override { return IsFileEnabled(ItemToFile(item)); }
    // The browser's notice, then the file view's.
    void SelectionDidChange(DataBrowserItemID item) override;
    // A double click goes to the delegate.
    void ItemNotification(DataBrowserItemID item, DataBrowserItemNotification message) override;

  private:
    std::unique_ptr<RootItem> mRootItem;
};

// ---- the wrappers of the library's objects ----

class ItemWrapper {
  public:
    virtual ~ItemWrapper() = default;
};

class FileWrapper : public ItemWrapper, public iAppsFileTableView::FileItem {
  public:
    explicit FileWrapper(iAppsFile* file) { SetNativeFile(file); }
    ~FileWrapper() override { SetNativeFile(nullptr); }

    void SetNativeFile(iAppsFile* file) { mNativeFile = file; }
    iAppsFile* GetNativeFile() const { return mNativeFile; }

    CFURLRef GetFileURL() override { return mNativeFile ? mNativeFile->URL() : nullptr; }
    CFDictionaryRef GetInfo() override { return mNativeFile ? mNativeFile->info() : nullptr; }
    CFURLRef GetThumbURL() override { return mNativeFile ? mNativeFile->thumbURL() : nullptr; }
    CFStringRef GetDisplayName() override {
        return mNativeFile ? mNativeFile->displayName() : nullptr;
    }
    bool HasAccessibleURL() override { return mNativeFile && mNativeFile->hasAccessibleULR(); }

  private:
    // The provider owns its objects and outlives the wrappers.
    iAppsFile* mNativeFile = nullptr;
};

class FolderWrapper : public ItemWrapper,
                      public iAppsFolderView::Folder,
                      public iAppsFileView::DataSource {
  public:
    explicit FolderWrapper(iAppsFolder* folder) { SetNativeFolder(folder); }
    ~FolderWrapper() override;

    void SetNativeFolder(iAppsFolder* folder) { mNativeFolder = folder; }
    iAppsFolder* GetNativeFolder() const { return mNativeFolder; }

    int GetNumberOfSubfolders() override;
    Folder* GetSubfolderAtIndex(int index) override;
    IconRef GetFolderIcon() override { return GetIcon(); }
    CFStringRef GetFolderName() override { return GetDisplayName(); }
    int GetSortWeight() override;
    int GetNumberOfFiles() override;
    iAppsFileView::File* GetFileAtIndex(int index) override;
    // The wrapper of that subfolder or file, made once; null when the cache
    // holds a wrapper of the other kind for the object.
    virtual FileWrapper* GetFileWrapperAtIndex(int index);
    virtual FolderWrapper* GetSubfolderWrapperAtIndex(int index);
    virtual CFStringRef GetDisplayName();
    virtual IconRef GetIcon();

  private:
    iAppsFolder* mNativeFolder = nullptr;
    std::map<const void*, std::unique_ptr<ItemWrapper>> mCache;
};

class iAppsDataProviderWrapper {
  public:
    iAppsDataProviderWrapper() = default;
    // Deletes the wrapper tree; the provider is the owner's.
    virtual ~iAppsDataProviderWrapper() = default;

    void SetNativeProvider(iAppsImportPanelDataProvider* provider) { mNativeProvider = provider; }
    iAppsImportPanelDataProvider* GetNativeProvider() const { return mNativeProvider; }
    // The root's wrapper, kept while the provider answers the same root.
    virtual FolderWrapper* GetRootFolderWrapper();

  private:
    iAppsImportPanelDataProvider* mNativeProvider = nullptr;
    std::unique_ptr<FolderWrapper> mRootFolderWrapper;
};
