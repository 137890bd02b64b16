/*
 * Feeds cursor numbers and hand-built cursor records to the dc cursor calls and checks both what
 * reaches the cursor manager and what the platform then shows. A spy manager notes each call and
 * passes it on to the real one, so its counts reveal when a cursor is skipped as already current,
 * while the overlay and system cursor stay observable. The records hold their fields at fixed byte
 * offsets, and many tests bend a single field to see the record refused or only partly used. The
 * later tests go through the loop's cursor services and through records kept in memory blocks.
 */
#include "CursorFixture.h"
#include "CursorRecords.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "framework/cursors/wkxCursorServices.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcStartup.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Counts what reaches the manager.
class SpyManager : public CMCursorManager {
  public:
    bool setPlainCursor(const CMCursor* c) override {
        // A copy is kept because the caller's cursor may be gone when the test looks; c must not
        // be null.
        plain.push_back(*c);
        return CMCursorManager::setPlainCursor(c);
    }
    bool setColorCursor(const plat::CursorImage* c) override {
        colour.push_back(*c);
        return CMCursorManager::setColorCursor(c);
    }
    bool setImageCursor(plat::SurfaceRef image, const plat::Point* hot) override {
        // Noted before the manager decides, so an empty list means that not even a refused image
        // came this far.
        images.push_back(image);
        return CMCursorManager::setImageCursor(image, hot);
    }
    std::vector<CMCursor> plain;
    std::vector<plat::CursorImage> colour;
    std::vector<plat::SurfaceRef> images;
};

// Grows the record when the field lies past its end and leaves zeros in the gap. Writing at
// r.size() therefore appends.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    bmWrite16(b.data() + at, v);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    bmWrite32(b.data() + at, v);
}

using cursortest::bitmap32;

// An image cursor record with its hot spot at (2, 3).
std::vector<uint8_t> imageCursor(const std::vector<uint8_t>& picture,
                                 const std::vector<uint8_t>* tint, uint16_t count,
                                 uint16_t word14 = 0) {
    return cursortest::imageCursor(2, 3, picture, tint, count, word14);
}

// Sixteen image words come first, sixteen mask words follow at byte 32, and the hot spot is at 64.
std::vector<uint8_t> bitCursor(uint16_t imageWord, uint16_t maskWord) {
    std::vector<uint8_t> r(dcBitCursorSize);
    for (int i = 0; i < 16; ++i) {
        put16(r, size_t(2 * i), imageWord);
        put16(r, size_t(32 + 2 * i), maskWord);
    }
    // The hot spot has its vertical part first: 1 and 2 here are read back as PixelPoint {2, 1}.
    put16(r, 64, 1);
    put16(r, 66, 2);
    return r;
}

// A 16 x 16 colour cursor at 8 bits: the left half index 0 (red), the right
// half index 1 (blue), every pixel masked.
std::vector<uint8_t> colourCursor(uint16_t rowBytes = 16, uint16_t lastIndex = 1) {
    std::vector<uint8_t> r(dcColorCursorHeader);
    put16(r, 0, dcColorCursorType);
    // Offsets count from the start of the record. The map takes 96 to 146, the 256 pixel bytes run
    // from 146 to 402, and the colour table begins there.
    put32(r, 2, 96);  // the pixel map
    put32(r, 6, 146); // the pixels
    for (int i = 0; i < 16; ++i) {
        // The black-and-white version, used when the colour part cannot be: image words from 20
        // and mask words from 52, with the right half set.
        put16(r, size_t(20 + 2 * i), 0x00FF);
        put16(r, size_t(52 + 2 * i), 0xFFFF);
    }
    put16(r, 84, 4);
    put16(r, 86, 5);
    // The top bit is set beside the row length, so a length of 16 is stored as 0x8010.
    put16(r, 96 + 4, uint16_t(0x8000 | rowBytes));
    put16(r, 96 + 10, 16); // bottom
    put16(r, 96 + 12, 16); // right
    put16(r, 96 + 32, 8);  // pixel size
    put32(r, 96 + 42, 402);
    // The fields so far end at 142; the padding makes the first pixel land on 146 as promised
    // above.
    r.resize(146);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            r.push_back(x < 8 ? 0 : 1);
    put32(r, 402, 0);
    put16(r, 406, 0);
    // Holds the number of entries less one, so 1 stands for the two entries below. Each is an
    // index followed by red, green and blue words.
    put16(r, 408, lastIndex);
    const uint16_t entries[2][4] = {{0, 0xFFFF, 0, 0}, {1, 0, 0, 0xFFFF}};
    for (const auto& e : entries)
        for (uint16_t v : e)
            put16(r, r.size(), v);
    return r;
}

