// The art compiler: faulty sources refused by line, and every resource form
// it writes read back by the media driver, the bitmap decoder, the region
// layer and the sound import's container form.

#include "tools/artc/ArtCompiler.h"
#include "tools/artc/ArtImages.h"
#include "tools/artc/ArtRecords.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/cursors/dcCursor.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "platform/hitoolbox/DrawContext.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/vdDecompress.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vdtest;

// A folder of small source files: a square SVG whose fill is a parameter,
// a 4 x 2 PNG, and a tone score.
class ArtFiles {
  public:
    ArtFiles() {
        // The object's address goes into the folder name beside the run's seed, so two ArtFiles
        // alive at once in one process get different folders.
        base = fs::temp_directory_path() /
               ("artc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(base);
        // The fill is left as @fill@, so a source line using this file has to pass fill=...; the
        // fault table relies on that to provoke "the parameter fill has no value".
        write("square.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                            "<rect width='10' height='10' fill='@fill@'/></svg>");
        write("plain.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                           "<rect width='8' height='8' fill='#00ff00'/></svg>");
        write("chime.tone", "rate 22050\nnote 0 C5 0.1 bell\n");
        artc::Picture p;
        p.width = 4;
        p.height = 2;
        // Four bytes a pixel, alpha first and blue last: 4 x 2 pixels take 32 bytes. Starting from
        // zero leaves red and green at 0, so the loop sets just the two outer bytes.
        p.argb.assign(4 * 2 * 4, 0);
        for (size_t i = 0; i < p.argb.size(); i += 4)
            p.argb[i] = p.argb[i + 3] = 0xFF; // opaque blue
        artc::writePng(p, base / "blue.png");
        // blue.png is already on disk, so the picture can be changed and written again. Colours
        // are premultiplied: blue has to come down to 0x80 together with alpha, since a colour
        // byte above its alpha would not be a valid pixel.
        p.argb[0] = 0x80; // the top-left pixel half transparent
        p.argb[3] = 0x80;
        artc::writePng(p, base / "half.png");
    }
    ~ArtFiles() {
        std::error_code e;
        // The error_code form reports a failed removal without throwing, which matters in a
        // destructor: an exception leaving it would end the whole test program.
        fs::remove_all(base, e);
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a later compile opens the file.
        std::ofstream(base / name) << text;
    }
    artc::Resources compile(const std::string& source) {
        // "src" is the source name that prefixes every expected fault position. The folder pair is
        // in the same order as in artc's build command: the source's own folder, then the work
        // folder.
        return artc::compile(source, "src", {base, base / "work"});
    }
    fs::path base;
};

struct Fault {
    const char* source;
    const char* where;
    // A fragment that may stand anywhere in the message, so the rest of the wording can change
    // without touching the table.
    const char* what;
};

TEST(ArtCompilerFaults, EachFaultIsRefusedWithItsLine) {
    ArtFiles files;
    const Fault faults[] = {
        {"bitmap 1 blue.png 4 2\npaint 2\n", "src:2", "unknown word: paint"},
        {"frame a blue.png 4 2\n", "src:1", "a frame outside an animation"},
        {"animation 10\nframe a blue.png 4 2\nframe a blue.png 4 2\n", "src:3",
         "a second frame named a"},
        {"animation 10\nframe a blue.png 4 2\nimage 11 at 0 0\nshow b 0 0\n", "src:4",
         "no frame b in animation 10"},
        {"image 11 at 0 0\n", "src:1", "an image outside an animation"},
        {"animation 10\nframe a blue.png 4 2\nimage 11 near 0 0\n", "src:3",
         "\"at\" or \"bounds\" expected"},
        {"animation 10\nframe a blue.png 4 2\nimage 11 bounds 10 10 5 5\n", "src:3",
         "bounds whose right or bottom"},
        {"show a 0 0\n", "src:1", "a script line outside an image"},
        {"animation 10\nframe a blue.png 4 2\nimage 11 at 0 0\nshow a 0 0 a\n", "src:4",
         "frames of NAME X Y expected"},
        {"bitmap 1 blue.png 4 2\nbitmap 1 blue.png 4 2\n", "src:2", "a second tBMP 1"},
        {"bitmap 1 blue.png 5 2\n", "src:1", "is 4 x 2"},
        {"bitmap 1 missing.png 4 2\n", "src:1", "no such file: missing.png"},
        {"bitmap 1 square.svg 10 10\n", "src:1", "the parameter fill has no value"},
        {"bitmap 1 square.svg 10 10 fill\n", "src:1", "a parameter K=V expected"},
        {"bitmap 1 blue.png 4 2 fill=red\n", "src:1", "parameters are for SVG files"},
        {"bitmap 0 blue.png 4 2\n", "src:1", "out of range: 0"},
        {"layout 30001 1 2\n", "src:1", "a layout id must be even"},
        {"layout 2000 1 2\n", "src:1", "out of range: 2000"},
        {"layout 30000 1:0\n", "src:1", "out of range: 0"},
        {"layout 30000\n", "src:1", "a layout without regions"},
        {"animation 29999 registration\nframe a blue.png 4 2\n", "src:1",
         "registration tables need an id below 29999"},
        {"animation 10\nframe a blue.png 4 2 reg 1 1\n", "src:2",
         "registration in an animation without its tables"},
        {"animation 10\n", "src:1", "an animation without frames"},
        {"cursor 10000 blue.png 4 2 4 0\n", "src:1", "out of range: 4"},
        {"buttons 777\nbutton pressed 2 message 1500\n", "src:2", "a button without its normal image"},
        {"buttons 777\nbutton normal 1 shape 2\n", "src:2", "shape 2 takes a region"},
        {"buttons 777\nbutton normal 1 colour 3\n", "src:2", "unknown button field: colour"},
        {"buttons 777\nbutton normal 1 normal 2\n", "src:2", "a field given twice: normal"},
        {"buttons 777\nbutton kind 5 message 3\n", "src:2", "takes its rectangle from a hover"},
        {"buttons 777\nbitmap 1 blue.png 4 2\n", "src:1", "a button list without buttons"},
        {"region 5 0 0 10 10 5 5 20 20\n", "src:1", "rectangles that overlap"},
        {"region 5 0 0 0 10\n", "src:1", "an empty rectangle"},
        {"region 5 0 0 10\n", "src:1", "rectangles of four numbers expected"},
        {"strings 5\n", "src:1", "1 to 255 texts expected"},
        {"strings 5 \"one\" two\n", "src:1", "a quoted text expected"},
        {"strings 5 \"one\n", "src:1", "a text without its closing quote"},
        {"sound 7600 blue.png\n", "src:1", "a .tone, .wav or .aiff file expected"},
        {"sound 7600 chime.tone again\n", "src:1", "unknown sound word: again"},
        {"gradient 21300 spiral 0:000000FF\n", "src:1", "radial, vertical or horizontal"},
        {"gradient 21300 radial\n", "src:1", "a kind and stops"},
        {"gradient 21300 radial 0:FFF\n", "src:1", "a stop POS:RRGGBBAA expected"},
        {"gradient 21300 radial 101:000000FF\n", "src:1", "out of range: 101"},
        {"# nothing\n", "src", "a source without resources"},
    };
    // All rows share one folder, but resource ids count per compile: many rows write bitmap 1, and
    // just the row that does so twice in one source expects "a second tBMP 1".
    for (const Fault& f : faults) {
        try {
            files.compile(f.source);
            // Reached when compile returns normally. The failure is non-fatal, so the remaining
            // rows still run and one run lists all the sources wrongly accepted.
            ADD_FAILURE() << "accepted: " << f.source;
        } catch (const artc::Failure& e) {
            // rfind with start position 0 can match at index 0 or not at all, which makes this a
            // test for a prefix.
            EXPECT_EQ(e.text.rfind(std::string(f.where) + ":", 0), 0u) << e.text;
            EXPECT_NE(e.text.find(f.what), std::string::npos) << e.text;
        }
    }
}

// Two gradient lines with the same id add to one resource, unlike bitmaps, where a repeated id is
// refused.
TEST(ArtCompilerGradients, EachLineAppendsOneRecordBigEndian) {
    ArtFiles files;
    const artc::Resources r = files.compile("gradient 21300 radial 0:FF000080 100:0000FFFF\n"
                                            "gradient 21300 horizontal 50:10203040\n");
    ASSERT_EQ(r.count("grad.21300"), 1u);
    // A record is a 16-bit kind (0 for radial, 2 for horizontal), a 16-bit stop count, then six
    // bytes a stop: position and RRGGBBAA. The first takes 4 + 2 * 6 = 16 bytes and the second 4 +
    // 6 = 10, with nothing between them.
    EXPECT_EQ(r.at("grad.21300"),
              (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0xFF, 0, 0, 0x80, 0, 100, 0, 0, 0xFF, 0xFF,
                                    0, 2, 0, 1, 0, 50, 0x10, 0x20, 0x30, 0x40}));
}

TEST(ArtCompilerFaults, TooManyFramesInOneStep) {
    ArtFiles files;
    std::string source = "animation 10\nframe a blue.png 4 2\nimage 11 at 0 0\n";
    for (int i = 0; i < 49; ++i)
        source += "show a 0 0\n";
    try {
        files.compile(source);
        ADD_FAILURE() << "accepted 49 frames in a step";
    } catch (const artc::Failure& e) {
        EXPECT_EQ(e.text.rfind("src:52:", 0), 0u) << e.text;
    }
    // After a step the count starts again.
    std::string stepped = "animation 10\nframe a blue.png 4 2\nimage 11 at 0 0\n";
    // The step goes in before show 41, splitting the same 49 frames into 40 and 9, both under the
    // limit.
    for (int i = 0; i < 49; ++i)
        stepped += i == 40 ? "step\nshow a 0 0\n" : "show a 0 0\n";
    EXPECT_NO_THROW(files.compile(stepped));
}

TEST(ArtRecordsPacking, TheDriversUnpackerGivesThePayloadBack) {
    // Runs of one pixel, rows that repeat the row above, and noise.
    std::vector<artc::Bytes> payloads(4);
    // A fixed seed and unsigned wrap-around give the same bytes in every run, so a failure can be
    // repeated.
    uint32_t noise = 12345;
    for (int i = 0; i < 3000; ++i) {
        noise = noise * 1103515245u + 12345u;
        payloads[0].push_back(uint8_t(noise >> 16));
    }
    // 50 pixels of 4 bytes make rows of 200 bytes, matching the strides 200 and 400 used below.
    // The third byte, row & 3, differs from the row directly above, so a copy from 200 back cannot
    // span whole pixels, while inside a row pixels repeat 4 bytes back except where the colour
    // changes at x = 20.
    for (int row = 0; row < 40; ++row)
        for (int x = 0; x < 50; ++x)
            for (uint8_t c : {uint8_t(0xFF), uint8_t(x < 20 ? 0x10 : 0x80), uint8_t(row & 3), uint8_t(7)})
                payloads[1].push_back(c);
    payloads[2].assign(4000, 0);
    // Ten bytes, shorter than the strides 200 and 400, so the packer must not look back past the
    // start. Bytes 5 to 8 repeat what lies 4 back; the closing 9 9 matches at none of the strides.
    payloads[3] = {1, 2, 3, 4, 1, 2, 3, 4, 9, 9};
    for (const artc::Bytes& payload : payloads) {
        const artc::Bytes packed = artc::packFrameStream(payload, {4, 8, 200, 400});
        // The unpacker is given kvdUnpackSlack bytes of room past the payload. They are not part
        // of the result: the written count must equal the payload's size, and the comparison stops
        // there.
        std::vector<uint8_t> out(payload.size() + kvdUnpackSlack);
        size_t written = 0;
        ASSERT_EQ(vdUnpackFramesDirect(packed, out, payload.size(), &written), kvdUnpackDone);
        EXPECT_EQ(written, payload.size());
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), out.begin()));
    }
    // Flat areas pack small.
    EXPECT_LT(artc::packFrameStream(payloads[2], {4}).size(), payloads[2].size() / 50);
}

