#pragma once
// Byte-order readers and writers and the chunk walk shared by the sound
// import's WAVE, AIFF and container code. RIFF files store numbers
// little-endian, AIFF forms and the sound container big-endian.

#include "archive/resFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vdsound {

inline uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void putBE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void putBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A four-character tag as it reads in memory order, "data" = 'd' first.
constexpr uint32_t tag(const char (&code)[5]) {
    return resFourCC(code);
}

// One chunk of a RIFF or FORM file: where its body starts, the size its
// header gives, and how many of those bytes the image really holds.
struct Chunk {
    uint32_t id = 0;
    size_t body = 0;
    uint32_t size = 0;
    size_t available = 0;
    bool truncated() const { return available < size; }
};

enum class ByteOrder { little, big };

// Walks the chunk list from offset 12 (after the file's 12-byte header),
// each chunk followed by the next at its body plus its size rounded up to
// even. The first chunk with the id, or false. A chunk that runs past the
// end of the image ends the walk; it is found when it is the one asked for,
// with `available` saying how much of it is there.
bool findChunk(std::span<const uint8_t> image, ByteOrder order, uint32_t id, Chunk* out);

} // namespace vdsound
