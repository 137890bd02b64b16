#pragma once
// Byte stores with a bit cursor: every Flash byte read or written passes
// through them. Bit fields go through a one-byte cache, so the store's
// virtual readAt and writeAt run once per byte touched, not per bit. Flash
// data are little-endian.

#include "flash/swf/swfTypes.h"

#include <cstdint>

class tString;

namespace swf {

class stream {
  public:
    stream() = default;
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;
    virtual ~stream() = default;

    virtual uint32_t size() const = 0;
    virtual int readAt(uint32_t position, uint32_t length, void* destination) = 0;
    virtual int writeAt(uint32_t position, uint32_t length, const void* source) = 0;

    uint32_t getPosition() const { return bytePos_; }
    void getBitPosition(uint32_t* byte, unsigned* bit) const;
    // Moves the cursor; a dirty cache keeps its own position until flushed.
    void setPosition(uint32_t byte, unsigned bit = 0);
    int error() const { return error_; }
    int flush();
    // Rounds the absolute bit position up to a multiple of n.
    void align(unsigned n = 8);

    int readBits(unsigned n, uint32_t* out);
    int readSignedBits(unsigned n, int32_t* out);
    int readBytes(uint32_t length, void* destination);
    int readU8(uint8_t* out);
    int readU16(uint16_t* out);
    int readS16(int16_t* out);
    int readU32(uint32_t* out);
    int readString(tString* text);
    int readColor(rgba* colour, bool withAlpha);
    int readRect(rect* r);
    int readMatrix(matrix* m);
    int readCxform(cxform* c, bool withAlpha);

    int writeBits(unsigned n, uint32_t value);
    int writeBytes(uint32_t length, const void* source);
    int writeU8(uint8_t value);
    int writeU16(uint16_t value);
    int writeS16(int16_t value);
    int writeU32(uint32_t value);
    int writeString(const tString& text);
    int writeColor(const rgba& colour, bool withAlpha);
    int writeRect(const rect& r);
    int writeMatrix(const matrix& m);
    int writeCxform(const cxform& c, bool withAlpha);

    // Bytes from the cursor to the end of the store (0 past it).
    uint32_t remaining() const;

  protected:
    int setError(int e) { return error_ = e; }
    // Drops the cache without storing it (the store was emptied).
    void resetCursor();

  private:
    int loadCache(uint32_t byte, bool needOldBits);

    static constexpr uint32_t kNothingCached = 0xFFFFFFFFu;
    int error_ = errNone;
    uint32_t bytePos_ = 0;
    unsigned bitPos_ = 0;
    uint32_t cachePos_ = kNothingCached;
    bool dirty_ = false;
    uint8_t cache_ = 0;

  protected:
    // A store in memory shows its bytes here, so that the bit loop fetches
    // a byte without a virtual call; kept current by the store.
    void setView(const uint8_t* bytes, uint32_t size) {
        view_ = bytes;
        viewSize_ = bytes ? size : 0;
    }

  private:
    const uint8_t* view_ = nullptr;
    uint32_t viewSize_ = 0;
};

// A memory store that grows by at least doubling.
class mstream : public stream {
  public:
    explicit mstream(uint32_t growthStep = 0);
    // Adopts a block from malloc of length bytes.
    mstream(void* buffer, uint32_t length, uint32_t growthStep);
    ~mstream() override;

    uint32_t size() const override { return size_; }
    int readAt(uint32_t position, uint32_t length, void* destination) override;
    int writeAt(uint32_t position, uint32_t length, const void* source) override;

    uint32_t capacity() const { return capacity_; }
    // Flushes; the data stays owned by the stream.
    uint8_t* buffer();
    // Flushes and hands over a block of exactly size bytes (free with
    // std::free); the stream is empty again. Null for an empty stream or when
    // the block cannot be shrunk.
    void* detach();

  private:
    uint8_t* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t step_ = 0;
    uint32_t size_ = 0;
};

} // namespace swf
