/*
 * Compresses small pixel maps into record handles, checks the header bytes, then decodes the
 * records into ports, surfaces, images or new records and compares pixels. Raw records start their
 * pixels at byte 8, while image records hold a codec name there and their compressed data from
 * byte 24. Damaged input is made by editing the bytes of a good record. Further tests join and
 * split records, compose and compare images, and fit rectangles. Handles go through the fixture's
 * keep unless something else takes them over.
 */
#include "documents/pictures/PictureGeometry.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/pictures/PictureSurfaces.h"
#include "documents/pictures/RPictureImageServices.h"
#include "documents/pictures/tests/PictureFixture.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmRecord.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/JpegDecoder.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace pictures_test {
namespace {

using Bytes = std::vector<uint8_t>;

// 23 x 17 (odd sizes: row padding shows), every pixel different, some
// half-transparent and some clear.
plat::SurfaceRef testPicture(bool alpha = true) {
    plat::SurfaceRef s = plat::Surface::create(23, 17, 32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            // The clear columns win over the half-transparent rows: x 0 to 2 is clear in all rows,
            // the rest of rows 0 to 3 has alpha 128, and what remains is opaque. Red and green
            // stay below 256 (22 * 11 = 242, 16 * 15 = 240); the product for blue can pass it and
            // is masked, as 22 * 16 = 352 becomes 96.
            const uint8_t a = !alpha ? 255 : x < 3 ? 0 : y < 4 ? 128 : 255;
            plat::storeStraight(s->row(y) + 4 * x, uint8_t(x * 11), uint8_t(y * 15),
                                uint8_t((x * y) & 255), a);
        }
    return s;
}

// The codec name takes eight bytes from byte 8. The length is bounded because a name that fills
// the field would have no zero after it. This is for image records; in a raw one these bytes are
// pixels.
std::string codecOf(memObject* h) {
    const auto* b = static_cast<const uint8_t*>(memDerefHandle(h));
    return std::string(reinterpret_cast<const char*>(b + 8), strnlen(reinterpret_cast<const char*>(b + 8), 8));
}

using PictureRecords = PictureTest;

TEST_F(PictureRecords, RawQualityGivesAnUncompressedRecordOfThePixelMapsDepth) {
    for (int depth : {32, 16}) {
        plat::SurfaceRef s = plat::Surface::create(5, 3, depth);
        // One red pixel off the first row and column, so that finding it again depends on both the
        // row stride and the pixel size.
        s->setPixel(1, 1, s->valueOf({255, 0, 0}));
        uint32_t size = 0;
        memObject* h = keep(CompressPixMapToJPEG(*s, &size, kPictureRawQuality));
        ASSERT_TRUE(h);
        const Bytes b = bytesOf(h);
        EXPECT_EQ(size, b.size());
        const bmHeader header = bmReadHeader(b.data());
        EXPECT_EQ(bmCompression(header.format), bmCompressNone);
        EXPECT_EQ(bmDepthCode(header.format), depth == 32 ? bmDepth32 : bmDepth16);
        // The row length comes from the header, so any padding after the five pixels is counted
        // too.
        EXPECT_EQ(size, 8u + header.rowBytes * 3u);
        // Pixel 1 of row 1 lies one row and two bytes past the 8-byte header. Full red in five
        // bits is 0x7C00, and bit 15 makes it 0xFC00. After widening, the first pixel, which was
        // never set, must read as opaque black. The handle is dereferenced afresh there because
        // its contents have been replaced.
        if (depth == 16) {
            // Opaque pixels carry bit 15, so that widening keeps them.
            EXPECT_EQ(bmRead16(&b[8 + header.rowBytes + 2]), 0xFC00u);
            EXPECT_EQ(DecompressImageHandle(h, 32), kDecompressImageDone);
            EXPECT_EQ(bmRead32(static_cast<uint8_t*>(memDerefHandle(h)) + 8), 0xFF000000u);
        }
    }
}

TEST_F(PictureRecords, ImageRecordHeadersAndCodecs) {
    // The quality chooses the codec: the lossless value gives png, while the normal one and even 1
    // give jpeg. The picture is opaque, so transparency plays no part in the choice.
    const struct {
        int32_t quality;
        const char* codec;
    } cases[] = {{kPictureLosslessQuality, "png"}, {kPictureNormalQuality, "jpeg"}, {1, "jpeg"}};
    plat::SurfaceRef s = testPicture(false);
    for (const auto& c : cases) {
        uint32_t size = 0;
        memObject* h = keep(CompressPixMapToJPEG(*s, &size, c.quality));
        ASSERT_TRUE(h);
        const Bytes b = bytesOf(h);
        EXPECT_EQ(size, b.size());
        EXPECT_EQ(bmRead16(&b[0]), 23u);
        EXPECT_EQ(bmRead16(&b[2]), 17u);
        EXPECT_EQ(bmRead16(&b[4]), 92u);      // 23 x 4
        EXPECT_EQ(bmRead16(&b[6]), 0x0F04u);  // component, depth code 4
        EXPECT_EQ(codecOf(h), c.codec);
        // Bytes 16 to 19 hold the unpacked size, 92 * 17 = 1564, and bytes 20 to 23 the length of
        // the compressed data, which is what follows the 24 header bytes.
        EXPECT_EQ(bmRead32(&b[16]), 92u * 17);
        EXPECT_EQ(bmRead32(&b[20]), b.size() - 24);
    }
}

TEST_F(PictureRecords, ALosslessRecordReopensEqualPixelForPixelEveryTime) {
    plat::SurfaceRef original = testPicture();
    memObject* h = keep(CompressPixMapToJPEG(*original, nullptr, kPictureLosslessQuality));
    ASSERT_TRUE(h);
    for (int save = 0; save < 3; ++save) {
        plat::SurfaceRef back = Pictorion::pictures::surfaceOfHandle(h);
        ASSERT_TRUE(back);
        // Compares the 92 bytes of pixels in a row and leaves out any padding behind them, whose
        // content does not matter.
        for (int y = 0; y < 17; ++y)
            ASSERT_EQ(std::memcmp(back->row(y), original->row(y), 23 * 4), 0) << "row " << y;
        // Saved again from what was read.
        memObject* again = CompressPixMapToJPEG(*back, nullptr, kPictureLosslessQuality);
        ASSERT_TRUE(again);
        // The kept handle h takes the new record and again is left with the old one, which is
        // freed here. So h stays valid for TearDown, and the next pass reads what this pass saved;
        // a loss in any save would add up and show.
        memExchangeHandles(h, again);
        memFreeHandle(again);
    }
    // The port form: quality 0 is the lossless one.
    const uint16_t p = port(23, 17);
    plat::copyBits(*original, pixels(p), {original->bounds(), original->bounds()});
    memObject* fromPort = keep(CompressPortToJPEG(p, {0, 0, 23, 17}, {0, 0, 23, 17}, nullptr, 0, 32));
    ASSERT_TRUE(fromPort);
    EXPECT_EQ(codecOf(fromPort), "png");
}

TEST_F(PictureRecords, JpegAndPngRecordsDecodeIntoPortsOfEitherDepth) {
    plat::SurfaceRef s = testPicture(false);
    for (int32_t quality : {kPictureLosslessQuality, 1000}) {
        memObject* h = keep(CompressPixMapToJPEG(*s, nullptr, quality));
        Bytes record = bytesOf(h);
        // The codec name must be recognised whatever its case, so the jpeg record is given
        // capitals while the png one stays as written.
        if (quality != kPictureLosslessQuality) std::memcpy(&record[8], "JPEG", 4); // capitals
        for (uint16_t depth : {32, 16}) {
            const uint16_t p = port(23, 17, depth);
            // With a port given, the picture is drawn into it and no record comes back, hence the
            // null.
            EXPECT_EQ(DecodeImageRecordToPort(record.data(), uint32_t(record.size()), p,
                                              {0, 0, 23, 17}, {}),
                      nullptr);
            const plat::RGB got = pixels(p).colorOf(pixels(p).pixel(12, 9));
            const plat::RGB want = s->colorOf(s->pixel(12, 9));
            // A 16-bit port keeps five bits a channel, so values move in steps of about 8. In a
            // 32-bit port png must match exactly and jpeg may be off by 10. The pixel at 12, 9 was
            // stored as red 132, green 135, blue 108.
            const int tolerance = depth == 16 ? 8 : quality == kPictureLosslessQuality ? 0 : 10;
            EXPECT_NEAR(got.r, want.r, tolerance) << quality << " " << depth;
            EXPECT_NEAR(got.g, want.g, tolerance) << quality << " " << depth;
            EXPECT_NEAR(got.b, want.b, tolerance) << quality << " " << depth;
        }
    }
}

// A JPEG record is drawn with the pixels its data decodes to, whether taken
// whole (decoded straight into the drawn record), by a source part, or when
// its header gives another size than its data holds.
TEST_F(PictureRecords, AJpegRecordDrawsItsDecodedPixelsWholeOrInPart) {
    plat::SurfaceRef s = testPicture(false);
    const Bytes record = bytesOf(keep(CompressPixMapToJPEG(*s, nullptr, 700)));
    plat::SurfaceRef decoded;
    // Decodes the data behind the header directly, to get the pixels that the record routes below
    // must reproduce exactly, with no tolerance for jpeg loss.
    ASSERT_EQ(plat::decodeJpeg({record.data() + bmComponentDataOffset,
                                record.size() - bmComponentDataOffset},
                               &decoded),
              plat::kStatusOK);
    Bytes narrower = record;
    // The first header word is the width. It now says 20 while the data still holds 23 columns,
    // and the last case expects all 23 to be drawn.
    bmWrite16(&narrower[0], 20);
    const struct {
        const char* name;
        const Bytes& bytes;
        dcRect source;
        int16_t x, y; // the decoded pixel at the port's 0, 0
    } cases[] = {
        {"whole", record, {}, 0, 0},
        {"source covering it", record, {-4, -4, 40, 40}, 0, 0},
        {"part", record, {5, 6, 23, 17}, 5, 6},
        {"header narrower than its data", narrower, {}, 0, 0},
    };
    for (const auto& c : cases) {
        const uint16_t p = port(23, 17);
        // The target is as large as the part of the picture taken, so nothing is scaled. For the
        // part from 5, 6 that is 18 x 11, and port pixel 0, 0 must equal decoded pixel 5, 6. An
        // empty source means the whole picture, and one reaching past the edges is cut to it.
        const int w = 23 - c.x, h = 17 - c.y;
        EXPECT_EQ(DecodeImageRecordToPort(c.bytes.data(), uint32_t(c.bytes.size()), p,
                                          {0, 0, int16_t(w), int16_t(h)}, c.source),
                  nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixels(p).pixel(x, y), decoded->pixel(x + c.x, y + c.y))
                    << c.name << " " << x << "," << y;
    }
}

TEST_F(PictureRecords, WithoutAPortTheResultComesBackAsARecord) {
    plat::SurfaceRef s = testPicture();
    // A png record gives a png record again, while jpeg and raw input both come back in a form
    // that is not an image record.
    const struct {
        int32_t quality;
        bool expectImageRecord;
    } cases[] = {{kPictureLosslessQuality, true}, {700, false}, {kPictureRawQuality, false}};
    for (const auto& c : cases) {
        memObject* h = keep(CompressPixMapToJPEG(*s, nullptr, c.quality));
        const Bytes record = bytesOf(h);
        // Port 0 asks for a new handle instead of drawing. Its size is that of the target
        // rectangle, 56 - 10 = 46 by 44 - 10 = 34, twice the source each way; the offset of 10
        // adds nothing.
        memObject* out = keep(DecodeImageRecordToPort(record.data(), uint32_t(record.size()), 0,
                                                      {10, 10, 56, 44}, {}));
        ASSERT_TRUE(out) << c.quality;
        const Bytes b = bytesOf(out);
        EXPECT_EQ(bmRead16(&b[0]), 46u);
        EXPECT_EQ(bmRead16(&b[2]), 34u);
        EXPECT_EQ(bmCompression(bmRead16(&b[6])) == bmCompressComponent, c.expectImageRecord);
        if (c.expectImageRecord) {
            EXPECT_EQ(codecOf(out), "png");
        }
    }
    // Only the source part is taken.
    memObject* h = keep(CompressPixMapToJPEG(*s, nullptr, kPictureRawQuality));
    const Bytes record = bytesOf(h);
    memObject* part = keep(
        DecodeImageRecordToPort(record.data(), uint32_t(record.size()), 0, {0, 0, 2, 2}, {5, 6, 7, 8}));
    plat::SurfaceRef got = Pictorion::pictures::surfaceOfHandle(part);
    ASSERT_TRUE(got);
    // The source starts at 5, 6 and is 2 x 2 like the target, so result pixel 1, 1 is source pixel
    // 6, 7.
    EXPECT_EQ(got->pixel(1, 1), s->pixel(6, 7));
}

TEST_F(PictureRecords, DamagedRecordsDecodeToNothing) {
    plat::SurfaceRef s = testPicture(false);
    Bytes png = bytesOf(keep(CompressPixMapToJPEG(*s, nullptr, kPictureLosslessQuality)));
    Bytes pastEnd = png;
    // The data length at byte 20 now claims 2^30 bytes, far more than the record holds.
    bmWrite32(&pastEnd[20], 1u << 30);
    Bytes garbled = png;
    // Byte 40 is 16 bytes into the png data, after its 8-byte signature and the length and type of
    // the first chunk. The data still looks like png at its start, so the failure has to come from
    // the decoder itself.
    for (size_t i = 40; i < garbled.size(); ++i)
        garbled[i] ^= 0x55;
    Bytes unknown = png;
    std::memcpy(&unknown[8], "gif\0", 4);
    const uint16_t p = port(23, 17);
    Pictorion::RPictureImageServices services;
    // The last record is cut to 20 bytes, short of the 24-byte header. Each one is tried both
    // ways: without a port the sign of failure is null, through the service it is a nonzero
    // result.
    for (const Bytes& bad : {pastEnd, garbled, unknown, Bytes(png.begin(), png.begin() + 20)}) {
        EXPECT_FALSE(DecodeImageRecordToPort(bad.data(), uint32_t(bad.size()), 0, {0, 0, 4, 4}, {}));
        EXPECT_NE(services.DecodeImageRecord(handleOf(bad), p, {0, 0, 23, 17}), 0);
    }
    // The undamaged record still decodes into the port that the failed attempts were aimed at.
    EXPECT_EQ(services.DecodeImageRecord(handleOf(png), p, {0, 0, 23, 17}), 0);
    EXPECT_EQ(services.DecodeImageRecord(nullptr, p, {0, 0, 23, 17}), -50);
}

TEST_F(PictureRecords, TheServicesAreInstalledForTheMediaDriver) {
    // The service is shared by the whole program, so the former one is kept and put back at the
    // end of the test.
    Pictorion::RBitmapImageServices* before = Pictorion::InstallPictureImageServices();
    EXPECT_NE(dynamic_cast<Pictorion::RPictureImageServices*>(&Pictorion::GetBitmapImageServices()),
              nullptr);
    const uint16_t p = port(23, 17);
    memObject* h = keep(CompressPixMapToJPEG(*testPicture(false), nullptr, kPictureLosslessQuality));
    EXPECT_EQ(Pictorion::GetBitmapImageServices().DecodeImageRecord(h, p, {0, 0, 23, 17}), 0);
    // testPicture computes the same pixels on each call, so a fresh one can serve as the expected
    // picture.
    EXPECT_EQ(pixels(p).pixel(5, 5), testPicture(false)->pixel(5, 5));
    auto image = Pictorion::GetBitmapImageServices().CreateCGImageFromPort(p);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels->pixel(5, 5), pixels(p).pixel(5, 5));
    // A 16-bit port's image is converted.
    EXPECT_TRUE(CreateCGImageFromPort(port(4, 4, 16)));
    Pictorion::SetBitmapImageServices(before);
}

