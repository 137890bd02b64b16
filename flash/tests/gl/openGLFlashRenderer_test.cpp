// The OpenGL renderer of Flash movies on llvmpipe: the kit's movies drawn
// as the cairo renderer draws them, line widths, gradients, alpha kept,
// picking, the display-list caches (textures, tints, flat mode), failing
// tessellations, texts, window attaches and the 'opgl' wrapper.

#include "flash/gl/RFlashOpenGLRenderContextWrapper.h"
#include "flash/gl/openGLFlashRenderingContext.h"
#include "flash/gl/openGLRenderingContext.h"
#include "flash/tests/swf/FixtureMovies.h"
#include "flash/tests/swf/ShapeBuilders.h"

#include "flash/host/host.h"
#include "flash/host/jpegStreams.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/stream.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Surface.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace swftest;
using swf::openGLFlashRenderingContext;
using swf::xtagColorXTable;

constexpr swf::rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 200, 0, 255};

uint32_t word(swf::rgba c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}
int channel(uint32_t v, int shift) { return int((v >> shift) & 255); }

uint32_t nativeAt(const plat::GraphicsPort& port, int x, int y) {
    uint32_t v;
    std::memcpy(&v, port.surface().row(y) + 4 * size_t(x), 4);
    return v;
}
void fillNative(plat::GraphicsPort& port, uint32_t v) {
    for (int y = 0; y < port.surface().height(); ++y)
        for (int x = 0; x < port.surface().width(); ++x)
            std::memcpy(port.surface().row(y) + 4 * size_t(x), &v, 4);
}

// A movie played and drawn by the OpenGL renderer into a world of its own,
// cleared to transparent by each frame.
struct GLDrawn {
    int width, height;
    Played m;
    std::unique_ptr<plat::GraphicsPort> world;
    std::unique_ptr<openGLFlashRenderingContext> ctx{openGLFlashRenderingContext::create()};
    uint32_t now = 0;

