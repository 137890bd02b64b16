#include "framework/config/profile.h"

#include "framework/config/shellServices.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "framework/text/tString.h"
#include "platform/fs/FileSystem.h"

#include <cstdlib>
#include <cstring>

struct profileCached {
    profileCached() = default;
    profileCached(const profileCached&) = delete;
    profileCached& operator=(const profileCached&) = delete;
    ~profileCached() { watch(-1); }

    // Keeps a handle on the file just read or written, so that a lookup can
    // tell whether it still exists without looking its path up.
    void watch(int handle) {
        if (file >= 0) plat::closeFile(file);
        file = handle;
    }
    // Whether the file it was read from still exists.
    bool stillExists() const {
        plat::FileStatus status;
        if (file >= 0 && plat::statDescriptor(file, status) == 0) return status.links > 0;
        return spec.exists() == 0;
    }

    profileCached* prev = nullptr;
    profileCached* next = nullptr;
    fileSpec spec;
    uint16_t writeThrough = 1;
    uint16_t dirty = 0;
    profileText text;
    int file = -1;
};

// profileWrite.cpp: replaces a file safely; the platform's status.
int32_t profileReplaceFile(const char* path, const std::string& text);

namespace {

constexpr size_t kNumberBuffer = 64;

struct profileState {
    int32_t lastError = 0;
    uint16_t started = 0;
    fileSpec defaultFile;
    profileCached* head = nullptr;
};

profileState& state() {
    static profileState s;
    return s;
}

int32_t setError(int32_t code) { return state().lastError = code; }

void drop(profileCached* entry) {
    profileState& s = state();
    if (entry->prev) entry->prev->next = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    if (s.head == entry) s.head = entry->next;
    delete entry;
}

int32_t readFile(const fileSpec& spec, std::string& bytes) {
    int64_t size = fileGetSize(spec);
    if (size < 0) {
        int32_t code = fileGetLastError();
        return code == fileErrNotFound ? profileErrNoFile : code;
    }
    if (size > int64_t(profileMaxText)) return profileErrTooLarge;
    fileRec* file = fileOpen(spec, fileOpenRead);
    if (!file) return fileGetLastError();
    bytes.assign(size_t(size), '\0');
    size_t got = 0;
    int32_t code = 0;
    while (got < bytes.size()) {
        int32_t n = int32_t(bytes.size() - got);
        code = fileRead(file, bytes.data() + got, &n);
        if (code || n <= 0) break;
        got += size_t(n);
    }
    int32_t closed = fileClose(file);
    bytes.resize(got);
    return code ? code : closed;
}

// The whole text replaces the file safely: a temporary file in the same
// folder, flushed, renamed over the old one. The Finder type and creator
// are carried over to the new file.
int32_t writeFile(profileCached& entry) {
    if (!entry.spec.isValid()) return fileErrInvalidSpec;
    uint32_t type = fileBlankCode, creator = fileBlankCode;
    bool stamped = entry.spec.getTypeAndCreator(&type, &creator) == 0 &&
                   (type != fileBlankCode || creator != fileBlankCode);
    const std::string& text = entry.text.text();
    int32_t status = profileReplaceFile(entry.spec.path(), text);
    if (status != 0) return fileSetError(fileMapStatus(status));
    entry.watch(plat::openPathHandle(entry.spec.path()));   // the new file
    if (stamped) entry.spec.setTypeAndCreator(type, creator);
    return fileSetError(0);
}

int32_t writeIfDirty(profileCached& entry) {
    if (!entry.dirty) return 0;
    int32_t code = writeFile(entry);
    if (code == 0) entry.dirty = 0;
    return code;
}

int32_t load(const fileSpec* given, profileCached*& out) {
    out = nullptr;
    profileState& s = state();
    const fileSpec& spec = given ? *given : s.defaultFile;
    for (profileCached* e = s.head; e; e = e->next) {
        int32_t code = e->spec.compare(spec);
        if (code == fileErrDifferent) continue;
        if (code) return code;
        // A file deleted behind the cache's back is read again.
        if (!e->stillExists()) {
            drop(e);
            break;
        }
        out = e;
        return 0;
    }
    std::string bytes;
    if (int32_t code = readFile(spec, bytes)) return code;
    if (int32_t code = profileText::prepare(bytes)) return code;
    auto* entry = new (std::nothrow) profileCached;
    if (!entry) return memErrNoMemory;
    entry->spec = spec;
    entry->text = profileText(std::move(bytes));
    entry->watch(plat::openPathHandle(spec.path()));
    entry->next = s.head;
    if (s.head) s.head->prev = entry;
    s.head = entry;
    out = entry;
    return 0;
}

// Reads a value for the typed readers into a 64-byte buffer; a cut value
// still converts.
int32_t readValue(const fileSpec* spec, const char* section, const char* key, char* buffer) {
    int32_t code = profileGetString(spec, section, key, buffer, kNumberBuffer, nullptr);
    return code == profileErrTooLarge ? 0 : code;
}

template <typename T, typename Wide>
int32_t getNumber(const fileSpec* spec, const char* section, const char* key, T* out, T minimum,
                  T maximum, Wide (*convert)(const char*, char**, int)) {
    char buffer[kNumberBuffer];
    if (int32_t code = readValue(spec, section, key, buffer)) return code;
    char* end = nullptr;
    Wide value = convert(buffer, &end, 0);
    if (end == buffer || value < Wide(minimum) || value > Wide(maximum))
        return setError(profileErrBadValue);
    if (out) *out = T(value);
    return setError(0);
}

} // namespace

