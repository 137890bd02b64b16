// swfc: a test source of two shapes and a bitmap in both forms compiled and
// read back by the engine; the bitmaps against the SVG's own rendering;
// faulty sources refused at their line; cubics within a quarter pixel;
// gradient fills (stops, matrix, against rsvg's rendering, refusals) and the
// viewBox applied to shapes.

#include "tools/swfc/SwfCompiler.h"

#include "flash/host/host.h"
#include "flash/swf/displayTags.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/sounds.h"
#include "flash/swf/tagDefineBits.h"
#include "flash/swf/tagDefineShape.h"
#include "tools/artc/ArtImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder comes from a macro set by the build. The tests read their sources and art from it and
// write nothing there; whatever a test makes goes into a TempDir.
const fs::path kFixtures = DAUBERY_TEST_FIXTURES;

// A fresh folder that lives as long as the object. It is meant to have one owner, since the
// destructor removes the folder and everything in it.
struct TempDir {
    fs::path path;
    TempDir() {
        // A writable array, not a pointer to a literal: mkdtemp replaces the six X's in place,
        // creates the folder and returns the same buffer, which is copied into the path before the
        // array goes out of scope.
        char pattern[] = "/tmp/daubery-swfc-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        // The overload taking an error code does not throw on a file system error, which in a
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// A compiled movie read back through the engine's own parser, so the tests check what a player
// would see and not the compiler's own idea of its output. Check result before looking at any tag.
struct Loaded {
    explicit Loaded(const std::vector<uint8_t>& bytes) {
        // The stream gets its own copy of the bytes, because several tests pass the vector
        // compileMovie returns as a temporary, which is gone once the constructor has finished.
        void* block = std::malloc(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        s = std::make_unique<swf::mstream>(block, uint32_t(bytes.size()), 0);
        result = def.readHeader(*s);
        // The tags are read only after a good header, so result holds the error of the first step
        // that failed.
        if (result == swf::errNone) result = def.readTags();
    }
    // The first tag in file order whose dynamic type is T or derived from it, or null when the
    // movie has none. It walks the movie's own list; tags inside a sprite are not met.
    template <class T> T* first() const {
        for (swf::tag* t = def.firstTag(); t; t = t->next())
            if (auto* found = dynamic_cast<T*>(t)) return found;
        return nullptr;
    }
    // Declared before def and so destroyed after it: the stream outlives the definitions read from
    // it.
    std::unique_ptr<swf::mstream> s;
    swf::movieDef def;
    int result = -1;
};

// Two bytes, low byte first: 34 12 gives 0x1234. Reading byte by byte works at odd addresses,
// which a cast to uint16_t* would not guarantee.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST(Swfc, CompilesTheSampleSource) {
    TempDir work;
    const std::vector<uint8_t> movie = swfc::compileMovie(kFixtures / "sample.swfs", work.path);
    Loaded m(movie);
    ASSERT_EQ(m.result, swf::errNone);
    EXPECT_EQ(m.def.version, 6);
    // Twips, twenty to a pixel, so 320 x 240 pixels become 6400 x 4800.
    EXPECT_EQ(m.def.frameRect, (swf::rect{0, 0, 320 * 20, 240 * 20}));
    // The rate is 16.16 fixed point: twelve frames a second is 12 * 65536.
    EXPECT_EQ(m.def.frameRate, 12 << 16);
    std::vector<uint16_t> codes;
    for (swf::tag* t = m.def.firstTag(); t; t = t->next()) codes.push_back(t->code());
    // By the SWF format: two DefineShape3, a DefineBitsJPEG2, a DefineBitsLossless, ShowFrame and
    // End. Definitions keep the order of the source and take the ids 1 to 4, which the lookups
    // below and in the bitmap test rely on.
    EXPECT_EQ(codes, (std::vector<uint16_t>{32, 32, 21, 20, 1, 0}));

    // The sun: one fill, two line widths; the house: two fills (the roof
    // at half opacity), no line.
    auto* sun = m.def.find<swf::tagDefineShape>(1);
    auto* house = m.def.find<swf::tagDefineShape>(2);
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(house, nullptr);
    // The block opens with two 16-bit offsets from its own start, the first to the fill array and
    // the second, at byte 2, to the line array. Each array opens with its count, which is what the
    // nested u16 calls read.
    const uint8_t* b = sun->block().data();
    EXPECT_EQ(u16(b + u16(b)), 1);
    EXPECT_EQ(u16(b + u16(b + 2)), 2);
    b = house->block().data();
    EXPECT_EQ(u16(b + u16(b)), 2);
    EXPECT_EQ(u16(b + u16(b + 2)), 0);
    swf::rect bounds;
    // The house's transform: translate (10, 20), scale 2 of a 40 x 35 drawing.
    house->bounds(&bounds);
    // 40 x 35 doubled is 80 x 70, so from (10, 20) the far corner is (90, 90), all times twenty.
    EXPECT_EQ(bounds, (swf::rect{10 * 20, 20 * 20, 90 * 20, 90 * 20}));

    // Written again by the engine: the same bytes.
    swf::mstream out(4096);
    ASSERT_EQ(m.def.write(out), swf::errNone);
    EXPECT_EQ(std::vector<uint8_t>(out.buffer(), out.buffer() + out.getPosition()), movie);
}

TEST(Swfc, BitmapsAreTheSvgsRenderedPixels) {
    TempDir work;
    // Installed before the movie is loaded; this is the one test here that asks the engine for
    // decoded pixels. Nothing sets the host back afterwards.
    swf::setHost(&Pictorion::theHost());
    Loaded m(swfc::compileMovie(kFixtures / "sample.swfs", work.path));
    ASSERT_EQ(m.result, swf::errNone);
    // The reference is drawn at the size the bitmaps have, so pixels can be compared one to one
    // without scaling.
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
            // A row starts at y times rowBytes, which need not be four times the width. memcpy
            // reads the four bytes without asking for alignment.
            std::memcpy(&lossless, exact->pixels() + y * exact->rowBytes() + 4 * x, 4);
            std::memcpy(&lossy, jpeg->pixels() + y * jpeg->rowBytes() + 4 * x, 4);
            // All 32 bits must agree here, alpha included, while the JPEG comparison below looks
            // at the three colour bytes alone.
            ASSERT_EQ(lossless, want) << x << "," << y;
            for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(want >> shift & 255) - int(lossy >> shift & 255)));
        }
    // Away from the sharp edges a JPEG stays close; at them it rings.
    EXPECT_LE(worst, 64);
    // One pixel, (5, 10), in the sky, where the wide limit above would hide a shift of the whole
    // colour: each channel must come within 6 levels.
    uint32_t skyJpeg;
    std::memcpy(&skyJpeg, jpeg->pixels() + 10 * jpeg->rowBytes() + 4 * 5, 4);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(picture.pixel(5, 10) >> shift & 255), int(skyJpeg >> shift & 255), 6);
}

