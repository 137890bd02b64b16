/*
 * Turns a photo library's property list into albums and photos that can be browsed by index.
 * Loading takes the first library given, corrects its file paths where needed, makes the photos
 * and albums, then sorts the albums and nests them by parent id. Photos sit in one map by key and
 * are shared with the albums, so a photo listed in two albums is one object. A photo builds its
 * URLs from its dictionary entry on request, so the paths in the entries must be corrected before
 * the photos are made.
 */
#include "frameworks/albumport/iPhotoDataProvider.h"

#include "frameworks/albumport/iAppsHelper.h"

#include "platform/core/Log.h"
#include "platform/core/foundation/Exception.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using plat::Value;
using plat::ValueRef;

namespace {

// Shared by all providers and read while a library is built; a later change does not reorder
// albums already loaded.
int gDefaultSortOrder = 0;

// A missing entry or key gives no number rather than 0, so an album without a parent stays
// distinct from one whose parent id is 0.
std::optional<double> numberAt(const ValueRef& entry, std::string_view key) {
    ValueRef value = entry ? entry->get(key) : nullptr;
    return value ? value->asReal() : std::nullopt;
}

CFURLRef fileURLOfPath(const ValueRef& entry, std::string_view key) {
    auto path = iApps::textAt(entry, key);
    if (!path) return nullptr;
    CFURLRef url = plat::FileURL::fromPath(*path);
    if (!url) return nullptr;
    // Resolving works on a second variable, so the plain URL is still there to return when the
    // alias cannot be resolved.
    CFURLRef resolved = url;
    if (ResolveAliasesInURL(&resolved) == noErr && resolved) return resolved;
    return url;
}

// `key`'s text of a copy of `entry` with `from` replaced by `to`; false when
// nothing changed.
bool relocate(const ValueRef& copy, std::string_view key, const std::string& from,
              const std::string& to) {
    auto text = iApps::textAt(copy, key);
    if (!text) return false;
    auto replaced = iApps::replacingOccurrences(*text, from, to);
    if (!replaced) return false;
    // The const covers only the reference: the dictionary itself is changed here. Callers must
    // pass their own shallow copy, or the library they were given would change too.
    copy->set(key, Value::string(std::string_view(*replaced)));
    return true;
}

// Only the top level is copied and nested values stay shared, so a change deeper down needs a copy
// of each dictionary on the way to it.
ValueRef shallowCopy(const ValueRef& dictionary) {
    const plat::Dictionary* entries = iApps::dictionaryOf(dictionary);
    if (!entries) iApps::raise("not a dictionary");
    return Value::dictionary(*entries);
}

} // namespace

// ---- Photos --------------------------------------------------------------------

CFURLRef iPhotoPhoto::URL() {
    return fileURLOfPath(mInfo, "ImagePath");
}
CFURLRef iPhotoPhoto::thumbURL() {
    return fileURLOfPath(mInfo, "ThumbPath");
}

CFStringRef iPhotoPhoto::displayName() {
    if (auto caption = iApps::textAt(mInfo, "Caption")) return plat::makeString(*caption);
    // The URL has its alias resolved where possible, so the name can be that of the alias's
    // target. Only the last extension is dropped: "party.2.jpg" gives "party.2".
    CFURLRef url = URL();
    if (!url) url = thumbURL();
    if (!url) return nullptr;
    return plat::makeString(fs::path(url->path()).stem().string());
}

// ---- Albums --------------------------------------------------------------------

