/*
 * Scans a folder of photos or music and writes a property list index, with an album or playlist
 * for each subfolder walked. scanFolder() compares the walk with what the last scan remembered,
 * reuses entries whose file stamps match and rebuilds the rest. When the index on disk is not the
 * one this process left, its entries are read back first. What is remembered is kept by index path
 * under gMutex, which scanFolder() holds throughout. Positions in the Tree become the ids in the
 * index, so the walk must give the same order each time.
 */
#include "frameworks/albumport/LibraryIndex.h"

#include "frameworks/albumport/XThumbnail.h"
#include "frameworks/albumport/iAppsHelper.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/fs/FileRef.h"
#include "platform/fs/UserFolders.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace LibraryIndex {
namespace {

using plat::Value;
using plat::ValueRef;

constexpr int kMaxDepth = 64;

bool hasExtension(const std::string& name, Library library) {
    static const std::set<std::string> photos = {"jpg", "jpeg", "png",  "gif",
                                                 "bmp", "tif",  "tiff", "webp"};
    static const std::set<std::string> music = {"wav", "ogg", "oga", "mp3",  "flac",
                                                "m4a", "aac", "aif", "aiff", "opus"};
    const size_t dot = name.rfind('.');
    // Names without a dot, or with one only at the start, have no extension. "Trip.old.JPG" gives
    // "jpg".
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot + 1);
    // The cast matters: tolower() is undefined for negative values, which a plain char can hold in
    // non-ASCII names.
    for (char& c : extension)
        c = char(std::tolower((unsigned char)c));
    return (library == Library::Photos ? photos : music).count(extension) != 0;
}

// Stands for a file's contents without reading them: an equal path, size and time mean that the
// entry made earlier still holds.
struct FileStamp {
    std::string path;
    int64_t size = 0;
    int64_t modified = 0; // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// Links are positions, not pointers, because the vectors grow during the walk. `parent` and
// `children` index Tree::folders, `files` indexes Tree::files, and the top folder has parent -1.
struct Folder {
    std::string path;
    std::string name;
    int parent = -1;
    std::vector<int> children;
    std::vector<size_t> files;
};

struct Tree {
    std::vector<Folder> folders; // [0] the top folder
    std::vector<FileStamp> files;
};

// What the walk saw, in a form two walks compare by.
bool sameShape(const Tree& a, const Tree& b) {
    // Folders are compared as well as files, since an added or renamed empty folder also changes
    // the albums or playlists.
    if (a.files != b.files || a.folders.size() != b.folders.size()) return false;
    for (size_t i = 0; i < a.folders.size(); ++i)
        if (a.folders[i].path != b.folders[i].path || a.folders[i].parent != b.folders[i].parent)
            return false;
    return true;
}

void walk(Library library, Tree& tree, int index, int depth,
          std::set<std::pair<dev_t, ino_t>>& visited) {
    DIR* dir = ::opendir(tree.folders[index].path.c_str());
    // A folder that cannot be opened stays in the tree, but empty.
    if (!dir) return;
    const int fd = ::dirfd(dir);
    // Entries are gathered and the directory closed before going deeper, so a deep tree does not
    // hold one open descriptor per level.
    std::vector<std::pair<std::string, struct stat>> entries;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') continue; // hidden items, "." and ".."
        struct stat st {};
        // Flag 0 follows symbolic links, so linked files and folders count as real ones; a broken
        // link fails here and is skipped.
        if (::fstatat(fd, name, &st, 0) != 0) continue;
        entries.emplace_back(name, st);
    }
    ::closedir(dir);
    // readdir() promises no order. Without the sort ids could change between scans, and
    // sameShape(), which compares position by position, could see changes where there are none.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // A copy, because the push_back into tree.folders below may move the Folder this string lives
    // in.
    const std::string base = tree.folders[index].path;
    for (auto& [name, st] : entries) {
        const std::string path = base + "/" + name;
        if (S_ISREG(st.st_mode) && hasExtension(name, library)) {
            // Records the position the file is about to take, so it must come before the push_back
            // on tree.files.
            tree.folders[index].files.push_back(tree.files.size());
            tree.files.push_back({path, int64_t(st.st_size),
                                  int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        }
    }
    // The top is depth 0. A folder at depth 64 still has its own files listed, but its subfolders
    // are not entered.
    if (depth >= kMaxDepth) return;
    for (auto& [name, st] : entries) {
        // Device and inode identify a folder whatever path led to it, so a link cycle ends here
        // and a folder linked twice is entered once.
        if (!S_ISDIR(st.st_mode) || !visited.insert({st.st_dev, st.st_ino}).second) continue;
        const int child = int(tree.folders.size());
        tree.folders.push_back({base + "/" + name, name, index, {}, {}});
        tree.folders[index].children.push_back(child);
        walk(library, tree, child, depth + 1, visited);
    }
}

// ---- Reading a song's tags ----------------------------------------------------

struct Tags {
    std::string name, artist, album;
    int64_t milliseconds = 0;
};

// Fills only fields that are still empty, so the first source to offer a value wins.
void takeTags(AVDictionary* metadata, Tags& tags) {
    auto take = [&](const char* key, std::string& into) {
        if (!into.empty()) return;
        if (AVDictionaryEntry* e = av_dict_get(metadata, key, nullptr, 0); e && e->value)
            into = e->value;
    };
    take("title", tags.name);
    take("artist", tags.artist);
    take("album", tags.album);
}

Tags probeSong(const std::string& path) {
    // A file that is no sound is only skipped: libavformat need not say so.
    static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
    (void)quiet;
    Tags tags;
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input() frees the context itself, so nothing is left to close. The
    // empty tags make fileEntry() fall back to the file name.
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) return tags;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        takeTags(context->metadata, tags);
        // Container tags were taken first; the audio streams fill the gaps, as some formats, Ogg
        // among them, keep their tags there.
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                takeTags(context->streams[i]->metadata, tags);
        }
        // Durations count in units of 1/AV_TIME_BASE second, that is microseconds, so the divisor
        // is 1000: 215500000 becomes 215500 ms. An unknown duration leaves 0.
        if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
            tags.milliseconds = context->duration / (AV_TIME_BASE / 1000);
    }
    avformat_close_input(&context);
    return tags;
}

