// Bitmap tags and the host's JPEG service: image offsets, JPEG decoding
// through the host (with tables apart or not), lossless formats, shared
// records, writing back, and the size limits.

#include "flash/host/host.h"
#include "flash/host/jpegStreams.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "platform/image/JpegDecoder.h"

#include "flash/tests/swf/MovieBuilder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace swf;
using swftest::MovieBuilder;

using swftest::Loaded;

// The program's host is in the cell for every test here.
class WithHost : public ::testing::Test {
  protected:
    // Keeps whatever the cell held before the test, so that these tests can run in any order with
    // those that use another host or none of their own.
    void SetUp() override {
        // Has to be read before setHost replaces it.
        previous_ = *hostCell();
        setHost(&Pictorion::theHost());
    }
    // Writes to the cell directly, so a null previous_ is put back just as a pointer would be.
    void TearDown() override { *hostCell() = previous_; }
    i_host* previous_ = nullptr;
};

// A w x h JPEG of a smooth pattern.
std::vector<uint8_t> jpegOf(int w, int h, int quality = 95) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = s->row(y) + 4 * x;
            // The bytes of a pixel are alpha, red, green, blue. Red grows with x and green with y:
            // at (15, 7) of a 16 x 8 image they are 15 * 255 / 16 = 239 and 7 * 255 / 8 = 223. The
            // product is worked out as int and divided before the cast, so it does not wrap at
            // 256.
            p[0] = 255, p[1] = uint8_t(x * 255 / w), p[2] = uint8_t(y * 255 / h), p[3] = 128;
        }
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because a function that returns a value cannot hold an ASSERT.
    // After a failure the caller goes on with whatever `out` holds.
    EXPECT_EQ(plat::encodeJpeg(*s, quality, &out), plat::kStatusOK);
    return out;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The character id goes first, low byte first: id 5 becomes 05 00.
std::vector<uint8_t> bitsBody(uint16_t id, const std::vector<uint8_t>& data) {
    return concat({{uint8_t(id), uint8_t(id >> 8)}, data});
}

// Reads the pixel as one number in the machine's byte order, through memcpy so that the address
// needs no alignment. The tests compare it with values such as 0xFF0A141E, alpha on top.
uint32_t word(const uint8_t* pixels, int32_t rowBytes, int x, int y) {
    uint32_t w;
    std::memcpy(&w, pixels + size_t(y) * rowBytes + 4 * x, 4);
    return w;
}

// Each body is tried twice: directly through findImageOffset, then as a tag in a movie, so the
// offset kept by the loaded tag has to agree with the search.
TEST(SwfBitmaps, JpegImageOffset) {
    const std::vector<uint8_t> whole = jpegOf(8, 8);
    uint32_t tablesLength = 0;
    const std::vector<uint8_t> split = splitJpegTables(whole, &tablesLength);
    ASSERT_FALSE(split.empty());
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        // The offset is where the image's own FF D8 stands. In the odd-position case FF D9 ends at
        // byte 3 and a stray zero follows, so the answer is 5 and not 4. A whole image has nothing
        // after its end marker, so it starts at 0.
        uint32_t offset;
    } cases[] = {
        {"tables, then the image", split, tablesLength},
        {"FFmpeg's empty tables", concat({{0xFF, 0xD8, 0xFF, 0xD9}, whole}), 4},
        {"end marker at an odd position", concat({{0x00, 0xFF, 0xFF, 0xD9, 0x00}, whole}), 5},
        {"one whole image", whole, 0},
        {"no end marker", {0xFF, 0xD8, 0x00, 0x01, 0xFF}, tagDefineBitsJPEG2::kNoImage},
        {"empty", {}, tagDefineBitsJPEG2::kNoImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tagDefineBitsJPEG2::findImageOffset(c.data), c.offset);
        Loaded m(MovieBuilder().tag(codeDefineBitsJPEG2, bitsBody(1, c.data)).end());
        // A body without an image is no load error: the last two cases also expect errNone and
        // differ only in the offset.
        ASSERT_EQ(m.result, errNone);
        ASSERT_NE(m.first<tagDefineBitsJPEG2>(), nullptr);
        EXPECT_EQ(m.first<tagDefineBitsJPEG2>()->imageOffset(), c.offset);
    }
}

