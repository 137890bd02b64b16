#pragma once
// The pixel formats of surfaces. This is the one place that says how pixels
// of each depth lie in memory; every reader and writer goes through it.
//
//   1 bit:  indices 0 or 1, eight pixels a byte, leftmost pixel in bit 7.
//   8 bits: one colour-table index a byte.
//   16 bits: one big-endian word a pixel, x1r5g5b5: bit 15 unused (written
//            0), red in bits 14-10, green in bits 9-5, blue in bits 4-0.
//   32 bits: four bytes a pixel, alpha, red, green, blue in that order in
//            memory, colours premultiplied by alpha.
//
// A pixel *value* is the pixel read as a number: the index for 1 and 8 bits,
// the big-endian word for 16 bits, and 0xAARRGGBB for 32 bits.

#include <cstdint>

namespace plat {

struct RGB {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const RGB&) const = default;
};

inline constexpr RGB kBlack{0, 0, 0};
inline constexpr RGB kWhite{255, 255, 255};

inline bool isSupportedDepth(int depth) {
    return depth == 1 || depth == 8 || depth == 16 || depth == 32;
}

// 16 bits: each 8-bit component keeps its top five bits; widening repeats
// the top bits in the low ones so that 31 becomes 255.
inline uint16_t pack555(RGB c) {
    return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}
inline RGB unpack555(uint32_t v) {
    auto widen = [](uint32_t five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
    return {widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31)};
}

// 32 bits: an opaque pixel of a colour, and the colour bytes of a pixel as
// stored (premultiplied, that is composited over black).
inline uint32_t packARGB(RGB c, uint8_t alpha = 255) {
    return (uint32_t(alpha) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}
inline RGB unpackARGB(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

} // namespace plat
