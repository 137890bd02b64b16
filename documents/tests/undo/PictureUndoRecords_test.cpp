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

// Adds small bitmap objects to the fixture's new page; the background is the object below them, at
// index 0.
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
    // Gives the background a stored record before the tool record is made, so there is something
    // for it to copy and for the test to compare.
    ASSERT_EQ(data->StoreCanvas(0), 0);
    RBitMapPageObject* background = data->GetBackground();
    const Bytes storedBefore = BytesOf(background->GetStoredRecord());
    const std::vector<uint32_t> before = CanvasPixels();

    // The record takes no arguments: on construction it copies the stored picture of the current
    // page's background by itself. It must therefore be made before the stroke is stored.
    ToolUndoRecord record;
    EXPECT_STREQ(record.GetActionName()->cString(), "Drawing");
    EXPECT_EQ(BytesOf(record.GetBackgroundCopy()), storedBefore);
    record.SetRect(Canvas());
    record.TakeSnapshot(vdCanvasPort());
    ASSERT_NE(record.GetSnapshot(), 0);
    // The snapshot holds the full canvas at four bytes a pixel, 600 * 452 * 4 = 1084800 bytes, and
    // the background copy comes on top of that.
    EXPECT_GT(record.MemorySize(), 600u * 452 * 4);
    Paint({100, 100, 200, 150}, 0x2020C0);
    ASSERT_EQ(data->StoreCanvas(0), 0);
    const Bytes storedAfter = BytesOf(background->GetStoredRecord());
    const std::vector<uint32_t> after = CanvasPixels();
    // Were the two pictures equal, the checks below would pass even if applying did nothing.
    ASSERT_NE(after, before);

    record.Apply();
    EXPECT_EQ(CanvasPixels(), before);
    // The stored picture is exchanged along with the pixels: the record now holds the one from
    // after the stroke, which the second application needs.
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

