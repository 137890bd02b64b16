#include "flash/swf/stream.h"

#include "framework/text/tString.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace swf {

namespace {

// A double result as s32, truncated toward zero and held inside the range.
int32_t saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A count field of 5 (4) bits allows 31 (15) bits, so a value is kept
// within ±(2^(bits-1) - 1), whose magnitude needs one bit less.
int32_t fitBits(int32_t value, unsigned maxBits) {
    const int32_t high = static_cast<int32_t>((1u << (maxBits - 1)) - 1);
    return std::clamp(value, -high, high);
}

} // namespace

int32_t fixedDiv(int32_t a, int32_t b) {
    if (b == 0) return a >= 0 ? INT32_MAX : INT32_MIN;
    return saturate(static_cast<double>(a) / b * 65536.0);
}

int32_t fixedMul(int32_t a, int32_t b) {
    return saturate(a / 65536.0 * (b / 65536.0) * 65536.0);
}

unsigned signedBitCount(int32_t value) {
    if (value == INT32_MIN) return 32;
    uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
    unsigned significant = 0;
    while (magnitude != 0) {
        ++significant;
        magnitude >>= 1;
    }
    return std::max(2u, significant + 1);
}

// ---- cursor and cache ----

void stream::getBitPosition(uint32_t* byte, unsigned* bit) const {
    if (byte) *byte = bytePos_;
    if (bit) *bit = bitPos_;
}

void stream::setPosition(uint32_t byte, unsigned bit) {
    bytePos_ = byte;
    bitPos_ = bit & 7;
}

int stream::flush() {
    if (dirty_) {
        if (writeAt(cachePos_, 1, &cache_) != errNone) return error_;
        dirty_ = false;
    }
    return setError(errNone);
}

void stream::resetCursor() {
    bytePos_ = 0;
    bitPos_ = 0;
    cachePos_ = kNothingCached;
    dirty_ = false;
}

void stream::align(unsigned n) {
    if (n == 0) return;
    const uint64_t bits = uint64_t(bytePos_) * 8 + bitPos_;
    const uint64_t rounded = (bits + n - 1) / n * n;
    bytePos_ = static_cast<uint32_t>(rounded / 8);
    bitPos_ = static_cast<unsigned>(rounded % 8);
}

uint32_t stream::remaining() const {
    const uint32_t total = size();
    return bytePos_ < total ? total - bytePos_ : 0;
}

// Brings `byte` into the cache, storing a dirty cache first. For a write that
// replaces the whole byte the old bits are not needed; a byte beyond the
// store is added to it and starts as zero.
int stream::loadCache(uint32_t byte, bool needOldBits) {
    if (cachePos_ == byte) return errNone;
    if (dirty_) {
        if (writeAt(cachePos_, 1, &cache_) != errNone) return error_;
        dirty_ = false;
    }
    cachePos_ = kNothingCached;
    if (byte < viewSize_) {
        cache_ = view_[byte];
    } else if (byte < size()) {
        if (needOldBits && readAt(byte, 1, &cache_) != errNone) return error_;
    } else if (needOldBits) {
        return setError(errBadData);
    } else {
        if (byte == 0xFFFFFFFFu) return setError(errMemory);
        if (writeAt(byte + 1, 0, nullptr) != errNone) return error_;
        cache_ = 0;
    }
    cachePos_ = byte;
    return errNone;
}

int stream::readBits(unsigned n, uint32_t* out) {
    if (n > 32) return setError(errBadData);
    uint32_t byte = bytePos_;
    unsigned bit = bitPos_;
    uint64_t result = 0;
    unsigned left = n;
    while (left > 0) {
        if (loadCache(byte, true) != errNone) return error_;
        const unsigned avail = 8 - bit;
        const unsigned take = std::min(avail, left);
        const uint32_t bits = (uint32_t(cache_) >> (avail - take)) & ((1u << take) - 1);
        result = (result << take) | bits;
        left -= take;
        bit += take;
        if (bit == 8) {
            ++byte;
            bit = 0;
        }
    }
    bytePos_ = byte;
    bitPos_ = bit;
    if (out) *out = static_cast<uint32_t>(result);
    return setError(errNone);
}