// Each case compiles a source with one fault and looks for a piece of the failure's text. Most
// pieces begin at the colon before the line number, so a fault reported on the wrong line fails
// the case too; an empty source has no line to name.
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
        {"movie 320 240 12\nbutton sun sun.svg\n", ":2: unknown statement: button"},
        {"movie 320 240 12\nshape sun missing.svg\n", ":2: cannot read"},
        {"movie 320 240 12\nshape 9lives sun.svg\n", ":2: not a name"},
        {"movie 320 240 12\nbitmap sky picture.svg 40 30 gif\n", ":2: jpeg or lossless expected"},
        {"movie 320 240 0\n", ":1: a frame rate"},
        {"", "no movie statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const fs::path source = work.path / "sample.swfs";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the compiler opens it. The other one-line writes in these tests depend
        // on the same thing.
        std::ofstream(source) << c.source;
        // Art is looked up beside the source, so the pictures are copied there. missing.svg is
        // left out on purpose for the case that names it.
        for (const char* f : {"sun.svg", "house.svg", "picture.svg"})
            fs::copy_file(kFixtures / f, work.path / f, fs::copy_options::overwrite_existing);
        try {
            swfc::compileMovie(source, work.path / "work");
            // Reached when nothing was thrown. Only tools::Failure is caught, so an exception of
            // another type also fails the test.
            ADD_FAILURE() << "compiled";
        } catch (const tools::Failure& f) {
            EXPECT_NE(f.text.find(c.expected), std::string::npos) << f.text;
        }
    }
}

// A source in a fresh folder with the fixture art and a short tone score.
fs::path writeSource(const TempDir& work, const std::string& text) {
    // The name is fixed and an earlier source is overwritten, so a loop over cases can share one
    // folder. Both SVGs and the score are there whether or not the text uses them.
    const fs::path source = work.path / "timeline.swfs";
    std::ofstream(source) << text;
    for (const char* f : {"sun.svg", "house.svg"}) fs::copy_file(kFixtures / f, work.path / f, fs::copy_options::overwrite_existing);
    std::ofstream(work.path / "ping.tone") << "rate 11025\nnote 0 A5 0.1 bell\n";
    return source;
}

