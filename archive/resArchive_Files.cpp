// The archive library over the file layer: the file store, opening by
// path, creating archives, start-up and shut-down, and file range mapping.

#include "archive/resMap.h"

#include "framework/config/profile.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "framework/saving/safeSaving.h"
#include "platform/core/SafeFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/MappedFile.h"

#include <cerrno>

#include <map>

using Guard = std::lock_guard<resLayerLock>;

namespace {

constexpr uint16_t kOpenReadShared = 0x11;
constexpr uint16_t kOpenReadExclusive = 0x41;
constexpr uint16_t kOpenReadWrite = 0x43;
constexpr uint16_t kOpenNewForWriting = 0x202;
constexpr const char* kSystemArchive = "SYSTEM.MAC";
constexpr const char* kSystemArchiveAlt = "SYSTEM.QVK";
constexpr int64_t kPage = 4096;

// An open file of the file layer; reads and writes at offsets, without
// moving the file's position. A temporary file (a sibling being written)
// is removed when it is dropped before taking the archive's place.
class resFileStore : public resStore {
  public:
    resFileStore(fileRec* file, const fileSpec& path, bool temporary = false)
        : file_(file), fd_(file ? file->descriptor() : -1), path_(path), temporary_(temporary) {}
    ~resFileStore() override {
        if (file_) fileClose(file_);
        if (temporary_) plat::removePath(path_.path());
    }
    int32_t read(uint64_t offset, void* buffer, uint32_t count) override {
        return transfer(offset, static_cast<uint8_t*>(buffer), count, plat::readFileAt,
                        fileErrEndOfFile);
    }
    int32_t write(uint64_t offset, const void* data, uint32_t count) override {
        return transfer(offset, static_cast<const uint8_t*>(data), count, plat::writeFileAt,
                        fileErrDiskFull);
    }
    int32_t setLength(uint64_t length) override { return fileSetLength(file_, length); }
    int64_t length() override { return fileGetLength(file_); }
    int32_t sync() override {
        if (!file_) return fileSetError(fileErrNoHandle);
        int error = plat::syncFile(file_->descriptor());
        return error ? fileSetError(fileMapErrnoValue(error)) : 0;
    }
    int32_t close() override {
        int32_t code = fileClose(file_);
        file_ = nullptr;
        fd_ = -1;
        return code;
    }
    std::unique_ptr<resStore> makeSibling(int32_t& code) override;
    int32_t replaceWith(std::unique_ptr<resStore> sibling) override;
    fileRec* file() override { return file_; }
    const fileSpec* path() const override { return &path_; }

  private:
    // Reads or writes at the offset until the whole count is done; a call
    // that moves nothing ends with `stalled`.
    template <typename Byte, typename Op>
    int32_t transfer(uint64_t offset, Byte* p, uint32_t count, Op op, int32_t stalled) {
        if (fd_ < 0) return fileSetError(fileErrNoHandle);
        while (count > 0) {
            int64_t n = op(fd_, p, count, offset);
            if (n < 0) return fileSetError(fileMapErrnoValue(errno));
            if (n == 0) return fileSetError(stalled);
            p += n;
            offset += uint64_t(n);
            count -= uint32_t(n);
        }
        return 0;
    }

    fileRec* file_;
    int fd_;   // the open file's descriptor, asked once
    fileSpec path_;
    bool temporary_;
};

// A temporary file in the archive's folder, named after it; what a crash
// left of an earlier one goes first.
std::unique_ptr<resStore> resFileStore::makeSibling(int32_t& code) {
    plat::removeStaleTemporaries(path_.path());
    std::string name = plat::temporaryPatternFor(path_.path()).string();
    if (int error = plat::makeTempFile(name)) {
        code = fileMapErrnoValue(error);
        return nullptr;
    }
    fileSpec spec(name.c_str(), fileEncodingPOSIX);
    fileRec* file = fileOpen(spec, kOpenReadWrite);
    if (!file) {
        code = fileGetLastError();
        plat::removePath(name);
        return nullptr;
    }
    code = 0;
    return std::make_unique<resFileStore>(file, spec, true);
}

// The new file gets the archive's permissions, type and creator, then
// takes its place (an exchange or a rename); the old file stays open here
// until the archive closes.
int32_t resFileStore::replaceWith(std::unique_ptr<resStore> sibling) {
    auto* other = dynamic_cast<resFileStore*>(sibling.get());
    if (!other || !other->temporary_) return fileSetError(fileErrInvalidArgument);
    uint16_t mode = 0;
    if (path_.getPermissions(&mode) == 0) other->path_.setPermissions(mode & 07777);
    uint32_t type = fileBlankCode, creator = fileBlankCode;
    if (path_.getTypeAndCreator(&type, &creator) == 0 &&
        (type != fileBlankCode || creator != fileBlankCode))
        other->path_.setTypeAndCreator(type, creator);
    if (int32_t code = other->close()) return code;
    if (int32_t code = SafeReplaceFile(other->path_, path_, false)) return code;
    other->temporary_ = false;
    return 0;
}

bool volumeLocked(const fileSpec& path, int32_t& code) {
    plat::VolumeRefNum volume = 0;
    fileVolumeInfo info{};
    code = path.getVolume(&volume);
    if (code == 0) code = fileGetVolumeInfo(volume, &info);
    return code == 0 && info.locked != 0;
}

// Mappings made by fileMapRange, by address.
std::map<const void*, plat::MappedRange>& mappings() {
    static std::map<const void*, plat::MappedRange> table;
    return table;
}

} // namespace

