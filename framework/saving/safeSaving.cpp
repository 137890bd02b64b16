/*
 * Puts newly written data in a file's place by swap, rename or copy. SafeReplaceFile swaps the two
 * files' data when both sit on one volume that passes a live trial, and otherwise hands over to
 * ReplaceFile, which tries a rename and falls back on a mapped copy for another volume or, if
 * asked, a busy file. Error numbers from the platform are turned into file codes on the way out.
 * Named steps ask a shared test hook first; the hook, the free-space query and the trial results
 * live in function-local statics.
 */
#include "framework/saving/safeSaving.h"

#include "framework/files/files.h"
#include "framework/saving/safeWrite.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/MappedFile.h"
#include "platform/fs/Volumes.h"

#include <cerrno>
#include <map>
#include <mutex>

namespace {

constexpr uint16_t kOpenReadOnly = 0x0001;

// Built at first use, so a setter called during another file's static initialisation still finds a
// finished object.
FreeSpaceQuery& freeSpaceQuery() {
    static FreeSpaceQuery query;
    return query;
}

SaveFaultHook& faultHook() {
    static SaveFaultHook hook;
    return hook;
}

int fault(const char* step) {
    return faultHook() ? faultHook()(step) : 0;
}

int32_t freeBytes(const fileSpec& where, uint64_t* out) {
    if (freeSpaceQuery()) return freeSpaceQuery()(where, out);
    return where.getFreeSpace(out);
}

// Renames and copies report bad names and arguments as one code.
int32_t replaceError(int error) {
    if (error == EINVAL || error == ENAMETOOLONG) return fileSetError(fileErrInvalidArgument);
    return fileSetError(fileMapErrnoValue(error));
}

// The code must be tested before the result is used: on failure the spec is merely a default-built
// one.
fileSpec parentOf(const fileSpec& spec, int32_t* code) {
    char parent[4096];
    *code = spec.getParentPath(parent, sizeof parent, fileEncodingPOSIX);
    return *code == 0 ? fileSpec(parent, fileEncodingPOSIX) : fileSpec();
}

// The second pair of lookups fills in the device of whichever path was settled on, the file or,
// when it is missing, its folder. Failure counts as different volumes, which steers
// SafeReplaceFile to ReplaceFile.
bool sameVolume(const fileSpec& a, const fileSpec& b) {
    plat::FileStatus sa, sb;
    std::string pa = a.path(), pb = b.path();
    if (plat::statPath(pa, sa) != 0) pa = plat::dirName(pa);
    if (plat::statPath(pb, sb) != 0) pb = plat::dirName(pb);
    if (plat::statPath(pa, sa) != 0 || plat::statPath(pb, sb) != 0) return false;
    return sa.device == sb.device;
}

int renameSpec(const fileSpec& from, const fileSpec& to) {
    if (int error = fault("rename")) return error;
    return plat::renamePath(from.path(), to.path());
}

int removeFile(const fileSpec& spec) {
    if (int error = fault("delete")) return error;
    return plat::removePath(spec.path());
}

// The source's bytes into a temporary file in the destination's folder,
// flushed, then renamed over the destination.
int32_t copyOver(const fileSpec& source, const fileSpec& destination) {
    fileRec* file = fileOpen(source, kOpenReadOnly);
    if (!file) return fileSetError(1);
    int64_t length = fileGetLength(file);
    plat::MappedRange range;
    // An empty source reaches neither the hook nor the mapping and ends with 1.
    int error = length > 0 ? fault("map") : 0;
    if (length <= 0 || error || range.map(file->descriptor(), 0, size_t(length)) != 0) {
        fileClose(file);
        return fileSetError(1);
    }
    // The bytes are read straight from the mapping, so it must stay until the write has returned.
    // A non-zero fault replaces the write altogether.
    int32_t code = WriteBytesSafely(destination.path(), range.bytes().data(), range.bytes().size(),
                                    fault("write"));
    range.unmap();
    fileClose(file);
    return fileSetError(code);
}

} // namespace

void SetFreeSpaceQueryForTesting(FreeSpaceQuery query) {
    freeSpaceQuery() = std::move(query);
}
void SetSaveFaultHookForTesting(SaveFaultHook hook) {
    faultHook() = std::move(hook);
}

bool CanWriteFile(const fileSpec& spec) {
    plat::VolumeRefNum volume = 0;
    fileVolumeInfo info{};
    if (spec.getVolume(&volume) != 0 || fileGetVolumeInfo(volume, &info) != 0) return false;
    if (info.locked) return false;
    int32_t code = 0;
    // The folder must be writable even for an existing file, since replacing it makes or renames
    // entries there.
    fileSpec folder = parentOf(spec, &code);
    if (code != 0 || folder.checkAccess(fileAccessWrite) != 0) return false;
    int32_t exists = fileExists(spec);
    if (exists == fileErrNotFound) return true;
    if (exists != 0) return false;
    uint16_t attributes = 0;
    if (spec.checkAccess(fileAccessWrite) != 0 || spec.getAttributes(&attributes) != 0)
        return false;
    return (attributes & fileAttrFile) && !(attributes & fileAttrLocked);
}