// One source that goes through sprites, placement, a tween, a label, sounds and actions. Ids
// follow the order of definition: sun 1, ping 2, pong 3, spin 4.
TEST(Swfc, CompilesTimelinesAndSounds) {
    TempDir work;
    const fs::path source = writeSource(work, R"(movie 320 240 12
shape sun sun.svg
sound ping ping.tone adpcm
sound pong ping.tone pcm
sprite spin
frame
place sun depth 1 at 0 0
frame
move depth 1 rotate 90
end
frame
place spin depth 3 at 10 20 alpha 0.5
start ping loop 2 nomultiple
frame
tween depth 3 to 110 120 scale 2 frames 4
frame top
start pong stop
goto top
stop
)");
    Loaded m(swfc::compileMovie(source, work.path / "work"));
    ASSERT_EQ(m.result, swf::errNone);
    // One frame for the placement, four for the tween, counting the frame it is written in, and
    // one for the label: 1 + 4 + 1. The sprite's two frames are its own and are not counted.
    EXPECT_EQ(m.def.frameCount, 6);
    EXPECT_EQ(m.def.framesLoaded, 6);
    // The label names the sixth frame: five frames stand before it.
    EXPECT_EQ(swf::findLabel(m.def, "top")->frame, 5);
    // The tween: four moves, one a frame, the last at the target.
    std::vector<int32_t> xs;
    for (swf::tag* t = m.def.firstTag(); t; t = t->next())
        if (auto* p = dynamic_cast<swf::tagPlaceObject*>(t)) xs.push_back(p->transform.translateX / 20);
    // From 10 to 110 in four steps is 25 a frame. The first value is the placement itself. The
    // sprite's own tags are absent, or its sun at x 0 would show up here.
    EXPECT_EQ(xs, (std::vector<int32_t>{10, 35, 60, 85, 110}));
    auto* first = m.first<swf::tagPlaceObject>();
    // Colour multipliers are fixed point with 256 for one, so an alpha of 0.5 is stored as 128.
    EXPECT_EQ(first->colour.multAlpha, 128);
    auto* sprite = m.def.find<swf::tagDefineSprite>(4);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite()->frameCount, 2);
    // Sounds: ADPCM and 16-bit PCM of the same score; starts with their flags.
    auto* ping = m.def.find<swf::tagDefineSound>(2);
    auto* pong = m.def.find<swf::tagDefineSound>(3);
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(ping->format, swf::tagDefineSound::formatADPCM);
    EXPECT_EQ(pong->format, swf::tagDefineSound::formatPCM);
    EXPECT_EQ(ping->rate, 11025);
    // The coding changes how samples are stored, not how many there are.
    EXPECT_EQ(ping->sampleCount, pong->sampleCount);
    std::vector<uint8_t> flags;
    for (swf::tag* t = m.def.firstTag(); t; t = t->next())
        if (auto* s = dynamic_cast<swf::tagStartSound*>(t)) flags.push_back(s->info.flags);
    // SWF sound flags: 0x10 for nomultiple plus 0x04 for a loop count makes 0x14, and 0x20 is
    // stop. The loop count is present only under its flag, so it is checked on the first start
    // alone.
    EXPECT_EQ(flags, (std::vector<uint8_t>{0x14, 0x20}));
    EXPECT_EQ(m.first<swf::tagStartSound>()->info.loops, 2);
    // The last frame's actions: GotoLabel "top", then Stop.
    std::vector<uint8_t> codes;
    for (swf::tag* t = m.def.firstTag(); t; t = t->next())
        if (auto* d = dynamic_cast<swf::tagDoAction*>(t)) codes.push_back(d->block[0]);
    // Each statement makes a DoAction tag of its own, so the first byte of each block is enough to
    // tell the two actions and their order.
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x8C, 0x07}));
}

