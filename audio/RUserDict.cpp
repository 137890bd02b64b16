#include "audio/RUserDict.h"

#include "documents/prefs/RGlobalSave.h"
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

RUserDict::RUserDict() {
    // Lowered first: the copy is tried once, whatever it finds.
    if (IsLegacyImportPending()) {
        SetLegacyImportPending(false);
        importOlderDictionary(GetLegacyProfile());
    }
}

int32_t RUserDict::ReadCount(bool fromImportSource) {
    int32_t count = 0;
    if (fromImportSource) {
        profileGetLong(&GetLegacyProfile(), kCountSection, kCountKey, &count, INT32_MIN, INT32_MAX);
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

// The older file's words, by the names its section holds, each value cut to
// 32 bytes as the older file kept them. Its count only tells whether there
// are any: it may be negative or far more than the section holds.
void RUserDict::importOlderDictionary(const fileSpec& source) {
    if (ReadCount(true) <= 0) return;
    Synchronize();
    // The names NUL-separated, ended by an empty one; the buffer grows until
    // the listing fits (the profile layer counts buffers in 16 bits).
    std::vector<char> names(1024, '\0');
    int32_t code;
    while ((code = profileGetString(&source, kSection, nullptr, names.data(),
                                    uint16_t(names.size()), "")) == profileErrTooLarge &&
           names.size() < UINT16_MAX)
        names.assign(std::min<size_t>(names.size() * 2, UINT16_MAX), '\0');
    if (code != 0) return;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        char value[kImportEntryBytes] = {};
        code = profileGetString(&source, kSection, name, value, sizeof value, nullptr);
        if (code != 0 && code != profileErrTooLarge) continue;
        if (!*value) continue;
        AddWord(name, value);
    }
}

} // namespace Pictorion
