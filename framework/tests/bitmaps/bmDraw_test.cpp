/*
 * Draws small bitmap records into 8-, 16- and 32-bit ports, a window port and a printer port, and
 * checks the pixels that arrive. One test picture is stored in several encodings; some are first
 * unpacked in a handle by bmDecompress, and all must match the same golden image. Drawing goes to
 * the current port, so tests that make a port for each case drop it as current, unlock it and
 * dispose of it before the next. Other tests use hand-written bytes for modes, flags, clipping and
 * scaling, and put malformed records in locked blocks, whose size limits what may be read.
 */
#include "framework/bitmaps/bmDraw.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/drawing/dcDraw.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"
#include "framework/tests/bitmaps/BitmapPortTest.h"
#include "framework/tests/bitmaps/GoldenImage.h"

using namespace bmtest;

namespace {

// ---- the picture in every encoding --------------------------------------------------------

Bytes pictureRows32() {
    // put32 writes the high byte first, so each pixel lies as alpha, red, green, blue. The rows
    // are 48 bytes with no padding, 384 bytes in all.
    Bytes rows;
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
            put32(rows, picturePixel(x, y));
    return rows;
}

// Compression 0 gives a plain record; any other value packs the same rows through the builder.
Bytes picture32(uint16_t compression = 0) {
    if (compression)
        return compressed(kPicW, kPicH, kPicW * 4, bmDepth32, pictureRows32(), compression);
    Bytes r = header(kPicW, kPicH, kPicW * 4, bmDepth32);
    append(r, pictureRows32());
    return r;
}

Bytes picture24() {
    // Row bytes with padding, widened when decoded.
    Bytes r = header(kPicW, kPicH, kPicW * 3 + 2, bmDepth24);
    for (int y = 0; y < kPicH; ++y) {
        for (int x = 0; x < kPicW; ++x) {
            const uint32_t p = picturePixel(x, y);
            r.insert(r.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
        // Two padding bytes bring the row from 36 to 38 bytes. Code that stepped by width x 3
        // instead of the row bytes would draw 0xEE as colour and shift the rows below.
        r.insert(r.end(), {0xEE, 0xEE});
    }
    return r;
}

Bytes picture16() {
    Bytes r = header(kPicW, kPicH, kPicW * 2, bmDepth16);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
            put16(r, to555(picturePixel(x, y)));
    // Only the top five bits of each component are stored. 132 becomes 16 and widens back to 16 x
    // 8 + 16 / 4 = 132, so nothing is lost for the picture's colours.
    return r;
}

// Both forms have the palette block between header and rows. With run rows, each row starts with
// its own packed length, because rows then differ in size.
Bytes pictureIndexes(bool runRows) {
    const uint16_t format = uint16_t(bmDepth8 | bmPaletteFlag | (runRows ? bmRowsRun8 << 4 : 0));
    Bytes r = header(kPicW, kPicH, kPicW, format);
    append(r, palette32(picturePalette()));
    for (int y = 0; y < kPicH; ++y) {
        Bytes row;
        for (int x = 0; x < kPicW; ++x)
            row.push_back(pictureIndex(x, y));
        append(r, runRows ? run8Row(row) : row);
    }
    return r;
}

// 16-bit run rows: each row one literal span of the whole width.
Bytes pictureRun16() {
    Bytes r = header(kPicW, kPicH, kPicW, bmDepth16 | bmRowsRun16 << 4 | bmRunRows16Flag);
    for (int y = 0; y < kPicH; ++y) {
        // Counts the 16-bit words after the first pair: two for the span's length and gap, the
        // pixels, and one more to make an odd width even. The row stores half of that: for 12
        // pixels 14 words, stored as 7.
        const int words = 2 + kPicW + (kPicW % 2);
        put16(r, uint16_t(words / 2));
        put16(r, 0);
        put16(r, kPicW);
        put16(r, 0);
        for (int x = 0; x < kPicW; ++x)
            put16(r, to555(picturePixel(x, y)));
        if (kPicW % 2) put16(r, 0);
    }
    return r;
}

// The record in a handle, unpacked and normalised as a resource would be.
memObject* decoded(const Bytes& record) {
    // The caller owns the returned handle and has to free it.
    memObject* h = nullptr;
    EXPECT_EQ(NewHandleFromData(&h, record.data(), uint32_t(record.size())), 0);
    EXPECT_EQ(bmDecompress(h), 0);
    return h;
}

class DrawTest : public BitmapPortTest {
  protected:
    // A 32-bit port filled white, current.
    uint16_t white32(int16_t w, int16_t h) {
        uint16_t p = current(w, h, 32);
        dcFillRect({0, 0, w, h}, dcColorWhite, 0);
        return p;
    }
    plat::Surface& pixels(uint16_t port) { return *dcPortAt(port)->pixMap(); }
    // Collects the visible bytes row by row and leaves out row padding, so the result compares
    // directly with width x height values. It makes sense only for 8-bit ports.
    std::vector<uint8_t> bytes8(uint16_t port) {
        plat::Surface& s = pixels(port);
        std::vector<uint8_t> out;
        for (int y = 0; y < s.height(); ++y)
            out.insert(out.end(), s.row(y), s.row(y) + s.width());
        return out;
    }
    // Writes into the surface directly, past the drawing code, so the starting bytes are exact
    // palette indexes and no colour matching is involved.
    void fill8(uint16_t port, uint8_t v) {
        plat::Surface& s = pixels(port);
        for (int y = 0; y < s.height(); ++y)
            std::memset(s.row(y), v, size_t(s.width()));
    }
};

} // namespace

TEST_F(DrawTest, EveryEncodingDrawsThePicture) {
    // The golden image is the picture itself.
    golden::Image picture;
    ASSERT_TRUE(golden::readPNG(golden::fixture("picture"), &picture));
    ASSERT_EQ(picture.width * picture.height, kPicW * kPicH);
    // The stored file is checked against picturePixel first. A later mismatch then points to the
    // drawing and not to a file that has drifted from the builders.
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            const uint8_t* p = &picture.rgba[size_t(y * kPicW + x) * 4];
            // The file holds red, green, blue, alpha, while the builders use alpha in the top
            // byte.
            const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
            ASSERT_EQ(argb, picturePixel(x, y)) << x << "," << y;
        }
    struct Case {
        const char* label;
        Bytes record;
        bool unpackFirst; // through bmDecompress in a handle, as resources are
        uint16_t mode;
    };
    // Mode 8 must give the same picture as copying here because all its pixels are opaque. The
    // 24-bit, 16-bit run-row and LZ records go through bmDecompress first; zlib is tried both
    // ways.
    const Case cases[] = {
        {"32-bit", picture32(), false, 0},
        {"32-bit-alpha-mode", picture32(), false, 8},
        {"24-bit-widened", picture24(), true, 0},
        {"16-bit", picture16(), false, 0},
        {"palette-rows", pictureIndexes(false), false, 0},
        {"palette-run-rows", pictureIndexes(true), false, 0},
        {"16-bit-run-rows", pictureRun16(), true, 0},
        {"lz", picture32(bmCompressLZ), true, 0},
        {"zlib-unpacked", picture32(bmCompressZlib), true, 0},
        {"zlib-drawn-directly", picture32(bmCompressZlib), false, 0},
    };
    for (const Case& c : cases) {
        const uint16_t port = white32(kPicW, kPicH);
        if (c.unpackFirst) {
            memObject* h = decoded(c.record);
            // The lock keeps the record at one address while it is drawn, and it is released
            // before the handle is freed.
            void* record = memLockHandle(h);
            EXPECT_EQ(dcDrawBitmap(record, 0, 0, c.mode), 0) << c.label;
            memUnlockHandle(h);
            memFreeHandle(h);
        } else {
            EXPECT_EQ(dcDrawBitmap(c.record.data(), 0, 0, c.mode), 0) << c.label;
        }
        golden::expectMatches(pixels(port), "picture", c.label);
        // The port stops being current before it is unlocked and disposed of, so no later call can
        // draw into a port that is gone.
        dcSetPort(0);
        dcUnlockPort(port);
        dcDisposePort(port);
    }
}

TEST_F(DrawTest, PaletteImagesOntoSixteenBitPortsMatchTheirColours) {
    // The picture's colours survive 5 bits: every encoding gives the same words.
    const Bytes expected16 = picture16();
    for (const Bytes& record : {pictureIndexes(false), pictureIndexes(true), picture32()}) {
        const uint16_t port = current(kPicW, kPicH, 16);
        EXPECT_EQ(dcDrawBitmap(record.data(), 0, 0, 0), 0);
        const plat::Surface& s = pixels(port);
        // The mask drops the top bit, which carries no colour in a 5-5-5 word. The expected word
        // is found past the 8-byte header: pixel (3, 2) is at 8 + (2 x 12 + 3) x 2 = 62.
        for (int y = 0; y < kPicH; ++y)
            for (int x = 0; x < kPicW; ++x)
                ASSERT_EQ(s.pixel(x, y) & 0x7FFF,
                          bmRead16(expected16.data() + 8 + (y * kPicW + x) * 2))
                    << bmReadHeader(record.data()).format << " " << x << "," << y;
        dcSetPort(0);
        dcUnlockPort(port);
        dcDisposePort(port);
    }
}

TEST_F(DrawTest, CompressedRecordsOtherThanZlibAreRefused) {
    const uint16_t port = white32(kPicW, kPicH);
    const Bytes lz = picture32(bmCompressLZ);
    EXPECT_EQ(dcDrawBitmap(lz.data(), 0, 0, 0), dcErrBitmapInvalid);
    EXPECT_EQ(dcGetLastError(), dcErrBitmapInvalid);
    // Pixel (3, 3) is red in the picture, so white shows that the refused call drew nothing.
    EXPECT_EQ(pixels(port).pixel(3, 3), 0xFFFFFFFFu);
    const Bytes plain = picture32();
    // Format 0x0105 has a compression code in its second byte, which the call for loose pixel data
    // refuses too.
    EXPECT_EQ(dcDrawBitmapData(kPicW, kPicH, kPicW * 4, 0x0105, plain.data() + 8, 0, 0, 0),
              dcErrBitmapInvalid);
    // With no current port even a sound record fails, and with an error of its own.
    dcSetPort(0);
    EXPECT_EQ(dcDrawBitmap(plain.data(), 0, 0, 0), dcErrNoPort);
}

TEST_F(DrawTest, RunRowsOntoEightBitPortsHonourTheFlags) {
    // Rows 1 2 3 / 4 5 6.
    Bytes r = header(3, 2, 3, bmDepth8 | bmRowsRun8 << 4);
    append(r, run8Row({1, 2, 3}));
    append(r, run8Row({4, 5, 6}));
    struct Case {
        uint16_t flags;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6}},
        {bmFlagMirror, {3, 2, 1, 6, 5, 4}},
        {bmFlagFlip, {4, 5, 6, 1, 2, 3}},
        {bmFlagMirror | bmFlagFlip, {6, 5, 4, 3, 2, 1}},
    };
    const uint16_t port = current(3, 2, 8);
    for (const Case& c : cases) {
        fill8(port, 0);
        // The same record passed as loose values: the data pointer skips the 8-byte header, and
        // the format still says that the rows are runs.
        EXPECT_EQ(dcDrawBitmapDataEx(3, 2, 3, bmReadHeader(r.data()).format, r.data() + 8, 0, 0, 0,
                                     c.flags),
                  0);
        EXPECT_EQ(bytes8(port), c.expected) << c.flags;
    }
    // Clipped to the right column and the bottom row: each piece reads the
    // source part it shows, flipped and mirrored too.
    ASSERT_EQ(dcSetClipRect({2, 1, 3, 2}), 0);
    // Only the byte at column 2 of row 1 may change, index 1 x 3 + 2 = 5. It becomes 6, 4, 3 and 1
    // for the four flag settings, the same value as in the unclipped drawing.
    for (const Case& c : cases) {
        fill8(port, 0);
        dcDrawBitmapDataEx(3, 2, 3, bmReadHeader(r.data()).format, r.data() + 8, 0, 0, 0, c.flags);
        EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{0, 0, 0, 0, 0, c.expected[5]})) << c.flags;
    }
}

