/*
 * Checks the bit and byte stream by writing or loading a few bytes and comparing cursor, store and
 * return codes. Most tests build a stream, either empty or through over(), move the cursor with
 * setPosition(), and read back values or the whole store through contents(). Bit and byte calls
 * share one cursor and a cached byte, so several tests mix the two kinds and look for stale or
 * lost bits. Later tests move up to whole records (rectangles, matrices, colour transforms,
 * colours, strings), then to the growth and hand-over of the memory block, and end with
 * fixed-point arithmetic.
 */
#include "flash/swf/stream.h"

#include "framework/text/tString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace swf;

// A memory stream over a copy of the given bytes.
mstream over(const std::vector<uint8_t>& bytes) {
    // malloc(0) may return null, so an empty input still gets a one-byte block, while the size
    // passed on stays 0. No test frees this block: it is given to the stream.
    void* block = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return mstream(block, static_cast<uint32_t>(bytes.size()), 0);
}

std::vector<uint8_t> contents(mstream& s) {
    // Covers the whole store, wherever the cursor stands. The record table calls this without a
    // flush and still expects the unfinished last byte to be there.
    const uint32_t n = s.size();
    const uint8_t* b = s.buffer();
    return std::vector<uint8_t>(b, b + n);
}

TEST(SwfStream, ReadingEightBitsFromTheLastByteEndsOnTheBoundary) {
    mstream s = over({0x12, 0xAB});
    s.setPosition(1, 0);
    uint32_t v = 0;
    ASSERT_EQ(s.readBits(8, &v), errNone);
    EXPECT_EQ(v, 0xABu);
    uint32_t byte = 0;
    // 9 is no valid bit index, so the check below also proves that the call sets it. The end is
    // reported as byte 2, bit 0, not as byte 1, bit 8.
    unsigned bit = 9;
    s.getBitPosition(&byte, &bit);
    EXPECT_EQ(byte, 2u);
    EXPECT_EQ(bit, 0u);
}

TEST(SwfStream, ReadsAcrossBytesMostSignificantFirst) {
    // The bits split as 101, then 10011 and 01 from both bytes, then 0111, with 00 left unread.
    mstream s = over({0b10110011, 0b01011100});
    uint32_t a = 0, b = 0;
    int32_t c = 0;
    ASSERT_EQ(s.readBits(3, &a), errNone);
    ASSERT_EQ(s.readBits(7, &b), errNone);
    ASSERT_EQ(s.readSignedBits(4, &c), errNone);
    EXPECT_EQ(a, 0b101u);
    EXPECT_EQ(b, 0b1001101u);
    EXPECT_EQ(c, 0b0111 - 0); // 0111 is positive
}

TEST(SwfStream, ReadPastTheEndFailsAndKeepsTheCursor) {
    mstream s = over({0xFF, 0x01});
    uint32_t v = 0;
    ASSERT_EQ(s.readBits(4, &v), errNone);
    // Only 12 bits are left for a 16-bit read. The failure is not lasting: below, a failed
    // two-byte read is followed by a one-byte read that succeeds.
    EXPECT_EQ(s.readBits(16, &v), errBadData);
    uint32_t byte = 0;
    unsigned bit = 0;
    s.getBitPosition(&byte, &bit);
    EXPECT_EQ(byte, 0u);
    EXPECT_EQ(bit, 4u);
    s.setPosition(1);
    uint16_t w = 0;
    EXPECT_EQ(s.readU16(&w), errBadData);
    EXPECT_EQ(s.getPosition(), 1u);
    uint8_t u = 0;
    EXPECT_EQ(s.readU8(&u), errNone);
    EXPECT_EQ(u, 1u);
}

