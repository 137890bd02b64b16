// Multi-frame containers built byte by byte become movies: their frames,
// rates and characters, the shown order, the fill's scale, the containers
// refused, and the frames drawn one after another by the cairo renderer.

#include "flash/container/multiFrameContainer.h"

#include "flash/swf/displayTags.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "flash/swf/shapeRecords.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/memory/memory.h"
#include "platform/gfx/Surface.h"
#include "platform/image/PngCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Appends the low 16 bits, high byte first; anything above them is dropped.
void be16(bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
// Most significant byte first, so kRed becomes FF FF 00 00: alpha, red, green, blue.
void be32(bytes& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// One frame image: plain 32-bit rows of one colour (alpha, red, green,
// blue), or a "png" image record of that colour.
struct Frame {
    uint16_t width, height;
    uint32_t argb;
    bool png = false;
};

// Rows follow each other without padding, which matches the row size of width × 4 in the image
// description. A 16 × 16 frame gives 1024 bytes.
bytes plainRows(const Frame& f) {
    bytes b;
    for (int i = 0; i < f.width * f.height; ++i) be32(b, f.argb);
    return b;
}

bytes pngRecordBody(const Frame& f) {
    auto surface = plat::Surface::create(f.width, f.height, 32);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Addressed through row(y), so the surface may use wider rows than width × 4.
            uint8_t* p = surface->row(y) + x * 4;
            p[0] = uint8_t(f.argb >> 24), p[1] = uint8_t(f.argb >> 16), p[2] = uint8_t(f.argb >> 8),
            p[3] = uint8_t(f.argb);
        }
    std::vector<uint8_t> png;
    EXPECT_EQ(plat::encodePng(*surface, {}, &png), 0);
    // A 16-byte head goes before the encoded data: the type padded to 8 bytes, the unpacked size
    // and the encoded size. For a 4 × 4 frame the unpacked size is 64.
    bytes b{'p', 'n', 'g', 0, 0, 0, 0, 0};
    be32(b, uint32_t(f.width) * f.height * 4);
    be32(b, uint32_t(png.size()));
    b.insert(b.end(), png.begin(), png.end());
    return b;
}

// A container: the header, the shared image description (from the first
// frame), the offset table, an optional index chunk, then the frames.
// Complete frames carry an 8-byte record header of their own.
struct Container {
    // The movie's size, written to the header on its own; frames may have other sizes and are not
    // checked against it.
    uint32_t width = 16, height = 16;
    // Flag 1 gives every frame its own image description, flag 2 announces the index chunk.
    uint16_t rate = 10, flags = 0;
    std::vector<Frame> frames;
    std::vector<uint16_t> order; // written as 'IDTB' when flag 2 is set
    // Turned off together with flag 2, it gives a container that announces a chunk it does not
    // have.
    bool writeIndexChunk = true;

    // Needs at least one frame, since the shared description is taken from the first and at(0)
    // throws on an empty list. The header takes 20 bytes and the description 8, so the offset
    // table starts at byte 28.
    bytes build() const {
        bytes b;
        be32(b, 0x33444131);
        be32(b, width);
        be32(b, height);
        be32(b, uint32_t(frames.size()));
        be16(b, rate);
        be16(b, flags);
        const Frame& first = frames.at(0);
        be16(b, first.width);
        be16(b, first.height);
        be16(b, first.width * 4u);
        be16(b, first.png ? (bmCompressComponent << 8 | bmDepth32) : bmDepth32);
        const size_t table = b.size();
        // Room for the table is made now and filled in later, because an offset is known only when
        // its frame is appended.
        b.resize(b.size() + 4 * frames.size());
        if ((flags & 2) && writeIndexChunk) {
            be32(b, 0x49445442);
            // The length counts the u16 count and the entries, not the tag or itself: four entries
            // give 10.
            be32(b, 2 + 2 * uint32_t(order.size()));
            be16(b, uint32_t(order.size()));
            for (uint16_t i : order) be16(b, i);
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            // Offsets count from the start of the table, not of the file, and so include the table
            // and any index chunk. Two plain 8 × 8 frames without a chunk lie at 8 and 264.
            const uint32_t offset = uint32_t(b.size() - table);
            b[table + 4 * i] = uint8_t(offset >> 24), b[table + 4 * i + 1] = uint8_t(offset >> 16);
            b[table + 4 * i + 2] = uint8_t(offset >> 8), b[table + 4 * i + 3] = uint8_t(offset);
            const Frame& f = frames[i];
            if (flags & 1) {
                be16(b, f.width);
                be16(b, f.height);
                be16(b, f.width * 4u);
                be16(b, f.png ? (bmCompressComponent << 8 | bmDepth32) : bmDepth32);
            }
            const bytes data = f.png ? pngRecordBody(f) : plainRows(f);
            b.insert(b.end(), data.begin(), data.end());
        }
        return b;
    }
};

// Tests pass a temporary here and use the movie afterwards, so the result must not point into b.
std::unique_ptr<swf::movieDef> convert(const bytes& b) { return swf::ConvertMultiFrameContainer(b.data(), b.size()); }

// The tags of a definition in file order.
std::vector<swf::tag*> tagsOf(const swf::movieDef& d) {
    // The pointers are borrowed and last only as long as the definition.
    std::vector<swf::tag*> out;
    for (swf::tag* t = d.firstTag(); t; t = t->next()) out.push_back(t);
    return out;
}

// The first pixel of each shown frame's bitmap, in order.
std::vector<uint32_t> shownColours(const swf::movieDef& d) {
    std::vector<uint32_t> out;
    for (swf::tag* t : tagsOf(d)) {
        if (t->code() != swf::codePlaceObject) continue;
        auto* place = static_cast<swf::tagPlaceObject*>(t);
        auto* shape = d.find<swf::tagDefineShape>(place->characterId);
        // A place record names the shape, and its bitmap has the id just below: shape 2 shows
        // bitmap 1. A missing link empties the whole result, so a comparison with expected colours
        // fails.
        auto* bits = d.find<swf::tagDefineBits>(uint16_t(place->characterId - 1));
        if (!shape || !bits || !bits->pixels()) return {};
        uint32_t p;
        std::memcpy(&p, bits->pixels(), 4);
        out.push_back(p);
    }
    return out;
}

// The bitmap fill's matrix and the bounds of a converted shape.
swf::matrix fillMatrix(const swf::tagDefineShape& s) {
    // Follows two offsets: the block's first u16 leads to the fill styles, and the u16 behind
    // their count leads, relative to that part, to the first style. The matrix starts 8 bytes into
    // the style, after the type byte and the 7 bytes skipped here.
    swf::blockCursor header(s.block().data(), s.block().size());
    const uint16_t fills = header.u16();
    swf::blockCursor c(s.block().data(), s.block().size(), fills);
    EXPECT_EQ(c.u16(), 1);
    c.seek(fills + c.u16());
    EXPECT_EQ(c.u8(), 0x41);
    c.bytes(3);
    c.u16();
    c.u16();
    return swf::getMatrix(c);
}

// All three are opaque, so premultiplying leaves them unchanged and the same value serves as input
// and expected output.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class MultiFrameContainer : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without the memory system.
    void SetUp() override { ASSERT_EQ(memInit(), 0); }
};