class dcCursorTest : public CursorTest {
  protected:
    void SetUp() override {
        CursorTest::SetUp();
        auto owned = std::make_unique<SpyManager>();
        // The manager is handed over on the next line; the pointer stays good until the manager is
        // replaced in TearDown.
        spy = owned.get();
        CMSetCursorManagerForTesting(std::move(owned));
        ASSERT_EQ(0, dcInitGraphics(nullptr, 0));
        wkxSetMainWindowRef(window);
        // Puts the mouse inside the window's content, so that an image cursor shows without
        // further movement.
        moveMouse(150, 150);
    }
    void TearDown() override {
        wkxSetMainWindowRef(nullptr);
        // Graphics shut down while the window server and the cursor service still exist; the base
        // TearDown resets those afterwards.
        dcShutdownGraphics();
        dcGetGlobals().fontUse = nullptr;
        CursorTest::TearDown();
    }
    int32_t set(const std::vector<uint8_t>& record, const dcColor* color = nullptr) {
        const int32_t result =
            dcSetCursorSized(record.data(), record.size(), color, window, kCMContentRegion);
        pump(); // the manager's refresh
        return result;
    }
    // Works only while the overlay has an image, since its pixels are null otherwise.
    uint32_t overlayPixel(int x, int y) {
        return plat::cursors().overlayImage().pixels->pixel(x, y);
    }
    SpyManager* spy = nullptr;
};

TEST_F(dcCursorTest, NumberedCursorsAreSetOnceEach) {
    EXPECT_EQ(0, dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 33));
    EXPECT_TRUE(spy->plain.empty()) << "the arrow is current from the start";
    dcSetCursor(dcCursorNumber(dcCursorCross), nullptr, nullptr, 33);
    dcSetCursor(dcCursorNumber(dcCursorCross), nullptr, nullptr, 33);
    // Cross was asked for twice and arrives once.
    ASSERT_EQ(1u, spy->plain.size());
    EXPECT_EQ(plat::SystemCursor::Cross, spy->plain[0].shape);
    EXPECT_EQ(dcCursorNumber(dcCursorCross), dcGetCursor());
    dcSetCursor(dcCursorNumber(dcCursorWatch), nullptr, nullptr, 33);
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 33);
    ASSERT_EQ(3u, spy->plain.size());
    EXPECT_EQ(plat::SystemCursor::Arrow, spy->plain[2].shape);
    // Reset forgets the current cursor, so it is set again.
    EXPECT_EQ(0, dcResetCursor());
    EXPECT_EQ(4u, spy->plain.size());
}

TEST_F(dcCursorTest, HideLevel) {
    // The level counts down for a hide and up for a show, and the system cursor is visible from 0
    // upwards. It may rise to 1, after which one hide only brings it back to 0.
    EXPECT_EQ(-1, dcHideCursor());
    EXPECT_EQ(-2, dcHideCursor());
    EXPECT_EQ(-1, dcShowCursor());
    EXPECT_FALSE(systemShown());
    EXPECT_EQ(0, dcShowCursor());
    EXPECT_TRUE(systemShown());
    EXPECT_EQ(1, dcShowCursor()) << "shown more than hidden";
    EXPECT_EQ(0, dcHideCursor());
    EXPECT_TRUE(systemShown());
}

