#pragma once
// Pictorion::RUserDict: the child's own pronunciations, kept in the current
// user's preferences (section "UserDictionary": a word, in UTF-8, and how it
// is said; "GlobalUser"/"DictionaryCount" the number of words kept). The
// speech reads it on every text it prepares, so a word kept there is said
// that way the next time. A dictionary still in an older settings file is
// copied into the preferences once, by the first dictionary made after the
// general settings (RGlobalSave) found that file and raised their legacy
// flag.

#include "documents/prefs/RUserFile.h"

#include <cstddef>
#include <cstdint>

class fileSpec;

namespace Pictorion {

class RUserDict : public RUserFile {
  public:
    static constexpr const char* kSection = "UserDictionary";
    static constexpr const char* kCountSection = "GlobalUser";
    static constexpr const char* kCountKey = "DictionaryCount";
    static constexpr int32_t kNotFound = 10600;
    // The longest word and pronunciation an older settings file gives.
    static constexpr size_t kImportEntryBytes = 32;

    // Runs the pending import of an older settings file, once.
    RUserDict();

    // Keeps the pronunciation of the word and counts one more entry; 0.
    int32_t AddWord(const char* word, const char* pronunciation);
    // 0 and the pronunciation (UTF-8, NUL-ended, cut to `size` bytes) when
    // the word has one; kNotFound when not.
    int32_t Lookup(const char* word, char* buffer, size_t size) const;
    // The count of "DictionaryCount": from the older settings file, or from
    // the preferences after writing them out; 0 without one.
    int32_t ReadCount(bool fromImportSource);
    // The entries as last read.
    int32_t Count() const { return count_; }

  private:
    void importOlderDictionary(const fileSpec& source);

    int32_t count_ = 0;
};

} // namespace Pictorion