TEST_F(PictureRecords, ImagesOfRecords) {
    plat::SurfaceRef s = testPicture();
    // This handle is not passed to keep: the true below hands it to the image, and TearDown would
    // free it a second time.
    memObject* h = CompressPixMapToJPEG(*s, nullptr, kPictureLosslessQuality);
    auto image = CreateCGImageFromImageRecord(h, true); // the handle is the image's
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->premultiplied);
    EXPECT_EQ(image->pixels->pixel(10, 10), s->pixel(10, 10));
    memObject* raw = keep(CompressPixMapToJPEG(*s, nullptr, kPictureRawQuality));
    // With false the handle stays the caller's, so it must still be valid once the temporary image
    // is gone.
    EXPECT_EQ(CreateCGImageFromImageRecord(raw, false)->pixels->pixel(2, 2), s->pixel(2, 2));
    EXPECT_TRUE(memIsValidHandle(raw));
    // A raw record recompressed, a compressed one refused.
    memObject* again = keep(RecompressBitmapAsJPEG(raw));
    ASSERT_TRUE(again);
    EXPECT_EQ(codecOf(again), "png");
    EXPECT_FALSE(RecompressBitmapAsJPEG(again));
}

TEST_F(PictureRecords, AttachedRecordsSplitAgain) {
    memObject* first = keep(CompressPixMapToJPEG(*testPicture(), nullptr, kPictureRawQuality));
    memObject* second =
        keep(CompressPixMapToJPEG(*plat::Surface::create(3, 2, 16), nullptr, kPictureRawQuality));
    EXPECT_FALSE(HasAttachedBitmap(first));
    memObject* both = keep(AttachBitmap(first, second));
    ASSERT_TRUE(both);
    EXPECT_TRUE(HasAttachedBitmap(both));
    // The joined record is the first one, four bytes of tag, four of length, then the second. The
    // format word of the first record, at byte 6, carries the flag that tells of it.
    EXPECT_EQ(memGetHandleSize(both), memGetHandleSize(first) + 8 + memGetHandleSize(second));
    EXPECT_EQ(bmRead16(static_cast<uint8_t*>(memDerefHandle(both)) + 6) & bmAttachedFlag,
              bmAttachedFlag);

    // An output that is not asked for is passed as null, and asking for neither gives -50. A split
    // first record equals the original byte for byte, so the attached flag has been cleared again;
    // a raw copy keeps the flag and everything behind it.
    struct Case {
        const char* name;
        bool raw;
        bool askFirst, askSecond;
        int32_t result;
        Bytes wantFirst, wantSecond;
    };
    const Bytes f = bytesOf(first), s = bytesOf(second), all = bytesOf(both);
    const Case cases[] = {
        {"split", false, true, true, 0, f, s},
        {"raw copy and the attached one", true, true, true, 0, all, s},
        {"only the attached", false, false, true, 0, {}, s},
        {"neither", false, false, false, -50, {}, {}},
    };
    for (const Case& c : cases) {
        memObject *a = nullptr, *b = nullptr;
        EXPECT_EQ(CopyBitmapHandle(both, c.askFirst ? &a : nullptr, c.askSecond ? &b : nullptr, c.raw),
                  c.result)
            << c.name;
        // An output left null counts as empty bytes, which lets one comparison cover the cases
        // where nothing is expected.
        EXPECT_EQ(a ? bytesOf(keep(a)) : Bytes{}, c.wantFirst) << c.name;
        EXPECT_EQ(b ? bytesOf(keep(b)) : Bytes{}, c.wantSecond) << c.name;
    }
    // A tag that is not "tBMP", a length past the end: no attached record.
    for (size_t at : {f.size(), f.size() + 4}) {
        Bytes bad = all;
        bad[at] ^= 0xFF;
        memObject* h = handleOf(bad);
        memObject *a = nullptr, *b = nullptr;
        EXPECT_EQ(CopyBitmapHandle(h, &a, &b, false), 0);
        EXPECT_EQ(bytesOf(keep(a)), f);
        EXPECT_FALSE(b);
        EXPECT_FALSE(HasAttachedBitmap(h));
    }
    // A record whose size cannot be computed.
    memObject* broken = handleOf({0, 4, 0, 4, 0, 16, 0x0F, 0x05});
    memObject *a = nullptr, *b = nullptr;
    EXPECT_EQ(CopyBitmapHandle(broken, &a, &b, false), 10851);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(AttachBitmap(broken, second));
}