std::string stem(const std::string& path) {
    return fs::path(path).stem().string();
}

// The hash is over the path relative to the top folder, so the ids survive a move of the whole
// library, while renaming a folder changes its id and those of the folders below it.
std::string persistentID(const std::string& relative) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : relative)
        hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", (unsigned long long)hash);
    return text;
}

// ---- What a scan remembers --------------------------------------------------------

struct Remembered {
    Tree tree;
    std::map<std::string, ValueRef, std::less<>> entries; // by file path
    std::map<std::string, FileStamp, std::less<>> stamps;
    // The -1 values match no real index file, so a fresh record makes the next scan look at the
    // disk.
    int64_t indexModified = -1; // the index file as this process left it
    int64_t indexSize = -1;
};

std::mutex gMutex;
// Does no locking itself: callers hold gMutex for as long as they use the map or a reference into
// it.
std::map<std::string, Remembered>& memory() {
    static std::map<std::string, Remembered> all;
    return all;
}

bool statIndex(const fs::path& file, int64_t& size, int64_t& modified) {
    struct stat st {};
    // On failure the outputs are left as they were, so callers set them to -1 beforehand.
    if (::stat(file.c_str(), &st) != 0) return false;
    size = st.st_size;
    modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// The entries of an index file written earlier, by their file's path.
void recallFromFile(Library library, const fs::path& file, Remembered& into) {
    auto value = iApps::readLibraryFile(file.string());
    if (!value) return;
    const plat::Dictionary* entries =
        iApps::dictionaryOf(value->get(library == Library::Music ? "Tracks" : "Master Image List"));
    if (!entries) return;
    for (const auto& [key, entry] : *entries) {
        std::optional<std::string> path;
        if (library == Library::Music) {
            auto location = iApps::textAt(entry, "Location");
            // Music entries hold a URL, which is turned back into a plain path to match the stamps
            // of the walk; photo entries hold the path itself.
            auto url = location ? plat::FileURL::fromString(*location) : nullptr;
            if (url) path = url->path();
        } else {
            path = iApps::textAt(entry, "ImagePath");
        }
        auto size = entry->get("File Size");
        auto modified = entry->get("File Modified");
        // An entry without a path or without both stamp values cannot be checked against a file,
        // so it is left out and that file's entry is built afresh.
        if (!path || !size || !modified || !size->asInteger() || !modified->asInteger()) continue;
        into.entries[*path] = entry;
        into.stamps[*path] = {*path, *size->asInteger(), *modified->asInteger()};
    }
}

ValueRef text(const std::string& s) {
    return Value::string(std::string_view(s));
}

ValueRef fileEntry(Library library, const FileStamp& stamp, Remembered& old, size_t& probed) {
    auto known = old.stamps.find(stamp.path);
    // Only a full match of path, size and time reuses an entry, which for music saves opening the
    // file.
    if (known != old.stamps.end() && known->second == stamp) {
        // operator[] adds a null entry if the path has none, hence the test that follows.
        ValueRef entry = old.entries[stamp.path];
        if (entry) return entry;
    }
    auto entry = Value::dictionary();
    if (library == Library::Music) {
        // Counts the songs really opened; photos do not add to it.
        ++probed;
        Tags tags = probeSong(stamp.path);
        entry->set("Name", text(tags.name.empty() ? stem(stamp.path) : tags.name));
        if (!tags.artist.empty()) entry->set("Artist", text(tags.artist));
        if (!tags.album.empty()) entry->set("Album", text(tags.album));
        entry->set("Total Time", Value::integer(tags.milliseconds));
        auto url = plat::FileURL::fromPath(stamp.path);
        entry->set("Location", text(url ? url->string() : std::string()));
    } else {
        entry->set("ImagePath", text(stamp.path));
        entry->set("ThumbPath", text(XThumbnail::PathFor(stamp.path)));
    }
    // These two values let recallFromFile() rebuild the stamp in a later process; without them
    // each song would be probed again.
    entry->set("File Size", Value::integer(stamp.size));
    entry->set("File Modified", Value::integer(stamp.modified));
    return entry;
}

std::string relativeOf(const std::string& top, const std::string& path) {
    // Also drops the slash after the top: "/m" and "/m/Rock/Live" give "Rock/Live", and the top
    // itself gives an empty string. The path must lie under the top.
    return path.size() > top.size() ? path.substr(top.size() + 1) : std::string();
}

ValueRef buildMusic(const Tree& tree, const std::vector<ValueRef>& entries) {
    auto tracks = Value::dictionary();
    auto allItems = Value::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The entry is also kept for the next scan, while a track's id depends on its position
        // this time, so the id goes into a copy.
        auto entry = entries[i]->deepCopy();
        // Ids start at 1: the file at position 0 is track 1. The playlists below use the same sum,
        // so both must change together.
        const int64_t id = int64_t(i) + 1;
        entry->set("Track ID", Value::integer(id));
        tracks->set(std::to_string(id), entry);
        auto item = Value::dictionary();
        item->set("Track ID", Value::integer(id));
        allItems->asArray()->push_back(item);
    }
    const std::string top = tree.folders[0].path;
    auto playlists = Value::array();
    auto master = Value::dictionary();
    master->set("Name", text(iAppsHelper::localizedString("AllSongsPlaylistName")));
    master->set("Master", Value::boolean(true));
    master->set("Playlist ID", Value::integer(1));
    master->set("Playlist Persistent ID", text(persistentID("")));
    master->set("Playlist Items", allItems);
    playlists->asArray()->push_back(master);
    // Starts at 1 because folder 0 is covered by the master list. Songs lying directly in the top
    // folder therefore appear only there.
    for (size_t f = 1; f < tree.folders.size(); ++f) {
        const Folder& folder = tree.folders[f];
        auto playlist = Value::dictionary();
        playlist->set("Name", text(folder.name));
        playlist->set("Playlist ID", Value::integer(int64_t(f) + 1));
        playlist->set("Playlist Persistent ID", text(persistentID(relativeOf(top, folder.path))));
        // Children of the top folder have parent 0 and get no parent id, which puts them at the
        // outermost level.
        if (folder.parent > 0)
            playlist->set("Parent Persistent ID",
                          text(persistentID(relativeOf(top, tree.folders[folder.parent].path))));
        // Marks a folder that has subfolders; it still lists its own songs below.
        if (!folder.children.empty()) playlist->set("Folder", Value::boolean(true));
        auto items = Value::array();
        for (size_t file : folder.files) {
            auto item = Value::dictionary();
            item->set("Track ID", Value::integer(int64_t(file) + 1));
            items->asArray()->push_back(item);
        }
        playlist->set("Playlist Items", items);
        playlists->asArray()->push_back(playlist);
    }
    auto folderURL = plat::FileURL::fromPath(top, true);
    std::string folderText = folderURL ? folderURL->string() : std::string();
    // Makes sure of exactly the one closing slash a folder URL needs when it came without it.
    if (folderText.empty() || folderText.back() != '/') folderText += '/';
    auto library = Value::dictionary();
    library->set("Major Version", Value::integer(1));
    library->set("Minor Version", Value::integer(1));
    library->set("Application Version", text(kMusicVersion));
    library->set("Music Folder", text(folderText));
    library->set("Tracks", tracks);
    library->set("Playlists", playlists);
    return library;
}

