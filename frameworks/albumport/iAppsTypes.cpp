/*
 * Small helpers the import code leans on: typed exceptions, tolerant readers of property-list
 * values, text and path utilities, and the loading of library files. The readers answer a null
 * value with nothing rather than raising, so lookups can be chained without a check at each step.
 * Loading runs from a path to bytes to a checked property list, and a refusal at any of these
 * stages comes back as null.
 */
#include "frameworks/albumport/iAppsTypes.h"

#include "platform/core/foundation/Exception.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace iApps {

// The failed condition goes into the message, while the place travels separately in the
// exception's dictionary under "File" and "Line". Control never returns to the caller.
void raiseAssertion(const char* condition, const char* file, int line) {
    auto info = plat::Value::dictionary();
    info->set("File", plat::Value::string(std::string_view(file)));
    info->set("Line", plat::Value::integer(line));
    throw plat::Exception("NSInternalInconsistencyException",
                          std::string("Invalid parameter not satisfying: ") + condition, info);
}

void raise(const std::string& reason) {
    throw plat::Exception("NSGenericException", reason);
}

// The pointer holds no reference of its own, so the caller must keep the value while using it.
const plat::Dictionary* dictionaryOf(const plat::ValueRef& value) {
    return value ? value->asDictionary() : nullptr;
}

const plat::Array* arrayOf(const plat::ValueRef& value) {
    return value ? value->asArray() : nullptr;
}

std::optional<std::string> textOf(const plat::ValueRef& value) {
    if (!value) return std::nullopt;
    return value->asUTF8();
}

std::optional<std::string> textAt(const plat::ValueRef& dictionary, std::string_view key) {
    return dictionary ? textOf(dictionary->get(key)) : std::nullopt;
}

std::optional<bool> truthOf(const plat::ValueRef& value) {
    if (!value) return std::nullopt;
    if (auto flag = value->asBoolean()) return flag;
    if (auto number = value->asReal()) return *number != 0;
    return std::nullopt;
}

std::optional<std::string> replacingOccurrences(const std::string& text, const std::string& from,
                                                const std::string& to) {
    // An empty pattern is found at every position without moving the search on, so the loop below
    // would never end.
    if (from.empty()) return std::nullopt;
    size_t at = text.find(from);
    if (at == std::string::npos) return std::nullopt;
    std::string out;
    size_t start = 0;
    while (at != std::string::npos) {
        out.append(text, start, at - start);
        out += to;
        // The search resumes behind the match in the original text, so inserted text is never
        // searched again: "aaa" with "aa" replaced by "b" gives "ba".
        start = at + from.size();
        at = text.find(from, start);
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string expandTilde(const std::string& path) {
    // With HOME set to "/home/u", "~/a" becomes "/home/u/a"; "~bob/a" names another user's folder
    // and is returned unchanged.
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + path.substr(1);
}

bool isReadableItem(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

bool isReadableFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and a folder does not.
    return isReadableItem(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace iApps

#include "platform/core/PropertyList.h"
#include "platform/core/SafeFile.h"

namespace iApps {
namespace {

bool isUTF8(std::span<const uint8_t> bytes) {
    const uint8_t* p = bytes.data();
    const uint8_t* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            // The mask picks the top bit of each of the eight bytes; if one is set, the bytes are
            // decoded singly below.
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p >= end) break;
        const uint8_t c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        uint32_t min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        // Keeps the lead byte's payload bits. For E2 82 AC, extra is 2, the mask is 0x0F and the
        // code grows from 2 to 0x82 to 0x20AC.
        uint32_t code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, below 0x80), surrogates and codes past the
        // Unicode range.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

plat::ValueRef parseLibraryBytes(std::span<const uint8_t> bytes) {
    // The signature is itself plain ASCII, so the UTF-8 check alone would not reliably turn a
    // binary list away.
    const bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
    if (binary || bytes.size() > kLibraryFileMaxBytes || !isUTF8(bytes)) return nullptr;
    auto read = plat::readPropertyList(bytes);
    return read.status == plat::kStatusOK ? read.value : nullptr;
}

plat::ValueRef readLibraryFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (plat::readWholeFile(path, kLibraryFileMaxBytes, &bytes) != plat::kStatusOK) return nullptr;
    return parseLibraryBytes(bytes);
}

} // namespace iApps
