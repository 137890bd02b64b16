/*
 * Keeps a canonical POSIX path in a counted record and runs file system calls on it. Constructors
 * given a path, folder, volume, URL or reference work out a path and pass it to resolve, which
 * makes it canonical and hands a private copy to adopt. Copies of a spec share the record, and the
 * last one to let go frees it. A constructor cannot return a code, so callers look at isValid or
 * the thread's last error. Methods that return a code also store it as the last error.
 */
#include "framework/files/filePath.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Error 0 maps to 0, so callers may pass a platform result straight in, success included.
int32_t failWith(int error) {
    return fileSetError(fileMapErrnoValue(error));
}

// Copies a text with its NUL into a caller's buffer.
int32_t copyOut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return fileSetError(fileErrBadArgument);
    // The NUL needs room too: a name of 5 bytes takes a buffer of 6. A text that does not fit is
    // not cut short; the buffer is left as it was.
    if (text.size() + 1 > size) return fileSetError(fileErrNameTooLong);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return fileSetError(fileErrNone);
}

// A classic relative name or path: ":" separates, "/" stands for ":".
std::string classicNameToPOSIX(const char* name) {
    std::string result(name);
    // Both characters are exchanged in one pass, since two separate replacements would turn the
    // first result back. "a:b/c" becomes "a/b:c".
    for (char& c : result) {
        if (c == ':')
            c = '/';
        else if (c == '/')
            c = ':';
    }
    return result;
}

} // namespace

fileSpec::fileSpec() {
    // An empty spec is not an error, though isValid answers false for it.
    fileSetError(fileErrNone);
}

fileSpec::fileSpec(const char* path, int encoding) {
    // Volume 0 stands for not known yet; getVolume looks it up when asked.
    resolve(path, encoding, 0);
}

fileSpec::fileSpec(const fileSpec& folder, const char* name, int encoding) {
    if (!folder.isValid() || !name ||
        (encoding != fileEncodingPOSIX && encoding != fileEncodingClassic)) {
        fileSetError(fileErrInvalidSpec);
        return;
    }
    std::string joined = folder.path();
    // The root already ends in a slash, so "/" and "tmp" must join to "/tmp" and not "//tmp".
    if (joined.back() != '/') joined += '/';
    joined += encoding == fileEncodingClassic ? classicNameToPOSIX(name) : std::string(name);
    // The name has been converted by now, so the joined path is POSIX whatever the encoding was.
    // The new spec takes over the folder's volume, which spares a lookup if that is already known.
    resolve(joined.c_str(), fileEncodingPOSIX, folder.info_->volume.load());
}

fileSpec::fileSpec(const plat::FileRef& ref) {
    if (!ref.isValid()) {
        fileSetError(fileErrInvalidSpec);
        return;
    }
    resolve(ref.path.c_str(), fileEncodingPOSIX, 0);
    if (!isValid()) fileSetError(fileErrInternal);
}

fileSpec::fileSpec(const plat::FileURLRef& url) {
    if (!url) {
        fileSetError(fileErrInvalidSpec);
        return;
    }
    resolve(url->path().c_str(), fileEncodingPOSIX, 0);
    if (!isValid()) fileSetError(fileErrInternal);
}

fileSpec::fileSpec(plat::VolumeRefNum volume) {
    auto root = plat::volumeRoot(volume);
    if (!root) {
        fileSetError(fileErrInternal);
        return;
    }
    resolve(root->c_str(), fileEncodingPOSIX, volume);
}

fileSpec::fileSpec(plat::VolumeRefNum volume, const char* name, int encoding) {
    auto root = plat::volumeRoot(volume);
    if (!name || !root || (encoding != fileEncodingPOSIX && encoding != fileEncodingClassic)) {
        fileSetError(fileErrInvalidSpec);
        return;
    }
    std::string joined = *root;
    if (joined.back() != '/') joined += '/';
    joined += encoding == fileEncodingClassic ? classicNameToPOSIX(name) : std::string(name);
    resolve(joined.c_str(), fileEncodingPOSIX, volume);
}

fileSpec::fileSpec(const plat::ClassicFileSpec& spec) {
    std::string path;
    if (plat::classicFileSpecPath(spec, path) != 0) {
        fileSetError(fileErrInternal);
        return;
    }
    resolve(path.c_str(), fileEncodingPOSIX, spec.volume);
    if (!isValid()) fileSetError(fileErrInternal);
}