resArchive resOpenArchive(const fileSpec* path, bool readOnly) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    if (!path || !path->isValid()) return resSetError(resErrNullArgument), nullptr;
    for (resMap* m = g.first; m; m = m->next) {
        const fileSpec* open = m->file->path();
        if (open && open->compare(*path) == 0) {
            ++m->openCount;
            resSetError(0);
            return m;
        }
    }
    uint16_t flags = readOnly ? (g.shareReadOnly ? kOpenReadShared : kOpenReadExclusive)
                              : kOpenReadWrite;
    fileRec* file = fileOpen(*path, flags);
    if (!file) return resSetError(resFileFailure(fileGetLastError())), nullptr;
    int32_t code = 0;
    bool locked = volumeLocked(*path, code);
    if (code) {
        fileClose(file);
        return resSetError(resFileFailure(code)), nullptr;
    }
    return resOpenStore(std::make_unique<resFileStore>(file, *path), readOnly || locked);
}

int32_t resCreateArchive(const fileSpec* path) {
    Guard guard(resLock());
    if (!path || !path->isValid()) return resSetError(resErrNullArgument);
    fileRec* file = fileOpen(*path, kOpenNewForWriting);
    if (!file) return resSetError(resFileFailure(fileGetLastError()));
    std::vector<uint8_t> empty = resEmptyArchive();
    int32_t count = int32_t(empty.size());
    int32_t code = fileWrite(file, empty.data(), &count);
    if (code == 0 && count != int32_t(empty.size())) code = resErrBusy;
    int32_t closed = fileClose(file);
    if (code == 0) code = closed;
    return resSetError(code);
}

// The global helpers' resource source (LoadResourceHandle): a resource of
// any open archive, its data detached for the caller.
memObject* resLoadDetached(uint32_t type, uint16_t id) {
    Guard guard(resLock());
    resObject found = resFind(type, id, nullptr);
    if (!resIsValid(found)) return nullptr;
    memObject* data = resLoad(found, false);
    if (!data) return nullptr;
    memObject* detached = resDetachData(found, nullptr);
    return detached == resBadData ? nullptr : detached;
}


int32_t resStartup() {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    if (g.started) return resSetError(0);
    if (profileGetVersion() < resNeedsProfileVersion) return resSetError(resErrNotStarted);
    g = resArchiveGlobals{};
    uint16_t share = 1;
    if (profileGetBool(nullptr, "Resource", "fShareReadOnly", &share) == 0) g.shareReadOnly = share;
    g.scratch = memAllocHandle(0);
    if (!g.scratch) return resSetError(memGetLastError());
    g.started = true;
    SetResourceHandleSource(resLoadDetached);

    fileSpec folder;
    fileSetToFrameworkFolder(&folder);
    if (folder.isValid()) {
        fileSpec system(folder, kSystemArchive, fileEncodingPOSIX);
        resArchive found = system.isValid() && system.exists() == 0
                               ? resOpenArchive(&system, true)
                               : nullptr;
        if (!found) {
            fileSpec alt(folder, kSystemArchiveAlt, fileEncodingPOSIX);
            if (alt.isValid() && alt.exists() == 0) found = resOpenArchive(&alt, true);
        }
        g.system = found;
    }
    return resSetError(0);
}

void resShutdown() {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    if (!g.started) {
        resSetError(0);
        return;
    }
    if (g.system) resCloseArchive(g.system, false, true);
    while (g.first)
        resCloseArchive(g.first, false, true);
    memFreeHandle(g.scratch);
    g.scratch = nullptr;
    g.started = false;
    SetResourceHandleSource(nullptr);
}

void* fileMapRange(fileRec* file, uint32_t* length, int64_t* offset) {
    Guard guard(resLock());
    if (!length || !offset || *length == 0 || *offset < 0) {
        fileSetError(resErrNullArgument);
        return nullptr;
    }
    if (!file || !file->isOpen()) {
        fileSetError(fileErrNoHandle);
        return nullptr;
    }
    // Whole pages from the page that holds the offset, one page more.
    int64_t start = *offset / kPage * kPage;
    uint64_t grown = uint64_t(*length) + uint64_t(*offset - start);
    uint64_t pages = grown / kPage + 1;
    if (pages * kPage > UINT32_MAX) {
        fileSetError(fileErrInvalidArgument);
        return nullptr;
    }
    // Only what the file holds is mapped: a range past its end is refused,
    // and the page beyond the range only as far as the file goes, so that
    // the length given back can all be read.
    uint64_t fileLength = 0;
    if (file->length(&fileLength) != 0 || uint64_t(*offset) + *length > fileLength) {
        fileSetError(fileErrInvalidArgument);
        return nullptr;
    }
    uint64_t mapLength = std::min<uint64_t>(pages * kPage, fileLength - uint64_t(start));
    plat::MappedRange range;
    if (int error = range.map(file->descriptor(), uint64_t(start), size_t(mapLength))) {
        fileSetError(fileMapErrnoValue(error));
        return nullptr;
    }
    const void* address = range.bytes().data();
    *offset = start;
    *length = uint32_t(mapLength);
    mappings().emplace(address, std::move(range));
    fileSetError(0);
    return const_cast<void*>(address);
}

int32_t fileUnmapRange(void* address, uint32_t /*length*/) {
    Guard guard(resLock());
    auto it = mappings().find(address);
    if (it == mappings().end()) return fileSetError(fileErrInvalidArgument);
    mappings().erase(it);
    return fileSetError(0);
}
