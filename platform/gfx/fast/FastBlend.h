#pragma once
// Row kernel of source-over blending of 32-bit pixels, with its scalar twin
// (the same result to the byte); the AVX2 form is chosen at run time.

#include <cstddef>
#include <cstdint>

namespace plat::fast {

// `count` source pixels over as many destination pixels, both 32-bit with
// alpha, red, green, blue in memory. With a = the source's alpha byte and c
// each of its bytes (colours times a / 255, rounded, unless `premultiplied`;
// alpha as it is), every destination byte d becomes
//   min(255, c + round(d (255 - a) / 255)).
// Source pixels of alpha 0 (and, premultiplied, colour 0) leave the pixel.
// The source needs no alignment.
void alphaOverRow32(const uint8_t* src, uint8_t* dst, size_t count, bool premultiplied);
void alphaOverRow32Scalar(const uint8_t* src, uint8_t* dst, size_t count, bool premultiplied);

} // namespace plat::fast