    GLDrawn(int width, int height, const bytes& movie)
        : width(width), height(height), m(movie),
          world(plat::GraphicsPort::createOffscreen(width, height, 32)) {
        EXPECT_EQ(m.loaded.result, 0);
        m.p->resume(0);
        EXPECT_EQ(ctx->attachGWorld(world.get(), int16_t(width), int16_t(height), 0, 0,
                                    int16_t(width), int16_t(height)),
                  0);
    }
    GLDrawn(int side, int twipsPerPixel, const std::vector<std::pair<uint16_t, bytes>>& tags)
        : GLDrawn(side, side, build(side * twipsPerPixel, side * twipsPerPixel, tags)) {}
    static bytes build(int32_t w, int32_t h, const std::vector<std::pair<uint16_t, bytes>>& tags) {
        MovieBuilder b(6, {0, 0, w, h}, 0x0C00, 1);
        for (const auto& [code, t] : tags) b.tag(code, t);
        return b.showFrame().end();
    }
    bool begin() {
        const swf::rect& f = m.loaded.def.frameRect;
        return ctx->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 1) != nullptr;
    }
    // One drawing of the current frame, `later` ms on.
    void draw(uint32_t features = 0, uint32_t later = 100) {
        ctx->featureFlags = features;
        ASSERT_TRUE(begin());
        m.p->forceRedraw();
        now += later;
        EXPECT_EQ(m.p->render(ctx.get(), now), 0);
        EXPECT_EQ(ctx->endFrame(), 0);
    }
    // Steps the timeline (without drawing) to frame `want` or until it stops.
    void stepTo(int want) {
        const uint32_t period = std::max<uint32_t>(1, m.p->period());
        int idle = 0;
        while (m.p->frameCounter() < want && idle < 4) {
            const uint16_t before = m.p->frameCounter();
            now += period;
            m.p->render(nullptr, now);
            idle = m.p->frameCounter() == before ? idle + 1 : 0;
        }
    }
    // The pixel as a native word (0xAARRGGBB premultiplied, as cairo's).
    uint32_t at(int x, int y) const { return nativeAt(*world, x, y); }
    int countInColumn(int x, uint32_t v) const {
        int n = 0;
        for (int y = 0; y < height; ++y) n += at(x, y) == v;
        return n;
    }
    int covered() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) >> 24 != 0;
        return n;
    }
};

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A premultiplied pixel over white, as A, R, G, B bytes (a surface's
// order in memory).
void overWhite(uint32_t p, uint8_t out[4]) {
    const int a = int(p >> 24);
    out[0] = 255;
    for (int k = 0; k < 3; ++k) out[k + 1] = uint8_t(std::min(255, channel(p, 16 - 8 * k) + 255 - a));
}

TEST(GLFlashRenderer, TheKitsFilmStripsMatchTheCairoGoldens) {
    struct Movie {
        const char* name;
        int width, height;
    };
    const Movie movies[] = {{"ladybird", 160, 160}, {"robot", 160, 160}, {"bee", 160, 160},
                            {"frog", 160, 160},     {"snail", 160, 160}, {"octopus", 160, 160},
                            {"parrot", 160, 160},   {"whale", 160, 160}, {"ball", 320, 240},
                            {"rocket", 320, 240},   {"rain", 320, 240},  {"cat", 320, 240}};
    const char* keep = std::getenv("DAUBERY_WRITE_GL_STRIPS");
    for (const Movie& mv : movies) {
        SCOPED_TRACE(mv.name);
        const bytes movie =
            readFile(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/" + mv.name + ".swf");
        ASSERT_FALSE(movie.empty());
        plat::SurfaceRef golden;
        const bytes png =
            readFile(std::string(DAUBERY_FLASH_CONTENT_SOURCES) + "/" + mv.name + "/strip.png");
        ASSERT_EQ(plat::decodePng({png.data(), png.size()}, &golden), 0);
        // The strip's layout: frames 1, n/3, 2n/3, n, 4 pixels apart.
        GLDrawn d(mv.width, mv.height, movie);
        const int n = std::max<int>(1, d.m.loaded.def.frameCount);
        const int gap = 4;
        ASSERT_EQ(golden->width(), 4 * mv.width + 5 * gap);
        std::vector<uint8_t> strip;
        if (keep) strip.assign(size_t(golden->width()) * golden->height() * 4, 128);
        int differing = 0, total = 0;
        int k = 0;
        for (int want : {1, std::max(1, n / 3), std::max(1, 2 * n / 3), n}) {
            d.stepTo(want);
            d.draw(0, 0);
            for (int y = 0; y < mv.height; ++y)
                for (int x = 0; x < mv.width; ++x) {
                    uint8_t gl[4];
                    overWhite(d.at(x, y), gl);
                    const int gx = gap + k * (mv.width + gap), gy = gap + y;
                    const uint8_t* g = golden->row(gy) + 4 * size_t(gx + x);
                    int off = 0;
                    for (int c = 1; c < 4; ++c) off = std::max(off, std::abs(int(g[c]) - gl[c]));
                    differing += off > 64;
                    ++total;
                    if (keep) {
                        uint8_t* to = &strip[(size_t(gy) * golden->width() + size_t(gx + x)) * 4];
                        std::memcpy(to, gl, 4);
                    }
                }
            ++k;
        }
        // Only edges may differ: the cairo renderer antialiases them, this
        // one does not (a missing shape or a wrong colour is far above).
        EXPECT_LT(differing, total * 6 / 100) << differing << " of " << total;
        if (keep) {
            plat::SurfaceRef out = plat::Surface::wrap(strip.data(), golden->width(),
                                                       golden->height(), 32,
                                                       size_t(golden->width()) * 4);
            std::vector<uint8_t> file;
            if (plat::encodePng(*out, {}, &file) == 0)
                std::ofstream(std::string(keep) + "/" + mv.name + "-gl.png", std::ios::binary)
                    .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        }
    }
}

TEST(GLFlashRenderer, AFrameKeepsItsAlphaWhereTheToolsModeWritesColourOnly) {
    // Half-transparent red over a transparent world: premultiplied red.
    GLDrawn d(20, 20, {{32, boxes(1, {solid({255, 0, 0, 128})}, {}, {{0, 0, 200, 400, 1}})},
                       {26, place2(1, 1)}});
    d.draw();
    const uint32_t half = d.at(5, 10);
    EXPECT_NEAR(channel(half, 24), 128, 1);
    EXPECT_NEAR(channel(half, 16), 128, 1);
    EXPECT_EQ(channel(half, 8), 0);
    EXPECT_EQ(d.at(15, 10), 0u) << "nothing drawn stays transparent";

    // The drawing tools' context over the same kind of world keeps the
    // world's alpha and writes colour only.
    auto world = plat::GraphicsPort::createOffscreen(8, 8, 32);
    fillNative(*world, 0x40FFFFFF);
    swf::openGLRenderingContext tools;
    ASSERT_EQ(tools.attachGWorld(world.get(), 8, 8, 0, 0, 8, 8), 0);
    ASSERT_TRUE(tools.beginFrame(0, 0, 8, 8, 0));
    plat::gl::Color4ub(0, 0, 255, 255);
    plat::gl::Rectf(0, 0, 8, 8);
    tools.endFrame();
    EXPECT_EQ(nativeAt(*world, 3, 3) >> 24, 0x40u);
}

TEST(GLFlashRenderer, ThinLinesAreDrawnTwentyFiveTwipsWideAndOthersTheirWidth) {
    // One twip a pixel; a quad's half width is truncated (12 for 25).
    for (auto [width, rows] : {std::pair{10, 24}, {0, 24}, {40, 40}, {100, 100}}) {
        GLDrawn d(400, 1, {{32, boxes(1, {}, {{uint16_t(width), kBlue}}, {{100, 100, 200, 200, 0, 1}})},
                           {26, place2(1, 1)}});
        d.draw();
        EXPECT_EQ(d.countInColumn(200, word(kBlue)), 2 * rows) << width;
        EXPECT_EQ(d.at(200, 200), 0u) << width;
    }
}

// A gradient whose square spans (x, 0)-(x + 400, 400) twips.
bytes spanningGradient(uint8_t type, swf::rgba first, swf::rgba second, int32_t x = 0) {
    const int32_t scale = int32_t(400.0 / 32768 * 65536);
    return gradient(type, first, second, swf::matrix{scale, 0, 0, scale, x + 200, 200});
}

TEST(GLFlashRenderer, GradientsRunFromTheirFirstColourToTheirLast) {
    const bool keep = std::getenv("DAUBERY_WRITE_GL_STRIPS") != nullptr;
    struct Case {
        const char* what;
        uint8_t type;
        std::pair<int, int> first, last; // pixels of the 20 x 20 picture
    } cases[] = {{"linear, left to right", 0x10, {0, 10}, {19, 10}},
                 {"radial, centre outwards", 0x12, {10, 10}, {0, 0}}};
    for (const Case& c : cases) {
        GLDrawn d(20, 20, {{32, boxes(1, {spanningGradient(c.type, kGreen, kBlue)}, {},
                                      {{0, 0, 400, 400, 1}})},
                           {26, place2(1, 1)}});
        d.draw();
        const uint32_t a = d.at(c.first.first, c.first.second);
        const uint32_t b = d.at(c.last.first, c.last.second);
        EXPECT_GT(channel(a, 8), 150) << c.what << " starts green";
        EXPECT_LT(channel(a, 0), 60) << c.what;
        EXPECT_GT(channel(b, 0), 150) << c.what << " ends blue";
        EXPECT_LT(channel(b, 8), 60) << c.what;
        const uint32_t middle = c.type == 0x10 ? d.at(10, 10) : d.at(15, 10);
        EXPECT_GT(channel(middle, 0), 40) << c.what << " mixes";
        EXPECT_GT(channel(middle, 8), 40) << c.what << " mixes";
        if (keep) {
            std::vector<uint8_t> file;
            if (plat::encodePng(d.world->surface(), {}, &file) == 0)
                std::ofstream(std::string(std::getenv("DAUBERY_WRITE_GL_STRIPS")) + "/gradient-" +
                                  std::to_string(c.type) + ".png",
                              std::ios::binary)
                    .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        }
    }
}

// The world over white, as a surface (A, R, G, B bytes in memory).
plat::SurfaceRef overWhiteSurface(const plat::GraphicsPort& world) {
    const int w = world.surface().width(), h = world.surface().height();
    plat::SurfaceRef out = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) overWhite(nativeAt(world, x, y), out->row(y) + 4 * size_t(x));
    return out;
}

// The picture against a PNG golden of flash/tests/fixtures (rewritten with
// DAUBERY_WRITE_FLASH_FIXTURES=1): pixels more than 2 levels off.
int offGolden(const plat::Surface& picture, const std::string& name) {
    const std::string path = std::string(DAUBERY_TEST_FIXTURES) + "/" + name;
    if (std::getenv("DAUBERY_WRITE_FLASH_FIXTURES")) {
        std::vector<uint8_t> file;
        if (plat::encodePng(picture, {}, &file) == 0)
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    const bytes png = readFile(path);
    plat::SurfaceRef golden;
    if (plat::decodePng({png.data(), png.size()}, &golden) != 0 || !golden ||
        golden->width() != picture.width() || golden->height() != picture.height())
        return -1;
    int off = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() * 4; ++x)
            off += std::abs(int(picture.row(y)[x]) - int(golden->row(y)[x])) > 2;
    return off;
}

TEST(GLFlashRenderer, AGradientAndATextFixtureMatchTheirGoldens) {
    // Linear green to blue, radial yellow to red, side by side at 10
    // twips a pixel.
    GLDrawn gradients(80, 40, GLDrawn::build(800, 400, {{32, boxes(1, {spanningGradient(0x10, kGreen, kBlue),
                                                                spanningGradient(0x12, {255, 220, 0, 255}, kRed, 400)},
                                                               {}, {{0, 0, 400, 400, 1}, {400, 0, 400, 400, 2}})},
                                                    {26, place2(1, 1)}}));
    gradients.draw();
    EXPECT_EQ(offGolden(*overWhiteSurface(*gradients.world), "gl-gradients.png"), 0);
    GLDrawn text(200, 100, textMovie());
    text.draw();
    EXPECT_EQ(offGolden(*overWhiteSurface(*text.world), "gl-text.png"), 0);
}

// The picture as a surface (A, R, G, B bytes in memory).
plat::SurfaceRef surfaceOf(int w, int h, const std::vector<uint32_t>& argb) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = argb[size_t(y) * size_t(w) + size_t(x)];
            uint8_t* p = s->row(y) + 4 * size_t(x);
            p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
        }
    return s;
}

