/*
 * Checks bitmap page objects from stored bytes to pixels: records go into a temporary archive, an
 * object reads them through its owner when CreateRuntime runs, and the results are compared byte
 * by byte or pixel by pixel. Small builders produce the binary inputs (a parts table, a placement
 * script, a one-frame container), so a case can choose the offsets and places it needs. Composite
 * cases combine three resources: background 1, parts 8 and script 7. Cases that expect sprites
 * call StartStage before CreateRuntime(1).
 */
#include "documents/pages/CompositeParts.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/tests/pages/PageFixture.h"

#include "framework/global/globals.h"
#include "vdriver/paths/bitmapImages.h"

namespace {

using namespace pagetest;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000, kClear = 0;

// An owner over an archive of the test's resources.
struct ArchiveOwner : RPageObjectOwner {
    RQVKFile* archive = nullptr;
    RQVKFile* GetArchive() override { return archive; }
    int16_t GetOwnerKind() const override { return kOwnerIsPage; }
};

// Each inner list becomes one record: a kind byte, a count byte, then three 16-bit values per
// place (1, x, y), so two places take 2 + 12 = 14 bytes. The count is a single byte, which limits
// a list to 255 places. A zero byte where the next kind would stand closes the script.
Bytes ScriptOf(std::initializer_list<std::initializer_list<dcPoint>> lists) {
    Bytes b(kScriptFirstRecord, 0);
    for (const auto& places : lists) {
        b.push_back(kPlacementListKind);
        b.push_back(uint8_t(places.size()));
        for (dcPoint p : places) {
            put16(b, 1);
            put16(b, p.x);
            put16(b, p.y);
        }
    }
    b.push_back(0);
    return b;
}

// The parts one after another behind the offset table; `offsets` replaces
// the table's offsets where given.
Bytes PartsOf(const std::vector<Bytes>& records, std::vector<uint32_t> offsets = {}) {
    Bytes table;
    put16(table, int(records.size()));
    put16(table, 0);
    put32(table, 0);
    uint32_t at = 8 + 4 * uint32_t(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        put32(table, k < offsets.size() ? offsets[k] : at);
        at += uint32_t(records[k].size());
    }
    for (const Bytes& r : records)
        table.insert(table.end(), r.begin(), r.end());
    return table;
}

// The fallback 0xDEADBEEF equals none of the colours above, so a record that yields no image fails
// the comparison instead of dereferencing null.
uint32_t PixelOf(memObject* record, int x, int y) {
    auto image = CreateCGImageFromImageRecord(record, false);
    return image ? image->pixels->pixel(x, y) : 0xDEADBEEF;
}

class BitmapObjects : public PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        // The canvas starts away from the origin, so canvas and port coordinates can't be confused
        // unnoticed: place (30, 40) on the canvas is (40, 60) in the port.
        canvas.canvas = {10, 20, 130, 110}; // 120 x 90
        archive = std::make_unique<RQVKFile>(spec("bitmaps.dbx"), true, false);
        ASSERT_EQ(archive->Create(), 0);
        owner.archive = archive.get();
    }
    void Put(const char* type, int16_t id, const Bytes& data) {
        ASSERT_EQ(
            archive->WriteResource(uint16_t(id), Code(type), data.data(), uint32_t(data.size())),
            0);
    }
    template <class Kind = RBitMapPageObject>
    std::unique_ptr<Kind> Object(const char* type, int16_t id) {
        auto o = std::make_unique<Kind>(Code(type), id);
        // The owner has to be set before CreateRuntime, which reaches the archive through it.
        o->SetOwner(&owner);
        return o;
    }
    // A background with a composite of the parts and script.
    std::unique_ptr<RBitMapPageObject> Composite(const Bytes& parts, const Bytes& script) {
        // The ids are fixed, so a second call in one test writes over the resources of the first.
        // A test that wants two composites side by side builds the other one by hand on the same
        // ids.
        Put("tBMP", 1, BitmapRecord(120, 90, {kWhite}));
        Put("tBMH", 8, parts);
        Put("tSCR", 7, script);
        auto o = Object("tBMP", 1);
        o->SetPartsId(8);
        o->SetScriptId(7);
        o->SetHasComposite(true);
        return o;
    }

    std::unique_ptr<RQVKFile> archive;
    ArchiveOwner owner;
};