std::unique_ptr<iPhotoAlbum> iPhotoAlbum::make(CFDictionaryRef entry, iPhotoPhotos* photos,
                                               int version) {
    if (version != 1 && version != 2 && version != 6) return nullptr;
    std::unique_ptr<iPhotoAlbum> album(new iPhotoAlbum());
    if (auto name = iApps::textAt(entry, "AlbumName")) album->mName = plat::makeString(*name);
    album->mType = iApps::textAt(entry, "Album Type");
    album->mAlbumID = numberAt(entry, "AlbumId");
    album->mParentID = numberAt(entry, "Parent");
    // For version 2 the presence of an album id decides: with one the album counts as 3.0, without
    // as 2.0. In iconType the value picks between the two master icons.
    if (version == 1)
        album->mLibraryVersion = 1.1f;
    else if (version == 2)
        album->mLibraryVersion = album->mAlbumID ? 3.0f : 2.0f;
    else
        album->mLibraryVersion = 3.0f;
    // The key's presence is enough to mark the master; only a value that reads as false undoes it.
    if (ValueRef master = entry ? entry->get("Master") : nullptr)
        album->mIsMaster = iApps::truthOf(master).value_or(true);
    // Without a photo map the album keeps its name, type and ids but has no photos.
    if (!photos || !entry) return album;

    if (version == 1) {
        const plat::Dictionary* list = iApps::dictionaryOf(entry->get("PhotoList"));
        if (!list) return album;
        for (const auto& [key, photoEntry] : *list) {
            // The first album to list a key supplies the photo's entry. Later albums share that
            // object, and their own entry for the key is ignored.
            auto known = photos->find(key);
            if (known != photos->end()) {
                album->mPhotos.push_back(known->second);
            } else if (photoEntry && photoEntry->is(plat::ValueKind::Dictionary)) {
                auto photo = std::make_shared<iPhotoPhoto>(photoEntry);
                (*photos)[key] = photo;
                album->mPhotos.push_back(photo);
            }
        }
    } else {
        const plat::Array* keys = iApps::arrayOf(entry->get("KeyList"));
        if (!keys) return album;
        album->mPhotos.reserve(keys->size());
        for (const ValueRef& key : *keys) {
            auto text = iApps::textOf(key);
            // Keys that are not text or not in the map are skipped, so the album can hold fewer
            // photos than its key list, and an index here need not match one there.
            if (!text) continue;
            auto found = photos->find(*text);
            if (found != photos->end()) album->mPhotos.push_back(found->second);
        }
    }
    return album;
}

std::unique_ptr<iPhotoAlbum> iPhotoAlbum::make(CFStringRef name, CFDictionaryRef entry,
                                               iPhotoPhotos* photos, int version) {
    auto album = make(entry, photos, version);
    // Set after the album is made, so this name replaces any "AlbumName" in the entry.
    if (album) album->mName = name;
    return album;
}

// The pointer is not owned, so the subalbum must outlive this album. Nulls are dropped here, which
// means subfolderAtIndex returns null only for an index out of range.
void iPhotoAlbum::addSubItem(iPhotoAlbum* album) {
    if (album) mSubItems.push_back(album);
}

OSType iPhotoAlbum::iconType() const {
    if (mIsMaster) return mLibraryVersion >= 3.0f ? plat::osType("PL4I") : plat::osType("PLIC");
    static const std::pair<const char*, OSType> kTypes[] = {
        {"Special Roll", plat::osType("PSIC")}, {"Special Month", plat::osType("PSMI")},
        {"Smart", plat::osType("PSAI")},        {"Book", plat::osType("P5BK")},
        {"Folder", plat::osType("PFLR")},       {"Slideshow", plat::osType("P5SS")},
    };
    // The type is tried before the name: a "Smart" album called "Last Import" gets the smart icon,
    // yet sortWeight still gives it 1.
    if (mType)
        for (const auto& [name, type] : kTypes)
            if (*mType == name) return type;
    if (mName && mName->utf8() == "Last Import") return plat::osType("PSIC");
    return plat::osType("PUIC");
}

plat::IconRef iPhotoAlbum::icon() {
    return iApps::folderIcon(iconType());
}

iAppsFolder* iPhotoAlbum::subfolderAtIndex(long index) {
    if (index < 0 || size_t(index) >= mSubItems.size()) return nullptr;
    return mSubItems[size_t(index)];
}

iAppsFile* iPhotoAlbum::fileAtIndex(long index) {
    return iApps::elementAt(mPhotos, index).get();
}

long iPhotoAlbum::sortWeight() {
    if (mIsMaster) return 2;
    if (mName && mName->utf8() == "Last Import") return 1;
    return 0;
}

// ---- The provider --------------------------------------------------------------

iPhotoDataProvider::iPhotoDataProvider() {
    // The library is loaded into a second provider whose contents are then taken over. The folder
    // list holds plain pointers to albums, so the containers have to move together.
    CFURLArrayRef found = iAppsHelper::iPhotoRecentDatabases();
    auto built = initWithLibraryFiles(found ? *found : CFURLArray());
    mPhotos = std::move(built->mPhotos);
    mFolders = std::move(built->mFolders);
    mAllFolders = std::move(built->mAllFolders);
}

std::unique_ptr<iPhotoDataProvider>
iPhotoDataProvider::initWithLibraryFiles(const CFURLArray& urls) {
    return iApps::providerFromFiles<iPhotoDataProvider>(urls);
}

