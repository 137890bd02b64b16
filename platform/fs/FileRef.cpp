/*
 * Turns paths into three kinds of reference and back: a canonical path with device and inode, a
 * percent-encoded file URL, and a classic record of volume, folder number and Mac Roman name.
 * Folder numbers exist only in this process: folderNodeId hands them out and remembers the path,
 * and folderOfNode looks that path up again. A record therefore resolves only if its parent is the
 * volume root or a folder numbered earlier in the same run.
 */
#include "platform/fs/FileRef.h"

#include "platform/core/String.h"
#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {

int makeFileRef(const std::string& path, FileRef& out) {
    // Cleared first, so that after a failure isValid() is false.
    out = FileRef{};
    int error = 0;
    auto canonical = canonicalPath(path, error);
    if (!canonical) return error;
    // canonicalPath accepts a missing last component; this status call is what reports it as
    // ENOENT.
    FileStatus st;
    if (int failed = statPath(*canonical, st)) return failed;
    out.path = *canonical;
    out.device = st.device;
    out.inode = st.inode;
    return 0;
}

namespace {

// Characters kept as they are in a file URL's path.
bool keptInURL(unsigned char c) {
    // strchr also matches the terminating zero, so a zero byte would count as kept; fromPath
    // refuses such paths beforehand.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* kFileScheme = "file://";

} // namespace

FileURLRef FileURL::fromPath(const std::string& path, bool isFolder) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return nullptr;
    static const char* digits = "0123456789ABCDEF";
    std::string text = kFileScheme;
    for (unsigned char c : path) {
        if (keptInURL(c)) {
            text += static_cast<char>(c);
        } else {
            // Encoding goes byte by byte: a space (0x20) becomes %20, and a UTF-8 é becomes
            // %C3%A9.
            text += '%';
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    std::string stored = path;
    // Only the URL text gets the folder slash; the stored path stays as given.
    if (isFolder && text.back() != '/') text += '/';
    return FileURLRef(new FileURL(std::move(text), std::move(stored)));
}

FileURLRef FileURL::fromString(const std::string& text) {
    std::string rest;
    if (text.compare(0, 7, kFileScheme) == 0) {
        rest = text.substr(7);
        // Only local files: an empty host or "localhost".
        if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    } else if (text.compare(0, 6, "file:/") == 0) {
        rest = text.substr(5);
    } else {
        return nullptr;
    }
    if (rest.empty() || rest.front() != '/' || rest.find('\0') != std::string::npos) return nullptr;
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // A query or fragment ends the path; a literal ? or # has to arrive as %3F or %23.
        if (c == '?' || c == '#') break;
        if (c != '%') {
            path += c;
            continue;
        }
        // Two digits must follow: "/%41" passes with i + 2 = 3 and size 4, while "/%4" is refused.
        if (i + 2 >= rest.size()) return nullptr;
        int hi = hexValue(rest[i + 1]);
        int lo = hexValue(rest[i + 2]);
        // %00 is refused too, since a zero byte would cut the path short in system calls.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return nullptr;
        path += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return FileURLRef(new FileURL(text, std::move(path)));
}

namespace {

// Folder node numbers handed out by this process, by path and back. The
// root of every volume is number 2.
std::mutex nodeMutex;
std::map<std::string, int32_t> nodeOfPath;
std::map<int32_t, std::string> pathOfNode;
// Starts clear of kRootFolderId and only grows, so no number is given to a second folder.
int32_t nextNode = 100;

} // namespace

int folderNodeId(const std::string& path, VolumeRefNum& volume, int32_t& nodeId) {
    FileStatus st;
    if (int error = statPath(path, st)) return error;
    if (!st.isFolder) return ENOTDIR;
    if (int error = volumeOfPath(path, volume)) return error;
    auto root = volumeRoot(volume);
    // Paths are compared as text here and in the map, so two spellings of one folder get different
    // numbers.
    if (root && *root == path) {
        nodeId = kRootFolderId;
        return 0;
    }
    std::lock_guard guard(nodeMutex);
    auto found = nodeOfPath.find(path);
    if (found != nodeOfPath.end()) {
        nodeId = found->second;
        return 0;
    }
    nodeId = nextNode++;
    nodeOfPath[path] = nodeId;
    pathOfNode[nodeId] = path;
    return 0;
}

namespace {

std::optional<std::string> folderOfNode(VolumeRefNum volume, int32_t nodeId) {
    if (nodeId == kRootFolderId) return volumeRoot(volume);
    std::string path;
    {
        std::lock_guard guard(nodeMutex);
        auto found = pathOfNode.find(nodeId);
        if (found == pathOfNode.end()) return std::nullopt;
        path = found->second;
    }
    // Numbers are shared by all volumes, so the remembered path must still lie on the volume asked
    // for.
    VolumeRefNum actual = 0;
    if (volumeOfPath(path, actual) != 0 || actual != volume) return std::nullopt;
    return path;
}

} // namespace

int classicFileSpecPath(const ClassicFileSpec& spec, std::string& out) {
    // Tested first, so that an unknown volume is not reported as a missing folder.
    if (!volumeRoot(spec.volume)) return kStatusNoVolume;
    auto folder = folderOfNode(spec.volume, spec.parentId);
    if (!folder) return kStatusFolderNotFound;
    size_t length = spec.name[0];
    auto name = String::fromBytes(
        std::string_view(reinterpret_cast<const char*>(spec.name + 1), length), Encoding::MacRoman);
    if (!name) return kStatusBadName;
    std::string utf8 = name->utf8();
    // A separator or dot name would let the record point outside its parent folder.
    if (utf8.find('/') != std::string::npos || utf8.find(':') != std::string::npos || utf8 == "." ||
        utf8 == "..")
        return kStatusBadName;
    out = *folder;
    if (!utf8.empty()) {
        // The root already ends in a slash: "/" and "a" give "/a", not "//a".
        if (out.back() != '/') out += '/';
        out += utf8;
    }
    return 0;
}

int makeClassicFileSpec(VolumeRefNum volume, int32_t parentId, const unsigned char* name,
                        ClassicFileSpec& out) {
    if (!name) return kStatusParam;
    ClassicFileSpec made;
    made.volume = volume;
    made.parentId = parentId;
    // Copies the length byte and the text, at most 1 + 255 bytes, which just fills the array.
    std::memcpy(made.name, name, size_t(name[0]) + 1);
    std::string path;
    if (int status = classicFileSpecPath(made, path)) return status;
    if (name[0] == 0) {
        // No name: the file record of the folder itself.
        std::string parent = dirName(path);
        VolumeRefNum parentVolume = 0;
        int32_t parentNode = 0;
        // When the parent cannot be numbered or lies on another volume, as above a volume's root,
        // the record keeps its empty name.
        if (path == "/" || folderNodeId(parent, parentVolume, parentNode) != 0 ||
            parentVolume != volume) {
            out = made;
            return 0;
        }
        std::string own = baseName(path);
        auto asRoman = String::fromUTF8(own).toBytes(Encoding::MacRoman);
        if (asRoman.size() > 255) return kStatusBadName;
        // For the folder /v/a/b, the record becomes the number of /v/a with the name "b".
        made.parentId = parentNode;
        made.name[0] = static_cast<unsigned char>(asRoman.size());
        std::memcpy(made.name + 1, asRoman.data(), asRoman.size());
    }
    out = made;
    FileStatus st;
    return statPath(path, st) == 0 ? 0 : kStatusNotFound;
}

} // namespace plat
