/*
 * Assembles JPEG streams from hand-made marker segments to test the header reader, and uses a
 * really encoded picture where the entropy-coded data matters. The hand-made streams go through
 * describe, which sets up a JPEGReader over the bytes and returns the status of
 * ReadJPEGDescription. The encoded picture, red above and green below, serves the searches for
 * tables and end, the merging of a tables stream with an image stream, and the drawing into a
 * graphics world. Its two colours show whether rows land where they belong.
 */
#include "framework/media/jpegHeaders.h"

#include "platform/image/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A marker segment: 0xFF, the code, the length word, the payload.
Bytes segment(uint8_t code, Bytes payload) {
    // The length word counts itself but not the two marker bytes, hence payload plus 2.
    size_t length = payload.size() + 2;
    Bytes out = {0xFF, code, uint8_t(length >> 8), uint8_t(length)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kSOI = {0xFF, 0xD8}, kEOI = {0xFF, 0xD9};

// Payload of an APP0 segment: the zero-terminated name, version, density unit, the two densities
// high byte first, and a thumbnail size of 0 x 0.
Bytes jfif(uint16_t version, uint8_t unit, uint16_t x, uint16_t y) {
    return segment(0xE0, {'J', 'F', 'I', 'F', 0, uint8_t(version >> 8), uint8_t(version), unit,
                          uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y), 0, 0});
}

// The payload holds the sample precision of 8 bits, then the height before the width, then three
// bytes for each component. With three components it is 15 bytes long and the length word is 17.
Bytes frame(uint8_t code, uint16_t width, uint16_t height, uint8_t components) {
    Bytes p = {
        8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), components};
    for (uint8_t i = 0; i < components; ++i)
        p.insert(p.end(), {uint8_t(i + 1), 0x11, 0});
    return segment(code, p);
}

int32_t describe(const Bytes& stream, ImageDescription* d, plat::Rect* r) {
    JPEGReader reader{stream.data(), 0, uint32_t(stream.size())};
    return ReadJPEGDescription(reader, d, r);
}

TEST(JpegHeaders, JFIFResolutions) {
    struct Case {
        uint8_t unit;
        uint16_t x, y;
        int32_t hRes, vRes;
    };
    // Unit 1 is dots per inch and is taken as it is. Unit 0 gives only an aspect ratio, scaled
    // from 72: 1 to 2 becomes 72 and 144. Unit 2 is dots per centimetre, times 2.54: 100 becomes
    // 254 and 50 becomes 127. The undefined unit 7 is treated like unit 1. Results are 16.16 fixed
    // point, hence the shifts.
    const Case cases[] = {
        {1, 300, 150, 300 << 16, 150 << 16},
        {0, 1, 2, 72 << 16, 144 << 16},
        {2, 100, 50, 254 << 16, 127 << 16},
        {7, 5, 6, 5 << 16, 6 << 16},
    };
    for (const Case& c : cases) {
        ImageDescription d;
        plat::Rect r;
        ASSERT_EQ(describe(join({kSOI, jfif(0x0102, c.unit, c.x, c.y), frame(0xC0, 640, 480, 3)}),
                           &d, &r),
                  0);
        EXPECT_EQ(d.hRes, c.hRes) << int(c.unit);
        EXPECT_EQ(d.vRes, c.vRes) << int(c.unit);
        EXPECT_EQ(d.version, 0x0102);
    }
}