ValueRef buildPhotos(const Tree& tree, const std::vector<ValueRef>& entries) {
    auto images = Value::dictionary();
    auto allKeys = Value::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string key = std::to_string(i + 1);
        // No copy is needed here: the number is the key outside the entry, and the entry itself is
        // not changed.
        images->set(key, entries[i]);
        allKeys->asArray()->push_back(text(key));
    }
    auto albums = Value::array();
    auto master = Value::dictionary();
    master->set("AlbumName", text(iAppsHelper::localizedString("AllPhotosAlbumName")));
    master->set("Master", Value::boolean(true));
    master->set("AlbumId", Value::integer(1));
    master->set("KeyList", allKeys);
    albums->asArray()->push_back(master);
    for (size_t f = 1; f < tree.folders.size(); ++f) {
        const Folder& folder = tree.folders[f];
        auto album = Value::dictionary();
        album->set("AlbumName", text(folder.name));
        album->set("AlbumId", Value::integer(int64_t(f) + 1));
        // The same sum as AlbumId, so the numbers meet: a child of folder 3 names parent 4, which
        // is that folder's own id.
        if (folder.parent > 0) album->set("Parent", Value::integer(int64_t(folder.parent) + 1));
        album->set("Album Type", text(folder.children.empty() ? "Regular" : "Folder"));
        auto keys = Value::array();
        for (size_t file : folder.files)
            keys->asArray()->push_back(text(std::to_string(file + 1)));
        album->set("KeyList", keys);
        albums->asArray()->push_back(album);
    }
    auto library = Value::dictionary();
    library->set("Major Version", Value::integer(2));
    library->set("Minor Version", Value::integer(0));
    library->set("Application Version", text(kPhotosVersion));
    library->set("Archive Path", text(tree.folders[0].path));
    library->set("Master Image List", images);
    library->set("List of Albums", albums);
    return library;
}

} // namespace

