#pragma once
// A list of 8-bit strings from a 'STRL' resource of the open archives,
// handing out one string at a time by index and keeping the last one
// fetched. The resource is a count byte, then that many texts each ended
// by a zero byte; strings count from 1 in the resource, from 0 in GetString.
// Every walk stays inside the resource: a count beyond the data or a
// missing zero byte gives no string instead of reading past it.

#include "archive/resArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class memObject;

namespace Pictorion {

constexpr uint32_t kStringListType = 0x5354524C; // 'STRL'

class StringList {
  public:
    StringList() = default;
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;
    virtual ~StringList();

    // Releases what was loaded, then loads 'STRL' id locked: 0, or 1 when
    // there is none (the list stays empty).
    virtual int16_t Load(int32_t id);
    virtual int16_t Load(int16_t id);
    // String `index` (0-based) as a zero-ended text, valid until the next
    // GetString of another index, the next Load or the end of the list;
    // none out of range or without a list.
    virtual const char* GetString(int32_t index);
    // Whether the text is one of the strings (byte for byte).
    virtual bool Contains(const char* text) const;
    virtual uint8_t Count() const { return count_; }
    // Finds the resource, keeps its reference in `ref` and answers its data
    // locked; none when it is missing or cannot be loaded.
    virtual memObject* LoadResource(resObject* ref, uint32_t type, int16_t id);
    // String `number` (1-based) of the resource's `size` bytes; none for 0,
    // a number above the count, or a string that runs past the data.
    virtual const char* FindString(const uint8_t* data, size_t size, int32_t number) const;
    // The address after `k` zero-ended texts from `text`; none when one of
    // them runs to `end` without its zero.
    virtual const char* SkipStrings(const char* text, const char* end, int32_t k) const;
    // Releases the resource (unlocked) and the cached string.
    virtual void Release();

  private:
    uint8_t count_ = 0;
    memObject* data_ = nullptr;
    resObject ref_;
    std::unique_ptr<char[]> cached_;
    int16_t cachedIndex_ = -1;
};

} // namespace Pictorion
