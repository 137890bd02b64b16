/*
 * Hashes the bytes with libavutil and spells out the 16-byte digest.
 */
#include "platform/core/Digest.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <cstdint>
#include <cstdio>

namespace plat {

std::string md5Hex(std::string_view bytes) {
    uint8_t digest[16];
    av_md5_sum(digest, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    char hex[33];
    // Each size of 3 includes a terminator, which the next pair overwrites; byte 10 gives "0a".
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

} // namespace plat
