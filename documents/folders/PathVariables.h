#pragma once
// Path variables in configured values. A value of the folder layout's
// configuration may hold references "$(name)": "$(Section.Key)" names a key
// of another section, "$(Key)" a key of the section being read, and when no
// such key exists the name is looked up among the system path variables
// ("SYS_HOME_PATH", "SYS_USER_DOCUMENTS_PATH", ...), defined once per process.

#include "framework/files/filePath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Pictorion {

// The longest value a path variable holds, in bytes.
inline constexpr size_t kMaxPathVariableBytes = 1024;
// Expansions of one value stop after this many references, so that a value
// that refers to itself ends.
inline constexpr int kMaxPathExpansions = 32;

// Makes `configuration` a copy of `source` and, the first time, defines the
// system path variables.
void DefinePathVariables(fileSpec* configuration, const fileSpec& source);
// Defines (or replaces) a variable; nothing for a value longer than
// kMaxPathVariableBytes.
void SetPathVariable(std::string_view name, std::string_view value);
// A variable's value, or nothing when it is not defined.
std::optional<std::string> GetPathVariable(std::string_view name);
// Forgets every variable (tests).
void ClearPathVariables();

// profileGetString, then, when the key was found, ExpandPathVariables.
int32_t ReadExpandedProfileString(const fileSpec* file, const char* section, const char* key,
                                  char* buffer, uint16_t size, const char* defaultText);
// Expands the references in the text held in `buffer` (of `size` bytes). A
// reference whose value would not fit stays as it is.
void ExpandPathVariables(const fileSpec* file, const char* section, char* buffer, size_t size);

// The value of a reference: the key of a section, else `fallback`, at most
// `limit` bytes of it.
using PathValueLookup = std::function<std::string(const std::string& section,
                                                  const std::string& key,
                                                  const std::string& fallback, size_t limit)>;
// The expansion over any source of values.
void ExpandReferences(char* buffer, size_t size, const std::string& section,
                      const PathValueLookup& lookup);

} // namespace Pictorion