TEST(ArtImagesFiles, PngAndTiffAreReadBackByTheImageLoader) {
    // A 3 x 2 picture: opaque red, half-covered green, clear.
    artc::Picture p;
    p.width = 3;
    p.height = 2;
    // Colours are premultiplied. The second row is opaque blue, opaque white and a half-covered
    // grey: 0x40 under alpha 0x80 stands for about 0x80 at full opacity.
    p.argb = {0xFF, 0xFF, 0, 0, 0x80, 0, 0x80, 0, 0, 0, 0, 0,
              0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x40, 0x40, 0x40};
    ArtFiles files;
    for (const char* name : {"p.png", "p.tiff"}) {
        const fs::path file = files.base / name;
        if (std::string(name).ends_with(".png"))
            artc::writePng(p, file);
        else
            artc::writeTiff(p, file);
        const plat::CGImageRef image =
            plat::loadImageFile(file, plat::CGImageAlphaInfo::PremultipliedFirst);
        // Fatal checks, because the pixel loop dereferences the image and reads 3 x 2 pixels from
        // it.
        ASSERT_TRUE(image) << name;
        ASSERT_EQ(image->width, 3);
        ASSERT_EQ(image->height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t got = plat::imagePixelPremultiplied(*image, x, y);
                const uint32_t want = p.pixel(x, y);
                // Channels are compared one by one, since a difference of 1 in alpha would be huge
                // in the packed 32-bit value. The tolerance of 1 covers rounding: PNG stores
                // colours unmultiplied, so a half-covered pixel is divided by its alpha on writing
                // and multiplied again on loading.
                for (int shift = 0; shift < 32; shift += 8)
                    EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 1)
                        << name << " at " << x << ", " << y;
            }
    }
}

