/*
 * Lists mounted file systems, gives each device a volume number and converts between POSIX paths
 * and colon-separated classic paths. Scripted mounts are appended to the system's mount table, so
 * lookups treat a plain folder as a volume. A path leads to a device and then a number; a number
 * leads back through its device to a mount point. Numbers stay in the registry for the whole run,
 * while the mount table is read anew for each lookup. Two mutexes guard the registry and the
 * scripted mounts, and neither is taken while the other is held.
 */
#include "platform/fs/Volumes.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mntent.h>
#include <mutex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace plat {

namespace {

constexpr const char* kMountTable = "/proc/self/mounts";

// Guards both maps and the unmounter. The maps mirror each other, so an entry must be added to
// both.
std::mutex registryMutex;
// Volume numbers by device, handed out from -1 downwards as devices are seen;
// the root's device is always -1.
std::map<uint64_t, VolumeRefNum> numberOfDevice;
std::map<VolumeRefNum, uint64_t> deviceOfNumber;
std::function<int(const std::string&)> unmounter;

// The scripted mount table: folders standing for file systems of their own,
// each with a made-up device number that stays the folder's for the run.
struct ScriptedVolume {
    std::string mountPoint; // canonical
    uint64_t device = 0;
    bool ejectable = true;
    bool readOnly = false;
};
constexpr uint64_t kScriptedDeviceBase = 0xDA0B000000000000ull;
std::mutex scriptMutex;
std::vector<ScriptedVolume> scriptedVolumes;
// Keeps its entries after an unmount, so a folder mounted again gets its old device and therefore
// its old volume number.
std::map<std::string, uint64_t> scriptedDevices;
std::atomic<uint64_t> scriptGeneration{0};

// Hands out a copy, so callers can stat and resolve paths without holding the lock.
std::vector<ScriptedVolume> scriptedSnapshot() {
    std::lock_guard guard(scriptMutex);
    return scriptedVolumes;
}

VolumeRefNum numberFor(uint64_t device) {
    std::lock_guard guard(registryMutex);
    // The root is registered before any other device, even when another one is asked for first,
    // which is what reserves -1 for it.
    if (numberOfDevice.empty()) {
        struct stat root;
        if (::stat("/", &root) == 0) {
            numberOfDevice[root.st_dev] = -1;
            deviceOfNumber[-1] = root.st_dev;
        }
    }
    auto found = numberOfDevice.find(device);
    if (found != numberOfDevice.end()) return found->second;
    // Entries are not removed, so the count gives the next free number: with one device known, -1
    // - 1 makes -2, and then -3.
    auto next = static_cast<VolumeRefNum>(-1 - static_cast<int>(numberOfDevice.size()));
    numberOfDevice[device] = next;
    deviceOfNumber[next] = device;
    return next;
}

std::optional<uint64_t> deviceFor(VolumeRefNum volume) {
    // This call locks the registry itself, so it must come before the guard below. It also gives
    // device 0 a number if it has none yet.
    numberFor(0); // makes sure the root is registered
    std::lock_guard guard(registryMutex);
    auto found = deviceOfNumber.find(volume);
    if (found == deviceOfNumber.end()) return std::nullopt;
    return found->second;
}

// Compares text only, so both paths must be written the same way. The character after the prefix
// must be a slash: "/media/disk2" is not under "/media/disk".
bool isUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The made-up device of the scripted volume holding the path most closely.
std::optional<uint64_t> scriptedDeviceHolding(const std::string& path) {
    const std::vector<ScriptedVolume> scripted = scriptedSnapshot();
    if (scripted.empty()) return std::nullopt;
    int error = 0;
    // Mount points are stored in canonical form, so the path is brought to it too. If that fails,
    // the path is compared as given.
    const std::string canonical = canonicalPath(path, error).value_or(path);
    const ScriptedVolume* best = nullptr;
    for (const ScriptedVolume& volume : scripted)
        if (isUnder(canonical, volume.mountPoint) &&
            (!best || volume.mountPoint.size() > best->mountPoint.size()))
            best = &volume;
    if (!best) return std::nullopt;
    return best->device;
}

// The device of a mount table entry: a scripted volume's own, else its
// mount point's.
std::optional<uint64_t> deviceOfMount(const MountedVolume& volume) {
    for (const ScriptedVolume& scripted : scriptedSnapshot())
        if (scripted.mountPoint == volume.mountPoint) return scripted.device;
    FileStatus st;
    if (statPath(volume.mountPoint, st) != 0) return std::nullopt;
    return st.device;
}

// The mount entry whose mount point holds `path` most closely.
std::optional<MountedVolume> mountHolding(const std::string& path) {
    std::vector<MountedVolume> volumes;
    if (listMountedVolumes(volumes) != 0) return std::nullopt;
    std::optional<MountedVolume> best;
    for (auto& volume : volumes) {
        if (!isUnder(path, volume.mountPoint)) continue;
        // On equal length the later entry wins, since a later mount on the same folder covers the
        // earlier one. Scripted mounts are listed last and so win over real ones.
        if (!best || volume.mountPoint.size() >= best->mountPoint.size()) best = volume;
    }
    return best;
}

// The root has no folder name, so its device's last component serves instead, or "root" if that is
// empty.
std::string nameOfMount(const MountedVolume& volume) {
    if (volume.mountPoint != "/") return baseName(volume.mountPoint);
    std::string device = baseName(volume.device);
    return device.empty() || device == "/" ? "root" : device;
}

} // namespace

