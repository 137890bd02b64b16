/*
 * Checks the image codecs with small pictures whose pixels are known. fourColours and withAlpha
 * build the expected surfaces, fixture loads files from the test directory, and samePixels
 * compares surfaces within a tolerance that allows for lossy formats and rounding. The tests
 * decode fixtures, read back what the encoders write, feed in hand-built bitmaps and cut streams,
 * and compare PackBits and PICT output with expected bytes. They share only the helpers, so they
 * can run in any order.
 */
#include "platform/core/SafeFile.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/GifCodec.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PictWriter.h"
#include "platform/image/PngCodec.h"
#include "platform/image/TiffCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace plat {
namespace {

using Bytes = std::vector<uint8_t>;

// The fixtures' picture (see fixtures/make_fixtures.py).
const RGB kFour[4] = {{230, 40, 30}, {30, 160, 60}, {40, 70, 220}, {250, 210, 20}};
// Blocks of 2 by 2 pixels step through kFour along both axes: (5, 3) gives 2 + 1 = 3, the yellow
// entry.
RGB fourAt(int x, int y) {
    return kFour[(x / 2 + y / 2) % 4];
}

SurfaceRef fourColours(int w = 8, int h = 6) {
    SurfaceRef s = Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y, packARGB(fourAt(x, y)));
    return s;
}

// Opaque on the right, clear on the left, half-transparent bottom right.
SurfaceRef withAlpha() {
    SurfaceRef s = Surface::create(8, 6, 32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t a = x < 4 ? 0 : y < 3 ? 255 : 128;
            // Stored premultiplied, so a red of 230 at alpha 128 is held as about 115.
            storeStraight(s->row(y) + 4 * x, fourAt(x, y).r, fourAt(x, y).g, fourAt(x, y).b, a);
        }
    return s;
}

Bytes fixture(const std::string& name) {
    Bytes b;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failed read the test goes on, and fails again at the decode.
    EXPECT_EQ(readWholeFile(std::string(DAUBERY_TEST_FIXTURES) + "/" + name, 1 << 20, &b),
              kStatusOK)
        << name;
    return b;
}

::testing::AssertionResult samePixels(const Surface& a, const Surface& b, int tolerance = 0) {
    // Sizes are compared first, because the loops below index both surfaces by the bounds of a.
    if (a.width() != b.width() || a.height() != b.height())
        return ::testing::AssertionFailure() << "size " << a.width() << "x" << a.height()
                                             << " against " << b.width() << "x" << b.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                // Compares the stored bytes, premultiplied colours and alpha alike, so both
                // surfaces must have four bytes a pixel. The bytes promote to int, which lets the
                // difference be negative.
                const int d = a.row(y)[4 * x + c] - b.row(y)[4 * x + c];
                if (std::abs(d) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << ": " << std::hex << a.pixel(x, y)
                           << " against " << b.pixel(x, y);
            }
    return ::testing::AssertionSuccess();
}

TEST(ImageCodecs, FilesOfAnIndependentWriterDecode) {
    const struct {
        const char* file;
        ImageKind kind;
        // Largest difference allowed in a byte. Only the JPEG needs one, as its compression is
        // lossy.
        int tolerance;
    } cases[] = {
        {"four.png", ImageKind::Png, 0},           {"four.bmp", ImageKind::Bmp, 0},
        {"four-p8.bmp", ImageKind::Bmp, 0},        {"four.gif", ImageKind::Gif, 0},
        {"four-lzw.tif", ImageKind::Tiff, 0},      {"four-packbits.tif", ImageKind::Tiff, 0},
        {"four-deflate.tif", ImageKind::Tiff, 0},  {"four-palette.tif", ImageKind::Tiff, 0},
        {"four-q95.jpg", ImageKind::Jpeg, 24},
    };
    const SurfaceRef expected = fourColours();
    for (const auto& c : cases) {
        const Bytes bytes = fixture(c.file);
        EXPECT_EQ(imageKindOf(bytes, c.file), c.kind) << c.file;
        SurfaceRef decoded;
        // ASSERT, since the next line dereferences the surface.
        ASSERT_EQ(decodeImage(bytes, c.kind, &decoded), kStatusOK) << c.file;
        EXPECT_TRUE(samePixels(*decoded, *expected, c.tolerance)) << c.file;
    }
    // One bit a pixel: black and white checks.
    SurfaceRef checks;
    ASSERT_EQ(decodeBmp(fixture("checks-1bit.bmp"), &checks), kStatusOK);
    // An even x + y is black and an odd one white, so (0, 0) is black and (1, 0) white, both
    // opaque.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(checks->pixel(x, y), (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
}

