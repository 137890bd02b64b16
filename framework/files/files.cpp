#include "framework/files/files.h"

#include "framework/events/wkxToolbox.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "platform/fs/BundlePaths.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"
#include "platform/fs/Volumes.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kFrameworkVersionNeeded = 0x0100;
constexpr uint32_t kMemoryVersionNeeded = 256;
constexpr int32_t kNoCallbackOrPrefix = 9;
constexpr const char* kTempPrefix = "/dbxXXXXXX";

int32_t failWith(int error) {
    return fileSetError(fileMapErrnoValue(error));
}

} // namespace

fileState& fileGlobals() {
    static fileState state;
    return state;
}

int32_t fileStartup() {
    if (wkxToolboxVersion() < kFrameworkVersionNeeded || memGetVersion() < kMemoryVersionNeeded)
        return fileSetError(fileErrNotReady);
    fileState& state = fileGlobals();
    if (state.startCount > 0) {
        ++state.startCount;
        return fileSetError(fileErrNone);
    }
    state = fileState{};
    auto executable = plat::mainBundleExecutablePath();
    if (!executable) return fileSetError(fileErrInternal);
    fileSpec program(executable->c_str(), fileEncodingPOSIX);
    if (!program.isValid()) return fileSetError(fileErrInternal);
    if (int error = plat::changeDirectory(plat::dirName(program.path()))) return failWith(error);
    auto resources = plat::mainBundleResourcesPath();
    if (!resources) return fileSetError(fileErrInternal);
    fileSpec folder(resources->c_str(), fileEncodingPOSIX);
    if (!folder.isValid()) return fileSetError(fileErrInternal);
    if (int32_t missing = folder.exists()) return fileSetError(missing);
    state.baseFolder = folder;
    state.frameworkFolder = folder;
    state.handler = nullptr;
    state.retry = 1;
    state.startCount = 1;
    return fileSetError(fileErrNone);
}

uint16_t fileGetVersion() {
    return fileGlobals().startCount != 0 ? fileLayerVersion : 0;
}

void fileShutdown() {
    fileState& state = fileGlobals();
    if (state.startCount == 0) state = fileState{};
}

// Handles.

fileRec* fileOpen(const fileSpec& spec, uint16_t flags) {
    return spec.open(flags);
}

int32_t fileClose(fileRec* handle) {
    if (!handle) return fileSetError(fileErrNoHandle);
    int32_t result = handle->close();
    delete handle;
    return result;
}

int32_t fileRead(fileRec* handle, void* buffer, int32_t* count) {
    if (!handle) return fileSetError(fileErrNoHandle);
    return handle->read(buffer, count);
}

int32_t fileWrite(fileRec* handle, const void* data, int32_t* count) {
    if (!handle) return fileSetError(fileErrNoHandle);
    return handle->write(data, count);
}

int64_t fileSeek(fileRec* handle, int64_t offset, int origin) {
    if (!handle) {
        fileSetError(fileErrNoHandle);
        return -1;
    }
    return handle->seek(offset, origin);
}

int64_t fileGetLength(fileRec* handle) {
    if (!handle) {
        fileSetError(fileErrNoHandle);
        return -1;
    }
    uint64_t length = 0;
    if (handle->length(&length) != 0) return -1;
    return static_cast<int64_t>(length);
}

int32_t fileSetLength(fileRec* handle, uint64_t length) {
    if (!handle) return fileSetError(fileErrNoHandle);
    return handle->setLength(length);
}

int32_t fileGetSpec(baseRec* handle, fileSpec* out) {
    if (!handle || !handle->isOpen()) return fileSetError(fileErrNoHandle);
    if (!out) return fileSetError(fileErrBadArgument);
    try {
        *out = handle->spec();
    } catch (const memRecException&) {
        return fileErrNotAvailable;
    }
    return fileSetError(fileErrNone);
}

// Specs.

int32_t fileCreate(const fileSpec& spec, uint16_t flags, uint32_t type, uint32_t creator) {
    return spec.create(flags, type, creator);
}

int32_t fileDelete(const fileSpec& spec) {
    return spec.remove();
}

int32_t fileExists(const fileSpec& spec) {
    return spec.exists();
}

int32_t fileGetAttributes(const fileSpec& spec, uint16_t* bits) {
    return spec.getAttributes(bits);
}

int32_t fileCheckAccess(const fileSpec& spec, int mode) {
    return spec.checkAccess(mode);
}

int64_t fileGetSize(const fileSpec& spec) {
    uint64_t size = 0;
    if (spec.getSize(&size) != 0) return -1;
    return static_cast<int64_t>(size);
}

int32_t fileSetCurrentDirectory(const fileSpec& spec) {
    return spec.setAsCurrentDirectory();
}

