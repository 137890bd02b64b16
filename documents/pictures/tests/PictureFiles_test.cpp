/*
 * Runs picture import, export and preview on real files and compares the pixels. A file is
 * imported into a record handle, the record is turned into a 32-bit surface, and that surface is
 * held against a golden picture, a picture computed in the test or what another program reads from
 * the exported file. The fixture swaps in a media double for each test and puts the previous
 * services back afterwards, and files made on the way go into a temporary folder. Refusals are
 * checked by their codes, by the alerts shown and by what is left on disk.
 */
#include "documents/pictures/MediaServices.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/pictures/PictureSurfaces.h"
#include "documents/pictures/tests/PictureFixture.h"
#include "framework/bitmaps/bmRecord.h"
#include "platform/core/SafeFile.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/tests/GoldenImage.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImageScale.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"
#include "platform/print/Spawner.h"

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace pictures_test {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

const std::string kFixtures = DAUBERY_PICTURE_FIXTURES;

// The media layer's double: a destination check that can refuse.
struct FakeMedia : Pictorion::RPictureMediaServices {
    // The answer given to each destination check: 0 lets the export go on, and the tests use 1 to
    // refuse it.
    int32_t refuse = 0;
    // Counts the calls, so that a test can tell whether an export was turned down before its
    // destination was looked at.
    int checks = 0;
    int32_t exportCheckOutputFile(const fileSpec&) override {
        ++checks;
        return refuse;
    }
};

class PictureFiles : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        // The services are one setting shared by the whole program, so the previous ones are kept
        // here for TearDown.
        previousMedia = Pictorion::SetPictureMediaServices(&media);
    }
    void TearDown() override {
        // This must come before the fixture is destroyed: media is its member, and the shared
        // setting would otherwise point at a dead object.
        Pictorion::SetPictureMediaServices(previousMedia);
        PictureTest::TearDown();
    }
    fileSpec spec(const fs::path& p) { return fileSpec(p.c_str(), fileEncodingPOSIX); }
    // NULL when the file cannot be read within 64 MiB (1 << 26 bytes). The decoder gets the kind
    // judged from both the bytes and the file's name; its status is not passed on, so callers
    // assert the surface instead.
    static plat::SurfaceRef decodeFile(const fs::path& p) {
        Bytes b;
        plat::SurfaceRef s;
        if (plat::readWholeFile(p, 1 << 26, &b) != plat::kStatusOK) return nullptr;
        plat::decodeImage(b, plat::imageKindOf(b, p.filename().string()), &s);
        return s;
    }
    // The file read by an independent reader and saved as a PNG: Pillow,
    // or GraphicsMagick for PICT files.
    plat::SurfaceRef readIndependently(const fs::path& file) {
        // The whole file name, extension included, goes into the new name, so fit-garden.gif and
        // fit-garden.tif do not write over each other's PNG.
        const fs::path png = folder / (file.filename().string() + ".independent.png");
        std::vector<std::string> argv;
        if (file.extension() == ".pict")
            argv = {"gm", "convert", file.string(), "png24:" + png.string()};
        else
            argv = {"/usr/bin/python3", "-c",
                    "import sys\nfrom PIL import Image\n"
                    "Image.open(sys.argv[1]).convert('RGBA').save(sys.argv[2])",
                    file.string(), png.string()};
        const plat::SpawnResult r = plat::systemSpawner().run(argv);
        // A failed run does not stop the test here; the message names the program and the file,
        // and the caller's assertion on the surface ends the test.
        EXPECT_EQ(r.exitCode, 0) << argv[0] << " could not read " << file;
        return decodeFile(png);
    }
    // Draws a record into a new port of its size.
    uint16_t portWith(memObject* record, int16_t w, int16_t h) {
        const uint16_t p = port(w, h);
        // With a port the decoder has no new record to hand back, so NULL is expected here.
        // Whether the picture was drawn shows later, when the exported port is compared with the
        // record.
        EXPECT_FALSE(DecodeImageHandle(record, p, {0, 0, w, h}));
        return p;
    }

    FakeMedia media;
    Pictorion::RPictureMediaServices* previousMedia = nullptr;
    plat::testing::TempFolder folder;
};