bool near(uint32_t a, uint32_t b, int levels) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(channel(a, shift) - channel(b, shift)) > levels) return false;
    return true;
}

// Bitmap characters of every kind hold one 100 x 60 picture: kept as
// 32-bit pixels (lossless), a PNG file in the pixel block, a JPEG image
// with its tables, a JPEG image with the movie's shared tables.
enum class Kept { Lossless, Png, Jpeg, SharedTablesJpeg };

void addBitmap(GLDrawn& d, Kept kept, uint16_t id, int w, int h, const std::vector<uint32_t>& argb) {
    swf::tag* t = nullptr;
    if (kept == Kept::Png) {
        std::vector<uint8_t> png;
        EXPECT_EQ(plat::encodePng(*surfaceOf(w, h, argb), {}, &png), 0);
        t = new swf::tagDefineBits(png.data(), uint32_t(png.size()), 0xF05, strdup("png"), uint32_t(w),
                                   uint32_t(h), true);
    } else {
        std::vector<uint8_t> jpeg;
        EXPECT_EQ(plat::encodeJpeg(*surfaceOf(w, h, argb), 95, &jpeg), plat::kStatusOK);
        const uint8_t idBytes[2] = {uint8_t(id), uint8_t(id >> 8)};
        swf::mstream body;
        body.writeBytes(2, idBytes);
        if (kept == Kept::Jpeg) {
            body.writeBytes(uint32_t(jpeg.size()), jpeg.data());
            t = new swf::tagDefineBitsJPEG2;
        } else {
            uint32_t tablesLength = 0;
            const std::vector<uint8_t> split = swf::splitJpegTables(jpeg, &tablesLength);
            EXPECT_GT(tablesLength, 0u);
            auto* tables = new swf::tagJPEGTables;
            swf::mstream tableBody;
            tableBody.writeBytes(tablesLength, split.data());
            tableBody.setPosition(0);
            EXPECT_EQ(tables->read(tableBody, tablesLength), 0);
            tables->attach(&d.m.loaded.def);
            body.writeBytes(uint32_t(split.size() - tablesLength), split.data() + tablesLength);
            t = new swf::tagDefineBits;
        }
        const uint32_t length = body.size();
        body.setPosition(0);
        EXPECT_EQ(t->read(body, length), 0);
    }
    if (auto* o = dynamic_cast<swf::tagObject*>(t); o && kept == Kept::Png) o->setCharacterId(id);
    t->attach(&d.m.loaded.def);
}

