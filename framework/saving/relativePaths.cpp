/*
 * Turns two file locations into a climb-and-descend path and back again. Writing works on names
 * alone once both files are known to share a volume: the leading folders in common are dropped,
 * and what is left of each side becomes the climb and the descent. Resolving first folds the
 * stored parts onto the starting folder in memory, then walks the result down from the root on
 * disk.
 */
#include "framework/saving/relativePaths.h"

#include "framework/files/files.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <vector>

namespace {

// Empty parts are skipped, so "/a//b/" gives a and b, while "/" and an empty path give none.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string folderOf(const fileSpec& spec, bool isFolder) {
    return isFolder ? std::string(spec.path()) : plat::dirName(spec.path());
}

// A path that does not exist yet is looked up through its folder, one level up and no further.
bool volumeOf(const std::string& path, plat::VolumeRefNum& volume) {
    std::string where = path;
    plat::FileStatus st;
    if (plat::statPath(where, st) != 0) where = plat::dirName(where);
    return plat::volumeOfPath(where, volume) == 0;
}

// Compares two names folding ASCII letters (the stored paths were folded
// that way) and, for other characters, their exact bytes.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

} // namespace

int32_t MakeRelativePath(const fileSpec& from, bool fromIsFolder, const fileSpec& to,
                         std::string* out) {
    if (!out) return fileSetError(1);
    out->clear();
    if (!from.isValid() || !to.isValid()) return fileSetError(fileErrInvalidSpec);
    plat::VolumeRefNum fromVolume = 0, toVolume = 0;
    // A volume that cannot be found out counts as a different one, so the full path is stored then
    // too.
    if (!volumeOf(from.path(), fromVolume) || !volumeOf(to.path(), toVolume) ||
        fromVolume != toVolume) {
        *out = to.path();
        return fileSetError(0);
    }
    // From /a/b/x to /a/c/y.png the parts are a, b and a, c; one is shared, so the result is
    // ../c/y.png. Names are compared byte for byte here, so folders differing in case are not
    // shared.
    std::vector<std::string> fromParts = components(folderOf(from, fromIsFolder));
    std::vector<std::string> toParts = components(plat::dirName(to.path()));
    size_t shared = 0;
    while (shared < fromParts.size() && shared < toParts.size() &&
           fromParts[shared] == toParts[shared])
        ++shared;
    for (size_t i = shared; i < fromParts.size(); ++i)
        *out += "../";
    for (size_t i = shared; i < toParts.size(); ++i)
        *out += toParts[i] + "/";
    *out += plat::baseName(to.path());
    return fileSetError(0);
}

int32_t ResolveRelativePath(const fileSpec& from, bool fromIsFolder, const std::string& stored,
                            fileSpec* out) {
    if (!out) return fileSetError(1);
    if (!from.isValid() || stored.empty()) return fileSetError(fileErrInvalidSpec);
    std::vector<std::string> parts =
        components(stored[0] == '/' ? std::string() : folderOf(from, fromIsFolder));
    for (const std::string& part : components(stored)) {
        if (part == ".") continue;
        if (part == "..") {
            // A climb above the root stays at the root.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Walk down, taking each component as written when it exists, else the
    // one entry of its folder that matches it without regard to case.
    std::string path;
    for (const std::string& part : parts) {
        std::string exact = path + "/" + part;
        plat::FileStatus st;
        // The exact spelling goes first, so where a folder holds both Pic and pic the stored one
        // wins.
        if (plat::statPath(exact, st) == 0) {
            path = exact;
            continue;
        }
        std::vector<plat::DirEntry> entries;
        if (plat::listFolder(path.empty() ? "/" : path, entries) != 0)
            return fileSetError(fileErrNotFound);
        const plat::DirEntry* match = nullptr;
        for (const plat::DirEntry& entry : entries) {
            if (sameNameIgnoringCase(entry.name, part)) {
                match = &entry;
                break;
            }
        }
        if (!match) return fileSetError(fileErrNotFound);
        path += "/" + match->name;
    }
    // Nothing is left when the climbs use up every part, as .. does from folder /a.
    if (path.empty()) path = "/";
    *out = fileSpec(path.c_str(), fileEncodingPOSIX);
    return out->isValid() ? fileSetError(0) : fileGetLastError();
}
