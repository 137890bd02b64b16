#pragma once
// User names. A name becomes the name of the user's folder and the key of the
// user's preferences, so one rule says which names can be used.

#include <cstddef>
#include <string>
#include <string_view>

namespace Pictorion {

// The longest user name, in bytes of UTF-8 in normalisation form C.
inline constexpr size_t kMaxUserNameBytes = 255;

// True when the name, normalised to NFC, is one path component: valid UTF-8,
// not empty, no "/" and no NUL, not "." or "..", not beginning with ".", at
// most kMaxUserNameBytes bytes. `normalized` (when given) receives the NFC
// form of a valid name.
bool IsValidUserName(std::string_view name, std::string* normalized = nullptr);

// A user's preferences key: the name with base letters followed by combining
// marks turned into precomposed letters (wkxPrecomposeUTF8); empty for an
// empty name.
std::string MakeUserKey(std::string_view name);

} // namespace Pictorion