TEST(ArtImagesParameters, FilledAndLeftAlone) {
    // In "@y@@x@" the second "@" closes y and must not also open a name; the third opens x, which
    // gives "21".
    EXPECT_EQ(artc::fillParameters("a @x@ b @y@@x@", {{"x", "1"}, {"y", "2"}}), "a 1 b 21");
    // An "@" that does not open a plain name is text.
    EXPECT_EQ(artc::fillParameters("me@home.org @x@", {{"x", "1"}}), "me@home.org 1");
    // A name without a value is a fault, not text to be left standing.
    EXPECT_THROW(artc::fillParameters("@z@", {}), artc::Failure);
}

// The resources of one source, played on the stage and read by the layers.
class ArtOnStage : public StageTest {
  protected:
    void load(const artc::Resources& r) {
        for (const auto& [name, bytes] : r) {
            const size_t dot = name.find('.');
            // A fatal check in a helper leaves just the helper: the calling test goes on, with the
            // remaining resources not added.
            ASSERT_EQ(dot, 4u) << name;
            // Packs the four letters with the first one highest, so "tBMP" becomes 0x74424D50. The
            // uint8_t casts keep a char with its top bit set from spreading sign bits over the
            // other letters.
            const uint32_t type = uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
                                  uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
            add(type, int16_t(std::stoi(name.substr(dot + 1))), bytes);
        }
    }
};