// With `colourOnly` the stored (premultiplied) colours alone are compared:
// formats without alpha keep the picture over black.
::testing::AssertionResult near(const plat::Surface& a, const plat::Surface& b, int tolerance,
                                bool colourOnly = false) {
    // The sizes must agree first, as the loops below index both surfaces by the width and height
    // of the first.
    if (a.width() != b.width() || a.height() != b.height())
        return ::testing::AssertionFailure() << "sizes differ";
    long worst = 0;
    int wx = 0, wy = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = colourOnly ? 1 : 0; c < 4; ++c) {
                // Four bytes a pixel with alpha at offset 0, which is why colourOnly starts at 1.
                // For x = 2 and c = 1 the byte read is 4 * 2 + 1 = 9.
                const long d = std::labs(long(a.row(y)[4 * x + c]) - long(b.row(y)[4 * x + c]));
                // Only a strictly larger difference moves the place, so the message names the
                // first pixel, row by row, that reaches the worst value.
                if (d > worst) worst = d, wx = x, wy = y;
            }
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs by up to " << worst << " at " << wx << ","
                                         << wy << ": " << std::hex << a.pixel(wx, wy) << " against "
                                         << b.pixel(wx, wy);
}

// Each photo imported in the four modes decodes to the mode's golden
// picture, exports back in its own format, and opens in an independent
// reader showing the same picture.
TEST_F(PictureFiles, PhotosImportInEveryModeAndExportBack) {
    // A tolerance of 0 sends the import to matchesGolden, a higher one to near. JPEG gets 24 both
    // ways because it loses detail when the photo is stored and again when it is exported.
    const struct {
        const char* file;
        uint32_t format;
        int tolerance;       // against the golden picture
        int exportTolerance; // of the exported file against the import
        bool alpha;          // the format keeps alpha
    } photos[] = {
        {"garden.png", kExportPNG, 0, 0, true},
        {"garden.bmp", kExportBMP, 0, 0, false},
        // Scaled pictures hold more than 256 colours: the palette's.
        {"garden.gif", kExportGIF, 0, 8, true},
        {"garden.tif", kExportTIFF, 0, 0, true},
        {"garden.jpg", kExportJPEG, 24, 24, false},
    };
    // There is one golden picture for each mode and not for each format, so the five photos must
    // all come out as the same picture.
    const struct {
        int16_t mode;
        const char* golden;
    } modes[] = {{kPictureStretch, "stretch"},
                 {kPictureFit, "fit"},
                 {kPictureCenter, "center"},
                 {kPictureTile, "tile"}};
    const dcRect target{0, 0, 120, 100};
    for (const auto& photo : photos) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(photo.file) + " " + m.golden);
            dcRect natural, placed;
            uint32_t size = 0;
            // The true after the size allows enlarging, and the 0 stands for no background port.
            // The last argument is true here, unlike in PlacesByMode, where false gives a raw
            // record.
            memObject* record = keep(ImportPictureFile(spec(kFixtures + "/" + photo.file), &size,
                                                       true, &natural, target, &placed, m.mode,
                                                       0, true));
            ASSERT_TRUE(record);
            EXPECT_EQ(size, memGetHandleSize(record));
            // The natural rectangle is the photo's own size, whatever the mode and the target.
            EXPECT_EQ(natural, (dcRect{0, 0, 48, 32}));
            plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(record);
            ASSERT_TRUE(got);
            const std::string golden = kFixtures + "/import-" + m.golden + ".png";
            if (photo.tolerance == 0) {
                EXPECT_TRUE(plat::testing::matchesGolden(*got, golden));
            } else {
                plat::SurfaceRef want = decodeFile(golden);
                ASSERT_TRUE(want);
                EXPECT_TRUE(near(*got, *want, photo.tolerance));
            }
            // Back out in the photo's own format, read by another program.
            const uint16_t p = portWith(record, 120, 100);
            // The mode in front keeps the four exports of a photo apart, and the photo's extension
            // stays at the end for the programs that read the file.
            const fs::path out = folder / (std::string(m.golden) + "-" + photo.file);
            // Source and destination are the same rectangle, so no scaling adds to the difference
            // measured below.
            ASSERT_EQ(ExportPortToFile(p, target, target, spec(out), photo.format), 0);
            plat::SurfaceRef independent = readIndependently(out);
            ASSERT_TRUE(independent);
            // GIF keeps only clear or opaque: the margins are clear.
            EXPECT_TRUE(near(*independent, *got, photo.exportTolerance, !photo.alpha));
        }
    }
}

