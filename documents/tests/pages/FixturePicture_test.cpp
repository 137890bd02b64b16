// A picture built byte by byte (a version 12 header with every object kind,
// two 3-D animations sharing one stored copy, and entries that are not
// objects), opened as a page: its objects in stacking order with their
// rectangles, its small background scaled to the canvas, a removed sticker
// brought back by Undo.
#include "daubery_build/SourcePath.h"
#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/tests/pages/PageFixture.h"

#include "platform/display/tests/GoldenImage.h"
#include "platform/gfx/Surface.h"

#include <filesystem>
#include <tuple>

namespace {

using namespace pagetest;
using picturebytes::Container;
using picturebytes::HeaderV12;

// The header's two shared entries and the stored container are built with the same seed.
constexpr uint8_t kSeed = 0x40;

// Four colour bands over three rows.
Bytes SmallBackground() {
    const uint32_t sky = 0xFF7EC8F0, sun = 0xFFFFD23C, grass = 0xFF5AC85A, flower = 0xFFF05A9B;
    // The sun is third in the top row and the flower second in the middle one, so a mirrored or
    // flipped result would not match the golden image.
    return BitmapRecord(4, 3,
                        {sky, sky, sun, sky, sky, flower, sky, sky, grass, grass, grass, grass});
}

class FixturePicture : public PageTest {
  protected:
    fileSpec Build() {
        // An entry's numbers run top, left, bottom, right: the tMBM entry's 100, 200, 140, 260 is
        // the dcRect {200, 100, 260, 140}. The second list sends the animations 5 and 6 to the
        // copy stored under 9.
        const Bytes header = HeaderV12(
            {
                {"tTHM", 1, 0, 0, 72, 96},
                {"tBMP", 1, 0, 0, 452, 600},
                {"tBMP", 2, 0, 0, 452, 600},
                {"tMBM", 3, 100, 200, 140, 260},
                {"tSWF", 4, 150, 300, 200, 380, 0x00300040},
                {"t3DA", 5, 220, 150, 270, 210, 1 << 8},
                {"t3DA", 6, 220, 400, 270, 460},
                {"tMOV", 7, 300, 150, 380, 270, 7},
                {"tMLP", 7, 0, 0, 0, 0, 1},
                {"tWAV", 1, 60, 120, 76, 136},
                {"tWAV", 2, 60, 140, 76, 156},
                {"tTXT", 8, 400, 300, 440, 500},
                {"tPTH", 1, 0, 0, 0, 0},
            },
            {{"t3DA", 5, 9, kSeed}, {"t3DA", 6, 9, kSeed}});
        // Nothing is stored under t3DA 5 or 6, so loading either one can succeed only through the
        // header's second list.
        return Picture("fixture.dbx", {
                                          {{"tPcn", 1}, header},
                                          {{"tTHM", 1}, Bytes(16, 't')},
                                          {{"tBMP", 1}, SmallBackground()},
                                          {{"tBMP", 2}, BitmapRecord(2, 2, {0xFF000000})},
                                          {{"tMBM", 3}, BitmapRecord(6, 4, {0xFFFF8000})},
                                          {{"tSWF", 4}, Bytes{'F', 'W', 'S', 6, 0, 0, 0, 0}},
                                          {{"t3DA", 9}, Container(kSeed, 'a')},
                                          {{"tMOV", 7}, Bytes(12, 'm')},
                                          {{"tWAV", 1}, Bytes(8, 'w')},
                                          {{"tWAV", 2}, Bytes(8, 'v')},
                                          {{"tTXT", 8}, Bytes(60, 'x')},
                                      });
    }

    // The objects of the header's entries, in its order, as a page loads
    // them.
    static void LoadEntries(RPageData& data) {
        RIterator it;
        int16_t id = 0;
        uint32_t type = 0;
        dcRect r;
        int32_t value = 0;
        // Objects are appended in the order of the entries, and that order becomes their stacking
        // order.
        while (data.File().NextEntry(it, &id, &type, &r, &value)) {
            RPageObject* o = CreatePageObject(id, type, &r, uint32_t(value), nullptr, &data);
            // Gives null for entries that are not objects, here tTHM, tMLP and tPTH, which are
            // passed over.
            if (!o) continue;
            // Sets the two sounds apart by kind: only the one with id 2 gets the flag.
            if (auto* sound = dynamic_cast<RSoundPageObject*>(o)) sound->SetSoundKind(id == 2);
            data.AppendObject(o);
        }
    }