fileSpec::fileSpec(const fileSpec& other) : info_(other.info_) {
    // Only the count goes up; the path text is shared, not copied.
    if (info_) ++info_->useCount;
    fileSetError(fileErrNone);
}

fileSpec& fileSpec::operator=(const fileSpec& other) {
    // Specs that already share a record, self-assignment included, skip the exchange. Otherwise
    // the new record is counted before the old one is let go.
    if (other.info_ != info_) {
        if (other.info_) ++other.info_->useCount;
        release();
        info_ = other.info_;
    }
    fileSetError(fileErrNone);
    return *this;
}

fileSpec::~fileSpec() {
    release();
}

// Takes ownership of `path`, which must come from malloc or strdup because release gives it back
// with free. The record held before is let go first.
void fileSpec::adopt(char* path, int16_t volume) {
    release();
    info_ = new __FileSpecInfo();
    info_->path = path;
    info_->volume = volume;
}

void fileSpec::release() {
    if (info_ && --info_->useCount == 0) {
        std::free(info_->path);
        delete info_;
    }
    info_ = nullptr;
}

// Converts a classic path to POSIX, makes it canonical and stores a copy. The current record is
// replaced only at the very end, so a failure at any step sets the last error and leaves info_ as
// it was.
void fileSpec::resolve(const char* path, int encoding, int16_t volume) {
    if (!path || (encoding != fileEncodingPOSIX && encoding != fileEncodingClassic)) {
        fileSetError(fileErrInvalidSpec);
        return;
    }
    std::string posix = path;
    if (encoding == fileEncodingClassic) {
        auto converted = plat::classicToPosixPath(posix);
        if (!converted) {
            fileSetError(fileErrInternal);
            return;
        }
        posix = *converted;
    }
    int error = 0;
    auto canonical = plat::canonicalPath(posix, error);
    if (!canonical) {
        fileSetError(fileErrInternal);
        return;
    }
    char* stored = ::strdup(canonical->c_str());
    if (!stored) {
        fileSetError(fileErrInternal);
        return;
    }
    adopt(stored, volume);
    fileSetError(fileErrNone);
}

bool fileSpec::isValid() const {
    return info_ && info_->path;
}

// The text belongs to the shared record: callers must not free it, and it lasts only as long as
// some spec still holds that record.
const char* fileSpec::path() const {
    return info_ ? info_->path : nullptr;
}

int32_t fileSpec::useCount() const {
    return info_ ? info_->useCount.load() : 0;
}

// 0 means equal, so the result must not be read as a yes or no. Specs that share a record are
// equal without a look at the text; otherwise "/a/B" and "/a/b" answer fileErrDifferent, even on a
// volume that ignores case.
int32_t fileSpec::compare(const fileSpec& other) const {
    if (!isValid() || !other.isValid()) return fileSetError(fileErrInvalidSpec);
    if (info_ == other.info_) return fileSetError(fileErrNone);
    // Whole paths, byte for byte.
    return fileSetError(std::strcmp(path(), other.path()) == 0 ? fileErrNone : fileErrDifferent);
}

// `out` is emptied before the spec is checked, so an invalid spec leaves an empty reference and
// not an old one.
int32_t fileSpec::getFSRef(plat::FileRef* out) const {
    if (!out) return fileSetError(fileMapStatus(plat::kStatusParam));
    *out = plat::FileRef{};
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    if (plat::makeFileRef(path(), *out) != 0) return fileSetError(fileErrInternal);
    return fileSetError(fileErrNone);
}

