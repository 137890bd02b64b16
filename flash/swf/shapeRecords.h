#pragma once
// The packed records shapes and glyphs share: fill and line style arrays and
// shape records, read from the file into a builder stream and written back
// from the packed block. Offsets inside the block are u16; a part whose
// offsets would pass 65,535 is refused with errBadData.

#include "flash/swf/stream.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace swf {

// One heap block from malloc, owned.
class heapBlock {
  public:
    heapBlock() = default;
    heapBlock(const heapBlock&) = delete;
    heapBlock& operator=(const heapBlock&) = delete;
    heapBlock(heapBlock&& o) noexcept : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    heapBlock& operator=(heapBlock&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        return *this;
    }
    ~heapBlock() { std::free(data_); }

    // Takes what a builder holds.
    void take(mstream& builder) {
        const uint32_t n = builder.size();
        std::free(data_);
        data_ = static_cast<uint8_t*>(builder.detach());
        size_ = data_ ? n : 0;
    }
    const uint8_t* data() const { return data_; }
    uint32_t size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

// Bounds-checked little-endian reads from a packed block.
class blockCursor {
  public:
    blockCursor(const uint8_t* data, uint32_t size, uint32_t at = 0) : data_(data), size_(size), at_(at) {}
    bool ok() const { return ok_; }
    uint32_t at() const { return at_; }
    void seek(uint32_t at) { at_ = at; }
    uint8_t u8();
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32();
    const uint8_t* bytes(uint32_t n);

  private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t at_;
    bool ok_ = true;
};

// Kinds of the packed shape records (the low 2 bits of the kind word) and the
// style-change flags.
enum : uint16_t {
    shapeEnd = 0,
    shapeCurve = 1,
    shapeStraight = 2,
    shapeStyle = 3,
    styleMoveTo = 4,
    styleFill0 = 8,
    styleFill1 = 16,
    styleLine = 32,
    styleNewStyles = 64,
};

// What reading needs to know: the shape version (alpha in 3, new styles in 2
// and 3) and where the tag's body ends.
struct shapeContext {
    int version = 1;
    uint32_t bodyEnd = 0;
};

// Reading: from the file at the input cursor, appended to the builder.
int readFillStyles(stream& in, mstream& out, const shapeContext& context);
int readLineStyles(stream& in, mstream& out, const shapeContext& context);
int readShapeRecords(stream& in, mstream& out, unsigned fillBits, unsigned lineBits,
                     const shapeContext& context);

// Writing: from the packed block at the cursor's place, to the file. The
// style counts come back so that the bit counts of the indices can follow.
int writeFillStyles(stream& out, blockCursor& block, int version, uint16_t* count);
int writeLineStyles(stream& out, blockCursor& block, int version, uint16_t* count);
int writeShapeRecords(stream& out, blockCursor& block, unsigned fillBits, unsigned lineBits,
                      int version);

// Bits of a style index for an array of n styles (0 when there are none).
unsigned styleIndexBits(uint32_t count);

// Little-endian appends to a builder.
int put16(mstream& out, uint16_t value);
int put32(mstream& out, uint32_t value);
int putMatrix(mstream& out, const matrix& m);
int putColor(mstream& out, const rgba& c);
// Pads the builder with zero bytes to a multiple of n.
int padTo(mstream& out, uint32_t n);
matrix getMatrix(blockCursor& block);
rgba getColor(blockCursor& block);

// Bytes left in the body after the input cursor.
inline uint32_t leftInBody(const stream& in, uint32_t bodyEnd) {
    const uint32_t at = in.getPosition();
    return at < bodyEnd ? bodyEnd - at : 0;
}

} // namespace swf
