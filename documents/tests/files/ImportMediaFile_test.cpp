/*
 * Runs ImportMediaFile on pictures, sounds, Flash movies and video, and checks the status, the
 * data, the bounds, the size and the error text it gives back. Inputs are copied from picture
 * fixtures or built byte by byte, then imported either by a type code or, with type 0, by the
 * ending of the name. The two routes can differ for the same kind of file, so they are tested
 * apart. The fixture's doubles record dialogs, alerts and sound exports, which shows the route an
 * import took.
 */
#include "documents/files/ImportMediaFile.h"
#include "documents/tests/files/FileUtilitiesFixture.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "platform/movie/Movie.h"
#include "vdriver/sound/vdSoundImport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace filestest {
namespace {

namespace fs = std::filesystem;
using namespace Pictorion;

const std::string kPictures = DAUBERY_PICTURE_FIXTURES;

// Lets a unique_ptr free a buffer through DisposePolyBuf instead of delete. The unique_ptr does
// not call it for null.
struct Deleter {
    void operator()(PolyBuf* data) const { DisposePolyBuf(data); }
};
using Data = std::unique_ptr<PolyBuf, Deleter>;

// Writes the low byte first, as WAVE and Flash files expect: 0x1234 becomes 34 12.
void put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

// A mono 16-bit WAVE file of `frames` samples at 22050 Hz.
std::string waveFile(uint32_t frames) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 header bytes plus the samples, less 8.
    // For 100 frames that is 236.
    put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    // The first 1 marks plain PCM, the second is the channel count.
    put16(out, 1);
    put16(out, 1);
    put32(out, 22050);
    // Bytes per second: 22050 frames of 2 bytes each.
    put32(out, 44100);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, frames * 2);
    // A sawtooth that repeats every 50 samples and runs from -15000 to 14400, within the 16-bit
    // range.
    for (uint32_t i = 0; i < frames; ++i)
        put16(out, uint16_t(int16_t((i % 50) * 600 - 15000)));
    return out;
}

// An uncompressed Flash movie's header framing 550 x 400 pixels: 15-bit
// fields 0, 11000, 0 and 8000 twips.
std::string swfFile() {
    std::vector<uint32_t> fields = {0, 11000, 0, 8000};
    std::vector<bool> bits;
    // The rectangle opens with a 5-bit field that gives the width of the four fields after it,
    // here 15.
    for (int i = 4; i >= 0; --i)
        bits.push_back((15 >> i) & 1);
    for (uint32_t f : fields)
        for (int i = 14; i >= 0; --i)
            bits.push_back((f >> i) & 1);
    // 5 + 4 x 15 = 65 bits, rounded up to 9 bytes; the 7 bits left over stay zero.
    std::string rect((bits.size() + 7) / 8, '\0');
    // Bits fill each byte from the highest down, so bit 0 lands on 0x80 of the first byte.
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) rect[i / 8] = char(rect[i / 8] | (0x80 >> (i % 8)));
    std::string out = "FWS";
    out += char(6);
    // The whole file's length: 8 header bytes, 9 for the rectangle and 4 for the frame rate and
    // count, 21 in all.
    put32(out, uint32_t(8 + rect.size() + 4));
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one.
    return out + rect + std::string("\x00\x0C\x01\x00", 4);
}

class ImportMedia : public FileUtilitiesTest {
  protected:
    std::string copyPicture(const std::string& fixture, const std::string& name) {
        fs::copy_file(kPictures + "/" + fixture, tree.root() / name);
        return name;
    }
    int32_t import(uint32_t type, const std::string& name, Data* out) {
        // A pointer that is neither null nor valid, so a null result afterwards shows that
        // ImportMediaFile set it itself.
        PolyBuf* data = reinterpret_cast<PolyBuf*>(1);
        // The outputs are cleared before each call, so no value from an earlier import can satisfy
        // a check.
        bounds = {};
        size = 0;
        text = tString("", 0);
        const int32_t status = ImportMediaFile(&data, type, spec(name), &bounds, &size, &text,
                                               nullptr);
        // Takes ownership of the new buffer and frees the one from an earlier import.
        out->reset(data);
        return status;
    }
    dcRect bounds{};
    uint32_t size = 0;
    tString text;
};