// Each stroke pushes its record before it paints, as the tool manager
// does; once the next record comes, the one before keeps only the area its
// stroke changed, deflated, and undo and redo stay exact.
TEST_F(PictureUndo, SettledStrokesKeepOnlyWhatTheyChangedAndStayExact) {
    UndoManager& history = History();
    const dcRect c = Canvas();
    // One-pixel areas at both ends of the canvas, where an error of one in finding the changed
    // bounds would show.
    const dcRect farCorner{int16_t(c.right - 1), int16_t(c.bottom - 1), c.right, c.bottom};
    const dcRect nearCorner{c.left, c.top, int16_t(c.left + 1), int16_t(c.top + 1)};
    struct Stroke {
        dcRect area;
        uint32_t rgb;
        dcRect settled; // what the record keeps once the next one comes
    };
    // The second stroke crosses the first between x 150 and 160 in another colour, so its full
    // area still counts as changed. The sixth paints white where the third left white and settles
    // to an empty rectangle. The seventh is the newest and isn't compared, so its empty entry is
    // only a filler.
    const Stroke strokes[] = {
        {{100, 100, 160, 130}, 0x2020C0, {100, 100, 160, 130}},
        {{150, 120, 400, 125}, 0xC02020, {150, 120, 400, 125}},
        {c, 0xFFFFFF, c}, // all white
        {nearCorner, 0x000000, nearCorner},
        {farCorner, 0x10E010, farCorner},
        {{200, 200, 210, 210}, 0xFFFFFF, {}}, // white on white: nothing
        {{300, 300, 301, 301}, 0x123456, {}},
    };
    // Holds one more entry than there are strokes: states[i] is the canvas before stroke i and
    // states[i + 1] the canvas after it.
    std::vector<std::vector<uint32_t>> states = {CanvasPixels()};
    std::vector<ToolUndoRecord*> records;
    for (const Stroke& s : strokes) {
        auto record = std::make_unique<ToolUndoRecord>();
        record->SetRect(Canvas());
        record->TakeSnapshot(vdCanvasPort());
        // The history takes ownership on the next line, so the plain pointer is kept now. It stays
        // valid as long as the history doesn't drop the record.
        records.push_back(record.get());
        // Adding a record is what settles the one before it. The canvas still shows the earlier
        // stroke's result at this point, because the new stroke is painted afterwards.
        history.AddRecord(std::move(record));
        Paint(s.area, s.rgb);
        states.push_back(CanvasPixels());
    }
    // Stops before the last record, since nothing has come after it to settle it.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(records[i]->IsSettled());
        // The full-size copy has to go once the record is settled, or the deflated area would save
        // no memory.
        EXPECT_EQ(records[i]->GetSnapshot(), 0);
        const dcRect r = strokes[i].settled;
        EXPECT_EQ(records[i]->GetRect(), r);
        // The background copy is stored apart from the stroke's pixels, so its size is taken off
        // before the limit is checked.
        const size_t background = BytesOf(records[i]->GetBackgroundCopy()).size();
        // Allows an eighth of the raw pixels plus 64 bytes. For the first stroke, 60 by 30, that
        // is 60 * 30 * 4 / 8 + 64 = 964 bytes; for the stroke that changed nothing, just 64.
        EXPECT_LT(records[i]->MemorySize() - background,
                  size_t(r.right - r.left) * size_t(r.bottom - r.top) * 4 / 8 + 64);
    }
    EXPECT_FALSE(records.back()->IsSettled()) << "the newest stroke may still be going on";

    // The test comes before the decrement, so the unsigned index runs from 6 down to 0 without
    // wrapping. Undoing record i must give the canvas from before its stroke, states[i].
    for (size_t i = records.size(); i-- > 0;) {
        history.Undo();
        EXPECT_EQ(CanvasPixels(), states[i]) << "undo to " << i;
    }
    // Starts at 1 because the first redo repeats stroke 0, whose result is states[1].
    for (size_t i = 1; i <= records.size(); ++i) {
        history.Redo();
        EXPECT_EQ(CanvasPixels(), states[i]) << "redo to " << i;
    }
    // Undone and redone, they stay settled and exact.
    history.Undo();
    history.Undo();
    // All seven strokes were redone, so two undo steps go from states[7] back to states[5].
    EXPECT_EQ(CanvasPixels(), states[records.size() - 2]);
}

// A record added after its own change (a placed picture is stamped first):
// the stroke before it settles against the new record's snapshot, not the
// canvas, so a change that painted its pixels back is still undone right.
TEST_F(PictureUndo, AStrokeSettlesAgainstTheStateItLeft) {
    UndoManager& history = History();
    const std::vector<uint32_t> blank = CanvasPixels();
    auto stroke = std::make_unique<ToolUndoRecord>();
    stroke->SetRect(Canvas());
    stroke->TakeSnapshot(vdCanvasPort());
    // Kept to look at the record after the history owns it.
    ToolUndoRecord* first = stroke.get();
    history.AddRecord(std::move(stroke));
    Paint({50, 50, 90, 80}, 0xC02020);
    const std::vector<uint32_t> painted = CanvasPixels();

    auto placing = std::make_unique<ToolUndoRecord>();
    placing->SetRect(Canvas());
    // This snapshot still shows the stroke, and it becomes the last trace of it once the white
    // square is painted below.
    placing->TakeSnapshot(vdCanvasPort());
    Paint({40, 40, 100, 100}, 0xFFFFFF); // white again where the stroke was
    history.AddRecord(std::move(placing));
    // Comparing with the canvas would have found the larger white square, from 40, 40 to 100, 100.
    // The exact stroke area shows that the two snapshots were compared.
    EXPECT_EQ(first->GetRect(), (dcRect{50, 50, 90, 80}));

    // The later record puts the stroke back first; the settled one then takes the stroke itself
    // away, so both must hold the right pixels for their own area.
    history.Undo();
    EXPECT_EQ(CanvasPixels(), painted);
    history.Undo();
    EXPECT_EQ(CanvasPixels(), blank);
}