TEST_F(BitmapObjects, ASmallRecordIsScaledToTheCanvasAndAnAppendedOneKeepsItsSize) {
    Put("tBMP", 1, BitmapRecord(2, 1, {kRed, kBlue}));
    auto small = Object("tBMP", 1);
    ASSERT_EQ(small->CreateRuntime(0), 0);
    EXPECT_EQ(small->IsRuntimeLoaded(), 1);
    const bmHeader scaled = bmReadHeader(memDerefHandle(small->GetWorkingBitmap()));
    EXPECT_EQ(scaled.width, 120);
    EXPECT_EQ(scaled.height, 90);
    // Each source pixel covers 60 of the 120 columns. The samples at 5 and 115 lie far from the
    // boundary at column 60, so any blending there would not disturb them.
    EXPECT_EQ(PixelOf(small->GetWorkingBitmap(), 5, 45), kRed);
    EXPECT_EQ(PixelOf(small->GetWorkingBitmap(), 115, 45), kBlue);
    EXPECT_EQ(small->GetSaveData(), small->GetStoredRecord());
    // The stored record is the scaled picture too: what gets saved is 120 x 90, not the 2 x 1
    // resource.
    EXPECT_EQ(BytesOf(small->GetStoredRecord()), BytesOf(small->GetWorkingBitmap()));

    const Bytes appended =
        Appended(BitmapRecord(2, 1, {kRed, kBlue}), BitmapRecord(2, 1, {kGreen}));
    Put("tBMP", 3, appended);
    auto threeD = Object("tBMP", 3);
    ASSERT_EQ(threeD->CreateRuntime(0), 0);
    // The working bitmap holds the first image alone, while the stored record keeps both images as
    // they were read.
    EXPECT_EQ(BytesOf(threeD->GetWorkingBitmap()), BitmapRecord(2, 1, {kRed, kBlue}));
    EXPECT_EQ(BytesOf(threeD->GetStoredRecord()), appended);
}

TEST_F(BitmapObjects, TheStoredRecordIsSavedUntilItIsDropped) {
    const Bytes whole = BitmapRecord(120, 90, {kGreen});
    Put("tBMP", 1, whole);
    auto o = Object("tBMP", 1);
    ASSERT_EQ(o->CreateRuntime(0), 0);
    EXPECT_EQ(BytesOf(o->GetStoredRecord()), whole);
    EXPECT_EQ(o->GetSaveData(), o->GetStoredRecord());
    EXPECT_NE(o->GetWorkingBitmap(), o->GetStoredRecord());
    // GetSaveData prefers the stored record and falls back to the working bitmap once that record
    // is dropped, so there is still something to save.
    o->DropStoredRecord();
    EXPECT_EQ(o->GetStoredRecord(), nullptr);
    EXPECT_EQ(o->GetSaveData(), o->GetWorkingBitmap());
    EXPECT_EQ(o->PrepareBitmap(1), 0); // splits again
    EXPECT_NE(o->GetStoredRecord(), nullptr);
    o->ReleaseRuntime();
    EXPECT_EQ(o->GetWorkingBitmap(), nullptr);
    EXPECT_EQ(o->GetStoredRecord(), nullptr);
    EXPECT_EQ(o->IsRuntimeLoaded(), 0);
    // With no bitmap held, PrepareBitmap hands back the value it was given, 7 here; with a working
    // bitmap the call with 1 returned 0.
    EXPECT_EQ(o->PrepareBitmap(7), 7);
}

TEST_F(BitmapObjects, AMissingResourceLeavesTheRuntimeUnloaded) {
    auto missing = Object("tBMP", 4);
    EXPECT_NE(missing->CreateRuntime(0), 0);
    EXPECT_EQ(missing->IsRuntimeLoaded(), 0);
    Put("tBMP", 1, BitmapRecord(120, 90, {kWhite}));
    auto noParts = Object("tBMP", 1);
    noParts->SetHasComposite(true);
    noParts->SetPartsId(8);
    noParts->SetScriptId(7);
    EXPECT_NE(noParts->CreateRuntime(1), 0);
    EXPECT_EQ(noParts->IsRuntimeLoaded(), 0);
    // The background was read before the parts failed, and it stays. A working bitmap therefore
    // doesn't prove that the runtime is loaded; IsRuntimeLoaded has to be asked.
    EXPECT_NE(noParts->GetWorkingBitmap(), nullptr);
}

