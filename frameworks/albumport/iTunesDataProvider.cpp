/*
 * Turns a parsed library dictionary into songs keyed by track number and a sorted, nested set of
 * playlists that refer to those songs. build() does the work in a fixed order: relocate the
 * library if its music folder is gone, fill the song map, make the playlists that look their
 * tracks up in that map, sort, then nest. Playlists link to one another by raw pointer and share
 * their songs by shared_ptr. The sort order is one process-wide value read during build(), so a
 * change affects only providers built afterwards.
 */
#include "frameworks/albumport/iTunesDataProvider.h"

#include "frameworks/albumport/iAppsHelper.h"

#include "platform/core/Log.h"
#include "platform/core/foundation/Exception.h"

#include <filesystem>

using plat::Value;
using plat::ValueRef;

namespace {

int gDefaultSortOrder = 1;

bool flagOf(const ValueRef& entry, std::string_view key) {
    // An absent key is false, but a key that is present with a value truthOf cannot read is true.
    ValueRef value = entry ? entry->get(key) : nullptr;
    if (!value) return false;
    return iApps::truthOf(value).value_or(true);
}

std::optional<std::string> idOf(const ValueRef& entry, std::string_view key) {
    return iApps::textAt(entry, key);
}

std::string trimmedPath(std::string path) {
    // The size check spares a lone slash: "/Music//" becomes "/Music", while "/" stays the root
    // instead of turning into an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// ---- Songs ---------------------------------------------------------------------

CFURLRef iTunesSong::URL() {
    auto location = iApps::textAt(mInfo, "Location");
    if (!location) return nullptr;
    CFURLRef url = plat::FileURL::fromString(*location);
    if (!url) return nullptr;
    // Resolving works on a second reference, so a failed alias lookup still leaves the plain URL
    // to return.
    CFURLRef resolved = url;
    if (ResolveAliasesInURL(&resolved) == noErr && resolved) return resolved;
    return url;
}

CFStringRef iTunesSong::displayName() {
    auto name = iApps::textAt(mInfo, "Name");
    return name ? plat::makeString(*name) : nullptr;
}

// ---- Playlists -----------------------------------------------------------------

iTunesPlaylist::iTunesPlaylist(CFDictionaryRef entry, const iTunesSongs* tracks) {
    auto name = iApps::textAt(entry, "Name");
    mName = name ? plat::makeString(*name) : nullptr;
    mParentID = idOf(entry, "Parent Persistent ID");
    mPlaylistID = idOf(entry, "Playlist Persistent ID");
    mIsMaster = flagOf(entry, "Master");
    mHasSmartInfo = entry && entry->get("Smart Info") != nullptr;
    mIsFolderType = flagOf(entry, "Folder");
    const plat::Array* items = entry ? iApps::arrayOf(entry->get("Playlist Items")) : nullptr;
    if (!items || !tracks) return;
    mSongs.reserve(items->size());
    for (const ValueRef& item : *items) {
        ValueRef id = item ? item->get("Track ID") : nullptr;
        auto number = id ? id->asInteger() : std::nullopt;
        if (!number) continue;
        // Items whose number has no track are skipped, so a playlist may hold fewer songs than it
        // has items; order and repeats are kept.
        auto found = tracks->find(*number);
        if (found != tracks->end()) mSongs.push_back(found->second);
    }
}

void iTunesPlaylist::addSubItem(iTunesPlaylist* playlist) {
    if (!playlist) return;
    if (playlist->isFolderType()) {
        // The index counts the folders already at the front and so is the next insertion point:
        // adding A, folder F, B and folder G gives F, G, A, B.
        mSubItems.insert(mSubItems.begin() + long(mNextSubFolderIndex), playlist);
        ++mNextSubFolderIndex;
    } else {
        mSubItems.push_back(playlist);
    }
}

plat::IconRef iTunesPlaylist::icon() {
    // The first match wins, so a smart playlist that is also a folder gets the smart icon.
    if (mIsMaster) return iApps::folderIcon(plat::osType("LLST"));
    if (mHasSmartInfo) return iApps::folderIcon(plat::osType("SLST"));
    if (mIsFolderType) return iApps::folderIcon(plat::osType("TFLR"));
    return iApps::folderIcon(plat::osType("ULST"));
}

iAppsFolder* iTunesPlaylist::subfolderAtIndex(long index) {
    if (index < 0 || size_t(index) >= mSubItems.size()) return nullptr;
    return mSubItems[size_t(index)];
}

iAppsFile* iTunesPlaylist::fileAtIndex(long index) {
    return iApps::elementAt(mSongs, index).get();
}

long iTunesPlaylist::sortWeight() {
    if (mIsMaster) return 3;
    // Tested before the smart flag, so a smart playlist of this name weighs 2 and not 1.
    if (mName && mName->utf8() == "Party Shuffle") return 2;
    if (mHasSmartInfo) return 1;
    return 0;
}

// ---- The provider --------------------------------------------------------------

iTunesDataProvider::iTunesDataProvider() {
    CFURLArrayRef found = iAppsHelper::iTunesRecentDatabases();
    auto built = initWithLibraryFiles(found ? *found : CFURLArray());
    // The playlists are separate heap objects and keep no pointer to the song map, so moving the
    // containers out of the temporary provider leaves their links intact.
    mSongs = std::move(built->mSongs);
    mFolders = std::move(built->mFolders);
    mAllFolders = std::move(built->mAllFolders);
}

std::unique_ptr<iTunesDataProvider>
iTunesDataProvider::initWithLibraryFiles(const CFURLArray& urls) {
    return iApps::providerFromFiles<iTunesDataProvider>(urls);
}

std::unique_ptr<iTunesDataProvider>
iTunesDataProvider::initWithLibraries(const std::vector<ValueRef>& libraries) {
    // Plain new, because make_unique cannot reach the private constructor; the public one would
    // search for library files.
    std::unique_ptr<iTunesDataProvider> provider(new iTunesDataProvider(Empty{}));
    provider->build(libraries);
    return provider;
}

void iTunesDataProvider::build(const std::vector<ValueRef>& libraries) {
    if (libraries.empty()) return;
    ValueRef library = libraries.front();
    if (!library || !library->is(plat::ValueKind::Dictionary)) iApps::raise("not a library");
    if (library->get("Music Folder")) library = updateLibrary(library);

    if (const plat::Dictionary* tracks = iApps::dictionaryOf(library->get("Tracks"))) {
        for (const auto& [key, entry] : *tracks) {
            if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
            ValueRef id = entry->get("Track ID");
            auto number = id ? id->asInteger() : std::nullopt;
            if (!number) continue;
            // Keyed by the number inside the entry, which is what playlist items refer to; a
            // repeated number keeps the last entry.
            mSongs[*number] = std::make_shared<iTunesSong>(entry);
        }
    }
    if (const plat::Array* playlists = iApps::arrayOf(library->get("Playlists"))) {
        for (const ValueRef& entry : *playlists) {
            if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
            keep(std::make_unique<iTunesPlaylist>(entry, &mSongs));
        }
    }
    // Sorting needs the flat list, since nothing in build() sorts again after children move under
    // their parents.
    iApps::sortFolders(mFolders, gDefaultSortOrder);
    correctPlayListsHierarchy(mFolders);
}

ValueRef iTunesDataProvider::updateLibrary(const ValueRef& library) {
    // This copies the top level only; the values inside are still shared with the caller's
    // library.
    auto result = Value::dictionary(library && library->asDictionary() ? *library->asDictionary()
                                                                       : plat::Dictionary{});
    auto oldFolder = iApps::textAt(library, "Music Folder");
    CFURLRef oldURL = oldFolder ? plat::FileURL::fromString(*oldFolder) : nullptr;
    if (oldURL && iApps::isReadableItem(oldURL->path())) return result;

    auto location = iAppsHelper::defaultLocationForKey("iTunesRecentDatabases");
    if (!location) return result;
    // A default location of /u/Music/Library.xml gives /u/Music/iTunes Music/.
    const std::string beside =
        std::filesystem::path(*location).parent_path().string() + "/iTunes Music/";
    CFURLRef newURL = plat::FileURL::fromPath(beside, true);
    if (!newURL || ResolveAliasesInURL(&newURL) != noErr || !newURL) return result;
    CFURLRef plain = plat::FileURL::fromPath(trimmedPath(newURL->path()));
    if (!plain) return result;
    const std::string newFolder = plain->string() + "/";
    if ((oldFolder && newFolder == *oldFolder) || !iApps::isReadableItem(plain->path()))
        return result;
    if (!oldFolder) return result;

    result->set("Music Folder", Value::string(std::string_view(newFolder)));
    const plat::Dictionary* tracks = iApps::dictionaryOf(result->get("Tracks"));
    if (!tracks) return result;
    plat::Dictionary moved = *tracks;
    for (auto& [key, entry] : moved) {
        auto text = iApps::textAt(entry, "Location");
        if (!text || !entry->is(plat::ValueKind::Dictionary)) continue;
        // With old folder /a/ and new folder /b/, a location /a/x.wav becomes /b/x.wav.
        auto replaced = iApps::replacingOccurrences(*text, *oldFolder, newFolder);
        if (!replaced) continue;
        // The entry is copied before the change, because setting the location in place would also
        // alter the library passed in.
        auto copy = Value::dictionary(*entry->asDictionary());
        copy->set("Location", Value::string(std::string_view(*replaced)));
        entry = copy;
    }
    result->set("Tracks", Value::dictionary(std::move(moved)));
    return result;
}

iTunesPlaylist* iTunesDataProvider::findParentForItem(iTunesPlaylist* item,
                                                      const std::vector<iTunesPlaylist*>& array) {
    if (!item) return nullptr;
    // A new set for each lookup, so playlists met in one search do not affect the next.
    std::set<const iTunesPlaylist*> visited;
    return iApps::findParent<iTunesPlaylist, std::string>(
        item, array, [](iTunesPlaylist* p) { return p->parentPersistentID(); },
        [](iTunesPlaylist* p) { return p->playlistPersistentID(); }, visited);
}

void iTunesDataProvider::correctPlayListsHierarchy(std::vector<iTunesPlaylist*>& playlists) {
    iApps::nestFolders(
        playlists, [](iTunesPlaylist* p) { return p->parentPersistentID().has_value(); },
        [this](iTunesPlaylist* p, const std::vector<iTunesPlaylist*>& all) {
            return findParentForItem(p, all);
        });
}

bool iTunesDataProvider::sourceApplicationPresents() {
    return iAppsHelper::iTunesApplicationVersionSupported();
}

void iTunesDataProvider::setDefaultSortOrder(int order) {
    gDefaultSortOrder = order;
}
int iTunesDataProvider::defaultSortOrder() {
    return gDefaultSortOrder;
}
