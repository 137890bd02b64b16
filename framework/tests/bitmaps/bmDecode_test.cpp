/*
 * Exercises the unpacking of bitmap records, from the bare LZ stream through the size calculation
 * to whole records in memory handles. The builders of bmtest make the records, some are then
 * damaged at chosen offsets, and the outcome is compared as bytes, return code and last error.
 * bmDecompress works in place on a handle, so a refused record has to come back unchanged, while
 * bmInflateCopy gives a separate buffer or the input pointer itself. The last error and the
 * decompressor list are global, so the size test presets the one and the component test clears the
 * other.
 */
#include "framework/bitmaps/bmDecode.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"

#include <gtest/gtest.h>

#include <random>

using namespace bmtest;

namespace {

// The handle belongs to the caller, who ends with memFreeHandle.
memObject* handleOf(const Bytes& b) {
    memObject* h = nullptr;
    EXPECT_EQ(NewHandleFromData(&h, b.data(), uint32_t(b.size())), 0);
    return h;
}

// Takes the length from the handle itself, so comparing the result also catches a handle that was
// not resized to fit its new contents.
Bytes bytesOf(memObject* h) {
    const uint8_t* p = static_cast<const uint8_t*>(memDerefHandle(h));
    return Bytes(p, p + memGetHandleSize(h));
}

// The buffer starts as 0xEE, so bytes the decoder leaves out show up in a comparison. The return
// code is passed on only when the caller gives a place for it.
Bytes decodeLZ(const Bytes& stream, uint32_t size, int32_t* result = nullptr) {
    Bytes out(size, 0xEE);
    const int32_t e = bmLZDecode(out.data(), stream.data(), size, uint32_t(stream.size()));
    if (result) *result = e;
    return out;
}

} // namespace

// ---- the LZ stream ----------------------------------------------------------------