TEST_F(ArtOnStage, AnAnimationsImagesDrawTheirFramesWhereTheScriptsSay) {
    ArtFiles files;
    const artc::Resources r = files.compile("animation 100\n"
                                            "  frame red square.svg 10 10 fill=#ff0000\n"
                                            "  frame blue blue.png 4 2\n"
                                            "image 100 at 20 30\n"
                                            "  show red 0 0 blue 12 0\n"
                                            "image 101 bounds 50 60 70 80\n"
                                            "  show blue 2 3\n"
                                            "  step\n"
                                            "  wait 50\n"
                                            "  show red 0 0\n");
    ASSERT_EQ(r.count("tBMH.100"), 1u);
    // "at" takes the size of what the image shows.
    const auto& script = r.at("tSCR.100");
    // Red covers 10 x 10 at 0, 0 and blue 4 x 2 at 12, 0, together 16 x 10. Placed at 20, 30 that
    // gives right 36 and bottom 40.
    EXPECT_EQ(vdScriptBounds(script.data()), (dcRect{20, 30, 36, 40}));
    load(r);
    start();
    // The fourth argument is false as this animation has no registration tables; the registration
    // test passes true.
    ASSERT_EQ(vdAnimLoad(100, -1, 0, false, -1), 0);
    EXPECT_EQ(vdFrameCount(state.frames[0], state.frameSizes[0]), 2);
    const int16_t a = voCreate(0, 100, nullptr);
    const int16_t b = voCreate(0, 101, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    vdScreenUpdate(false);
    EXPECT_EQ(pixel(25, 35), 0xFFFF0000u);
    EXPECT_EQ(pixel(33, 31), 0xFF0000FFu);
    EXPECT_EQ(pixel(31, 31), 0xFF000080u); // between the two frames: the stage
    EXPECT_EQ(pixel(53, 64), 0xFF0000FFu);
    // The object's bounds are those of the frame shown, not the script's 50 60 70 80: blue at 2, 3
    // starts at 52, 63. They also show that one update stays in the first step, as the red frame
    // after the wait would give 50, 60, 60, 70.
    EXPECT_EQ(voFindById(b)->bounds, (dcRect{52, 63, 56, 65}));
}

TEST_F(ArtOnStage, RegistrationTablesShiftEachFrame) {
    ArtFiles files;
    const artc::Resources r = files.compile("animation 200 registration\n"
                                            "  frame a blue.png 4 2 reg 1 2\n"
                                            "  frame b blue.png 4 2 reg -3 0\n"
                                            "image 200 at 10 10\n"
                                            "  show a 0 0 b 10 0\n");
    // Registration takes two tables, at the animation's id and the next one. That is why id 29999
    // is refused: its second table would land on 30000, an id that layouts use.
    ASSERT_EQ(r.count("REGS.200"), 1u);
    ASSERT_EQ(r.count("REGS.201"), 1u);
    load(r);
    start();
    ASSERT_EQ(vdAnimLoad(200, -1, 0, true, -1), 0);
    const int16_t id = voCreate(0, 200, nullptr);
    vdScreenUpdate(false);
    // Frame a at (10, 10) less (1, 2); frame b at (20, 10) less (-3, 0).
    EXPECT_EQ(voFindById(id)->bounds, (dcRect{9, 8, 27, 12}));
    EXPECT_EQ(pixel(9, 8), 0xFF0000FFu);
    // Offsets are subtracted, so b's -3 moves it right, from x = 20 to 23.
    EXPECT_EQ(pixel(23, 10), 0xFF0000FFu);
}

TEST_F(ArtOnStage, BitmapsBlanksAndLayoutTables) {
    ArtFiles files;
    const artc::Resources r = files.compile("bitmap 6000 square.svg 10 10 fill=#336699\n"
                                            "coverage 6001 half.png 4 2\n"
                                            "animation 300\n  frame a blue.png 4 2\n"
                                            "blank 301 303\n"
                                            "layout 30000 1000 6000:2\n");
    load(r);
    start();
    resObject cache;
    memObject* bitmap = vdGetBitmap(&cache, 6000);
    ASSERT_NE(bitmap, nullptr);
    const bmHeader h = bmReadHeader(memDerefHandle(bitmap));
    EXPECT_EQ(h.width, 10);
    EXPECT_EQ(bmDepthCode(h.format), bmDepth32);
    // With no compression the pixels follow the 8-byte header directly, which the read at offset 8
    // below depends on.
    EXPECT_EQ(bmCompression(h.format), bmCompressNone);
    EXPECT_EQ(bmRead32(static_cast<uint8_t*>(memDerefHandle(bitmap)) + 8), 0xFF336699u);
    vdResRelease(&cache);

    // A coverage bitmap keeps the opacity alone, one byte a pixel: the
    // plain square is opaque throughout, the PNG's half-transparent corner
    // is half covered.
    bitmap = vdGetBitmap(&cache, 6001);
    ASSERT_NE(bitmap, nullptr);
    const bmHeader c = bmReadHeader(memDerefHandle(bitmap));
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.rowBytes, 4);
    EXPECT_EQ(bmDepthCode(c.format), bmDepth8);
    EXPECT_EQ(c.format & bmPaletteFlag, 0);
    const uint8_t* bytes = static_cast<uint8_t*>(memDerefHandle(bitmap)) + 8;
    // Rows are 4 bytes apart, so index 0 is the top-left pixel, the one written with alpha 0x80,
    // and index 7 is the last pixel of the second row.
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
    vdResRelease(&cache);

    // Blank scripts show nothing and end.
    const auto& blank = r.at("tSCR.302");
    // 302 is not named in the source: "blank 301 303" covers the ids between its two numbers as
    // well. The script is the header and one two-byte end record.
    ASSERT_EQ(blank.size(), kvdScriptHeaderSize + 2);
    EXPECT_EQ(blank[kvdScriptHeaderSize], kvoOpEnd);

    resObject regs;
    uint32_t size = 0;
    const uint8_t* ids = vdGetRegs(30000, &regs, &size);
    ASSERT_NE(ids, nullptr);
    // Two regions of 16 bits each. The check is fatal because the second value is read at offset
    // 2.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(bmRead16(ids), 1000);
    EXPECT_EQ(bmRead16(ids + 2), 6000);
    vdResRelease(&regs);
    // A layout is a pair of parallel tables: region ids at the even id, their numbers at the odd
    // id after it, hence the refusal of odd layout ids. "1000" without a number gets 1 and
    // "6000:2" gets 2.
    const uint8_t* zones = vdGetRegs(30001, &regs, &size);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(bmRead16(zones), 1);
    EXPECT_EQ(bmRead16(zones + 2), 2);
    vdResRelease(&regs);
}