int32_t fileSetToCurrentDirectory(fileSpec* spec) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    *spec = fileSpec(".", fileEncodingPOSIX);
    return fileSetError(spec->isValid() ? fileErrNone : fileErrInvalidSpec);
}

int32_t fileSetToBaseFolder(fileSpec* spec) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    *spec = fileGlobals().baseFolder;
    return fileSetError(fileErrNone);
}

int32_t fileSetToFrameworkFolder(fileSpec* spec) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    *spec = fileGlobals().frameworkFolder;
    return fileSetError(fileErrNone);
}

int32_t fileSetToTempFolder(fileSpec* spec) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    if (!folder) {
        *spec = fileSpec();
        return failWith(error);
    }
    *spec = fileSpec(folder->c_str(), fileEncodingPOSIX);
    return fileGetLastError();
}

int32_t fileMakeTempFile(fileSpec* spec) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    if (!folder) return failWith(error);
    // The file is made exclusively, so that no one else can take the name
    // between choosing it and using it.
    std::string name = *folder + kTempPrefix;
    if (int failed = plat::makeTempFile(name)) return failWith(failed);
    *spec = fileSpec(name.c_str(), fileEncodingPOSIX);
    return fileGetLastError();
}

// Enumeration.

namespace {

enum class Walk { Files, Folders, FoldersAndPackages };

bool isInvisible(const std::string& path) {
    plat::FinderInfo info;
    return plat::readFinderInfo(path, info) == 0 && (info.flags & plat::kFinderInvisible);
}

// The entry's name, UTF-8, with base letter and mark pairs composed.
void fillName(fileDirEntry& entry, const std::string& name) {
    size_t length = name.size() < sizeof entry.name - 1 ? name.size() : sizeof entry.name - 1;
    // Never cut inside a UTF-8 sequence.
    while (length > 0 && length < name.size() && (name[length] & 0xC0) == 0x80)
        --length;
    std::memcpy(entry.name, name.data(), length);
    entry.name[length] = '\0';
    wkxPrecomposeUTF8(entry.name);
    if (entry.name[0] == '\0') {
        std::memcpy(entry.name, name.data(), length);
        entry.name[length] = '\0';
    }
}

int32_t walkCurrentDirectory(Walk walk, fileEnumCallback callback, void* userData) {
    int error = 0;
    auto cwd = plat::currentDirectory(error);
    if (!cwd) return failWith(error);
    std::vector<plat::DirEntry> entries;
    if (int failed = plat::listFolder(*cwd, entries)) return failWith(failed);
    for (const auto& item : entries) {
        std::string path = *cwd + (cwd->back() == '/' ? "" : "/") + item.name;
        if ((walk == Walk::Files) == item.isFolder) continue;
        if (isInvisible(path)) continue;
        if (walk != Walk::Files && item.name.front() == '.') continue;
        if (walk == Walk::Folders && plat::isPackage(path)) continue;
        fileDirEntry entry{};
        entry.kind = 0;
        fillName(entry, item.name);
        plat::VolumeRefNum volume = 0;
        plat::volumeOfPath(path, volume);
        entry.volume = volume;
        if (!callback) continue;
        if (static_cast<uint16_t>(callback(&entry, userData)) != 0) break;
    }
    return fileSetError(fileErrNone);
}

} // namespace

int32_t fileEnumerateCurrentDirectory(fileEnumCallback callback, void* userData) {
    return walkCurrentDirectory(Walk::Files, callback, userData);
}

int32_t fileEnumerateCurrentSubfolders(fileEnumCallback callback, void* userData,
                                       int includePackages) {
    return walkCurrentDirectory(includePackages ? Walk::FoldersAndPackages : Walk::Folders,
                                callback, userData);
}

int32_t fileEnumerateVolumesNamed(fileVolumeCallback callback, const char* prefix, void* userData) {
    if (!callback || !prefix || prefix[0] == '\0') return kNoCallbackOrPrefix;
    std::vector<plat::MountedVolume> volumes;
    if (int error = plat::listMountedVolumes(volumes)) return failWith(error);
    if (volumes.empty()) return fileSetError(fileErrNone);
    const size_t prefixLength = std::strlen(prefix);
    int32_t status = 0;
    bool matched = false;
    for (const auto& volume : volumes) {
        plat::FileStatus st;
        if (plat::statPath(volume.mountPoint, st) != 0) continue;
        std::string name;
        status = fileMapErrnoValue(plat::volumeName(volume.mountPoint, name));
        if (status != 0 || name.size() < prefixLength || name.compare(0, prefixLength, prefix) != 0)
            continue;
        matched = true;
        fileSpec spec(volume.mountPoint.c_str(), fileEncodingPOSIX);
        if (callback(&spec, userData) != 0) break;
    }
    if (matched || status != 0) return fileSetError(status);
    return fileSetError(fileErrNoVolume);
}

