#include "audio/RUserDict.h"

#include "framework/config/profile.h"
#include "framework/files/filePath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

namespace {

// The older settings file waiting to be copied, and whether it waits.
int16_t importPending = 0;

fileSpec& importSource() {
    static fileSpec source;
    return source;
}

} // namespace

void RUserDict::SetImportSource(const fileSpec& source) {
    importSource() = source;
    importPending = 1;
}

bool RUserDict::ImportPending() {
    return importPending != 0;
}

RUserDict::RUserDict() {
    if (importPending) {
        importOlderDictionary();
        importPending = 0;
    }
}

int32_t RUserDict::ReadCount(bool fromImportSource) {
    int32_t count = 0;
    if (fromImportSource) {
        profileGetLong(&importSource(), kCountSection, kCountKey, &count, INT32_MIN, INT32_MAX);
    } else {
        Synchronize();
        GetSectionLong(kCountSection, kCountKey, &count, INT32_MIN, INT32_MAX);
    }
    count_ = count;
    return count;
}

int32_t RUserDict::AddWord(const char* word, const char* pronunciation) {
    ReadCount(false);
    Synchronize();
    SetSectionString(kSection, word, pronunciation);
    ++count_;
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(count_));
    SetSectionString(kCountSection, kCountKey, text);
    return 0;
}

int32_t RUserDict::Lookup(const char* word, char* buffer, size_t size) const {
    if (!word || !*word || !buffer || size == 0) return kNotFound;
    if (GetSectionString(kSection, word, buffer, size, "") != 0 || buffer[0] == '\0') {
        buffer[0] = '\0';
        return kNotFound;
    }
    return 0;
}

// The older file's words, each at most 32 bytes, by the names its section
// lists; a failed read ends the copy.
void RUserDict::importOlderDictionary() {
    if (ReadCount(true) <= 0) return;
    Synchronize();
    // The names NUL-separated, ended by an empty one; the profile layer
    // counts its buffers in 16 bits.
    const size_t bytes = std::min<size_t>(size_t(count_) * kImportEntryBytes + 1, UINT16_MAX);
    std::vector<char> names(bytes, '\0');
    if (profileGetString(&importSource(), kSection, nullptr, names.data(), uint16_t(bytes), "") != 0)
        return;
    for (const char* name = names.data(); *name && name < names.data() + bytes;
         name += std::strlen(name) + 1) {
        char value[kImportEntryBytes] = {};
        if (profileGetString(&importSource(), kSection, name, value, sizeof value, nullptr) != 0)
            return;
        AddWord(name, value);
        --count_;
    }
}

} // namespace Pictorion
