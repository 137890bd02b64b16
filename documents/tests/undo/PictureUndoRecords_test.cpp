// The undo records of pictures and page objects, each applied twice: the
// first application gives back the state from before the change, the
// second the state after it.
#include "documents/tests/pages/SavingFixture.h"

#include "documents/undo/BitmapPageObjectUndoRecord.h"
#include "documents/undo/EditFrameUndoRecord.h"
#include "documents/undo/FlashUndoRecord.h"
#include "documents/undo/MovieUndoRecord.h"
#include "documents/undo/PathAnimationUndoRecord.h"
#include "documents/undo/RemoveObjectsUndoRecord.h"
#include "documents/undo/StampEditorUndoRecord.h"
#include "documents/undo/ToolUndoRecord.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vObject.h"

namespace {

using namespace pagetest;

class PictureUndo : public NewPageTest {
  protected:
    // A sticker on the page at the rectangle.
    RPageObject* Sticker(const dcRect& r) {
        auto library = Loose(kMoveableBitmapObjectType, 1, r, BitmapRecord(4, 2, {0xFF808080}));
        return data->AddObject(kMoveableBitmapObjectType, nullptr, 0, library.get(), nullptr, 0,
                               false, 0, nullptr, nullptr);
    }
};

TEST_F(PictureUndo, AStrokeRecordGivesTheCanvasAndTheBackgroundBackThenTheStroke) {
    Paint(Canvas(), 0xC02020);
    data->MarkModified(1);
    ASSERT_EQ(data->StoreCanvas(0), 0);
    RBitMapPageObject* background = data->GetBackground();
    const Bytes storedBefore = BytesOf(background->GetStoredRecord());
    const std::vector<uint32_t> before = CanvasPixels();

    ToolUndoRecord record;
    EXPECT_STREQ(record.GetActionName()->cString(), "Drawing");
    EXPECT_EQ(BytesOf(record.GetBackgroundCopy()), storedBefore);
    record.SetRect(Canvas());
    record.TakeSnapshot(vdCanvasPort());
    ASSERT_NE(record.GetSnapshot(), 0);
    EXPECT_GT(record.MemorySize(), 600u * 452 * 4);
    Paint({100, 100, 200, 150}, 0x2020C0);
    ASSERT_EQ(data->StoreCanvas(0), 0);
    const Bytes storedAfter = BytesOf(background->GetStoredRecord());
    const std::vector<uint32_t> after = CanvasPixels();
    ASSERT_NE(after, before);

    record.Apply();
    EXPECT_EQ(CanvasPixels(), before);
    EXPECT_EQ(BytesOf(record.GetBackgroundCopy()), storedAfter);
    EXPECT_EQ(Decoded(background->GetWorkingBitmap()), before);
    record.Apply();
    EXPECT_EQ(CanvasPixels(), after);
    EXPECT_EQ(Decoded(background->GetWorkingBitmap()), after);
    // A snapshot of the port it holds changes nothing; of no port, it goes.
    record.TakeSnapshot(record.GetSnapshot());
    EXPECT_NE(record.GetSnapshot(), 0);
    record.TakeSnapshot(0);
    EXPECT_EQ(record.GetSnapshot(), 0);
}

TEST_F(PictureUndo, ABitmapRecordExchangesTheHandlesIdsAndCompositeFlag) {
    RBitMapPageObject* background = data->GetBackground();
    memObject* working = HandleOf(BitmapRecord(2, 2, {0xFF0000FF}));
    memObject* stored = HandleOf(BitmapRecord(2, 2, {0xFF0000FE}));
    memObject* parts = HandleOf(Bytes(12, 'p'));
    memObject* script = HandleOf(Bytes(30, 's'));
    background->ReplaceDataHandle(working);
    background->SetStoredRecord(stored);
    background->SetPartsHandle(parts);
    background->SetScriptHandle(script);
    background->SetPartsId(5);
    background->SetScriptId(6);
    background->SetHasComposite(true);
    app.easel = true;
    data->MarkModified(1);

    BitmapPageObjectUndoRecord record(background, fourCC("pImG"));
    EXPECT_STREQ(record.GetActionName()->cString(), "Adding a Picture");
    // The picture replaced, as the canvas does it.
    background->ReleaseRuntime();
    memObject* placed = HandleOf(BitmapRecord(2, 2, {0xFF00FF00}));
    background->ReplaceDataHandle(placed);
    background->SetHasComposite(false);
    background->SetPartsId(0);
    background->SetScriptId(0);
    data->MarkModified(0);

    record.Apply();
    EXPECT_EQ(background->GetWorkingBitmap(), working);
    EXPECT_EQ(background->GetStoredRecord(), stored);
    EXPECT_EQ(background->GetPartsHandle(), parts);
    EXPECT_EQ(background->GetScriptHandle(), script);
    EXPECT_EQ(background->HasComposite(), 1);
    EXPECT_EQ(background->GetPartsId(), 5);
    EXPECT_EQ(background->GetScriptId(), 6);
    EXPECT_EQ(record.GetHandle(BitmapPageObjectUndoRecord::kWorking), placed);
    EXPECT_EQ(memGetLockCount(parts), 1u); // the object's own lock
    EXPECT_EQ(app.pagesShown, 1);
    EXPECT_EQ(data->IsModified(), 1);

    // Without parts and script the object has no composite any more.
    record.Apply();
    EXPECT_EQ(background->GetWorkingBitmap(), placed);
    EXPECT_EQ(background->GetPartsHandle(), nullptr);
    EXPECT_EQ(background->GetScriptHandle(), nullptr);
    EXPECT_EQ(background->HasComposite(), 0);
    EXPECT_EQ(background->GetPartsId(), 0);
    EXPECT_EQ(record.GetHandle(BitmapPageObjectUndoRecord::kParts), parts);
    EXPECT_EQ(data->IsModified(), 0);
}

TEST_F(PictureUndo, RemovingEverythingSparesTheBackground) {
    RPageObject* sticker = Sticker({40, 40, 44, 42});
    auto song = Loose(kSoundObjectType, 1, {10, 10, 20, 20}, Bytes(8, 's'));
    RPageObject* sound = AddCopy(*data, *song);
    ASSERT_TRUE(sticker && sound);
    RBitMapPageObject* background = data->GetBackground();

    RemoveObjectsUndoRecord all(data, nullptr);
    EXPECT_EQ(all.GetObjects().size(), 3u);
    all.Apply();
    EXPECT_TRUE(sticker->IsRemoved() && sound->IsRemoved());
    EXPECT_TRUE(data->IsInTrash(sticker) && data->IsInTrash(sound));
    EXPECT_FALSE(background->IsRemoved());
    EXPECT_FALSE(data->IsInTrash(background));
    all.Apply();
    EXPECT_FALSE(sticker->IsRemoved() || sound->IsRemoved());
    EXPECT_EQ(data->TrashCount(), 0u);

    const std::vector<uint32_t> sounds{kSoundObjectType};
    RemoveObjectsUndoRecord some(data, &sounds);
    ASSERT_EQ(some.GetObjects(), std::vector<RPageObject*>{sound});
    some.Apply();
    EXPECT_TRUE(sound->IsRemoved());
    EXPECT_FALSE(sticker->IsRemoved());

    // With nothing to remove only the page's state changes.
    const std::vector<uint32_t> none{kTextObjectType};
    data->SetErased(0);
    RemoveObjectsUndoRecord empty(data, &none);
    data->SetErased(1);
    empty.Apply();
    EXPECT_EQ(data->GetErased(), 0);
    EXPECT_EQ(empty.GetState().erased, 1);
    EXPECT_FALSE(sticker->IsRemoved());
}

TEST_F(PictureUndo, AnEditFrameRecordMovesTheObjectBackWhileRestoring) {
    RPageObject* sticker = Sticker({40, 40, 44, 42});
    ASSERT_NE(sticker, nullptr);
    sticker->SetBounds({40, 40, 80, 60});
    sticker->SetChanged(0, 1);
    EditFrameUndoRecord record(fourCC("pMov"));
    record.Capture(sticker);
    EXPECT_EQ(record.GetRect(), (dcRect{40, 40, 80, 60}));
    sticker->SetBounds({100, 90, 140, 110});
    sticker->SetChanged(1, 1);

    record.Apply();
    EXPECT_EQ(sticker->GetBounds(), (dcRect{40, 40, 80, 60}));
    EXPECT_EQ(sticker->IsChanged(), 0);
    // Restoring, the change mark stays; afterwards the flag is clear.
    EXPECT_EQ(sticker->GetChangeMark(), 1);
    EXPECT_EQ(sticker->IsRestoring(), 0);
    record.Apply();
    EXPECT_EQ(sticker->GetBounds(), (dcRect{100, 90, 140, 110}));
    EXPECT_EQ(sticker->IsChanged(), 1);
}

TEST_F(PictureUndo, AStackingRecordPutsTheObjectBackInItsPlace) {
    RPageObject* a = Sticker({10, 10, 14, 12});
    RPageObject* b = Sticker({20, 10, 24, 12});
    RPageObject* c = Sticker({30, 10, 34, 12});
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(data->IndexOf(c), 3);
    const int16_t old = data->MoveObjectToIndex(c, 1);
    MovieUndoRecord record(c, old, 0);
    c->SetChanged(1, 0);
    EXPECT_STREQ(record.GetActionName()->cString(), "Moving Behind");

    record.Apply();
    EXPECT_EQ(data->IndexOf(c), 3);
    EXPECT_EQ(c->IsChanged(), 0);
    EXPECT_EQ(record.GetPosition(), 1);
    record.Apply();
    EXPECT_EQ(data->IndexOf(c), 1);
    EXPECT_EQ(c->IsChanged(), 1);
    EXPECT_EQ(data->IndexOf(a), 2);
}

TEST_F(PictureUndo, APathRecordGivesThePathAndThePlaceBack) {
    RPageObject* sticker = Sticker({40, 40, 60, 50});
    ASSERT_NE(sticker, nullptr);
    RPathAnimationsRegistry* paths = data->GetPathAnimations();
    const RPathAnimationData first({PackPoint(1, 0), PackPoint(1, 1)}, false, true);
    const RPathAnimationData second({PackPoint(0, 5)}, true, false);
    paths->Set(sticker, &first);

    RPathAnimationUndoService service;
    service.PushPathUndo(sticker, paths, RPathAnimationsRegistry::kUndoActionKey);
    ASSERT_EQ(History().RecordCount(), 1u);
    auto* record =
        const_cast<PathAnimationUndoRecord*>(dynamic_cast<const PathAnimationUndoRecord*>(
            History().RecordAt(0)));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetActionName()->cString(), "Path");
    EXPECT_EQ(record->GetSavedCentre(), vdRectCentre({40, 40, 60, 50}));
    paths->Set(sticker, &second);
    sticker->SetBounds({100, 100, 120, 110});

