#pragma once
// References to file-system objects: a reference to an existing object, file
// URLs, and classic file records (volume, parent folder number, name).

#include "platform/core/Status.h"
#include "platform/fs/Volumes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plat {

// A reference to an existing object: its canonical path and identity.
struct FileRef {
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool isValid() const { return !path.empty(); }
};
// 0 or errno (ENOENT when the object does not exist).
int makeFileRef(const std::string& path, FileRef& out);

// A file URL ("file://" and the percent-encoded absolute path).
class FileURL {
  public:
    // The URL of an absolute path; nothing for a relative one.
    static std::shared_ptr<const FileURL> fromPath(const std::string& path, bool isFolder = false);
    // Parses a URL text; nothing unless it is a file URL of a local path.
    static std::shared_ptr<const FileURL> fromString(const std::string& text);

    const std::string& string() const { return text_; }
    // The decoded absolute POSIX path.
    const std::string& path() const { return path_; }

  private:
    FileURL(std::string text, std::string path) : text_(std::move(text)), path_(std::move(path)) {}
    std::string text_;
    std::string path_;
};
using FileURLRef = std::shared_ptr<const FileURL>;

// Result codes of the classic file record calls (kStatusParam is in
// platform/core/Status.h).
constexpr int kStatusNoVolume = -35;
constexpr int kStatusNotFound = -43;
constexpr int kStatusFolderNotFound = -120;
constexpr int kStatusBadName = -37;

// A classic file record: a volume, the node number of the parent folder
// and a Mac Roman name as a Pascal string.
struct ClassicFileSpec {
    VolumeRefNum volume = 0;
    int32_t parentId = 0;
    unsigned char name[256] = {}; // length byte, then up to 255 bytes
};
constexpr int32_t kRootFolderId = 2;

// The node number of an existing folder (the volume root is 2); 0 or errno.
int folderNodeId(const std::string& path, VolumeRefNum& volume, int32_t& nodeId);
// Builds a file record of `name` (Pascal, Mac Roman) in a folder. 0, or
// kStatusNotFound when the item does not exist (the record is still
// made), or another status on failure.
int makeClassicFileSpec(VolumeRefNum volume, int32_t parentId, const unsigned char* name,
                        ClassicFileSpec& out);
// The POSIX path a file record names (its item need not exist); a status.
int classicFileSpecPath(const ClassicFileSpec& spec, std::string& out);

} // namespace plat
