/*
 * Creates pixel buffers or wraps a caller's, and translates between bytes in memory, pixel values
 * and colours. Both factories check the shape before constructing, and the accessors then index
 * rows without any test of x and y. pixel() and setPixel() deal with byte order and bit packing,
 * while colorOf() and valueOf() give a value its colour, through the table at depths 1 and 8 and
 * by bit fields above.
 */
#include "platform/gfx/Surface.h"

#include <new>

namespace plat {

namespace {

bool validShape(int width, int height, int depth, size_t rowBytes) {
    if (!isSupportedDepth(depth)) return false;
    if (width < 1 || height < 1 || width > Surface::kMaxSide || height > Surface::kMaxSide)
        return false;
    return rowBytes >= Surface::minRowBytes(width, depth) && rowBytes <= Surface::kMaxRowBytes;
}

} // namespace

Surface::Surface(int width, int height, int depth, size_t rowBytes, uint8_t* pixels)
    : width_(width), height_(height), depth_(depth), rowBytes_(rowBytes), pixels_(pixels),
      table_(ColorTable::standard(depth)) {}

std::shared_ptr<Surface> Surface::create(int width, int height, int depth, size_t rowBytes) {
    // For a bad depth or width rowBytes stays 0 and validShape() refuses the request. A 1-bit row
    // of 10 pixels takes (10 + 7) / 8 = 2 bytes.
    if (rowBytes == 0 && isSupportedDepth(depth) && width > 0) rowBytes = minRowBytes(width, depth);
    if (!validShape(width, height, depth, rowBytes)) return nullptr;
    std::shared_ptr<Surface> s(new (std::nothrow) Surface(width, height, depth, rowBytes, nullptr));
    if (!s) return nullptr;
    try {
        s->own_.assign(size_t(height) * rowBytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Set only now, because own_ has no storage until assign() has run; resizing own_ later could
    // leave this pointer dangling.
    s->pixels_ = s->own_.data();
    return s;
}

std::shared_ptr<Surface> Surface::wrap(void* pixels, int width, int height, int depth,
                                       size_t rowBytes) {
    if (!pixels || !validShape(width, height, depth, rowBytes)) return nullptr;
    return std::shared_ptr<Surface>(
        new (std::nothrow) Surface(width, height, depth, rowBytes, static_cast<uint8_t*>(pixels)));
}

void Surface::setColorTable(std::shared_ptr<const ColorTable> table) {
    // Direct depths carry the colour in the value itself, so a table is ignored there. At indexed
    // depths a null table brings back the standard one.
    if (depth_ > 8) return;
    table_ = table ? std::move(table) : ColorTable::standard(depth_);
}

bool Surface::sameFormat(const Surface& other) const {
    if (depth_ != other.depth_) return false;
    if (depth_ > 8) return true;
    // Sharing one table settles it without looking at entries; separate tables still match when
    // they compare equal.
    return table_ == other.table_ || (table_ && other.table_ && *table_ == *other.table_);
}

uint32_t Surface::pixel(int x, int y) const {
    const uint8_t* p = row(y);
    switch (depth_) {
    case 1:
        // Pixel 10 lies in byte 1 at bit 7 - 2 = 5, since the leftmost pixel is the top bit.
        return (p[x >> 3] >> (7 - (x & 7))) & 1;
    case 8:
        return p[x];
    case 16:
        p += size_t(x) * 2;
        return (uint32_t(p[0]) << 8) | p[1];
    default:
        p += size_t(x) * 4;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
}

void Surface::setPixel(int x, int y, uint32_t value) {
    uint8_t* p = row(y);
    switch (depth_) {
    case 1: {
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        // The other seven pixels share this byte, so only the one bit may change.
        p[x >> 3] = (value & 1) ? (p[x >> 3] | bit) : (p[x >> 3] & ~bit);
        break;
    }
    case 8:
        p[x] = uint8_t(value);
        break;
    case 16:
        p += size_t(x) * 2;
        p[0] = uint8_t(value >> 8);
        p[1] = uint8_t(value);
        break;
    default:
        p += size_t(x) * 4;
        p[0] = uint8_t(value >> 24);
        p[1] = uint8_t(value >> 16);
        p[2] = uint8_t(value >> 8);
        p[3] = uint8_t(value);
        break;
    }
}

RGB Surface::colorOf(uint32_t value) const {
    switch (depth_) {
    case 1:
    case 8:
        return table_ ? table_->at(value) : kBlack;
    case 16:
        return unpack555(value);
    default:
        return unpackARGB(value);
    }
}

uint32_t Surface::valueOf(RGB color) const {
    switch (depth_) {
    case 1:
    case 8:
        return table_ ? table_->nearest(color) : 0;
    case 16:
        return pack555(color);
    default:
        return packARGB(color);
    }
}

} // namespace plat
