/*
 * Gives access to the preferences domain at three depths: top-level values, the user's dictionary,
 * and sections inside it. Reads go down one level at a time, and only the top level falls back to
 * the registered defaults. Writes copy the enclosing dictionary, change the copy and store it back
 * whole, up to the domain. Changes reach the disk with Synchronize, which Load, Save and the
 * destructor call. The defaults are one dictionary shared by the whole program.
 */
#include "documents/prefs/RUserFile.h"

#include "documents/users/CurrentUser.h"

#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Pictorion {

namespace {

// The fallback defaults, made on first use.
plat::ValueRef& defaults() {
    // Handed out by reference, so ClearDefaults can replace the whole dictionary.
    static plat::ValueRef dictionary = plat::Value::dictionary();
    return dictionary;
}

std::shared_ptr<plat::PreferencesDomain> domain() {
    return plat::PreferencesDomain::application();
}

// A copy of a dictionary value for changing, or a new dictionary.
plat::ValueRef mutableDictionary(const plat::ValueRef& value) {
    // A value of another kind counts as missing, so the next write replaces it with a dictionary.
    if (value && value->is(plat::ValueKind::Dictionary)) return value->deepCopy();
    return plat::Value::dictionary();
}

} // namespace

std::string_view CutUTF8(std::string_view text, size_t maxBytes) {
    size_t n = std::min(text.size(), maxBytes);
    // Steps back while the first byte left out is a continuation byte. For the bytes 61 C3 A9 and
    // a limit of 2, that byte is A9, so n drops to 1, where C3 starts a character, and only 61 is
    // kept. A text that fits whole skips the loop.
    while (n > 0 && n < text.size() && (uint8_t(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// Reading stops at the first character that is no digit: " -12x" gives -12 and "x12" gives 0.
int32_t PrefsTextIntValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Leaving early keeps a long run of digits from overflowing 64 bits. The bound is one
        // above INT32_MAX so that "-2147483648" is still read exactly; anything larger is clamped
        // below.
        if (value > int64_t(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

// The key is taken once, so an object made before a change of user goes on working for the earlier
// one.
RUserFile::RUserFile() : userKey_(CopyCurrentUserKey()) {}

RUserFile::~RUserFile() {
    Synchronize();
}

int32_t RUserFile::Load() {
    Synchronize();
    return 0;
}

int32_t RUserFile::Save() {
    Synchronize();
    return 0;
}

plat::ValueRef RUserFile::CopyAppValue(std::string_view key) {
    if (key.empty()) return nullptr;
    if (plat::ValueRef value = domain()->copyValue(key)) return value;
    plat::ValueRef fallback = defaults()->get(key);
    // Copied so that a caller changing the result does not change the shared defaults.
    return fallback ? fallback->deepCopy() : nullptr;
}

void RUserFile::SetAppValue(const plat::ValueRef& value, std::string_view key) {
    if (key.empty()) return;
    domain()->setValue(key, value);
}

int32_t RUserFile::Synchronize() {
    return domain()->synchronize();
}

plat::ValueRef RUserFile::CopyDictionaryValue(std::string_view dictionaryKey,
                                              std::string_view key) {
    plat::ValueRef dictionary = CopyAppValue(dictionaryKey);
    if (!dictionary || !dictionary->is(plat::ValueKind::Dictionary)) return nullptr;
    // Defaults are not consulted for a key missing here: once the domain holds the user's
    // dictionary, it hides the registered one entirely, even for keys it lacks.
    return dictionary->get(key);
}

void RUserFile::SetDictionaryValue(std::string_view dictionaryKey, const plat::ValueRef& value,
                                   std::string_view key) {
    if (dictionaryKey.empty() || key.empty()) return;
    // While the dictionary is missing, CopyAppValue answers its registered
    // default, so the first write stores a copy of the whole default.
    plat::ValueRef dictionary = mutableDictionary(CopyAppValue(dictionaryKey));
    dictionary->set(key, value);
    SetAppValue(dictionary, dictionaryKey);
}

std::optional<std::string> RUserFile::CopyCurrentUserKey() {
    RCurrentUser* user = GetCurrentUser();
    if (!user) return std::nullopt;
    std::string key = user->GetUserKey();
    // An empty key counts as no user, in line with CopyAppValue and SetAppValue, which ignore
    // empty keys.
    if (key.empty()) return std::nullopt;
    return key;
}

void RUserFile::RegisterDefaults(const plat::ValueRef& dictionary) {
    if (!dictionary || !dictionary->is(plat::ValueKind::Dictionary)) return;
    for (const auto& [key, value] : *dictionary->asDictionary())
        defaults()->set(key, value ? value->deepCopy() : nullptr);
}

plat::ValueRef RUserFile::CopyBundlePropertyList(std::string_view name) {
    auto bundle = plat::Bundle::main();
    auto path = bundle->pathForResource(name, "plist");
    if (!path) path = bundle->pathForResource(name, "list");
    if (!path) return nullptr;
    return plat::readPropertyListFile(*path).value;
}

void RUserFile::RegisterDefaultsFromBundle(std::string_view name) {
    RegisterDefaults(CopyBundlePropertyList(name));
}

// The defaults go under the key of the user logged in at the time of the call, so another user
// needs a call of their own.
void RUserFile::RegisterUserDefaults() {
    auto key = CopyCurrentUserKey();
    if (!key) return;
    plat::ValueRef userDefaults = CopyBundlePropertyList("UserDefaults");
    if (!userDefaults) return;
    // Wrapping the list under the user's key makes it the top-level fallback for that user's whole
    // dictionary.
    RegisterDefaults(plat::Value::dictionary({{*key, userDefaults}}));
}

void RUserFile::ClearDefaults() {
    defaults() = plat::Value::dictionary();
}

plat::ValueRef RUserFile::CopyUserValue(std::string_view key) const {
    if (!userKey_) return nullptr;
    return CopyDictionaryValue(*userKey_, key);
}

void RUserFile::SetUserValue(const plat::ValueRef& value, std::string_view key) const {
    if (!userKey_) return;
    SetDictionaryValue(*userKey_, value, key);
}

plat::ValueRef RUserFile::CopySectionValue(const char* section, const char* key) const {
    if (!section || !key) return nullptr;
    plat::ValueRef dictionary = CopyUserValue(section);
    if (!dictionary || !dictionary->is(plat::ValueKind::Dictionary)) return nullptr;
    return dictionary->get(key);
}

int32_t RUserFile::GetSectionInt16(const char* section, const char* key, int16_t* out) const {
    plat::ValueRef value = CopySectionValue(section, key);
    if (!value) return kPrefsErrNotFound;
    int16_t result = 0;
    if (auto flag = value->asBoolean()) {
        result = *flag ? 1 : 0;
    } else if (value->isNumber()) {
        auto number = value->asInteger();
        if (!number || *number < INT16_MIN || *number > INT16_MAX) return kPrefsErrFailure;
        result = int16_t(*number);
    } else if (auto text = value->asUTF8()) {
        // A string yields only 0 or 1: "7" gives 1, while "0" and "yes" give 0.
        result = PrefsTextIntValue(*text) != 0 ? 1 : 0;
    } else {
        return kPrefsErrFailure;
    }
    if (out) *out = result;
    return 0;
}

int32_t RUserFile::GetSectionLong(const char* section, const char* key, int32_t* out,
                                  int32_t minimum, int32_t maximum) const {
    int32_t code = 0;
    // A given out is read before it is written, so the caller must set it first. With 5 in it, a
    // missing key and the range 10 to 20, it ends as 10 with kPrefsErrNotFound.
    int32_t result = out ? *out : 0;
    plat::ValueRef value = CopySectionValue(section, key);
    if (!value) {
        code = kPrefsErrNotFound;
    } else {
        result = 0;
        if (value->isNumber()) {
            auto number = value->asInteger();
            if (number && *number >= INT32_MIN && *number <= INT32_MAX)
                result = int32_t(*number);
            else
                code = kPrefsErrFailure;
        } else if (auto text = value->asUTF8()) {
            result = PrefsTextIntValue(*text);
        } else {
            code = kPrefsErrFailure;
        }
    }
    if (result < minimum) result = minimum;
    if (result > maximum) result = maximum;
    if (out) *out = result;
    return code;
}

int32_t RUserFile::GetSectionString(const char* section, const char* key, char* buffer,
                                    size_t size, const char* defaultText) const {
    if (!buffer || size == 0) return kPrefsErrFailure;
    buffer[0] = '\0';
    int32_t code = kPrefsErrFailure;
    plat::ValueRef value = CopySectionValue(section, key);
    // Strictly less, to leave room for the NUL. A longer text is not cut but passed over in favour
    // of the default.
    if (auto text = value ? value->asUTF8() : std::nullopt; text && text->size() < size) {
        std::memcpy(buffer, text->c_str(), text->size() + 1);
        code = 0;
    }
    // Also taken for a stored empty text. The code still tells about the stored value: 0 for an
    // empty text, kPrefsErrFailure when the default stands in for a missing one.
    if (defaultText && buffer[0] == '\0') {
        const std::string_view cut = CutUTF8(defaultText, size - 1);
        std::memcpy(buffer, cut.data(), cut.size());
        buffer[cut.size()] = '\0';
    }
    return code;
}

int32_t RUserFile::SetSectionValue(const char* section, const char* key,
                                   const plat::ValueRef& value) const {
    if (!section || !key || !*section || !*key) return kPrefsErrFailure;
    if (!value) return kPrefsErrNoValue;
    // Two levels are rewritten: the section is copied and changed here, then SetUserValue does the
    // same with the user's dictionary around it.
    plat::ValueRef dictionary = mutableDictionary(CopyUserValue(section));
    dictionary->set(key, value);
    SetUserValue(dictionary, section);
    // Means the arguments were accepted; without a user SetUserValue has dropped the value.
    return 0;
}

int32_t RUserFile::SetSectionString(const char* section, const char* key, const char* text) const {
    if (!text) return kPrefsErrNoValue;
    // Converted only to test that the bytes are valid UTF-8; the result itself is not stored.
    auto utf8 = plat::String::fromBytes(std::string_view(text), plat::Encoding::UTF8);
    if (!utf8) return kPrefsErrNoValue;
    return SetSectionValue(section, key, plat::Value::string(std::string_view(text)));
}

} // namespace Pictorion
