/*
 * Finds a file name that is free in a folder, and finds how the file system spells a given name.
 * The first reduces a name to its stem, then tries numbers against the caller's test and the disk
 * in strides of 8, stepping in ones from the last taken number once a stride beyond 8 lands free.
 * The second makes a throwaway file and reads its entry back.
 */
#include "framework/saving/uniqueNames.h"

#include "framework/files/files.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserFolders.h"

#include <cstdio>

namespace {

constexpr size_t kMaxNameUnits = 254;
constexpr uint64_t kMaxCandidate = 1000000000;

// UTF-16 units of one UTF-8 sequence starting with this byte.
size_t unitsOfLead(unsigned char lead) {
    // A four-byte sequence lies beyond U+FFFF and takes a surrogate pair.
    return lead >= 0xF0 ? 2 : 1;
}
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text)
        if (!isContinuation(c)) units += unitsOfLead(c);
    return units;
}

// Drops whole characters from the end until `units` UTF-16 units are gone.
void dropUnits(std::string& text, size_t units) {
    size_t dropped = 0;
    while (!text.empty() && dropped < units) {
        size_t start = text.size() - 1;
        while (start > 0 && isContinuation(text[start]))
            --start;
        // This can overshoot: asked for 2, a last letter and the emoji before it make 3.
        dropped += unitsOfLead(static_cast<unsigned char>(text[start]));
        text.erase(start);
    }
}

// Cuts to at most `bytes` bytes without splitting a character.
void cutBytes(std::string& text, size_t bytes) {
    if (text.size() <= bytes) return;
    // Cutting aé to 2 bytes would split the é, so the cut moves back and leaves a.
    while (bytes > 0 && isContinuation(text[bytes]))
        --bytes;
    text.erase(bytes);
}

} // namespace

int32_t MakeUniqueFileName(const fileSpec& folder, std::string& name, const std::string& extension,
                           fileSpec* outSpec, size_t maxLength, const UniqueNameTest& test,
                           bool startWithNumber) {
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) return fileSetError(1);
    if (!extension.empty() && base.size() >= extension.size()) {
        // A dot within the extension's length of the end starts the part to drop: photo.jpg loses
        // .jpg, and photo.gif loses .gif too when .jpg is asked for.
        size_t dot = base.find('.', base.size() - extension.size());
        if (dot != std::string::npos) base.erase(dot);
    }
    if (utf16Length(base) + extension.size() > kMaxNameUnits) dropUnits(base, 2);
    // photo12 becomes photo, so a number added later does not give photo121.
    while (!base.empty() && base.back() >= '0' && base.back() <= '9')
        base.pop_back();

    uint64_t number = startWithNumber ? 1 : 0;
    uint64_t lastTaken = 0;
    bool stepping = false; // back from the last taken number, one by one
    for (; number < kMaxCandidate;) {
        // Number 0 means no digits, unless the stem is empty and would leave a bare extension.
        std::string digits = number == 0 ? (base.empty() ? "0" : "") : std::to_string(number);
        std::string stem = base;
        // The limit leaves the extension out: with maxLength 32 and digits 12, the stem keeps at
        // most 29 bytes.
        if (maxLength > 0)
            cutBytes(stem, maxLength - 1 > digits.size() ? maxLength - 1 - digits.size() : 0);
        std::string candidate = stem + digits + extension;
        fileSpec spec(folder, candidate.c_str(), fileEncodingPOSIX);
        if (!spec.isValid()) return fileGetLastError() ? fileGetLastError() : fileErrInvalidSpec;
        // A 0 from the test rejects the number without a look at the disk.
        if (test && test(spec, candidate) == 0) {
            ++number;
            continue;
        }
        int32_t exists = fileExists(spec);
        if (exists == fileErrNotFound) {
            if (stepping || number <= 8) {
                name = stem + digits;
                if (outSpec) *outSpec = spec;
                return fileSetError(0);
            }
            // With photo and photo1 to photo10 taken, 0 and 8 are found taken and 16 free;
            // stepping then runs from 9 and ends at photo11.
            stepping = true;
            number = lastTaken + 1;
            continue;
        }
        if (exists != 0) return exists;
        if (stepping) {
            ++number;
        } else {
            lastTaken = number;
            number += 8;
        }
    }
    return fileSetError(fileErrExists);
}

plat::StringRef GetStoredFileName(const plat::StringRef& name) {
    if (!name || name->length() >= 256 || name->length() == 0) return name;
    std::string utf8 = name->utf8();
    // Only a plain name: nothing may reach outside the temporary folder.
    if (utf8.find('/') != std::string::npos || utf8.find('\0') != std::string::npos ||
        utf8 == "." || utf8 == "..")
        return name;
    int error = 0;
    auto folder = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    if (!folder) return name;
    std::string path = *folder + "/" + utf8;
    // Exclusive, so an existing file of that name is not opened, nor deleted at the end.
    int fd = plat::openFile(path, plat::kOpenWrite | plat::kOpenExclusive, 0600);
    if (fd < 0) return name;
    plat::closeFile(fd);
    // The entry the folder lists for it, as the file system spelled it.
    plat::StringRef stored = name;
    std::vector<plat::DirEntry> entries;
    plat::FileStatus made;
    if (plat::statPath(path, made) == 0 && plat::listFolder(*folder, entries) == 0) {
        for (const plat::DirEntry& entry : entries) {
            plat::FileStatus st;
            // Matched by identity, since the listed spelling may differ from the one asked for.
            if (plat::statPath(*folder + "/" + entry.name, st) == 0 && st.inode == made.inode &&
                st.device == made.device) {
                stored = plat::makeString(entry.name);
                break;
            }
        }
    }
    plat::removePath(path);
    return stored;
}
