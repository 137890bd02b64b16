// swfc: a test source of two shapes and a bitmap in both forms compiled and
// read back by the engine; the bitmaps against the SVG's own rendering;
// faulty sources refused at their line; cubics within a quarter pixel.

#include "tools/swfc/SwfCompiler.h"

#include "flash/host/host.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineShape.h"
#include "tools/artc/ArtImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = DAUBERY_TEST_FIXTURES;

struct TempDir {
    fs::path path;
    TempDir() {
        char pattern[] = "/tmp/daubery-swfc-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

struct Loaded {
    explicit Loaded(const std::vector<uint8_t>& bytes) {
        void* block = std::malloc(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        s = std::make_unique<swf::mstream>(block, uint32_t(bytes.size()), 0);
        result = def.readHeader(*s);
        if (result == swf::errNone) result = def.readTags();
    }
    std::unique_ptr<swf::mstream> s;
    swf::movieDef def;
    int result = -1;
};

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST(Swfc, CompilesTheSampleSource) {
    TempDir work;
    const std::vector<uint8_t> movie = swfc::compileMovie(kFixtures / "sample.swfs", work.path);
    Loaded m(movie);
    ASSERT_EQ(m.result, swf::errNone);
    EXPECT_EQ(m.def.version, 6);
    EXPECT_EQ(m.def.frameRect, (swf::rect{0, 0, 320 * 20, 240 * 20}));
    EXPECT_EQ(m.def.frameRate, 12 << 16);
    std::vector<uint16_t> codes;
    for (swf::tag* t = m.def.firstTag(); t; t = t->next()) codes.push_back(t->code());
    EXPECT_EQ(codes, (std::vector<uint16_t>{32, 32, 21, 20, 1, 0}));

    // The sun: one fill, two line widths; the house: two fills (the roof
    // at half opacity), no line.
    auto* sun = m.def.find<swf::tagDefineShape>(1);
    auto* house = m.def.find<swf::tagDefineShape>(2);
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(house, nullptr);
    const uint8_t* b = sun->block().data();
    EXPECT_EQ(u16(b + u16(b)), 1);
    EXPECT_EQ(u16(b + u16(b + 2)), 2);
    b = house->block().data();
    EXPECT_EQ(u16(b + u16(b)), 2);
    EXPECT_EQ(u16(b + u16(b + 2)), 0);
    swf::rect bounds;
    // The house's transform: translate (10, 20), scale 2 of a 40 x 35 drawing.
    house->bounds(&bounds);
    EXPECT_EQ(bounds, (swf::rect{10 * 20, 20 * 20, 90 * 20, 90 * 20}));

    // Written again by the engine: the same bytes.
    swf::mstream out(4096);
    ASSERT_EQ(m.def.write(out), swf::errNone);
    EXPECT_EQ(std::vector<uint8_t>(out.buffer(), out.buffer() + out.getPosition()), movie);
}

TEST(Swfc, BitmapsAreTheSvgsRenderedPixels) {
    TempDir work;
    swf::setHost(&Pictorion::theHost());
    Loaded m(swfc::compileMovie(kFixtures / "sample.swfs", work.path));
    ASSERT_EQ(m.result, swf::errNone);
    const artc::Picture picture = artc::renderSvg(kFixtures / "picture.svg", 40, 30, {}, work.path, "test");
    auto* jpeg = m.def.find<swf::tagDefineBitsJPEG2>(3);
    auto* exact = m.def.find<swf::tagDefineBitsLossLess>(4);
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(exact, nullptr);
    ASSERT_NE(jpeg->pixels(), nullptr);
    ASSERT_NE(exact->pixels(), nullptr);
    ASSERT_EQ(jpeg->width(), 40u);
    ASSERT_EQ(exact->height(), 30u);
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t want = picture.pixel(x, y);
            uint32_t lossless, lossy;
            std::memcpy(&lossless, exact->pixels() + y * exact->rowBytes() + 4 * x, 4);
            std::memcpy(&lossy, jpeg->pixels() + y * jpeg->rowBytes() + 4 * x, 4);
            ASSERT_EQ(lossless, want) << x << "," << y;
            for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(want >> shift & 255) - int(lossy >> shift & 255)));
        }
    // Away from the sharp edges a JPEG stays close; at them it rings.
    EXPECT_LE(worst, 64);
    uint32_t skyJpeg;
    std::memcpy(&skyJpeg, jpeg->pixels() + 10 * jpeg->rowBytes() + 4 * 5, 4);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(picture.pixel(5, 10) >> shift & 255), int(skyJpeg >> shift & 255), 6);
}