// The same check for timeline statements. A sprite left open is noticed only when the source ends,
// so that case expects the sprite's name and no line.
TEST(Swfc, FaultyTimelinesAreRefusedAtTheirLine) {
    TempDir work;
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"movie 320 240 12\nshape sun sun.svg\nplace sun depth 1 at 0 0\n", ":3: a frame statement must come first"},
        {"movie 320 240 12\nframe\nplace moon depth 1 at 0 0\n", ":3: nothing is named moon"},
        {"movie 320 240 12\nshape sun sun.svg\nframe\nplace sun depth 1\n", ":4: at X Y expected"},
        {"movie 320 240 12\nframe\nmove depth 2 at 1 1\n", ":3: nothing is placed at depth 2"},
        {"movie 320 240 12\nframe\nremove depth 2\n", ":3: nothing is placed at depth 2"},
        {"movie 320 240 12\nshape sun sun.svg\nframe\nplace sun depth 1 at 0 0\ntween depth 1 to 5 5\n", ":5: frames N expected"},
        {"movie 320 240 12\nshape sun sun.svg\nframe\nplace sun depth 1 at 0 0 glow 3\n", ":4: unknown placement word: glow"},
        {"movie 320 240 12\nshape sun sun.svg\nframe\nplace sun depth 1 at 0 0 alpha 2\n", ":4: a number from 0 to 1"},
        {"movie 320 240 12\nend\n", ":2: end without a sprite"},
        {"movie 320 240 12\nsprite a\nsprite b\n", ":3: sprites do not nest"},
        {"movie 320 240 12\nsprite a\nframe\n", "the sprite a has no end"},
        {"movie 320 240 12\nsound ping ping.tone mp3\n", ":2: pcm or adpcm expected"},
        {"movie 320 240 12\nsound ping missing.tone\n", ":2: cannot read"},
        {"movie 320 240 12\nshape sun sun.svg\nframe\nstart sun\n", ":4: sun is not a sound"},
        {"movie 320 240 12\nsound ping ping.tone\nframe\nstart ping twice\n", ":4: loop N, nomultiple or stop expected"},
        {"movie 320 240 12\nsound ping ping.tone\nframe\nplace ping depth 1 at 0 0\n", ":4: ping is not a shape, bitmap or sprite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Replaces the source of the case before; the art and the score are written again
        // unchanged.
        const fs::path source = writeSource(work, c.source);
        try {
            swfc::compileMovie(source, work.path / "work");
            ADD_FAILURE() << "compiled";
        } catch (const tools::Failure& f) {
            EXPECT_NE(f.text.find(c.expected), std::string::npos) << f.text;
        }
    }
}

// Fill styles as the engine's shape block holds them.
struct FillStyle {
    // The SWF fill types met here: 0x00 solid, 0x10 linear gradient, 0x12 radial gradient. A solid
    // fill sets colour and leaves m and stops untouched; a gradient does the reverse.
    uint8_t type = 0;
    swf::matrix m;
    std::vector<std::pair<uint8_t, uint32_t>> stops; // ratio, 0xRRGGBBAA
    uint32_t colour = 0;                             // a solid fill's 0xRRGGBBAA
};

