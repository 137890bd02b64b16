#include "platform/image/JpegDecoder.h"

#include <gtest/gtest.h>

#include "platform/core/SafeFile.h"

#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A 16 x 8 picture: left half red, right half blue.
plat::SurfaceRef twoColours() {
    plat::SurfaceRef s = plat::Surface::create(16, 8, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            s->setPixel(x, y, s->valueOf(x < 8 ? plat::RGB{255, 0, 0} : plat::RGB{0, 0, 255}));
    return s;
}

bool near(plat::RGB a, plat::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(JpegDecoder, RoundTripKeepsSizeAndColours) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*twoColours(), 95, &bytes), plat::kStatusOK);
    plat::SurfaceRef decoded;
    ASSERT_EQ(plat::decodeJpeg(bytes, &decoded), plat::kStatusOK);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 16);
    EXPECT_EQ(decoded->height(), 8);
    EXPECT_EQ(decoded->depth(), 32);
    // Lossy: a tolerance away from the colour edge.
    EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(2, 4)), {255, 0, 0}, 12));
    EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(13, 4)), {0, 0, 255}, 12));
    EXPECT_EQ(decoded->pixel(2, 4) >> 24, 0xFFu);
}

TEST(JpegDecoder, DamagedStreamsAreRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*twoColours(), 90, &bytes), plat::kStatusOK);
    plat::SurfaceRef decoded;
    const std::vector<uint8_t> cases[] = {
        {},
        {0xFF, 0xD8},
        {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40),
    };
    for (const auto& c : cases) {
        EXPECT_NE(plat::decodeJpeg(c, &decoded), plat::kStatusOK) << c.size();
        EXPECT_FALSE(decoded);
    }
}

// A grey baseline header declaring width x height, its scan followed by
// `scanBytes` bytes of zeros.
std::vector<uint8_t> headerDeclaring(int width, int height, size_t scanBytes) {
    std::vector<uint8_t> b = {0xFF, 0xD8};
    auto segment = [&](uint8_t marker, std::vector<uint8_t> body) {
        const size_t n = body.size() + 2;
        b.insert(b.end(), {0xFF, marker, uint8_t(n >> 8), uint8_t(n)});
        b.insert(b.end(), body.begin(), body.end());
    };
    std::vector<uint8_t> quant(65, 1);
    quant[0] = 0;
    segment(0xDB, quant);
    segment(0xC0, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 1,
                   1, 0x11, 0});
    std::vector<uint8_t> table(18, 0);
    table[1] = 1;
    segment(0xC4, table);
    table[0] = 0x10;
    segment(0xC4, table);
    segment(0xDA, {1, 1, 0x00, 0, 63, 0});
    b.resize(b.size() + scanBytes, 0);
    return b;
}

// Sizes past the limits, and data far too short for the size it declares,
// are refused from the header alone, before any pixel is decoded.
TEST(JpegDecoder, DeclaredSizesTheDataCannotHoldAreRefused) {
    std::vector<uint8_t> tall;
    ASSERT_EQ(plat::readWholeFile(std::string(DAUBERY_TEST_FIXTURES) + "/bad/tall-empty.jpg",
                                  1 << 20, &tall),
              plat::kStatusOK);
    const struct {
        std::vector<uint8_t> bytes;
        plat::Status status;
    } cases[] = {
        {tall, plat::kStatusParam},                                   // 1384 x 27,647, no scan
        {headerDeclaring(40000, 8, 4096), plat::kStatusMemory},       // a side over 32,767
        {headerDeclaring(12000, 9000, 1 << 20), plat::kStatusMemory}, // 108 MP
        {headerDeclaring(4000, 3000, 1000), plat::kStatusParam},      // 12 MP in 1 kB
    };
    for (const auto& c : cases) {
        plat::SurfaceRef decoded;
        int width = 0, height = 0;
        EXPECT_EQ(plat::decodeJpeg(c.bytes, &decoded, {}, &width, &height), c.status)
            << c.bytes.size();
        EXPECT_FALSE(decoded);
    }
    // Short but enough for a bit a square: decoded, the missing rest grey.
    plat::SurfaceRef decoded;
    EXPECT_EQ(plat::decodeJpeg(headerDeclaring(64, 64, 4), &decoded), plat::kStatusOK);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 64);
}

