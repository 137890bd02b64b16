// Both frame-block unpackers on any stream: the first byte picks the
// variant, the next two the output end. The output is exactly as large as
// the end plus the slack, so that any write past it is caught.
#include "vdriver/vdDecompress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool table = data[0] & 1;
    const size_t end = size_t(data[1]) << 8 | data[2];
    std::vector<uint8_t> out(end + kvdUnpackSlack);
    size_t written = 0;
    vdUnpackFrames({data + 3, size - 3}, out, end, table, &written);
    if (written > out.size()) __builtin_trap();
    return 0;
}