TEST_F(PictureFiles, PlacesByMode) {
    const fs::path photo = kFixtures + "/garden.png";
    // The photo is 48 x 32. Fitted into 120 x 100 it grows by 120 / 48 = 2.5 to 120 x 80, leaving
    // 10 above and below. Unscaled, its margins are (120 - 48) / 2 = 36 and (100 - 32) / 2 = 34.
    // In 24 x 32 it is halved to 24 x 16, with 8 above and below.
    const struct {
        int16_t mode;
        bool scale;
        dcRect target, placed;
    } cases[] = {
        {kPictureStretch, false, {10, 10, 130, 110}, {10, 10, 130, 110}},
        {kPictureFit, true, {0, 0, 120, 100}, {0, 10, 120, 90}},
        {kPictureFit, false, {0, 0, 120, 100}, {36, 34, 84, 66}}, // no enlarging
        {kPictureCenter, false, {0, 0, 120, 100}, {36, 34, 84, 66}},
        {kPictureCenter, false, {0, 0, 24, 32}, {0, 8, 24, 24}},  // too large: fitted
        {kPictureTile, false, {0, 0, 24, 16}, {0, 0, 24, 16}},
    };
    for (const auto& c : cases) {
        dcRect placed;
        memObject* r = keep(ImportPictureFile(spec(photo), nullptr, c.scale, nullptr, c.target,
                                              &placed, c.mode, 0, false));
        ASSERT_TRUE(r);
        EXPECT_EQ(placed, c.placed) << c.mode << " scale " << c.scale;
        // Uncompressed: a raw 32-bit record of the target's size.
        const auto* b = static_cast<const uint8_t*>(memDerefHandle(r));
        // The format word follows three 16-bit fields (width, height and row bytes), hence offset
        // 6.
        EXPECT_EQ(bmCompression(bmRead16(b + 6)), bmCompressNone);
        // The record spans the target and not just the placed part: the unenlarged fit places 48
        // columns, yet its record is 120 wide.
        EXPECT_EQ(bmRead16(b), c.target.right - c.target.left);
    }
}

TEST_F(PictureFiles, ALargePictureTilesInQuarters) {
    // 640 x 480 in four coloured quarters.
    plat::SurfaceRef big = plat::Surface::create(640, 480, 32);
    // In the order top left, top right, bottom left, bottom right. The index adds 2 for the lower
    // half and 1 for the right half, so the pixel at 400, 300 takes entry 3.
    const uint32_t quarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            big->setPixel(x, y, quarters[(y >= 240) * 2 + (x >= 320)]);
    Bytes png;
    ASSERT_EQ(plat::encodePng(*big, {}, &png), plat::kStatusOK);
    const fs::path file = folder / "big.png";
    ASSERT_EQ(plat::writeFileSafely(file, png), plat::kStatusOK);
    memObject* r = keep(ImportPictureFile(spec(file), nullptr, false, nullptr, {0, 0, 640, 480},
                                          nullptr, kPictureTile, 0, false));
    plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(r);
    ASSERT_TRUE(got);
    // Tiles of 160 x 120, each the whole picture scaled down.
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            // A quarter of a tile is 80 x 60, and the samples are taken at the quarters' centres,
            // such as 40, 30, away from the edges where scaling may blend two colours.
            EXPECT_EQ(got->pixel(tx * 160 + 40, ty * 120 + 30), quarters[0]);
            EXPECT_EQ(got->pixel(tx * 160 + 120, ty * 120 + 30), quarters[1]);
            EXPECT_EQ(got->pixel(tx * 160 + 40, ty * 120 + 90), quarters[2]);
            EXPECT_EQ(got->pixel(tx * 160 + 120, ty * 120 + 90), quarters[3]);
        }
}