// The top byte is made unsigned before its shift: as an int, a byte of 0x80 or more moved up 24
// places would not fit. FF FF FF FF gives -1.
int32_t s32(const uint8_t* p) { return int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)); }
// Unlike the numbers, a colour is taken in byte order, red first: FF 80 00 FF gives 0xFF8000FF,
// the form the expected values are written in.
uint32_t rgbaOf(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Decodes the fill array into copies, in stored order. The array holds a count and then one 16-bit
// offset for each style, measured from the start of the array and not of the block.
std::vector<FillStyle> fillStyles(const swf::tagDefineShape& shape) {
    const uint8_t* block = shape.block().data();
    const uint8_t* array = block + u16(block);
    std::vector<FillStyle> out;
    for (uint16_t i = 0; i < u16(array); ++i) {
        const uint8_t* style = array + u16(array + 2 + 2 * i);
        FillStyle f;
        f.type = style[0];
        if (f.type == 0x00) {
            f.colour = rgbaOf(style + 4);
        } else {
            // Six 32-bit numbers fill bytes 4 to 27 of the style; the stop count follows at byte
            // 28.
            f.m = {s32(style + 4), s32(style + 8), s32(style + 12), s32(style + 16), s32(style + 20), s32(style + 24)};
            // Stops are packed five bytes each from byte 30, a ratio and then its colour: stop 2
            // has its ratio at byte 40 and its colour at 41.
            for (uint16_t k = 0; k < u16(style + 28); ++k)
                f.stops.emplace_back(style[30 + 5 * k], rgbaOf(style + 31 + 5 * k));
        }
        out.push_back(f);
    }
    return out;
}

// Where the gradient matrix takes a point of the gradient square, in twips.
swfc::Point through(const swf::matrix& m, double u, double v) {
    // The scale and skew terms are 16.16 fixed point and the translation is plain twips. With a
    // scaleX of 1600 and a translateX of 400, the right edge at u = 16384 lands on 1600 * 16384 /
    // 65536 + 400 = 800.
    return {(m.scaleX * u + m.rotateSkew1 * v) / 65536 + m.translateX,
            (m.rotateSkew0 * u + m.scaleY * v) / 65536 + m.translateY};
}

// Compiles a source in a folder of its own and loads the result. The folder is the first member,
// so when compileMovie throws from the constructor it is already complete and is still removed;
// the refusal test below depends on that. bytes is kept for comparison with what the engine
// writes.
struct Compiled {
    TempDir work;
    std::vector<uint8_t> bytes;
    std::unique_ptr<Loaded> movie;
    // `files`: name and text of each SVG beside the source.
    Compiled(const std::string& source, const std::vector<std::pair<std::string, std::string>>& files = {}) {
        // Written before the fixtures are copied over, so a file given a fixture's name would be
        // replaced by it. The tests call theirs case.svg.
        for (const auto& [name, text] : files) std::ofstream(work.path / name) << text;
        for (const char* f : {"linear.svg", "radial.svg", "eight.svg", "nine.svg", "viewbox.svg"})
            fs::copy_file(kFixtures / f, work.path / f, fs::copy_options::overwrite_existing);
        std::ofstream(work.path / "test.swfs") << source;
        bytes = swfc::compileMovie(work.path / "test.swfs", work.path / "work");
        movie = std::make_unique<Loaded>(bytes);
    }
    // Throws instead of returning null, so callers can use the reference at once and a missing
    // shape still fails the test. Shapes are numbered from 1 in source order.
    const swf::tagDefineShape& shape(uint16_t id) const {
        auto* s = movie->def.find<swf::tagDefineShape>(id);
        if (!s) throw std::runtime_error("no shape " + std::to_string(id));
        return *s;
    }
};

TEST(SwfcGradients, FillsCarryTheirStopsAndMatrix) {
    Compiled c("movie 200 100 12\nshape ramps linear.svg\nshape glow radial.svg\nshape rainbow eight.svg\n");
    ASSERT_EQ(c.movie->result, swf::errNone);
    const struct {
        uint16_t shape;
        size_t style;
        uint8_t type;
        // Ratios are offsets times 255: 40% is 102. A stop's alpha is its own opacity times the
        // fill's, so the half opaque stop under a fill-opacity of 0.5 ends at a quarter, 0x40.
        std::vector<std::pair<uint8_t, uint32_t>> stops;
        // The gradient square's centre, its right edge's middle and its
        // lower edge's middle, in the shape's twips.
        swfc::Point centre, right, down;
    } cases[] = {
        // Fills are numbered from the last path up: the first path's is the highest.
        // Across the box (0, 0)-(40, 20); the middle stop at 40%, half opaque.
        {1, 2, 0x10, {{0, 0xFF0000FF}, {102, 0x00FF0080}, {255, 0x0000FFFF}}, {400, 0}, {800, 0}, {400, 200}},
        // Borrowed stops under fill-opacity 0.5, from (10, 50) to (30, 70)
        // moved 5 to the right.
        {1, 1, 0x10, {{0, 0xFF000080}, {102, 0x00FF0040}, {255, 0x0000FF80}}, {500, 1200}, {700, 1400}, {300, 1400}},
        // All borrowed, in user space: 0% to 100% of the viewport's width.
        {1, 0, 0x10, {{0, 0xFF0000FF}, {102, 0x00FF0080}, {255, 0x0000FFFF}}, {1000, 0}, {2000, 0}, {1000, 1000}},
        // The circle's box (10, 5)-(70, 65) moved (10, 5): centre (50, 40), radius 30.
        {2, 0, 0x12, {{0, 0xFFFF00FF}, {255, 0xFF8000FF}}, {1000, 800}, {1600, 800}, {1000, 1400}},
        // Eight stops; a falling offset is raised to the one before it.
        {3, 0, 0x10,
         {{0, 0xFF0000FF}, {51, 0xFF8000FF}, {82, 0xFFFF00FF}, {122, 0x00FF00FF}, {153, 0x00FFFFFF},
          {153, 0x0000FFFF}, {224, 0x8000FFFF}, {255, 0xFF00FFFF}},
         {800, 0}, {1600, 0}, {800, 100}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << k.shape << " style " << k.style);
        const std::vector<FillStyle> styles = fillStyles(c.shape(k.shape));
        // Stops the test before the index below could run past the styles.
        ASSERT_LT(k.style, styles.size());
        const FillStyle& f = styles[k.style];
        EXPECT_EQ(f.type, k.type);
        EXPECT_EQ(f.stops, k.stops);
        // Three points fix the whole matrix: the centre gives the translation, the other two give
        // one column each. In the second case the ramp moves to (15, 50)-(35, 70), so its middle
        // is (25, 60), or (500, 1200) in twips, and its end (700, 1400); a quarter turn from that
        // direction gives (300, 1400). The first element names the tuple type so that the bare
        // braces after it can convert.
        for (const auto& [u, v, want] : {std::tuple{0.0, 0.0, k.centre}, {16384.0, 0.0, k.right}, {0.0, 16384.0, k.down}}) {
            const swfc::Point got = through(f.m, u, v);
            EXPECT_NEAR(got.x, want.x, 1) << u << "," << v;
            EXPECT_NEAR(got.y, want.y, 1) << u << "," << v;
        }
    }
    // Written again by the engine: the same bytes.
    swf::mstream out(4096);
    ASSERT_EQ(c.movie->def.write(out), swf::errNone);
    EXPECT_EQ(std::vector<uint8_t>(out.buffer(), out.buffer() + out.getPosition()), c.bytes);
}

// The colour a compiled gradient gives the pixel centre (x, y), as 0xRRGGBB:
// the point taken back into the gradient square, its ratio, the stops
// around it.
uint32_t gradientColour(const FillStyle& f, double x, double y) {
    // The matrix as plain factors: x = a*u + c*v and y = b*u + d*v, plus the translation.
    const double a = f.m.scaleX / 65536.0, b = f.m.rotateSkew0 / 65536.0, c = f.m.rotateSkew1 / 65536.0,
                 d = f.m.scaleY / 65536.0;
    // The half moves from the pixel's corner to its centre, and twenty turns pixels into twips.
    // The determinant must not be zero, so this is for gradients that have an extent.
    const double px = (x + 0.5) * 20 - f.m.translateX, py = (y + 0.5) * 20 - f.m.translateY, det = a * d - b * c;
    const double u = (d * px - c * py) / det, v = (a * py - b * px) / det;
    // A radial ramp runs from 0 at the centre to 1 at distance 16384, a linear one from 0 at u =
    // -16384 to 1 at 16384, so u = 0 is halfway. The clamp then continues the end colours outside
    // the ramp, which is padding.
    double t = f.type == 0x12 ? std::hypot(u, v) / 16384 : (u + 16384) / 32768;
    const double ratio = std::clamp(t, 0.0, 1.0) * 255;
    // Stops at the last one whose successor is not below the ratio. With two stops at 153, a ratio
    // of 153 still blends towards the first of them, and 154 has passed both. At least one stop is
    // needed.
    size_t k = 0;
    while (k + 1 < f.stops.size() && f.stops[k + 1].first < ratio) ++k;
    const auto& [r0, c0] = f.stops[k];
    const auto& [r1, c1] = f.stops[std::min(k + 1, f.stops.size() - 1)];
    // Past the last stop both ends are the same stop, so the weight is 0 and its colour stands.
    // The test for r1 > r0 also avoids dividing by zero between stops of equal ratio.
    const double w = r1 > r0 ? std::clamp((ratio - r0) / (r1 - r0), 0.0, 1.0) : 0;
    uint32_t out = 0;
    // Takes red, green and blue out of 0xRRGGBBAA and puts each one byte lower; alpha is dropped,
    // so the result suits opaque fills. Halfway between 0xFF and 0x80 is 191.5, rounded to 192.
    for (int shift : {24, 16, 8}) {
        const double mixed = (c0 >> shift & 255) * (1 - w) + (c1 >> shift & 255) * w;
        out |= uint32_t(std::lround(mixed)) << (shift - 8);
    }
    return out;
}

// Compares the colours worked out from the stored fill with rsvg's picture, so it tests the stops
// and the matrix together without drawing the movie.
TEST(SwfcGradients, PaintLikeTheSvgsOwnRendering) {
    Compiled c("movie 200 100 12\nshape glow radial.svg\nshape rainbow eight.svg\n");
    ASSERT_EQ(c.movie->result, swf::errNone);
    const struct {
        const char* svg;
        uint16_t shape;
        int width, height;
        std::vector<std::pair<int, int>> points; // inside the shape, away from its edge
    } cases[] = {
        {"radial.svg", 1, 100, 100, {{50, 40}, {60, 40}, {50, 55}, {35, 30}, {70, 45}, {45, 64}}},
        {"eight.svg", 2, 80, 10, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.svg);
        const artc::Picture picture = artc::renderSvg(kFixtures / k.svg, k.width, k.height, {}, c.work.path, "test");
        const std::vector<FillStyle> styles = fillStyles(c.shape(k.shape));
        ASSERT_EQ(styles.size(), 1u);
        std::vector<std::pair<int, int>> points = k.points;
        // No points listed means a walk along the middle row, here y = 5 and x from 1 to 78. The
        // outermost columns are skipped because they touch the shape's edge.
        if (points.empty())
            for (int x = 1; x < k.width - 1; ++x) points.emplace_back(x, k.height / 2);
        for (const auto& [x, y] : points) {
            const uint32_t want = picture.pixel(x, y), got = gradientColour(styles[0], x, y);
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int(got >> shift & 255), int(want >> shift & 255), 4) << x << "," << y << " shift " << shift;
        }
    }
}