// Builds the classic form from the volume, the parent folder's node number and the item's name in
// Mac Roman. The parent folder has to exist; the item itself need not.
int32_t fileSpec::getFSSpec(plat::ClassicFileSpec* out) const {
    if (!out) return fileSetError(fileMapStatus(plat::kStatusParam));
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    std::string own = path();
    std::string parent = plat::dirName(own);
    plat::VolumeRefNum volume = 0;
    int32_t parentId = 0;
    if (own == parent) {
        // The root itself: a volume root named by its volume.
        if (plat::volumeOfPath(own, volume) != 0) return fileSetError(fileErrInternal);
        *out = plat::ClassicFileSpec{};
        out->volume = volume;
        out->parentId = 1;
        return fileSetError(fileErrNone);
    }
    if (plat::folderNodeId(parent, volume, parentId) != 0) {
        plat::FileStatus st;
        // The failed lookup's own error is not passed on. The parent is asked about again, to tell
        // a missing folder (fileErrInternal) from every other trouble (fileErrInvalidSpec).
        return fileSetError(plat::statPath(parent, st) == ENOENT ? fileErrInternal
                                                                 : fileErrInvalidSpec);
    }
    plat::String name = plat::String::fromUTF8(plat::baseName(own));
    size_t converted = 0;
    std::string roman = name.toBytes(plat::Encoding::MacRoman, false, &converted);
    // A name that Mac Roman cannot express in full is refused, not altered. The limit of 255 comes
    // from the single length byte in front of the text.
    if (converted != name.length() || roman.size() > 255) return fileSetError(fileErrInvalidSpec);
    unsigned char pascal[256];
    // "Notes" is stored as the byte 5 followed by its five letters, with no NUL at the end.
    pascal[0] = static_cast<unsigned char>(roman.size());
    std::memcpy(pascal + 1, roman.data(), roman.size());
    int status = plat::makeClassicFileSpec(volume, parentId, pascal, *out);
    // Not found counts as success here, so that a spec can be made for a file yet to be created.
    if (status == plat::kStatusNotFound) status = 0;
    return fileSetError(fileMapStatus(status));
}

int32_t fileSpec::getVolume(plat::VolumeRefNum* out) const {
    if (!out || !isValid()) return fileSetError(fileErrInvalidSpec);
    int16_t cached = info_->volume.load();
    // 0 marks a volume not looked up so far; any other value is answered without asking the system
    // again.
    if (cached == 0) {
        plat::VolumeRefNum found = 0;
        // If the path itself gives no volume, as with a file not made yet, its parent folder is
        // asked instead.
        if (plat::volumeOfPath(path(), found) != 0 &&
            plat::volumeOfPath(plat::dirName(path()), found) != 0)
            return fileSetError(fileErrInvalidSpec);
        // Kept in the shared record, so all copies of this spec profit from the lookup, even
        // though the method is const.
        info_->volume = found;
        cached = found;
    }
    *out = cached;
    return fileSetError(fileErrNone);
}

plat::FileURLRef fileSpec::copyURL() const {
    if (!isValid()) {
        fileSetError(fileErrInvalidSpec);
        return nullptr;
    }
    plat::FileStatus st;
    // A path whose status cannot be read counts as no folder, so a URL is still made for a file
    // that does not exist.
    bool folder = plat::statPath(path(), st) == 0 && st.isFolder;
    fileSetError(fileErrNone);
    return plat::FileURL::fromPath(path(), folder);
}

plat::FileURLRef fileSpec::createURL() const {
    return copyURL();
}

int32_t fileSpec::getName(char* buffer, size_t size) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    return copyOut(plat::baseName(path()), buffer, size);
}

plat::StringRef fileSpec::copyNameString() const {
    if (!isValid()) {
        fileSetError(fileErrInvalidSpec);
        return nullptr;
    }
    fileSetError(fileErrNone);
    return plat::makeString(plat::baseName(path()));
}

// Looks at the last path component alone and leaves the last error untouched. A style that is
// neither POSIX nor classic asks only that the name is not empty.
bool fileSpec::isValidName(int style) const {
    if (!isValid()) return false;
    std::string name = plat::baseName(path());
    if (name.empty()) return false;
    if (style == fileEncodingPOSIX) return name.find(':') == std::string::npos;
    if (style == fileEncodingClassic) return name.find('/') == std::string::npos;
    return true;
}

namespace {

// getPath and getParentPath both end here. The stored path is POSIX already, so only the classic
// form needs a conversion, and that conversion can fail.
int32_t convertedPath(const std::string& posix, int encoding, char* buffer, size_t size) {
    if (encoding == fileEncodingPOSIX) return copyOut(posix, buffer, size);
    if (encoding != fileEncodingClassic) return fileSetError(fileErrInvalidSpec);
    auto classic = plat::posixToClassicPath(posix);
    if (!classic) return fileSetError(fileErrInternal);
    return copyOut(*classic, buffer, size);
}

} // namespace

int32_t fileSpec::getPath(char* buffer, size_t size, int encoding) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    return convertedPath(path(), encoding, buffer, size);
}

int32_t fileSpec::getNativePath(char* buffer, size_t size) const {
    return getPath(buffer, size, fileEncodingPOSIX);
}

int32_t fileSpec::getParentPath(char* buffer, size_t size, int encoding) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    // The root is its own parent, so for "/" this answers the root again.
    return convertedPath(plat::dirName(path()), encoding, buffer, size);
}

