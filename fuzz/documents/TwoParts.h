#pragma once
// The input of a documents target that reads two resources: the first two
// bytes give the first one's length (big-endian, cut to what follows), the
// first follows and the rest is the second. At most 64 KiB in all.

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct TwoParts {
    const uint8_t* first = nullptr;
    size_t firstSize = 0;
    const uint8_t* second = nullptr;
    size_t secondSize = 0;
};

// False for an input too short or too long.
inline bool SplitTwoParts(const uint8_t* data, size_t size, TwoParts* out) {
    if (size < 2 || size > (1u << 16)) return false;
    out->firstSize = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
    out->first = data + 2;
    out->second = out->first + out->firstSize;
    out->secondSize = size - 2 - out->firstSize;
    return true;
}
