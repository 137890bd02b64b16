#pragma once
// Pixel work of the anaglyph generator on premultiplied ARGB buffers: 8 bits
// a component, alpha, red, green, blue in that order in memory, rows of the
// width times 4 rounded up to a multiple of 16 bytes. Preconditions are
// checked and reported on standard error as "file:line: failed assertion
// `condition'"; a call whose precondition fails does nothing.

#include "platform/gfx/Surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The images the generator combines and makes: 32-bit surfaces (other
// depths are converted when drawn).
using AGImageRef = std::shared_ptr<const plat::Surface>;

struct AGRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return !(width >= 1 && height >= 1); }
};

// Row bytes of a buffer of the width: width * 4 rounded up to 16.
size_t AGRowBytes(int width);

// The image drawn (scaled) into a new zero-filled buffer of the rectangle's
// size; none when the buffer cannot be made.
std::optional<std::vector<uint8_t>> AGCreatePremultipliedData(const plat::Surface* image,
                                                              const AGRect& resultRect,
                                                              size_t* bytesPerRow);

// Keeps the left pixels where the two buffers differ in red, green or blue
// by more than the tolerance (a fraction of 255; 0: any difference) and
// makes the other result pixels transparent (alpha byte 0). Nothing is done
// for a negative tolerance or row bytes below width * 4; a tolerance that is
// not a number makes every result pixel transparent.
void AGDiffPixels(const uint8_t* leftPixels, size_t leftPixelsBPR, const uint8_t* rightPixels,
                  size_t rightPixelsBPR, int width, int height, uint8_t* anaglyphPixels,
                  size_t anaglyphPixelsBPR, double tolerance);

// The difference algorithm with its tolerance.
class AGDiffPixelsAlgoClass {
  public:
    explicit AGDiffPixelsAlgoClass(double tolerance) : tolerance_(tolerance) {}
    virtual ~AGDiffPixelsAlgoClass() = default;
    virtual void process(const uint8_t* left, size_t leftRowBytes, const uint8_t* right,
                         size_t rightRowBytes, int width, int height, uint8_t* result,
                         size_t resultRowBytes);
    double tolerance() const { return tolerance_; }

  private:
    double tolerance_;
};

// Reports a failed precondition; false when it failed.
bool AGCheck(bool holds, const char* condition, const char* file, unsigned line);
#define AG_REQUIRE(holds, text, failure)                                                           \
    do {                                                                                           \
        if (!AGCheck((holds), text, __FILE__, __LINE__)) return failure;                           \
    } while (0)
