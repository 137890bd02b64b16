#pragma once
// The folder indexer: the photos of the user's Pictures folder and the
// songs of the Music folder written as library files, XML property lists
// in the form the library readers take, in the caches folder.
//
// Photos: a master album of every photo, and each subfolder an album,
// nested as the folders are. Music: a master playlist of every song, each
// subfolder a playlist of the songs directly in it, and a folder holding
// subfolders also a "Folder" playlist over them. Song tags and durations
// come from libavformat (the container's tags, then the audio stream's);
// a song without a title is named after its file.
//
// A scan re-reads only the files whose size or modification time changed
// since the last scan, and enters no folder twice (by device and inode), so
// a link back up the tree is harmless. A missing or empty folder writes no
// file and removes an old one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace LibraryIndex {

enum class Library { Photos, Music };

// The version numbers the indexer writes as "Application Version", and
// answers as the applications' versions.
inline constexpr const char* kPhotosVersion = "6.0";
inline constexpr const char* kMusicVersion = "7.0";

struct ScanResult {
    size_t files = 0;  // files listed in the library
    size_t probed = 0; // files opened to read their tags
    bool written = false;
};

// Indexes `folder` into `indexFile`.
ScanResult scanFolder(Library library, const std::filesystem::path& folder,
                      const std::filesystem::path& indexFile);
// Indexes the user's folder of the library into its default index file;
// nothing done when either cannot be had.
ScanResult scanUserFolder(Library library);

// The user's Pictures or Music folder, when it exists.
std::optional<std::string> userFolder(Library library);
// The caches folder's "Photo Library.xml" or "Music Library.xml".
std::optional<std::filesystem::path> defaultIndexPath(Library library);

// Forgets what earlier scans of this process remembered.
void forgetScans();

} // namespace LibraryIndex
