#pragma once
// The application's preferences (its own preferences domain), through
// static operations only. Values are property-list values; the C-string
// keys are read as Mac Roman.

#include "frameworks/albumport/XTypes.h"

#include "platform/core/Value.h"

#include <string_view>

using CFPropertyListRef = plat::ValueRef;

class XPreferences {
  public:
    XPreferences() = delete;

    static void SetAppPref(std::string_view key, CFPropertyListRef value);
    // A copy of the value, or null.
    static CFPropertyListRef CopyAppPrefPList(std::string_view key);
    // Whether the domain was written.
    static bool Synchronize();

    static CFPropertyListRef CopyAppPrefPList(const char* key);
    // True, storing it, only when the value is a number (as signed 32
    // bits); `value` is left alone otherwise.
    static bool GetAppPrefInt(const char* key, long& value);
    // A copy of the bytes of a data value; null for anything else.
    static Handle GetAppPrefHandle(const char* key);
    static AliasHandle GetAppPrefAlias(const char* key);
    static void SetAppPref(const char* key, CFPropertyListRef value);
    // A string of the C string, read as Mac Roman.
    static void SetAppPref(const char* key, const char* text);
    // The handle's bytes as data (null: the key is removed).
    static void SetAppPref(const char* key, const Handle& handle);
    static void SetAppPref(const char* key, long value);
};
