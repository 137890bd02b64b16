/*
 * Turns a playlist's songs into the artist list, the album list and the rows of the song table.
 * The two name collectors read each song's info dictionary, and the data sources build a fresh
 * folder tree from the names, with an "All" entry on top. Albums can be narrowed by the chosen
 * artist, so they are loaded from both that artist and the playlist. The table reads its cells and
 * its sort order from the same dictionaries when the browser asks.
 */
#include "plugins/tunepane/TunepaneLibrary.h"

#include "plugins/tunepane/Tunepane.h"

#include "frameworks/albumport/iAppsImport.h"

#include "platform/hitoolbox/DataBrowser.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <unordered_map>

// Ignores case byte by byte. Names count as equal when neither is less than the other, as with
// "ABBA" and "abba". The casts matter because tolower is undefined for negative char values, which
// UTF-8 bytes can give.
bool NameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Gives nullopt for no dictionary, no such key or a value without text, so callers can tell a
// missing field from an empty one.
std::optional<std::string> SongText(const CFDictionaryRef& info, const char* key) {
    const plat::ValueRef value = info ? info->get(key) : nullptr;
    return value ? value->asUTF8() : std::nullopt;
}

namespace {

// Names by their lower-case form, keeping the form met first; sorted in
// plain byte order at the end.
class NameCollector {
  public:
    void add(std::string name) {
        std::string key = name;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The key must be a separate copy, since the name is moved here. With "Abba" and then
        // "ABBA" both keys are "abba", so the second insertion does nothing and "Abba" stays.
        mNames.try_emplace(std::move(key), std::move(name));
    }
    // Moves the names out of the map, so a collector can be read only once.
    std::vector<std::string> sorted() {
        std::vector<std::string> out;
        out.reserve(mNames.size());
        for (auto& entry : mNames) out.push_back(std::move(entry.second));
        // The hash map has no useful order. Byte order puts capitals first: "ZZ Top" comes before
        // "abba".
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::unordered_map<std::string, std::string> mNames;
};

} // namespace

std::vector<std::string> CopyArtistNames(iAppsFolder* playlist) {
    NameCollector names;
    const long n = playlist ? playlist->numberOfFiles() : 0;
    for (long i = 0; i < n; ++i)
        if (iAppsFile* song = playlist->fileAtIndex(i))
            if (auto artist = SongText(song->info(), kiTunesFileInfoArtistKey)) names.add(std::move(*artist));
    return names.sorted();
}

// A null artist means no filter; a null playlist gives an empty list.
std::vector<std::string> CopyAlbumNames(const std::string* artist, iAppsFolder* playlist) {
    NameCollector names;
    const NameLess less;
    const long n = playlist ? playlist->numberOfFiles() : 0;
    for (long i = 0; i < n; ++i) {
        iAppsFile* song = playlist->fileAtIndex(i);
        if (!song) continue;
        const CFDictionaryRef info = song->info();
        auto album = SongText(info, kiTunesFileInfoAlbumKey);
        if (!album) continue;
        if (artist) {
            auto by = SongText(info, kiTunesFileInfoArtistKey);
            // With a filter set, a song without an artist is left out. The match ignores case, in
            // line with the collector, which shows only one spelling of an artist.
            if (!by || less(*by, *artist) || less(*artist, *by)) continue;
        }
        names.add(std::move(*album));
    }
    return names.sorted();
}

// The stored time is in milliseconds, as an integer or a real: 215500 gives 215.5 seconds. A
// missing or non-numeric time gives 0.
double GetSongDuration(const CFDictionaryRef& info) {
    const plat::ValueRef value = info ? info->get(kiTunesFileInfoTimeKey) : nullptr;
    if (!value) return 0.0;
    if (auto n = value->asInteger()) return double(*n) * 0.001;
    if (auto r = value->asReal()) return *r * 0.001;
    return 0.0;
}

std::string CopySongTimeText(const CFDictionaryRef& info) {
    // Clamped first because converting a negative double to an unsigned integer is undefined.
    const double seconds = std::max(0.0, GetSongDuration(info));
    const uint64_t whole = uint64_t(std::floor(seconds));
    // For 3725.9 seconds, whole is 3725: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
    // "1:02:05". Below an hour the hours are dropped, so 65 seconds gives "1:05".
    const unsigned hours = unsigned(whole / 3600), minutes = unsigned(whole / 60 % 60),
                   secs = unsigned(whole % 60);
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", hours, minutes, secs);
    else
        std::snprintf(text, sizeof text, "%u:%02u", minutes, secs);
    return text;
}

// A missing text sorts before a present one, and two missing texts are equal, which keeps the
// ordering strict as sorting requires.
bool CompareTexts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a) return b.has_value();
    if (!b) return false;
    return *a < *b;
}

std::string AllArtistsTitle(long count) {
    return FormatCount(TunepaneLocalized("All (%ld Artists)"), count);
}

std::string AllAlbumsTitle(long count) {
    return FormatCount(TunepaneLocalized("All (%ld Albums)"), count);
}

// ---- the artist and album lists ----

iTunesLibraryFolder::iTunesLibraryFolder(std::optional<std::string> name, bool all)
    : mName(name ? plat::makeString(*name) : nullptr), mSortWeight(all ? 1 : 0) {}

iAppsFolderView::Folder* iTunesLibraryFolder::GetSubfolderAtIndex(int index) {
    return index >= 0 && size_t(index) < mSubfolders.size() ? mSubfolders[size_t(index)].get()
                                                            : nullptr;
}