TEST(SwfBitmaps, SplitTablesMergeBackToTheSameStream) {
    const std::vector<uint8_t> whole = jpegOf(40, 30);
    uint32_t tablesLength = 0;
    const std::vector<uint8_t> split = splitJpegTables(whole, &tablesLength);
    // Four bytes would be the start and end markers alone, so more than four means that there are
    // tables between them.
    ASSERT_GT(tablesLength, 4u);
    // The split adds two markers of two bytes each: an end marker to close the tables and a start
    // marker to open the image. Merging has to take these four bytes out again to give back the
    // same stream.
    EXPECT_EQ(split.size(), whole.size() + 4);
    // The tables block: SOI, a quantisation table first, EOI.
    EXPECT_EQ(std::vector<uint8_t>(split.begin(), split.begin() + 4), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xDB}));
    EXPECT_EQ(split[tablesLength - 2], 0xFF);
    EXPECT_EQ(split[tablesLength - 1], 0xD9);
    const std::span<const uint8_t> all(split);
    EXPECT_EQ(mergeJpeg(all.first(tablesLength), all.subspan(tablesLength)), whole);
    // Tables without markers give an empty result, not the image on its own.
    EXPECT_TRUE(mergeJpeg(std::vector<uint8_t>{0, 1}, whole).empty());
}

TEST_F(WithHost, JpegInterfaceIsAnotherPointerToTheHost) {
    Pictorion::host& h = Pictorion::theHost();
    // The host is handed over as i_host, so the i_jpeg pointer has to come from queryInterface and
    // not from a cast here.
    i_jpeg* jpeg = queryInterface<i_jpeg>(static_cast<i_host*>(&h));
    ASSERT_NE(jpeg, nullptr);
    // The two interfaces are separate bases of one object and so lie at different addresses. Code
    // that carries one of them through a void* must therefore take it out as the same type, or it
    // calls through the wrong table.
    EXPECT_NE(static_cast<void*>(jpeg), static_cast<void*>(static_cast<i_host*>(&h)));
    EXPECT_EQ(static_cast<Pictorion::host*>(jpeg), &h);
    EXPECT_EQ(queryInterface<i_host>(jpeg), static_cast<i_host*>(&h));
    // Asked through i_jpeg, the host still answers with the i_object that belongs to its i_host
    // base. That fixed choice lets two interface pointers be compared for being the same object.
    EXPECT_EQ(queryInterface<i_object>(jpeg), static_cast<i_object*>(static_cast<i_host*>(&h)));
    // Starts as non-null, so the null check after the call proves that a refusal clears the
    // pointer.
    void* out = &h;
    EXPECT_EQ(h.queryInterface(interfaceName<i_waveplay>(), &out), errNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(h.queryInterface("no such interface", &out), errNoInterface);
    EXPECT_EQ(out, nullptr);
}

TEST_F(WithHost, DecodeDepthFromRowBytes) {
    const std::vector<uint8_t> jpeg = jpegOf(16, 8);
    i_jpeg& j = Pictorion::theHost();
    const int w = 16;
    // For w = 16 the rows are 64, 76, 48, 32, 16 and 15 bytes. 76 is a 32-bit row with 12 bytes of
    // padding, and 15 is less than a byte per pixel, which gives depth 0 and a refused decode.
    const struct {
        int32_t rowBytes;
        int depth;
    } cases[] = {{4 * w, 32}, {4 * w + 12, 32}, {3 * w, 24}, {2 * w, 16}, {w, 8}, {w - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowBytes);
        EXPECT_EQ(Pictorion::pixelDepth(c.rowBytes, w), c.depth);
        // A non-null marker value: decode has to overwrite it, with a block on success and with
        // null on failure.
        void* pixels = reinterpret_cast<void*>(1);
        const int result = j.decode(&pixels, c.rowBytes, w, 8, nullptr, 0, jpeg.data(), uint32_t(jpeg.size()));
        if (c.depth == 0) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(pixels, nullptr);
            continue;
        }
        ASSERT_EQ(result, 0);
        ASSERT_NE(pixels, nullptr);
        // The pixel at (15, 7): red about 239, green about 223, blue 128.
        const uint8_t* p = static_cast<uint8_t*>(pixels) + 7 * c.rowBytes;
        int red = 0, blue = 0;
        if (c.depth == 32) {
            // The JPEG has no alpha, so the top byte must be filled in as 255.
            const uint32_t v = word(static_cast<uint8_t*>(pixels), c.rowBytes, 15, 7);
            EXPECT_EQ(v >> 24, 255u);
            red = int(v >> 16 & 255), blue = int(v & 255);
        } else if (c.depth == 24) {
            // Three bytes per pixel, red first: pixel 15 starts at 45 and its blue is at 47.
            red = p[45], blue = p[47];
        } else if (c.depth == 16) {
            uint16_t v;
            std::memcpy(&v, p + 30, 2);
            // Five bits per channel, red in bits 10 to 14 and blue in bits 0 to 4. Shifting back
            // leaves the lost low bits at zero: 239 becomes 29, then 232, which is still within
            // the tolerance of 12.
            red = (v >> 10 & 31) << 3, blue = (v & 31) << 3;
        } else {
            red = blue = p[15];
        }
        if (c.depth != 8) {
            EXPECT_NEAR(red, 239, 12);
            EXPECT_NEAR(blue, 128, 12);
        } else {
            // At 8 bits the pixel is a grey level, weighted from the three channels: (239 * 299 +
            // 223 * 587 + 128 * 114) / 1000 = 216.
            EXPECT_NEAR(red, (239 * 299 + 223 * 587 + 128 * 114) / 1000, 12);
        }
        // The block belongs to the caller and is released with free, not delete.
        std::free(pixels);
    }
}

