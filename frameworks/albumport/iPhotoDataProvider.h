#pragma once
// The photo library reader: the album file (an XML property list) read once
// into a tree of albums of photos. Version 1 keeps every album's photos in
// the album; version 2 keeps them in "Master Image List" and albums list
// their keys. A library whose recorded location is gone has its image,
// thumbnail and album music paths moved to the library folder at the
// default location.

#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

#include <map>
#include <memory>
#include <vector>

class iPhotoPhoto : public iAppsLibraryFile {
  public:
    explicit iPhotoPhoto(CFDictionaryRef entry = nullptr) : iAppsLibraryFile(entry) {}

    CFURLRef URL() override;
    CFURLRef thumbURL() override;
    // "Caption", else the image's (or thumbnail's) file name without its
    // extension.
    CFStringRef displayName() override;
};

using iPhotoPhotos = std::map<std::string, std::shared_ptr<iPhotoPhoto>, std::less<>>;

class iPhotoAlbum : public iAppsFolderBase {
  public:
    // Null for a version other than 1, 2 or 6. Version-1 photos are added
    // to `photos` (shared when already there).
    static std::unique_ptr<iPhotoAlbum> make(CFDictionaryRef entry, iPhotoPhotos* photos,
                                             int version);
    static std::unique_ptr<iPhotoAlbum> make(CFStringRef name, CFDictionaryRef entry,
                                             iPhotoPhotos* photos, int version);

    CFStringRef displayName() override { return mName; }
    bool isMaster() const { return mIsMaster; }
    const std::optional<std::string>& type() const { return mType; }
    const std::optional<double>& parentID() const { return mParentID; }
    const std::optional<double>& albumID() const { return mAlbumID; }
    float libraryVersion() const { return mLibraryVersion; }
    const std::vector<iPhotoAlbum*>& subItemsArray() const { return mSubItems; }
    void addSubItem(iPhotoAlbum* album);

    plat::IconRef icon() override;
    // The icon type the album asks for.
    OSType iconType() const;
    long numberOfSubfolders() override { return long(mSubItems.size()); }
    iAppsFolder* subfolderAtIndex(long index) override;
    long numberOfFiles() override { return long(mPhotos.size()); }
    iAppsFile* fileAtIndex(long index) override;
    // 2 the master, 1 "Last Import", else 0.
    long sortWeight() override;

  private:
    iPhotoAlbum() = default;

    std::vector<std::shared_ptr<iPhotoPhoto>> mPhotos;
    CFStringRef mName;
    bool mIsMaster = false;
    std::optional<std::string> mType;
    float mLibraryVersion = 0;
    std::optional<double> mParentID;
    std::optional<double> mAlbumID;
    std::vector<iPhotoAlbum*> mSubItems;
};

class iPhotoDataProvider : public iAppsLibraryProvider<iPhotoAlbum> {
  public:
    // The album files the helper finds.
    iPhotoDataProvider();
    static std::unique_ptr<iPhotoDataProvider> initWithLibraryFiles(const CFURLArray& urls);
    static std::unique_ptr<iPhotoDataProvider>
    initWithLibraries(const std::vector<plat::ValueRef>& libraries);

    static plat::ValueRef updateLibrary(const plat::ValueRef& library, int major);
    void correctAlbumsHierarchy(std::vector<iPhotoAlbum*>& albums);
    iPhotoAlbum* findParentForItem(iPhotoAlbum* item, const std::vector<iPhotoAlbum*>& array);

    static bool sourceApplicationPresents();
    static void setDefaultSortOrder(int order);
    static int defaultSortOrder();

    const iPhotoPhotos& photos() const { return mPhotos; }

  private:
    struct Empty {};
    explicit iPhotoDataProvider(Empty) {}
    void build(const std::vector<plat::ValueRef>& libraries);

    iPhotoPhotos mPhotos;
};