TEST_F(DrawTest, EightBitSourcesOntoEightBitPorts) {
    const uint16_t port = current(4, 1, 8);
    // Plain rows: mode 8 leaves the destination under 0 bytes.
    const Bytes plain = {0, 5, 0, 7};
    // 9 marks the destination, as it does not occur in the source, so bytes that were skipped can
    // be told from bytes that were drawn.
    fill8(port, 9);
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8, plain.data(), 0, 0, 8), 0);
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{9, 5, 9, 7}));
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8, plain.data(), 0, 0, 0), 0);
    EXPECT_EQ(bytes8(port), plain);

    // Run rows: a run of 0 is skipped outside copy mode, literal 0s never.
    Bytes runs;
    putLE16(runs, 4);
    append(runs, {0x81, 0, 0x01, 0, 3});
    // The first two bytes are the row's packed length, low byte first, and five bytes follow. 0x81
    // 0 is a run of 1 + 1 = 2 zeros; 0x01 0 3 is two literals, 0 and 3.
    runs[0] = 5;
    fill8(port, 9);
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8 | bmRowsRun8 << 4, runs.data(), 0, 0, 8), 0);
    // The zeros of the run leave 9 in place, while the literal 0 in column 2 is written.
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{9, 9, 0, 3}));
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8 | bmRowsRun8 << 4, runs.data(), 0, 0, 0), 0);
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{0, 0, 0, 3}));

    // 1-bit rows in mode 8 write the palette entry of the pen's colour.
    const Bytes bits = {0xA0};
    fill8(port, 9);
    EXPECT_EQ(dcDrawBitmapData(4, 1, 1, bmDepth1, bits.data(), 0, 0, 8), 0);
    // 0xA0 is 1010 in its upper half: columns 0 and 2 are set and get index 2, the clear bits
    // leave 9.
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{2, 9, 2, 9}));

    // A destination outside the port, or an empty clip, draws nothing.
    fill8(port, 9);
    // Nothing to show counts as success, so the result is 0 and not an error.
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8, plain.data(), 10, 10, 0), 0);
    dcSetClipRect({0, 0, 0, 0});
    EXPECT_EQ(dcDrawBitmapData(4, 1, 4, bmDepth8, plain.data(), 0, 0, 0), 0);
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{9, 9, 9, 9}));
}

