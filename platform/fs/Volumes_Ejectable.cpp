// Whether a mounted file system sits on something the user can take out.

#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <fstream>
#include <string>

namespace plat {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// True when the file's first character is '1'.
bool flagFileSet(const std::string& path) {
    std::ifstream in(path);
    char c = 0;
    return in.get(c) && c == '1';
}

} // namespace

bool isEjectableMount(const std::string& mountPoint, unsigned major, unsigned minor,
                      const std::string& sysRoot) {
    // Desktops mount what the user plugs in under these folders.
    if (startsWith(mountPoint, "/media/") || startsWith(mountPoint, "/run/media/")) return true;
    if (major == 0 && minor == 0) return false;
    const std::string node =
        sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    if (flagFileSet(node + "/removable")) return true;
    // A partition's flag is its disk's: the folder that holds the partition's.
    FileStatus st;
    if (statPath(node + "/partition", st) != 0) return false;
    int error = 0;
    const std::optional<std::string> device = canonicalPath(node, error);
    return device && flagFileSet(dirName(*device) + "/removable");
}

} // namespace plat