TEST(GLFlashRenderer, BitmapFillsOfEveryKindAreUprightAndTileOrClampPastTheirImage) {
    swf::i_host* previous = *swf::hostCell();
    swf::setHost(&Pictorion::theHost());
    // 100 x 60 pixels at 20 twips a pixel: the top 10 rows green, below
    // them the left half red and the right half blue; the box is twice as
    // wide as the image. JPEG images come back within a few levels; they
    // are scaled into a texture of powers of two.
    std::vector<uint32_t> image(100 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            image[size_t(y) * 100 + size_t(x)] = y < 10 ? 0xFF00C800u : x < 50 ? 0xFFFF0000u : 0xFF0000FFu;
    swf::matrix m;
    m.scaleX = m.scaleY = 20 << 16;
    struct Source {
        Kept kept;
        const char* what;
        int levels;
        std::pair<int, int> texture;
    } sources[] = {{Kept::Lossless, "lossless", 0, {100, 60}},
                   {Kept::Png, "PNG", 0, {100, 60}},
                   {Kept::Jpeg, "JPEG", 24, {128, 64}},
                   {Kept::SharedTablesJpeg, "JPEG with shared tables", 24, {128, 64}}};
    struct Case {
        uint8_t type;
        uint32_t past; // at x 125: image column 25 again, or its last column
    } cases[] = {{0x40, word(kRed)}, {0x41, word(kBlue)}};
    for (const Source& source : sources)
        for (const Case& c : cases) {
            const std::string what = std::string(source.what) + ", type " + std::to_string(c.type);
            std::vector<std::pair<uint16_t, bytes>> tags;
            if (source.kept == Kept::Lossless) tags.push_back({20, lossless(5, 100, 60, image)});
            tags.push_back({32, boxes(1, {bitmapFill(5, m, c.type)}, {}, {{0, 0, 4000, 1200, 1}})});
            tags.push_back({26, place2(1, 1)});
            GLDrawn d(200, 20, tags);
            if (source.kept != Kept::Lossless) addBitmap(d, source.kept, 5, 100, 60, image);
            d.draw();
            EXPECT_TRUE(near(d.at(25, 5), word(kGreen), source.levels)) << what << ": upright";
            EXPECT_TRUE(near(d.at(25, 30), word(kRed), source.levels)) << what;
            EXPECT_TRUE(near(d.at(75, 30), word(kBlue), source.levels)) << what;
            EXPECT_TRUE(near(d.at(125, 30), c.past, source.levels)) << what;
            EXPECT_EQ(d.at(25, 70), 0u) << what << ": the box clips the fill";
            EXPECT_EQ(d.ctx->lastImageTexture(), source.texture) << what;
        }
    *swf::hostCell() = previous;
}

// A colour-table record replacing red: the colour bytes, then its fill.
swf::xtagColorXTable::entry replacingRed(std::vector<uint8_t> fill) {
    return {kRed, std::move(fill)};
}

TEST(GLFlashRenderer, AColourTablesGradientsAndImagesSpanTheShapesBounds) {
    // Two red boxes, 20 and 60 pixels wide (10 twips a pixel), their red
    // replaced by the table's fill: a gradient spans each box whatever its
    // width; a stretched image too; a tiled one repeats a pixel per 20
    // twips.
    const std::vector<uint8_t> linear = {xtagColorXTable::fillLinear, 2, 0, 0, 0, 200, 0, 255,
                                         255, 0, 0, 255, 255};
    // An image of two pixels, 2 x 1: green, blue.
    const auto twoPixels = [](uint8_t type) {
        return std::vector<uint8_t>{type, 2, 0, 1, 0, 0, 200, 0, 0, 0, 255};
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> fill;
        // Colours seen near the left and the right of each box.
        uint32_t left, right;
        bool tiled;
    } cases[] = {
        {"linear gradient", linear, word(kGreen), word(kBlue), false},
        {"stretched image", twoPixels(xtagColorXTable::fillStretched), word(kGreen), word(kBlue), false},
        {"tiled image", twoPixels(xtagColorXTable::fillTiled), word(kGreen), word(kBlue), true},
    };
    for (const Case& c : cases) {
        GLDrawn d(80, 20, GLDrawn::build(800, 200, {{32, boxes(1, {solid(kRed)}, {}, {{0, 0, 200, 200, 1}}, {0, 0, 200, 200})},
                                                     {32, boxes(2, {solid(kRed)}, {}, {{0, 0, 600, 200, 1}}, {0, 0, 600, 200})},
                                                     {26, place2(1, 1)},
                                                     {26, place2(2, 2, 200)}}));
        auto* table = new xtagColorXTable;
        table->setEntries({replacingRed(c.fill)});
        table->attach(&d.m.loaded.def);
        d.draw();
        struct Box {
            int from, to;
        } boxes[] = {{0, 20}, {20, 80}};
        for (const Box& b : boxes) {
            // Two pixels in from each side: the neighbour's smoothed edge
            // reaches half a pixel over.
            const uint32_t l = d.at(b.from + 2, 10), r = d.at(b.to - 3, 10);
            if (c.tiled) {
                // Two pixels a tile: green, blue, green, blue ...
                EXPECT_TRUE(near(d.at(b.from + 4, 10), word(kGreen), 8)) << c.what;
                EXPECT_TRUE(near(d.at(b.from + 6, 10), word(kBlue), 8)) << c.what;
                EXPECT_TRUE(near(d.at(b.from + 8, 10), word(kGreen), 8)) << c.what;
                continue;
            }
            EXPECT_TRUE(near(l, c.left, 40)) << c.what << " at " << b.from + 2 << ": " << std::hex << l;
            EXPECT_TRUE(near(r, c.right, 40)) << c.what << " at " << b.to - 3 << ": " << std::hex << r;
        }
        // Flat mode: black whatever the table says.
        d.draw(swf::swfRenderingContext::flagFlat);
        EXPECT_EQ(d.at(10, 10), 0xFF000000u) << c.what;
    }
}

TEST(GLFlashRenderer, FlatModeFillsEverythingBlackWithoutTextures) {
    GLDrawn d(20, 20, {{32, boxes(1, {spanningGradient(0x10, kGreen, kBlue)}, {},
                                  {{0, 0, 400, 400, 1}})},
                       {26, place2(1, 1)}});
    d.draw(swf::swfRenderingContext::flagFlat);
    EXPECT_EQ(d.at(2, 10), 0xFF000000u);
    EXPECT_EQ(d.at(17, 10), 0xFF000000u);
}

TEST(GLFlashRenderer, PickingNamesTheEntryAndWhatWasHit) {
    // A red box with a thick blue outline at depth 1; empty elsewhere.
    GLDrawn d(100, 1, {{32, boxes(1, {solid(kRed)}, {{10, kBlue}}, {{20, 20, 40, 40, 1, 1}})},
                       {26, place2(1, 1)}});
    d.draw();
    ASSERT_TRUE(d.begin());
    const swf::displayList& list = d.m.p->list();
    const int32_t entry = list.last();
    struct Case {
        int x, y;
        int32_t result, kind;
    } cases[] = {{40, 40, entry, 2}, {20, 40, entry, 1}, {80, 80, -1, -1}};
    for (const Case& c : cases) {
        swf::openGLHit hit;
        EXPECT_EQ(d.ctx->hitTest(&list, c.x, c.y, &hit), c.result) << c.x << "," << c.y;
        if (c.kind < 0) continue;
        EXPECT_EQ(hit.kind, c.kind) << c.x;
        if (c.kind == 2) {
            EXPECT_EQ(hit.fillStyle, 1u);
        } else {
            EXPECT_EQ(hit.colour, kBlue);
        }
    }
    d.ctx->endFrame();
}

TEST(GLFlashRenderer, CachesReplayTheirOwnTexturesAndRecompileUnderAnotherTint) {
    // Two gradient shapes, each drawn into its list with its own texture.
    const swf::cxform blueOnly{0, 0, 256, 256, 0, 0, 0, 0};
    GLDrawn d(40, 20, {{32, boxes(1, {spanningGradient(0x10, kGreen, kGreen)}, {},
                                  {{0, 0, 400, 400, 1}})},
                       {32, boxes(2, {spanningGradient(0x10, kRed, kRed)}, {},
                                 {{0, 0, 400, 400, 1}})},
                       {26, place2(1, 1)},
                       {26, place2(2, 2, 400, 0)}});
    d.draw();
    auto* first = dynamic_cast<swf::objectOpenGLCacheWrapper*>(
        d.m.loaded.def.findCharacter(1)->cache());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, swf::kOpenGLCacheKind);
    EXPECT_EQ(first->textures.size(), 1u);
    const std::vector<uint32_t> lists = first->lists;
    // Replayed after the other's texture was made: still its own colour.
    d.draw();
    EXPECT_EQ(first, d.m.loaded.def.findCharacter(1)->cache());
    EXPECT_EQ(first->lists, lists);
    EXPECT_GT(channel(d.at(5, 10), 8), 150);
    EXPECT_GT(channel(d.at(35, 10), 16), 200);

    // One shape placed plain and under a tint: each placement shows its own
    // colours, the list being compiled again under the other transform.
    GLDrawn twice(40, 20, {{32, boxes(1, {solid({255, 255, 255, 255})}, {}, {{0, 0, 400, 400, 1}})},
                           {26, place2(1, 1)},
                           {26, placeTinted(2, 1, blueOnly, 400)}});
    for (int round = 0; round < 2; ++round) {
        twice.draw();
        EXPECT_EQ(twice.at(10, 10), 0xFFFFFFFFu) << round;
        EXPECT_EQ(twice.at(30, 10), word(kBlue)) << round;
    }
}