ScanResult scanFolder(Library library, const fs::path& folderPath, const fs::path& indexFile) {
    ScanResult result;
    std::lock_guard guard(gMutex);
    // Creates an empty record on the first scan of this index. The reference stays good to the end
    // because the lock is held and map nodes do not move.
    Remembered& old = memory()[indexFile.string()];

    Tree tree;
    struct stat top {};
    const std::string folder = folderPath.lexically_normal().string();
    if (::stat(folder.c_str(), &top) == 0 && S_ISDIR(top.st_mode)) {
        // Seeded with the top folder, so a link leading back to it is not walked again.
        std::set<std::pair<dev_t, ino_t>> visited = {{top.st_dev, top.st_ino}};
        tree.folders.push_back({folder, folderPath.filename().string(), -1, {}, {}});
        walk(library, tree, 0, 0, visited);
    }
    result.files = tree.files.size();
    std::error_code ignored;
    // A missing folder ends up here as well as one without matching files. Any index is removed,
    // and `written` is set only if there was one to remove.
    if (tree.files.empty()) {
        if (fs::remove(indexFile, ignored)) result.written = true;
        old = Remembered{};
        return result;
    }

    int64_t size = -1, modified = -1;
    const bool indexThere = statIndex(indexFile, size, modified);
    // Both size and time must match what was noted after the last write; otherwise the file counts
    // as someone else's.
    const bool indexOurs = indexThere && size == old.indexSize && modified == old.indexModified;
    // Nothing changed on either side, so the index is left untouched.
    if (indexOurs && sameShape(tree, old.tree)) return result;
    if (!indexOurs) {
        // The file on disk takes over from memory: its entries are read back if it exists, and if
        // it is gone everything is built anew.
        old = Remembered{};
        if (indexThere) recallFromFile(library, indexFile, old);
    }

    std::vector<ValueRef> entries;
    entries.reserve(tree.files.size());
    // Keeps entries in step with tree.files, on which the ids given out by the builders rest.
    for (const FileStamp& stamp : tree.files)
        entries.push_back(fileEntry(library, stamp, old, result.probed));
    ValueRef built =
        library == Library::Music ? buildMusic(tree, entries) : buildPhotos(tree, entries);
    fs::create_directories(indexFile.parent_path(), ignored);
    if (plat::writePropertyListFile(*built, plat::PropertyListFormat::XML, indexFile) !=
        plat::kStatusOK) {
        plat::logf(plat::LogLevel::Warning, "library index %s could not be written",
                   indexFile.c_str());
        // Forgetting the record keeps a failed write from passing as this process's index next
        // time.
        old = Remembered{};
        return result;
    }
    result.written = true;

    Remembered now;
    now.tree = std::move(tree);
    // Built from this walk alone, so files that have gone drop out of memory.
    for (size_t i = 0; i < now.tree.files.size(); ++i) {
        now.entries[now.tree.files[i].path] = entries[i];
        now.stamps[now.tree.files[i].path] = now.tree.files[i];
    }
    // Must follow the write, as it notes the size and time by which the next scan knows the file.
    // If it fails, the -1 values force a fresh look.
    statIndex(indexFile, now.indexSize, now.indexModified);
    old = std::move(now);
    return result;
}

std::optional<std::string> userFolder(Library library) {
    int error = 0;
    auto folder = plat::findSpecialFolder(library == Library::Music ? plat::SpecialFolder::Music
                                                                    : plat::SpecialFolder::Pictures,
                                          false, error);
    struct stat st {};
    // Answers nothing unless the path exists and is a directory.
    if (!folder || ::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return folder;
}

std::optional<fs::path> defaultIndexPath(Library library) {
    auto path = iAppsHelper::defaultLocationForKey(
        library == Library::Music ? "iTunesRecentDatabases" : "iPhotoRecentDatabases");
    if (!path) return std::nullopt;
    return fs::path(*path);
}

ScanResult scanUserFolder(Library library) {
    auto index = defaultIndexPath(library);
    if (!index) return {};
    auto folder = userFolder(library);
    // Without a user folder the empty path makes scanFolder() find no files, and so remove a stale
    // index.
    return scanFolder(library, folder ? fs::path(*folder) : fs::path(), *index);
}

void forgetScans() {
    // Waits for a running scan to finish. The next scan then starts from the index on disk, so
    // unchanged songs need not be probed again.
    std::lock_guard guard(gMutex);
    memory().clear();
}

} // namespace LibraryIndex