// A handle an undo record holds locked stays with the record.
TEST_F(BitmapObjects, ReplacedHandlesAreFreedUnlessLocked) {
    auto o = Object("tBMP", 1);
    memObject* first = HandleOf(BitmapRecord(1, 1, {kRed}));
    o->ReplaceDataHandle(first);
    memLockHandle(first);
    o->ReplaceDataHandle(HandleOf(BitmapRecord(1, 1, {kBlue})));
    // The lock kept the replaced handle alive, so freeing it falls to the holder of the lock,
    // which is the test here.
    EXPECT_TRUE(memIsValidHandle(first));
    memUnlockHandle(first);
    memFreeHandle(first);
    memObject* parts = HandleOf(PartsOf({}));
    o->SetPartsHandle(parts);
    // The object locks the parts handle for as long as it holds it; setting null lets go of it, so
    // `parts` isn't used after that.
    EXPECT_EQ(memGetLockCount(parts), 1u);
    o->SetPartsHandle(nullptr);
}

TEST_F(BitmapObjects, ASecondPlacementListPlacesTheParts) {
    StartStage();
    // The script carries two lists for the same two parts. The places of the second, (30, 40) and
    // (50, 60), win over (0, 0) and (5, 5).
    auto o = Composite(PartsOf({BitmapRecord(2, 2, {kRed}), BitmapRecord(3, 1, {kBlue})}),
                       ScriptOf({{{0, 0}, {5, 5}}, {{30, 40}, {50, 60}}}));
    ASSERT_EQ(o->CreateRuntime(1), 0);
    ASSERT_EQ(o->GetPartCount(), 2);
    vObject* first = o->GetPartSprite(1);
    vObject* second = o->GetPartSprite(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->origin, (dcPoint{40, 60}));
    EXPECT_EQ(first->bounds, (dcRect{40, 60, 42, 62}));
    // Canvas origin (10, 20) plus place (50, 60) gives (60, 80), and the 3 x 1 record extends it
    // to (63, 81).
    EXPECT_EQ(second->bounds, (dcRect{60, 80, 63, 81}));
    EXPECT_EQ(first->flags, kCompositePartSpriteKind);
    EXPECT_EQ(o->CreateRuntime(1), 0); // no second set of sprites
    EXPECT_EQ(StageOrder().size(), 2u);

    // The parts draw themselves into the current port at their places.
    const uint16_t port = NewOffscreenPort(200, 100, 32, nullptr, 0);
    // DrawParts draws into whatever port is current, so the port is switched first, and the
    // previous one is put back before this one is disposed of.
    const int32_t previous = dcSetPort(port);
    o->DrawParts();
    EXPECT_EQ(dcPortAt(port)->pixMap()->pixel(41, 61), kRed);
    EXPECT_EQ(dcPortAt(port)->pixMap()->pixel(62, 80), kBlue);
    EXPECT_EQ(dcPortAt(port)->pixMap()->pixel(43, 61), kClear);
    EXPECT_EQ(o->PartImageCount(), 2u);
    dcSetPort(uint16_t(previous));
    dcUnlockPort(port);
    dcDisposePort(port);

    o->ReleaseSprites();
    EXPECT_TRUE(StageOrder().empty());
    EXPECT_EQ(o->GetPartCount(), 0);
}

// Each composite keeps its own parts: releasing one leaves the other's.
TEST_F(BitmapObjects, ReleasingOneCompositeLeavesAnothersSprites) {
    StartStage();
    auto a = Composite(PartsOf({BitmapRecord(2, 2, {kRed})}), ScriptOf({{{1, 1}}}));
    // Built by hand on the resources that Composite has just written for `a`, so both objects read
    // the same parts and script.
    auto b = Object("tBMP", 1);
    b->SetPartsId(8);
    b->SetScriptId(7);
    b->SetHasComposite(true);
    ASSERT_EQ(a->CreateRuntime(1), 0);
    ASSERT_EQ(b->CreateRuntime(1), 0);
    a->ReleaseRuntime();
    ASSERT_NE(b->GetPartSprite(1), nullptr);
    EXPECT_EQ(StageOrder(), (std::vector<int16_t>{b->GetPartSprite(1)->id}));
}