TEST(ImageCodecs, AlphaFromIndependentFiles) {
    const SurfaceRef expected = withAlpha();
    for (const char* file : {"alpha.png", "alpha.tif"}) {
        SurfaceRef decoded;
        const Bytes bytes = fixture(file);
        ASSERT_EQ(decodeImage(bytes, imageKindOf(bytes, file), &decoded), kStatusOK) << file;
        // The premultiplied colours of half-transparent pixels may differ by one step of rounding.
        EXPECT_TRUE(samePixels(*decoded, *expected, 1)) << file;
    }
    // A 32-bit bitmap without masks keeps its fourth byte unused: opaque.
    SurfaceRef bmp;
    ASSERT_EQ(decodeBmp(fixture("alpha-32.bmp"), &bmp), kStatusOK);
    // withAlpha has this pixel fully clear; here its colour has to come back at full alpha.
    EXPECT_EQ(bmp->pixel(0, 0), packARGB(fourAt(0, 0)));
}

// Every writer's file read back by the program's own reader.
TEST(ImageCodecs, WrittenFilesReadBack) {
    const struct {
        ImageKind kind;
        // Whether partial alpha survives the format. Where it does not, a picture with alpha is
        // not compared as a whole.
        bool keepsAlpha;
        int tolerance;
    } cases[] = {
        {ImageKind::Png, true, 1},   {ImageKind::Tiff, true, 1}, {ImageKind::Gif, false, 0},
        {ImageKind::Bmp, false, 0},  {ImageKind::Jpeg, false, 24},
    };
    for (const auto& c : cases) {
        // The 300 by 7 picture has a width that does not fit in one byte and an odd height that
        // ends inside a colour block.
        for (const SurfaceRef& picture : {fourColours(), fourColours(300, 7), withAlpha()}) {
            Bytes file;
            ASSERT_EQ(encodeImage(*picture, c.kind, 95, &file), kStatusOK) << int(c.kind);
            // The name is empty, so the kind has to come from the signature the encoder wrote.
            EXPECT_EQ(imageKindOf(file, ""), c.kind);
            SurfaceRef back;
            ASSERT_EQ(decodeImage(file, c.kind, &back), kStatusOK) << int(c.kind);
            // BMP and JPEG files of the picture with alpha match neither branch; for them the test
            // asks only that they decode.
            if (surfaceIsOpaque(*picture) || c.keepsAlpha) {
                EXPECT_TRUE(samePixels(*back, *picture, c.tolerance)) << int(c.kind);
            } else if (c.kind == ImageKind::Gif) {
                // Under half alpha is transparent, the rest opaque.
                EXPECT_EQ(back->pixel(0, 0), 0u);
                // This pixel has alpha 255 and keeps its exact colour, as the four colours fit in
                // a GIF palette.
                EXPECT_EQ(back->pixel(7, 0), packARGB(fourAt(7, 0)));
                // Alpha 128 here is just on the opaque side of the half.
                EXPECT_EQ(back->pixel(7, 5) >> 24, 0xFFu);
            }
        }
    }
}

TEST(ImageCodecs, PngRowsFilteredEitherWayReadBack) {
    // The values are level, alwaysAlpha and filter. The last set stores the data uncompressed at
    // level 0 and writes RGBA even for the opaque picture.
    for (const PngOptions options :
         {PngOptions{6, false, PngFilter::Adaptive}, PngOptions{1, false, PngFilter::Up},
          PngOptions{0, true, PngFilter::Up}}) {
        for (const SurfaceRef& picture : {fourColours(300, 7), withAlpha()}) {
            Bytes file;
            ASSERT_EQ(encodePng(*picture, options, &file), kStatusOK);
            SurfaceRef back;
            ASSERT_EQ(decodePng(file, &back), kStatusOK);
            // Opaque pixels must match exactly. With alpha, colours are divided by it for the file
            // and multiplied again on reading, which may shift them by one.
            EXPECT_TRUE(samePixels(*back, *picture, surfaceIsOpaque(*picture) ? 0 : 1))
                << options.level << " " << int(options.filter);
        }
    }
}

