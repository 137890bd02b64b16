/*
 * Reads values from profile files and turns their escapes into bytes. ReadConfigBytes fetches the
 * raw value and passes it through UnescapeConfigValue, and ReadConfigString wraps the result as
 * UTF-8. The boolean and number readers go straight to the profile layer and write the caller's
 * variable only on success, so a default set beforehand survives.
 */
#include "documents/content/ContentConfig.h"

#include "framework/config/profile.h"

#include <climits>

namespace Pictorion {

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kByteBF = char(0xBF);
} // namespace

std::string UnescapeConfigValue(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Past the end this is 0, so a backslash in last place is kept as it is. A backslash has
        // no escape of its own: two of them before an n give one backslash and a carriage return.
        const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
        if (c == '\\' && next == 'n') {
            out.push_back(kCarriageReturn);
            ++i;
        } else if (c == '\\' && next == 'o') {
            out.push_back(kByteBF);
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ReadConfigBytes(const fileSpec* file, const char* section, const char* key) {
    // One byte more than the limit, for the terminator: 1,024 in all. A cut between a backslash
    // and its letter leaves the backslash as plain text.
    char buffer[kConfigValueBytes + 1] = {};
    // A value longer than the buffer comes back cut, which is what is used.
    profileGetString(file, section, key, buffer, sizeof buffer, "");
    return UnescapeConfigValue(buffer);
}

tString ReadConfigString(const fileSpec* file, const tString& section, const tString& key) {
    const std::string bytes = ReadConfigBytes(file, section.c_str(), key.c_str());
    return tString(bytes.c_str(), bytes.size(), plat::Encoding::UTF8);
}

bool HasConfigString(const fileSpec* file, const tString& section, const tString& key) {
    // Two bytes are enough, as only the result code is looked at.
    char buffer[2];
    const int32_t code =
        profileGetString(file, section.c_str(), key.c_str(), buffer, sizeof buffer, nullptr);
    // A value too long for the probe is there all the same.
    return code == profileErrNone || code == profileErrTooLarge;
}

bool ReadConfigBool(const fileSpec* file, const tString& section, const tString& key, bool* out) {
    uint16_t value = 0;
    if (profileGetBool(file, section.c_str(), key.c_str(), &value) != 0) return false;
    if (out) *out = value != 0;
    return true;
}

int32_t ReadConfigLong(const fileSpec* file, const tString& section, const tString& key,
                       int32_t* out) {
    int32_t value = 0;
    const int32_t code =
        profileGetLong(file, section.c_str(), key.c_str(), &value, INT32_MIN, INT32_MAX);
    if (code == 0 && out) *out = value;
    return code;
}

} // namespace Pictorion