TEST_F(PictureRecords, ComposedAndDifferenceImages) {
    plat::SurfaceRef base = plat::Surface::create(4, 2, 32), top = plat::Surface::create(2, 1, 32);
    for (int x = 0; x < 4; ++x)
        base->setPixel(x, 0, 0xFF0000FF), base->setPixel(x, 1, 0xFF0000FF);
    top->setPixel(0, 0, 0xFFFF0000);
    top->setPixel(1, 0, 0xFF00FF00);
    memObject* a = keep(CompressPixMapToJPEG(*base, nullptr, kPictureRawQuality));
    memObject* b = keep(CompressPixMapToJPEG(*top, nullptr, kPictureRawQuality));
    // The two-pixel picture lands on the right half of the lower row, mirrored left to right, so
    // red and green change places. The upper row must keep its blue.
    plat::SurfaceRef composed = Pictorion::pictures::surfaceOfHandle(
        keep(ComposeFlippedImages(a, b, {2, 1, 4, 2}, {true, false})));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->pixel(2, 1), 0xFF00FF00u); // flipped: green first
    EXPECT_EQ(composed->pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(composed->pixel(2, 0), 0xFF0000FFu);

    // Here the small picture is laid unflipped on the top-left corner, so this image differs from
    // the base at pixels 0, 0 and 1, 0 alone.
    memObject* c = keep(ComposeFlippedImages(a, b, {0, 0, 2, 1}, {}));
    plat::SurfaceRef diff = Pictorion::pictures::surfaceOfHandle(keep(DifferenceImage(c, a, -1)));
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->pixel(0, 0), 0xFFFF0000u); // differs: the first's pixel
    EXPECT_EQ(diff->pixel(3, 1) >> 24, 0u);    // the same: clear
}