TEST_F(BitmapObjects, PartsOutsideTheResourceAreNotDrawnAndAnEmptyPartEndsTheComposite) {
    StartStage();
    const std::vector<Bytes> records{BitmapRecord(2, 2, {kRed}), BitmapRecord(2, 2, {kGreen}),
                                     BitmapRecord(2, 2, {kBlue})};
    const Bytes script = ScriptOf({{{0, 0}, {10, 0}, {20, 0}}});
    // Three table entries put the first part at 8 + 12 = 20. The records are equally large, so
    // part 3 starts at 20 + 2 * size.
    const uint32_t first = 8 + 4 * 3;
    const uint32_t size = uint32_t(records[0].size());

    // Part 2 points past the resource: parts 1 and 3 are drawn.
    auto bad = Composite(PartsOf(records, {first, 5000, first + 2 * size}), script);
    ASSERT_EQ(bad->CreateRuntime(1), 0);
    EXPECT_NE(bad->GetPartSprite(1), nullptr);
    EXPECT_EQ(bad->GetPartSprite(2), nullptr);
    EXPECT_NE(bad->GetPartSprite(3), nullptr);
    auto image = bad->RenderComposite(false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels->width(), 120);
    EXPECT_EQ(image->pixels->height(), 90);
    // The rendered image has the size of the canvas and its own origin: place (0, 0) is pixel (0,
    // 0), not (10, 20).
    EXPECT_EQ(image->pixels->pixel(0, 0), kRed);
    EXPECT_EQ(image->pixels->pixel(10, 0), kClear);
    EXPECT_EQ(image->pixels->pixel(21, 1), kBlue);
    bad.reset();

    // Part 3 starts where part 2 starts: the composite ends before part 2.
    auto ended = Composite(PartsOf(records, {first, first + size, first + size}), script);
    ASSERT_EQ(ended->CreateRuntime(0), 0);
    image = ended->RenderComposite(false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels->pixel(0, 0), kRed);
    EXPECT_EQ(image->pixels->pixel(10, 0), kClear);
    // Part 2 has no bytes between its offset and the next, and that ends the composite. Part 3 is
    // left out too, although its offset points at a readable record, unlike the case above, where
    // drawing went on after the bad part.
    EXPECT_EQ(image->pixels->pixel(20, 0), kClear);
}

TEST_F(BitmapObjects, TheCompositeOfSecondImagesTakesEachPartsAppendedRecord) {
    auto o = Composite(PartsOf({Appended(BitmapRecord(2, 2, {kRed}), BitmapRecord(2, 2, {kGreen})),
                                BitmapRecord(2, 2, {kBlue})}),
                       ScriptOf({{{0, 0}, {4, 0}}}));
    ASSERT_EQ(o->CreateRuntime(0), 0);
    EXPECT_EQ(o->GetPartCount(), 0); // no sprites without the argument
    auto plain = o->RenderComposite(false);
    auto second = o->RenderComposite(true);
    ASSERT_TRUE(plain && second);
    EXPECT_EQ(plain->pixels->pixel(1, 1), kRed);
    EXPECT_EQ(second->pixels->pixel(1, 1), kGreen);
    // Part 2 has no appended record, so its only image serves for the second composite as well.
    // The pixel is place (4, 0) plus (1, 1).
    EXPECT_EQ(second->pixels->pixel(5, 1), kBlue);
}

TEST_F(BitmapObjects, AMovableBitmapMakesOneDragObject) {
    FakeDrags drags;
    easel.drags = &drags;
    Put("tMBM", 2, BitmapRecord(4, 4, {kRed}));
    auto sticker = Object<RMoveableBMPPageObject>("tMBM", 2);
    ASSERT_EQ(sticker->CreateRuntime(0), 0);
    EXPECT_EQ(drags.attaches, 1);
    EXPECT_EQ(sticker->GetDragFlag(), 1);
    EXPECT_EQ(sticker->GetContent(), sticker->GetDragObject());
    EXPECT_EQ(sticker->CreateRuntime(0), 0);
    EXPECT_EQ(drags.attaches, 1);
    sticker->ReleaseRuntime();
    EXPECT_EQ(drags.detaches, 1);
    EXPECT_EQ(sticker->GetDragFlag(), 0);
    EXPECT_EQ(sticker->GetDragObject(), nullptr);

    auto flagged = Object<RMoveableBMPPageObject>("tMBM", 2);
    flagged->SetDragFlag(true);
    ASSERT_EQ(flagged->CreateRuntime(0), 0);
    // The drag flag was set beforehand, so CreateRuntime attaches nothing and the count stays at
    // the sticker's 1.
    EXPECT_EQ(drags.attaches, 1);
    // The easel belongs to the fixture and outlives the local `drags`, so the pointer is cleared
    // before the test returns.
    easel.drags = nullptr;
}