// Brush pads and paper textures are coverage records drawn in copy mode
// into 8-bit ports that were filled white first: every byte must arrive as
// it is, at its size and stretched, and white must be no coverage.
TEST_F(DrawTest, CoverageRecordsKeepTheirBytesInEightBitPorts) {
    const uint16_t port = current(4, 4, 8);
    fill8(port, 9);
    // White is entry 0 in an 8-bit port. Starting from 9 proves that the fill itself wrote the
    // zeros.
    EXPECT_EQ(dcFillRect({0, 0, 4, 4}, dcColorWhite, 0), 0);
    EXPECT_EQ(bytes8(port), std::vector<uint8_t>(16, 0));

    const Bytes coverage = {0, 1, 128, 255};
    Bytes record = header(2, 2, 2, bmDepth8);
    append(record, coverage);
    // Placed at (1, 1), the four bytes take columns 1 and 2 of rows 1 and 2, with the white border
    // untouched around them.
    EXPECT_EQ(dcDrawBitmap(record.data(), 1, 1, 0), 0);
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{0, 0, 0, 0, //
                                                  0, 0, 1, 0, //
                                                  0, 128, 255, 0, 0, 0, 0, 0}));

    fill8(port, 9);
    // Every source byte becomes a 2 x 2 block, as port pixel (x, y) takes source (x / 2, y / 2).
    // No values in between, such as a mix of 0 and 128, may appear.
    EXPECT_EQ(dcDrawBitmapInRect(record.data(), {0, 0, 4, 4}, 0, 0), 0);
    EXPECT_EQ(bytes8(port), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 1, 1, //
                                                  128, 128, 255, 255, 128, 128, 255, 255}));
}