TEST_F(WithHost, DamagedJpegAnswersMinusOneWithoutABlock) {
    std::vector<uint8_t> jpeg = jpegOf(16, 16);
    // The first third of a real stream still opens with the right markers, so this decode gets
    // further than the one on junk below.
    jpeg.resize(jpeg.size() / 3);
    i_jpeg& j = Pictorion::theHost();
    void* pixels = reinterpret_cast<void*>(1);
    EXPECT_EQ(j.decode(&pixels, 64, 16, 16, nullptr, 0, jpeg.data(), uint32_t(jpeg.size())), -1);
    EXPECT_EQ(pixels, nullptr);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6};
    pixels = reinterpret_cast<void*>(1);
    EXPECT_EQ(j.decode(&pixels, 64, 16, 16, nullptr, 0, junk.data(), uint32_t(junk.size())), -1);
    EXPECT_EQ(pixels, nullptr);
    i_jpeg::dimensions size;
    // Asking for the size fails in the same way as decoding does, with -1.
    EXPECT_EQ(j.size(&size, junk.data(), uint32_t(junk.size())), -1);
}

TEST_F(WithHost, EncodeGivesTablesThenAnImageThatDecodesBack) {
    const int w = 24, h = 16;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = 0xFF000000u | uint32_t(x * 10) << 16 | uint32_t(y * 15) << 8 | 200;
    i_jpeg& j = Pictorion::theHost();
    void* data = nullptr;
    int32_t tablesLength = 0, length = 0;
    // One block comes back with both parts: the tables in its first tablesLength bytes and the
    // image in the rest, up to `length`, which counts the whole block.
    ASSERT_EQ(j.encode(0, &tablesLength, &data, &length, pixels.data(), w * 4, w, h), 0);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(data);
    ASSERT_GT(tablesLength, 4);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xDB);
    EXPECT_EQ(bytes[tablesLength - 1], 0xD9);
    // The image alone has no quantisation tables: it needs the block.
    const std::span<const uint8_t> image(bytes + tablesLength, size_t(length - tablesLength));
    EXPECT_EQ(findJpegMarker(image, 0xDB), -1);
    void* back = nullptr;
    // The two parts are passed separately here; the image cannot be decoded without the tables
    // next to it.
    ASSERT_EQ(j.decode(&back, w * 4, w, h, bytes, uint32_t(tablesLength), image.data(), uint32_t(image.size())), 0);
    for (int y = 0; y < h; y += 5)
        for (int x = 0; x < w; x += 7) {
            const uint32_t a = pixels[size_t(y) * w + x], b = word(static_cast<uint8_t*>(back), w * 4, x, y);
            // Compares blue, green and red and leaves alpha out. JPEG loses detail, so a
            // difference of up to 8 is accepted.
            for (int shift : {0, 8, 16}) EXPECT_NEAR(int(a >> shift & 255), int(b >> shift & 255), 8) << x << "," << y;
        }
    // As a movie's JPEG2 tag, the same image.
    Loaded m(MovieBuilder().tag(codeDefineBitsJPEG2, bitsBody(3, std::vector<uint8_t>(bytes, bytes + length))).end());
    ASSERT_EQ(m.result, errNone);
    tagDefineBitsJPEG2* bits = m.first<tagDefineBitsJPEG2>();
    EXPECT_EQ(bits->imageOffset(), uint32_t(tablesLength));
    ASSERT_NE(bits->pixels(), nullptr);
    EXPECT_EQ(bits->formatCode(), kPixelFormat32);
    // Exact this time, unlike the comparison with the source pixels: both blocks are decoded from
    // the same bytes, once directly and once through the tag. One memcmp over the whole image also
    // relies on the tag's rows being w * 4 = 96 bytes with no padding.
    EXPECT_EQ(0, std::memcmp(bits->pixels(), back, size_t(w) * 4 * h));
    // Both blocks came from the host and are the test's to free; the tag's pixels are not.
    std::free(data);
    std::free(back);
}