TEST(ImageCodecs, ManyColoursMakeAGifPaletteOfAtMost256) {
    SurfaceRef s = Surface::create(64, 64, 32);
    // Red follows x and green follows y, so the 64 * 64 = 4096 pixels all differ and the encoder
    // has to merge colours. No product passes 63 * 4 = 252, so none wraps in a byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            s->setPixel(x, y, packARGB({uint8_t(x * 4), uint8_t(y * 4), uint8_t((x ^ y) * 4)}));
    Bytes file;
    ASSERT_EQ(encodeGif(*s, &file), kStatusOK);
    SurfaceRef back;
    ASSERT_EQ(decodeGif(file, &back), kStatusOK);
    // 48 a channel leaves room for the nearest palette entry to stand in for the true colour.
    EXPECT_TRUE(samePixels(*back, *s, 48));
}

TEST(ImageCodecs, JpegQualityTradesSizeForError) {
    SurfaceRef s = Surface::create(64, 48, 32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            s->setPixel(x, y, packARGB({uint8_t(x * 4), uint8_t(y * 5), uint8_t((x * y) & 255)}));
    // Sums the absolute differences of red, green and blue over the picture; c starts at 1 because
    // byte 0 is alpha. The file's size goes out through the pointer.
    auto errorAt = [&](int quality, size_t* size) {
        Bytes file;
        EXPECT_EQ(encodeJpeg(*s, quality, &file), kStatusOK);
        *size = file.size();
        SurfaceRef back;
        EXPECT_EQ(decodeJpeg(file, &back), kStatusOK);
        // At most 64 * 48 * 3 * 255 = 2350080, which fits even a 32-bit long.
        long total = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 1; c < 4; ++c)
                    total += std::abs(back->row(y)[4 * x + c] - s->row(y)[4 * x + c]);
        return total;
    };
    size_t low = 0, high = 0, clamped = 0;
    // The two calls may run in either order, as each writes its own size; both sizes are set by
    // the next line.
    EXPECT_GT(errorAt(10, &low), errorAt(100, &high));
    EXPECT_LT(low, high);
    errorAt(1000, &clamped); // above 100 is 100
    EXPECT_EQ(clamped, high);
}