TEST_F(dcCursorTest, ImageCursorIsDrawnAndRebuiltForANewColour) {
    const auto picture = bitmap32(4, 4, 0xFF00FF00);
    // Tint masks weigh by their last byte and take the tint through the third.
    const auto tint = bitmap32(4, 4, 0x0000FFFF);
    const auto record = imageCursor(picture, &tint, 2);
    const dcColor red = dcColorFromRGB(255, 0, 0), blue = dcColorFromRGB(0, 0, 255);
    ASSERT_EQ(0, set(record, &red));
    ASSERT_EQ(1u, spy->images.size());
    EXPECT_TRUE(CMIsImageCursorActive());
    EXPECT_TRUE(overlayShown());
    // The hot spot (2, 3) under a mouse at (150, 150) puts the 4 x 4 picture at 148, 147.
    EXPECT_EQ((plat::Rect{148, 147, 152, 151}), plat::cursors().overlayBounds()) << "hot spot";
    const uint32_t redTinted = overlayPixel(1, 1);
    // Both bytes that count are FF in the mask, so the tint replaces the green picture in full.
    EXPECT_EQ(0xFFFF0000u, redTinted);
    set(record, &red);
    EXPECT_EQ(1u, spy->images.size()) << "same colour: nothing to do";
    set(record, &blue);
    ASSERT_EQ(2u, spy->images.size());
    EXPECT_NE(redTinted, overlayPixel(1, 1));
    // Changes the colour without naming the record again; the current cursor is rebuilt with it.
    dcSetCursorColor(red); // on the main window
    pump();
    EXPECT_EQ(3u, spy->images.size());
    EXPECT_EQ(redTinted, overlayPixel(1, 1));
    EXPECT_NE(0, dcGetCursorState().imagePort);
    // Ports are numbered from 1 and an empty place is null. Three builds must leave a single port,
    // or each colour change would use up another.
    int ports = 0;
    for (uint32_t i = 1; i <= uint32_t(dcGetGlobals().ports.count); ++i)
        ports += dcPortAt(i) != nullptr;
    EXPECT_EQ(1, ports) << "one picture port kept";
}

// The tint mask is in the record and has its offset, but a count of 1 keeps it from being drawn,
// so the pixel stays green.
TEST_F(dcCursorTest, OnePictureDrawsNoTintMask) {
    const auto picture = bitmap32(4, 4, 0xFF00FF00);
    const auto tint = bitmap32(4, 4, 0xFFFFFFFF);
    const dcColor red = dcColorFromRGB(255, 0, 0);
    set(imageCursor(picture, &tint, 1), &red);
    ASSERT_EQ(1u, spy->images.size());
    EXPECT_EQ(0xFF00FF00u, overlayPixel(2, 2));
}

TEST_F(dcCursorTest, MalformedImageCursorsAreIgnored) {
    const auto picture = bitmap32(4, 4, 0xFF00FF00);
    set(imageCursor(picture, nullptr, 0));
    set(imageCursor(picture, nullptr, 1, 0x0100));
    auto cut = imageCursor(picture, nullptr, 1);
    cut.resize(cut.size() - 1); // the picture runs past the record
    set(cut);
    auto far = imageCursor(picture, nullptr, 1);
    // Offsets count from byte 8, so this one leads to 0xFFFFFFF8. A 32-bit sum with the picture's
    // size would wrap round to a small number, so a plain comparison of the end would not notice
    // it.
    put32(far, 16, 0xFFFFFFF0);
    set(far);
    // The count promises a tint mask while its offset is still 0.
    auto tintMissing = imageCursor(picture, nullptr, 2);
    set(tintMissing);
    EXPECT_TRUE(spy->images.empty());
    EXPECT_FALSE(CMIsImageCursorActive());
}

