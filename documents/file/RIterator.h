#pragma once
// Pictorion::RIterator: the cursor of a walk over a page's objects or a
// picture file's header entries, a signed 16-bit position from 0.

#include <cstdint>

namespace Pictorion {

struct RIterator {
    int16_t position = 0;
    void Reset() { position = 0; }
};

} // namespace Pictorion
