#pragma once
// The program's preferences: the application's preferences domain holds a
// few global values and one dictionary per user under the user's key. A
// dictionary value of a user's dictionary whose values are strings, booleans
// or numbers is a section. Values missing from the domain fall back, for
// top-level keys only, to the defaults registered from the bundle's property
// lists "GlobalDefaults" and "UserDefaults".
//
// An RUserFile takes the logged-in user's key when it is made and keeps it;
// without a user every per-user read yields nothing and every per-user write
// is dropped. Main thread only.

#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pictorion {

// Codes of the preference layer.
inline constexpr int32_t kPrefsErrFailure = 10600;  // missing argument, wrong type, no conversion
inline constexpr int32_t kPrefsErrNoValue = 10603;  // no value to store
inline constexpr int32_t kPrefsErrNotFound = 10604; // key not found

class RUserFile {
  public:
    RUserFile();
    // Synchronises the domain.
    virtual ~RUserFile();
    RUserFile(const RUserFile&) = delete;
    RUserFile& operator=(const RUserFile&) = delete;

    // Both write pending preferences to disk and answer 0.
    virtual int32_t Load();
    virtual int32_t Save();

    // ---- the domain's top level -------------------------------------------------------
    // A copy of a top-level value; when the domain has none, the registered
    // default; null for an empty key.
    static plat::ValueRef CopyAppValue(std::string_view key);
    // Sets a top-level value; a null value removes it. Nothing for an empty key.
    static void SetAppValue(const plat::ValueRef& value, std::string_view key);
    // Writes the domain to disk; 0 or the platform status.
    static int32_t Synchronize();
    // The value under `key` of the top-level dictionary `dictionaryKey`.
    static plat::ValueRef CopyDictionaryValue(std::string_view dictionaryKey,
                                              std::string_view key);
    // Sets (a null value removes) `key` in a copy of the top-level dictionary
    // `dictionaryKey` (a new one when there is none) and stores it back.
    static void SetDictionaryValue(std::string_view dictionaryKey, const plat::ValueRef& value,
                                   std::string_view key);
    // The portfolio's user key; nothing without a user.
    static std::optional<std::string> CopyCurrentUserKey();

    // ---- defaults -----------------------------------------------------------------------
    // Copies every entry of a dictionary into the defaults, replacing equal keys.
    static void RegisterDefaults(const plat::ValueRef& dictionary);
    // RegisterDefaults of the bundle property list of that name; nothing when
    // it cannot be read.
    static void RegisterDefaultsFromBundle(std::string_view name);
    // Registers the bundle's "UserDefaults" under the logged-in user's key.
    static void RegisterUserDefaults();
    // The bundle property list <name>.plist, else <name>.list; null when
    // missing or unreadable.
    static plat::ValueRef CopyBundlePropertyList(std::string_view name);
    // Empties the defaults (tests).
    static void ClearDefaults();

    // ---- the user's dictionary ------------------------------------------------------------
    // The key this store works on; nothing without a user.
    const std::optional<std::string>& UserKey() const { return userKey_; }
    plat::ValueRef CopyUserValue(std::string_view key) const;
    // Dropped without a user.
    void SetUserValue(const plat::ValueRef& value, std::string_view key) const;

    // ---- sections of the user's dictionary ----------------------------------------------
    plat::ValueRef CopySectionValue(const char* section, const char* key) const;
    // A boolean gives 0 or 1, a number its 16-bit value, a string 1 when its
    // integer value is not 0; kPrefsErrNotFound without a value,
    // kPrefsErrFailure for other kinds and numbers that do not fit. `out` is
    // set only on success.
    int32_t GetSectionInt16(const char* section, const char* key, int16_t* out) const;
    // A number or a string's integer value, clamped to [minimum, maximum].
    // Without a value `out` keeps what it held (then clamped) and the answer
    // is kPrefsErrNotFound; a value that does not convert leaves 0, clamped.
    int32_t GetSectionLong(const char* section, const char* key, int32_t* out, int32_t minimum,
                           int32_t maximum) const;
    // The string (UTF-8) when it fits in `size` bytes with its NUL, else
    // kPrefsErrFailure and an empty buffer; then a given default is copied
    // in, cut to the buffer.
    int32_t GetSectionString(const char* section, const char* key, char* buffer, size_t size,
                             const char* defaultText) const;
    int32_t SetSectionValue(const char* section, const char* key,
                            const plat::ValueRef& value) const;
    // kPrefsErrNoValue for no text or text that is not UTF-8.
    int32_t SetSectionString(const char* section, const char* key, const char* text) const;

  private:
    std::optional<std::string> userKey_;
};

// The longest start of a UTF-8 text of at most `maxBytes` bytes that does not
// cut a character.
std::string_view CutUTF8(std::string_view text, size_t maxBytes);

// The integer value of a text as the preferences read it: leading blanks, an
// optional sign and decimal digits; 0 when there are none; clamped to 32 bits.
int32_t PrefsTextIntValue(std::string_view text);

} // namespace Pictorion