// A use that needs less gets the smallest eighth-scale that still reaches
// it, each side at most the picture's own; the colours stay.
TEST(JpegDecoder, DecodesStraightAtTheScaleAUseNeeds) {
    plat::SurfaceRef big = plat::Surface::create(64, 48, 32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            big->setPixel(x, y, big->valueOf(x < 32 ? plat::RGB{255, 0, 0} : plat::RGB{0, 0, 255}));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*big, 95, &bytes), plat::kStatusOK);
    const struct {
        plat::JpegNeed need;
        int width, height;
    } cases[] = {
        {{0, 0}, 64, 48},   {{8, 6}, 8, 6},       {{16, 12}, 16, 12}, {{20, 12}, 24, 18},
        {{10, 40}, 56, 42}, {{100, 100}, 64, 48}, {{64, 1}, 64, 48},  {{1, 1}, 8, 6},
    };
    for (const auto& c : cases) {
        plat::SurfaceRef decoded;
        int width = 0, height = 0;
        ASSERT_EQ(plat::decodeJpeg(bytes, &decoded, c.need, &width, &height), plat::kStatusOK);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width(), c.width) << c.need.width << "x" << c.need.height;
        EXPECT_EQ(decoded->height(), c.height) << c.need.width << "x" << c.need.height;
        const int w = decoded->width(), h = decoded->height();
        EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(w / 8, h / 2)), {255, 0, 0}, 16));
        EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(w - 1 - w / 8, h / 2)), {0, 0, 255}, 16));
    }
}

// A 16 x 8 file written by libjpeg from rows of `components` bytes a pixel
// in the colour space: the left half `left`, the right half `right`.
std::vector<uint8_t> libjpegFile(J_COLOR_SPACE space, int components,
                                 std::vector<uint8_t> left, std::vector<uint8_t> right) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < 16; ++x)
        row.insert(row.end(), x < 8 ? left.begin() : right.begin(), x < 8 ? left.end() : right.end());
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> file(out, out + size);
    std::free(out);
    return file;
}

// Grey, colour and CMYK files (the CMYK one inverted, with the Adobe
// marker libjpeg writes) come out as the same colours whether decoded into
// a new surface or into one the caller made; a surface of another size is
// refused and left as it was.
TEST(JpegDecoder, EveryColourSpaceDecodesIntoNewOrGivenRows) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        plat::RGB left, right;
    } cases[] = {
        {"grey", libjpegFile(JCS_GRAYSCALE, 1, {40}, {220}), {40, 40, 40}, {220, 220, 220}},
        {"rgb", libjpegFile(JCS_RGB, 3, {255, 0, 0}, {0, 0, 255}), {255, 0, 0}, {0, 0, 255}},
        {"cmyk", libjpegFile(JCS_CMYK, 4, {255, 0, 0, 255}, {0, 255, 255, 128}), {255, 0, 0},
         {0, 128, 128}},
    };
    for (const auto& c : cases) {
        plat::SurfaceRef decoded;
        ASSERT_EQ(plat::decodeJpeg(c.file, &decoded), plat::kStatusOK) << c.name;
        EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(2, 4)), c.left, 8)) << c.name;
        EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(13, 4)), c.right, 8)) << c.name;
        EXPECT_EQ(decoded->pixel(13, 4) >> 24, 0xFFu) << c.name;

        plat::SurfaceRef given = plat::Surface::create(16, 8, 32);
        ASSERT_EQ(plat::decodeJpegInto(c.file, *given), plat::kStatusOK) << c.name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(given->pixel(x, y), decoded->pixel(x, y)) << c.name << " " << x << "," << y;

        for (const auto& [w, h] : {std::pair{15, 8}, std::pair{16, 9}, std::pair{8, 4}}) {
            plat::SurfaceRef other = plat::Surface::create(w, h, 32);
            other->setPixel(0, 0, 0x12345678u);
            EXPECT_EQ(plat::decodeJpegInto(c.file, *other), plat::kStatusParam) << c.name;
            EXPECT_EQ(other->pixel(0, 0), 0x12345678u) << c.name;
        }
    }
}

} // namespace

namespace {

// The size comes from the header alone, even of a picture too big to
// decode; decoding to a size gives exactly that size, the colours kept.
TEST(JpegDecoder, SizeFromTheHeaderAndDecodingToASize) {
    int width = 0, height = 0;
    EXPECT_EQ(plat::readJpegSize(headerDeclaring(12000, 9000, 16), &width, &height), plat::kStatusOK);
    EXPECT_EQ(width, 12000);
    EXPECT_EQ(height, 9000);
    const std::vector<uint8_t> junk = {0xFF, 0xD8, 0x00, 0x00, 0x01};
    EXPECT_EQ(plat::readJpegSize(junk, &width, &height), plat::kStatusParam);

    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*twoColours(), 95, &bytes), plat::kStatusOK);
    for (auto [w, h] : {std::pair{16, 8}, {8, 4}, {40, 20}, {13, 7}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        plat::SurfaceRef s;
        ASSERT_EQ(plat::decodeJpegScaled(bytes, w, h, &s), plat::kStatusOK);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width(), w);
        EXPECT_EQ(s->height(), h);
        EXPECT_TRUE(near(s->colorOf(s->pixel(0, 0)), {255, 0, 0}, 24));
        EXPECT_TRUE(near(s->colorOf(s->pixel(w - 1, h - 1)), {0, 0, 255}, 24));
    }
    plat::SurfaceRef none;
    EXPECT_EQ(plat::decodeJpegScaled(bytes, 0, 8, &none), plat::kStatusParam);
    EXPECT_EQ(plat::decodeJpegScaled(junk, 8, 8, &none), plat::kStatusParam);
    EXPECT_FALSE(none);
}

} // namespace
