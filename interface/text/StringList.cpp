/*
 * Reads a list of strings from a resource: a count byte, then the strings one after another, each
 * ended by a zero. Load replaces the current list, and lookups walk from the first string because
 * there is no table of positions. GetString keeps a copy of the last string found, so its pointer
 * lasts until another index is asked for or the list is loaded again or released.
 */
#include "interface/text/StringList.h"

#include "framework/memory/memory.h"

#include <cstring>

namespace Pictorion {

StringList::~StringList() {
    Release();
}

int16_t StringList::Load(int32_t id) {
    Release();
    // Takes ids written as signed or unsigned 16-bit numbers: 40000 and -25536 name the same
    // resource. Failure returns 1 and leaves the list empty, as the old one is already released.
    if (id < INT16_MIN || id > UINT16_MAX) return 1;
    data_ = LoadResource(&ref_, kStringListType, int16_t(id));
    if (!data_) return 1;
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data_));
    count_ = bytes && memGetHandleSize(data_) > 0 ? bytes[0] : 0;
    return 0;
}

int16_t StringList::Load(int16_t id) {
    return Load(int32_t(id));
}

memObject* StringList::LoadResource(resObject* ref, uint32_t type, int16_t id) {
    *ref = resFind(type, uint16_t(id), nullptr);
    if (!resIsValid(*ref)) return nullptr;
    memObject* data = resLoad(*ref, true);
    if (!data || data == resBadData) {
        *ref = resObject();
        return nullptr;
    }
    return data;
}

// Steps over k strings and gives null when one has no zero before the end. After the last string
// the result equals end, which is not null, so callers must check before reading.
const char* StringList::SkipStrings(const char* text, const char* end, int32_t k) const {
    for (; k > 0; --k) {
        if (!text || text >= end) return nullptr;
        const void* zero = std::memchr(text, 0, size_t(end - text));
        if (!zero) return nullptr;
        text = static_cast<const char*>(zero) + 1;
    }
    return text;
}

const char* StringList::FindString(const uint8_t* data, size_t size, int32_t number) const {
    if (!data || size == 0 || number < 1 || number > data[0]) return nullptr;
    const char* first = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);
    const char* s = SkipStrings(first, end, number - 1);
    // The string itself must end inside the data too.
    return s && SkipStrings(s, end, 1) ? s : nullptr;
}

const char* StringList::GetString(int32_t index) {
    if (index != cachedIndex_) {
        // Dropped even if the new index turns out to be invalid, so a failed lookup also ends the
        // earlier pointer.
        cached_.reset();
        cachedIndex_ = -1;
    }
    if (cached_) return cached_.get();
    if (!data_) return nullptr;
    // Indexes here count from 0 while FindString counts from 1. The upper bound keeps the index
    // within the 16-bit cache field.
    if (index < 0 || index >= 0x7FFF || count_ < index + 1) return nullptr;
    // Locked while the string is found and copied; the caller gets the copy, which does not depend
    // on the handle.
    const auto* bytes = static_cast<const uint8_t*>(memLockHandle(data_));
    if (const char* s = FindString(bytes, memGetHandleSize(data_), index + 1)) {
        const size_t n = std::strlen(s) + 1;
        cached_ = std::make_unique<char[]>(n);
        std::memcpy(cached_.get(), s, n);
        cachedIndex_ = int16_t(index);
    }
    memUnlockHandle(data_);
    return cached_.get();
}

bool StringList::Contains(const char* text) const {
    if (!data_ || !text) return false;
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data_));
    const size_t size = memGetHandleSize(data_);
    for (int32_t n = 1; n <= count_; ++n) {
        const char* s = FindString(bytes, size, n);
        // A broken string hides the ones after it, so the search ends here.
        if (!s) return false;
        if (std::strcmp(s, text) == 0) return true;
    }
    return false;
}

void StringList::Release() {
    // Needs ref_ as it was loaded, so this comes before the reset. A second call finds no data and
    // releases nothing.
    if (data_) resReleaseData(ref_, true);
    data_ = nullptr;
    ref_ = resObject();
    count_ = 0;
    cached_.reset();
    cachedIndex_ = -1;
}

} // namespace Pictorion