TEST_F(MultiFrameContainer, ThreeFramesBecomeThreeShownBitmaps) {
    Container c;
    c.frames = {{16, 16, kRed}, {16, 16, kGreen}, {16, 16, kBlue}};
    auto d = convert(c.build());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->frameCount, 3);
    // The rate is 16.16 fixed point: 10 × 65536.
    EXPECT_EQ(d->frameRate, 655360);
    EXPECT_EQ(d->version, 254);
    // Twips, 20 to the pixel: 16 × 20 = 320.
    EXPECT_EQ(d->frameRect, (swf::rect{0, 0, 320, 320}));
    // Characters 1 to 6: bitmaps on the odd ids, their shapes on the even.
    for (uint16_t id = 1; id <= 6; id += 2) {
        EXPECT_TRUE(d->find<swf::tagDefineBits>(id)) << id;
        EXPECT_TRUE(d->find<swf::tagDefineShape>(uint16_t(id + 1))) << id;
    }
    EXPECT_FALSE(d->findCharacter(7));
    std::vector<uint16_t> codes;
    for (swf::tag* t : tagsOf(*d)) {
        codes.push_back(t->code());
        if (t->code() != swf::codePlaceObject) continue;
        auto* place = static_cast<swf::tagPlaceObject*>(t);
        EXPECT_EQ(place->depth, 1);
        EXPECT_EQ(place->flags, swf::tagPlaceObject::hasCharacter);
        EXPECT_EQ(place->transform, swf::matrix{});
    }
    // Each frame gives a bitmap, a shape, a place and a show-frame record, with no remove record
    // between frames; a single end record closes the list.
    EXPECT_EQ(codes, (std::vector<uint16_t>{6, 32, 4, 1, 6, 32, 4, 1, 6, 32, 4, 1, 0}));
    EXPECT_EQ(shownColours(*d), (std::vector<uint32_t>{kRed, kGreen, kBlue}));
}