// A photo far larger than the canvas is decoded at a smaller scale; what is
// placed looks as the full picture shrunk into the same place does (its
// soft detail: a sharp edge may land a pixel apart).
TEST_F(PictureFiles, ALargeJpegImportsAsTheFullPictureShrunk) {
    plat::SurfaceRef photo = plat::Surface::create(1600, 1200, 32);
    // Smooth ramps and a slow wave, with no sharp edges. The wave runs from 28 to 228 and the
    // ramps stop at 254, so each component fits its byte without wrapping.
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            photo->setPixel(x, y,
                            plat::packARGB({uint8_t(x * 255 / 1600), uint8_t(y * 255 / 1200),
                                            uint8_t(128 + 100 * std::sin(x * 0.01 + y * 0.02))}));
    Bytes jpeg;
    ASSERT_EQ(plat::encodeJpeg(*photo, 90, &jpeg), plat::kStatusOK);
    const fs::path file = folder / "photo.jpg";
    ASSERT_EQ(plat::writeFileSafely(file, jpeg), plat::kStatusOK);
    plat::SurfaceRef full;
    // The reference is decoded from the same JPEG and not taken from the drawn photo, so the loss
    // of the coding is in both pictures and the tolerance below is left for the scaling.
    ASSERT_EQ(plat::decodeJpeg(jpeg, &full), plat::kStatusOK);

    // Fit is bound by the width (300 / 1600 = 0.1875, giving 300 x 225), and stretch changes the
    // proportions. Center finds the photo too large and fits it by the height: 300 / 1200 = 0.25
    // gives 400 x 300.
    const struct {
        int16_t mode;
        dcRect target;
    } cases[] = {
        {kPictureFit, {0, 0, 300, 240}},
        {kPictureStretch, {0, 0, 220, 300}},
        {kPictureCenter, {0, 0, 410, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dcRect natural, placed;
        memObject* r = keep(ImportPictureFile(spec(file), nullptr, true, &natural, c.target,
                                              &placed, c.mode, 0, false));
        plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(r);
        ASSERT_TRUE(got);
        // Decoding at a smaller scale must not show here: the caller still learns the full size of
        // the photo.
        EXPECT_EQ(natural, (dcRect{0, 0, 1600, 1200}));
        plat::SurfaceRef want = plat::Surface::create(got->width(), got->height(), 32);
        // The reference uses the rectangle the import reported, so this test judges the pixels,
        // while PlacesByMode judges the placing.
        plat::drawScaled(*full, *want, rectToPlat(placed), want->bounds());
        EXPECT_TRUE(near(*got, *want, 8));
    }
}

TEST_F(PictureFiles, TheBackgroundPortShowsThroughClearParts) {
    plat::SurfaceRef clear = plat::Surface::create(4, 4, 32);
    // The one opaque pixel of the picture; the other fifteen stay clear.
    clear->setPixel(1, 1, 0xFFFF0000);
    Bytes png;
    ASSERT_EQ(plat::encodePng(*clear, {}, &png), plat::kStatusOK);
    const fs::path file = folder / "clear.png";
    ASSERT_EQ(plat::writeFileSafely(file, png), plat::kStatusOK);
    const uint16_t back = port(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            pixels(back).setPixel(x, y, 0xFF00FF00);
    // The target is 4 x 4 like the picture, so nothing is scaled and each pixel keeps its place in
    // the record.
    memObject* r = keep(ImportPictureFile(spec(file), nullptr, false, nullptr, {8, 8, 12, 12},
                                          nullptr, kPictureCenter, back, false));
    plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(r);
    ASSERT_TRUE(got);
    // A clear pixel takes the green of the port, and the opaque one covers it.
    EXPECT_EQ(got->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(got->pixel(1, 1), 0xFFFF0000u);
}

TEST_F(PictureFiles, FilesThatCannotBeImportedSayWhy) {
    const fs::path text = folder / "notes.txt";
    plat::writeFileSafely(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    Bytes damaged;
    plat::readWholeFile(kFixtures + "/garden.png", 1 << 20, &damaged);
    // The first half keeps the PNG signature, so the file is still known as a picture but its data
    // ends early. That is why it is reported as invalid, while the text file gets the other
    // message.
    damaged.resize(damaged.size() / 2);
    const fs::path cut = folder / "cut.png";
    plat::writeFileSafely(cut, damaged);
    const struct {
        fs::path file;
        const char* key;
    } cases[] = {
        {folder / "missing.png", "CantOpenFile_NoAccess"},
        {text, "CantOpenFile_NoAccess"},
        {cut, "CantImportFile_Invalid"},
        // Declares 38 million pixels in 138 bytes: refused from its header.
        {fs::path(DAUBERY_BAD_IMAGE_FIXTURES) / "tall-empty.jpg", "CantImportFile_Invalid"},
    };
    // Kinds that are recognised but not imported. The PICT is all zeros, so only its name tells
    // what it is; the others begin with the signatures of their formats.
    std::vector<std::pair<fs::path, Bytes>> unread = {
        {folder / "old.pict", Bytes(600, 0)},
        {folder / "a.pdf", {'%', 'P', 'D', 'F', '-', '1'}},
        {folder / "a.psd", {'8', 'B', 'P', 'S', 0, 1}},
        {folder / "a.sgi", {0x01, 0xDA, 0, 1}},
    };
    for (const auto& [file, bytes] : unread)
        plat::writeFileSafely(file, bytes);
    auto check = [&](const fs::path& file, const char* key) {
        // Emptied for each file, so the count below covers this import alone.
        alerts.texts.clear();
        EXPECT_FALSE(ImportPictureFile(spec(file), nullptr, false, nullptr, {0, 0, 10, 10},
                                       nullptr, kPictureFit, 0, true))
            << file;
        // An assertion that fails in this lambda leaves the lambda only, and the loops go on with
        // the next file.
        ASSERT_EQ(alerts.texts.size(), 1u) << file;
        // Finding the text at position 0 is a test for how the alert begins.
        EXPECT_EQ(alerts.texts[0].rfind("4 ", 0), 0u) << "alert kind 4";
        EXPECT_NE(alerts.texts[0].find(key), std::string::npos) << alerts.texts[0];
        EXPECT_FALSE(ImportPictureFileAsJPEG(spec(file), nullptr, nullptr));
    };
    for (const auto& c : cases)
        check(c.file, c.key);
    for (const auto& [file, bytes] : unread)
        check(file, "CantImportFile_Invalid");
    // The list was last emptied for the last file, whose one alert came from ImportPictureFile; a
    // second would have come from the JPEG form called after it.
    EXPECT_EQ(alerts.texts.size(), 1u); // the JPEG form shows none
}

TEST_F(PictureFiles, TheWholePictureAsALosslessRecord) {
    dcRect bounds;
    uint32_t size = 0;
    memObject* r =
        keep(ImportPictureFileAsJPEG(spec(kFixtures + "/garden.bmp"), &size, &bounds));
    ASSERT_TRUE(r);
    EXPECT_EQ(bounds, (dcRect{0, 0, 48, 32}));
    EXPECT_EQ(size, memGetHandleSize(r));
    plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(r);
    // The BMP is compared with the PNG of the same photo at tolerance 0, so neither the reading
    // nor the record may change a single component.
    plat::SurfaceRef want = decodeFile(kFixtures + "/garden.png");
    ASSERT_TRUE(got && want);
    EXPECT_TRUE(near(*got, *want, 0));
}

TEST_F(PictureFiles, ExportCodesAndNothingWrittenOnRefusal) {
    const uint16_t p = port(10, 10);
    const fs::path out = folder / "out.img";
    const dcRect r{0, 0, 10, 10};
    EXPECT_EQ(ExportPortToFile(p, r, r, spec(out), 0x4A504732 /* 'JPG2' */), kExportUnknownFormat);
    // The format is refused before the media services are asked about the destination.
    EXPECT_EQ(media.checks, 0);
    EXPECT_EQ(ExportPortToFile(0, r, r, spec(out), kExportPNG), kExportNoArguments);
    EXPECT_EQ(ExportPortToFile(p, r, r, fileSpec(), kExportPNG), kExportNoArguments);
    media.refuse = 1;
    EXPECT_EQ(ExportPortToFile(p, r, r, spec(out), kExportPNG), kExportFailed);
    EXPECT_EQ(ExportPortToFile(p, r, {0, 0, 0, 0}, spec(out), kExportPNG), kExportFailed);
    EXPECT_FALSE(fs::exists(out));
    media.refuse = 0;
    // The services now allow the file, so the failure comes from the empty destination alone.
    EXPECT_EQ(ExportPortToFile(p, r, {0, 0, 0, 0}, spec(out), kExportPNG), kExportFailed);
    EXPECT_FALSE(fs::exists(out));
    // Scaled on the way: the destination's size is the file's.
    EXPECT_EQ(ExportPortToFile(p, r, {0, 0, 30, 20}, spec(out), kExportPNG), 0);
    plat::SurfaceRef file = decodeFile(out);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), 30);
    EXPECT_EQ(file->height(), 20);
}

TEST_F(PictureFiles, AFailingExportKeepsTheOldFile) {
    const fs::path out = folder / "keep.bmp";
    const Bytes old = {'o', 'l', 'd'};
    ASSERT_EQ(plat::writeFileSafely(out, old), plat::kStatusOK);
    // A picture too wide for PICT fails before anything is written.
    const uint16_t wide = port(9000, 1);
    EXPECT_EQ(ExportPortToFile(wide, {0, 0, 9000, 1}, {0, 0, 9000, 1}, spec(out), kExportPICT),
              kExportFailed);
    // A write the system refuses half-way (the file-size limit).
    const uint16_t p = port(200, 200);
    struct rlimit before;
    // The size limit and the signal's handling belong to the whole process, so both are saved to
    // be put back.
    getrlimit(RLIMIT_FSIZE, &before);
    struct sigaction ignore{}, previous{};
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the export can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges. Even at 3 bytes a pixel the 200 x 200 picture needs 120,000 bytes, far
    // beyond 4,096.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const int32_t result =
        ExportPortToFile(p, {0, 0, 200, 200}, {0, 0, 200, 200}, spec(out), kExportBMP);
    // Both are put back before the first check, so that neither a failure report nor later tests
    // run under the small limit.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_NE(result, 0);
    Bytes now;
    ASSERT_EQ(plat::readWholeFile(out, 1 << 20, &now), plat::kStatusOK);
    // The old contents must survive whole, neither cut short nor partly replaced.
    EXPECT_EQ(now, old);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST_F(PictureFiles, PictExportsOpenInAnotherProgram) {
    // Unpacked rows, and packed ones on each side of the row-length
    // byte's limit.
    for (int16_t w : {3, 7, 66, 67, 100}) {
        const uint16_t p = port(w, 5);
        // Red changes with each column, green with each row and blue not at all, so shifted rows
        // or swapped components show up at tolerance 0. The highest values, 99 * 2 = 198 and 4 *
        // 50 = 200, fit a byte.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x)
                pixels(p).setPixel(x, y, plat::packARGB({uint8_t(x * 2), uint8_t(y * 50), 200}));
        // The .pict extension is what sends the file to GraphicsMagick in readIndependently.
        const fs::path out = folder / ("w" + std::to_string(w) + ".pict");
        ASSERT_EQ(ExportPortToFile(p, {0, 0, w, 5}, {0, 0, w, 5}, spec(out), kExportPICT), 0);
        plat::SurfaceRef read = readIndependently(out);
        ASSERT_TRUE(read) << w;
        EXPECT_TRUE(near(*read, pixels(p), 0)) << w;
    }
}

TEST_F(PictureFiles, TiffHandlesBothWays) {
    auto world = plat::GraphicsPort::createOffscreen(6, 4, 32);
    world->surface().setPixel(2, 1, 0xFF102030);
    memObject* tiff = nullptr;
    ASSERT_EQ(ExportGWorldToTIFFHandle(world.get(), &tiff), 0);
    keep(tiff);
    std::unique_ptr<plat::GraphicsPort> fresh;
    // The pointer is empty on entry, so the import makes the port itself, as wide as the picture.
    ASSERT_EQ(ImportTIFFHandle(&fresh, tiff), 0);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->surface().width(), 6);
    EXPECT_EQ(fresh->surface().pixel(2, 1), 0xFF102030u);
    // Into a given world; missing arguments; data that is no TIFF.
    auto given = plat::GraphicsPort::createOffscreen(10, 10, 32);
    // The pixel is found at 2, 1 again although this world was made 10 x 10, so the picture is not
    // stretched to fill it.
    EXPECT_EQ(ImportTIFFHandle(&given, tiff), 0);
    EXPECT_EQ(given->surface().pixel(2, 1), 0xFF102030u);
    EXPECT_EQ(ImportTIFFHandle(nullptr, tiff), -50);
    EXPECT_EQ(ExportGWorldToTIFFHandle(nullptr, &tiff), -50);
    // A TIFF begins with the byte order mark II or MM, which these bytes lack. Any code but 0 will
    // do.
    EXPECT_NE(ImportTIFFHandle(&fresh, handleOf({'n', 'o', 'p', 'e', 0, 0, 0, 0})), 0);
}

TEST_F(PictureFiles, PreviewsInAWindowPort) {
    const uint16_t window = port(64, 48);
    memObject* record =
        keep(ImportPictureFileAsJPEG(spec(kFixtures + "/garden.png"), nullptr, nullptr));
    // No record: the target is white.
    EXPECT_EQ(PlaceImageRecord(nullptr, window, {}, {0, 0, 32, 24}, {0, 0, 640, 480},
                               kPictureCenter, nullptr),
              0);
    EXPECT_EQ(pixels(window).pixel(5, 5), 0xFFFFFFFFu);
    // Centred at its size scaled as the target is to the window (a tenth):
    // 48 x 32 becomes 4 x 3 in the middle of white.
    const uint16_t before = dcGetPort();
    // The target is the lower right quarter of the port, 32 of the window's 320 wide: 48 and 32
    // become 4.8 and 3.2, cut to 4 and 3.
    EXPECT_EQ(PlaceImageRecord(record, window, {0, 0, 48, 32}, {32, 24, 64, 48},
                               {0, 0, 320, 240}, kPictureCenter, nullptr),
              0);
    // Drawing the preview must leave the caller's current port as it was.
    EXPECT_EQ(dcGetPort(), before);
    EXPECT_EQ(pixels(window).pixel(33, 25), 0xFFFFFFFFu);
    // 48, 36 is the centre of the target, inside the small picture, while 33, 25 above lies by the
    // target's corner in the white margin.
    EXPECT_NE(pixels(window).pixel(48, 36), 0xFFFFFFFFu);
}

} // namespace
} // namespace pictures_test