TEST_F(DrawTest, MalformedRunRowsDrawNothingPastTheirData) {
    const uint16_t port = current(4, 2, 8);
    fill8(port, 9);
    // The second row's count says 200 bytes; the record holds 2.
    Bytes r = header(4, 2, 4, bmDepth8 | bmRowsRun8 << 4);
    // The first row is sound: 2 bytes, a run of four 1s. The second states 200 bytes, which only
    // the size of the surrounding block can disprove, so the record is drawn from a locked handle.
    append(r, {2, 0, 0x83, 1, 200, 0, 0x83, 2});
    memObject* h = nullptr;
    ASSERT_EQ(NewHandleFromData(&h, r.data(), uint32_t(r.size())), 0);
    void* record = memLockHandle(h);
    EXPECT_EQ(dcDrawBitmap(record, 0, 0, 0), dcErrBitmapInvalid);
    memUnlockHandle(h);
    memFreeHandle(h);
    // A palette whose entries run past its block.
    Bytes p = header(1, 1, 1, bmDepth8 | bmPaletteFlag);
    // The block states 8 bytes, a 4-byte head and one 4-byte entry, but 200 as its highest index.
    // That would take 201 entries, or 4 + 4 x 201 = 808 bytes.
    append(p, {8, 0, 32, 200, 0, 0, 0, 0});
    current(1, 1, 32);
    memObject* held = nullptr;
    ASSERT_EQ(NewHandleFromData(&held, p.data(), uint32_t(p.size())), 0);
    record = memLockHandle(held);
    EXPECT_EQ(dcDrawBitmap(record, 0, 0, 0), dcErrBitmapInvalid);
    memUnlockHandle(held);
    memFreeHandle(held);
}

