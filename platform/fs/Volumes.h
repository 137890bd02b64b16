#pragma once
// Volumes: the mounted file systems of the mount table, each known by a
// 16-bit reference number that stays the same for the life of the process.
// Tests lay a scripted mount table over the system's: each of its volumes is
// an existing folder that the calls here treat as a file system of its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

using VolumeRefNum = int16_t;

struct MountedVolume {
    std::string mountPoint;
    std::string device;
    std::string fsType;
    bool readOnly = false;
    // A disc or stick the user can take out: its block device is removable,
    // or it is mounted under /media or /run/media.
    bool ejectable = false;
};

// The mount table, in mount order, the scripted volumes last; 0 or errno.
int listMountedVolumes(std::vector<MountedVolume>& out);

// Whether a mount is ejectable: it is mounted under /media or /run/media, or
// its block device (major and minor number; 0, 0 for none) is removable in
// the sysfs tree at `sysRoot` ("/sys"): the device's own "removable", or for
// a partition its disk's.
bool isEjectableMount(const std::string& mountPoint, unsigned major, unsigned minor,
                      const std::string& sysRoot);

// ---- the scripted mount table (tests) ----
// Mounts an existing folder as a volume named like the folder; EEXIST when
// it is mounted already. Unmounting a scripted volume takes it out of the
// table (unless an unmounter is installed).
int scriptMount(const std::string& folder, bool ejectable = true, bool readOnly = false);
int scriptUnmount(const std::string& folder);
void clearScriptedMounts();
// Grows with every change of the scripted table.
uint64_t scriptedMountGeneration();

// The number of the volume holding an existing path; 0 or errno.
int volumeOfPath(const std::string& path, VolumeRefNum& out);
// The root folder of a volume, or nothing for an unknown number.
std::optional<std::string> volumeRoot(VolumeRefNum volume);
// The name of the volume holding an existing path: its mount point's last
// component, or for the root the device's; 0 or errno.
int volumeName(const std::string& path, std::string& out);

// Free bytes of the file system holding the path: the blocks free to the
// super-user when that is who runs us, else those available to all users.
int volumeFreeBytes(const std::string& path, uint64_t& out);

struct VolumeInfo {
    std::string name;
    std::string root;
    uint32_t maxNameLength = 0;
    bool locked = false;
};
// 0 or errno (ENOENT for an unknown number, ENODEV for no file system).
int volumeInfo(VolumeRefNum volume, VolumeInfo& out);

// Unmounts a volume; 0 or errno. Tests replace the unmounter so that no
// real file system is ever taken away.
int unmountVolume(VolumeRefNum volume);
void setVolumeUnmounter(std::function<int(const std::string& mountPoint)> unmounter);

// Classic paths "Volume:folder:name" (a ":" inside a name is written "/").
std::optional<std::string> posixToClassicPath(const std::string& path);
std::optional<std::string> classicToPosixPath(const std::string& classic);

} // namespace plat