    std::unique_ptr<RPage> Opened() {
        auto page = PageOn(Build());
        // EXPECT and not ASSERT, because an ASSERT can only return from a function without a
        // result.
        EXPECT_EQ(page->GetPageData()->Open(0), 0);
        LoadEntries(*page->GetPageData());
        return page;
    }
};

TEST_F(FixturePicture, ItsObjectsAreListedInStackingOrderWithTheirRectangles) {
    auto page = Opened();
    using Listed = std::tuple<std::string, int16_t, dcRect, uint32_t>;
    std::vector<Listed> listed;
    RIterator it;
    RPageObject* o = nullptr;
    while (page->GetNextObject(it, &o, kAnyObjectType)) {
        const uint32_t t = o->GetType();
        // The type is four characters packed with the first in the highest byte: 0x74424D50
        // becomes "tBMP".
        listed.emplace_back(std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)},
                            o->GetId(), o->GetBounds(), o->GetHeaderValue());
    }
    // Ten of the thirteen entries remain, and a missing, extra or reordered object fails the
    // comparison.
    const std::vector<Listed> expected{
        {"tBMP", 1, {0, 0, 600, 452}, 0},          {"tBMP", 2, {0, 0, 600, 452}, 0},
        {"tMBM", 3, {200, 100, 260, 140}, 0},      {"tSWF", 4, {300, 150, 380, 200}, 0x00300040},
        {"t3DA", 5, {150, 220, 210, 270}, 1 << 8}, {"t3DA", 6, {400, 220, 460, 270}, 0},
        {"tMOV", 7, {150, 300, 270, 380}, 7},      {"tWAV", 1, {120, 60, 136, 76}, 0},
        {"tWAV", 2, {140, 60, 156, 76}, 0},        {"tTXT", 8, {300, 400, 500, 440}, 0},
    };
    EXPECT_EQ(listed, expected);

    RPageData& data = *page->GetPageData();
    EXPECT_NE(data.FindSoundObject(1), nullptr);
    // The argument 1 is the kind and not the id, so the sound found is the one with id 2.
    EXPECT_EQ(data.FindSoundObject(1)->GetId(), 2);
    // The two animations read the one stored copy.
    RPageObject *first = nullptr, *second = nullptr;
    ASSERT_EQ(data.FindObject(k3DAnimationObjectType, 5, &first), 0);
    ASSERT_EQ(data.FindObject(k3DAnimationObjectType, 6, &second), 0);
    memObject *a = nullptr, *b = nullptr;
    // Each load is asked for by the object's own id, 5 or 6, and must return the bytes stored
    // under 9.
    ASSERT_EQ(LoadPageObjectResource(first, 5, k3DAnimationObjectType, &a, nullptr), 0);
    ASSERT_EQ(LoadPageObjectResource(second, 6, k3DAnimationObjectType, &b, nullptr), 0);
    EXPECT_EQ(BytesOf(a), Container(kSeed, 'a'));
    EXPECT_EQ(BytesOf(b), BytesOf(a));
    // Each load gave a handle of its own, and the test has to free both.
    memFreeHandle(a);
    memFreeHandle(b);
}

TEST_F(FixturePicture, ItsSmallBackgroundIsScaledToTheCanvas) {
    // Only the size of the canvas shows in the bounds: 130 - 10 by 110 - 20 gives 120 by 90,
    // placed at 0, 0.
    canvas.canvas = {10, 20, 130, 110};
    auto page = Opened();
    RBitMapPageObject* background = page->GetPageData()->GetBackground();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetBounds(), (dcRect{0, 0, 120, 90}));
    // The working bitmap is asked for only after this call has succeeded.
    ASSERT_EQ(background->CreateRuntime(0), 0);
    memObject* working = background->GetWorkingBitmap();
    // The pointer is used until the comparison is done, so the handle is unlocked only after it.
    auto* record = static_cast<uint8_t*>(memLockHandle(working));
    const bmHeader h = bmReadHeader(record);
    ASSERT_EQ(h.width, 120);
    ASSERT_EQ(h.height, 90);
    // The pixels start right behind the header. The 4 by 3 picture has become 120 by 90, which is
    // 30 times as large each way.
    auto pixels = plat::Surface::wrap(record + bmHeaderSize, h.width, h.height, 32, h.rowBytes);
    // The path starts from this source file's folder, so the test does not depend on the directory
    // it runs in.
    const std::string golden =
        (daubery_build::sourcePathOf(__FILE__).parent_path() / "golden" / "background_scaled.png")
            .string();
    EXPECT_TRUE(plat::testing::matchesGolden(*pixels, golden));
    memUnlockHandle(working);
}

TEST_F(FixturePicture, ARemovedStickerComesBackSelectedAfterUndo) {
    easel.easel = true;
    auto page = Opened();
    RPageData& data = *page->GetPageData();
    RPageObject* sticker = nullptr;
    ASSERT_EQ(data.FindObject(kMoveableBitmapObjectType, 3, &sticker), 0);
    // Selected before it is removed, so that the test can see the removal clear the selection and
    // Undo bring it back.
    data.SetSelectedObject(sticker);
    ASSERT_EQ(data.RemoveObject(kMoveableBitmapObjectType, sticker, 0), 0);
    EXPECT_EQ(data.GetSelectedObject(), nullptr);
    EXPECT_TRUE(undo.CanUndo());

    undo.Undo();
    // The pointer can still be used after the removal because the object was kept in the trash and
    // not deleted.
    EXPECT_EQ(sticker->IsRemoved(), 0);
    EXPECT_FALSE(data.IsInTrash(sticker));
    EXPECT_EQ(data.GetSelectedObject(), sticker);
    // Back in its old place, above the two backgrounds at 0 and 1, and not at the end of the list.
    EXPECT_EQ(data.IndexOf(sticker), 2);
    // Counted over both steps: the removal and the Undo together refresh the panel once.
    EXPECT_EQ(easel.panelRefreshes, 1);

    // Redo works on the same object and puts it into the trash again.
    undo.Redo();
    EXPECT_EQ(sticker->IsRemoved(), 1);
    EXPECT_TRUE(data.IsInTrash(sticker));
}

} // namespace
