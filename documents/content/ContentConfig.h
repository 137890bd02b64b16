#pragma once
// Readers of the content table of contents and other profile files, with
// the section and key as texts. Values may hold two escapes: a backslash and
// "n" stands for a carriage return (13), a backslash and "o" for the byte
// 0xBF; any other backslash stays as it is. At most 1,023 bytes of a value
// are read.

#include "framework/text/tString.h"

#include <cstdint>
#include <string>

class fileSpec;

namespace Pictorion {

constexpr size_t kConfigValueBytes = 1023;

// The value with its escapes turned into their bytes; empty when missing.
std::string ReadConfigBytes(const fileSpec* file, const char* section, const char* key);
// The same as UTF-8 text.
tString ReadConfigString(const fileSpec* file, const tString& section, const tString& key);
bool HasConfigString(const fileSpec* file, const tString& section, const tString& key);
// Through the profile layer's readers: "true"/"yes"/"on"/"1" and their
// opposites; a decimal, octal or hexadecimal 32-bit number. false, or the
// profile layer's code, when missing or malformed (*out left alone).
bool ReadConfigBool(const fileSpec* file, const tString& section, const tString& key, bool* out);
int32_t ReadConfigLong(const fileSpec* file, const tString& section, const tString& key,
                       int32_t* out);

// The escapes of a raw value.
std::string UnescapeConfigValue(const std::string& raw);

} // namespace Pictorion