// Degenerate gradients must turn into solid fills or none. With a single stop its colour is used
// whatever its offset; with no length or no radius the last stop's colour wins, as SVG lays down.
TEST(SwfcGradients, OneStopOrNoLengthPaintsFlatAndNoStopsPaintsNothing) {
    // The black stroke gives the shape a line even when the gradient yields no fill. It must not
    // appear among the fill styles, so it adds nothing to the expected lists.
    auto svg = [](const std::string& gradient) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><defs>" + gradient +
               "</defs><rect width='20' height='10' fill='url(#g)' stroke='#000000'/></svg>";
    };
    const struct {
        const char* what;
        std::string gradient;
        std::vector<uint32_t> solids; // the fills, all flat
    } cases[] = {
        {"one stop", "<linearGradient id='g'><stop offset='0.3' stop-color='#123456'/></linearGradient>", {0x123456FF}},
        {"a ramp of no length",
         "<linearGradient id='g' x1='5' x2='5' gradientUnits='userSpaceOnUse'><stop offset='0' stop-color='#ff0000'/>"
         "<stop offset='1' stop-color='#00ff00'/></linearGradient>",
         {0x00FF00FF}},
        {"a circle of no radius",
         "<radialGradient id='g' r='0'><stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/></radialGradient>",
         {0x0000FFFF}},
        {"no stops", "<linearGradient id='g'/>", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Compiled c("movie 20 10 12\nshape s case.svg\n", {{"case.svg", svg(k.gradient)}});
        ASSERT_EQ(c.movie->result, swf::errNone);
        std::vector<uint32_t> solids;
        for (const FillStyle& f : fillStyles(c.shape(1))) {
            EXPECT_EQ(f.type, 0x00);
            solids.push_back(f.colour);
        }
        EXPECT_EQ(solids, k.solids);
    }
}

