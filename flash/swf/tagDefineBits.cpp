/*
 * Keeps the encoded bytes of a bitmap tag in a counted record, writes them back as they came, and
 * turns them into 32-bit pixels on first request. The derived readers run the base read, then find
 * the image in the bytes or inflate them. pixels() calls preparePixels() while the record has no
 * pixels, so a failed attempt answers null and is tried again at the next call. The shared JPEG
 * tables are reached through a pointer in the definition, kept up to date as their tag is read,
 * linked and unlinked.
 */
#include "flash/swf/tagDefineBits.h"

#include "flash/swf/movieDef.h"
#include "platform/gfx/Surface.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/PngCodec.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

namespace swf {

// The side limits come first, so the 64-bit product stays below 2 to the power 32 and cannot wrap.
bool bitmapSizeAllowed(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= 65535 && height <= 65535 &&
           width * height <= plat::kMaxImageDecodePixels;
}

bitmapRecord::~bitmapRecord() {
    std::free(auxiliary);
    if (!pixelsNotOwned) std::free(pixels);
}

// ---- tagDefineBits ----

tagDefineBits::tagDefineBits(uint16_t code) : tagObject(code), record_(new bitmapRecord) {}

tagDefineBits::tagDefineBits() : tagDefineBits(codeDefineBits) {}

// The new tag takes neither the other's character id nor its preparePixels(): sharing a JPEG2
// tag's record, it shows pixels once the JPEG2 tag has made them.
tagDefineBits::tagDefineBits(tagDefineBits* other) : tagObject(codeDefineBits), record_(other->record_) {
    ++record_->references;
}

tagDefineBits::tagDefineBits(void* pixels, uint32_t size, int32_t formatCode, void* auxiliary,
                             uint32_t width, uint32_t height, bool copy)
    : tagDefineBits(codeDefineBits) {
    record_->dataSize = size;
    record_->formatCode = formatCode;
    record_->auxiliary = auxiliary;
    record_->width = width;
    record_->height = height;
    // A width of 5 gives 35, rounded down to 32 bytes. The block is taken as it is, so its rows
    // must already be that long.
    record_->rowBytes = int32_t((uint64_t(width) * 4 + 15) / 16 * 16);
    if (copy) {
        record_->pixels = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        if (record_->pixels && size) std::memcpy(record_->pixels, pixels, size);
    } else {
        // The caller's block must outlive the last tag that shares this record.
        record_->pixels = static_cast<uint8_t*>(pixels);
        record_->pixelsNotOwned = true;
    }
}

tagDefineBits::~tagDefineBits() {
    if (--record_->references == 0) delete record_;
}

int tagDefineBits::read(stream& s, uint32_t length) {
    if (length < 2 || length > s.remaining()) return setError(errBadData);
    if (int e = tagObject::read(s, length)) return e;
    try {
        record_->encoded.resize(length - 2);
    } catch (const std::bad_alloc&) {
        return setError(errMemory);
    }
    record_->dataSize = length - 2;
    if (length > 2 && s.readBytes(length - 2, record_->encoded.data()) != errNone) return setError(s.error());
    return setError(errNone);
}

int tagDefineBits::write(stream& s) {
    // A bitmap made from pixels has no encoded form to write.
    if (record_->encoded.size() != record_->dataSize) return setError(errFailure);
    s.align();
    if (writeHeader(s, record_->dataSize + 2, false) != errNone) return setError(error());
    if (s.writeU16(characterId()) != errNone) return setError(s.error());
    if (record_->dataSize && s.writeBytes(record_->dataSize, record_->encoded.data()) != errNone)
        return setError(s.error());
    return setError(errNone);
}

const uint8_t* tagDefineBits::pixels() {
    if (!record_->pixels) preparePixels();
    return record_->pixels;
}

// ---- tagDefineBitsJPEG2 ----

tagDefineBitsJPEG2::tagDefineBitsJPEG2() : tagDefineBits(codeDefineBitsJPEG2) {}

// For FF D8 FF D9 FF D8 and more, the first loop stops at 2 and the second at 4, so the image
// starts at 4 and bytes 0 to 3 stand ahead of it. For FF D8 FF D9 alone the answer is 0.
uint32_t tagDefineBitsJPEG2::findImageOffset(const std::vector<uint8_t>& data) {
    const size_t n = data.size();
    size_t at = 0;
    while (at + 1 < n && !(data[at] == 0xFF && data[at + 1] == 0xD9)) ++at;
    if (at + 1 >= n) return kNoImage;
    for (at += 2; at + 1 < n; ++at)
        if (data[at] == 0xFF && data[at + 1] == 0xD8) return uint32_t(at);
    // No image after the first end marker: the body is one whole image.
    return 0;
}

int tagDefineBitsJPEG2::read(stream& s, uint32_t length) {
    if (int e = tagDefineBits::read(s, length)) return e;
    // A body without an end marker still reads without error and can be written back; it just gets
    // no pixels.
    imageOffset_ = findImageOffset(record_->encoded);
    return errNone;
}

// Fills in the record only after a successful decode, so the width and height of a newly read
// image stay 0 until its pixels exist.
void tagDefineBitsJPEG2::preparePixels() {
    if (record_->pixels || imageOffset_ == kNoImage) return;
    i_jpeg* jpeg = hostJpeg();
    if (!jpeg) return;
    const uint8_t* data = record_->encoded.data();
    const uint8_t* image = data + imageOffset_;
    const uint32_t imageLength = uint32_t(record_->encoded.size()) - imageOffset_;
    i_jpeg::dimensions size;
    void* pixels = nullptr;
    // The natural size; checked before anything is allocated.
    if (jpeg->size(&size, image, imageLength) == 0 && size.width > 0 && size.height > 0 &&
        bitmapSizeAllowed(uint64_t(size.width), uint64_t(size.height))) {
        const int32_t rowBytes = size.width * 4;
        // Bytes ahead of the image go to the decoder as a block of their own; at offset 0 there
        // are none and null is passed.
        if (jpeg->decode(&pixels, rowBytes, size.width, size.height, imageOffset_ ? data : nullptr,
                         imageOffset_, image, imageLength) == 0 &&
            pixels) {
            record_->pixels = static_cast<uint8_t*>(pixels);
            record_->pixelsNotOwned = false;
            record_->width = uint32_t(size.width);
            record_->height = uint32_t(size.height);
            record_->rowBytes = rowBytes;
            record_->formatCode = kPixelFormat32;
        }
    }
    jpeg->release();
}

// ---- tagDefineBitsLossLess ----

tagDefineBitsLossLess::tagDefineBitsLossLess() : tagDefineBits(codeDefineBitsLossless) {}

namespace {

// Rows are padded to 4 bytes: a width of 5 takes 8 bytes in format 3, 12 in format 4 and 20 in
// format 5.
uint32_t indexRowBytes(uint8_t format, uint32_t width) {
    switch (format) {
    case 3: return (width + 3) / 4 * 4;
    case 4: return (width * 2 + 3) / 4 * 4;
    default: return width * 4;
    }
}

// Inflates exactly `size` bytes; longer data is cut there.
bool inflateInto(const uint8_t* in, size_t inLength, std::vector<uint8_t>& out, size_t size) {
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uLongf produced = uLongf(size);
    const int z = uncompress(out.data(), &produced, in, uLong(inLength));
    // Z_BUF_ERROR with a full buffer means that there was more data than wanted; input that ends
    // early leaves produced short and fails.
    return (z == Z_OK || z == Z_BUF_ERROR) && produced == size;
}

} // namespace

int tagDefineBitsLossLess::read(stream& s, uint32_t length) {
    if (int e = tagDefineBits::read(s, length)) return e;
    const std::vector<uint8_t>& d = record_->encoded;
    if (d.size() < 5) return setError(errBadData);
    format_ = d[0];
    const uint32_t width = uint32_t(d[1] | d[2] << 8), height = uint32_t(d[3] | d[4] << 8);
    if (format_ < 3 || format_ > 5) return setError(errFailure);
    bitsPerPixel_ = 1 << format_;
    record_->width = width;
    record_->height = height;
    uint32_t start = 5;
    if (format_ == 3) {
        if (d.size() < 6) return setError(errBadData);
        // The byte holds the count less one, so 0 means 1 colour and 255 means 256.
        colours_ = uint32_t(d[5]) + 1;
        start = 6;
    }
    // A bitmap with no pixels, or too many to make, keeps only its bytes.
    if (!bitmapSizeAllowed(width, height)) return setError(errNone);
    // The colour table comes before the rows: 2 colours and 5 x 3 pixels in format 3 give 6 + 3 *
    // 8 = 30 bytes.
    const size_t size = size_t(colours_) * 3 + size_t(height) * indexRowBytes(format_, width);
    if (!inflateInto(d.data() + start, d.size() - start, inflated_, size)) {
        // preparePixels() takes a non-empty buffer as complete, so a partly filled one must go.
        inflated_ = {};
        return setError(errFailure);
    }
    return setError(errNone);
}

void tagDefineBitsLossLess::preparePixels() {
    if (record_->pixels || inflated_.empty()) return;
    const uint32_t width = record_->width, height = record_->height;
    const size_t rowBytes = (size_t(width) * 4 + 15) / 16 * 16;
    auto* out = static_cast<uint8_t*>(std::malloc(rowBytes * height));
    if (!out) return;
    const uint8_t* rows = inflated_.data() + size_t(colours_) * 3;
    const size_t inRow = indexRowBytes(format_, width);
    // Format 3 through a 256-word table: indices past the colour table
    // are transparent.
    uint32_t words[256] = {};
    if (format_ == 3)
        for (uint32_t i = 0; i < colours_ && i < 256; ++i) {
            const uint8_t* c = inflated_.data() + i * 3;
            words[i] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        }
    // Repeats the top bits in the low ones, so that 31 becomes 255 and not 248; 16 becomes 132.
    auto widen = [](uint32_t five) { return (five << 3) | (five >> 2); };
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = rows + y * inRow;
        auto* px = reinterpret_cast<uint32_t*>(out + y * rowBytes);
        if (format_ == 3) {
            for (uint32_t x = 0; x < width; ++x) px[x] = words[in[x]];
        } else if (format_ == 4) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t v = uint32_t(in[2 * x]) << 8 | in[2 * x + 1];
                px[x] = 0xFF000000u | widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* c = in + 4 * x; // a pad byte, then red, green, blue
                px[x] = 0xFF000000u | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
            }
        }
        std::memset(out + y * rowBytes + size_t(width) * 4, 0, rowBytes - size_t(width) * 4);
    }
    record_->pixels = out;
    record_->pixelsNotOwned = false;
    record_->rowBytes = int32_t(rowBytes);
    record_->formatCode = kPixelFormat32;
    inflated_ = {};
}

