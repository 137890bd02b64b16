#pragma once
// Combines a left and a right image pixel by pixel into a new image of their
// common size (the smaller width and height), through an algorithm on
// premultiplied ARGB buffers. The last image made is kept and given again
// for the same algorithm and tolerance.

#include "framework/anaglyph/AGPremultipliedARGB8888Processor.h"

#include <cstdint>
#include <optional>
#include <vector>

// The identifier of the difference image.
constexpr int32_t kAGDiffPixelsAlgorithm = 6;

class AGGenerator {
  public:
    AGGenerator(const AGImageRef& leftImage, const AGImageRef& rightImage);

    const AGRect& bounds() const { return bounds_; }
    // The image the algorithm makes, or none (no buffers, no memory).
    AGImageRef CreateImage(int32_t identifier, AGDiffPixelsAlgoClass& algorithm);
    // The left pixels where the images differ by more than the tolerance.
    AGImageRef CreateDiffImage(double tolerance);

  private:
    AGRect bounds_;
    std::optional<std::vector<uint8_t>> left_;
    size_t leftRowBytes_ = 0;
    std::optional<std::vector<uint8_t>> right_;
    size_t rightRowBytes_ = 0;
    AGImageRef cached_;
    int32_t cachedIdentifier_ = 0;
    uint64_t cachedTolerance_ = 0; // the bits of the tolerance it was made with
};
