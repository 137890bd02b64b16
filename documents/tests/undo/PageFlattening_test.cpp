// Objects stamped into the picture and the picture cleared, each taken
// back by one undo step: the objects come back out of the trash and the
// canvas gets its pixels back.
#include "documents/pages/PageFlattening.h"

#include "documents/pages/RTextPageObject.h"
#include "documents/tests/pages/SavingFixture.h"
#include "documents/undo/UndoManager.h"

namespace {

using namespace pagetest;

// Tests start from a white canvas whose picture is already stored in the background, so a changed
// pixel stands out both on the canvas and in the stored copy.
class Flattening : public NewPageTest {
  protected:
    void SetUp() override {
        NewPageTest::SetUp();
        Paint(Canvas(), 0xFFFFFF);
        data->MarkModified(1);
        ASSERT_EQ(data->StoreCanvas(1), 0);
    }
    // Appending straight to the page leaves the undo history empty, which lets the tests count the
    // records that flattening itself adds. The text keeps a pointer to the editor, so the editor
    // must be declared before the text is used and outlive that use.
    RTextPageObject* Text(PaintingEditor& editor) {
        auto* text = static_cast<RTextPageObject*>(
            CreatePageObject(data->NextObjectId(kTextObjectType), kTextObjectType, &editor.view,
                             0, nullptr, data));
        text->SetEditor(&editor);
        data->AppendObject(text);
        return text;
    }
    // Reads a rectangle one pixel wide and high, since the right and bottom edges are exclusive.
    uint32_t At(int x, int y) const {
        return PortPixels(vdCanvasPort(), {int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1)})
            .front();
    }
    // The background's stored picture at a point of the canvas.
    uint32_t StoredAt(int x, int y) {
        // The decoded pixels run row by row from the canvas's top left corner. With a canvas 600
        // wide starting at 0, 0, the point 120, 110 is at index 110 * 600 + 120 = 66120.
        const std::vector<uint32_t> pixels = Decoded(data->GetBackground()->GetWorkingBitmap());
        const int width = Canvas().right - Canvas().left;
        return pixels[size_t((y - Canvas().top) * width + x - Canvas().left)];
    }
    // Gone and Back both need the removed flag and the trash to agree. An object that is hidden
    // but not in the trash satisfies neither, so a step done by halves fails whichever is
    // expected.
    bool Gone(RPageObject* object) const {
        return object->IsRemoved() && data->IsInTrash(object);
    }
    bool Back(RPageObject* object) const {
        return !object->IsRemoved() && !data->IsInTrash(object);
    }
};

TEST_F(Flattening, AnObjectStampedIntoThePictureComesBackWithTheOldPixelsOnUndo) {
    PaintingEditor editor(u"hi", {100, 100, 140, 120}, 0xFF0000);
    RTextPageObject* text = Text(editor);
    // Taken with the text already on the page but not yet drawn into the picture, so this is
    // exactly what undo must give back.
    const std::vector<uint32_t> before = CanvasPixels();

    ASSERT_EQ(FlattenObject(*data, text), 0);
    EXPECT_TRUE(Gone(text));
    EXPECT_EQ(At(100, 100), 0xFFFF0000u);
    // The right and bottom edges of the text's rectangle lie outside it, so 140, 120 keeps its
    // white while 100, 100 turns red.
    EXPECT_EQ(At(140, 120), 0xFFFFFFFFu);
    EXPECT_EQ(StoredAt(120, 110), 0xFFFF0000u);
    EXPECT_EQ(data->IsModified(), 1);
    // The changed pixels and the removed object share one record; with two, a single undo would
    // bring back one without the other.
    ASSERT_EQ(History().RecordCount(), 1u);
    EXPECT_STREQ(History().RecordAt(0)->GetActionName()->cString(), "Stamping Down");

    History().Undo();
    EXPECT_TRUE(Back(text));
    EXPECT_EQ(CanvasPixels(), before);
    EXPECT_EQ(StoredAt(120, 110), 0xFFFFFFFFu);
    History().Redo();
    EXPECT_TRUE(Gone(text));
    EXPECT_EQ(At(120, 110), 0xFFFF0000u);
}

// Objects over the stamped one are out of the way only while it is drawn.
TEST_F(Flattening, OverlappingObjectsAreHiddenOnlyWhileTheObjectIsDrawn) {
    PaintingEditor stamped(u"a", {100, 100, 140, 120}, 0xFF0000);
    // Shares the area from 130, 110 to 140, 120 with the stamped text, while the third editor's
    // rectangle touches neither of the others.
    PaintingEditor over(u"b", {130, 110, 170, 130}, 0x00FF00);
    PaintingEditor apart(u"c", {300, 300, 320, 320}, 0x0000FF);
    RTextPageObject* flat = Text(stamped);
    RTextPageObject* overlapping = Text(over);
    RTextPageObject* elsewhere = Text(apart);
    // Both flags start at the opposite of what is expected, so a callback that doesn't run fails
    // the test.
    bool overHidden = false, apartHidden = true;
    stamped.whileDrawing = [&] {
        overHidden = overlapping->IsRemoved();
        apartHidden = elsewhere->IsRemoved();
    };
    ASSERT_EQ(FlattenObject(*data, flat), 0);
    EXPECT_TRUE(overHidden);
    EXPECT_FALSE(apartHidden);
    EXPECT_TRUE(Back(overlapping));
    EXPECT_TRUE(Back(elsewhere));
}

