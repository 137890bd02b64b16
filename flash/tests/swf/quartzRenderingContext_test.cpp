// The cairo renderer on small movies built here: upright solid fills, line
// widths, the gradient and unsupported-fill fallbacks, bitmap fills, flat
// and outline modes, the per-character caches and their colours.

#include "flash/tests/swf/ShapeBuilders.h"

#include "flash/swf/quartzRenderingContext.h"
#include "flash/swf/tagDefineBits.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Surface.h"
#include "platform/image/PngCodec.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace swftest;

bytes background(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b}; }

constexpr swf::rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 200, 0, 255};

// A movie of side × side pixels at `twipsPerPixel`, drawn by the renderer
// into a buffer of its own.
struct Drawn {
    int side;
    Played m;
    std::unique_ptr<swf::swfQuartzRenderingContext> ctx{swf::swfQuartzRenderingContext::create()};
    std::vector<uint32_t> px;
    uint32_t now = 0;

    Drawn(int side, int twipsPerPixel, const std::vector<std::pair<uint16_t, bytes>>& tags)
        : side(side), m(build(side * twipsPerPixel, tags)), px(size_t(side) * side, 0) {
        EXPECT_EQ(m.loaded.result, 0);
        m.p->resume(0);
        EXPECT_EQ(ctx->attachPixels(px.data(), int16_t(side), int16_t(side), side * 4), 0);
    }
    static bytes build(int32_t extent, const std::vector<std::pair<uint16_t, bytes>>& tags) {
        MovieBuilder b(6, {0, 0, extent, extent}, 0x0C00, 1);
        for (const auto& [code, t] : tags) b.tag(code, t);
        return b.showFrame().end();
    }
    // One drawing of the current frame into a cleared buffer.
    void draw(uint32_t features = 0) {
        std::fill(px.begin(), px.end(), 0u);
        const swf::rect& f = m.loaded.def.frameRect;
        ctx->featureFlags = features;
        ASSERT_NE(ctx->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 0), nullptr);
        m.p->forceRedraw();
        now += 100;
        EXPECT_EQ(m.p->render(ctx.get(), now), 0);
        EXPECT_EQ(ctx->endFrame(), 0);
    }
    uint32_t at(int x, int y) const { return px[size_t(y) * side + size_t(x)]; }
    int countInColumn(int x, uint32_t v) const {
        int n = 0;
        for (int y = 0; y < side; ++y) n += at(x, y) == v;
        return n;
    }
};

