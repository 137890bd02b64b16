/*
 * Steps from chunk header to chunk header through a RIFF or FORM image, checking a chunk's size
 * against the bytes left before moving past it.
 */
#include "vdriver/sound/soundBytes.h"

namespace vdsound {

bool findChunk(std::span<const uint8_t> image, ByteOrder order, uint32_t id, Chunk* out) {
    constexpr size_t kFileHeader = 12, kChunkHeader = 8;
    size_t at = kFileHeader;
    while (at <= image.size() && image.size() - at >= kChunkHeader) {
        const uint8_t* p = image.data() + at;
        const uint32_t chunkId = be32(p);
        const uint32_t size = order == ByteOrder::little ? le32(p + 4) : be32(p + 4);
        const size_t body = at + kChunkHeader;
        const size_t left = image.size() - body;
        if (chunkId == id) {
            *out = Chunk{chunkId, body, size, size < left ? size_t(size) : left};
            return true;
        }
        // Stopping here keeps the next position within the image, so the unsigned subtraction in
        // the loop condition cannot wrap.
        if (size >= left) return false;
        // A body at 20 with size 5 has one pad byte, so the next header is at 26.
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace vdsound