// Volumes.

namespace {

constexpr int32_t kStatusNoSuchVolume = -35;
constexpr int32_t kStatusFileBusy = -47;
constexpr int32_t kStatusAccessDenied = -5000;

// The system status an unmount failure stands for.
int32_t unmountStatus(int error) {
    switch (error) {
    case EBUSY:
        return kStatusFileBusy;
    case EPERM:
    case EACCES:
        return kStatusAccessDenied;
    case ENOENT:
    case EINVAL:
        return kStatusNoSuchVolume;
    default:
        return fileMapErrnoValue(error);
    }
}

} // namespace

int32_t fileGetVolumeInfo(plat::VolumeRefNum volume, fileVolumeInfo* out) {
    if (!out) return fileSetError(fileErrBadArgument);
    plat::VolumeInfo info;
    if (int error = plat::volumeInfo(volume, info)) {
        return fileSetError(error == ENOENT ? fileMapStatus(kStatusNoSuchVolume)
                                            : fileMapErrnoValue(error));
    }
    out->driveNumber = volume;
    std::memset(out->name, 0, sizeof out->name);
    std::strncpy(out->name, info.name.c_str(), sizeof out->name - 1);
    out->maxNameLength = static_cast<int16_t>(info.maxNameLength);
    out->zeroWord = 0;
    out->oneWord = 1;
    out->zeroWord2 = 0;
    out->locked = info.locked ? 1 : 0;
    // The volume parameters' attribute word: none of its bits are known
    // here, so the words read as a plain local volume.
    const uint32_t attributes = 0;
    out->attributeWords[0] = static_cast<int16_t>(attributes & 0x09);
    out->attributeWords[1] = static_cast<int16_t>(attributes & 0x0A);
    out->attributeWords[2] = (attributes & (0x01 | 0x10)) == 0 ? 1 : 0;
    out->attributeWords[3] = static_cast<int16_t>(attributes & 0x12);
    return fileSetError(fileErrNone);
}

int32_t fileGetDriveInfo(int16_t, uint8_t out[520]) {
    if (out) std::memset(out, 0, 520);
    return fileSetError(fileErrUnsupported);
}

plat::VolumeRefNum fileDriveToVolume(int16_t drive) {
    fileSetError(fileErrNone);
    return drive;
}

int32_t fileDriveNoOp(int16_t) {
    return fileSetError(fileErrNone);
}

int32_t fileUnmountVolume(plat::VolumeRefNum volume) {
    fileSpec current;
    fileSetToCurrentDirectory(&current);
    plat::VolumeRefNum currentVolume = 0;
    if (current.isValid() && current.getVolume(&currentVolume) == 0 && currentVolume == volume)
        return fileSetError(fileErrBusy);
    fileVolumeInfo description{};
    int32_t kept = fileGetVolumeInfo(volume, &description);
    for (;;) {
        int error = plat::unmountVolume(volume);
        if (error == 0) return fileSetError(kept);
        int32_t status = unmountStatus(error);
        if (!fileAskRetry(status)) return fileMapStatus(status);
    }
}

int32_t fileUnmountDrive(int16_t number) {
    int error = plat::unmountVolume(number);
    return fileSetError(error == 0 ? 0 : fileMapStatus(unmountStatus(error)));
}

int32_t fileGetFreeBytes(const fileSpec* spec, uint64_t* out) {
    if (!spec) return fileSetError(fileErrInvalidSpec);
    return spec->getFreeSpace(out);
}

int32_t fileGetVolumeName(const fileSpec* spec, char* buffer) {
    if (!buffer) return fileSetError(fileErrBadArgument);
    if (!spec) return fileSetError(fileErrInvalidSpec);
    return spec->getVolumeName(buffer, fileVolumeNameBytes);
}

int32_t fileSpecFromVolume(fileSpec* out, plat::VolumeRefNum volume) {
    if (!out) return fileSetError(fileErrBadArgument);
    fileSpec root(volume);
    if (!root.isValid()) return fileSetError(fileErrInternal);
    *out = root;
    return fileSetError(fileErrNone);
}

int32_t GetFileFSSpec(const fileSpec& spec, plat::ClassicFileSpec* out) {
    constexpr int32_t kOtherFailure = 1;
    if (!out || !spec.isValid()) return kOtherFailure;
    plat::FileURLRef url = spec.copyURL();
    if (!url) return kOtherFailure;
    plat::FileRef ref;
    int error = plat::makeFileRef(url->path(), ref);
    if (error == ENOENT) return fileErrNotFound;
    if (error == ENODEV) return fileErrNoVolume;
    if (error != 0) return kOtherFailure;
    fileSpec existing(ref);
    return existing.getFSSpec(out) == 0 ? 0 : kOtherFailure;
}