// The tag body holds only an id and the stream, so 100 x 60 can come only from the JPEG itself.
TEST_F(WithHost, JpegKeepsItsNaturalSize) {
    const std::vector<uint8_t> jpeg = jpegOf(100, 60);
    Loaded m(MovieBuilder().tag(codeDefineBitsJPEG2, bitsBody(1, jpeg)).end());
    ASSERT_EQ(m.result, errNone);
    tagDefineBitsJPEG2* bits = m.first<tagDefineBitsJPEG2>();
    ASSERT_NE(bits->pixels(), nullptr);
    EXPECT_EQ(bits->width(), 100u);
    EXPECT_EQ(bits->height(), 60u);
    EXPECT_EQ(bits->rowBytes(), 400);
}

TEST_F(WithHost, FfmpegFramesDecodeAsTheCodecDecodesThem) {
    std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/ffmpeg-jpeg.swf", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    Loaded m(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_EQ(m.result, errNone);
    int frames = 0;
    for (tag* t = m.def.firstTag(); t; t = t->next()) {
        auto* bits = dynamic_cast<tagDefineBitsJPEG2*>(t);
        if (!bits) continue;
        ++frames;
        // The frames open with an empty tables block, FF D8 FF D9, so the image starts at byte 4;
        // the reference decode below skips the same four bytes.
        EXPECT_EQ(bits->imageOffset(), 4u);
        const std::vector<uint8_t>& data = bits->encodedData();
        plat::SurfaceRef reference;
        ASSERT_EQ(plat::decodeJpeg(std::span<const uint8_t>(data).subspan(4), &reference), plat::kStatusOK);
        ASSERT_NE(bits->pixels(), nullptr);
        ASSERT_EQ(bits->width(), 32u);
        ASSERT_EQ(bits->height(), 24u);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = reference->row(y) + 4 * x;
                // The reference surface holds alpha, red, green, blue as bytes; they are put
                // together with alpha on top to match what word() reads.
                const uint32_t expected = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                ASSERT_EQ(word(bits->pixels(), bits->rowBytes(), x, y), expected) << x << "," << y;
            }
    }
    // Without this count the test would also pass if the loop had met no JPEG tag at all.
    EXPECT_EQ(frames, 3);
}