TEST_F(PictureRecords, ScaleRectToFitByTheRule) {
    // Rectangles are left, top, right, bottom. Shrinking 700 x 600 into 640 x 480 uses the smaller
    // factor, 480 / 600 = 0.8, which gives 560 x 480. Growing 100 x 100 into 300 x 200 doubles it
    // and leaves (300 - 200) / 2 = 50 on each side; 320 x 100 in 640 x 480 also doubles, to 640 x
    // 200, with 140 above and below.
    const struct {
        dcRect r, bounds;
        bool shrink;
        dcRect want;
    } cases[] = {
        // Shrink: only past the bounds, from the top-left corner.
        {{0, 0, 100, 50}, {0, 0, 200, 200}, true, {0, 0, 100, 50}},
        {{0, 0, 400, 100}, {0, 0, 200, 200}, true, {0, 0, 200, 50}},
        {{0, 0, 100, 400}, {0, 0, 200, 200}, true, {0, 0, 50, 200}},
        {{0, 0, 700, 600}, {0, 0, 640, 480}, true, {0, 0, 560, 480}},
        // Growing inside: to the bottom, centred across (k), or to the right.
        {{0, 0, 100, 100}, {0, 0, 300, 200}, false, {50, 0, 250, 200}},
        {{0, 0, 320, 100}, {0, 0, 640, 480}, false, {0, 140, 640, 340}},
        // Past the bounds: the bottom is met (k) or the right, the other
        // side losing the same fraction of the first's difference.
        {{0, 0, 300, 400}, {0, 0, 200, 200}, false, {0, 0, 200, 266}},
        {{0, 0, 400, 220}, {0, 0, 200, 200}, false, {0, 0, 363, 200}},
        {{0, 0, 800, 100}, {0, 0, 640, 480}, false, {0, 0, 640, 80}},
    };
    // In the last group one side may stay past the bounds. 300 x 400 in 200 x 200 loses a third of
    // its width, and the height loses a third too, 400 to 266. 400 x 220 loses 20 / 220 of each
    // side, so the width ends at 363. Fractions are dropped.
    for (const auto& c : cases) {
        // The rectangle is changed in place, so a copy is scaled and the table keeps the input for
        // the message.
        dcRect r = c.r;
        ScaleRectToFit(&r, c.bounds, c.shrink);
        EXPECT_EQ(r, c.want) << c.r.right << "x" << c.r.bottom << " shrink " << c.shrink;
    }
    QDRect q;
    // A QDRect is ordered top, left, bottom, right. Four different numbers make any swapped pair
    // show, and the way back must restore them.
    RectToQDRect({1, 2, 3, 4}, &q);
    EXPECT_EQ(q, (QDRect{2, 1, 4, 3}));
    dcRect back;
    QDRectToRect(q, &back);
    EXPECT_EQ(back, (dcRect{1, 2, 3, 4}));
}

TEST_F(PictureRecords, ClearingAWorldAndDrawingAPixelMap) {
    auto world = plat::GraphicsPort::createOffscreen(4, 4, 32);
    world->surface().setPixel(1, 1, 0xFFFFFFFF);
    ClearGWorld(world.get(), {0, 0, 4, 4});
    // Clearing leaves zero in all four channels, so the pixel is transparent and not opaque black.
    EXPECT_EQ(world->surface().pixel(1, 1), 0u);

    const uint16_t p = port(4, 4);
    plat::SurfaceRef s = plat::Surface::create(2, 2, 32);
    s->setPixel(0, 0, 0xFFFF0000);
    // DrawPixMapAsBitmap takes no port and draws into the current one, so the port is set first.
    // The former port is set again before TearDown disposes this one.
    const int32_t previous = dcSetPort(p);
    // The point is where the top-left pixel of the map goes, so its red pixel 0, 0 must appear at
    // 1, 1.
    EXPECT_EQ(DrawPixMapAsBitmap(*s, {1, 1}), 0);
    dcSetPort(uint16_t(previous));
    EXPECT_EQ(pixels(p).pixel(1, 1), 0xFFFF0000u);
}

} // namespace
} // namespace pictures_test