// The 3-D version: the difference of the painted picture and the stored
// one is drawn over the stored second image.
TEST_F(BitmapObjects, TheSecondImageIsMadeAgainFromThePaintedPicture) {
    canvas.canvas = {0, 0, 4, 4};
    auto o = Object("tBMP", 1);
    o->ReplaceDataHandle(HandleOf(BitmapRecord(4, 4, {kRed})));
    std::vector<uint32_t> storedPixels(16, kWhite);
    storedPixels[5] = kRed; // (1, 1) unchanged by the painting
    o->SetStoredRecord(
        HandleOf(Appended(BitmapRecord(4, 4, storedPixels), BitmapRecord(4, 4, {kBlack}))));
    ASSERT_EQ(o->PrepareBitmap(0), 0);
    memObject* first = nullptr;
    memObject* second = nullptr;
    ASSERT_EQ(CopyBitmapHandle(o->GetStoredRecord(), &first, &second, false), 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(BytesOf(first), BitmapRecord(4, 4, {kRed}));
    // Painting turned (0, 0) from white to red, so red is carried into the second image. At (1, 1)
    // the painted and stored pixels are equal, and the second image keeps its black.
    EXPECT_EQ(PixelOf(second, 0, 0), kRed);
    EXPECT_EQ(PixelOf(second, 1, 1), kBlack);
    memFreeHandle(first);
    memFreeHandle(second);
}

// A one-frame container whose frame is a complete record with its second
// image appended.
Bytes FrameContainer(const Bytes& frame) {
    // Five 32-bit and six 16-bit values make 32 bytes, after which the frame's record follows
    // directly.
    Bytes b;
    put32(b, 0x33444131);
    put32(b, 2);
    put32(b, 2);
    put32(b, 1);
    put16(b, 1);
    put16(b, 1); // complete frames
    put16(b, 2);
    put16(b, 2);
    put16(b, 8);
    put16(b, 0x0020);
    put32(b, 4);
    b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

TEST_F(BitmapObjects, AnAnimationFrameIsDrawnIntoBothImagesMirroredAsAsked) {
    canvas.canvas = {100, 100, 108, 108};
    auto background = Object("tBMP", 1);
    background->SetStoredRecord(
        HandleOf(Appended(BitmapRecord(8, 8, {kWhite}), BitmapRecord(8, 8, {kBlack}))));
    // Left column red, right column green; its second image blue.
    const Bytes frame =
        Appended(BitmapRecord(2, 2, {kRed, kGreen, kRed, kGreen}), BitmapRecord(2, 2, {kBlue}));
    RVectorGraphicPageObject animation(k3DAnimationObjectType, 5, 1u << 8); // mirrored
    animation.SetSource(HandleOf(FrameContainer(frame)));
    animation.SetBounds({102, 103, 104, 105});
    background->FlattenAnimationFrame(&animation);

    memObject* first = nullptr;
    memObject* second = nullptr;
    ASSERT_EQ(CopyBitmapHandle(background->GetStoredRecord(), &first, &second, false), 0);
    // Bounds (102, 103) on a canvas at (100, 100) put the 2 x 2 frame at columns 2 and 3, rows 3
    // and 4. Mirroring swaps the columns, so green comes first. The white samples at (1, 3) and
    // (2, 5) lie just outside the frame.
    EXPECT_EQ(PixelOf(first, 2, 3), kGreen);
    EXPECT_EQ(PixelOf(first, 3, 3), kRed);
    EXPECT_EQ(PixelOf(first, 1, 3), kWhite);
    EXPECT_EQ(PixelOf(first, 2, 5), kWhite);
    EXPECT_EQ(PixelOf(second, 2, 4), kBlue);
    EXPECT_EQ(PixelOf(second, 4, 4), kBlack);
    memFreeHandle(first);
    memFreeHandle(second);

    // Not a 3-D animation, or no stored record: nothing changes.
    const Bytes before = BytesOf(background->GetStoredRecord());
    // The source is the same container, so the object's type alone makes the difference.
    RVectorGraphicPageObject flash(kFlashObjectType, 6, 0);
    flash.SetSource(HandleOf(FrameContainer(frame)));
    background->FlattenAnimationFrame(&flash);
    EXPECT_EQ(BytesOf(background->GetStoredRecord()), before);
}

} // namespace