TEST(JpegHeaders, FrameHeaders) {
    struct Case {
        const char* what;
        Bytes stream;
        int32_t status;
        int16_t depth;
        int16_t width, height;
    };
    // Streams in the order status, depth, width, height; for failing rows only the status counts.
    // The frame codes 0xC0 to 0xC3 all have to be accepted as frame headers. In the cut stream the
    // length word promises 17 bytes where 4 are left, and in the overlong segment 0x4000 bytes
    // where 4 are left. The old JFIF version 0x00FF lies just below 1.00.
    const Case cases[] = {
        {"colour baseline", join({kSOI, frame(0xC0, 64, 32, 3)}), 0, 32, 64, 32},
        {"grey progressive", join({kSOI, frame(0xC2, 8, 9, 1)}), 0, kDepthGrey8, 8, 9},
        {"CMYK lossless", join({kSOI, frame(0xC3, 4, 4, 4)}), 0, 32, 4, 4},
        {"two components", join({kSOI, frame(0xC0, 4, 4, 2)}), kJPEGErrParam, 0, 4, 4},
        {"tables first",
         join({kSOI, segment(0xDB, Bytes(65, 1)), segment(0xC4, Bytes(20, 2)),
               segment(0xFE, {'h', 'i'}), frame(0xC1, 10, 20, 3)}),
         0, 32, 10, 20},
        {"no frame header", join({kSOI, segment(0xFE, {'x'}), kEOI}), kJPEGErrParam, 0, 0, 0},
        {"cut inside the header", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0}, kJPEGErrParam, 0,
         0, 0},
        {"a segment longer than the data", join({kSOI, {0xFF, 0xDB, 0x40, 0x00, 1, 2}}),
         kJPEGErrParam, 0, 0, 0},
        {"old JFIF", join({kSOI, jfif(0x00FF, 1, 1, 1), frame(0xC0, 4, 4, 3)}), kJPEGErrParam, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        ImageDescription d;
        // The nines differ from every expected edge, so the later comparison proves that the
        // rectangle was written.
        plat::Rect r{9, 9, 9, 9};
        EXPECT_EQ(describe(c.stream, &d, &r), c.status) << c.what;
        // Checked ahead of the status: the data size is filled in even when the headers are
        // refused.
        EXPECT_EQ(d.dataSize, int32_t(c.stream.size())) << c.what;
        if (c.status != 0) continue;
        EXPECT_EQ(d.idSize, kImageDescriptionSize) << c.what;
        EXPECT_EQ(d.cType, kCodecJPEG);
        EXPECT_EQ(d.spatialQuality, kQualityNormal);
        EXPECT_EQ(d.frameCount, 1);
        EXPECT_EQ(d.clutID, -1);
        // The name is a Pascal string, with its length in the first byte and no terminator to rely
        // on.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.name + 1), d.name[0]),
                  "Photo - JPEG");
        EXPECT_EQ(d.depth, c.depth) << c.what;
        EXPECT_EQ(d.width, c.width) << c.what;
        EXPECT_EQ(d.height, c.height) << c.what;
        EXPECT_EQ(r, (plat::Rect{0, 0, c.width, c.height})) << c.what;
    }
    // A zero height leaves the description unfinished.
    ImageDescription d;
    // The call still succeeds, so a caller can't tell this case from the status alone; the codec
    // type left at 0 shows it. The null rectangle is accepted here, while a null description in
    // the last check is an error.
    EXPECT_EQ(describe(join({kSOI, frame(0xC0, 4, 0, 3)}), &d, nullptr), 0);
    EXPECT_EQ(d.cType, 0u);
    EXPECT_EQ(describe(join({kSOI, frame(0xC0, 4, 4, 3)}), nullptr, nullptr), kJPEGErrParam);
}