uint32_t word(swf::rgba c) { return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

TEST(QuartzRenderer, ASolidShapeIsUprightOverTheBackground) {
    // 100 px at 20 twips: the box covers the top-left quarter's upper half.
    Drawn d(100, 20, {{9, background(255, 255, 255)},
                      {32, boxes(1, {solid(kRed)}, {}, {{0, 0, 1000, 500, 1}})},
                      {26, place2(1, 1)}});
    d.draw();
    EXPECT_EQ(d.at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(d.at(10, 40), 0xFFFFFFFFu);
    EXPECT_EQ(d.at(70, 10), 0xFFFFFFFFu);
    EXPECT_EQ(d.at(90, 90), 0xFFFFFFFFu);
}

TEST(QuartzRenderer, AnEmptyListDrawsOnlyTheBackgroundAndNoneAtAlphaZero) {
    Drawn withBackground(10, 20, {{9, background(0, 0, 255)}});
    withBackground.draw();
    EXPECT_EQ(withBackground.at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(withBackground.at(9, 9), 0xFF0000FFu);
    Drawn without(10, 20, {});
    without.draw();
    EXPECT_EQ(without.at(5, 5), 0u);
}

TEST(QuartzRenderer, ThinLinesAreTenTwipsAndOthersTheirWidth) {
    // One twip a pixel, so widths are counted in rows; no fill styles at all.
    for (auto [width, rows] : {std::pair{19, 10}, {20, 20}, {40, 40}, {0, 10}}) {
        Drawn d(200, 1, {{32, boxes(1, {}, {{uint16_t(width), kBlue}}, {{20, 20, 160, 160, 0, 1}})},
                         {26, place2(1, 1)}});
        d.draw();
        EXPECT_EQ(d.countInColumn(100, word(kBlue)), 2 * rows) << width;
        EXPECT_EQ(d.at(100, 100), 0u) << width;
    }
}

TEST(QuartzRenderer, HigherStylesArePaintedFirstAndLinesLast) {
    // Style 3 and style 1 overlap: style 1 is on top; the line over both.
    Drawn d(100, 20, {{32, boxes(1, {solid(kRed), solid(kGreen), solid(kBlue)}, {{40, {0, 0, 0, 255}}},
                                 {{0, 0, 1200, 1200, 3}, {600, 600, 1200, 1200, 1}, {0, 1900, 2000, 0, 0, 1}})},
                      {26, place2(1, 1)}});
    d.draw();
    EXPECT_EQ(d.at(10, 10), word(kBlue));
    EXPECT_EQ(d.at(45, 45), word(kRed));
    EXPECT_EQ(d.at(95, 5), 0u);
    EXPECT_EQ(d.at(50, 95), 0xFF000000u);
}

TEST(QuartzRenderer, GradientsAndOtherFillsFallBack) {
    const swf::cxform addAlpha{256, 256, 256, 256, 0, 0, 0, 255};
    struct Case {
        const char* what;
        bytes fill;
        bool tint;
        uint32_t expected;
    };
    const Case cases[] = {
        {"linear: its first colour", gradient(0x10, kGreen, kBlue), false, word(kGreen)},
        {"radial: transparent red", gradient(0x12, kGreen, kBlue), false, 0u},
        {"radial with alpha added: red", gradient(0x12, kGreen, kBlue), true, 0xFFFF0000u},
        {"a missing bitmap: transparent red", bitmapFill(77, swf::matrix{}), false, 0u},
    };
    for (const Case& c : cases) {
        Drawn d(20, 20, {{32, boxes(1, {c.fill}, {}, {{0, 0, 400, 400, 1}})},
                         {26, c.tint ? placeTinted(1, 1, addAlpha) : place2(1, 1)}});
        d.draw();
        EXPECT_EQ(d.at(10, 10), c.expected) << c.what;
    }
}

TEST(QuartzRenderer, SolidFillsGoThroughTheMoviesColourTable) {
    // The program's marker, then a table: blue becomes a gradient (not
    // drawn here), red becomes green. Entries stand in descending order.
    const bytes marker(swf::xtagExtensions::kMarker, swf::xtagExtensions::kMarker + swf::xtagExtensions::kMarkerLength);
    bytes table;
    put16(table, 2);
    table.insert(table.end(), {0, 0, 255, 255, 240, 1, 0, 10, 20, 30});
    table.insert(table.end(), {255, 0, 0, 255, 0, 0, 200, 0, 255});
    const std::vector<std::pair<uint16_t, bytes>> tags = {
        {512, marker},
        {513, table},
        {32, boxes(1, {solid(kRed), solid(kBlue), solid(kGreen)}, {},
                   {{0, 0, 200, 400, 1}, {200, 0, 200, 400, 2}, {0, 400, 400, 200, 3}})},
        {26, place2(1, 1)}};
    struct Case {
        const char* what;
        uint32_t features;
        uint32_t red, blue, green;
    } cases[] = {
        {"looked up", 0, word(kGreen), 0u, word(kGreen)},
        {"not looked up", swf::swfRenderingContext::flagNoColorTable, word(kRed), word(kBlue), word(kGreen)},
    };
    for (const Case& c : cases) {
        Drawn d(30, 20, tags);
        d.draw(c.features);
        EXPECT_EQ(d.at(5, 5), c.red) << c.what;
        EXPECT_EQ(d.at(15, 5), c.blue) << c.what;
        EXPECT_EQ(d.at(10, 25), c.green) << c.what;
    }
}

TEST(QuartzRenderer, APngBitmapIsDecodedFromItsPixelBlock) {
    // A bitmap character whose block is a PNG file: drawn when its type
    // says "png" with every bit of 0xF00 in its format, else the fallback.
    auto surface = plat::Surface::create(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = surface->row(y) + 4 * x;
            p[0] = 255, p[1] = 255, p[2] = y == 0 ? 255 : 0, p[3] = 0; // a yellow top row, then red
        }
    std::vector<uint8_t> png;
    ASSERT_EQ(plat::encodePng(*surface, {}, &png), 0);
    swf::matrix m;
    m.scaleX = m.scaleY = 20 << 16;
    // Any other file type: the block is taken as 32-bit pixels, never as the picture.
    for (const char* type : {"PNG", "png", "jpeg"}) {
        Drawn d(20, 20, {{32, boxes(1, {bitmapFill(5, m)}, {}, {{0, 0, 80, 80, 1}})}, {26, place2(1, 1)}});
        auto* bits = new swf::tagDefineBits(png.data(), uint32_t(png.size()), 0xF05, strdup(type), 4, 4, true);
        bits->setCharacterId(5);
        bits->attach(&d.m.loaded.def);
        d.draw();
        const bool decoded = d.at(1, 0) == 0xFFFFFF00u && d.at(1, 2) == 0xFFFF0000u && d.at(3, 3) == 0xFFFF0000u;
        EXPECT_EQ(decoded, std::strcmp(type, "jpeg") != 0) << type;
    }
}

TEST(QuartzRenderer, ABitmapFillIsUprightAndClipsOnlyItself) {
    // 4 × 4 bitmap, first row yellow, the rest cyan, scaled 20 twips a pixel,
    // so it spans 4 px of a box 8 px wide; a later solid box beside it.
    std::vector<uint32_t> pixels(16, 0xFF00FFFFu);
    for (int x = 0; x < 4; ++x) pixels[size_t(x)] = 0xFFFFFF00u;
    swf::matrix m;
    m.scaleX = m.scaleY = 20 << 16;
    Drawn d(20, 20, {{20, lossless(5, 4, 4, pixels)},
                     {32, boxes(1, {solid(kRed), bitmapFill(5, m)}, {}, {{0, 0, 80, 80, 2}, {200, 200, 160, 160, 1}})},
                     {26, place2(1, 1)}});
    d.draw();
    EXPECT_EQ(d.at(1, 0), 0xFFFFFF00u);
    EXPECT_EQ(d.at(1, 2), 0xFF00FFFFu);
    EXPECT_EQ(d.at(5, 1), 0u);           // outside the box: clipped
    EXPECT_EQ(d.at(12, 12), 0xFFFF0000u); // the fill after it is not
    // Flat mode: all black, the bitmap too, replayed from the cache.
    d.draw(swf::swfRenderingContext::flagFlat);
    EXPECT_EQ(d.at(1, 0), 0xFF000000u);
    EXPECT_EQ(d.at(12, 12), 0xFF000000u);
    d.draw();
    EXPECT_EQ(d.at(1, 0), 0xFFFFFF00u); // the override lasts one replay
}

TEST(QuartzRenderer, TheCachedDrawingIsIdenticalAndKeyedToTheCharacter) {
    Drawn d(60, 20, {{9, background(250, 250, 250)},
                     {32, boxes(1, {solid(kRed), solid(kBlue)}, {{60, kGreen}},
                                {{100, 100, 700, 300, 1, 1}, {300, 200, 500, 800, 2}})},
                     {26, place2(1, 1, 40, 20)}});
    d.draw();
    const std::vector<uint32_t> first = d.px;
    const swf::tagObject* shape = d.m.loaded.def.findCharacter(1);
    ASSERT_NE(shape, nullptr);
    auto* cache = dynamic_cast<swf::swfObjectQuartzContextCacheWrapper*>(shape->cache());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->kind, swf::kQuartzCacheKind);
    d.draw();
    EXPECT_EQ(d.px, first);
    EXPECT_EQ(shape->cache(), cache);
}

TEST(QuartzRenderer, EachPlacementShowsItsOwnColourTransform) {
    // One cached character, placed twice: one plain, one with red taken out
    // and blue added; a later frame's fade would be drawn the same way.
    const swf::cxform toBlue{0, 256, 256, 256, 0, 0, 255, 0};
    Drawn d(40, 20, {{32, boxes(1, {solid(kRed)}, {}, {{0, 0, 400, 400, 1}})},
                     {26, place2(1, 1)},
                     {26, body([&](swf::mstream& s) {
                          s.writeU8(0x02 | 0x04 | 0x08);
                          s.writeU16(2);
                          s.writeU16(1);
                          swf::matrix m;
                          m.translateX = 400;
                          s.writeMatrix(m);
                          s.align();
                          s.writeCxform(toBlue, true);
                      })}});
    d.draw();
    EXPECT_EQ(d.at(5, 5), 0xFFFF0000u);
    EXPECT_EQ(d.at(25, 5), 0xFF0000FFu);
}

TEST(QuartzRenderer, OutlineModeDrawsEdgesAndMakesNoCache) {
    // One twip a pixel: the outline is 10 pixels wide.
    Drawn d(100, 1, {{32, boxes(1, {solid(kRed)}, {}, {{20, 20, 60, 60, 1}})}, {26, place2(1, 1)}});
    d.m.p->setFlags(swf::player::flagOutline);
    d.draw();
    EXPECT_EQ(d.m.loaded.def.findCharacter(1)->cache(), nullptr);
    EXPECT_EQ(d.at(50, 50), 0u);
    EXPECT_EQ(d.at(50, 20), 0xFF000000u);
}

TEST(QuartzRenderer, WindowToMovieFlipsThenMapsThroughTheTransform) {
    std::vector<uint32_t> px(100 * 100);
    std::unique_ptr<swf::swfQuartzRenderingContext> c(swf::swfQuartzRenderingContext::create());
    ASSERT_EQ(c->attachPixels(px.data(), 100, 100, 400), 0);
    int32_t x = 0, y = 100;
    c->windowToMovie(&x, &y); // the bottom-left pixel, before any frame
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    c->concatMatrix(2 << 16, 0, 0, 3 << 16, 10, 20);
    x = 5, y = 90;
    c->windowToMovie(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 50);
}

TEST(QuartzRenderer, AttachingTakes32BitWorldsOnly) {
    std::unique_ptr<swf::swfQuartzRenderingContext> c(swf::swfQuartzRenderingContext::create());
    EXPECT_EQ(c->beginFrame(0, 0, 100, 100, 1), nullptr);
    for (int depth : {8, 16}) {
        auto world = plat::GraphicsPort::createOffscreen(10, 10, depth);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(c->attachGWorld(world.get(), 10, 10, 0, 0, 10, 10), 4) << depth;
        EXPECT_EQ(c->beginFrame(0, 0, 100, 100, 1), nullptr);
    }
    auto world = plat::GraphicsPort::createOffscreen(10, 10, 32);
    EXPECT_EQ(c->attachGWorld(world.get(), 10, 10, 0, 0, 10, 10), 0);
    EXPECT_NE(c->beginFrame(0, 0, 200, 200, 1), nullptr);
    EXPECT_EQ(c->beginFrame(0, 0, 200, 200, 1), nullptr);
    EXPECT_EQ(c->endFrame(), 0);
    EXPECT_EQ(c->endFrame(), 1);
    EXPECT_EQ(c->attachWindow(nullptr, 0, 0, 10, 10), 1);
    EXPECT_EQ(c->error, 4);
    EXPECT_EQ(c->attachWindow(world.get(), 0, 0, 10, 10), 1);
    EXPECT_EQ(c->error, 0);
}

TEST(QuartzRenderer, BothCacheKindsReplayTheSamePicture) {
    auto paths = swf::swfQuartzRenderingContext::makeCache(0x1040);
    auto elements = swf::swfQuartzRenderingContext::makeCache(0x1010);
    ASSERT_NE(dynamic_cast<swf::swfObjectCGPathCacheWrapper*>(paths.get()), nullptr);
    ASSERT_NE(dynamic_cast<swf::swfObjectQuartzCacheWrapper*>(elements.get()), nullptr);
    std::vector<uint32_t> a(32 * 32), b(32 * 32);
    for (auto [cache, buffer] : {std::pair{paths.get(), &a}, {elements.get(), &b}}) {
        swf::swfObjectQuartzContextCacheWrapper::operation fill;
        fill.colour = kGreen;
        fill.path = cache->newPath();
        cache->moveTo(2, 2);
        cache->lineTo(30, 2);
        cache->curveTo(30, 20, 20, 30, 2, 30);
        cache->add(fill);
        plat::Canvas canvas(buffer->data(), 32, 32, 128);
        canvas.setAntialias(false);
        cache->replay(canvas, swf::cxform{}, false);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[size_t(16) * 32 + 10], word(kGreen));
}

TEST(QuartzRenderer, ColourTransformsKeepWhiteAtTheIdentity) {
    struct Case {
        uint8_t in;
        int16_t mul, add;
        uint8_t out;
    };
    for (const Case& c : {Case{255, 256, 0, 255}, {255, 0, 255, 255}, {255, 256, -256, 0}, {100, 512, 0, 200},
                          {200, 512, 0, 255}, {10, 256, 300, 255}}) {
        swf::rgba v{c.in, c.in, c.in, c.in};
        swf::swfRenderingContext::applyCxform(&v, swf::cxform{c.mul, c.mul, c.mul, c.mul, c.add, c.add, c.add, c.add});
        EXPECT_EQ(v.red, c.out) << int(c.in) << " " << c.mul << " " << c.add;
        EXPECT_EQ(v.alpha, c.out);
    }
}

} // namespace