TEST(GLFlashRenderer, AShapeWhoseTessellationFailsIsDrawnWithFewerPointsOrGivenUp) {
    const bytes ladybird = readFile(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/ladybird.swf");
    GLDrawn plain(160, 160, ladybird);
    plain.draw();
    const int whole = plain.covered();
    ASSERT_GT(whole, 1000);
    struct Case {
        const char* what;
        int failBelow; // fails while the point count is at least this
        bool drawn;
    } cases[] = {{"fails at 8 and 4: chords", 4, true}, {"fails at 8, 4 and 2: given up", 2, false}};
    for (const Case& c : cases) {
        std::vector<int> asked;
        openGLFlashRenderingContext::tessellationFailure() = [&](int points) {
            asked.push_back(points);
            return points >= c.failBelow;
        };
        GLDrawn d(160, 160, ladybird);
        d.draw();
        openGLFlashRenderingContext::tessellationFailure() = nullptr;
        ASSERT_GE(asked.size(), 3u) << c.what;
        EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 3), (std::vector<int>{8, 4, 2}))
            << c.what;
        if (c.drawn) {
            EXPECT_GT(d.covered(), whole * 8 / 10) << c.what;
        } else {
            EXPECT_LT(d.covered(), whole / 2) << c.what;
        }
    }
}