int listMountedVolumes(std::vector<MountedVolume>& out) {
    out.clear();
    FILE* table = ::setmntent(kMountTable, "r");
    // setmntent may leave errno unset, and 0 would read as success.
    if (!table) return errno != 0 ? errno : EIO;
    struct mntent entry;
    char buffer[4096];
    // The entry's strings point into the buffer, which the next round overwrites, so they are
    // copied into the volume.
    while (::getmntent_r(table, &entry, buffer, sizeof buffer)) {
        MountedVolume volume;
        volume.mountPoint = entry.mnt_dir;
        volume.device = entry.mnt_fsname;
        volume.fsType = entry.mnt_type;
        volume.readOnly = ::hasmntopt(&entry, "ro") != nullptr;
        // The device node, never the mount point: a stat of a mount point
        // can wait on a network or an automounter.
        unsigned major = 0, minor = 0;
        struct stat node;
        // Entries such as "proc" or "tmpfs" name no device node; they keep 0 and 0 as their
        // numbers.
        if (volume.device.rfind("/dev/", 0) == 0 && ::stat(volume.device.c_str(), &node) == 0 &&
            S_ISBLK(node.st_mode)) {
            major = ::major(node.st_rdev);
            minor = ::minor(node.st_rdev);
        }
        volume.ejectable = isEjectableMount(volume.mountPoint, major, minor, "/sys");
        out.push_back(std::move(volume));
    }
    ::endmntent(table);
    for (const ScriptedVolume& scripted : scriptedSnapshot()) {
        MountedVolume volume;
        volume.mountPoint = scripted.mountPoint;
        volume.device = "scripted";
        volume.fsType = "scripted";
        volume.readOnly = scripted.readOnly;
        volume.ejectable = scripted.ejectable;
        out.push_back(std::move(volume));
    }
    return 0;
}

// A scripted volume holding the path takes the place of the real device. The stat comes first, so
// a missing path gives its errno and registers no number.
int volumeOfPath(const std::string& path, VolumeRefNum& out) {
    FileStatus st;
    if (int error = statPath(path, st)) return error;
    out = numberFor(scriptedDeviceHolding(path).value_or(st.device));
    return 0;
}