void iTunesLibraryDataSource::Rebuild(const std::string& allTitle,
                                      const std::vector<std::string>& names) {
    // Replaces the whole tree, so folder pointers taken from the previous one must not be used
    // after a rebuild.
    mRoot = std::make_unique<iTunesLibraryFolder>(std::nullopt, false);
    mRoot->Append(std::make_unique<iTunesLibraryFolder>(allTitle, true));
    for (const std::string& name : names)
        mRoot->Append(std::make_unique<iTunesLibraryFolder>(name, false));
}

void iTunesArtistDataSource::LoadArtists(FolderWrapper* playlist) {
    const auto names = CopyArtistNames(playlist ? playlist->GetNativeFolder() : nullptr);
    // The count leaves out the "All" entry: three artists give four rows, the first titled with 3.
    Rebuild(AllArtistsTitle(long(names.size())), names);
}

void iTunesAlbumDataSource::LoadAlbums(iTunesLibraryFolder* artist, FolderWrapper* playlist) {
    std::optional<std::string> filter;
    // The filter stays empty for no artist, the "All" entry or a folder without a name, and then
    // the albums of every artist are listed. The "All" entry is known by its flag because its name
    // is only a localized title.
    if (artist && !artist->IsAllEntry() && artist->GetFolderName())
        filter = artist->GetFolderName()->utf8();
    const auto names =
        CopyAlbumNames(filter ? &*filter : nullptr, playlist ? playlist->GetNativeFolder() : nullptr);
    Rebuild(AllAlbumsTitle(long(names.size())), names);
}

iTunesLibraryView::iTunesLibraryView(XWindow* window, UInt32 signature, UInt32 id, std::string title)
    : iAppsFolderView(window, signature, id), mTitle(std::move(title)) {
    // Called from this constructor's body because virtual calls made while the base is being
    // constructed would not reach this class's overrides.
    PostConstructor();
}

void iTunesLibraryView::ConfigureUI() {
    iAppsFolderView::ConfigureUI();
    // Comes after the base setup so that the base cannot undo it.
    SetAllowsEmptySelection(false);
}

// ---- the song table ----

iTunesFileView::iTunesFileView(XWindow* window, UInt32 signature, UInt32 id)
    : iAppsFileTableView(window, signature, id) {
    PostConstructor();
}

void iTunesFileView::ConfigureUI() {
    ControlRef c = MacControl();
    // Columns are added only to a table that has none, so existing ones are kept and a second call
    // adds no duplicates. They are in place before the base setup runs.
    if (plat::getDataBrowserTableViewColumnCount(c) == 0) {
        using plat::DataBrowserColumnType;
        plat::addDataBrowserListViewColumn(c, {kSongNameColumn, DataBrowserColumnType::Text,
                                               TunepaneLocalized("Song"), 200});
        plat::addDataBrowserListViewColumn(c, {kSongArtistColumn, DataBrowserColumnType::Text,
                                               TunepaneLocalized("Artist"), 130});
        plat::addDataBrowserListViewColumn(c, {kSongAlbumColumn, DataBrowserColumnType::Text,
                                               TunepaneLocalized("Album"), 130});
        plat::addDataBrowserListViewColumn(c, {kSongTimeColumn, DataBrowserColumnType::Text,
                                               TunepaneLocalized("Time"), 60});
    }
    iAppsFileTableView::ConfigureUI();
}

namespace {

std::optional<std::string> ColumnText(iAppsFileView::File* file, DataBrowserPropertyID property) {
    const CFDictionaryRef info = file->GetInfo();
    switch (property) {
    case kSongAlbumColumn: return SongText(info, kiTunesFileInfoAlbumKey);
    case kSongArtistColumn: return SongText(info, kiTunesFileInfoArtistKey);
    case kSongNameColumn: return SongText(info, kiTunesFileInfoSongNameKey);
    case kSongNumberColumn: return SongText(info, kiTunesFileInfoNumberKey);
    default: return std::nullopt;
    }
}

// Must list the same columns as ColumnText: one named only here would show blank cells, and one
// named only there would go to the base class.
bool IsTextColumn(DataBrowserPropertyID p) {
    return p == kSongAlbumColumn || p == kSongArtistColumn || p == kSongNameColumn ||
           p == kSongNumberColumn;
}

} // namespace

OSStatus iTunesFileView::GetSetItemData(DataBrowserItemID item, DataBrowserPropertyID property,
                                        DataBrowserItemDataRef data, bool setValue) {
    // Item 0 and requests to set a value leave this null, so the base class handles them, as it
    // does the root item and other properties.
    FileItem* file = item && !setValue ? ItemToFile(ItemIDToItem(item)) : nullptr;
    if (!file || ItemIDToItem(item) == GetRootItem() ||
        (!IsTextColumn(property) && property != kSongTimeColumn))
        return iAppsFileTableView::GetSetItemData(item, property, data, setValue);
    const std::optional<std::string> text =
        property == kSongTimeColumn ? std::optional(CopySongTimeText(file->GetInfo()))
                                    : ColumnText(file, property);
    // A missing text leaves the cell unset and still reports success. The time column always has
    // text, "0:00" when the song has no time.
    return text ? plat::setDataBrowserItemDataText(data, *text) : 0;
}

bool iTunesFileView::ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                                    DataBrowserPropertyID property) {
    FileItem* fa = ItemToFile(ItemIDToItem(a));
    FileItem* fb = ItemToFile(ItemIDToItem(b));
    if (fa && fb && IsTextColumn(property))
        return CompareTexts(ColumnText(fa, property), ColumnText(fb, property));
    // Compares durations, not the shown texts, since as text "10:00" would sort before "9:59".
    if (fa && fb && property == kSongTimeColumn)
        return GetSongDuration(fa->GetInfo()) < GetSongDuration(fb->GetInfo());
    return iAppsFileTableView::ItemComparison(a, b, property);
}