TEST_F(ImportMedia, PhotosByTypeAndByNameEnding) {
    const struct {
        const char* fixture;
        const char* name;
        const char* type;
    } cases[] = {
        {"garden.jpg", "garden.jpg", "JPEG"}, {"garden.bmp", "garden.bmp", "BMPf"},
        {"garden.gif", "garden.gif", "GIFf"}, {"garden.jpg", "PHOTO.JPG", ""},
        {"garden.jpg", "photo.jpeg", ""},     {"garden.bmp", "Drawing.BMP", ""},
    };
    for (const auto& c : cases) {
        copyPicture(c.fixture, c.name);
        Data data;
        ASSERT_EQ(import(code4(c.type), c.name, &data), 0) << c.name;
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(bounds, (dcRect{0, 0, 48, 32})) << c.name;
        // The data is an image record that still carries a compressed picture, not bare pixels.
        EXPECT_NE(bmImageRecordCodec(data->address(), size), bmImageCodec::None) << c.name;
        // Ends the access that address() began, before the buffer is freed.
        data->endAccess();
        fs::remove(tree.root() / c.name);
    }
    EXPECT_EQ(media.dialogs, 0);
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ImportMedia, AnUnknownEndingShowsTheDialogAndGivesNoData) {
    // A GIF is imported by its type code but not by its ending, so garden.gif belongs here. "ab"
    // is too short to hold an ending with its dot.
    for (const char* name : {"garden.gif", "photo.png", "ab", "noending"}) {
        tree.write(name, "whatever");
        Data data;
        // The status is 0 although nothing was imported, so a caller has to look at the data as
        // well.
        EXPECT_EQ(import(0, name, &data), 0) << name;
        EXPECT_FALSE(data) << name;
    }
    EXPECT_EQ(media.dialogs, 4);
    // Text and raw sample files give nothing, without the dialog.
    for (const char* name : {"notes.txt", "raw.PCM"}) {
        tree.write(name, "whatever");
        Data data;
        EXPECT_EQ(import(0, name, &data), kImportNoData) << name;
        EXPECT_FALSE(data);
    }
    EXPECT_EQ(media.dialogs, 4);
    // A type that cannot be imported gives nothing and shows nothing.
    Data data;
    EXPECT_EQ(import(code4("TEXT"), "notes.txt", &data), 0);
    EXPECT_FALSE(data);
}

TEST_F(ImportMedia, APictureThatCannotBeReadGivesNoData) {
    tree.write("broken.jpg", "not a picture at all");
    Data data;
    EXPECT_EQ(import(code4("JPEG"), "broken.jpg", &data), kImportNoData);
    EXPECT_FALSE(data);
    // A missing file gives the same status as an unreadable picture.
    EXPECT_EQ(import(code4("PICT"), "missing.pict", &data), kImportNoData);
}

TEST_F(ImportMedia, SoundsBecomeTheSoundContainer) {
    tree.write("tune.wav", waveFile(2000));
    Data data;
    // By its ending: the WAVE reader at once.
    ASSERT_EQ(import(0, "tune.wav", &data), 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::memcmp(data->address(), "QRVK", 4), 0);
    data->endAccess();
    // The direct route does not go through the media services, so no export was recorded.
    EXPECT_TRUE(media.exported.empty());
    // By its type: through a temporary AIFF file, removed again.
    ASSERT_EQ(import(code4("WAVE"), "tune.wav", &data), 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::memcmp(data->address(), "QRVK", 4), 0);
    data->endAccess();
    ASSERT_EQ(media.exported.size(), 1u);
    const fs::path aiff = media.exported[0];
    EXPECT_EQ(aiff.parent_path(), tree.root() / ".cache/daubery/Temporary Items");
    // The path was recorded by the double during the export; the file itself must be gone once the
    // import returns.
    EXPECT_FALSE(fs::exists(aiff));
    // An AIFF file read by its ending.
    fs::create_directories(tree.root() / "kept");
    const fileSpec kept = spec("kept/tune.aif");
    {
        // Creates an empty file and closes it at once, before the export writes to it.
        std::ofstream(kept.path());
    }
    ASSERT_EQ(media.ExportSoundToAIFF(spec("tune.wav"), kept, nullptr), 0);
    ASSERT_EQ(import(0, "kept/tune.aif", &data), 0);
    EXPECT_TRUE(data);
}

