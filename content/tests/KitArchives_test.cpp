// Every resource the content kit builds, read by the layers that use it:
// bitmaps through the bitmap decoder, frame blocks and image scripts on the
// media driver's stage, cursors as image-cursor records, sounds as sound
// containers, button records and layout tables by their forms.

#include "content/tests/KitFixture.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/cursors/dcCursor.h"
#include "framework/memory/memory.h"
#include "vdriver/sound/vdSoundImport.h"
#include "vdriver/tests/sound/SoundTestSupport.h"

#include <algorithm>
#include <set>

namespace {

using namespace kit;

constexpr uint32_t kBitmap = resFourCC("tBMP");
constexpr uint32_t kFrames = resFourCC("tBMH");
constexpr uint32_t kScript = resFourCC("tSCR");
constexpr uint32_t kCursor = resFourCC("tCUR");
constexpr uint32_t kSound = resFourCC("tWAV");
constexpr uint32_t kButtons = resFourCC("MBTN");
constexpr uint32_t kRegs = resFourCC("REGS");
constexpr uint32_t kRegion = resFourCC("MRGN");
constexpr uint32_t kStrings = resFourCC("STRL");

using KitArchives = ArchiveStage;

// What each archive must hold, by type.
struct Holding {
    // The rows compare this by content with the name of the open archive, so a row that repeats
    // the name of the row before it shares that row's opening.
    const char* archive;
    uint32_t type;
    // These ids must be present but need not be the whole content: ids of the type that are not
    // named here go unnoticed.
    std::vector<int16_t> ids;
};

// Collects the long runs of ids first, then walks a table of (archive, type, ids) rows and looks
// up each id in the sorted list of what the open archive holds. Missing ids are reported one by
// one, so a single run shows the whole gap.
TEST_F(KitArchives, EachArchiveHoldsTheIdsItsReadersAskFor) {
    std::vector<int16_t> cursors;
    // Both ends are included, which makes 32 cursors; ids 10032 and 10033 have a table row of
    // their own. The loops below count in the same way.
    for (int16_t id = 10000; id <= 10031; ++id)
        cursors.push_back(id);
    std::vector<int16_t> textures;
    for (int16_t id = 17021; id <= 17041; ++id)
        textures.push_back(id);
    std::vector<int16_t> movie;
    for (int16_t id = 11000; id <= 11012; ++id)
        movie.push_back(id);
    std::vector<int16_t> stamps, tiles;
    for (int16_t id = 8000; id <= 8011; ++id)
        stamps.push_back(id);
    for (int16_t id = 3606; id <= 3618; ++id)
        tiles.push_back(id);
    // The brushes' pads in sets of three and the extrusion's shines; the
    // texture maps of the texture choices 1 to 20; the brushes' icons and
    // the picture effects' and effect brushes'.
    std::vector<int16_t> pads, maps, icons = {3490, 3491, 3492, 3493, 3521};
    for (int16_t id = 3800; id <= 3811; ++id)
        icons.push_back(id);
    for (int16_t id = 3900; id <= 3921; ++id)
        icons.push_back(id);
    for (int16_t id = 1001; id <= 1027; ++id)
        pads.push_back(id);
    // The run above gives 27 ids, nine sets of three; these last three are the shines, which the
    // decoding test holds to a lower coverage limit.
    pads.insert(pads.end(), {1031, 1032, 1033});
    for (int16_t id = 12301; id <= 12320; ++id)
        maps.push_back(id);
    for (int16_t id = 3500; id <= 3519; ++id)
        icons.push_back(id);
    // Keep the rows of an archive together where possible, since a change of name reopens the
    // stage. An archive may come back later, as General.qvk does after the Easel.qvk rows; it is
    // then simply opened again.
    const Holding holdings[] = {
        {"SYSTEM.QVK", kCursor, cursors},
        {"SYSTEM.QVK", kCursor, {10032, 10033}},
        {"SYSTEM.QVK", kSound, {7600, 31503, 31504}},
        {"SYSTEM.QVK", kBitmap, {31501}},
        {"Splash.qvk", kBitmap, {6000}},
        {"Splash.qvk", kFrames, {1000}},
        {"Splash.qvk", kScript, {1000, 1001}},
        {"StarySky.qvk", kBitmap, {1000, 6000}},
        {"StartupMovie.qvk", kFrames, {11000}},
        {"StartupMovie.qvk", kScript, movie},
        {"StartupMovie.qvk", kSound, {1001, 11000}},
        {"RDlgLogin.qvk", kFrames, {7600}},
        {"RDlgLogin.qvk", kButtons, {777, 778}},
        {"General.qvk", kRegs, {30000, 30001, 30002, 30003, 30004, 30005, 30006, 30007}},
        {"Easel.qvk", kBitmap, {1000, 217, 237}},
        {"Easel.qvk", kFrames, {1000}},
        {"Easel.qvk", kScript, {1115, 1117}},
        {"Easel.qvk", kButtons, {75}},
        {"Easel.qvk", kScript, {1055, 1056, 1057, 1063, 1064, 1070, 1071, 1076}},
        {"General.qvk", kBitmap, textures},
        {"ColorPicker.qvk", kFrames, {1500}},
        {"ColorPicker.qvk", kScript, {1500, 1501, 1502, 1503, 1504, 1505}},
        {"ColorPicker.qvk", kBitmap, {1500}},
        {"ColorPicker.qvk", kRegion, {1500, 1501}},
        {"SmallPicker.qvk", kFrames, {1500}},
        {"SmallPicker.qvk", kScript, {1500, 1501, 1502, 1503, 1504, 1505}},
        {"SmallPicker.qvk", kBitmap, {1500}},
        {"SmallPicker.qvk", kRegion, {1500, 1501}},
        {"ToolPanels.qvk", kBitmap, tiles},
        {"ToolPanels.qvk", kSound, {7320, 7321, 7330, 7331, 7332, 7333}},
        {"ToolPanels.qvk", kBitmap, icons},
        {"ToolPanels.qvk", kFrames, {3200}},
        {"BrushPads.qvk", kBitmap, pads},
        {"TextureMaps.qvk", kBitmap, maps},
        {"Library/Stamps/Stamps.dlb", kBitmap, stamps},
        {"Picker.qvk", kFrames, {5000, 5500}},
        {"Picker.qvk", kScript, {5000, 5005, 5006, 5007, 5104, 5140, 5141, 5180, 5231, 5232, 5246, 5247, 5248, 5269, 5289}},
        {"Picker.qvk", kBitmap, {5000, 5322, 12000, 12029, 12030, 12031}},
        {"Picker.qvk", kButtons, {888}},
        {"Picker.qvk", kRegion, {666, 667, 668, 678, 5400, 5411}},
        {"Picker.qvk", kStrings, {7000, 8500}},
        {"StampEditor.qvk", kFrames, {14000}},
        {"StampEditor.qvk", kScript, {14000, 14001, 14002, 14003, 14031}},
        {"StampEditor.qvk", kButtons, {14000}},
        {"StampEditor.qvk", kBitmap, {14000}},
        {"StampEditor.qvk", kSound, {14006, 14007, 14008, 14009, 14010}},
    };
    std::string opened;
    for (const Holding& h : holdings) {
        if (opened != h.archive) {
            // The fixture is set up once per test, so a test that visits several archives has to
            // renew it by hand. Tearing down first keeps the calls paired with the framework's own
            // SetUp before the test and TearDown after it.
            TearDown();
            SetUp();
            open(h.archive);
            opened = h.archive;
        }
        // The binary search below needs this list in ascending order; with unsorted ids it could
        // report a resource as lacking although it is there.
        const std::vector<int16_t> have = ids(h.type);
        for (int16_t id : h.ids)
            EXPECT_TRUE(std::binary_search(have.begin(), have.end(), id))
                << h.archive << " lacks " << typeName(h.type) << " " << id;
    }
}

// The stamps library: a short-form header of content 'tSTM' naming its
// pictures with their titles, each 128 x 128 with white (the see-through
// colour) in its corners and something drawn in its middle.
TEST_F(KitArchives, TheStampsLibraryListsItsPicturesOnWhite) {
    open("Library/Stamps/Stamps.dlb");
    const std::vector<uint8_t> header = bytesOf(resFourCC("rLHR"), 1);
    // Stops the test here if the three 32-bit fields at offsets 0, 4 and 8 are not all present,
    // because the reads below index the vector unchecked.
    ASSERT_GE(header.size(), 12u);
    EXPECT_EQ(bmRead32(&header[0]), resFourCC("tSTM"));
    const uint32_t count = bmRead32(&header[4]);
    EXPECT_EQ(bmRead32(&header[8]), 0u) << "the short form";
    // Twelve header bytes and six for each picture: 12 pictures make 84 bytes. This has to be an
    // assertion that stops the test, since the count comes from the data and bounds the reads in
    // the loop.
    ASSERT_EQ(header.size(), 12u + 6u * count);
    EXPECT_EQ(count, 12u);
    for (uint32_t n = 0; n < count; ++n) {
        // An entry has the picture's id at its start and the id of its title four bytes in; the
        // two bytes between them are not checked. Entry 1 starts at 18, so its title id is read at
        // 22.
        const int16_t id = int16_t(bmRead16(&header[12 + 6 * n]));
        const int16_t text = int16_t(bmRead16(&header[12 + 6 * n + 4]));
        // The entries must also be in order without gaps: entry 0 is 8000 and entry 11 is 8011.
        EXPECT_EQ(id, int16_t(8000 + n));
        EXPECT_FALSE(bytesOf(resFourCC("tATX"), text).empty()) << "title of " << id;
        // The cache belongs to one picture and is released at the end of the pass. The pointer p
        // leads into the picture's memory, so nothing may read through it after that release.
        resObject cache;
        memObject* h = vdGetBitmap(&cache, id);
        ASSERT_NE(h, nullptr) << id;
        const uint8_t* p = static_cast<const uint8_t*>(memDerefHandle(h));
        const bmHeader b = bmReadHeader(p);
        EXPECT_EQ(b.width, 128);
        EXPECT_EQ(b.height, 128);
        EXPECT_EQ(bmDepthCode(b.format), bmDepth32);
        // Pixels start after the 8-byte header, and rows are stepped by rowBytes rather than by
        // the width, so padded rows would be read correctly too. With rows of 512 bytes, pixel
        // (127, 0) is at 516 and pixel (0, 127) at 65032.
        const auto pixel = [&](int x, int y) { return bmRead32(p + 8 + size_t(y) * b.rowBytes + 4 * x); };
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
            EXPECT_EQ(pixel(x, y), 0xFFFFFFFFu) << id << " at " << x << ", " << y;
        EXPECT_NE(pixel(64, 64), 0xFFFFFFFFu) << id;
        vdResRelease(&cache);
    }
}

TEST_F(KitArchives, BackdropsDrawWholeNotAsTiles) {
    // A backdrop of screen s is drawn as tiles when 'tBMP' s + 1 exists.
    // (The easel's other pictures, the swatches 7000 and 7001, are no
    // backdrops.)
    const std::pair<const char*, int16_t> backdrops[] = {
        {"Splash.qvk", 6000}, {"StarySky.qvk", 1000}, {"Easel.qvk", 1000}};
    for (const auto& [name, backdrop] : backdrops) {
        TearDown();
        SetUp();
        open(name);
        // Without this check the next one would prove nothing, as an archive that lacks the
        // backdrop would most likely lack its successor too. For Splash.qvk, 6000 must exist and
        // 6001 must not.
        EXPECT_NE(vdHasBitmap(backdrop), 0) << name;
        EXPECT_EQ(vdHasBitmap(int16_t(backdrop + 1)), 0) << name;
    }
}

// Colour bitmaps are 32-bit and mostly opaque; the fills' coverage tiles
// are 8-bit and mostly covered.
TEST_F(KitArchives, EveryBitmapDecodesToOpaqueColour) {
    for (const std::string& name : resourceFileNames()) {
        TearDown();
        SetUp();
        open(name);
        for (int16_t id : ids(kBitmap)) {
            resObject cache;
            memObject* h = vdGetBitmap(&cache, id);
            ASSERT_NE(h, nullptr) << name << " tBMP " << id;
            const uint8_t* p = static_cast<const uint8_t*>(memDerefHandle(h));
            const bmHeader header = bmReadHeader(p);
            // Widened before multiplying, so the pixel count is computed as a size_t.
            const size_t pixels = size_t(header.width) * header.height;
            // The depth decides which rules apply: 8-bit bitmaps are judged by coverage and leave
            // the loop early, while everything else must be 32-bit colour.
            if (bmDepthCode(header.format) == bmDepth8) {
                // A coverage bitmap of the fills and brushes: one byte a
                // pixel, mostly covered; the extrusion brush's shines only
                // light a corner.
                EXPECT_EQ(header.format & bmPaletteFlag, 0) << name << " tBMP " << id;
                // Header plus one byte a pixel leaves no room for row padding. The loop below
                // depends on that, because it walks the pixels as one flat run without looking at
                // rowBytes.
                EXPECT_EQ(bmGetDataSize(p), 8u + uint32_t(pixels));
                size_t covered = 0;
                for (size_t i = 0; i < pixels; ++i)
                    covered += p[8 + i] != 0;
                const bool shine = name == "BrushPads.qvk" && id >= 1031 && id <= 1033;
                // For a 64 x 64 bitmap of 4096 pixels, more than 1024 must be non-zero, or more
                // than 256 for a shine.
                EXPECT_GT(covered, shine ? pixels / 16 : pixels / 4) << name << " tBMP " << id;
                // The release at the end of the loop body is skipped by the continue, so this
                // branch needs its own.
                vdResRelease(&cache);
                continue;
            }
            EXPECT_EQ(bmDepthCode(header.format), bmDepth32);
            EXPECT_EQ(bmGetDataSize(p), 8u + uint32_t(pixels) * 4);
            size_t opaque = 0;
            // The first of a pixel's four bytes is taken as its opacity. Only the full value 0xFF
            // counts, so a partly transparent pixel is not counted as opaque.
            for (size_t i = 0; i < pixels; ++i)
                opaque += p[8 + 4 * i] == 0xFF;
            EXPECT_GT(opaque, pixels / 4) << name << " tBMP " << id;
            vdResRelease(&cache);
        }
    }
}

// The frame numbers an image script shows, and whether it ends.
struct ScriptReading {
    std::vector<int> frames;
    // Stays false when the data runs out or a malformed operation stops the reading, so the caller
    // sees a broken script as one that does not end.
    bool ends = false;
};
// Walks the operations that follow the script's header. Each starts with a code byte and a length
// byte, and the meaning of the length depends on the code: for frames it counts six-byte cells
// after those two bytes, otherwise it is the size of the whole operation. A frames operation of
// length 3 thus takes 20 bytes, another operation of length 6 takes 6.
ScriptReading readScript(const std::vector<uint8_t>& s) {
    ScriptReading r;
    size_t at = kvdScriptHeaderSize;
    while (at + 2 <= s.size()) {
        const uint8_t op = s[at], length = s[at + 1];
        if (op == kvoOpEnd) {
            r.ends = true;
            break;
        }
        if (op == kvoOpFrames) {
            // The second condition keeps a cell that is cut off by the end of the data from being
            // read. The position then moves past the end, the outer loop stops, and ends remains
            // false.
            for (size_t k = 0; k < length && at + 2 + 6 * k + 6 <= s.size(); ++k)
                r.frames.push_back(bmRead16(&s[at + 2 + 6 * k]) & 0x0FFF);
            at += 2 + 6 * size_t(length);
        } else {
            // The length includes the two leading bytes, so a smaller value is malformed; a zero
            // would leave the position where it is and loop for ever.
            if (length < 2) break;
            at += length;
        }
    }
    return r;
}

TEST_F(KitArchives, EveryAnimationLoadsAllItsImagesAndTheirFramesExist) {
    // Each animation's images run from its id without a gap (they are loaded
    // until the first missing script); every script of an archive belongs to
    // one, shows only frames its block holds, and ends.
    const std::map<std::pair<std::string, int16_t>, int16_t> imageCounts = {
        {{"Splash.qvk", 1000}, 2},
        {{"PuffEffect.qvk", 1250}, 1},
        {{"StarySky.qvk", 3600}, 2},
        {{"RDlgLogin.qvk", 7600}, 63},
        {{"StartupMovie.qvk", 11000}, 13},
        {{"Easel.qvk", 1000}, 182},
        {{"Easel.qvk", 7000}, 1},
        {{"Easel.qvk", 18000}, 52},
        {{"Easel.qvk", 3900}, 1},
        {{"Easel.qvk", 7004}, 29},
        {{"EnterSnd.qvk", 7200}, 12},
        {{"Entername.qvk", 7200}, 12},
        {{"RFlattenDlg.qvk", 8000}, 12},
        {{"RPickBgColorDlg.qvk", 7700}, 103},
        {{"RABCTextDlg.qvk", 8200}, 14},
        {{"RPronounceDlg.qvk", 6500}, 19},
        {{"AutoHelp.qvk", 22000}, 5},
        {{"EaselHelp.qvk", 20000}, 3},
        {{"PickerHelp.qvk", 21000}, 1},
        {{"ColorPicker.qvk", 1500}, 6},
        {{"SmallPicker.qvk", 1500}, 6},
        {{"Picker.qvk", 5000}, 290},
        {{"Picker.qvk", 5500}, 9},
        {{"StampEditor.qvk", 14000}, 34},
        {{"TimerSettings.qvk", 17000}, 47},
        {{"SlideShow.qvk", 7000}, 20},
        {{"TransSound.qvk", 7000}, 47},
        {{"ToolPanels.qvk", 3200}, 40},
        {{"ToolPanels.qvk", 18034}, 220},
        {{"ToolPanels.qvk", 18400}, 36},
        {{"LibraryPanels.qvk", 18900}, 76},
        {{"LibraryPanels.qvk", 18356}, 1},
        {{"LibraryPanels.qvk", 18274}, 1},
        {{"LibraryPanels.qvk", 18326}, 1},
        {{"Cyclic.qvk", 24000}, 0},
        {{"Cyclic.qvk", 24100}, 0},
        {{"Cyclic.qvk", 24200}, 0},
        {{"Cyclic.qvk", 24300}, 0},
        {{"Cyclic.qvk", 24400}, 0},
        {{"Cyclic.qvk", 24500}, 0},
        {{"RSprayPanel.qvk", 24000}, 3},
        {{"RSprayPanel.qvk", 24100}, 3},
        {{"RSprayPanel.qvk", 24200}, 3},
        {{"RSprayPanel.qvk", 24300}, 3},
        {{"RSprayPanel.qvk", 24400}, 3},
        {{"RSprayPanel.qvk", 24500}, 3}};
    for (const std::string& name : archiveNames()) {
        TearDown();
        SetUp();
        open(name);
        start();
        // Starts with every script of the archive and loses those that an animation's run covers;
        // what is left after the loop belongs to none.
        std::set<int16_t> scripts;
        for (int16_t id : ids(kScript))
            scripts.insert(id);
        for (int16_t animation : ids(kFrames)) {
            // A layout table under the animation's own id marks it as placed by registration
            // point. This changes how it is loaded and which bounds are checked further down.
            const bool registration = !bytesOf(kRegs, animation).empty();
            const int16_t slot = vdAnimLoad(animation, -1, 0, registration, -1);
            // The slot indexes the driver's tables on the next line, so a failed load has to stop
            // the test here.
            ASSERT_GE(slot, 0) << name << " tBMH " << animation;
            const int16_t frames = vdFrameCount(state.frames[slot], state.frameSizes[slot]);
            EXPECT_GT(frames, 0);
            // The range of the animation just loaded is the last one in the driver's table, so
            // this must be read before anything else is loaded.
            const int16_t range = int16_t(state.rangeTotal - 1);
            const int16_t count = state.rangeCount[range];
            auto expected = imageCounts.find({name, animation});
            // An animation added to an archive needs a row in the table above; without one there
            // is no count to compare, and the test stops.
            ASSERT_NE(expected, imageCounts.end()) << "an animation the test does not know";
            EXPECT_EQ(count, expected->second) << name << " animation " << animation;
            for (int16_t id = animation; id < animation + count; ++id) {
                scripts.erase(id);
                const std::vector<uint8_t> script = bytesOf(kScript, id);
                // Guards the read of the id in the script's header, which must agree with the id
                // the resource is stored under.
                ASSERT_GE(script.size(), kvdScriptHeaderSize);
                EXPECT_EQ(int16_t(bmRead16(&script[kvdScriptIdOffset])), id);
                const ScriptReading reading = readScript(script);
                EXPECT_TRUE(reading.ends) << "tSCR " << id;
                // Frames are numbered from 1, so 0 is as wrong as a number beyond the block's
                // count.
                for (int f : reading.frames)
                    EXPECT_TRUE(f >= 1 && f <= frames) << "tSCR " << id << " shows frame " << f;
                // Played on the stage, a script that shows something covers
                // a part of the 800 x 600 design; one placed by its
                // registration point (at the origin here) only fits in it.
                const int16_t object = voCreate(kvoStopAtEnd, id, nullptr);
                ASSERT_GT(object, 0);
                // The bounds are read only after this update, which lets the new object play its
                // script first.
                vdScreenUpdate(false);
                const vObject* o = voFindById(object);
                ASSERT_NE(o, nullptr);
                // A script that shows no frame has no area to measure, so only its header, its end
                // and its creation are tested.
                if (reading.frames.empty()) continue;
                EXPECT_LT(o->bounds.left, o->bounds.right) << "tSCR " << id;
                if (registration) {
                    EXPECT_LE(o->bounds.right - o->bounds.left, 800) << "tSCR " << id;
                    EXPECT_LE(o->bounds.bottom - o->bounds.top, 600) << "tSCR " << id;
                    continue;
                }
                EXPECT_GE(o->bounds.left, 0) << "tSCR " << id;
                EXPECT_GE(o->bounds.top, 0) << "tSCR " << id;
                EXPECT_LE(o->bounds.right, 800) << "tSCR " << id;
                EXPECT_LE(o->bounds.bottom, 600) << "tSCR " << id;
            }
            voDelete(nullptr);
        }
        // The message is evaluated only when the check fails, and then the set has a first
        // element; that is what makes it valid to dereference begin() here.
        EXPECT_TRUE(scripts.empty()) << name << ": tSCR " << *scripts.begin()
                                     << " belongs to no animation";
    }
}

TEST_F(KitArchives, CursorsAreImageCursorsThatDraw) {
    open("SYSTEM.QVK");
    start();
    for (int16_t id : ids(kCursor)) {
        const std::vector<uint8_t> c = bytesOf(kCursor, id);
        ASSERT_GE(c.size(), dcImageCursorHeader + bmHeaderSize) << id;
        EXPECT_EQ(bmRead16(&c[0]), dcImageCursorTag);
        EXPECT_EQ(bmRead16(&c[8]), 1);
        EXPECT_EQ(bmRead16(&c[14]) & 0x0F00, 0);
        // The picture's offset is stored relative to byte 8 of the record: a stored 12 means that
        // the bitmap starts at byte 20.
        const size_t at = 8 + bmRead32(&c[16]);
        // The offset comes from the data, so it is checked before the bitmap header is read
        // through it.
        ASSERT_LT(at + bmHeaderSize, c.size());
        const uint8_t* picture = &c[at];
        const bmHeader h = bmReadHeader(picture);
        // The picture must end exactly where the resource does, with nothing cut off and nothing
        // left over.
        EXPECT_EQ(at + bmGetDataSize(picture), c.size()) << id;
        EXPECT_LT(bmRead16(&c[2]), h.width) << "hot spot x of " << id;
        EXPECT_LT(bmRead16(&c[4]), h.height) << "hot spot y of " << id;
        // The cursor is drawn for real on the stage's port. The port that was set before is kept
        // and put back after the drawing, with 0 used when the returned value is not a positive
        // port number.
        const int32_t previous = dcSetPort(stagePort);
        EXPECT_EQ(dcDrawBitmap(picture, 0, 0, 0), 0) << id;
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    // The large and small pointing hands have their hot spot at the finger.
    EXPECT_LT(bmRead16(&bytesOf(kCursor, 10030)[4]), 4);
    // Byte 4 is the vertical coordinate, as in the loop above, so the hot spot must lie in rows 0
    // to 3.
    EXPECT_LT(bmRead16(&bytesOf(kCursor, 10009)[4]), 4);
}

TEST_F(KitArchives, SoundsAreContainersOfSoftSound) {
    for (const std::string& name : archiveNames()) {
        TearDown();
        SetUp();
        open(name);
        for (int16_t id : ids(kSound)) {
            const std::vector<uint8_t> c = bytesOf(kSound, id);
            const soundtest::Decoded d = soundtest::readContainer(c.data(), c.size());
            // An unreadable container stops the test with the reader's own error, since the rate,
            // channels and samples would mean nothing.
            ASSERT_TRUE(d.ok) << name << " tWAV " << id << ": " << d.error;
            EXPECT_TRUE(d.rate == 11025 || d.rate == 22050 || d.rate == 44100);
            EXPECT_EQ(d.channels, 1);
            // The largest distance from zero in either direction, kept as an int because a sample
            // of -32768 gives 32768, which an int16_t cannot hold. A sound without samples keeps 0
            // and so fails the lower limit.
            int peak = 0;
            for (int16_t s : d.samples)
                peak = std::max(peak, std::abs(int(s)));
            // Heard, but never at full loudness.
            EXPECT_GT(peak, 3000) << name << " tWAV " << id;
            EXPECT_LT(peak, 26000) << name << " tWAV " << id;
        }
    }
}

TEST_F(KitArchives, TheLogInButtonsCarryTheirImagesAndMessages) {
    open("RDlgLogin.qvk");
    struct Record {
        int16_t normal, message;
    };
    const std::map<int16_t, std::vector<Record>> expected = {
        {777, {{7616, 1500}, {7632, 1502}, {7660, 1395}}},
        {778, {{7624, 1604}, {7628, 1606}, {7636, 1603}, {7632, 1502}, {7660, 1395}}},
    };
    for (const auto& [id, records] : expected) {
        const std::vector<uint8_t> b = bytesOf(kButtons, id);
        // Checked apart from the count, because the division on the next line would round a
        // partial record away: 100 bytes would still pass as three.
        ASSERT_EQ(b.size() % 32, 0u);
        ASSERT_EQ(b.size() / 32, records.size()) << id;
        for (size_t k = 0; k < records.size(); ++k) {
            // Records are compared by position, so their order matters here. Record 1 starts at
            // byte 32, which puts its message at byte 44.
            const uint8_t* r = &b[32 * k];
            EXPECT_EQ(int16_t(bmRead16(r)), records[k].normal) << id << "/" << k + 1;
            EXPECT_EQ(int16_t(bmRead16(r + 12)), records[k].message) << id << "/" << k + 1;
            EXPECT_EQ(bmRead16(r + 8), 1) << "a hot spot from the images";
            EXPECT_EQ(bmRead16(r + 14), 1) << "a press-and-release button";
            // Its pressed and hover images exist as scripts.
            for (size_t field : {0u, 2u, 20u})
                EXPECT_FALSE(bytesOf(kScript, int16_t(bmRead16(r + field))).empty());
        }
    }
}

TEST_F(KitArchives, TheEaselsButtonsSendTheirIds) {
    open("Easel.qvk");
    const std::vector<uint8_t> b = bytesOf(kButtons, 75);
    // Each button by its normal image: its message; every state image it
    // names exists as a script.
    const std::map<int16_t, int16_t> messages = {
        {1020, 232}, {1024, 228}, {1140, 222}, {1143, 223}, {1146, 224}, {1149, 225},
        {1152, 227}, {1155, 229}, {1158, 230}, {1161, 233}, {1164, 234}, {1167, 235},
        {1170, 236}, {1173, 237}, {1052, 238}, {1041, 243}, {1045, 244}, {1089, 266},
        {1079, 239}, {1129, 302}, {1133, 303}, {1046, 245}, {1082, 6648}, {1038, 281},
        {1049, 242}, {1123, 270}, {1086, 267}, {1126, 0}};
    // There are 28 buttons, so 896 bytes. The match also keeps the loop below, which runs over the
    // expected number of records, inside the data.
    ASSERT_EQ(b.size(), messages.size() * 32);
    // Gathered by normal image, so the order of the records is free. Two records with the same
    // normal image would fall together into one entry, and the comparison after the loop would
    // then fail for want of another.
    std::map<int16_t, int16_t> found;
    for (size_t k = 0; k < messages.size(); ++k) {
        const uint8_t* r = &b[32 * k];
        found[int16_t(bmRead16(r))] = int16_t(bmRead16(r + 12));
        for (size_t field : {0u, 2u, 4u, 6u}) {
            const int16_t image = int16_t(bmRead16(r + field));
            // Zero means that the button names no image for this state. In the first field a zero
            // would still be caught, as the expected map has no such key.
            if (image) {
                EXPECT_FALSE(bytesOf(kScript, image).empty()) << k << "/" << field;
            }
        }
    }
    EXPECT_EQ(found, messages);
    // The images the screen reads: the page number's place, the undo
    // character and its poses, the texture list, the swatch pictures.
    for (int16_t image : {1085, 1092, 1094, 1095, 1114, 1115, 1121})
        EXPECT_FALSE(bytesOf(kScript, image).empty()) << image;
    for (int16_t picture : {7000, 7001})
        EXPECT_FALSE(bytesOf(kBitmap, picture).empty()) << picture;
}

TEST_F(KitArchives, TheLogInPanelIsCentredAndItsPartsFit) {
    open("RDlgLogin.qvk");
    start();
    // Loads the images 7600 to 7662, which take in all those measured below.
    ASSERT_GE(vdAnimLoad(7600, -1, 0, false, -1), 0);
    // Shared by the direct calls and by the rect helper, which overwrites it from the start each
    // time; a result needed after another measurement has to be copied out.
    dcRect parts[48];
    auto rect = [&](int16_t image) {
        EXPECT_GE(vdGetImageRects(image, parts, 48), 1) << image;
        return parts[0];
    };
    // The panel is centred on the 800 x 600 design, so centring it again on
    // the display moves nothing away from the areas and buttons.
    const dcRect panel = rect(7600);
    // The division drops a half, so a panel of odd width passes as well: edges that sum to 801
    // still give 400.
    EXPECT_EQ((panel.left + panel.right) / 2, 400);
    EXPECT_EQ((panel.top + panel.bottom) / 2, 300);
    // Edges may coincide, so a part that fills the outer rectangle exactly counts as inside.
    auto inside = [](const dcRect& in, const dcRect& out) {
        return in.left >= out.left && in.top >= out.top && in.right <= out.right &&
               in.bottom <= out.bottom;
    };
    const dcRect list = rect(7602), name = rect(7603);
    EXPECT_TRUE(inside(list, panel));
    EXPECT_TRUE(inside(name, panel));
    // Seven cells inside the list, each with its hover image (7652 + n) on
    // it and its star (7644 + n) at its right end.
    const int16_t cells = vdGetImageRects(7604, parts, 48);
    ASSERT_EQ(cells, 7);
    // Copied before the loop, because the rect calls in it write over parts and would replace the
    // first cell.
    const std::vector<dcRect> cellRects(parts, parts + cells);
    for (int16_t n = 0; n < cells; ++n) {
        EXPECT_TRUE(inside(cellRects[size_t(n)], list)) << n;
        // The hover image must cover exactly the same rectangle as its cell, while the star only
        // has to stay within it.
        EXPECT_EQ(rect(int16_t(7652 + n)), cellRects[size_t(n)]) << n;
        EXPECT_TRUE(inside(rect(int16_t(7644 + n)), cellRects[size_t(n)])) << n;
    }
    for (int16_t arrow = 7606; arrow <= 7611; ++arrow)
        EXPECT_TRUE(inside(rect(arrow), list)) << arrow;
    // Every button lies on the panel, clear of the list and the name field.
    for (int16_t button : {7616, 7624, 7628, 7632, 7636, 7660}) {
        const dcRect b = rect(button);
        EXPECT_TRUE(inside(b, panel)) << button;
        // Clear means wholly to the right or wholly to the left of the list, where touching edges
        // are allowed. The name field is avoided in the other direction, by starting at or below
        // its bottom edge.
        EXPECT_TRUE(b.left >= list.right || b.right <= list.left) << button;
        EXPECT_TRUE(b.top >= name.bottom) << button;
    }
}

TEST_F(KitArchives, LayoutPairsHaveEqualSizesAndZones) {
    open("General.qvk");
    for (int16_t id : ids(kRegs)) {
        // Tables come in pairs of an even id with the regions and the next odd id with their
        // zones, such as 30000 and 30001. An odd id is read together with its partner.
        if (id % 2) continue;
        EXPECT_GE(id, 30000);
        const std::vector<uint8_t> regions = bytesOf(kRegs, id), zones = bytesOf(kRegs, id + 1);
        ASSERT_FALSE(regions.empty());
        // A missing zone table reads as empty and fails here, since the regions have just been
        // shown not to be empty.
        EXPECT_EQ(regions.size(), zones.size()) << id;
        // Testing k + 1 against the size leaves out an odd last byte and also copes with an empty
        // table, where subtracting from the unsigned size would wrap round. Zones are read as
        // signed, so 0xFFFF counts as -1 and fails just as 0 does.
        for (size_t k = 0; k + 1 < zones.size(); k += 2)
            EXPECT_GE(int16_t(bmRead16(&zones[k])), 1) << id;
    }
}

} // namespace