TEST(bmLZDecode, RingCases) {
    struct Case {
        const char* name;
        Bytes stream;
        uint32_t size;
        Bytes expected;
    };
    // Flag bits are used from the lowest up: 1 is a literal, 0 a match of two bytes, low byte
    // first. The low 10 bits of a match are the ring position and the upper 6 the length minus 3.
    // For example 0xBE 0x0B is 0x0BBE, which gives position 0x3BE = 958 and length 2 + 3 = 5.
    const Case cases[] = {
        // A match at ring position 0 before anything was written reads zeros.
        {"first item a match at 0", {0x00, 0x00, 0x00}, 3, {0, 0, 0}},
        // Three literals land at 958..960; a match there repeats them.
        {"match at 958 repeats",
         {0x07, 'a', 'b', 'c', 0xBE, 0x03},
         6,
         {'a', 'b', 'c', 'a', 'b', 'c'}},
        // A match overlapping what it writes: "ab" then 5 more from 958.
        {"overlapping match", {0x03, 'a', 'b', 0xBE, 0x0B}, 7, {'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
        // Length 66 cut to the room left: 1 literal + 66 wanted, 5 allowed.
        {"long match cut to size", {0x01, 'z', 0xBE, 0xFF}, 6, {'z', 'z', 'z', 'z', 'z', 'z'}},
        // A literal beyond the size is not written.
        {"literal past the end", {0xFF, '1', '2', '3'}, 2, {'1', '2'}},
        // Eight literals at once.
        {"full flag byte", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        // Starts as a value other than 0, so success must really be reported.
        int32_t e = -1;
        EXPECT_EQ(decodeLZ(c.stream, c.size, &e), c.expected) << c.name;
        EXPECT_EQ(e, 0) << c.name;
    }
}

TEST(bmLZDecode, MatchOfLength66StopsAtTheSize) {
    // 3 literals, then a 66-byte match from 958 wanted where only 65 fit.
    const Bytes stream = {0x07, 'x', 'y', 'z', 0xBE, uint8_t(0x03 | (63 << 2))};
    Bytes out = decodeLZ(stream, 68);
    ASSERT_EQ(out.size(), 68u);
    // The match begins three bytes behind the output and reads what it has just written, so the
    // pattern repeats to the end: byte 67 is "xyz"[1], a y.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], "xyz"[i % 3]) << i;
}

TEST(bmLZDecode, StreamEndingEarlyIsRefused) {
    // The streams stop at different points: before the first flag byte, before the second literal,
    // in the middle of a match word, and after a literal where a match word is due.
    const Bytes cases[] = {{}, {0xFF, 'a'}, {0x00, 0x10}, {0x01, 'a'}};
    for (const Bytes& stream : cases) {
        int32_t e = 0;
        decodeLZ(stream, 4, &e);
        EXPECT_EQ(e, dcErrBitmapUnpack) << stream.size();
    }
}

TEST(bmLZDecode, RoundTripsTheTestEncoder) {
    // The fixed seed gives the same data on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The sizes sit at the edges: a lone literal, 66 bytes that fill the ring from 958 to its end,
    // one byte either side of the 1024-byte ring, and a length that goes round it several times.
    for (size_t size : {1u, 66u, 1023u, 1024u, 1025u, 5000u}) {
        // The first 8 bytes are always fresh values, because a repeat looks back up to 8 places:
        // at i = 8 the furthest index is 8 - 1 - 7 = 0.
        Bytes data(size);
        // Runs and repeats so that matches of every length and distance occur.
        for (size_t i = 0; i < size; ++i)
            data[i] =
                (random() % 3 == 0 || i < 8) ? uint8_t(random() % 7) : data[i - 1 - random() % 8];
        const Bytes stream = lzEncode(data);
        EXPECT_EQ(decodeLZ(stream, uint32_t(size)), data) << size;
    }
}

// ---- sizes --------------------------------------------------------------------------

TEST(bmGetDataSize, ByCompression) {
    struct Case {
        Bytes record;
        uint32_t size;
        int32_t error;
    };
    // Builds only the fields in front of the packed bytes, and no packed bytes follow. The size
    // therefore has to come from the stored numbers: header 8 and sizes 8, plus 2 more for LZ or 8
    // more for a component record.
    auto withSizes = [](uint16_t compression, uint32_t packed) {
        Bytes r = header(4, 3, 4, uint16_t(2 | compression << 8));
        if (compression == bmCompressComponent) r.insert(r.end(), {'j', 'p', 'e', 'g', 0, 0, 0, 0});
        put32(r, 100);
        put32(r, packed);
        return r;
    };
    const Case cases[] = {
        {header(4, 3, 6, 2), 8 + 18, 0},
        {withSizes(bmCompressLZ, 40), 40 + 18, 0},
        {withSizes(bmCompressZlib, 40), 40 + 16, 0},
        {withSizes(bmCompressComponent, 40), 40 + 24, 0},
        {withSizes(bmCompressFramePacked, 40), 0, dcErrBitmapInvalid},
        {withSizes(7, 40), 0, dcErrBitmapInvalid},
        {header(0, 3, 6, 2), 0, dcErrBitmapInvalid},
        {header(4, 0, 6, 2), 0, dcErrBitmapInvalid},
    };
    for (const Case& c : cases) {
        // A stale error is planted so that a successful call is seen to reset it to 0.
        dcSetLastError(-99);
        EXPECT_EQ(bmGetDataSize(c.record.data()), c.size);
        EXPECT_EQ(dcGetLastError(), c.error);
    }
    EXPECT_EQ(bmGetDataSize(nullptr), 0u);
    EXPECT_EQ(dcGetLastError(), dcErrBitmapInvalid);
}

// ---- bmDecompress -------------------------------------------------------------------

TEST(bmDecompress, UnpacksLZAndZlibRecords) {
    // Five pixels in rows of 6 bytes: the padding byte of each row belongs to the body and must
    // survive unpacking.
    Bytes body(6 * 5);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(i % 4 == 0 ? 9 : i);
    for (uint16_t compression : {bmCompressLZ, bmCompressZlib}) {
        memObject* h = handleOf(compressed(5, 5, 6, bmDepth8, body, compression));
        EXPECT_EQ(bmDecompress(h), 0);
        EXPECT_EQ(dcGetLastError(), 0);
        // The expected header has no compression bits, since the record is plain once it is
        // unpacked.
        Bytes expected = header(5, 5, 6, bmDepth8);
        append(expected, body);
        EXPECT_EQ(bytesOf(h), expected) << compression;
        memFreeHandle(h);
    }
}

TEST(bmDecompress, RefusesMalformedRecordsAndKeepsThem) {
    const Bytes body(4 * 4, 1);
    struct Case {
        const char* name;
        Bytes record;
        int32_t error;
    };
    // Both short records are sound streams that unpack to the 12 bytes they state, but 4 rows of 4
    // bytes need 16.
    Bytes shortUnpacked = compressed(4, 4, 4, bmDepth8, Bytes(12, 1), bmCompressLZ);
    Bytes shortZlib = compressed(4, 4, 4, bmDepth8, Bytes(12, 1), bmCompressZlib);
    Bytes packedPastEnd = compressed(4, 4, 4, bmDepth8, body, bmCompressLZ);
    // Offset 12 is the packed size, after the 8-byte header and the 4-byte unpacked size.
    bmWrite32(packedPastEnd.data() + 12, 4000);
    Bytes zlibBroken = compressed(4, 4, 4, bmDepth8, body, bmCompressZlib);
    // Skips the two bytes of the zlib header, so the damage is in the compressed data itself.
    zlibBroken[bmZlibStreamOffset + 2] ^= 0xFF;
    Bytes lzTruncated = compressed(4, 4, 4, bmDepth8, body, bmCompressLZ);
    lzTruncated.resize(lzTruncated.size() - 1);
    // The packed size is corrected to the shortened length. The record then agrees with itself,
    // and only decoding can find that the stream ends too soon.
    bmWrite32(lzTruncated.data() + 12, uint32_t(lzTruncated.size() - bmLZStreamOffset));
    Bytes bomb = compressed(4, 4, 4, bmDepth8, body, bmCompressLZ);
    // Offset 8 is the unpacked size. A flag byte with eight matches takes 17 bytes and yields at
    // most 8 x 66 = 528, so a few bytes cannot give two gigabytes.
    bmWrite32(bomb.data() + 8, 0x7FFFFFFF);
    // A fuzz find: a few bytes of zlib stating gigabytes.
    Bytes zlibBomb = compressed(4, 4, 4, bmDepth8, body, bmCompressZlib);
    bmWrite32(zlibBomb.data() + 8, 0xCAFFFF0F);
    // More than any encoding of a 4 x 4 picture needs.
    Bytes tooLarge = compressed(4, 4, 4, bmDepth8, Bytes(4 * 32 + 1100, 1), bmCompressZlib);
    // The two error codes split the cases: dcErrBitmapInvalid for a header that cannot be used,
    // dcErrBitmapUnpack for sizes or streams that do not work out.
    const Case cases[] = {
        {"unpacked size under height x row bytes", shortUnpacked, dcErrBitmapUnpack},
        {"zlib unpacked size under height x row bytes", shortZlib, dcErrBitmapUnpack},
        {"packed size past the record", packedPastEnd, dcErrBitmapUnpack},
        {"broken zlib stream", zlibBroken, dcErrBitmapUnpack},
        {"LZ stream ends before the size", lzTruncated, dcErrBitmapUnpack},
        {"LZ size beyond what the stream can give", bomb, dcErrBitmapUnpack},
        {"zlib size beyond what the stream can give", zlibBomb, dcErrBitmapUnpack},
        {"unpacked size beyond the picture's", tooLarge, dcErrBitmapUnpack},
        {"unknown compression", header(4, 4, 4, 0x0702), dcErrBitmapInvalid},
        {"frame-block packing", header(4, 4, 4, 0x0402), dcErrBitmapInvalid},
        {"zero width", header(0, 4, 4, 2), dcErrBitmapInvalid},
        {"shorter than a header", Bytes{0, 4, 0}, dcErrBitmapInvalid},
        {"LZ header cut short", Bytes{0, 4, 0, 4, 0, 4, 0x01, 0x02, 0, 0}, dcErrBitmapInvalid},
    };
    for (const Case& c : cases) {
        memObject* h = handleOf(c.record);
        EXPECT_EQ(bmDecompress(h), c.error) << c.name;
        EXPECT_EQ(dcGetLastError(), c.error) << c.name;
        // After a failure the caller still holds the original record, compression bits included.
        EXPECT_EQ(bytesOf(h), c.record) << c.name;
        memFreeHandle(h);
    }
    EXPECT_EQ(bmDecompress(nullptr), dcErrBitmapInvalid);
}

TEST(bmDecompress, ComponentRecords) {
    Bytes r = header(2, 2, 2, uint16_t(bmDepth8 | bmCompressComponent << 8));
    r.insert(r.end(), {'R', 'l', 'e', '8', 0, 0, 0, 0});
    put32(r, 4);
    put32(r, 2);
    r.insert(r.end(), {1, 2});
    memObject* h = handleOf(r);
    // The list outlives the test, so it is emptied here and again at the end to keep entries from
    // reaching other tests.
    bmDecompressors().clear();
    EXPECT_EQ(bmDecompress(h), dcErrNoDecompressor);
    // A registered decompressor takes no requests here: -1, record kept.
    bmDecompressors().push_back({"rle8", nullptr, 3});
    // The entry is spelled rle8 and the record says Rle8, yet the call gets past
    // dcErrNoDecompressor.
    EXPECT_EQ(bmDecompress(h), -1);
    EXPECT_EQ(dcGetLastError(), -1);
    EXPECT_EQ(bytesOf(h), r);
    bmDecompressors().clear();
    memFreeHandle(h);
}

TEST(bmDecompress, WidensTwentyFourBitRows) {
    // 3 pixels wide with row bytes 12: three padding bytes per row.
    Bytes r = header(3, 2, 12, bmDepth24 | bmPremultipliedFlag);
    const Bytes rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xAA, 0xAA, 0xAA,
                        10, 11, 12, 13, 14, 15, 16, 17, 18, 0xBB, 0xBB, 0xBB};
    append(r, rows);
    memObject* h =
        handleOf(compressed(3, 2, 12, bmDepth24 | bmPremultipliedFlag, rows, bmCompressZlib));
    EXPECT_EQ(bmDecompress(h), 0);
    // Each pixel gains a leading 0xFF alpha and the padding goes. The row bytes stay 12 by
    // coincidence, as 3 x 4 equals 9 + 3, so the depth code and the body show the change.
    Bytes expected = header(3, 2, 12, bmDepth32 | bmPremultipliedFlag);
    append(expected, {0xFF, 1,  2,  3,  0xFF, 4,  5,  6,  0xFF, 7,  8,  9,
                      0xFF, 10, 11, 12, 0xFF, 13, 14, 15, 0xFF, 16, 17, 18});
    EXPECT_EQ(bytesOf(h), expected);
    memFreeHandle(h);

    // Plain records are normalised too; rows shorter than 3 x width are refused.
    h = handleOf(r);
    EXPECT_EQ(bmDecompress(h), 0);
    EXPECT_EQ(bytesOf(h), expected);
    memFreeHandle(h);
    // Three pixels of 3 bytes need 9 bytes a row, one more than the 8 stated.
    Bytes narrow = header(3, 2, 8, bmDepth24);
    append(narrow, Bytes(16, 0));
    h = handleOf(narrow);
    EXPECT_EQ(bmDecompress(h), dcErrBitmapInvalid);
    EXPECT_EQ(bytesOf(h), narrow);
    memFreeHandle(h);
}

TEST(bmDecompress, ClearsTheStoredFlagOfSixteenBitRunRows) {
    struct Case {
        uint16_t format;
        uint16_t after;
    };
    // 0x3033 has bit 12 set as well, so the four high bits have to be compared as a whole; testing
    // the single bit would clear it wrongly.
    const Case cases[] = {
        {0x1033, 0x0033}, // bits 12-15 = 1: cleared
        {0x3033, 0x3033}, // other high bits: kept
        {0x1013, 0x1013}, // 8-bit run rows: kept
    };
    for (const Case& c : cases) {
        Bytes r = header(2, 1, 2, c.format);
        append(r, {0, 0, 0, 0});
        memObject* h = handleOf(r);
        EXPECT_EQ(bmDecompress(h), 0);
        EXPECT_EQ(bmReadHeader(memDerefHandle(h)).format, c.after) << std::hex << c.format;
        memFreeHandle(h);
    }
}

TEST(bmInflateCopy, ZlibAndOthers) {
    const Bytes body = {1, 2, 3, 4, 5, 6};
    Bytes z = compressed(3, 2, 3, bmDepth8, body, bmCompressZlib);
    uint8_t* copy = static_cast<uint8_t*>(bmInflateCopy(z.data(), z.size()));
    ASSERT_NE(copy, nullptr);
    Bytes expected = header(3, 2, 3, bmDepth8);
    append(expected, body);
    EXPECT_EQ(Bytes(copy, copy + expected.size()), expected);
    // The copy comes from the C heap and is released with free, not with the handle functions.
    std::free(copy);

    const Bytes plain = expected;
    // A plain record comes back as the very pointer passed in. A caller must compare the pointers
    // before freeing, or it would free its own input.
    EXPECT_EQ(bmInflateCopy(plain.data(), plain.size()), plain.data());
    z[bmZlibStreamOffset] ^= 0xFF;
    EXPECT_EQ(bmInflateCopy(z.data(), z.size()), nullptr);
    // Ten bytes end inside the size fields, before any stream can begin.
    EXPECT_EQ(bmInflateCopy(z.data(), 10), nullptr);
    EXPECT_EQ(bmInflateCopy(nullptr, 0), nullptr);
    const Bytes empty = header(0, 2, 3, bmDepth8 | bmCompressZlib << 8);
    EXPECT_EQ(bmInflateCopy(empty.data(), empty.size()), nullptr);
}