TEST_F(ImportMedia, ASoundThatFailsReportsWhy) {
    tree.write("tune.wav", waveFile(100));
    // The double records the path and then fails, and the import must hand this code on unchanged.
    media.exportFailure = -39;
    Data data;
    EXPECT_EQ(import(code4("Mp3 "), "tune.wav", &data), -39);
    EXPECT_FALSE(data);
    // The temporary file is removed after a failed export too.
    EXPECT_FALSE(fs::exists(media.exported.at(0)));
    // Not a sound: the reader's code becomes the text.
    tree.write("noise.wav", "RIFF but nothing more");
    EXPECT_EQ(import(0, "noise.wav", &data), kImportNoData);
    EXPECT_STREQ(text.c_str(), "AudioErrorStrings.UnknownFileFormat");
    // A file that cannot be read at all.
    EXPECT_EQ(import(0, "missing.wav", &data), kImportNoData);
    EXPECT_STREQ(text.c_str(), "FileStrings.CantOpenFile_NoAccess");
}

TEST_F(ImportMedia, AudioErrorTexts) {
    // Each case gives the code passed in, the text expected and the code left behind. Code 4 is
    // reset to 0, while code 12 leaves both the message and the code as they were.
    const struct {
        uint16_t code;
        const char* text;
        uint16_t after;
    } cases[] = {
        {0, "ImportExport.InternalError", 0},
        {1, "AudioErrorStrings.UnknownFileFormat", 1},
        {4, "", 0},
        {8, "", 8},
        {11, "AudioErrorStrings.UnknownFileFormat", 11},
        {12, "unchanged", 12},
    };
    for (const auto& c : cases) {
        uint16_t code = c.code;
        tString message("unchanged", 0);
        SetAudioErrorText(&code, spec("song.aif"), &message);
        EXPECT_STREQ(message.c_str(), c.text) << c.code;
        EXPECT_EQ(code, c.after) << c.code;
    }
}

TEST_F(ImportMedia, SupportedAudioTypesAreNoneWhenTheSoundLayerCannotTell) {
    EXPECT_EQ(GetSupportedAudioFileTypes(),
              (std::vector<uint32_t>{code4("WAVE"), code4("AIFF"), code4("AIFC"), code4("FLAC"),
                                     code4("OggS"), code4("Mp3 "), code4("MPG3")}));
    // The exception must not reach the caller; it turns into an empty list.
    media.typesThrow = true;
    EXPECT_TRUE(GetSupportedAudioFileTypes().empty());
}

TEST_F(ImportMedia, FlashMoviesComeWholeWithTheirBounds) {
    const std::string swf = swfFile();
    tree.write("star.swf", swf);
    // Runs once by the type code and once by the ending, with the same result expected.
    for (uint32_t type : {code4("SWFL"), 0u}) {
        Data data;
        ASSERT_EQ(import(type, "star.swf", &data), 0);
        ASSERT_TRUE(data);
        EXPECT_EQ(size, swf.size());
        EXPECT_EQ(std::memcmp(data->address(), swf.data(), swf.size()), 0);
        data->endAccess();
        // A twip is a twentieth of a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
        EXPECT_EQ(bounds, (dcRect{0, 0, 550, 400}));
    }
}

TEST_F(ImportMedia, MoviesAreCheckedByTheMovieLayer) {
    std::vector<plat::SurfaceRef> frames;
    for (int i = 0; i < 3; ++i) {
        plat::SurfaceRef s = plat::Surface::create(32, 16, 32);
        // Each frame has one flat colour, with red at 0, 60 and 120 in turn.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                s->setPixel(x, y, s->valueOf({uint8_t(60 * i), 120, 200}));
        frames.push_back(s);
    }
    std::vector<uint8_t> movie;
    ASSERT_EQ(plat::writeMovie(frames, 10, plat::MovieCodec::Mpeg4, &movie), 0);
    tree.write("clip.mov", std::string(movie.begin(), movie.end()));
    Data data;
    ASSERT_EQ(import(code4("MooV"), "clip.mov", &data), 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(bounds, (dcRect{0, 0, 32, 16}));
    EXPECT_EQ(size, movie.size());
    data.reset();
    tree.write("fake.mov", "no movie in here");
    // The type code alone is not believed: bytes that hold no movie give an error, no data and a
    // message.
    EXPECT_NE(import(code4("mpg4"), "fake.mov", &data), 0);
    EXPECT_FALSE(data);
    EXPECT_FALSE(std::string(text.c_str()).empty());
}

} // namespace
} // namespace filestest