std::unique_ptr<iPhotoDataProvider>
iPhotoDataProvider::initWithLibraries(const std::vector<ValueRef>& libraries) {
    // The Empty constructor is needed because the default one looks for the recent libraries and
    // would start a load of its own.
    std::unique_ptr<iPhotoDataProvider> provider(new iPhotoDataProvider(Empty{}));
    provider->build(libraries);
    return provider;
}

void iPhotoDataProvider::build(const std::vector<ValueRef>& libraries) {
    if (libraries.empty()) return;
    ValueRef library = libraries.front();
    if (!library || !library->is(plat::ValueKind::Dictionary)) iApps::raise("not a library");
    // A missing or unreadable version counts as 0, which ends in the warning below and a provider
    // without albums.
    ValueRef majorValue = library->get("Major Version");
    const int64_t major = majorValue ? majorValue->asInteger().value_or(0) : 0;
    // Must come before any photo is made, since photos keep the entries they are given.
    library = updateLibrary(library, int(major));

    if (major == 1) {
        if (const plat::Dictionary* albums = iApps::dictionaryOf(library->get("List of Albums")))
            for (const auto& [name, entry] : *albums) {
                if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
                keep(iPhotoAlbum::make(plat::makeString(name), entry, &mPhotos, 1));
            }
    } else if (major == 2) {
        // The photos are filled in before the albums, because a version 2 album only looks its
        // keys up in this map.
        if (const plat::Dictionary* images = iApps::dictionaryOf(library->get("Master Image List")))
            for (const auto& [key, entry] : *images)
                if (entry && entry->is(plat::ValueKind::Dictionary))
                    mPhotos[key] = std::make_shared<iPhotoPhoto>(entry);
        int version = 2;
        // Only the part before the first dot counts: "6.0.4" gives "6" and so version 6. Other
        // values leave it at 2.
        if (auto text = iApps::textAt(library, "Application Version"))
            if (std::atoi(text->substr(0, text->find('.')).c_str()) == 6) version = 6;
        if (const plat::Array* albums = iApps::arrayOf(library->get("List of Albums")))
            for (const ValueRef& entry : *albums) {
                if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
                keep(iPhotoAlbum::make(entry, &mPhotos, version));
            }
    } else {
        plat::logf(plat::LogLevel::Warning, "Unsupported iPhoto library version");
    }
    iApps::sortFolders(mFolders, gDefaultSortOrder);
    // Nesting waits until every album has been made, as an album can be listed before its parent.
    correctAlbumsHierarchy(mFolders);
}