int scriptMount(const std::string& folder, bool ejectable, bool readOnly) {
    int error = 0;
    const std::optional<std::string> canonical = canonicalPath(folder, error);
    if (!canonical) return error;
    FileStatus st;
    if (int failed = statPath(*canonical, st)) return failed;
    if (!st.isFolder) return ENOTDIR;
    {
        std::lock_guard guard(scriptMutex);
        for (const ScriptedVolume& volume : scriptedVolumes)
            if (volume.mountPoint == *canonical) return EEXIST;
        // A folder new to the map gets the base plus the count of folders so far: the first gets
        // base + 0, the second base + 1. For a known folder try_emplace changes nothing and
        // answers the old entry.
        auto [device, fresh] =
            scriptedDevices.try_emplace(*canonical, kScriptedDeviceBase + scriptedDevices.size());
        (void)fresh;
        scriptedVolumes.push_back({*canonical, device->second, ejectable, readOnly});
    }
    // Raised after the change is in place, so whoever sees the new generation also finds the new
    // list. A refused mount does not raise it.
    ++scriptGeneration;
    return 0;
}

int scriptUnmount(const std::string& folder) {
    int error = 0;
    // A folder deleted while mounted may no longer resolve, and is then looked up by the text
    // given.
    const std::string canonical = canonicalPath(folder, error).value_or(folder);
    {
        std::lock_guard guard(scriptMutex);
        auto found =
            std::find_if(scriptedVolumes.begin(), scriptedVolumes.end(),
                         [&](const ScriptedVolume& v) { return v.mountPoint == canonical; });
        if (found == scriptedVolumes.end()) return EINVAL;
        scriptedVolumes.erase(found);
    }
    ++scriptGeneration;
    return 0;
}

void clearScriptedMounts() {
    {
        std::lock_guard guard(scriptMutex);
        // Clearing an empty table is no change and leaves the generation alone.
        if (scriptedVolumes.empty()) return;
        scriptedVolumes.clear();
    }
    ++scriptGeneration;
}

uint64_t scriptedMountGeneration() {
    return scriptGeneration.load();
}

// A number that was not handed out gives nothing, and so does one whose device is no longer
// mounted.
std::optional<std::string> volumeRoot(VolumeRefNum volume) {
    auto device = deviceFor(volume);
    if (!device) return std::nullopt;
    std::vector<MountedVolume> volumes;
    if (listMountedVolumes(volumes) != 0) return std::nullopt;
    std::optional<std::string> best;
    for (auto& mounted : volumes) {
        // A mount point that cannot be statted has no device and is passed over, rather than
        // failing the whole search.
        if (deviceOfMount(mounted) != device) continue;
        // One device can be mounted in several places; the shortest mount point stands for the
        // volume, and the first listed on equal length.
        if (!best || mounted.mountPoint.size() < best->size()) best = mounted.mountPoint;
    }
    return best;
}

int volumeName(const std::string& path, std::string& out) {
    FileStatus st;
    if (int error = statPath(path, st)) return error;
    auto mount = mountHolding(path);
    if (!mount) return ENODEV;
    out = nameOfMount(*mount);
    return 0;
}

int volumeFreeBytes(const std::string& path, uint64_t& out) {
    struct statvfs fs;
    if (::statvfs(path.c_str(), &fs) != 0) return errno != 0 ? errno : EIO;
    // File systems may reserve blocks for the super-user. f_bfree includes them and f_bavail does
    // not, so each user is told what they can really fill.
    uint64_t blocks = isSuperUser() ? fs.f_bfree : fs.f_bavail;
    // Both counts are in units of f_frsize: 1000 blocks of 4096 bytes are 4096000 bytes.
    out = blocks * fs.f_frsize;
    return 0;
}