// The memory limit counts what settled strokes keep: strokes far smaller
// than the canvas all fit where a few whole copies would not.
TEST_F(PictureUndo, TheMemoryLimitCountsTheDeflatedStrokes) {
    UndoManager& history = History();
    const dcRect c = Canvas();
    // Room for three uncompressed copies of the canvas. At 600 by 452 that is 3254400 bytes, while
    // forty raw snapshots would need 43392000.
    history.SetMemoryLimit(size_t(c.right - c.left) * size_t(c.bottom - c.top) * 4 * 3);
    for (int i = 0; i < 40; ++i) {
        auto record = std::make_unique<ToolUndoRecord>();
        record->SetRect(c);
        record->TakeSnapshot(vdCanvasPort());
        history.AddRecord(std::move(record));
        // Areas of 30 by 20 stepping down the diagonal; the last runs from 390, 195 to 420, 215,
        // so on a canvas of 600 by 452 none is cut off.
        Paint({int16_t(10 * i), int16_t(5 * i), int16_t(10 * i + 30), int16_t(5 * i + 20)},
              uint32_t(0x102030 * (i + 1)));
    }
    // Records dropped for lack of room would lower this count.
    EXPECT_EQ(history.RecordCount(), 40u);
}

TEST_F(PictureUndo, ABitmapRecordExchangesTheHandlesIdsAndCompositeFlag) {
    RBitMapPageObject* background = data->GetBackground();
    // The four handles are told apart by address below: the record passes the same handles back
    // and forth and doesn't make new copies of their contents.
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
    // The page state travels with the record too. It is modified when the record is made and is
    // set unmodified after the replacement, so the two applications must give 1 and then 0.
    data->MarkModified(1);

    BitmapPageObjectUndoRecord record(background, fourCC("pImG"));
    EXPECT_STREQ(record.GetActionName()->cString(), "Adding a Picture");
    // The picture replaced, as the canvas does it.
    background->ReleaseRuntime();
    memObject* placed = HandleOf(BitmapRecord(2, 2, {0xFF00FF00}));
    background->ReplaceDataHandle(placed);
    // The flag and both ids are reset by hand, but not the parts and script handles. The object
    // still has neither after the second application, so they were already off it when the
    // replacement was complete.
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
    // The handle that was replaced isn't released; the record keeps it for the next application.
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
    // A null list of kinds takes in the background as well as the sticker and the sound, hence
    // three. It is spared when the record is applied, not when the objects are gathered.
    EXPECT_EQ(all.GetObjects().size(), 3u);
    // Nothing was removed beforehand, so here the first application does the removing and the
    // second brings the objects back.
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
    // With a list of kinds, only the matching objects are held, so the sticker isn't touched by
    // the application below.
    ASSERT_EQ(some.GetObjects(), std::vector<RPageObject*>{sound});
    some.Apply();
    EXPECT_TRUE(sound->IsRemoved());
    EXPECT_FALSE(sticker->IsRemoved());

    // With nothing to remove only the page's state changes.
    const std::vector<uint32_t> none{kTextObjectType};
    // The erased flag differs before and after the record is made, so the exchange can be seen
    // although the record holds no objects.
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
    // Takes the rectangle and the changed flag as they are now, so it has to run before the object
    // is moved.
    record.Capture(sticker);
    EXPECT_EQ(record.GetRect(), (dcRect{40, 40, 80, 60}));
    sticker->SetBounds({100, 90, 140, 110});
    sticker->SetChanged(1, 1);

    record.Apply();
    EXPECT_EQ(sticker->GetBounds(), (dcRect{40, 40, 80, 60}));
    // The changed flag goes back to the captured 0 and returns to 1 with the second application,
    // together with the rectangle.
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
    // The background is at 0 and the stickers at 1, 2 and 3. Moving c to 1 shifts a to 2 and b to
    // 3. The call returns the index that c left, 3, which the record needs as the place to go back
    // to.
    const int16_t old = data->MoveObjectToIndex(c, 1);
    MovieUndoRecord record(c, old, 0);
    // Set after the record was made with 0, so the first application must clear the flag and the
    // second set it again.
    c->SetChanged(1, 0);
    EXPECT_STREQ(record.GetActionName()->cString(), "Moving Behind");

    record.Apply();
    EXPECT_EQ(data->IndexOf(c), 3);
    EXPECT_EQ(c->IsChanged(), 0);
    // The record now keeps the index the object has just been taken from, so the next application
    // can put it there again.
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
    // The two paths differ in the number and content of their steps, so a mix-up between them
    // can't go unnoticed.
    const RPathAnimationData first({PackPoint(1, 0), PackPoint(1, 1)}, false, true);
    const RPathAnimationData second({PackPoint(0, 5)}, true, false);
    paths->Set(sticker, &first);

    RPathAnimationUndoService service;
    // Pushed before the path and the place change, because the record saves what it finds at this
    // moment.
    service.PushPathUndo(sticker, paths, RPathAnimationsRegistry::kUndoActionKey);
    ASSERT_EQ(History().RecordCount(), 1u);
    // The history returns its records as const base pointers. The dynamic cast gives null for a
    // record of another type, which the assertion below catches before anything is read.
    auto* record =
        const_cast<PathAnimationUndoRecord*>(dynamic_cast<const PathAnimationUndoRecord*>(
            History().RecordAt(0)));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetActionName()->cString(), "Path");
    // The record saves a centre, not a rectangle. Both places used here are 20 by 10, so moving
    // the centre back is enough to restore the exact bounds.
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
    // The sticker is deleted and its pointer dangles, so there is nothing left to compare; the
    // test is that this call returns without reaching for the old object.
    record->Apply();
}

