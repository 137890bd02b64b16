#pragma once
// Readers of the two run-row encodings, bounded by the data they are given.
//
// 8-bit run rows: each row is a little-endian u16 count L and L bytes of
// packets; a control byte c with bit 7 set repeats the next byte
// (c & 0x7F) + 1 times, else the next c + 1 bytes are literal pixels. With
// a palette the rows start at the palette block's offset.
//
// 16-bit run rows (big-endian words): a row header {n, w}; n = 0 stands
// alone for w + 1 empty rows; else w is the row's first column and n
// 4-byte units of spans follow. A span {h, g} with bit 15 of h set is a run
// of (h & 0x7FFF) copies of its third word (4 words in all); otherwise h
// pixel words follow (2 + h words padded to even, at least 4). g pixels
// are left transparent after the span. A row ends at the bitmap's width.

#include "framework/bitmaps/bmRecord.h"

#include <cstddef>
#include <cstdint>

class bmRun8Reader {
  public:
    // Data after the header of `size` bytes; `format` tells the palette.
    bmRun8Reader(const uint8_t* data, size_t size, uint16_t format);
    bool ok() const { return ok_; }
    // Moves to the start of row y (from the first row); false past the data.
    bool seekRow(int y);
    // The current row's packets and moves on; false past the data.
    bool nextRow(const uint8_t** packets, size_t* length);
    // The byte at column x of row y; -1 when missing or malformed.
    int pixelAt(int x, int y);

  private:
    const uint8_t* data_;
    size_t size_;
    size_t first_ = 0; // offset of the first row
    size_t at_ = 0;
    bool ok_ = true;
};

// Walks one row's packets from column `skip`, handing out at most `count`
// pixels in order: lit(const uint8_t* bytes, int n) for literal bytes and
// run(uint8_t value, int n) for repeats. False when a packet runs past the
// row (what was handed out stays).
template <class Lit, class Run>
bool bmWalkRun8Row(const uint8_t* p, size_t length, int skip, int count, Lit lit, Run run) {
    size_t i = 0;
    while (count > 0 && i < length) {
        const uint8_t c = p[i++];
        int n = (c & 0x7F) + 1;
        const bool repeat = c & 0x80;
        if (repeat ? i + 1 > length : n > int(length - i)) return false;
        if (!repeat) n = c + 1;
        const int take = n - skip;
        if (take <= 0) {
            skip -= n;
            i += repeat ? 1 : size_t(n);
            continue;
        }
        const int give = take < count ? take : count;
        if (repeat)
            run(p[i], give);
        else
            lit(p + i + skip, give);
        count -= give;
        skip = 0;
        i += repeat ? 1 : size_t(n);
    }
    return true;
}

// One span piece of a 16-bit run row: pixels from column x. For a run,
// `words` is NULL and `value` the pixel; else `words` holds n big-endian
// pixel words.
struct bmRun16Piece {
    int y;
    int x;
    int n;
    const uint8_t* words;
    uint16_t value;
};

// Walks every span of 16-bit run rows for rows 0..height-1, calling
// piece(const bmRun16Piece&) for each; false when the data is malformed
// (pieces before the fault were handed out).
template <class Piece>
bool bmWalkRun16(const uint8_t* data, size_t size, int width, int height, Piece piece) {
    size_t at = 0;
    int y = 0;
    while (y < height) {
        if (size - at < 4) return false;
        const uint16_t n = bmRead16(data + at), w = bmRead16(data + at + 2);
        at += 4;
        if (n == 0) {
            y += w + 1;
            continue;
        }
        if (size_t(n) * 4 > size - at) return false;
        const size_t end = at + size_t(n) * 4;
        size_t s = at;
        int x = w;
        while (x < width && end - s >= 4) {
            const uint16_t h = bmRead16(data + s), gap = bmRead16(data + s + 2);
            if (h & 0x8000) {
                if (end - s < 8) return false;
                const int count = h & 0x7FFF;
                if (count) piece(bmRun16Piece{y, x, count, nullptr, bmRead16(data + s + 4)});
                x += count;
                s += 8;
            } else {
                size_t words = 2 + size_t(h);
                words += words & 1;
                if (words < 4) words = 4;
                if (words * 2 > end - s) return false;
                if (h) piece(bmRun16Piece{y, x, h, data + s + 4, 0});
                x += h;
                s += words * 2;
            }
            x += gap;
        }
        at = end;
        ++y;
    }
    return true;
}

// The word at (x, y) of 16-bit run rows; -2 when transparent (an empty
// row, left of the first column, in a gap, past the last span); -1 when
// the data is malformed.
int32_t bmRun16PixelAt(const uint8_t* data, size_t size, int width, int x, int y);