TEST_F(MultiFrameContainer, TheIndexChunkOrdersTheFramesEachWithItsOwnCopy) {
    Container c;
    c.flags = 2;
    c.frames = {{16, 16, kRed}, {16, 16, kGreen}, {16, 16, kBlue}};
    c.order = {2, 0, 2, 9}; // 9 has no frame: skipped
    auto d = convert(c.build());
    ASSERT_TRUE(d);
    // Four entries less the skipped one, not the number of stored frames; green is stored but
    // never shown.
    EXPECT_EQ(d->frameCount, 3);
    EXPECT_EQ(shownColours(*d), (std::vector<uint32_t>{kBlue, kRed, kBlue}));
    // Bitmaps 1 and 5 belong to the first and third shown frames, both made from stored frame 2.
    // They must differ as objects and in their pixel memory.
    EXPECT_NE(d->find<swf::tagDefineBits>(1), d->find<swf::tagDefineBits>(5));
    EXPECT_NE(d->find<swf::tagDefineBits>(1)->pixels(), d->find<swf::tagDefineBits>(5)->pixels());
}

TEST_F(MultiFrameContainer, ASmallerImageIsScaledByItsFillAndKeepsItsOwnRectangle) {
    Container c;
    c.width = 32, c.height = 16;
    c.frames = {{16, 8, kRed}};
    auto d = convert(c.build());
    ASSERT_TRUE(d);
    auto* shape = d->find<swf::tagDefineShape>(2);
    ASSERT_TRUE(shape);
    swf::rect bounds;
    shape->bounds(&bounds);
    EXPECT_EQ(bounds, (swf::rect{0, 0, 320, 160}));
    const swf::matrix m = fillMatrix(*shape);
    // 20 twips per pixel times the stretch from image to movie, 32 / 16 across and 16 / 8 down,
    // gives 40 in 16.16 fixed point. The bounds above stay at the image's own 16 × 8 pixels.
    EXPECT_EQ(m.scaleX, 40 << 16);
    EXPECT_EQ(m.scaleY, 40 << 16);
    EXPECT_EQ(m.rotateSkew0 | m.rotateSkew1 | m.translateX | m.translateY, 0);
}

TEST_F(MultiFrameContainer, FramesAreDecodedWhateverTheyHold) {
    // Straight alpha becomes premultiplied; complete frames skip their own
    // header; a "png" record is decoded too.
    struct Case {
        const char* name;
        uint16_t flags;
        Frame frame;
        uint32_t expected;
    } cases[] = {
        {"plain rows", 0, {4, 4, kGreen}, kGreen},
        {"half-transparent rows", 0, {4, 4, 0x80FF0000}, 0x80800000},
        {"complete frames", 1, {4, 4, kBlue}, kBlue},
        {"a png record", 1, {4, 4, kRed, true}, kRed},
        {"a png record after the shared description", 0, {4, 4, kBlue, true}, kBlue},
    };
    // In the half-transparent case red 0xFF at alpha 0x80 becomes 0x80, hence 0x80800000.
    for (const Case& k : cases) {
        Container c;
        c.flags = k.flags;
        c.frames = {k.frame};
        auto d = convert(c.build());
        ASSERT_TRUE(d) << k.name;
        EXPECT_EQ(shownColours(*d), std::vector<uint32_t>{k.expected}) << k.name;
    }
}