TEST(GLFlashRenderer, TextIsDrawnGlyphByGlyphAndPickedByGlyph) {
    // Two lines of a square, a triangle and a square, 400 twips high.
    GLDrawn d(200, 100, textMovie());
    d.draw();
    EXPECT_GT(d.covered(), 500);
    // The first glyph of the first line (font 4): a square at x 200..440
    // twips, y 680..1000 (text height 400 of the 1024 em).
    const uint32_t inSquare = d.at(16, 42);
    EXPECT_GT(channel(inSquare, 24), 0);
    EXPECT_GT(channel(inSquare, 0), channel(inSquare, 16)) << "the text's blue";
    ASSERT_TRUE(d.begin());
    swf::openGLHit hit;
    const int32_t entry = d.ctx->hitTest(&d.m.p->list(), 16, 42, &hit);
    d.ctx->endFrame();
    EXPECT_GE(entry, 0);
    EXPECT_EQ(hit.kind, 0);
    EXPECT_EQ(hit.glyph, 0);
    EXPECT_EQ(hit.colour, (swf::rgba{40, 40, 160, 255}));
}

TEST(GLFlashRenderer, AttachingTheSameWindowAgainKeepsTheContextAndOptionsClearToWhite) {
    auto window = plat::GraphicsPort::createOffscreen(40, 30, 32);
    fillNative(*window, 0xFF102030);
    std::unique_ptr<openGLFlashRenderingContext> ctx(openGLFlashRenderingContext::create());
    ASSERT_EQ(ctx->attachWindow(window.get(), 0, 0, 40, 30), 0);
    const plat::GLContext* context = ctx->surface().context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ctx->surface().mode(), 0);
    EXPECT_EQ(ctx->attachWindow(window.get(), 0, 0, 20, 30), 0);
    EXPECT_EQ(ctx->surface().context(), context);
    EXPECT_EQ(ctx->surface().width(), 20);
    // Options 3 cleared the target to white with alpha 0: a frame that
    // draws nothing over it reads that back.
    const dcRect all{0, 0, 40, 30};
    ASSERT_TRUE(ctx->surface().context()->makeCurrent());
    const_cast<swf::openGLSurface&>(ctx->surface()).readBack(all);
    plat::GLContext::releaseCurrent();
    EXPECT_EQ(nativeAt(*window, 5, 5), 0x00FFFFFFu);
}