// A JPEG service that reports a size and counts decodes.
struct FakeJpeg : i_host, i_jpeg {
    // The counts are constant because the object lives on the test's stack: no release may delete
    // it.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    // Answers for i_jpeg alone. The cast matters, since i_jpeg is the second base and its address
    // differs from that of the object.
    int queryInterface(const char* type, void** out) override {
        *out = std::string_view(type) == interfaceName<i_jpeg>() ? static_cast<i_jpeg*>(this) : nullptr;
        return *out ? 0 : errNoInterface;
    }
    int createWavePlay(i_waveplay**, i_wavedata*) override { return errFailure; }
    int encode(int32_t, int32_t*, void**, int32_t*, const void*, int32_t, int32_t, int32_t) override { return -1; }
    // Fails on purpose after counting, so a test can tell that decoding was tried without needing
    // real pixels.
    int decode(void** pixels, int32_t, int32_t, int32_t, const uint8_t*, uint32_t, const uint8_t*, uint32_t) override {
        ++decodes;
        *pixels = nullptr;
        return -1;
    }
    // Ignores the data and succeeds with whatever the test put in `reported`, which allows sizes
    // that no small test stream could have.
    int size(dimensions* out, const uint8_t*, uint32_t) override {
        *out = reported;
        return 0;
    }
    dimensions reported;
    int decodes = 0;
};

