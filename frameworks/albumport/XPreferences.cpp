/*
 * Reads and writes values in the application's preferences domain. The C-string operations convert
 * their key from Mac Roman to UTF-8 and pass it to the string_view ones, which alone touch the
 * stored values; the typed readers and setters wrap or unwrap a property-list value around that.
 * No setter calls Synchronize, so a caller that needs to know the domain was written must call it
 * afterwards.
 */
#include "frameworks/albumport/XPreferences.h"

#include "platform/core/String.h"
#include "platform/core/prefs/PreferencesDomain.h"

#include <cstring>

namespace {

std::shared_ptr<plat::PreferencesDomain> domain() { return plat::PreferencesDomain::application(); }

// A C-string key or text read as Mac Roman.
std::string macRoman(const char* text) {
    // A null key or text is treated as an empty string. The byte 0x8E, é in Mac Roman, comes out
    // as the two UTF-8 bytes C3 A9.
    if (!text) return {};
    auto s = plat::String::fromBytes(std::string_view(text), plat::Encoding::MacRoman);
    return s ? s->utf8() : std::string();
}

} // namespace

void XPreferences::SetAppPref(std::string_view key, CFPropertyListRef value) {
    domain()->setValue(key, value);
}

CFPropertyListRef XPreferences::CopyAppPrefPList(std::string_view key) {
    return domain()->copyValue(key);
}

bool XPreferences::Synchronize() { return domain()->synchronize() == plat::kStatusOK; }

CFPropertyListRef XPreferences::CopyAppPrefPList(const char* key) {
    // The converted key is a temporary that lives until the call returns, which keeps the view on
    // it valid.
    return CopyAppPrefPList(std::string_view(macRoman(key)));
}

bool XPreferences::GetAppPrefInt(const char* key, long& value) {
    CFPropertyListRef v = CopyAppPrefPList(key);
    if (!v || !v->isNumber()) return false;
    std::optional<int64_t> n = v->asInteger();
    if (!n) return false;
    // Keeps the low 32 bits as a signed number: a stored 2147483648 is read as -2147483648.
    value = long(int32_t(*n));
    return true;
}

Handle XPreferences::GetAppPrefHandle(const char* key) {
    CFPropertyListRef v = CopyAppPrefPList(key);
    const plat::Data* bytes = v ? v->asData() : nullptr;
    if (!bytes) return nullptr;
    return std::make_unique<std::vector<uint8_t>>(*bytes);
}

AliasHandle XPreferences::GetAppPrefAlias(const char* key) { return GetAppPrefHandle(key); }

void XPreferences::SetAppPref(const char* key, CFPropertyListRef value) {
    SetAppPref(std::string_view(macRoman(key)), value);
}

void XPreferences::SetAppPref(const char* key, const char* text) {
    SetAppPref(key, plat::Value::string(macRoman(text)));
}

void XPreferences::SetAppPref(const char* key, const Handle& handle) {
    // An empty handle is not a null one: it stores data of zero bytes.
    SetAppPref(key, handle ? plat::Value::data(*handle) : nullptr);
}

void XPreferences::SetAppPref(const char* key, long value) {
    SetAppPref(key, plat::Value::integer(int32_t(value)));
}
