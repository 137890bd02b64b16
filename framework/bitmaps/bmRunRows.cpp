/*
 * Steps through length-prefixed 8-bit run rows and looks up single pixels in both run-row
 * encodings. No row offsets are stored, so reaching a row means passing all rows above it.
 */
#include "framework/bitmaps/bmRunRows.h"

#include "framework/bitmaps/bmPalette.h"

bmRun8Reader::bmRun8Reader(const uint8_t* data, size_t size, uint16_t format)
    : data_(data), size_(size) {
    if (format & bmPaletteFlag) {
        bmPaletteInfo info;
        ok_ = bmReadPalette(data, size, &info);
        first_ = info.rowsOffset;
    }
    at_ = first_;
}

bool bmRun8Reader::seekRow(int y) {
    at_ = first_;
    const uint8_t* p;
    size_t n;
    for (int i = 0; i < y; ++i)
        if (!nextRow(&p, &n)) return false;
    return ok_;
}

bool bmRun8Reader::nextRow(const uint8_t** packets, size_t* length) {
    // The subtraction is unsigned and wraps when at_ lies past size_, as a palette's row offset
    // could put it; the last test catches that case.
    if (!ok_ || size_ - at_ < 2 || at_ > size_) return false;
    const size_t n = bmReadLE16(data_ + at_);
    if (n > size_ - at_ - 2) return false;
    *packets = data_ + at_ + 2;
    *length = n;
    at_ += 2 + n;
    return true;
}

int bmRun8Reader::pixelAt(int x, int y) {
    const uint8_t* p;
    size_t n;
    if (!seekRow(y) || !nextRow(&p, &n)) return -1;
    int value = -1;
    bmWalkRun8Row(
        p, n, x, 1, [&](const uint8_t* bytes, int) { value = *bytes; },
        [&](uint8_t v, int) { value = v; });
    return value;
}

int32_t bmRun16PixelAt(const uint8_t* data, size_t size, int width, int x, int y) {
    // Pixel words are 0 to 65535, so -2 can stand for no span found. A pixel found before a fault
    // in the data is still returned.
    int32_t value = -2;
    const bool ok = bmWalkRun16(data, size, width, y + 1, [&](const bmRun16Piece& s) {
        if (s.y != y || x < s.x || x >= s.x + s.n) return;
        value = s.words ? bmRead16(s.words + size_t(x - s.x) * 2) : s.value;
    });
    return ok || value != -2 ? value : -1;
}