    record->Apply();
    ASSERT_NE(paths->Find(sticker), nullptr);
    EXPECT_EQ(paths->Find(sticker)->GetSteps(), first.GetSteps());
    EXPECT_EQ(sticker->GetBounds(), (dcRect{40, 40, 60, 50}));
    ASSERT_NE(record->GetSavedPath(), nullptr);
    EXPECT_EQ(record->GetSavedPath()->GetSteps(), second.GetSteps());
    record->Apply();
    EXPECT_EQ(paths->Find(sticker)->GetSteps(), second.GetSteps());
    EXPECT_EQ(sticker->GetBounds(), (dcRect{100, 100, 120, 110}));

    // The page's registry made again: the record leaves it alone.
    data->DeleteAllObjects();
    record->Apply();
}

TEST_F(PictureUndo, AFlashRecordExchangesTheMirroringValues) {
    struct Target : RFlashUndoTarget {
        RFlashMirrorState state;
        int redraws = 0;
        RFlashMirrorState GetMirrorState() const override { return state; }
        void SetMirrorState(const RFlashMirrorState& s) override { state = s; }
        void MarkForRedraw() override { ++redraws; }
        dcRect GetRect() const override { return {10, 10, 50, 50}; }
    } target;
    const RFlashMirrorState before{0x12, 1, 0, 1, 7};
    const RFlashMirrorState after{0x34, 2, 1, 0, 8};
    FlashUndoRecord record(kFlashMirrorAction);
    record.SetTarget(&target);
    record.SetSaved(before);
    target.state = after;

    record.Apply();
    EXPECT_EQ(target.state, before);
    EXPECT_EQ(record.GetSaved(), after);
    record.Apply();
    EXPECT_EQ(target.state, after);
    EXPECT_EQ(target.redraws, 2);
    FlashUndoRecord untargeted(kFlashMirrorAction);
    untargeted.Apply();
}

TEST_F(PictureUndo, AStampEditorRecordInModeZeroWithTheToggleSet) {
    const int16_t w = 2, h = 2, row = 8;
    std::vector<uint8_t> pixels(size_t(w * h * 4), 0x11);
    uint8_t mark1 = 0, mark2 = 0;
    int16_t value = 0, result = -1, toggle = 1;
    StampEditorUndoRecord record(w, h, row);
    record.SetTargetPixels(pixels.data());
    record.SetChangeMarks(&mark1, &mark2);
    record.SetValueWord(&value);
    record.SetResultWord(&result);
    record.SetToggleWord(&toggle);
    record.SetStoredValue(5);
    record.SaveFrom(pixels.data());
    const std::vector<uint8_t> before = pixels;
    std::fill(pixels.begin(), pixels.end(), 0x99);
    const std::vector<uint8_t> after = pixels;

    record.Apply();
    EXPECT_EQ(pixels, before);
    EXPECT_EQ(mark1, 1);
    EXPECT_EQ(mark2, 1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(toggle, 0);
    record.Apply();
    EXPECT_EQ(pixels, after);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(toggle, 1);
}

} // namespace
