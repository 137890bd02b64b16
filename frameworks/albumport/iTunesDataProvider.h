#pragma once
// The music library reader: the library file (an XML property list with
// "Music Folder", "Tracks" and "Playlists") read once into a tree of
// playlists of songs. A library whose music folder is gone has its songs'
// locations moved to the music folder beside the default library location.

#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

#include <map>
#include <memory>
#include <vector>

class iTunesSong : public iAppsLibraryFile {
  public:
    explicit iTunesSong(CFDictionaryRef entry = nullptr) : iAppsLibraryFile(entry) {}

    CFURLRef URL() override;
    CFURLRef thumbURL() override { return nullptr; }
    CFStringRef displayName() override;
};

using iTunesSongs = std::map<int64_t, std::shared_ptr<iTunesSong>>;

class iTunesPlaylist : public iAppsFolderBase {
  public:
    iTunesPlaylist(CFDictionaryRef entry = nullptr, const iTunesSongs* tracks = nullptr);

    CFStringRef displayName() override { return mName; }
    bool isMaster() const { return mIsMaster; }
    bool hasSmartInfo() const { return mHasSmartInfo; }
    bool isFolderType() const { return mIsFolderType; }
    const std::optional<std::string>& parentPersistentID() const { return mParentID; }
    const std::optional<std::string>& playlistPersistentID() const { return mPlaylistID; }
    const std::vector<iTunesPlaylist*>& subItemsArray() const { return mSubItems; }

    // Child folders first, in the order added, then the other children.
    void addSubItem(iTunesPlaylist* playlist);

    plat::IconRef icon() override;
    long numberOfSubfolders() override { return long(mSubItems.size()); }
    iAppsFolder* subfolderAtIndex(long index) override;
    long numberOfFiles() override { return long(mSongs.size()); }
    iAppsFile* fileAtIndex(long index) override;
    // 3 the master, 2 "Party Shuffle", 1 smart, else 0.
    long sortWeight() override;

  private:
    std::vector<std::shared_ptr<iTunesSong>> mSongs;
    CFStringRef mName;
    bool mIsMaster = false;
    bool mHasSmartInfo = false;
    bool mIsFolderType = false;
    std::optional<std::string> mParentID;
    std::optional<std::string> mPlaylistID;
    std::vector<iTunesPlaylist*> mSubItems;
    size_t mNextSubFolderIndex = 0;
};

class iTunesDataProvider : public iAppsLibraryProvider<iTunesPlaylist> {
  public:
    // The library files the helper finds.
    iTunesDataProvider();
    // The first library that reads; an empty provider when none does.
    static std::unique_ptr<iTunesDataProvider> initWithLibraryFiles(const CFURLArray& urls);
    static std::unique_ptr<iTunesDataProvider>
    initWithLibraries(const std::vector<plat::ValueRef>& libraries);

    // A copy of the library, relocated when its music folder is gone.
    static plat::ValueRef updateLibrary(const plat::ValueRef& library);
    void correctPlayListsHierarchy(std::vector<iTunesPlaylist*>& playlists);
    iTunesPlaylist* findParentForItem(iTunesPlaylist* item,
                                      const std::vector<iTunesPlaylist*>& array);

    static bool sourceApplicationPresents();
    static void setDefaultSortOrder(int order);
    static int defaultSortOrder();

    const iTunesSongs& songs() const { return mSongs; }

  private:
    struct Empty {};
    explicit iTunesDataProvider(Empty) {}
    void build(const std::vector<plat::ValueRef>& libraries);

    iTunesSongs mSongs;
};