int32_t CheckDiskSpaceForCopy(const fileSpec& source, const fileSpec& destination,
                              bool sameFolder) {
    int32_t code = 0;
    fileSpec sourceFolder = parentOf(source, &code);
    if (code) return code;
    fileSpec destinationFolder = parentOf(destination, &code);
    if (code) return code;
    // A source of 100000 bytes needs 116384, and the first test below wants more free than that,
    // not just as much. The flag alone does not waive the source's size: the two folders are
    // compared as well.
    uint64_t needed = kCopySpareBytes;
    if (!(sameFolder && sourceFolder.compare(destinationFolder) == 0)) {
        int64_t size = fileGetSize(source);
        if (size < 0) return fileGetLastError();
        needed += uint64_t(size);
    }
    uint64_t available = 0;
    if ((code = freeBytes(destination, &available)) != 0) return code;
    if (needed < available) return fileSetError(0);
    uint16_t attributes = 0;
    if (destination.exists() == 0 && destination.getAttributes(&attributes) == 0 &&
        (attributes & fileAttrFile)) {
        int64_t replaced = fileGetSize(destination);
        if (replaced > 0 && needed < available + uint64_t(replaced)) return fileSetError(0);
    }
    return fileSetError(fileErrDiskFull);
}

bool VolumeSupportsExchange(const fileSpec& spec) {
    if (!spec.isValid()) return false;
    plat::VolumeRefNum volume = 0;
    if (spec.getVolume(&volume) != 0) return false;
    static std::mutex mutex;
    static std::map<plat::VolumeRefNum, bool> known;
    // Held through the trial as well, so two threads do not test one volume at once and the map is
    // not read while it changes.
    std::lock_guard<std::mutex> guard(mutex);
    auto it = known.find(volume);
    if (it != known.end()) return it->second;

    // Try it on two fresh files beside the file.
    std::string folder = plat::dirName(spec.path());
    std::string a = folder + "/.exchange-a-XXXXXX", b = folder + "/.exchange-b-XXXXXX";
    bool madeA = plat::makeTempFile(a) == 0, madeB = plat::makeTempFile(b) == 0;
    bool supported = madeA && madeB && plat::exchangePaths(a, b) == 0;
    if (madeA) plat::removePath(a);
    if (madeB) plat::removePath(b);
    // Remembered only when both files could be made: a folder that refuses them says nothing of
    // the volume, so a later call tries again.
    if (madeA && madeB) known[volume] = supported;
    return supported;
}

int32_t CopyFileContents(const fileSpec& source, const fileSpec& destination) {
    int32_t same = source.compare(destination);
    // Only two distinct files go on. The same file under both specs gives 0 with nothing done, and
    // a comparison that failed gives its own code.
    if (same != fileErrDifferent) return fileSetError(same);
    return copyOver(source, destination);
}

int32_t ReplaceFile(const fileSpec& source, const fileSpec& destination, bool copyWhenBusy) {
    int32_t same = source.compare(destination);
    if (same != fileErrDifferent) return fileSetError(same);
    if (int32_t code = fileExists(source)) return code;

    // One rename puts the new file in place; the old one is only unlinked
    // by it, once the new data is there.
    int error = renameSpec(source, destination);
    if (error == 0) return fileSetError(0);
    if ((error == EBUSY || error == ETXTBSY) && copyWhenBusy)
        return CopyFileContents(source, destination);
    if (error != EXDEV) return replaceError(error);

    // Another volume: copy next to the destination, then drop the source.
    if (int32_t code = copyOver(source, destination)) return code;
    if (int failed = removeFile(source)) return replaceError(failed);
    return fileSetError(0);
}

int32_t SafeReplaceFile(const fileSpec& source, const fileSpec& destination, bool copyWhenBusy) {
    // Invalid specs skip this branch so that each gets its own code below.
    if (source.isValid() && destination.isValid() &&
        (!sameVolume(source, destination) || !VolumeSupportsExchange(source) ||
         !VolumeSupportsExchange(destination)))
        return ReplaceFile(source, destination, copyWhenBusy);
    if (!source.isValid()) return fileSetError(1);
    if (!destination.isValid()) return fileSetError(fileErrInvalidSpec);
    int32_t same = source.compare(destination);
    if (same != fileErrDifferent) return fileSetError(same);
    if (fileExists(source) == fileErrNotFound) return fileSetError(fileErrNotFound);
    const bool made = fileExists(destination) == fileErrNotFound;
    // An exchange needs a file on both sides, so a new destination starts as an empty one.
    if (made) {
        if (int32_t code = fileCreate(destination, fileAttrFile, fileBlankCode, fileBlankCode))
            return code;
    }
    int error = fault("exchange");
    if (!error) error = plat::exchangePaths(source.path(), destination.path());
    if (error) {
        // The empty file made for the exchange must not stand in for the
        // document that was never saved.
        if (made) plat::removePath(destination.path());
        return replaceError(error);
    }

    // The source path now holds the old data.
    int failed = removeFile(source);
    if (failed == 0) return fileSetError(0);
    // A second try through the file layer; the hook can block it so that tests reach the swap
    // back.
    if (fault("cleanup") == 0 && fileDelete(source) == 0) return fileSetError(0);
    // It cannot go: put the old data back where it was.
    plat::exchangePaths(source.path(), destination.path());
    // The first removal's error is reported, whatever the second try met.
    return replaceError(failed);
}
