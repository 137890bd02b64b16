/*
 * Writes items into a library file and draws a bitmap item into an offscreen port. The first part
 * stores items of three kinds with the same two companions offered, checks which companion was
 * kept, then removes items and reopens the file to see what remains. The second part builds a
 * small red record, draws it in each mode and reads rows of pixels back as text.
 */
#include "documents/files/FileTypes.h"
#include "documents/files/LibraryItems.h"
#include "documents/tests/files/FileUtilitiesFixture.h"

#include "archive/tests/ArchiveFixture.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"

#include <string>
#include <vector>

namespace filestest {
namespace {

using namespace Pictorion;

// Owns the handles a test makes and frees them after it, so a test may pass the same handle to
// several writes.
class LibraryResources : public ArchiveFixture {
  protected:
    memObject* handle(const std::string& bytes) {
        memObject* h = nullptr;
        EXPECT_EQ(NewHandleFromData(&h, bytes.data(), uint32_t(bytes.size())), 0);
        handles.push_back(h);
        return h;
    }
    void TearDown() override {
        for (memObject* h : handles)
            memFreeHandle(h);
        ArchiveFixture::TearDown();
    }
    std::vector<memObject*> handles;
};

TEST_F(LibraryResources, AnItemGoesWithItsCompanionOnly) {
    RQVKFile library(spec("Stickers.dlb"), false, false);
    ASSERT_EQ(library.Create(), 0);
    memObject* thumbnail = handle("thumb");
    memObject* text = handle("words");
    // Both companions are offered each time; the kind of item decides which is stored. A bitmap
    // keeps the thumbnail, a text keeps the text and a stamp keeps neither.
    ASSERT_EQ(WriteLibraryItem(library, kContentBitmap, 3, "bitmap", 6, thumbnail, text), 0);
    ASSERT_EQ(WriteLibraryItem(library, kContentText, 4, "text", 4, thumbnail, text), 0);
    ASSERT_EQ(WriteLibraryItem(library, kContentStamp, 5, "stamp", 5, thumbnail, text), 0);
    uint32_t size = 0;
    EXPECT_EQ(library.GetResourceSize(3, kContentThumbnail, &size), 0);
    EXPECT_EQ(size, 5u);
    EXPECT_NE(library.GetResourceSize(3, kContentTextCompanion, &size), 0);
    EXPECT_EQ(library.GetResourceSize(4, kContentTextCompanion, &size), 0);
    EXPECT_NE(library.GetResourceSize(4, kContentThumbnail, &size), 0);
    EXPECT_NE(library.GetResourceSize(5, kContentThumbnail, &size), 0);

    ASSERT_EQ(RemoveLibraryItem(library, kContentBitmap, 3), 0);
    ASSERT_EQ(RemoveLibraryItem(library, kContentText, 4), 0);
    ASSERT_EQ(library.Close(true), 0);
    // The file is opened afresh, so these checks see what was written to it and not the state of
    // the first object.
    RQVKFile again(spec("Stickers.dlb"), false, true);
    EXPECT_NE(again.GetResourceSize(3, kContentBitmap, &size), 0);
    EXPECT_NE(again.GetResourceSize(3, kContentThumbnail, &size), 0);
    EXPECT_NE(again.GetResourceSize(4, kContentTextCompanion, &size), 0);
    EXPECT_EQ(again.GetResourceSize(5, kContentStamp, &size), 0);
}

class DrawItems : public FileUtilitiesTest {
  protected:
    // A plain 32-bit record of w x h pixels of one colour.
    memObject* record(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b) {
        // An 8-byte header, high bytes first: width, height, bytes per row, a zero and the depth.
        // For 4 x 2 pixels the row is 16 bytes.
        std::string bytes = {char(w >> 8), char(w), char(h >> 8), char(h), char((w * 4) >> 8),
                             char(w * 4), 0, char(bmDepth32)};
        // Four bytes per pixel, with 0xFF ahead of red, green and blue.
        for (int i = 0; i < w * h; ++i)
            bytes += std::string{char(0xFF), char(r), char(g), char(b)};
        memObject* out = nullptr;
        EXPECT_EQ(NewHandleFromData(&out, bytes.data(), uint32_t(bytes.size())), 0);
        return out;
    }
    // The colour row of the port at y: '.' white, 'R' red, '?' anything else.
    std::string row(uint16_t port, int y) {
        const plat::Surface& s = *dcPortAt(port)->pixMap();
        std::string out;
        for (int x = 0; x < s.width(); ++x) {
            const plat::RGB c = s.colorOf(s.pixel(x, y));
            out += c.r == 255 && c.g == 255 && c.b == 255 ? '.'
                   : c.r == 255 && c.g == 0 && c.b == 0   ? 'R'
                                                          : '?';
        }
        return out;
    }
};

TEST_F(DrawItems, BitmapsByTheMode) {
    const uint16_t port = NewOffscreenPort(8, 8, 32, nullptr, 0);
    ASSERT_NE(port, 0);
    // The port stays locked and current while it is drawn to and read; both are undone before it
    // is disposed of.
    ASSERT_EQ(dcLockPort(port), 0);
    dcSetPort(port);
    memObject* red = record(4, 2, 255, 0, 0);
    const dcRect all{0, 0, 8, 8};
    // The record is 4 x 2 and the target 8 x 8. Natural size is centred at column 2, row 3. Fit
    // doubles it to 8 x 4, which covers rows 2 to 5.
    const struct {
        int16_t mode;
        std::vector<std::string> rows; // rows 0, 2, 3, 4 and 7
    } cases[] = {
        {kLibraryDrawNatural, {"........", "........", "..RRRR..", "..RRRR..", "........"}},
        {kLibraryDrawStretch, {"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"}},
        {kLibraryDrawFit, {"........", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "........"}},
    };
    for (const auto& c : cases) {
        // The port is not cleared between rounds. Fit follows stretch, which painted everything
        // red, so its white rows show that drawing also clears the area around the picture.
        ASSERT_EQ(DrawLibraryItem(red, memGetHandleSize(red), kContentBitmap, all, 0, c.mode), 0);
        const std::vector<std::string> got = {row(port, 0), row(port, 2), row(port, 3),
                                              row(port, 4), row(port, 7)};
        EXPECT_EQ(got, c.rows) << c.mode;
    }
    // The caller's record is left as it was.
    EXPECT_EQ(memGetHandleSize(red), 8u + 4 * 8);
    memFreeHandle(red);
    dcSetPort(0);
    dcUnlockPort(port);
    dcDisposePort(port);
}

} // namespace
} // namespace filestest
