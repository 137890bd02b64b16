// JPEG streams from outside: their description, end, tables and frame
// positions, and the merge of two streams split from the input.

#include "framework/media/jpegHeaders.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    uint32_t length = uint32_t(size);
    JPEGReader reader{data, 0, length};
    ImageDescription description;
    plat::Rect bounds;
    ReadJPEGDescription(reader, &description, &bounds);
    if (reader.position > length) std::abort();

    JPEGReader again{data, 0, length};
    uint32_t end = FindJPEGEnd(again);
    if (end > length || again.position != 0) std::abort();
    int64_t tables = 0, frame = 0;
    FindJPEGTablesAndFrame(data, length, &tables, &frame);
    if (tables >= int64_t(length) || frame >= int64_t(length)) std::abort();

    uint32_t split = size ? data[0] % (length + 1) : 0;
    uint32_t merged = 0;
    uint8_t* out = MergeJPEGTables(data, split, data + split, length - split, &merged);
    if (out && merged > length) std::abort();
    std::free(out);
    return 0;
}
