#pragma once
// Pictorion::RUserDict: the child's own pronunciations, kept in the current
// user's preferences (section "UserDictionary": a word, in UTF-8, and how it
// is said). The speech reads it on every text it prepares, so a word kept
// there is said that way the next time.

#include "documents/prefs/RUserFile.h"

#include <cstddef>
#include <cstdint>

namespace Pictorion {

class RUserDict : public RUserFile {
  public:
    static constexpr const char* kSection = "UserDictionary";
    static constexpr int32_t kNotFound = 10600;

    RUserDict() = default;

    // 0 and the pronunciation (UTF-8, NUL-ended, cut to `size` bytes) when
    // the word has one; kNotFound when not.
    int32_t Lookup(const char* word, char* buffer, size_t size) const;
};

} // namespace Pictorion