TEST(ArtRecords, ButtonsRegionsStringsCursorsAndSounds) {
    ArtFiles files;
    const artc::Resources r =
        files.compile("buttons 777\n"
                      "  button normal 7616 pressed 7617 message 1500 kind 1 hover 7618 group 2\n"
                      "  button kind 5 message 900 hover 7620 value 3\n"
                      "region 40 0 10 20 20 0 0 10 10\n"
                      "strings 128 \"Hello\" \"Zoé\"\n"
                      "cursor 10030 square.svg 10 10 3 4 fill=#ffffff\n"
                      "sound 7600 chime.tone\n");
    const auto& mbtn = r.at("MBTN.777");
    // Two records of 32 bytes. Fields lie in ButtonRecord's order, two bytes each: images at 0 to
    // 6, shape 8, message 12, kind 14, value 16, hover 20, group 28. The second button's offsets
    // are the same plus 32.
    ASSERT_EQ(mbtn.size(), 64u);
    EXPECT_EQ(bmRead16(&mbtn[0]), 7616);
    EXPECT_EQ(bmRead16(&mbtn[2]), 7617);
    EXPECT_EQ(bmRead16(&mbtn[8]), 1);  // shape from the images
    EXPECT_EQ(bmRead16(&mbtn[12]), 1500);
    EXPECT_EQ(bmRead16(&mbtn[20]), 7618);
    EXPECT_EQ(bmRead16(&mbtn[28]), 2);
    EXPECT_EQ(bmRead16(&mbtn[32 + 14]), 5);
    EXPECT_EQ(bmRead16(&mbtn[32 + 16]), 3);

    // A copy, because rgnSwapBytes turns the numbers into the machine's order in place; after that
    // they can be read through plain casts.
    std::vector<uint8_t> region = r.at("MRGN.40");
    ASSERT_EQ(rgnSwapBytes(region.data(), region.size()), 0);
    // The tag takes 4 bytes, the bounds 8, capacity and count 2 each: the count is at 14 and the
    // rectangles start at 16.
    const dcRect* rects = reinterpret_cast<const dcRect*>(region.data() + 16);
    EXPECT_EQ(*reinterpret_cast<const uint16_t*>(region.data() + 14), 2);
    // Given second in the source. The two rectangles share the edge y = 10 and are still accepted
    // as disjoint, as bottom edges are exclusive.
    EXPECT_EQ(rects[0], (dcRect{0, 0, 10, 10})); // sorted by top
    EXPECT_EQ(rects[1], (dcRect{0, 10, 20, 20}));

    const auto& strl = r.at("STRL.128");
    // Texts keep their UTF-8 bytes, so the accented letter takes two. The leading 2 counts texts,
    // not bytes.
    const std::vector<uint8_t> expected = {2, 'H', 'e', 'l', 'l', 'o', 0, 'Z', 'o', 0xC3, 0xA9, 0};
    EXPECT_EQ(strl, expected);

    const auto& cursor = r.at("tCUR.10030");
    EXPECT_EQ(bmRead16(&cursor[0]), dcImageCursorTag);
    EXPECT_EQ(bmRead16(&cursor[2]), 3);
    EXPECT_EQ(bmRead16(&cursor[4]), 4);
    EXPECT_EQ(bmRead16(&cursor[8]), 1);
    // The stored offset counts from byte 8, not from the start of the record: a picture at 24 is
    // stored as 16.
    const uint8_t* picture = &cursor[8 + bmRead32(&cursor[16])];
    EXPECT_EQ(bmGetDataSize(picture), 8u + 10 * 10 * 4);
    EXPECT_EQ(cursor.size(), dcImageCursorHeader + 8 + 10 * 10 * 4);

    const auto& sound = r.at("tWAV.7600");
    const soundtest::Decoded d = soundtest::readContainer(sound.data(), sound.size());
    // The rate is the one on the first line of chime.tone, carried through to the container.
    EXPECT_EQ(d.rate, 22050u);
    EXPECT_EQ(d.channels, 1);
    EXPECT_GT(d.samples.size(), 2000u);
}

} // namespace