// Each case must fail with its reason and with the line of the shape statement in the movie
// source, not a place inside the SVG.
TEST(SwfcGradients, UnsupportedGradientsAreRefusedWithAReason) {
    // Leaves the defs element open; each case adds its gradients and closes it.
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "width='20' height='10'><defs>";
    const std::string stops = "<stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/>";
    const struct {
        const char* file;
        std::string svg; // empty: the fixture
        const char* expected;
    } cases[] = {
        {"nine.svg", "", "has 9 stops; at most 8 are supported"},
        {"case.svg", head + "<linearGradient id='g'>" + stops + "</linearGradient></defs><rect width='9' height='9' fill='none' stroke='url(#g)'/></svg>",
         "a stroke must be a flat colour"},
        {"case.svg", head + "</defs><rect width='9' height='9' fill='url(#nothing)'/></svg>", "no gradient named #nothing"},
        {"case.svg", head + "<rect id='r'/></defs><rect width='9' height='9' fill='url(#r)'/></svg>", "#r is not a gradient"},
        {"case.svg", head + "<radialGradient id='g' fx='0.2'>" + stops + "</radialGradient></defs><rect width='9' height='9' fill='url(#g)'/></svg>",
         "a focal point away from the centre is not supported"},
        {"case.svg", head + "<linearGradient id='g' spreadMethod='reflect'>" + stops + "</linearGradient></defs><rect width='9' height='9' fill='url(#g)'/></svg>",
         "only padded gradients are supported"},
        {"case.svg", head + "<linearGradient id='g' xlink:href='#h'/><linearGradient id='h' xlink:href='#g'/></defs>"
                            "<rect width='9' height='9' fill='url(#g)'/></svg>",
         "borrows from itself"},
        {"case.svg", head + "<pattern id='p'/></defs><rect width='9' height='9' fill='currentColor'/></svg>",
         "only flat colours and gradients are supported"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        try {
            std::vector<std::pair<std::string, std::string>> files;
            if (!k.svg.empty()) files.emplace_back(k.file, k.svg);
            Compiled c("movie 20 10 12\n\nshape s " + std::string(k.file) + "\n", files);
            ADD_FAILURE() << "compiled";
        } catch (const tools::Failure& f) {
            EXPECT_NE(f.text.find(":3: "), std::string::npos) << f.text;
            EXPECT_NE(f.text.find(k.expected), std::string::npos) << f.text;
        }
    }
}

TEST(SwfcViewBox, MapsTheDrawingIntoTheViewport) {
    // No stroke here: a line would widen the bounds by half its width, and the expected rectangles
    // are those of the fill alone.
    auto svg = [](const std::string& attributes, const std::string& rect) {
        return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + "><rect " + rect + " fill='#000000'/></svg>";
    };
    const struct {
        const char* what;
        std::string svg; // empty: the fixture viewbox.svg
        // In twips. A 20 x 10 viewBox in 200 x 200 takes the smaller scale, 10, and fills 200 x
        // 100; the spare 100 is halved, so y runs from 50 to 150. Without the aspect kept, 50 x 25
        // in 100 x 100 scales by 2 across and 4 down. Percentages are taken of the viewBox before
        // scaling: 50% of 40 is 20, drawn at 40.
        swf::rect bounds;
    } cases[] = {
        {"ten times, from (10, 10)", "", {0, 0, 100 * 20, 50 * 20}},
        {"centred where the aspects differ",
         svg("width='200' height='200' viewBox='0 0 20 10'", "width='20' height='10'"), {0, 50 * 20, 200 * 20, 150 * 20}},
        {"stretched without keeping the aspect",
         svg("width='100' height='100' viewBox='0 0 50 25' preserveAspectRatio='none'", "width='50' height='25'"),
         {0, 0, 100 * 20, 100 * 20}},
        {"no width or height: the viewBox's own size", svg("viewBox='5 5 40 20'", "x='5' y='5' width='40' height='20'"),
         {0, 0, 40 * 20, 20 * 20}},
        {"percentages of the viewBox", svg("width='80' height='40' viewBox='0 0 40 20'", "width='50%' height='100%'"),
         {0, 0, 40 * 20, 40 * 20}},
        {"a viewport of no width draws nothing", svg("width='0' height='10' viewBox='0 0 10 10'", "width='10' height='10'"),
         {0, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::pair<std::string, std::string>> files;
        if (!k.svg.empty()) files.emplace_back("case.svg", k.svg);
        Compiled c(std::string("movie 200 200 12\nshape s ") + (k.svg.empty() ? "viewbox.svg" : "case.svg") + "\n", files);
        ASSERT_EQ(c.movie->result, swf::errNone);
        swf::rect bounds;
        // shape() throws when the id is missing, so the viewport of no width must still produce a
        // shape, one with empty bounds.
        c.shape(1).bounds(&bounds);
        EXPECT_EQ(bounds, k.bounds);
    }
    // A gradient in the box's units follows the viewBox too: the fixture's
    // shape drawn 20 x 10 in a 10-times viewport ramps over 200 pixels.
    Compiled c("movie 200 100 12\nshape s case.svg\n",
               {{"case.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 20 10'><defs>"
                             "<linearGradient id='g'><stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/>"
                             "</linearGradient></defs><rect width='20' height='10' fill='url(#g)'/></svg>"}});
    const std::vector<FillStyle> styles = fillStyles(c.shape(1));
    ASSERT_EQ(styles.size(), 1u);
    // The two ends of the ramp, offsets 0 and 1. Twenty units times the viewBox scale of 10 times
    // 20 twips is 4000.
    EXPECT_NEAR(through(styles[0].m, -16384, 0).x, 0, 1);
    EXPECT_NEAR(through(styles[0].m, 16384, 0).x, 200 * 20, 1);
}

// The cubic in Bernstein form: p[0] at t = 0, p[3] at t = 1, with the two inner points pulling in
// between.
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
        // The tolerance of 5 is in twips, a quarter of a pixel. The result is a chain of pairs, a
        // control point and an end point; each piece starts where the one before it ended, and the
        // first starts at c[0].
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
            // Carries the joint forward; without it every piece would be sampled as if it began at
            // the curve's start.
            from = to;
        }
        double worst = 0;
        // For each point of the cubic the closest sample is sought, not the one of equal t, since
        // the pieces need not run along the curve at the cubic's pace.
        for (int i = 0; i <= 400; ++i) {
            const swfc::Point p = cubicAt(c, i / 400.0);
            double nearest = 1e18;
            for (const auto& s : samples) nearest = std::min(nearest, std::hypot(s.x - p.x, s.y - p.y));
            worst = std::max(worst, nearest);
        }
        // The extra half twip covers the sampling: the nearest sample may lie a little farther
        // away than the nearest point of the curve itself.
        EXPECT_LE(worst, 5.0 + 0.5);
    }
}

} // namespace