// The output is filled only after every lookup has succeeded, so a failure leaves it as it was.
int volumeInfo(VolumeRefNum volume, VolumeInfo& out) {
    auto root = volumeRoot(volume);
    if (!root) return ENOENT;
    auto mount = mountHolding(*root);
    if (!mount) return ENODEV;
    struct statvfs fs;
    if (::statvfs(root->c_str(), &fs) != 0) return errno != 0 ? errno : EIO;
    out.name = nameOfMount(*mount);
    out.root = *root;
    out.maxNameLength = static_cast<uint32_t>(fs.f_namemax);
    // Either sign is enough. A read-only scripted volume shows only in its mount entry, since
    // statvfs describes the file system beneath it.
    out.locked = (fs.f_flag & ST_RDONLY) != 0 || mount->readOnly;
    return 0;
}

void setVolumeUnmounter(std::function<int(const std::string&)> replacement) {
    std::lock_guard guard(registryMutex);
    unmounter = std::move(replacement);
}

int unmountVolume(VolumeRefNum volume) {
    auto root = volumeRoot(volume);
    if (!root) return ENOENT;
    std::function<int(const std::string&)> chosen;
    {
        std::lock_guard guard(registryMutex);
        // Copied out so that it runs without the lock; called under it, a function that asks for a
        // volume number would deadlock.
        chosen = unmounter;
    }
    if (chosen) return chosen(*root);
    // Scripted volumes are only dropped from the list, as the system knows no mount there. For a
    // real volume the devices differ and the system call below is used.
    if (scriptedDeviceHolding(*root) == deviceFor(volume)) return scriptUnmount(*root);
    return ::umount2(root->c_str(), 0) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

namespace {

// A ":" inside a POSIX name is written "/" in a classic path, and back.
std::string swapSeparators(std::string name, char from, char to) {
    for (char& c : name)
        if (c == from) c = to;
    return name;
}

} // namespace

// Turns "/media/disk/a:b/c" on the volume "/media/disk" into "disk:a/b:c". The volume's own root
// becomes "disk:", with its colon kept.
std::optional<std::string> posixToClassicPath(const std::string& path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    auto mount = mountHolding(path);
    if (!mount) return std::nullopt;
    std::string classic = nameOfMount(*mount) + ":";
    std::string rest =
        mount->mountPoint == "/" ? path.substr(1) : path.substr(mount->mountPoint.size());
    size_t start = 0;
    bool first = true;
    while (start <= rest.size()) {
        size_t slash = rest.find('/', start);
        std::string part = rest.substr(start, slash == std::string::npos ? slash : slash - start);
        // Empty parts come from the slash left after the mount point and from doubled or closing
        // slashes; they add no colon.
        if (!part.empty()) {
            if (!first) classic += ':';
            classic += swapSeparators(part, ':', '/');
            first = false;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return classic;
}

std::optional<std::string> classicToPosixPath(const std::string& classic) {
    size_t colon = classic.find(':');
    // A leading colon would mean an empty volume name, so such a path is refused.
    if (classic.empty() || colon == 0) return std::nullopt;
    std::string volumeName = classic.substr(0, colon);
    std::vector<MountedVolume> volumes;
    if (listMountedVolumes(volumes) != 0) return std::nullopt;
    std::optional<std::string> root;
    for (auto& volume : volumes) {
        // Volume names need not be unique; the first one listed is taken.
        if (nameOfMount(volume) == volumeName) {
            root = volume.mountPoint;
            break;
        }
    }
    if (!root) return std::nullopt;
    std::string path = *root;
    // A bare volume name without a colon stands for the volume's root.
    if (colon == std::string::npos) return path;
    size_t start = colon + 1;
    while (start <= classic.size()) {
        size_t next = classic.find(':', start);
        std::string part = classic.substr(start, next == std::string::npos ? next : next - start);
        // Empty parts are dropped, so "disk::a" gives the same path as "disk:a" and a closing
        // colon adds nothing.
        if (!part.empty()) {
            // The root volume's path already ends in a slash, so none is added after it.
            if (path.back() != '/') path += '/';
            path += swapSeparators(part, '/', ':');
        }
        if (next == std::string::npos) break;
        start = next + 1;
    }
    return path;
}

} // namespace plat