TEST(Swfc, FaultySourcesAreRefusedAtTheirLine) {
    TempDir work;
    const struct {
        const char* source;
        const char* expected; // in the failure text
    } cases[] = {
        {"movie 0 240 12\n", "sample.swfs:1: out of range"},
        {"# first\nshape sun sun.svg\n", ":2: the movie statement must come first"},
        {"movie 320 240 12\nmovie 320 240 12\n", ":2: a second movie statement"},
        {"movie 320 240 12\nshape sun sun.svg\nshape sun house.svg\n", ":3: a second definition named sun"},
        {"movie 320 240 12\nsprite sun sun.svg\n", ":2: unknown statement: sprite"},
        {"movie 320 240 12\nshape sun missing.svg\n", ":2: cannot read"},
        {"movie 320 240 12\nshape 9lives sun.svg\n", ":2: not a name"},
        {"movie 320 240 12\nbitmap sky picture.svg 40 30 gif\n", ":2: jpeg or lossless expected"},
        {"movie 320 240 0\n", ":1: a frame rate"},
        {"movie 320 240 12\n\nshape g gradient.svg\n", ":3: " },
        {"", "no movie statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const fs::path source = work.path / "sample.swfs";
        std::ofstream(source) << c.source;
        for (const char* f : {"sun.svg", "house.svg", "picture.svg", "gradient.svg"})
            fs::copy_file(kFixtures / f, work.path / f, fs::copy_options::overwrite_existing);
        try {
            swfc::compileMovie(source, work.path / "work");
            ADD_FAILURE() << "compiled";
        } catch (const tools::Failure& f) {
            EXPECT_NE(f.text.find(c.expected), std::string::npos) << f.text;
        }
    }
    // The gradient is refused for its paint.
    std::ofstream(work.path / "sample.swfs") << "movie 320 240 12\nshape g gradient.svg\n";
    try {
        swfc::compileMovie(work.path / "sample.swfs", work.path / "work");
        ADD_FAILURE() << "compiled";
    } catch (const tools::Failure& f) {
        EXPECT_NE(f.text.find("only flat colours"), std::string::npos) << f.text;
    }
}

swfc::Point cubicAt(const swfc::Point p[4], double t) {
    const double u = 1 - t;
    return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

TEST(Swfc, QuadraticsStayWithinAQuarterPixelOfTheCubic) {
    const swfc::Point curves[][4] = {
        {{0, 0}, {0, 2000}, {2000, 2000}, {2000, 0}},      // an arch
        {{0, 0}, {3000, 1000}, {-1000, 1000}, {2000, 0}},  // a loop-like S
        {{0, 0}, {100, 0}, {200, 0}, {300, 0}},            // a straight line
        {{0, 0}, {20000, 0}, {0, 20000}, {20000, 20000}},  // large
    };
    for (const auto& c : curves) {
        const auto pieces = swfc::cubicToQuadratics(c[0], c[1], c[2], c[3], 5);
        ASSERT_FALSE(pieces.empty());
        EXPECT_NEAR(pieces.back().second.x, c[3].x, 1e-9);
        // Dense samples of the quadratics, then each cubic sample's nearest.
        std::vector<swfc::Point> samples;
        swfc::Point from = c[0];
        for (const auto& [q, to] : pieces) {
            for (int i = 0; i <= 200; ++i) {
                const double t = i / 200.0, u = 1 - t;
                samples.push_back({u * u * from.x + 2 * u * t * q.x + t * t * to.x, u * u * from.y + 2 * u * t * q.y + t * t * to.y});
            }
            from = to;
        }
        double worst = 0;
        for (int i = 0; i <= 400; ++i) {
            const swfc::Point p = cubicAt(c, i / 400.0);
            double nearest = 1e18;
            for (const auto& s : samples) nearest = std::min(nearest, std::hypot(s.x - p.x, s.y - p.y));
            worst = std::max(worst, nearest);
        }
        EXPECT_LE(worst, 5.0 + 0.5);
    }
}

} // namespace
