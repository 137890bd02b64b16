// Type, creator, Finder flags and the locked flag, kept in user extended
// attributes: "user.daubery.finderinfo" holds the classic 32-byte Finder
// information (type, creator and flags big-endian at offsets 0, 4 and 8),
// "user.daubery.locked" is present while the object is locked.

#include "platform/fs/FileSystem.h"

#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <strings.h>
#include <sys/xattr.h>

namespace plat {

namespace {

constexpr const char* kFinderInfoName = "user.daubery.finderinfo";
constexpr const char* kLockedName = "user.daubery.locked";
constexpr size_t kFinderInfoSize = 32;

// Callers read either error as "this file system keeps no attributes", which is not a failure as
// long as the object itself exists.
bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// The casts widen each byte before its shift, so a first byte of 0x80 or more does not overflow a
// signed int. The bytes 12 34 56 78 give 0x12345678 on a host of either byte order.
uint32_t readBig32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void writeBig32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Answers 0 when the object can be statted, else the errno. It lets a missing attribute count as
// success while a missing object still gives an error.
int checkExists(const std::string& path) {
    FileStatus st;
    return statPath(path, st);
}

} // namespace

// The result is reset first, so an unset attribute, and an error too, leave the caller with
// default values rather than old ones.
int readFinderInfo(const std::string& path, FinderInfo& out) {
    out = FinderInfo{};
    uint8_t raw[kFinderInfoSize] = {};
    ssize_t got = ::getxattr(path.c_str(), kFinderInfoName, raw, sizeof raw);
    if (got < 0) {
        if (errno == ENODATA || unsupported(errno)) return checkExists(path);
        return errno;
    }
    // A short or foreign value reads as unset.
    if (got != static_cast<ssize_t>(kFinderInfoSize)) return 0;
    out.type = readBig32(raw);
    out.creator = readBig32(raw + 4);
    // The flags are the two bytes at offset 8, high byte first: 0x40 and 0x01 give 0x4001.
    out.flags = static_cast<uint16_t>(raw[8] << 8 | raw[9]);
    return 0;
}

// Replaces the whole 32-byte value, with bytes 10 to 31 written as zero. Where attributes are
// unsupported nothing is stored, yet the answer is 0 if the object exists.
int writeFinderInfo(const std::string& path, const FinderInfo& info) {
    uint8_t raw[kFinderInfoSize] = {};
    writeBig32(raw, info.type);
    writeBig32(raw + 4, info.creator);
    raw[8] = uint8_t(info.flags >> 8);
    raw[9] = uint8_t(info.flags);
    if (::setxattr(path.c_str(), kFinderInfoName, raw, sizeof raw, 0) == 0) return 0;
    if (unsupported(errno)) return checkExists(path);
    return errno;
}

// Only the attribute's presence counts; its value is not looked at, and even an empty one reads as
// locked.
int readLocked(const std::string& path, bool& locked) {
    locked = false;
    char value = 0;
    if (::getxattr(path.c_str(), kLockedName, &value, 1) >= 0) {
        locked = true;
        return 0;
    }
    if (errno == ENODATA || unsupported(errno)) return checkExists(path);
    return errno;
}

int writeLocked(const std::string& path, bool locked) {
    int rc = locked ? ::setxattr(path.c_str(), kLockedName, "1", 1, 0)
                    : ::removexattr(path.c_str(), kLockedName);
    if (rc == 0) return 0;
    // ENODATA comes from removing a flag that was not set, so unlocking an unlocked object
    // succeeds.
    if (errno == ENODATA || unsupported(errno)) return checkExists(path);
    return errno;
}

namespace {

// Guards the two variables below, which are changed together.
std::mutex packageMutex;
std::vector<std::string> packageExtensions;
// Tells a list that is known to be empty from one not yet read from the bundle.
bool packageExtensionsKnown = false;

// CFBundleDocumentTypes entries with LSTypeIsPackage give their
// CFBundleTypeExtensions.
std::vector<std::string> bundlePackageExtensions() {
    // A missing or mistyped step ends the search or skips that entry, so a bundle without document
    // types gives an empty list and no error.
    std::vector<std::string> found;
    auto resources = mainBundleResourcesPath();
    if (!resources) return found;
    PropertyListRead info = readPropertyListFile(dirName(*resources) + "/Info.plist");
    if (!info.value) return found;
    ValueRef types = info.value->get("CFBundleDocumentTypes");
    const Array* list = types ? types->asArray() : nullptr;
    if (!list) return found;
    for (const ValueRef& type : *list) {
        if (!type) continue;
        ValueRef package = type->get("LSTypeIsPackage");
        if (!package || package->asBoolean() != true) continue;
        ValueRef extensions = type->get("CFBundleTypeExtensions");
        const Array* names = extensions ? extensions->asArray() : nullptr;
        if (!names) continue;
        for (const ValueRef& name : *names) {
            const StringRef* text = name ? name->asString() : nullptr;
            if (text && *text) found.push_back((*text)->utf8());
        }
    }
    return found;
}

} // namespace

// The given list stands in place of the bundle's until usePackageExtensionsOfBundle is called; an
// empty list means that no folder is a package.
void setPackageExtensions(std::vector<std::string> extensions) {
    std::lock_guard guard(packageMutex);
    packageExtensions = std::move(extensions);
    packageExtensionsKnown = true;
}

// Only forgets the list; the next isPackage call that gets as far as the list reads the bundle
// again.
void usePackageExtensionsOfBundle() {
    std::lock_guard guard(packageMutex);
    packageExtensions.clear();
    packageExtensionsKnown = false;
}

bool isPackage(const std::string& path) {
    std::string name = baseName(path);
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".app" and "name." are refused,
    // while "a.b.app" gives "app". These tests come before the stat, which costs a system call.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
    FileStatus st;
    if (statPath(path, st) != 0 || !st.isFolder) return false;
    std::string extension = name.substr(dot + 1);
    std::lock_guard guard(packageMutex);
    // Read on first need and under the lock, so threads arriving together wait for one reading
    // instead of each doing their own.
    if (!packageExtensionsKnown) {
        packageExtensions = bundlePackageExtensions();
        packageExtensionsKnown = true;
    }
    return std::any_of(packageExtensions.begin(), packageExtensions.end(),
                       [&](const std::string& known) {
                           return ::strcasecmp(known.c_str(), extension.c_str()) == 0;
                       });
}

} // namespace plat