int stream::readSignedBits(unsigned n, int32_t* out) {
    uint32_t raw = 0;
    if (readBits(n, &raw) != errNone) return error_;
    if (n > 0 && n < 32 && (raw & (1u << (n - 1)))) raw |= ~((1u << n) - 1);
    if (out) *out = static_cast<int32_t>(raw);
    return errNone;
}

int stream::writeBits(unsigned n, uint32_t value) {
    if (n > 32) return setError(errBadData);
    if (n < 32) value &= (1u << n) - 1;
    unsigned left = n;
    while (left > 0) {
        const unsigned avail = 8 - bitPos_;
        const unsigned take = std::min(avail, left);
        const bool whole = bitPos_ == 0 && take == 8;
        if (loadCache(bytePos_, !whole && bytePos_ < size()) != errNone) return error_;
        const unsigned shift = avail - take;
        const uint32_t mask = ((1u << take) - 1) << shift;
        const uint32_t bits = ((value >> (left - take)) << shift) & mask;
        cache_ = static_cast<uint8_t>((cache_ & ~mask) | bits);
        dirty_ = true;
        left -= take;
        bitPos_ += take;
        if (bitPos_ == 8) {
            ++bytePos_;
            bitPos_ = 0;
        }
    }
    return setError(errNone);
}

// ---- bytes ----

int stream::readBytes(uint32_t length, void* destination) {
    if (flush() != errNone) return error_;
    if (readAt(bytePos_, length, destination) != errNone) return error_;
    bytePos_ += length;
    return setError(errNone);
}

int stream::writeBytes(uint32_t length, const void* source) {
    if (flush() != errNone) return error_;
    // The bytes may cover the cached one: it is fetched again when needed.
    cachePos_ = kNothingCached;
    if (writeAt(bytePos_, length, source) != errNone) return error_;
    bytePos_ += length;
    return setError(errNone);
}

int stream::readU8(uint8_t* out) { return readBytes(1, out); }

int stream::readU16(uint16_t* out) {
    uint8_t b[2];
    if (readBytes(2, b) != errNone) return error_;
    *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return errNone;
}

int stream::readS16(int16_t* out) {
    uint16_t v = 0;
    if (readU16(&v) != errNone) return error_;
    *out = static_cast<int16_t>(v);
    return errNone;
}

int stream::readU32(uint32_t* out) {
    uint8_t b[4];
    if (readBytes(4, b) != errNone) return error_;
    *out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return errNone;
}

int stream::writeU8(uint8_t value) { return writeBytes(1, &value); }

int stream::writeU16(uint16_t value) {
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    return writeBytes(2, b);
}

int stream::writeS16(int16_t value) { return writeU16(static_cast<uint16_t>(value)); }

int stream::writeU32(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    return writeBytes(4, b);
}

// The bytes up to a zero byte. The text is built once from all of them, so a
// multi-byte character is never split; bytes that are not UTF-8 are taken
// as Latin-1, which keeps every byte.
int stream::readString(tString* text) {
    std::string bytes;
    for (;;) {
        uint8_t c = 0;
        if (readU8(&c) != errNone) return error_;
        if (c == 0) break;
        bytes.push_back(static_cast<char>(c));
    }
    if (text && !bytes.empty()) {
        tString piece(bytes.data(), bytes.size(), plat::Encoding::UTF8);
        if (piece.isEmpty()) piece = tString(bytes.data(), bytes.size(), plat::Encoding::ISOLatin1);
        text->append(piece);
    }
    return setError(errNone);
}

int stream::writeString(const tString& text) {
    const char* bytes = text.cString();
    if (writeBytes(static_cast<uint32_t>(std::strlen(bytes)), bytes) != errNone) return error_;
    return writeU8(0);
}

int stream::readColor(rgba* colour, bool withAlpha) {
    uint8_t b[4] = {0, 0, 0, 255};
    if (readBytes(withAlpha ? 4 : 3, b) != errNone) return setError(errFailure);
    *colour = {b[0], b[1], b[2], b[3]};
    return errNone;
}