// Drawn into a rectangle (scaled, or flipped in place), a record in a locked
// block is read no further than the block holds, and a record from outside
// claiming a huge picture for a few bytes of runs is not scaled through a
// port of that size.
TEST_F(DrawTest, RecordsDrawnIntoARectangleStayWithinTheirBlock) {
    current(8, 8, 32);
    Bytes r = header(4, 2, 4, bmDepth8 | bmRowsRun8 << 4);
    append(r, {2, 0, 0x83, 1, 200, 0, 0x83, 2});
    // At one byte a pixel this picture would need 625,000,000 bytes, while only 4 bytes of rows
    // follow the header.
    Bytes huge = header(25000, 25000, 25000, bmDepth8 | bmRowsRun8 << 4);
    append(huge, {2, 0, 0x83, 1});
    struct Case {
        const char* what;
        const Bytes* record;
        dcRect rect;
        // The second case has the record's own 4 x 2 size, so it needs no scaling, and only the
        // flip flag sets it apart from a plain drawing.
        uint16_t flags;
    } cases[] = {
        {"scaled", &r, {0, 0, 8, 8}, 0},
        {"flipped in place", &r, {0, 0, 4, 2}, bmFlagFlip},
        {"huge, scaled", &huge, {0, 0, 8, 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memObject* h = nullptr;
        ASSERT_EQ(NewHandleFromData(&h, c.record->data(), uint32_t(c.record->size())), 0);
        void* record = memLockHandle(h);
        EXPECT_EQ(dcDrawBitmapInRect(record, c.rect, 0, c.flags), dcErrBitmapInvalid);
        memUnlockHandle(h);
        memFreeHandle(h);
    }
    // A block too short for a header is refused before it is read.
    void* tiny = memAllocPtr(4);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(dcDrawBitmapInRect(tiny, {0, 0, 8, 8}, 0, 0), dcErrBitmapInvalid);
    memFreePtr(tiny);
}

TEST_F(DrawTest, PaletteIndexesAboveTheHighestDrawBlack) {
    const uint16_t port = white32(6, 1);
    Bytes r = header(6, 1, 6, bmDepth8 | bmPaletteFlag);
    append(r, palette32({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    append(r, {0, 1, 3, 4, 200, 255});
    EXPECT_EQ(dcDrawBitmap(r.data(), 0, 0, 0), 0);
    const plat::Surface& s = pixels(port);
    // The palette ends at index 3, so 4, 200 and 255 have no entry and give the pixel value 0,
    // with alpha 0 as well. The port was white before, so these zeros were written and not left
    // over.
    const uint32_t expected[6] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0, 0, 0};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(s.pixel(x, 0), expected[x]) << x;
    // Mode 8: index 0 is transparent.
    dcFillRect({0, 0, 6, 1}, dcColorBlack, 0);
    EXPECT_EQ(dcDrawBitmap(r.data(), 0, 0, 8), 0);
    // Entry 0 is red, but in mode 8 the index decides and not the colour, so the black filled in
    // before stays visible.
    EXPECT_EQ(s.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(s.pixel(1, 0), 0xFF00FF00u);
}

TEST_F(DrawTest, SixteenBitRunRowsLeaveTheirGaps) {
    // Width 6: column 1, two pixels, a gap of 2, one more pixel.
    Bytes r = header(6, 1, 6, bmDepth16 | bmRowsRun16 << 4);
    // The first pair is 4, half of the 8 words after it, and the starting column 1. Then come 2
    // pixels with a gap of 2, red and green, and 1 pixel with gap 0, blue, plus a 0 that keeps the
    // word count even.
    for (uint16_t w : {4, 1, 2, 2, 0x7C00, 0x03E0, 1, 0, 0x001F, 0})
        put16(r, w);
    // The grey 132 passes through 5 bits unchanged, so one list of expected colours serves both
    // depths.
    for (int depth : {16, 32}) {
        const uint16_t port = current(6, 1, uint16_t(depth));
        dcFillRect({0, 0, 6, 1}, dcColorFromRGB(132, 132, 132), 0);
        EXPECT_EQ(dcDrawBitmap(r.data(), 0, 0, 0), 0) << depth;
        const plat::Surface& s = pixels(port);
        const plat::RGB grey{132, 132, 132};
        // Columns 0, 3 and 4 are not covered by a span and keep the grey background even in copy
        // mode.
        const plat::RGB expected[6] = {grey, {255, 0, 0}, {0, 255, 0}, grey, grey, {0, 0, 255}};
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(s.colorOf(s.pixel(x, 0)), expected[x]) << depth << " " << x;
        dcSetPort(0);
        dcUnlockPort(port);
        dcDisposePort(port);
    }
    // Run rows of 16-bit pixels need depth code 3.
    current(6, 1, 32);
    // Offset 6 is the format word, the last of the header's four 16-bit fields. It now claims
    // 8-bit pixels while the rows stay 16-bit runs.
    bmWrite16(r.data() + 6, bmDepth8 | bmRowsRun16 << 4);
    EXPECT_EQ(dcDrawBitmap(r.data(), 0, 0, 0), dcErrBitmapUnpack);
}

TEST_F(DrawTest, OneBitCopyShowsSetBitsWhite) {
    const uint16_t port = current(4, 1, 32);
    const Bytes bits = {0x50};
    EXPECT_EQ(dcDrawBitmapData(4, 1, 1, bmDepth1, bits.data(), 0, 0, 0), 0);
    const plat::Surface& s = pixels(port);
    // 0x50 is 0101 in its upper half, so columns 1 and 3 are set. Clear bits are painted black in
    // copy mode; they do not leave the background.
    EXPECT_EQ(s.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(s.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s.pixel(3, 0), 0xFFFFFFFFu);
}

TEST_F(DrawTest, WindowAndPrinterPorts) {
    // Logical (0, 0) of the window port is screen (12, 8).
    const uint16_t w = dcNewWindowPort({2, 3, 12, 13}, makeWindow(40, 30, {10, 5, 30, 25}));
    ASSERT_NE(w, 0);
    dcLockPort(w);
    dcSetPort(w);
    const Bytes bits = {0x50};
    EXPECT_EQ(dcDrawBitmapData(4, 1, 1, bmDepth1, bits.data(), 0, 0, 0), 0);
    EXPECT_EQ(screen->pixel(12, 8), 0xFF000000u);
    EXPECT_EQ(screen->pixel(13, 8), 0xFFFFFFFFu);
    // The column just left of the port keeps the screen's initial 0, so the drawing did not spill
    // into the rest of the window.
    EXPECT_EQ(screen->pixel(11, 8), 0u);
    // The picture at (8, 8) is cut to the port's 10 x 10 rectangle.
    const Bytes pic = picture32();
    EXPECT_EQ(dcDrawBitmap(pic.data(), 8, 8, 0), 0);
    EXPECT_EQ(screen->pixel(12 + 8, 8 + 8), picturePixel(0, 0));
    EXPECT_EQ(screen->pixel(12 + 9, 8 + 9), picturePixel(1, 1));
    // A port 10 wide leaves columns 8 and 9 for a picture placed at 8; column 10 would be the
    // first one outside and stays 0.
    EXPECT_EQ(screen->pixel(12 + 10, 8 + 8), 0u);
    // Alpha drawing keeps to the window's visible part.
    window->setVisible(plat::Region({2, 3, 4, 13}));
    EXPECT_EQ(dcDrawBitmap(pic.data(), 0, 0, 8), 0);
    // The visible part spans window columns 2 and 3, which are columns 0 and 1 of the port. Column
    // 1 is drawn and column 2, red in the picture, is not.
    EXPECT_EQ(screen->pixel(12 + 1, 8 + 1), picturePixel(1, 1));
    EXPECT_EQ(screen->pixel(12 + 2, 8 + 1), 0u); // hidden: left as it was
    dcSetPort(0);

    // On paper set bits are black.
    const uint16_t printer = dcNewPrinterPort(openJob());
    ASSERT_NE(printer, 0);
    dcLockPort(printer);
    dcSetPort(printer);
    EXPECT_EQ(dcDrawBitmapData(4, 1, 1, bmDepth1, bits.data(), 0, 0, 0), 0);
    plat::Surface& page = session.page->surface();
    // The opposite of the window port above: the same 0x50 makes column 1 black and leaves column
    // 0 white. The mask ignores the alpha byte.
    EXPECT_EQ(page.pixel(1, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(page.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(DrawTest, AlphaPixelsBlendInTransparentMode) {
    const uint16_t port = white32(2, 1);
    Bytes rows;
    put32(rows, 0x80800000); // half-covering red, premultiplied
    put32(rows, 0x00000000); // nothing
    EXPECT_EQ(dcDrawBitmapData(2, 1, 8, bmDepth32 | bmPremultipliedFlag, rows.data(), 0, 0, 8), 0);
    const plat::Surface& s = pixels(port);
    // With alpha 128 the white below counts 127 / 255. Red is 128 + 127 = 255, green and blue are
    // 0 + 127 = 127, or 0x7F.
    EXPECT_EQ(s.pixel(0, 0), 0xFFFF7F7Fu);
    EXPECT_EQ(s.pixel(1, 0), 0xFFFFFFFFu);
    // Straight alpha: the colour is weighted first.
    Bytes straight;
    put32(straight, 0x80FF0000);
    dcFillRect({0, 0, 2, 1}, dcColorWhite, 0);
    // Without the premultiplied flag red 255 is first weighted to 255 x 128 / 255 = 128, so the
    // result equals the premultiplied case.
    EXPECT_EQ(dcDrawBitmapData(1, 1, 4, bmDepth32, straight.data(), 0, 0, 8), 0);
    EXPECT_EQ(s.pixel(0, 0), 0xFFFF7F7Fu);
}

TEST_F(DrawTest, ScaledIntoARectangle) {
    const uint16_t port = white32(4, 4);
    Bytes rows;
    for (uint32_t p : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u})
        put32(rows, p);
    // The four colours are opaque, so copying and alpha drawing must agree.
    for (uint16_t mode : {0, 8}) {
        EXPECT_EQ(dcDrawBitmapDataInRect(2, 2, 8, bmDepth32, rows.data(), {0, 0, 4, 4}, mode, 0),
                  0);
        const plat::Surface& s = pixels(port);
        // Each source pixel fills a 2 x 2 block. Port pixel (3, 1) takes source pixel 0 x 2 + 1 =
        // 1, the green one at byte 4.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(s.pixel(x, y), bmRead32(rows.data() + (y / 2 * 2 + x / 2) * 4))
                    << mode << " " << x << "," << y;
    }
    // The same size draws in place; compressed formats are refused.
    EXPECT_EQ(dcDrawBitmapDataInRect(2, 2, 8, bmDepth32, rows.data(), {1, 1, 3, 3}, 0, 0), 0);
    EXPECT_EQ(pixels(port).pixel(1, 1), 0xFFFF0000u);
    // 0x0300 is the zlib code. dcDrawBitmap draws such records itself, but this call takes loose
    // pixel data and refuses it.
    EXPECT_EQ(dcDrawBitmapDataInRect(2, 2, 8, bmDepth32 | 0x0300, rows.data(), {0, 0, 4, 4}, 0, 0),
              dcErrBitmapInvalid);
    (void)port;
}