// ---- tagJPEGTables ----

// Detached here, while the definition's reference can still be cleared.
tagJPEGTables::~tagJPEGTables() {
    // Once this destructor has run, a virtual call no longer reaches this class's unlinking().
    if (owner()) attach(nullptr);
}

// The tables are registered here when the tag is linked before it is read, and in linked() when it
// is read first.
int tagJPEGTables::read(stream& s, uint32_t length) {
    if (int e = tagData::read(s, length)) return e;
    if (owner()) owner()->jpegTables_ = this;
    return errNone;
}

void tagJPEGTables::linked() {
    if (!body().empty()) owner()->jpegTables_ = this;
}

// A later tables tag may have taken this one's place; its registration must survive this tag's
// removal.
void tagJPEGTables::unlinking() {
    if (owner()->jpegTables_ == this) owner()->jpegTables_ = nullptr;
}

bool isPngBitmap(const tagDefineBits& bitmap) {
    const auto* type = static_cast<const char*>(bitmap.auxiliary());
    // Comparing 4 characters takes in the terminating zero, so "pngx" does not match.
    return (bitmap.formatCode() & 0xF00) == 0xF00 && type && strncasecmp(type, "png", 4) == 0;
}

// The bitmap's pixel block is the PNG file itself, dataSize bytes long. The outputs stay untouched
// when decoding fails.
bool decodePngBitmap(tagDefineBits& bitmap, std::vector<uint32_t>& words, int& width,
                     int& height) {
    const uint8_t* block = bitmap.pixels();
    plat::SurfaceRef png;
    if (!block || plat::decodePng({block, bitmap.record().dataSize}, &png) != 0 || !png ||
        png->depth() != 32)
        return false;
    width = png->width();
    height = png->height();
    words.resize(size_t(width) * size_t(height));
    uint32_t* to = words.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The bytes lie as alpha, red, green, blue and are combined by value, so the word does
            // not depend on the machine's byte order: FF 10 20 30 becomes 0xFF102030.
            const uint8_t* p = png->row(y) + 4 * size_t(x);
            *to++ = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
    return true;
}

} // namespace swf