TEST(SwfStream, BitWritesTable) {
    struct Case {
        const char* name;
        std::vector<uint8_t> start;      // the store before
        uint32_t byte;
        unsigned bit;
        unsigned n;
        uint32_t value;
        std::vector<uint8_t> expected;   // the store after a flush
    };
    // The mid-byte case clears bits 3 and 4, counted from the top, of 11111111, giving 11100111.
    // The boundary case starts at bit 6, so two ones end the first byte (0x03) and two begin the
    // second (0xC0). 0xFFF5 in four bits keeps only the 5, stored in the upper half as 0x50.
    const Case cases[] = {
        {"eight bits at the end add one byte", {0x11}, 1, 0, 8, 0xC3, {0x11, 0xC3}},
        {"three bits into a new byte", {}, 0, 0, 3, 0b101, {0b10100000}},
        {"mid-byte overwrite keeps neighbours", {0xFF, 0xFF}, 0, 3, 2, 0, {0b11100111, 0xFF}},
        {"field across a boundary", {0x00, 0x00}, 0, 6, 4, 0b1111, {0x03, 0xC0}},
        {"only the low bits of the value", {}, 0, 0, 4, 0xFFF5, {0x50}},
        {"−1 in two bits", {}, 0, 0, 2, static_cast<uint32_t>(-1), {0b11000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mstream s = over(c.start);
        s.setPosition(c.byte, c.bit);
        ASSERT_EQ(s.writeBits(c.n, c.value), errNone);
        ASSERT_EQ(s.flush(), errNone);
        EXPECT_EQ(contents(s), c.expected);
    }
}

TEST(SwfStream, ThreeBitsThenAlignLeavesZerosBelow) {
    mstream s;
    ASSERT_EQ(s.writeBits(3, 0b111), errNone);
    s.align(8);
    ASSERT_EQ(s.writeU8(0xAA), errNone);
    EXPECT_EQ(contents(s), (std::vector<uint8_t>{0b11100000, 0xAA}));
    // Alignment counts from the start of the stream: from bit 3, a step of 16 leads to bit 16,
    // which is byte 2.
    s.setPosition(0, 3);
    s.align(16);
    EXPECT_EQ(s.getPosition(), 2u);
}

TEST(SwfStream, BackPatchingLeavesTheBytesBetween) {
    mstream s;
    ASSERT_EQ(s.writeU16(0), errNone);
    ASSERT_EQ(s.writeBits(5, 0b10101), errNone);
    s.align();
    ASSERT_EQ(s.writeU32(0x04030201), errNone);
    const uint32_t end = s.getPosition();
    s.setPosition(0);
    ASSERT_EQ(s.writeU16(0xBEEF), errNone);
    s.setPosition(end);
    EXPECT_EQ(contents(s), (std::vector<uint8_t>{0xEF, 0xBE, 0b10101000, 1, 2, 3, 4}));
}

TEST(SwfStream, ByteWritesOverACachedByteAreSeenByBitReads) {
    mstream s = over({0x00, 0x00});
    uint32_t v = 0;
    ASSERT_EQ(s.readBits(4, &v), errNone);
    // The first read left byte 0 cached as 0x00. If the byte write did not reach that cache, the
    // last read would still give 0.
    s.setPosition(0);
    ASSERT_EQ(s.writeU8(0xF0), errNone);
    s.setPosition(0);
    ASSERT_EQ(s.readBits(4, &v), errNone);
    EXPECT_EQ(v, 0xFu);
}

// Signed fields take max(2, significant bits + 1).
TEST(SwfStream, SignedBitCounts) {
    // The expected counts follow the magnitude: 4 has three significant bits and needs 4, and -4
    // also gets 4 although three bits could hold it. INT32_MIN is capped at 32.
    const struct {
        int32_t value;
        unsigned bits;
    } cases[] = {{0, 2}, {1, 2}, {-1, 2}, {2, 3}, {-3, 3}, {4, 4}, {-4, 4}, {7, 4},
                 {0x10000, 18}, {INT32_MAX, 32}, {INT32_MIN, 32}};
    for (const auto& c : cases) EXPECT_EQ(signedBitCount(c.value), c.bits) << c.value;
}

TEST(SwfStream, RecordsWrittenInTheSmallestForm) {
    struct Case {
        const char* name;
        void (*write)(stream&);
        unsigned bits;
        std::vector<uint8_t> expected;
    };
    // A rect is listed here as xmin, ymin, xmax, ymax, while the record stores both x values
    // first. The identity matrix is two clear flags and a 5-bit count of 0, and the identity
    // colour transform two clear flags and a 4-bit count.
    const Case cases[] = {
        // 0 takes two bits: a count of 2 and four 2-bit zero fields
        {"zero rect", [](stream& s) { s.writeRect({}); }, 13, {0x10, 0x00}},
        {"identity matrix", [](stream& s) { s.writeMatrix({}); }, 7, {0x00}},
        {"rect 0..4", [](stream& s) { s.writeRect({0, 0, 4, -4}); }, 5 + 16,
         // 00100, then xmin 0000, xmax 0100, ymin 0000, ymax 1100
         {0b00100000, 0b00100000, 0b01100000}},
        {"identity cxform", [](stream& s) { s.writeCxform({}, true); }, 6, {0x00}},
        {"4 in 4 bits, −4 in 4 bits", [](stream& s) { s.writeBits(4, 4); s.writeBits(4, uint32_t(-4)); },
         8, {0b01001100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mstream s;
        c.write(s);
        uint32_t byte = 0;
        unsigned bit = 0;
        s.getBitPosition(&byte, &bit);
        // The bit total is checked apart from the bytes, because padding hides it: 13 and 16 bits
        // both fill two bytes.
        EXPECT_EQ(byte * 8 + bit, c.bits);
        EXPECT_EQ(contents(s), c.expected);
    }
}

TEST(SwfStream, RecordsRoundTrip) {
    const rect r{-20, 40, 11000, 8000};
    const matrix m{0x8000, -0x200, 0x3000, 0x20000, -1234, 99999};
    const matrix scaleOnly{0x18000, 0, 0, 0x10000, 0, 0};
    const cxform alpha{256, 128, 0, -40, 0, -255, 7, 100};
    const cxform multOnly{100, 200, 300, 256, 0, 0, 0, 0};
    mstream s;
    s.writeRect(r);
    s.writeMatrix(m);
    s.writeMatrix(scaleOnly);
    s.writeCxform(alpha, true);
    s.writeCxform(multOnly, false);
    ASSERT_EQ(s.error(), errNone);
    s.setPosition(0);
    rect r2;
    matrix m2, s2;
    cxform c2, c3;
    ASSERT_EQ(s.readRect(&r2), errNone);
    ASSERT_EQ(s.readMatrix(&m2), errNone);
    ASSERT_EQ(s.readMatrix(&s2), errNone);
    ASSERT_EQ(s.readCxform(&c2, true), errNone);
    ASSERT_EQ(s.readCxform(&c3, false), errNone);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(m2, m);
    EXPECT_EQ(s2, scaleOnly);
    EXPECT_EQ(c2, alpha);
    EXPECT_EQ(c3, multOnly);
}

TEST(SwfStream, AddOnlyCxformReadsMultipliersOf256) {
    mstream s;
    // add flag, no mult flag, 5 bits, r g b = 1 2 3 (no alpha)
    s.writeBits(1, 1);
    s.writeBits(1, 0);
    s.writeBits(4, 5);
    s.writeBits(5, 1);
    s.writeBits(5, 2);
    s.writeBits(5, 3);
    s.setPosition(0);
    cxform c;
    // A wrong start value shows that the read itself fills in 256 for a multiplier the record
    // leaves out.
    c.multRed = 0;
    ASSERT_EQ(s.readCxform(&c, false), errNone);
    EXPECT_EQ(c, (cxform{256, 256, 256, 256, 1, 2, 3, 0}));
}

TEST(SwfStream, CxformTermsBeyondFifteenBitsAreClamped) {
    mstream s;
    // The width is stored in four bits, so a term has at most 15. The limit is 16383 on both
    // sides, since by the magnitude count -16384 would already need 16.
    ASSERT_EQ(s.writeCxform({30000, 256, 256, 256, -30000, 0, 0, 0}, false), errNone);
    s.setPosition(0);
    cxform c;
    ASSERT_EQ(s.readCxform(&c, false), errNone);
    EXPECT_EQ(c.multRed, 16383);
    EXPECT_EQ(c.addRed, -16383);
}

TEST(SwfStream, ColoursAndStrings) {
    mstream s;
    s.writeColor({1, 2, 3, 4}, false);
    s.writeColor({5, 6, 7, 8}, true);
    s.writeString(tString("Pony \xE2\x98\x85", 0));
    std::string longText(600, 'x');
    longText.replace(254, 3, "\xC3\xA9!"); // a two-byte letter across the 255th byte
    s.writeString(tString(longText.c_str(), 0));
    s.setPosition(0);
    rgba a, b;
    tString t1, t2;
    ASSERT_EQ(s.readColor(&a, false), errNone);
    ASSERT_EQ(s.readColor(&b, true), errNone);
    ASSERT_EQ(s.readString(&t1), errNone);
    ASSERT_EQ(s.readString(&t2), errNone);
    EXPECT_EQ(a, (rgba{1, 2, 3, 255}));
    EXPECT_EQ(b, (rgba{5, 6, 7, 8}));
    EXPECT_STREQ(t1.cString(), "Pony \xE2\x98\x85");
    EXPECT_EQ(std::string(t2.cString()), longText);
    // Nothing is left to read. A colour then reports errFailure, not the errBadData of the bit and
    // integer reads.
    EXPECT_EQ(s.readColor(&a, false), errFailure);
}

TEST(SwfStream, GrowthStep) {
    const struct {
        uint32_t step;
        uint32_t capacity;
    } cases[] = {{0, 200}, {1000, 1100}};
    for (const auto& c : cases) {
        mstream s(std::calloc(100, 1), 100, c.step);
        ASSERT_EQ(s.capacity(), 100u);
        const uint8_t one = 1;
        // Offset 100 is the first byte beyond the block, so this write forces it to grow: step 0
        // doubles 100 to 200, step 1000 adds 1000.
        ASSERT_EQ(s.writeAt(100, 1, &one), errNone);
        EXPECT_EQ(s.capacity(), c.capacity);
        EXPECT_EQ(s.size(), 101u);
    }
}

TEST(SwfStream, DetachHandsOverExactlySizeBytesAndTheStreamIsReusable) {
    mstream s(1000);
    s.writeU32(0xDDCCBBAA);
    s.writeBits(4, 0xF);
    ASSERT_GT(s.capacity(), s.size());
    ASSERT_EQ(s.size(), 5u);
    // The caller now owns the block and must free it. The stream starts again from nothing, as the
    // write of 9 shows.
    auto* block = static_cast<uint8_t*>(s.detach());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0xAA);
    EXPECT_EQ(block[4], 0xF0); // the dirty cache was stored first
    std::free(block);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_EQ(s.getPosition(), 0u);
    s.writeU8(9);
    EXPECT_EQ(contents(s), std::vector<uint8_t>{9});
}

TEST(SwfStream, FixedPoint) {
    EXPECT_EQ(fixedDiv(3, 2), 0x18000);
    // -65536 / 3 is -21845.33, and the expected value drops the fraction instead of rounding down
    // to -21846.
    EXPECT_EQ(fixedDiv(-1, 3), -21845);
    EXPECT_EQ(fixedMul(0x20000, 0x8000), 0x10000);
    EXPECT_EQ(fixedMul(-0x18000, 0x10000), -0x18000);
    EXPECT_EQ(fixedDiv(1, 0), INT32_MAX);
}

} // namespace