TEST(GLFlashRenderer, WithoutOpenGLTheOpenGLKindDrawsThroughCairo) {
    setenv("DAUBERY_GL", "off", 1);
    EXPECT_EQ(Pictorion::CreateOpenGLFlashRenderContext({0, 0, 100, 100}, 32), nullptr);
    EXPECT_EQ(Pictorion::CreateFlashRenderContext({0, 0, 100, 100}, 32, 1)->Kind(),
              Pictorion::kFlashQuartzKind);
    unsetenv("DAUBERY_GL");
    EXPECT_EQ(Pictorion::CreateFlashRenderContext({0, 0, 100, 100}, 32, 1)->Kind(),
              Pictorion::kFlashOpenGLKind);
}

TEST(GLFlashRenderer, TheWrapperSwapsOnlyTheAreaTheMovieCovers) {
    const bytes ladybird = readFile(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/ladybird.swf");
    auto wrapper = Pictorion::CreateOpenGLFlashRenderContext({0, 0, 300, 200}, 32);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->Kind(), Pictorion::kFlashOpenGLKind);
    Pictorion::RFlashFrameBuffer& b = wrapper->Buffer();
    for (int y = 0; y < 200; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(b.pixels + size_t(y) * size_t(b.rowBytes)), 300,
                    0x11223344u);
    auto* raw = wrapper.get();
    auto* movie = new Pictorion::RFlashMovie(std::move(wrapper));
    ASSERT_EQ(movie->LoadData(ladybird.data(), uint32_t(ladybird.size()), Pictorion::fourCC("tSWF")), 0);
    movie->SetPlacement({0, 0}, {160, 160});
    swf::swfRenderingContext* ctx = raw->Prepare(movie);
    ASSERT_NE(ctx, nullptr);
    movie->Player()->forceRedraw();
    ASSERT_EQ(movie->Player()->render(ctx, 1), 0);
    raw->Finish(1);
    // The window system's context is current again, not ours: the screen
    // goes on showing what the program draws.
    EXPECT_FALSE(swf::sharedFlashGLContext()->isCurrent());
    auto pixel = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, b.pixels + size_t(y) * size_t(b.rowBytes) + size_t(x) * 4, 4);
        return v;
    };
    EXPECT_EQ(pixel(200, 100), 0x11223344u) << "outside the movie: untouched";
    EXPECT_EQ(pixel(100, 180), 0x11223344u);
    // Inside: A, R, G, B bytes in memory, as bitmap data; the ladybird's red.
    int red = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* p = b.pixels + size_t(y) * size_t(b.rowBytes) + size_t(x) * 4;
            red += p[0] == 255 && p[1] > 180 && p[2] < 80 && p[3] < 80;
        }
    EXPECT_GT(red, 500);
    movie->Release();
}

} // namespace

// Under the address sanitizer: the software GL driver keeps blocks of its
// own (picking's selection buffer among them) that LeakSanitizer counts as
// leaks at exit; only the driver's are let through, ours are still checked.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}
