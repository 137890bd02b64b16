/*
 * Turns images into premultiplied ARGB buffers of a requested size and compares two such buffers
 * pixel by pixel. AGCreatePremultipliedData lets the platform's copyBits do the scaling and
 * conversion, using the row size AGRowBytes gives. AGDiffPixels does the comparison on raw
 * pointers, and the algorithm class only adds its stored tolerance to that call. Failed
 * preconditions go through AGCheck, which prints and lets the AG_REQUIRE macro return from the
 * caller.
 */
#include "framework/anaglyph/AGPremultipliedARGB8888Processor.h"

#include "platform/gfx/Transfer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool AGCheck(bool holds, const char* condition, const char* file, unsigned line) {
    if (holds) return true;
    // Only the file name is printed; a path without a slash is printed whole.
    const char* slash = std::strrchr(file, '/');
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", slash ? slash + 1 : file, line,
                 condition);
    return false;
}

size_t AGRowBytes(int width) {
    // A width of 5 gives 20 bytes, and (20 + 15) / 16 * 16 = 32. Widening to size_t comes first,
    // so the product is not computed in int.
    return (size_t(width) * 4 + 15) / 16 * 16;
}

std::optional<std::vector<uint8_t>> AGCreatePremultipliedData(const plat::Surface* image,
                                                              const AGRect& resultRect,
                                                              size_t* bytesPerRow) {
    AG_REQUIRE(nullptr != image, "NULL != image", std::nullopt);
    AG_REQUIRE(!resultRect.isEmpty(), "!CGRectIsEmpty(resultRect)", std::nullopt);
    AG_REQUIRE(nullptr != bytesPerRow, "NULL != bytesPerRow", std::nullopt);
    const int width = int(resultRect.width), height = int(resultRect.height);
    // Limits both sides before the buffer size is computed from them.
    if (width > plat::Surface::kMaxSide || height > plat::Surface::kMaxSide) return std::nullopt;
    const size_t rowBytes = AGRowBytes(width);
    std::vector<uint8_t> buffer(rowBytes * size_t(height), 0);
    // The surface draws straight into `buffer`, so the vector must not be resized while it is in
    // use.
    auto target = plat::Surface::wrap(buffer.data(), width, height, 32, rowBytes);
    if (!target) return std::nullopt;
    // The whole image, scaled into the rectangle.
    plat::CopyRequest copy;
    copy.srcRect = image->bounds();
    const int left = int(resultRect.x), top = int(resultRect.y);
    copy.dstRect = {left, top, left + width, top + height};
    plat::copyBits(*image, *target, copy);
    *bytesPerRow = rowBytes;
    return buffer;
}

void AGDiffPixels(const uint8_t* leftPixels, size_t leftPixelsBPR, const uint8_t* rightPixels,
                  size_t rightPixelsBPR, int width, int height, uint8_t* anaglyphPixels,
                  size_t anaglyphPixelsBPR, double tolerance) {
    AG_REQUIRE(nullptr != leftPixels, "NULL != leftPixels", );
    // The comparison is strict, so a row of exactly 4 bytes is refused even for a width of 1. Rows
    // from AGRowBytes have at least 16.
    AG_REQUIRE(4 < leftPixelsBPR, "4 < leftPixelsBPR", );
    AG_REQUIRE(nullptr != rightPixels, "NULL != rightPixels", );
    AG_REQUIRE(4 < rightPixelsBPR, "4 < rightPixelsBPR", );
    AG_REQUIRE(nullptr != anaglyphPixels, "NULL != anaglyphPixels", );
    AG_REQUIRE(4 < anaglyphPixelsBPR, "4 < anaglyphPixelsBPR", );
    if (width <= 0 || height <= 0) return;
    const size_t row = size_t(width) * 4;
    if (leftPixelsBPR < row || rightPixelsBPR < row || anaglyphPixelsBPR < row) return;
    // NaN passes this test, as it compares false with everything.
    if (tolerance < 0) return;

    // A result pixel is the left pixel when red, green or blue differ:
    //   tolerance 0: at all;  otherwise: when |left - right| / 255 > tolerance.
    // Every other result pixel gets alpha 0. (No difference exceeds NaN.)
    const bool exact = tolerance == 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* l = leftPixels + size_t(y) * leftPixelsBPR;
        const uint8_t* r = rightPixels + size_t(y) * rightPixelsBPR;
        uint8_t* out = anaglyphPixels + size_t(y) * anaglyphPixelsBPR;
        for (int x = 0; x < width; ++x, l += 4, r += 4, out += 4) {
            bool differs = false;
            // Starts at 1 because byte 0 is alpha: pixels that differ in alpha alone count as
            // equal.
            for (int c = 1; c <= 3 && !differs; ++c) {
                if (exact) {
                    differs = l[c] != r[c];
                } else {
                    // With tolerance 0.1 a difference of 25 is 0.098 and does not count, while 26
                    // is 0.102 and does.
                    differs = std::abs(int(l[c]) - int(r[c])) / 255.0 > tolerance;
                }
            }
            if (differs) {
                std::memcpy(out, l, 4);
            } else {
                // Only alpha is written; the colour bytes keep what the result buffer held.
                out[0] = 0;
            }
        }
    }
}

void AGDiffPixelsAlgoClass::process(const uint8_t* left, size_t leftRowBytes, const uint8_t* right,
                                    size_t rightRowBytes, int width, int height, uint8_t* result,
                                    size_t resultRowBytes) {
    AGDiffPixels(left, leftRowBytes, right, rightRowBytes, width, height, result, resultRowBytes,
                 tolerance_);
}