TEST(ImageCodecs, BitmapVariantsWrittenByHand) {
    // 4 x 2, 8 bits, run-length: row 0 (the bottom) is two runs; row 1 is a
    // literal of three then a move past the last pixel, which stays clear.
    auto header = [](int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                     const Bytes& palette, const Bytes& data) {
        // Builds a whole BMP: a 14-byte file header, a 40-byte info header, then palette and data.
        // Hence the 54 in the sizes: a 12-byte palette and 14 bytes of data make a file of 80
        // bytes with its pixels at 66.
        Bytes f = {'B', 'M'};
        // BMP fields are little-endian: 54 goes out as 0x36, 0, 0, 0.
        auto p32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                f.push_back(uint8_t(v >> (8 * i)));
        };
        auto p16 = [&](uint16_t v) {
            f.push_back(uint8_t(v));
            f.push_back(uint8_t(v >> 8));
        };
        p32(uint32_t(54 + palette.size() + data.size()));
        p32(0);
        p32(uint32_t(54 + palette.size()));
        p32(40);
        p32(uint32_t(w));
        // A negative height, stored here in two's complement, marks rows that run from the top
        // down.
        p32(uint32_t(h));
        p16(1);
        p16(bits);
        p32(compression);
        p32(uint32_t(data.size()));
        p32(2835), p32(2835), p32(uint32_t(palette.size() / 4)), p32(0);
        f.insert(f.end(), palette.begin(), palette.end());
        f.insert(f.end(), data.begin(), data.end());
        return f;
    };
    // An entry is blue, green, red and an unused byte, so 0, 0, 255, 0 is red.
    const Bytes palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}; // red, green, blue
    SurfaceRef s;
    // 2, 0 and 2, 2 are two reds and two blues; 0, 0 ends the row. 0, 3 opens the literal 1, 2, 1,
    // with a zero padding it to an even length, and 0, 1 ends the bitmap. The first row stored is
    // the bottom one, y = 1.
    ASSERT_EQ(decodeBmp(header(4, 2, 8, 1, palette,
                               {2, 0, 2, 2, 0, 0, 0, 3, 1, 2, 1, 0, 0, 1}),
                        &s),
              kStatusOK);
    EXPECT_EQ(s->pixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(s->pixel(3, 1), 0xFF0000FFu);
    EXPECT_EQ(s->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(s->pixel(2, 0), 0xFF00FF00u);
    // No code covers this pixel, so it must be fully clear and not take palette entry 0.
    EXPECT_EQ(s->pixel(3, 0), 0u);
    // RLE4: one run of four alternating indices 1 and 2.
    ASSERT_EQ(decodeBmp(header(4, 1, 4, 2, palette, {4, 0x12, 0, 1}), &s), kStatusOK);
    // The run's byte 0x12 gives its high half first: indices 1, 2, 1, 2, so green then blue.
    EXPECT_EQ(s->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(s->pixel(1, 0), 0xFF0000FFu);
    // Top-down 16-bit 5-6-5 bit fields.
    Bytes fields = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    Bytes rows = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0, 0}; // red, blue / green, black
    // The three masks go in the palette's place, right after the info header. Two 16-bit pixels
    // fill the 4 bytes a row is aligned to, so the rows need no padding.
    Bytes f = header(2, -2, 16, 3, fields, rows);
    ASSERT_EQ(decodeBmp(f, &s), kStatusOK);
    EXPECT_EQ(s->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(s->pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(s->pixel(0, 1), 0xFF00FF00u);

    // Damaged or unsupported: refused without reading past the bytes.
    const Bytes bad[] = {
        header(4, 2, 8, 1, palette, {2, 0, 2}),          // run cut short
        header(4, 2, 24, 0, {}, Bytes(10, 0)),           // rows missing
        header(0, 2, 24, 0, {}, Bytes(8, 0)),            // no width
        header(4, 2, 24, 4, {}, Bytes(24, 0)),           // embedded JPEG
        header(4, 2, 7, 0, {}, Bytes(24, 0)),            // no such depth
        header(40000, 40000, 24, 0, {}, Bytes(24, 0)),   // too large
        header(4, 2, 8, 0, {}, Bytes(8, 0)),             // no palette
        {'B', 'M', 0, 0},
    };
    for (const Bytes& b : bad) {
        // s still holds a picture from the checks above on the first pass, so the next line also
        // proves that a failed decode empties it.
        EXPECT_NE(decodeBmp(b, &s), kStatusOK);
        EXPECT_FALSE(s);
    }
}

TEST(ImageCodecs, DamagedFilesAreRefused) {
    for (ImageKind kind : {ImageKind::Png, ImageKind::Tiff, ImageKind::Gif, ImageKind::Bmp,
                           ImageKind::Jpeg}) {
        Bytes good;
        ASSERT_EQ(encodeImage(*fourColours(40, 30), kind, 90, &good), kStatusOK);
        // A JPEG cut after its header decodes with the rest grey, as the
        // library does; PNG and GIF need nothing after their last picture data.
        for (size_t cut : {size_t(0), size_t(5), good.size() / 2, good.size() - 1}) {
            // With these two skips JPEG is cut at 0 and 5 bytes, PNG and GIF also at half, and
            // TIFF and BMP at all four places. encodeTiff writes its directory after the strips,
            // so even one lost byte at the end matters.
            if (kind == ImageKind::Jpeg && cut == good.size() / 2) continue;
            if ((kind != ImageKind::Tiff && kind != ImageKind::Bmp) && cut == good.size() - 1)
                continue;
            Bytes bad(good.begin(), good.begin() + long(cut));
            SurfaceRef s;
            EXPECT_NE(decodeImage(bad, kind, &s), kStatusOK) << int(kind) << " cut at " << cut;
            EXPECT_FALSE(s);
        }
    }
    SurfaceRef s;
    // PICT is recognised but not decoded, so the answer must differ from that for a damaged file.
    EXPECT_EQ(decodeImage(Bytes(600, 0), ImageKind::Pict, &s), kStatusUnsupportedImage);
}

TEST(ImageCodecs, KindsBySignatureOrExtension) {
    const struct {
        Bytes bytes;
        const char* name;
        ImageKind kind;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, "a", ImageKind::Jpeg},
        {{'%', 'P', 'D', 'F', '-'}, "a.png", ImageKind::Pdf},
        {{'8', 'B', 'P', 'S'}, "", ImageKind::Psd},
        {{0x01, 0xDA, 1, 1}, "x.rgb", ImageKind::Sgi},
        {Bytes(600, 0), "Old picture.PICT", ImageKind::Pict},
        {Bytes(600, 0), "drawing.pct", ImageKind::Pict},
        {Bytes(600, 0), "notes.txt", ImageKind::Unknown},
        {{'B', 'M'}, "short.bmp", ImageKind::Unknown},
    };
    // A signature wins over the name: the PDF bytes called a.png are a PDF. Zeros carry none, so
    // the extension decides, whatever its case. Two bytes of a bitmap are too few, even with a
    // .bmp name.
    for (const auto& c : cases)
        EXPECT_EQ(imageKindOf(c.bytes, c.name), c.kind) << c.name;
}

TEST(ImageCodecs, PackBitsRunsAndLiterals) {
    const struct {
        Bytes in;
        Bytes out;
    } cases[] = {
        {{}, {}},
        {{7}, {0, 7}},
        {{7, 7}, {0xFF, 7}},
        {{1, 2, 3, 3, 3, 4}, {1, 1, 2, 0xFE, 3, 0, 4}},
        {Bytes(130, 9), {0x81, 9, 0xFF, 9}},
    };
    // In the fourth case the literals 1, 2 stop before the run and give 1, 1, 2; three 3s give 257
    // - 3 = 0xFE, 3; the lone 4 gives 0, 4. In the last, 130 nines split into runs of 128 (257 -
    // 128 = 0x81) and 2 (0xFF).
    for (const auto& c : cases) {
        // Fresh for each case, because packBits appends.
        Bytes out;
        packBits(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(ImageCodecs, PictHoldsOneDirectBitsCopy) {
    Bytes file;
    ASSERT_EQ(encodePict(*fourColours(), &file), kStatusOK);
    // Makes sure that the fixed offsets read below lie inside the file.
    ASSERT_GT(file.size(), 512u + 40u);
    auto be16 = [&](size_t at) { return unsigned(file[at] << 8 | file[at + 1]); };
    EXPECT_EQ(be16(512), file.size() - 512); // the size word
    // After the 2-byte size come top, left, bottom and right, a word each, which puts bottom at 2
    // + 4 = 6 and right at 8.
    EXPECT_EQ(be16(512 + 6), 6u);            // bottom
    EXPECT_EQ(be16(512 + 8), 8u);            // right
    EXPECT_EQ(be16(522), 0x0011u);
    EXPECT_EQ(be16(524), 0x02FFu);
    EXPECT_EQ(be16(526), 0x0C00u);
    EXPECT_EQ(be16(file.size() - 2), 0x00FFu);
    // encodePict pads the row data to an even length before the 2-byte end opcode.
    EXPECT_EQ((file.size() - 512) % 2, 0u);
    EXPECT_EQ(encodePict(*Surface::create(9000, 1, 32), &file), kStatusParam);
}

} // namespace
} // namespace plat

namespace plat {
namespace {

// Text chunks written with the pixels come back in order; a picture
// without them answers none; a stream cut inside a chunk is refused.
TEST(ImageCodecs, PngTextChunksReadBack) {
    // The last entry has an empty text: its chunk ends right after the keyword's zero byte, and it
    // must still come back as a pair.
    const PngTexts written = {{"Thumb::URI", "file:///home/ann/Pictures/cat%20and%20dog.jpg"},
                              {"Thumb::MTime", "1767225600"},
                              {"Software", ""}};
    std::vector<uint8_t> file;
    ASSERT_EQ(encodePng(*fourColours(40, 30), PngOptions{}, written, &file), kStatusOK);
    PngTexts texts;
    ASSERT_EQ(readPngTexts(file, &texts), kStatusOK);
    EXPECT_EQ(texts, written);
    SurfaceRef back;
    EXPECT_EQ(decodePng(file, &back), kStatusOK);

    std::vector<uint8_t> plain;
    ASSERT_EQ(encodePng(*fourColours(40, 30), PngOptions{}, &plain), kStatusOK);
    // texts still holds the three entries read above, so finding it empty shows that they were
    // cleared.
    ASSERT_EQ(readPngTexts(plain, &texts), kStatusOK);
    EXPECT_TRUE(texts.empty());

    // 4 bytes are too few for the signature. At 40 the walk has passed the signature and the
    // 25-byte header chunk and stands at 33, with less than the 12 bytes of an empty chunk left.
    // Without its last 3 bytes the stream has no complete IEND.
    for (size_t cut : {size_t(4), size_t(40), file.size() - 3}) {
        std::vector<uint8_t> bad(file.begin(), file.begin() + long(cut));
        EXPECT_EQ(readPngTexts(bad, &texts), kStatusParam) << cut;
    }
}

} // namespace
} // namespace plat