TEST(JpegHeaders, AJFXXThumbnailIsReadThrough) {
    // The thumbnail's own frame header is skipped; the picture's is read.
    Bytes thumbnail = join({kSOI,
                            frame(0xC0, 16, 16, 3),
                            segment(0xDA, {1, 1, 0, 0, 63, 0}),
                            {0x12, 0xFF, 0x00, 0x34},
                            kEOI});
    // Extension code 0x10 announces a thumbnail stored as a JPEG stream of its own. It contains a
    // 16 x 16 frame header, scan data with a stuffed 0xFF 0x00 and an end marker. A reader that
    // took any of these for the picture's would report 16 x 16 or stop early.
    Bytes jfxx = segment(0xE0, join({{'J', 'F', 'X', 'X', 0, 0x10}, thumbnail}));
    Bytes stream = join({kSOI, jfif(0x0101, 1, 72, 72), jfxx, frame(0xC0, 640, 480, 3)});
    ImageDescription d;
    plat::Rect r;
    ASSERT_EQ(describe(stream, &d, &r), 0);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);

    // An extension code outside the known ones makes the whole stream invalid, although a good
    // frame header follows.
    Bytes badCode =
        join({kSOI, segment(0xE0, {'J', 'F', 'X', 'X', 0, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              frame(0xC0, 4, 4, 3)});
    EXPECT_EQ(describe(badCode, &d, &r), kJPEGErrParam);
}

// A real stream of a 16 x 16 picture: red above, green below.
Bytes encoded() {
    // Eight rows of each colour, so the edge falls on a block boundary of the 8 x 8 transform and
    // the colours stay well apart after lossy coding.
    plat::SurfaceRef s = plat::Surface::create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            s->setPixel(x, y, s->valueOf(y < 8 ? plat::RGB{250, 0, 0} : plat::RGB{0, 250, 0}));
    Bytes out;
    EXPECT_EQ(plat::encodeJpeg(*s, 95, &out), plat::kStatusOK);
    return out;
}

TEST(JpegHeaders, EndTablesAndFrame) {
    Bytes stream = encoded();
    size_t realLength = stream.size();
    // The search must stop behind the first end marker, so the second one and the stray byte don't
    // count towards the length.
    stream.insert(stream.end(), {0xFF, 0xD9, 0xAA}); // junk behind the end
    JPEGReader reader{stream.data(), 0, uint32_t(stream.size())};
    EXPECT_EQ(FindJPEGEnd(reader), realLength);
    // The search leaves the caller's reader where it was, at the start.
    EXPECT_EQ(reader.position, 0u);
    // The start value -2 is neither an offset nor the "not found" result, so the checks prove that
    // both outputs are written.
    int64_t tables = -2, frameAt = -2;
    FindJPEGTablesAndFrame(stream.data(), uint32_t(stream.size()), &tables, &frameAt);
    ASSERT_GT(tables, 0);
    ASSERT_GT(frameAt, tables);
    // The offsets point at the 0xFF of the marker, so the code is one byte further on.
    EXPECT_EQ(stream[tables + 1], 0xDB);
    EXPECT_EQ(stream[frameAt + 1], 0xC0);
    Bytes none = join({kSOI, kEOI});
    FindJPEGTablesAndFrame(none.data(), uint32_t(none.size()), &tables, &frameAt);
    EXPECT_EQ(tables, -1);
    EXPECT_EQ(frameAt, -1);
    // Only the start marker is within the given size of 2; without an end marker the result is 0.
    JPEGReader open{none.data(), 0, 2};
    EXPECT_EQ(FindJPEGEnd(open), 0u);
}

TEST(JpegHeaders, MergedTablesDecodeLikeTheWholeStream) {
    Bytes whole = encoded();
    // Split into a tables stream (start, DQT and DHT segments, end) and an
    // image stream without them.
    Bytes tables = kSOI, image = kSOI;
    size_t at = 2;
    // Walks from segment to segment behind the start marker and stops at the scan header 0xDA,
    // because the entropy-coded data behind the scan has no length words to step by.
    while (at + 4 <= whole.size() && whole[at] == 0xFF && whole[at + 1] != 0xDA) {
        // The length word leaves out the two marker bytes, so 2 is added to reach the next marker.
        size_t length = size_t(whole[at + 2] << 8 | whole[at + 3]) + 2;
        Bytes& to = (whole[at + 1] == 0xDB || whole[at + 1] == 0xC4) ? tables : image;
        to.insert(to.end(), whole.begin() + at, whole.begin() + at + length);
        at += length;
    }
    // Everything from the scan header to the end marker goes over in one piece.
    image.insert(image.end(), whole.begin() + at, whole.end());
    tables.insert(tables.end(), kEOI.begin(), kEOI.end());
    plat::SurfaceRef alone;
    // Without its quantization and Huffman tables the image must not decode; otherwise the
    // comparison further down would prove nothing about the merge.
    EXPECT_NE(plat::decodeJpeg(image, &alone), plat::kStatusOK);

    uint32_t length = 0;
    uint8_t* merged = MergeJPEGTables(tables.data(), uint32_t(tables.size()), image.data(),
                                      uint32_t(image.size()), &length);
    ASSERT_NE(merged, nullptr);
    // The merge drops the end marker of the tables and one of the two start markers. The parts
    // together are four bytes longer than the whole, so the merged length equals the original one.
    EXPECT_EQ(length, whole.size());
    plat::SurfaceRef a, b;
    ASSERT_EQ(plat::decodeJpeg(Bytes(merged, merged + length), &a), plat::kStatusOK);
    ASSERT_EQ(plat::decodeJpeg(whole, &b), plat::kStatusOK);
    // One pixel from the red half and one from the green half.
    EXPECT_EQ(a->pixel(3, 3), b->pixel(3, 3));
    EXPECT_EQ(a->pixel(12, 12), b->pixel(12, 12));
    // The merged block is the caller's and is released with free.
    std::free(merged);

    // One byte is too short even for the start marker of a tables stream.
    EXPECT_EQ(MergeJPEGTables(image.data(), 1, image.data(), uint32_t(image.size()), &length),
              nullptr);
    EXPECT_EQ(MergeJPEGTables(tables.data(), uint32_t(tables.size()), tables.data(),
                              uint32_t(tables.size()), &length),
              nullptr); // no frame header in the "image"
}

TEST(JpegHeaders, DecompressIntoAGraphicsWorld) {
    Bytes stream = encoded();
    auto world = plat::GraphicsPort::createOffscreen(40, 40, 32);
    ASSERT_TRUE(world);
    // At its own size, at (4, 4).
    ASSERT_EQ(DecompressJPEG(stream.data(), world.get(), uint32_t(stream.size()), {4, 4, 20, 20}),
              0);
    auto colour = [&](int x, int y) { return world->getPixel(x, y); };
    // Drawn from (4, 4), row 6 shows source row 2, which is red, and row 16 shows source row 12,
    // which is green. The limits leave room for the losses of the coding.
    EXPECT_GT(colour(8, 6).r, 200);
    EXPECT_GT(colour(8, 16).g, 200);
    EXPECT_EQ(colour(2, 2), (plat::RGB{0, 0, 0})); // untouched
    // Twice the size: the 16 x 16 source onto 32 x 32.
    ASSERT_EQ(DecompressJPEGToGWorld(stream.data(), world.get(), uint32_t(stream.size()),
                                     {0, 0, 32, 32}, {0, 0, 16, 16}),
              0);
    EXPECT_GT(colour(10, 12).r, 200);
    EXPECT_GT(colour(10, 20).g, 200);
    EXPECT_EQ(DecompressJPEG(stream.data(), nullptr, uint32_t(stream.size()), {0, 0, 4, 4}),
              kJPEGErrParam);
    // The first 30 bytes stop long before the picture's data, so nothing can be drawn.
    Bytes damaged(stream.begin(), stream.begin() + 30);
    EXPECT_EQ(DecompressJPEG(damaged.data(), world.get(), uint32_t(damaged.size()), {0, 0, 4, 4}),
              kJPEGErrParam);
}

} // namespace