int32_t fileSpec::getNativeParentPath(char* buffer, size_t size) const {
    return getParentPath(buffer, size, fileEncodingPOSIX);
}

int32_t fileSpec::getVolumeName(char* buffer, size_t size) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    std::string name;
    if (int error = plat::volumeName(path(), name)) return failWith(error);
    return copyOut(name, buffer, size);
}

// Answers 0 when the item exists and a code when it does not, fileErrNotFound for ENOENT; used as
// a plain condition it reads the wrong way round.
int32_t fileSpec::exists() const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    return failWith(plat::statPath(path(), st));
}

int32_t fileSpec::remove() const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    return failWith(plat::removePath(path()));
}

// Fills six bytes in local time: second, minute, hour, day, month and years since 1980. 5 March
// 2024 at 14:30:15 gives 15, 30, 14, 5, 3, 44.
int32_t fileSpec::getModificationDate(uint8_t out[6]) const {
    if (!out) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    std::time_t when = static_cast<std::time_t>(st.modified);
    std::tm local{};
    if (!::localtime_r(&when, &local)) return fileSetError(fileErrInternal);
    // tm_year counts from 1900, so taking 80 away makes it count from 1980: 2024 is 124 and gives
    // 44.
    int years = local.tm_year - 80;
    out[0] = static_cast<uint8_t>(local.tm_sec);
    out[1] = static_cast<uint8_t>(local.tm_min);
    out[2] = static_cast<uint8_t>(local.tm_hour);
    out[3] = static_cast<uint8_t>(local.tm_mday);
    out[4] = static_cast<uint8_t>(local.tm_mon + 1);
    // The year has one byte, so it is held within its range: anything before 1980 gives 0 and
    // anything after 2235 gives 255.
    out[5] = static_cast<uint8_t>(years <= 0 ? 0 : years > 255 ? 255 : years);
    return fileSetError(fileErrNone);
}

int32_t fileSpec::getSize(uint64_t* out) const {
    if (!out) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    if (!st.isFolder) {
        *out = st.size;
        return fileSetError(fileErrNone);
    }
    // A folder has no single length, so its blocks are counted and taken as 512 bytes each: 24
    // blocks answer 12288. This measures space used, whereas a file answers its own size.
    uint64_t blocks = 0;
    if (int error = plat::treeBlocks(path(), blocks)) return failWith(error);
    *out = blocks * 512;
    return fileSetError(fileErrNone);
}

int32_t fileSpec::getAttributes(uint16_t* out) const {
    if (!out) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    // The bits are gathered here and stored only at the end, so a failure part of the way leaves
    // `out` unchanged.
    uint16_t bits = 0;
    if (st.isFile) bits |= fileAttrFile;
    if (st.isFolder) bits |= fileAttrFolder;
    bool locked = false;
    if (int error = plat::readLocked(path(), locked)) return failWith(error);
    if (locked) bits |= fileAttrLocked;
    plat::FinderInfo info;
    if (int error = plat::readFinderInfo(path(), info)) return failWith(error);
    if (info.flags & plat::kFinderInvisible) bits |= fileAttrInvisible;
    *out = bits;
    return fileSetError(fileErrNone);
}

// A bit that is missing turns its attribute off: 0 unlocks the item and makes it visible. The file
// and folder bits change nothing; they only state which kind the caller expects.
int32_t fileSpec::setAttributes(uint16_t bits) const {
    if ((bits & fileAttrFile) && (bits & fileAttrFolder)) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    // A wrong kind is reported through EEXIST, which becomes fileErrExists: something is there,
    // but of another kind.
    if (((bits & fileAttrFile) && !st.isFile) || ((bits & fileAttrFolder) && !st.isFolder))
        return failWith(EEXIST);
    bool locked = false;
    if (int error = plat::readLocked(path(), locked)) return failWith(error);
    // Unlocking comes before the Finder information is written and locking comes after it, so an
    // item whose lock changes is written while it is unlocked.
    if (!(bits & fileAttrLocked) && locked) {
        if (int error = plat::writeLocked(path(), false)) return failWith(error);
    }
    // Read first and written back whole, so the type, the creator and the other flags survive;
    // only the invisible flag changes.
    plat::FinderInfo info;
    if (int error = plat::readFinderInfo(path(), info)) return failWith(error);
    if (bits & fileAttrInvisible)
        info.flags |= plat::kFinderInvisible;
    else
        info.flags &= static_cast<uint16_t>(~plat::kFinderInvisible);
    if (int error = plat::writeFinderInfo(path(), info)) return failWith(error);
    if ((bits & fileAttrLocked) && !locked) {
        if (int error = plat::writeLocked(path(), true)) return failWith(error);
    }
    return fileSetError(fileErrNone);
}