ValueRef iPhotoDataProvider::updateLibrary(const ValueRef& library, int major) {
    // Work is done on a copy, so the caller's library is unchanged whichever return is taken.
    ValueRef result = shallowCopy(library);
    std::optional<std::string> oldRoot;
    if (major == 2) {
        // Version 2 records its own folder, and when that is still readable nothing needs moving.
        // For version 1 the old folder is worked out from the photo paths further down.
        oldRoot = iApps::textAt(library, "Archive Path");
        if (!oldRoot) iApps::raise("a library without its archive path");
        if (iApps::isReadableItem(*oldRoot)) return result;
    }
    auto location = iAppsHelper::defaultLocationForKey("iPhotoRecentDatabases");
    if (!location) location = iAppsHelper::defaultLocationForKey("iPhotoRecentDatabases1");
    if (!location) return result;
    CFURLRef newURL = plat::FileURL::fromPath(fs::path(*location).parent_path().string());
    if (!newURL || ResolveAliasesInURL(&newURL) != noErr || !newURL) return result;
    std::string newRoot = newURL->path();
    // A trailing slash would defeat the comparison with the old root and leave a double slash in
    // moved paths. A lone "/" is kept.
    while (newRoot.size() > 1 && newRoot.back() == '/')
        newRoot.pop_back();
    // Paths are changed only if the new folder differs from the old and can be read; otherwise the
    // recorded paths stand.
    if ((oldRoot && newRoot == *oldRoot) || !iApps::isReadableItem(newRoot)) return result;

    if (major == 1) {
        const plat::Dictionary* albums = iApps::dictionaryOf(result->get("List of Albums"));
        if (!albums) return result;
        plat::Dictionary movedAlbums = *albums;
        for (auto& [albumKey, albumEntry] : movedAlbums) {
            // Changes go to copies that are stored only at the end of the block, so one photo
            // without an image path leaves its whole album unmoved while the other albums go on.
            try {
                ValueRef album = shallowCopy(albumEntry);
                const plat::Dictionary* photoList = iApps::dictionaryOf(album->get("PhotoList"));
                if (!photoList) iApps::raise("an album without its photos");
                plat::Dictionary list = *photoList;
                for (auto& [photoKey, photoEntry] : list) {
                    ValueRef photo = shallowCopy(photoEntry);
                    auto image = iApps::textAt(photo, "ImagePath");
                    if (!image) iApps::raise("a photo without its image");
                    // Once found, the old root serves all later photos and albums. For "/V/iPhoto
                    // Library/2004/a.jpg" the walk goes up past "a.jpg" and "2004" and stops with
                    // "/V/iPhoto Library".
                    if (!oldRoot || oldRoot->empty()) {
                        // The first photo under a folder "iPhoto Library"
                        // tells where the library was.
                        for (fs::path walk(*image); !walk.empty() && walk != "/";
                             walk = walk.parent_path()) {
                            if (walk.filename() == "iPhoto Library") {
                                oldRoot = walk.string();
                                break;
                            }
                        }
                    }
                    // With the new root "/U/iPhoto Library", that photo becomes "/U/iPhoto
                    // Library/2004/a.jpg". Until an old root is known, photos keep their paths.
                    if (oldRoot && !oldRoot->empty() && *oldRoot != newRoot) {
                        relocate(photo, "ImagePath", *oldRoot, newRoot);
                        relocate(photo, "ThumbPath", *oldRoot, newRoot);
                    }
                    photoEntry = photo;
                }
                album->set("PhotoList", Value::dictionary(std::move(list)));
                albumEntry = album;
            } catch (const plat::Exception&) {
                // The album stays as it was.
            }
        }
        result->set("List of Albums", Value::dictionary(std::move(movedAlbums)));
    } else if (major == 2) {
        result->set("Archive Path", Value::string(std::string_view(newRoot)));
        if (const plat::Dictionary* images =
                iApps::dictionaryOf(result->get("Master Image List"))) {
            plat::Dictionary moved = *images;
            for (auto& [key, entry] : moved) {
                if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
                ValueRef photo = shallowCopy(entry);
                relocate(photo, "ImagePath", *oldRoot, newRoot);
                relocate(photo, "ThumbPath", *oldRoot, newRoot);
                entry = photo;
            }
            result->set("Master Image List", Value::dictionary(std::move(moved)));
        }
        if (const plat::Array* albums = iApps::arrayOf(result->get("List of Albums"))) {
            plat::Array moved = *albums;
            for (ValueRef& entry : moved) {
                if (!entry || !entry->is(plat::ValueKind::Dictionary)) continue;
                ValueRef album = shallowCopy(entry);
                // An album without this path, or whose path does not contain the old root, keeps
                // its original entry.
                if (relocate(album, "SongPath", *oldRoot, newRoot)) entry = album;
            }
            result->set("List of Albums", Value::array(std::move(moved)));
        }
    }
    return result;
}

iPhotoAlbum* iPhotoDataProvider::findParentForItem(iPhotoAlbum* item,
                                                   const std::vector<iPhotoAlbum*>& array) {
    if (!item) return nullptr;
    // Starts empty for each search, so one album's search does not affect the next.
    std::set<const iPhotoAlbum*> visited;
    return iApps::findParent<iPhotoAlbum, double>(
        item, array, [](iPhotoAlbum* a) { return a->parentID(); },
        [](iPhotoAlbum* a) { return a->albumID(); }, visited);
}

void iPhotoDataProvider::correctAlbumsHierarchy(std::vector<iPhotoAlbum*>& albums) {
    // Albums name their parent by id; the first function tells whether an album has one, the
    // second looks for it in the list.
    iApps::nestFolders(
        albums, [](iPhotoAlbum* album) { return album->parentID().has_value(); },
        [this](iPhotoAlbum* album, const std::vector<iPhotoAlbum*>& all) {
            return findParentForItem(album, all);
        });
}

bool iPhotoDataProvider::sourceApplicationPresents() {
    return iAppsHelper::iPhotoApplicationVersionSupported();
}

void iPhotoDataProvider::setDefaultSortOrder(int order) {
    gDefaultSortOrder = order;
}
int iPhotoDataProvider::defaultSortOrder() {
    return gDefaultSortOrder;
}