TEST_F(dcCursorTest, BitCursorChangedOnlyInItsMaskIsSetTwice) {
    const auto first = bitCursor(0x0F0F, 0xFFFF);
    set(first);
    ASSERT_EQ(1u, spy->plain.size());
    EXPECT_FALSE(spy->plain[0].isShape);
    EXPECT_EQ(0x0F0F, spy->plain[0].bits.data[3]);
    EXPECT_EQ((plat::PixelPoint{2, 1}), spy->plain[0].bits.hotSpot);
    set(first);
    EXPECT_EQ(1u, spy->plain.size()) << "unchanged and current";
    const auto maskOnly = bitCursor(0x0F0F, 0x7FFF);
    set(maskOnly);
    // The change of mask alone costs two sets, on top of the one before.
    ASSERT_EQ(3u, spy->plain.size());
    // 0x8F0F is 0x0F0F with its top bit turned. The set after it carries the true image together
    // with the new mask.
    EXPECT_EQ(0x8F0F, spy->plain[1].bits.data[0]) << "one pixel differs first";
    EXPECT_EQ(0x0F0F, spy->plain[2].bits.data[0]);
    EXPECT_EQ(0x7FFF, spy->plain[2].bits.mask[0]);
    set(bitCursor(0x1111, 0x7FFF));
    EXPECT_EQ(4u, spy->plain.size());
    // One byte short of a full record, so it is ignored although its image differs.
    std::vector<uint8_t> tooShort(dcBitCursorSize - 1, 0x11);
    set(tooShort);
    EXPECT_EQ(4u, spy->plain.size());
}

TEST_F(dcCursorTest, ColourCursorsAlternateHandles) {
    const auto record = colourCursor();
    set(record);
    ASSERT_EQ(1u, spy->colour.size());
    // Good only until the next colour cursor is set, as the vector may then move its elements.
    const plat::CursorImage& image = spy->colour[0];
    EXPECT_EQ(0xFFFF0000u, image.pixels->pixel(2, 2));
    EXPECT_EQ(0xFF0000FFu, image.pixels->pixel(12, 2));
    EXPECT_EQ((plat::PixelPoint{5, 4}), image.hotSpot);
    // A reference to the live state, so the checks after the second cursor see its changes.
    const dcCursorState& s = dcGetCursorState();
    // Two handles take turns: the first cursor filled handle 0, so 1 is next, and after the second
    // cursor it is 0 again.
    EXPECT_EQ(1, s.next);
    EXPECT_EQ(2u, s.colorCursors[0]->id);
    // 16 rows of 16 bytes make 256; the table's 8 header bytes and two entries of 8 make 24.
    EXPECT_EQ(256u, s.colorCursors[0]->data.size());
    EXPECT_EQ(24u, s.colorCursors[0]->table.size());
    EXPECT_EQ(0x00FF, s.bitImage[0]) << "the black-and-white copy follows";
    set(record);
    EXPECT_EQ(1u, spy->colour.size()) << "already current";
    // The bytes are the same as before, but the record is at another address and so counts as a
    // new cursor.
    const auto other = colourCursor();
    set(other);
    EXPECT_EQ(2u, spy->colour.size());
    EXPECT_EQ(3u, s.colorCursors[1]->id);
    EXPECT_EQ(0, s.next);
}