// 0 means that access is granted; a refusal comes back as a code, EACCES as fileErrAccess.
int32_t fileSpec::checkAccess(int mode) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    return failWith(plat::accessPath(path(), mode));
}

int32_t fileSpec::getPermissions(uint16_t* out) const {
    if (!out) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    *out = static_cast<uint16_t>(st.mode);
    return fileSetError(fileErrNone);
}

int32_t fileSpec::setPermissions(uint16_t mode) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    return failWith(plat::changeMode(path(), mode));
}

int32_t fileSpec::setTypeAndCreator(uint32_t type, uint32_t creator) const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    if (int error = plat::statPath(path(), st)) return failWith(error);
    // Folders are refused with EISDIR, which the caller sees as fileErrNotAvailable.
    if (st.isFolder) return failWith(EISDIR);
    plat::FinderInfo info;
    if (plat::readFinderInfo(path(), info) != 0) return fileSetError(fileErrInternal);
    // Only these two fields are replaced; the flags just read go back unchanged.
    info.type = type;
    info.creator = creator;
    if (plat::writeFinderInfo(path(), info) != 0) return fileSetError(fileErrInternal);
    return fileSetError(fileErrNone);
}

int32_t fileSpec::getTypeAndCreator(uint32_t* type, uint32_t* creator) const {
    if (!type || !creator) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FinderInfo info;
    // Both outputs are written together after a good read, or neither is.
    if (int error = plat::readFinderInfo(path(), info)) return failWith(error);
    *type = info.type;
    *creator = info.creator;
    return fileSetError(fileErrNone);
}

// Makes the file or folder unless it is there already. An existing item of the right kind is a
// success and keeps its attributes, type and creator, whatever was passed. Flags of 0 ask for a
// plain file, and type and creator are not used for a folder.
int32_t fileSpec::create(uint16_t flags, uint32_t type, uint32_t creator) const {
    if (flags == 0) flags = fileAttrFile;
    const bool wantFile = flags & fileAttrFile;
    const bool wantFolder = flags & fileAttrFolder;
    // Equal means both kinds or neither, so fileAttrLocked alone is refused as well.
    if (wantFile == wantFolder) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus st;
    // Any failure of this check leads on to the attempt to create, whose own error is then the one
    // reported.
    if (plat::statPath(path(), st) == 0) {
        if ((wantFile && !st.isFile) || (wantFolder && !st.isFolder)) return failWith(EEXIST);
        return fileSetError(fileErrNone);
    }
    if (wantFolder) {
        if (int error = plat::makeFolder(path(), 0777)) return failWith(error);
        if (int error = plat::statPath(path(), st)) return failWith(error);
    } else {
        int fd = plat::openFile(path(), plat::kOpenWrite | plat::kOpenCreate, 0666);
        if (fd < 0) return failWith(errno);
        int error = plat::statDescriptor(fd, st);
        // The descriptor is closed before the error is looked at, so both outcomes close it.
        plat::closeFile(fd);
        if (error) return failWith(error);
        if (int32_t failed = setTypeAndCreator(type, creator)) {
            // A new file that cannot get its type and creator is taken away again. The first
            // failure is what the caller gets, not the result of the removal.
            plat::removePath(path());
            return fileSetError(failed);
        }
    }
    // Attributes come last because they may lock the item, and the type and creator have to be
    // written before that.
    if (int32_t failed = setAttributes(flags)) {
        plat::removePath(path());
        return fileSetError(failed);
    }
    return fileSetError(fileErrNone);
}

int32_t fileSpec::getFreeSpace(uint64_t* out) const {
    if (!out) return fileSetError(fileErrBadArgument);
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    std::string where = path();
    plat::FileStatus st;
    // An item that cannot be found is replaced by its parent folder, so the space can be asked for
    // before the file is made.
    if (plat::statPath(where, st) != 0) where = plat::dirName(where);
    return failWith(plat::volumeFreeBytes(where, *out));
}

// The current folder belongs to the whole process, so relative paths used by other threads change
// their meaning too.
int32_t fileSpec::setAsCurrentDirectory() const {
    if (!isValid()) return fileSetError(fileErrInvalidSpec);
    return failWith(plat::changeDirectory(path()));
}