TEST(SwfBitmaps, JpegSizesOutsideTheLimitsAreNotDecoded) {
    FakeJpeg fake;
    // `fake` is a local object, so the old pointer is kept and goes back into the cell at the end
    // of the test.
    i_host* previous = *hostCell();
    *hostCell() = &fake;
    const std::vector<uint8_t> jpeg = jpegOf(8, 8);
    // A side of 65536 or of 0 is refused. 30000 x 30000 has sides below 65536, but 900,000,000
    // pixels would take 3.6 GB at 4 bytes each, so the sides alone do not decide.
    const struct {
        i_jpeg::dimensions size;
        bool decoded;
    } cases[] = {{{65536, 10}, false}, {{10, 0}, false}, {{0, 10}, false}, {{30000, 30000}, false}, {{64, 64}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
        fake.reported = c.size;
        fake.decodes = 0;
        Loaded m(MovieBuilder().tag(codeDefineBitsJPEG2, bitsBody(1, jpeg)).end());
        ASSERT_EQ(m.result, errNone);
        // Null in each case, since the fake's decode fails as well; only the counter tells a
        // refused size from an attempted one.
        EXPECT_EQ(m.first<tagDefineBitsJPEG2>()->pixels(), nullptr);
        EXPECT_EQ(fake.decodes, c.decoded ? 1 : 0);
    }
    *hostCell() = previous;
}

// A DefineBitsLossless body: format, width, height, the table size for
// format 3, then zlib of `raw`.
std::vector<uint8_t> losslessBody(uint16_t id, uint8_t format, uint16_t w, uint16_t h, int colours,
                                  const std::vector<uint8_t>& raw) {
    // compressBound gives the worst-case size; compress then sets n to the bytes really written,
    // and the vector is cut to that.
    std::vector<uint8_t> z(compressBound(uLong(raw.size())));
    uLongf n = uLongf(z.size());
    EXPECT_EQ(compress(z.data(), &n, raw.data(), uLong(raw.size())), Z_OK);
    z.resize(n);
    std::vector<uint8_t> head = {uint8_t(id), uint8_t(id >> 8), format, uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                                 uint8_t(h >> 8)};
    // The table size is stored less one, so 3 colours are written as 2 and 256 still fits in the
    // byte.
    if (format == 3) head.push_back(uint8_t(colours - 1));
    return concat({head, z});
}

TEST(SwfBitmaps, LosslessFormats) {
    // Format 3, width 5: index rows of 8 bytes, output rows of 32; index 3
    // is past the 3-entry table.
    std::vector<uint8_t> mapped = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Two rows of five indices, each filled up to 8 bytes with 9s that must not be read as pixels.
    // With the 9 bytes of the table, the raw data is 25 bytes.
    for (auto row : {std::vector<uint8_t>{0, 1, 2, 3, 0, 9, 9, 9}, {2, 2, 1, 1, 0, 9, 9, 9}})
        mapped.insert(mapped.end(), row.begin(), row.end());
    // Format 4: big-endian 15-bit words, rows padded to 4 bytes (width 3: 8).
    const std::vector<uint8_t> fifteen = {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0, 0};
    // Format 5: a pad byte then red, green, blue.
    const std::vector<uint8_t> direct = {0, 10, 20, 30, 77, 40, 50, 60};
    const struct {
        const char* name;
        uint8_t format;
        uint16_t w, h;
        int colours;
        std::vector<uint8_t> raw;
        int bits;
        // The row length of the converted 32-bit pixels, which goes up to a multiple of 16: 5 * 4
        // = 20 becomes 32, while 3 * 4 = 12 and 2 * 4 = 8 become 16.
        int32_t rowBytes;
        // Full channels have to widen completely: 0x7C00 has red 31, which must become 0xFF and
        // not 31 * 8 = 248. An index past the table gives 0, a fully transparent pixel.
        std::vector<uint32_t> firstRow;
    } cases[] = {
        {"colour-mapped, width 5", 3, 5, 2, 3, mapped, 8, 32,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000, 0xFFFF0000}},
        {"15-bit", 4, 3, 1, 0, fifteen, 16, 16, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"24-bit", 5, 2, 1, 0, direct, 32, 16, {0xFF0A141E, 0xFF28323C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tagBody = losslessBody(4, c.format, c.w, c.h, c.colours, c.raw);
        const std::vector<uint8_t> movie = MovieBuilder().tag(codeDefineBitsLossless, tagBody).end();
        Loaded m(movie);
        ASSERT_EQ(m.result, errNone);
        tagDefineBitsLossLess* bits = m.first<tagDefineBitsLossLess>();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits->bitsPerPixel(), c.bits);
        // Checked before pixels() is called: loading inflates the data, and the first call to
        // pixels() converts it and lets it go, as the next checks show.
        EXPECT_EQ(bits->inflated().size(), c.raw.size());
        ASSERT_NE(bits->pixels(), nullptr);
        EXPECT_TRUE(bits->inflated().empty());
        EXPECT_EQ(bits->rowBytes(), c.rowBytes);
        EXPECT_EQ(bits->formatCode(), kPixelFormat32);
        for (size_t x = 0; x < c.firstRow.size(); ++x) EXPECT_EQ(word(bits->pixels(), bits->rowBytes(), int(x), 0), c.firstRow[x]) << x;
        // Written back byte for byte, with the long record header.
        EXPECT_EQ(swftest::written(m.def), MovieBuilder().tag(codeDefineBitsLossless, tagBody, true).end());
    }
}

TEST(SwfBitmaps, LosslessFailuresAndLimits) {
    // Four table entries of 3 bytes, then one row of 5 indices padded to 8: 20 bytes.
    const std::vector<uint8_t> raw(3 * 4 + 8, 0);
    auto good = losslessBody(1, 3, 5, 1, 4, raw);
    std::vector<uint8_t> damaged = good;
    // The header is 8 bytes: id 2, format 1, width 2, height 2, table size 1. Three bytes of the
    // zlib stream are left.
    damaged.resize(8 + 3);
    std::vector<uint8_t> unknownFormat = good;
    // Byte 2 is the format, right after the id.
    unknownFormat[2] = 7;
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        // Sizes that cannot be used are not load errors. 65535 x 65535 at 4 bytes a pixel would be
        // about 17 GB, so the tag loads with errNone but holds no data.
        int result;
        bool inflated;
    } cases[] = {
        {"good", good, errNone, true},
        {"zlib data cut short", damaged, errFailure, false},
        {"format 7", unknownFormat, errFailure, false},
        {"65535 x 65535: not allocated", losslessBody(1, 5, 65535, 65535, 0, {1, 2, 3}), errNone, false},
        {"width 0", losslessBody(1, 5, 0, 10, 0, {1, 2, 3}), errNone, false},
        {"header cut", {1, 0, 3, 5, 0}, errBadData, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded m(MovieBuilder().tag(codeDefineBitsLossless, c.body).end());
        EXPECT_EQ(m.result, c.result);
        tagDefineBitsLossLess* bits = m.first<tagDefineBitsLossLess>();
        // The tag is in the movie even when reading it failed, so the error cases are checked too.
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(!bits->inflated().empty(), c.inflated);
        if (c.result == errNone) {
            EXPECT_EQ(bits->pixels() != nullptr, c.inflated);
        }
    }
}

TEST_F(WithHost, SharedRecordOutlivesATag) {
    Loaded m(MovieBuilder().tag(codeDefineBitsLossless, losslessBody(2, 5, 2, 1, 0, {0, 1, 2, 3, 0, 4, 5, 6})).end());
    ASSERT_EQ(m.result, errNone);
    // Built from the loaded tag, it shares that tag's record instead of copying the pixels. It is
    // never attached to the movie, so the test deletes it.
    auto* shared = new tagDefineBits(m.first<tagDefineBitsLossLess>());
    ASSERT_NE(m.first<tagDefineBitsLossLess>()->pixels(), nullptr);
    EXPECT_EQ(shared->record().references, 2);
    // Drops one of the two references; the pixels have to stay for the other holder.
    delete m.first<tagDefineBitsLossLess>();
    ASSERT_NE(shared->pixels(), nullptr);
    // Pixel 1 is stored as 0, 4, 5, 6: the pad byte is dropped and alpha becomes 0xFF.
    EXPECT_EQ(word(shared->pixels(), shared->rowBytes(), 1, 0), 0xFF040506u);
    EXPECT_EQ(shared->record().references, 1);
    delete shared;
}

TEST_F(WithHost, DefineBitsAndTablesKeepTheirBytes) {
    const std::vector<uint8_t> jpeg = jpegOf(8, 8);
    uint32_t tablesLength = 0;
    const std::vector<uint8_t> split = splitJpegTables(jpeg, &tablesLength);
    const std::vector<uint8_t> tables(split.begin(), split.begin() + tablesLength);
    const std::vector<uint8_t> image(split.begin() + tablesLength, split.end());
    // Built with long record headers throughout, because that is the form the writer produces and
    // the output is compared with these bytes as a whole.
    const std::vector<uint8_t> movie = MovieBuilder()
                                           .tag(codeJPEGTables, tables, true)
                                           .tag(codeDefineBits, bitsBody(5, image), true)
                                           .tag(codeDefineBitsJPEG2, bitsBody(6, {0xFF, 0xD8, 0xFF, 0xD9}), true)
                                           .end();
    Loaded m(movie);
    ASSERT_EQ(m.result, errNone);
    ASSERT_NE(m.def.jpegTables(), nullptr);
    EXPECT_EQ(m.def.jpegTables()->body(), tables);
    tagDefineBits* bits = m.def.find<tagDefineBits>(5);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->encodedData(), image);
    // DefineBits pixels are the renderers' to make, with the tables.
    EXPECT_EQ(bits->pixels(), nullptr);
    // Markers but no image: no pixels.
    EXPECT_EQ(m.def.find<tagDefineBitsJPEG2>(6)->pixels(), nullptr);
    EXPECT_EQ(swftest::written(m.def), movie);
    // Deleting the tag must also clear the movie's pointer to it, or jpegTables() would return
    // freed memory.
    delete m.def.jpegTables();
    EXPECT_EQ(m.def.jpegTables(), nullptr);
}

TEST(SwfBitmaps, PixelBitmapsCopyOrBorrow) {
    std::vector<uint32_t> pixels = {0xFF112233, 0xFF445566, 0xFF778899};
    tagDefineBits copied(pixels.data(), 12, kPixelFormat32, nullptr, 3, 1, true);
    // Uses the vector's memory directly, so the vector has to outlive this tag; it is declared
    // first and therefore destroyed last.
    tagDefineBits borrowed(pixels.data(), 12, kPixelFormat32, nullptr, 3, 1, false);
    EXPECT_NE(copied.pixels(), reinterpret_cast<uint8_t*>(pixels.data()));
    EXPECT_EQ(borrowed.pixels(), reinterpret_cast<uint8_t*>(pixels.data()));
    // The copy lays the rows out anew: 12 bytes given, 16 kept.
    EXPECT_EQ(copied.rowBytes(), 16);
    EXPECT_EQ(word(copied.pixels(), 16, 2, 0), 0xFF778899u);
    // No encoded form: nothing to write.
    mstream out(64);
    EXPECT_EQ(copied.write(out), errFailure);
}

} // namespace
