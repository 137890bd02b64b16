// A picture file's header table as it comes from a file: read on any
// canvas; on the canvas where both coordinate spaces are the same, what is
// read writes out again and reads back to the same table.
#include "documents/file/DocumentCoordinates.h"
#include "documents/file/RPcnHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using namespace Pictorion;
    {
        RPcnHeader scaled;
        scaled.Parse(data, size, dcRect{0, 0, 640, 480});
        std::vector<uint8_t> out;
        scaled.Serialize(&out, dcRect{0, 0, 640, 480});
    }
    RPcnHeader first;
    first.Parse(data, size, kDocumentRect);
    std::vector<uint8_t> written;
    if (first.Serialize(&written, kDocumentRect) != 0) return 0;
    if (written.size() != first.SerializedSize()) __builtin_trap();
    RPcnHeader second;
    if (second.Parse(written.data(), written.size(), kDocumentRect) != 0) __builtin_trap();
    if (second.EntryCount() != first.EntryCount()) __builtin_trap();
    if (second.SharedRowCount() != first.SharedRowCount()) __builtin_trap();
    std::vector<uint8_t> again;
    if (second.Serialize(&again, kDocumentRect) != 0 || again != written) __builtin_trap();
    return 0;
}