TEST_F(dcCursorTest, ColourCursorCopiesStayInsideTheirBuffers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
    };
    std::vector<Case> cases;
    // Sixteen rows of 0x3FFF bytes would need 262128 bytes, while the whole record has 426.
    cases.push_back({"pixel rows past the record", colourCursor(0x3FFF)});
    cases.push_back({"a colour table of more than 256 entries", colourCursor(16, 300)});
    auto cut = colourCursor();
    // Takes away half of the last colour entry.
    cut.resize(cut.size() - 4);
    cases.push_back({"a colour table cut short", cut});
    auto badMap = colourCursor();
    put32(badMap, 2, 0xFFFFFF00);
    cases.push_back({"a pixel map outside", badMap});
    // Records stay alive while they are the current cursor.
    const auto between = bitCursor(0, 0);
    for (const Case& c : cases) {
        dcColorCursor handle;
        // Stands for the contents of an earlier cursor. A refused record must leave the size of
        // the data and the id as they were.
        handle.data.assign(256, 0xAA);
        EXPECT_FALSE(dcFillColorCursor(handle, c.record.data(), c.record.size())) << c.what;
        EXPECT_EQ(256u, handle.data.size()) << c.what;
        EXPECT_EQ(0u, handle.id) << c.what;
        // Set as a cursor it shows its black-and-white part.
        spy->plain.clear();
        dcResetCursor();
        // The reset makes the record count as new, but it sets a plain cursor itself, which must
        // not be counted.
        spy->plain.clear();
        set(c.record);
        EXPECT_TRUE(spy->colour.empty()) << c.what;
        ASSERT_EQ(1u, spy->plain.size()) << c.what;
        EXPECT_EQ(0x00FF, spy->plain[0].bits.data[0]) << c.what;
        set(between); // something else between the cases
    }
    std::vector<uint8_t> header(dcColorCursorHeader - 1, 0);
    EXPECT_FALSE(
        dcFillColorCursor(*dcGetCursorState().colorCursors[0], header.data(), header.size()));
}

TEST_F(dcCursorTest, LoopServicesSwapTheImageCursorForTheArrow) {
    wkxCursorServices services;
    EXPECT_TRUE(services.arrowIsCurrent());
    const auto picture = bitmap32(4, 4, 0xFF00FF00);
    const auto record = imageCursor(picture, nullptr, 1);
    // Only the address is passed and later compared, so the record has to live as long as the
    // services.
    services.setCursor(record.data(), kwkxCursorSwapOptions);
    pump();
    EXPECT_TRUE(services.imageCursorShown());
    EXPECT_EQ(record.data(), services.currentCursor());
    services.setArrowCursor(kwkxCursorSwapOptions);
    EXPECT_TRUE(services.arrowIsCurrent());
    EXPECT_FALSE(services.imageCursorShown());
    services.setCursor(record.data(), kwkxCursorSwapOptions);
    EXPECT_TRUE(services.imageCursorShown()) << "the picture is made again";
    services.resetCursor();
    EXPECT_TRUE(services.arrowIsCurrent());
}

// Records the fuzzer found reading past their ends, each in a locked block
// as a resource would be.
TEST_F(dcCursorTest, MalformedRecordsInBlocksAreReadWithinThem) {
    const std::filesystem::path folder =
        std::filesystem::path(DAUBERY_TEST_FIXTURES) / "cursors" / "bad";
    for (const char* name :
         {"empty-record", "image-packed-sizes-past-end", "image-run-rows-past-end"}) {
        std::ifstream in(folder / name, std::ios::binary);
        // Without this check a file that cannot be opened would pass as an empty record.
        ASSERT_TRUE(in) << name;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        memObject* h = nullptr;
        ASSERT_EQ(0, NewHandleFromData(&h, bytes.data(), uint32_t(bytes.size()))) << name;
        // dcSetCursor is given no length, unlike dcSetCursorSized, so the block around the record
        // is what can tell where it ends. It stays locked while the pointer is in use.
        const void* record = memLockHandle(h);
        // A record that cannot be used is no error: the call answers 0 and no image is set.
        EXPECT_EQ(0, dcSetCursor(record, nullptr, window, kCMContentRegion)) << name;
        pump();
        EXPECT_TRUE(spy->images.empty()) << name;
        // Makes the arrow current before the block is freed, so that the cursor state does not
        // keep pointing into it.
        dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
        memUnlockHandle(h);
        memFreeHandle(h);
    }
}

} // namespace
