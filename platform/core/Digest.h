#pragma once
// Message digests of bytes, as lowercase hexadecimal text.

#include <string>
#include <string_view>

namespace plat {

// The MD5 digest of the bytes: 32 lowercase hexadecimal digits. For names
// that other programs compute the same way (the desktop's thumbnail
// cache), never for anything that must stay secret.
std::string md5Hex(std::string_view bytes);

} // namespace plat
