#pragma once
// What narrows a playlist's songs: the artist and album lists (an "All"
// entry on top of the sorted names, names that differ only in letter case
// counted once), the song table with its columns, and the small readers of
// a song's information.

#include "frameworks/albumport/iAppsViews.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

inline constexpr DataBrowserPropertyID kSongNameColumn = plat::osType("NAME");
inline constexpr DataBrowserPropertyID kSongArtistColumn = plat::osType("ARTT");
inline constexpr DataBrowserPropertyID kSongAlbumColumn = plat::osType("ALBM");
inline constexpr DataBrowserPropertyID kSongNumberColumn = plat::osType("NUMB");
inline constexpr DataBrowserPropertyID kSongTimeColumn = plat::osType("TIME");

// Names compared without regard to letter case (ASCII letters).
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using NameSet = std::set<std::string, NameLess>;

// A text value of a song's information, or none.
std::optional<std::string> SongText(const CFDictionaryRef& info, const char* key);
// Sorted distinct names (plain byte order; the form met first kept).
std::vector<std::string> CopyArtistNames(iAppsFolder* playlist);
std::vector<std::string> CopyAlbumNames(const std::string* artist, iAppsFolder* playlist);
double GetSongDuration(const CFDictionaryRef& info);
std::string CopySongTimeText(const CFDictionaryRef& info);
// Absent sorts first; letter case counts.
bool CompareTexts(const std::optional<std::string>& a, const std::optional<std::string>& b);
std::string AllArtistsTitle(long count);
std::string AllAlbumsTitle(long count);

class iTunesLibraryFolder : public iAppsFolderView::Folder {
  public:
    iTunesLibraryFolder(std::optional<std::string> name, bool all);
    int GetNumberOfSubfolders() override { return int(mSubfolders.size()); }
    Folder* GetSubfolderAtIndex(int index) override;
    CFStringRef GetFolderName() override { return mName; }
    IconRef GetFolderIcon() override { return nullptr; }
    int GetSortWeight() override { return mSortWeight; }
    bool IsAllEntry() const { return mSortWeight > 0; }
    void Append(std::unique_ptr<iTunesLibraryFolder> folder) { mSubfolders.push_back(std::move(folder)); }

  private:
    std::vector<std::unique_ptr<iTunesLibraryFolder>> mSubfolders;
    CFStringRef mName;
    int mSortWeight;
};

class iTunesLibraryDataSource : public iAppsFolderView::DataSource {
  public:
    iAppsFolderView::Folder* GetRootFolder() override { return mRoot.get(); }

  protected:
    void Rebuild(const std::string& allTitle, const std::vector<std::string>& names);

  private:
    std::unique_ptr<iTunesLibraryFolder> mRoot;
};

class iTunesArtistDataSource : public iTunesLibraryDataSource {
  public:
    void LoadArtists(FolderWrapper* playlist);
};

class iTunesAlbumDataSource : public iTunesLibraryDataSource {
  public:
    void LoadAlbums(iTunesLibraryFolder* artist, FolderWrapper* playlist);
};

// An artist or album list: always one row selected when it has rows.
class iTunesLibraryView : public iAppsFolderView {
  public:
    iTunesLibraryView(XWindow* window, UInt32 signature, UInt32 id, std::string title);
    void ConfigureUI() override;

  private:
    std::string mTitle;
};

// The song table: name, artist, album and time.
class iTunesFileView : public iAppsFileTableView {
  public:
    iTunesFileView(XWindow* window, UInt32 signature, UInt32 id);
    void ConfigureUI() override;
    OSStatus GetSetItemData(DataBrowserItemID item, DataBrowserPropertyID property,
                            DataBrowserItemDataRef data, bool setValue) override;
    bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                        DataBrowserPropertyID property) override;
};

// The panel's icons (creator 'DBSC'): all or none, once per process.
OSStatus RegisterIcons();
void UnregisterIcons();
bool TunepaneIconsRegistered();