int stream::writeColor(const rgba& colour, bool withAlpha) {
    const uint8_t b[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    if (writeBytes(withAlpha ? 4 : 3, b) != errNone) return setError(errFailure);
    return errNone;
}

// ---- records ----

int stream::readRect(rect* r) {
    uint32_t n = 0;
    if (readBits(5, &n) != errNone) return error_;
    int32_t v[4] = {};
    for (int32_t& x : v)
        if (readSignedBits(n, &x) != errNone) return error_;
    *r = {v[0], v[2], v[1], v[3]};
    return errNone;
}

int stream::writeRect(const rect& r) {
    const int32_t v[4] = {fitBits(r.xmin, 31), fitBits(r.xmax, 31), fitBits(r.ymin, 31),
                          fitBits(r.ymax, 31)};
    unsigned n = 0;
    for (int32_t x : v) n = std::max(n, signedBitCount(x));
    if (writeBits(5, n) != errNone) return error_;
    for (int32_t x : v)
        if (writeBits(n, static_cast<uint32_t>(x)) != errNone) return error_;
    return errNone;
}

int stream::readMatrix(matrix* m) {
    matrix out;
    uint32_t flag = 0, n = 0;
    if (readBits(1, &flag) != errNone) return error_;
    if (flag) {
        if (readBits(5, &n) != errNone || readSignedBits(n, &out.scaleX) != errNone ||
            readSignedBits(n, &out.scaleY) != errNone)
            return error_;
    }
    if (readBits(1, &flag) != errNone) return error_;
    if (flag) {
        if (readBits(5, &n) != errNone || readSignedBits(n, &out.rotateSkew0) != errNone ||
            readSignedBits(n, &out.rotateSkew1) != errNone)
            return error_;
    }
    if (readBits(5, &n) != errNone || readSignedBits(n, &out.translateX) != errNone ||
        readSignedBits(n, &out.translateY) != errNone)
        return error_;
    *m = out;
    return errNone;
}

namespace {

// Writes a 5-bit count and two signed fields of that many bits.
int writePair(stream& s, int32_t a, int32_t b) {
    a = fitBits(a, 31);
    b = fitBits(b, 31);
    const unsigned n = std::max(signedBitCount(a), signedBitCount(b));
    if (s.writeBits(5, n) != errNone || s.writeBits(n, static_cast<uint32_t>(a)) != errNone ||
        s.writeBits(n, static_cast<uint32_t>(b)) != errNone)
        return s.error();
    return errNone;
}

} // namespace

int stream::writeMatrix(const matrix& m) {
    const bool scale = !(m.scaleX == 0x10000 && m.scaleY == 0x10000);
    if (writeBits(1, scale) != errNone) return error_;
    if (scale && writePair(*this, m.scaleX, m.scaleY) != errNone) return error_;
    const bool rotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
    if (writeBits(1, rotate) != errNone) return error_;
    if (rotate && writePair(*this, m.rotateSkew0, m.rotateSkew1) != errNone) return error_;
    if (m.translateX == 0 && m.translateY == 0) return writeBits(5, 0);
    return writePair(*this, m.translateX, m.translateY);
}

int stream::readCxform(cxform* c, bool withAlpha) {
    cxform out;
    uint32_t hasAdd = 0, hasMult = 0, n = 0;
    if (readBits(1, &hasAdd) != errNone || readBits(1, &hasMult) != errNone ||
        readBits(4, &n) != errNone)
        return error_;
    const unsigned terms = withAlpha ? 4 : 3;
    int16_t* mult[4] = {&out.multRed, &out.multGreen, &out.multBlue, &out.multAlpha};
    int16_t* add[4] = {&out.addRed, &out.addGreen, &out.addBlue, &out.addAlpha};
    int32_t v = 0;
    if (hasMult)
        for (unsigned i = 0; i < terms; ++i) {
            if (readSignedBits(n, &v) != errNone) return error_;
            *mult[i] = static_cast<int16_t>(v);
        }
    if (hasAdd)
        for (unsigned i = 0; i < terms; ++i) {
            if (readSignedBits(n, &v) != errNone) return error_;
            *add[i] = static_cast<int16_t>(v);
        }
    *c = out;
    return errNone;
}

// The 4-bit count allows 15-bit terms: terms beyond ±16383 are clamped.
int stream::writeCxform(const cxform& c, bool withAlpha) {
    const int32_t mult[4] = {fitBits(c.multRed, 15), fitBits(c.multGreen, 15),
                             fitBits(c.multBlue, 15), fitBits(c.multAlpha, 15)};
    const int32_t add[4] = {fitBits(c.addRed, 15), fitBits(c.addGreen, 15),
                            fitBits(c.addBlue, 15), fitBits(c.addAlpha, 15)};
    const bool hasMult = mult[0] != 256 || mult[1] != 256 || mult[2] != 256 ||
                         (withAlpha && mult[3] != 256);
    const bool hasAdd = add[0] != 0 || add[1] != 0 || add[2] != 0 || (withAlpha && add[3] != 0);
    unsigned n = 0;
    for (int i = 0; i < 4; ++i) {
        if (hasMult) n = std::max(n, signedBitCount(mult[i]));
        if (hasAdd) n = std::max(n, signedBitCount(add[i]));
    }
    const unsigned terms = withAlpha ? 4 : 3;
    if (writeBits(1, hasAdd) != errNone || writeBits(1, hasMult) != errNone ||
        writeBits(4, n) != errNone)
        return error_;
    if (hasMult)
        for (unsigned i = 0; i < terms; ++i)
            if (writeBits(n, static_cast<uint32_t>(mult[i])) != errNone) return error_;
    if (hasAdd)
        for (unsigned i = 0; i < terms; ++i)
            if (writeBits(n, static_cast<uint32_t>(add[i])) != errNone) return error_;
    return errNone;
}

// ---- memory store ----

mstream::mstream(uint32_t growthStep) : step_(growthStep) {}

mstream::mstream(void* buffer, uint32_t length, uint32_t growthStep)
    : buffer_(static_cast<uint8_t*>(buffer)), capacity_(buffer ? length : 0), step_(growthStep),
      size_(buffer ? length : 0) {
    setView(buffer_, size_);
}

mstream::~mstream() { std::free(buffer_); }

int mstream::readAt(uint32_t position, uint32_t length, void* destination) {
    if (position > size_ || length > size_ - position) return setError(errBadData);
    if (length) std::memcpy(destination, buffer_ + position, length);
    return setError(errNone);
}

// Growth: the larger of twice the capacity and capacity + max(step, need).
int mstream::writeAt(uint32_t position, uint32_t length, const void* source) {
    const uint64_t end = uint64_t(position) + length;
    if (end > 0xFFFFFFFFull) return setError(errMemory);
    if (end > capacity_) {
        const uint64_t need = end - capacity_;
        const uint64_t grown = std::max<uint64_t>(uint64_t(capacity_) * 2,
                                                  capacity_ + std::max<uint64_t>(step_, need));
        const uint64_t newCapacity = std::min<uint64_t>(grown, 0xFFFFFFFFull);
        void* block = std::realloc(buffer_, static_cast<size_t>(newCapacity));
        if (!block) return setError(errMemory);
        buffer_ = static_cast<uint8_t*>(block);
        capacity_ = static_cast<uint32_t>(newCapacity);
    }
    if (length) std::memcpy(buffer_ + position, source, length);
    size_ = std::max(size_, static_cast<uint32_t>(end));
    setView(buffer_, size_);
    return setError(errNone);
}

uint8_t* mstream::buffer() {
    flush();
    return buffer_;
}

void* mstream::detach() {
    flush();
    void* out = nullptr;
    if (buffer_ && size_ > 0) {
        out = std::realloc(buffer_, size_);
        if (!out) std::free(buffer_);
    } else {
        std::free(buffer_);
    }
    buffer_ = nullptr;
    capacity_ = 0;
    size_ = 0;
    setView(nullptr, 0);
    resetCursor();
    return out;
}

} // namespace swf