TEST_F(MultiFrameContainer, BrokenContainersMakeNoMovie) {
    Container good;
    good.frames = {{8, 8, kRed}, {8, 8, kBlue}};
    const bytes whole = good.build();
    Container noIndex = good;
    noIndex.flags = 2;
    noIndex.writeIndexChunk = false;
    Container emptyIndex = good;
    // The order list stays empty, so the chunk is written with a length of 2 and a count of 0.
    emptyIndex.flags = 2;
    // The cut at 19 is one byte short of the header; the cut at 30 falls inside the offset table,
    // which fills bytes 28 to 35.
    std::vector<std::pair<std::string, bytes>> cases = {
        {"nothing", {}},
        {"a short header", bytes(whole.begin(), whole.begin() + 19)},
        {"no frame table", bytes(whole.begin(), whole.begin() + 30)},
        {"index flag without an index chunk", noIndex.build()},
        {"an empty index", emptyIndex.build()},
    };
    for (auto [at, name] : {std::pair{4, "width"}, {8, "height"}, {12, "frame count"}}) {
        bytes b = whole;
        std::fill(b.begin() + at, b.begin() + at + 4, 0);
        cases.push_back({std::string("zero ") + name, b});
    }
    bytes noRate = whole;
    noRate[16] = noRate[17] = 0;
    cases.push_back({"zero rate", noRate});
    bytes huge = whole;
    // This is the top byte of the big-endian count, so 2 becomes 0x7F000002.
    huge[12] = 0x7F;
    cases.push_back({"a frame count past the end", huge});
    for (const auto& [name, b] : cases) EXPECT_FALSE(convert(b)) << name;

    // Cut anywhere in the frames, the movie loses the frames that do not
    // fit, never reads past the end.
    for (size_t cut = 36; cut < whole.size(); cut += 37) {
        bytes b(whole.begin(), whole.begin() + long(cut));
        auto d = convert(b);
        if (d) {
            EXPECT_LE(d->frameCount, 2) << cut;
        }
    }
}

TEST_F(MultiFrameContainer, TheRendererDrawsTheFramesOneAfterAnother) {
    Container c;
    c.width = c.height = 8;
    c.flags = 2;
    c.frames = {{8, 8, kRed}, {8, 8, kGreen}, {8, 8, kBlue}};
    c.order = {1, 2, 0};
    auto d = convert(c.build());
    ASSERT_TRUE(d);
    std::vector<uint32_t> px(64);
    // The context draws straight into px, so px must keep its size and outlive the context.
    std::unique_ptr<swf::swfQuartzRenderingContext> ctx{swf::swfQuartzRenderingContext::create()};
    ASSERT_EQ(ctx->attachPixels(px.data(), 8, 8, 32), 0);
    swf::player p(d.get());
    p.resume(0);
    std::vector<uint32_t> seen;
    // At 10 frames a second each step of 100 ms moves on by one frame.
    for (uint32_t now = 100; now <= 300; now += 100) {
        // Wiped before each drawing, so a colour found afterwards comes from this pass and not
        // from the frame before.
        std::fill(px.begin(), px.end(), 0u);
        ASSERT_NE(ctx->beginFrame(0, 0, 160, 160, 0), nullptr);
        p.forceRedraw();
        ASSERT_EQ(p.render(ctx.get(), now), 0);
        ASSERT_EQ(ctx->endFrame(), 0);
        // Equal opposite corners and the sample from row 3, column 3 indicate that the frame
        // covers the whole 8 × 8 area.
        EXPECT_EQ(px[0], px[63]) << now;
        seen.push_back(px[27]);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{kGreen, kBlue, kRed}));
}

} // namespace