int32_t profileStartup() {
    profileState& s = state();
    if (s.started) return setError(0);
    if (wkxToolboxVersion() < profileLayerVersion || memGetVersion() < profileLayerVersion ||
        fileGetVersion() < profileLayerVersion)
        return setError(profileErrNotReady);
    while (s.head)
        drop(s.head);
    s = profileState{};
    fileSpec folder;
    fileSetToFrameworkFolder(&folder);
    s.defaultFile = fileSpec(folder, profileDefaultName, fileEncodingPOSIX);
    if (s.defaultFile.exists() != 0)
        s.defaultFile = fileSpec(folder, profileDefaultAltName, fileEncodingPOSIX);
    s.started = 1;
    return setError(0);
}

void profileShutdown() {
    profileState& s = state();
    // Deferred edits reach their files before the cache goes; a file they
    // cannot reach is logged, and the first failure stays the last error.
    int32_t failure = 0;
    for (profileCached* e = s.head; e; e = e->next) {
        int32_t code = writeIfDirty(*e);
        if (code == 0) continue;
        wkxDebugLog("profileShutdown() : edits of '%s' not written (%d)", e->spec.path(), int(code));
        if (failure == 0) failure = code;
    }
    while (s.head)
        drop(s.head);
    s.started = 0;
    setError(failure);
}

uint16_t profileGetVersion() { return state().started ? profileLayerVersion : 0; }

int32_t profileGetLastError() { return state().lastError; }

profileCached* profileLoad(const fileSpec* spec) {
    profileCached* entry = nullptr;
    setError(load(spec, entry));
    return entry;
}

uint16_t profileIsLoadable(const fileSpec* spec) {
    return profileLoad(spec) ? 1 : profileNotLoadable;
}

int32_t profileGetString(const fileSpec* spec, const char* section, const char* key, char* buffer,
                         uint16_t size, const char* defaultText) {
    if (!buffer && size) return setError(fileErrInvalidArgument);
    profileCached* entry = nullptr;
    int32_t code = load(spec, entry);
    if (code == 0) {
        code = entry->text.get(section, key, buffer, size);
        // Found, possibly cut: no default.
        if (code == 0 || code == profileErrTooLarge) return setError(code);
    }
    // Not found: the default, cut to the buffer without complaint.
    if (size > 0) {
        std::string_view text = defaultText ? defaultText : "";
        size_t n = text.size() < size ? text.size() : size - 1u;
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return setError(code);
}

int32_t profileGetBool(const fileSpec* spec, const char* section, const char* key, uint16_t* out) {
    char buffer[kNumberBuffer];
    if (int32_t code = readValue(spec, section, key, buffer)) return code;
    // A value counts by the word it begins with.
    static const struct {
        const char* word;
        uint16_t value;
    } words[] = {{"true", 1}, {"yes", 1}, {"on", 1}, {"1", 1},
                 {"false", 0}, {"no", 0}, {"off", 0}, {"0", 0}};
    for (const auto& w : words) {
        if (strCompareNoCase(buffer, w.word, std::strlen(w.word)) == 0) {
            if (out) *out = w.value;
            return setError(0);
        }
    }
    return setError(profileErrBadValue);
}

int32_t profileGetLong(const fileSpec* spec, const char* section, const char* key, int32_t* out,
                       int32_t minimum, int32_t maximum) {
    return getNumber<int32_t, long>(spec, section, key, out, minimum, maximum, std::strtol);
}

int32_t profileGetShort(const fileSpec* spec, const char* section, const char* key, int16_t* out,
                        int16_t minimum, int16_t maximum) {
    return getNumber<int16_t, long>(spec, section, key, out, minimum, maximum, std::strtol);
}

int32_t profileGetUnsigned(const fileSpec* spec, const char* section, const char* key,
                           uint32_t* out, uint32_t minimum, uint32_t maximum) {
    return getNumber<uint32_t, unsigned long>(spec, section, key, out, minimum, maximum,
                                              std::strtoul);
}

int32_t profileGetUShort(const fileSpec* spec, const char* section, const char* key,
                         uint16_t* out, uint16_t minimum, uint16_t maximum) {
    return getNumber<uint16_t, unsigned long>(spec, section, key, out, minimum, maximum,
                                              std::strtoul);
}

int32_t profileSetString(const fileSpec* spec, const char* section, const char* key,
                         const char* value) {
    profileCached* entry = nullptr;
    if (int32_t code = load(spec, entry)) return setError(code);
    bool changed = false;
    if (int32_t code = entry->text.set(section, key, value, changed)) return setError(code);
    if (!entry->writeThrough) {
        if (changed) entry->dirty = 1;
        return setError(0);
    }
    // Written through whether or not it changed: a rewrite in other letter
    // case counts as no change, yet the text holds it and so must the file.
    entry->dirty = 1;
    return setError(writeIfDirty(*entry));
}

int32_t profileWriteValue(const fileSpec* spec, const char* section, const char* key,
                          const char* value) {
    int32_t code = profileSetString(spec, section, key, value);
    bool missingFile = code == fileErrNotFound || code == profileErrNoFile;
    if (missingFile && spec) {
        if (!section || !key || !value) return setError(0);   // nothing to remove
        code = fileCreate(*spec, fileAttrFile, fileBlankCode, fileBlankCode);
        if (code) return setError(code);
        spec->setTypeAndCreator(Pictorion::GetProjectFileType(), profileCreator);
        code = profileSetString(spec, section, key, value);
    }
    if (code == profileErrNotFound && section && !key) return setError(0);
    return setError(code);
}

uint16_t profileSetWriteThrough(const fileSpec* spec, uint16_t flag) {
    profileCached* entry = nullptr;
    if (int32_t code = load(spec, entry)) {
        setError(code);
        return profileNotLoadable;
    }
    uint16_t previous = entry->writeThrough;
    entry->writeThrough = flag;
    setError(flag ? writeIfDirty(*entry) : 0);
    return previous;
}