TEST_F(PictureUndo, AFlashRecordExchangesTheMirroringValues) {
    // Stands for the object being mirrored: it keeps the state given to it and counts the redraws,
    // which should come once per application.
    struct Target : RFlashUndoTarget {
        RFlashMirrorState state;
        int redraws = 0;
        RFlashMirrorState GetMirrorState() const override { return state; }
        void SetMirrorState(const RFlashMirrorState& s) override { state = s; }
        void MarkForRedraw() override { ++redraws; }
        dcRect GetRect() const override { return {10, 10, 50, 50}; }
    } target;
    // The two states differ in all five values, so a value left out of the exchange makes a
    // comparison fail.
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
    // With no target set, applying has to return without following the pointer.
    untargeted.Apply();
}

TEST_F(PictureUndo, AStampEditorRecordInModeZeroWithTheToggleSet) {
    // A row is 2 pixels of 4 bytes, so 8 bytes, and the whole buffer is 16.
    const int16_t w = 2, h = 2, row = 8;
    std::vector<uint8_t> pixels(size_t(w * h * 4), 0x11);
    uint8_t mark1 = 0, mark2 = 0;
    // The result starts at -1, a value neither application writes, so both the 1 and the 0
    // expected below must have been stored by the record.
    int16_t value = 0, result = -1, toggle = 1;
    StampEditorUndoRecord record(w, h, row);
    // The record works through pointers to these local variables, which therefore have to stay
    // alive through both applications.
    record.SetTargetPixels(pixels.data());
    record.SetChangeMarks(&mark1, &mark2);
    record.SetValueWord(&value);
    record.SetResultWord(&result);
    record.SetToggleWord(&toggle);
    record.SetStoredValue(5);
    // Copies the pixels before they are overwritten; later applications exchange this copy with
    // the target buffer.
    record.SaveFrom(pixels.data());
    const std::vector<uint8_t> before = pixels;
    std::fill(pixels.begin(), pixels.end(), 0x99);
    const std::vector<uint8_t> after = pixels;

    record.Apply();
    EXPECT_EQ(pixels, before);
    EXPECT_EQ(mark1, 1);
    EXPECT_EQ(mark2, 1);
    EXPECT_EQ(value, 5);
    // The result receives the toggle's value from before the application, and the toggle is
    // flipped: 1 gives result 1 and toggle 0, then 0 gives result 0 and toggle 1.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(toggle, 0);
    record.Apply();
    EXPECT_EQ(pixels, after);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(toggle, 1);
}

} // namespace