// A text with nothing typed is left alone and records nothing, so that
// undo cannot take the live text away.
TEST_F(Flattening, NothingHappensForAnEmptyTextTheBackgroundOrAStrangerObject) {
    PaintingEditor empty(u"", {100, 100, 140, 120}, 0xFF0000);
    RTextPageObject* text = Text(empty);
    PaintingEditor other(u"x", {10, 10, 20, 20}, 0xFF0000);
    // Made without page data and not appended, so no page owns it and the test has to delete it
    // itself.
    auto stranger = std::unique_ptr<RPageObject>(
        CreatePageObject(9, kTextObjectType, &other.view, 0, nullptr, nullptr));
    const std::vector<uint32_t> before = CanvasPixels();

    struct Case {
        RPageObject* object;
        // An empty text and the background count as success with nothing done; an object that
        // isn't on the page is an error.
        int32_t result;
    } cases[] = {{text, 0}, {data->GetBackground(), 0}, {stranger.get(), kObjectNotOnPage}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlattenObject(*data, c.object), c.result);
        EXPECT_EQ(History().RecordCount(), 0u);
    }
    EXPECT_TRUE(Back(text));
    EXPECT_EQ(empty.draws, 0);
    EXPECT_EQ(CanvasPixels(), before);
    // The history is empty here, so this undo has nothing to apply and must leave the text where
    // it is.
    History().Undo();
    EXPECT_TRUE(Back(text));
}

TEST_F(Flattening, ObjectsOfTheKindsAskedAreStampedAsOneStep) {
    PaintingEditor first(u"a", {100, 100, 140, 120}, 0xFF0000);
    PaintingEditor second(u"b", {200, 100, 240, 120}, 0x0000FF);
    PaintingEditor empty(u"", {300, 100, 340, 120}, 0x00FF00);
    RTextPageObject* a = Text(first);
    RTextPageObject* b = Text(second);
    RTextPageObject* blank = Text(empty);
    const std::vector<uint32_t> before = CanvasPixels();

    ASSERT_EQ(FlattenObjects(*data, {kTextObjectType}), 0);
    EXPECT_TRUE(Gone(a) && Gone(b));
    // The empty text is of the kind asked for, yet it is skipped as in the single case and stays
    // live on the page.
    EXPECT_TRUE(Back(blank));
    EXPECT_EQ(At(100, 100), 0xFFFF0000u);
    EXPECT_EQ(At(200, 100), 0xFF0000FFu);
    EXPECT_EQ(At(300, 100), 0xFFFFFFFFu);
    ASSERT_EQ(History().RecordCount(), 1u);
    EXPECT_STREQ(History().RecordAt(0)->GetActionName()->cString(), "Stamping Everything Down");

    History().Undo();
    EXPECT_TRUE(Back(a) && Back(b) && Back(blank));
    EXPECT_EQ(CanvasPixels(), before);
}

TEST_F(Flattening, ClearingThePageEmptiesItAndOneUndoBringsEverythingBack) {
    // This square is painted after the store in SetUp and isn't stored by the test. Finding it in
    // the stored picture after undo shows that clearing saved the canvas as it stood, not the
    // older white copy.
    Paint({50, 50, 90, 90}, 0x2040C0);
    data->MarkModified(1);
    PaintingEditor words(u"hi", {100, 100, 140, 120}, 0xFF0000);
    RTextPageObject* text = Text(words);
    RBitMapPageObject* background = data->GetBackground();
    app.easel = true;

    ASSERT_EQ(DeleteBackgroundAndObjects(*data), 0);
    EXPECT_TRUE(Gone(text));
    EXPECT_EQ(background->GetWorkingBitmap(), nullptr);
    // The background loses its picture but remains on the page, because later drawing and the undo
    // below still need the object.
    EXPECT_FALSE(background->IsRemoved());
    EXPECT_FALSE(data->IsInTrash(background));
    ASSERT_EQ(History().RecordCount(), 1u);
    EXPECT_STREQ(History().RecordAt(0)->GetActionName()->cString(), "Clearing the Picture");

    History().Undo();
    EXPECT_TRUE(Back(text));
    ASSERT_NE(background->GetWorkingBitmap(), nullptr);
    EXPECT_EQ(StoredAt(60, 60), 0xFF2040C0u);
    EXPECT_EQ(StoredAt(200, 200), 0xFFFFFFFFu);
}

TEST_F(Flattening, ClearingTheBackgroundRecordsItsPictureOnlyWhenAsked) {
    RBitMapPageObject* background = data->GetBackground();
    // The round without a record goes first, so the counts are 0 and then 1. Storing the canvas
    // again at the start of a round gives the background a picture to lose, and the undo after the
    // loop belongs to the second round.
    for (bool record : {false, true}) {
        ASSERT_EQ(data->StoreCanvas(1), 0);
        ASSERT_EQ(ClearBackground(*data, record), 0);
        EXPECT_EQ(background->GetWorkingBitmap(), nullptr);
        EXPECT_EQ(data->IsModified(), 1);
        EXPECT_EQ(History().RecordCount(), record ? 1u : 0u);
    }
    History().Undo();
    ASSERT_NE(background->GetWorkingBitmap(), nullptr);
    EXPECT_EQ(StoredAt(60, 60), 0xFFFFFFFFu);
}

} // namespace
