/*
 * Applies page undo records by hand and checks what the page holds afterwards. An application
 * exchanges the record's saved state with the page's present one, so the first gives the state
 * before a change and the second the state after it. The fixture makes a page with one bitmap
 * object at the bottom, and the tests put stickers or sounds above it; objects taken off wait in
 * the trash until a record fetches them. Records can outlive their object or page, and must then
 * return 0 without touching either.
 */
#include "documents/pages/RSoundPageObject.h"
#include "documents/tests/pages/PageFixture.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/ChangeSoundUndoRecord.h"
#include "documents/undo/PageUndoRecord.h"

namespace {

using namespace pagetest;

class PageRecords : public PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        const dcRect whole{112, 48, 712, 500};
        data->AppendObject(CreatePageObject(1, kBitmapObjectType, &whole, 0, nullptr, data));
        // Appending the bitmap must not count as a change, since the tests compare the modified
        // flag from 0.
        data->SetModified(0);
    }
    RPageObject* Add(const char* type, int16_t id) {
        const dcRect r{200, 100, 260, 140};
        RPageObject* o = CreatePageObject(id, Code(type), &r, 0, nullptr, data);
        data->AppendObject(o);
        return o;
    }
    RSoundPageObject* AddSound(int16_t id, int16_t kind) {
        auto* sound = static_cast<RSoundPageObject*>(Add("tWAV", id));
        sound->SetSoundKind(kind);
        return sound;
    }

    // Declared before data, whose initializer reads it; members are initialized in the order of
    // declaration.
    std::unique_ptr<RPage> page = PageOn(spec("records.dbx"));
    RPageData* data = page->GetPageData();
};

TEST_F(PageRecords, TheRecordOfAnAddedObjectHidesItThenShowsAndSelectsIt) {
    easel.easel = true;
    RPageObject* sticker = Add("tMBM", 2);
    // Made once the sticker is already on the page, so the first application has an addition to
    // take back and therefore hides it.
    AddRemoveObjectUndoRecord record(data, sticker, fourCC("pAdd"));
    ASSERT_TRUE(record.GetActionName());
    EXPECT_STREQ(record.GetActionName()->c_str(), "Adding");

    record.Apply();
    EXPECT_EQ(sticker->IsRemoved(), 1);
    EXPECT_TRUE(data->IsInTrash(sticker));
    EXPECT_EQ(data->IsUndoInProgress(), 0);
    EXPECT_EQ(easel.panelCloses, 1);
    EXPECT_EQ(easel.panelRefreshes, 1);
    EXPECT_EQ(easel.messages, (std::vector<uint32_t>{kEaselPageChangedMessage}));

    data->SetSavedState(1);
    // Marks the sticker as changed so that the next application has a mark to clear, which it does
    // because the saved state is 1.
    sticker->SetChanged(1, 0);
    record.Apply();
    EXPECT_EQ(sticker->IsRemoved(), 0);
    EXPECT_FALSE(data->IsInTrash(sticker));
    EXPECT_EQ(data->GetSelectedObject(), sticker);
    EXPECT_EQ(sticker->IsChanged(), 0); // the page was saved before
    EXPECT_EQ(easel.panelCloses, 2);
}

TEST_F(PageRecords, ThePageStateIsExchangedAtEachApplication) {
    data->SetFresh(1);
    data->SetSavedState(1);
    // The constructor takes the page's state at this moment: modified 0, fresh 1, saved 1.
    PageUndoRecord record(data);
    EXPECT_EQ(record.GetState().modified, 0);
    EXPECT_EQ(record.GetState().fresh, 1);
    // The test doesn't clear the fresh flag itself, yet the second application brings back 0, so
    // one of these three calls drops it.
    data->MarkModified(1);
    data->SetSavedState(0);
    data->SetErased(1);

    record.Apply();
    EXPECT_EQ(data->IsModified(), 0);
    EXPECT_EQ(data->IsFresh(), 1);
    EXPECT_EQ(data->GetSavedState(), 1);
    EXPECT_EQ(data->GetErased(), 0);
    record.Apply();
    EXPECT_EQ(data->IsModified(), 1);
    EXPECT_EQ(data->IsFresh(), 0);
    EXPECT_EQ(data->GetSavedState(), 0);
    EXPECT_EQ(data->GetErased(), 1);
}

// A removed page sound comes back; when another took its place, the two
// change places at every application.
TEST_F(PageRecords, ASoundChangeAppliedTwiceGivesBeforeThenAfter) {
    RSoundPageObject* old = AddSound(1, 1);
    // The removal pushes its own record. Adding the replacement pushes none, so record 0 remains
    // the removal's.
    ASSERT_EQ(data->RemoveObject(kSoundObjectType, old, 0), 0);
    ASSERT_EQ(undo.RecordCount(), 1u);
    RSoundPageObject* replacement = AddSound(2, 1);
    // The history hands out const records; the cast lets the test apply this one directly, without
    // moving the history's own undo position.
    auto* record = const_cast<UndoRecord*>(undo.RecordAt(0));

    record->Apply();
    EXPECT_EQ(data->FindSoundObject(1), old);
    EXPECT_EQ(replacement->IsRemoved(), 1);
    EXPECT_TRUE(data->IsInTrash(replacement));
    EXPECT_FALSE(data->IsInTrash(old));
    record->Apply();
    EXPECT_EQ(data->FindSoundObject(1), replacement);
    EXPECT_EQ(old->IsRemoved(), 1);
    EXPECT_TRUE(data->IsInTrash(old));
    EXPECT_FALSE(data->IsInTrash(replacement));
}

TEST_F(PageRecords, ARemovedSoundComesBackAndGoesAgain) {
    RSoundPageObject* sound = AddSound(1, 0);
    ChangeSoundUndoRecord record(data, sound, 0, kRemoveObjectAction);
    // Hiding and trashing by hand does the removal that the record, made just before, has to take
    // back.
    sound->Hide();
    data->MoveToTrash(sound);
    record.Apply();
    EXPECT_EQ(data->FindSoundObject(0), sound);
    // No other sound of kind 0 was on the page to exchange, so the record is left holding null
    // until the next application takes the sound off again.
    EXPECT_EQ(record.GetSound(), nullptr);
    record.Apply();
    EXPECT_EQ(data->FindSoundObject(0), nullptr);
    EXPECT_EQ(record.GetSound(), sound);
}

TEST_F(PageRecords, ARecordDoesNothingOnceItsPageOrObjectIsGone) {
    RPageObject* sticker = Add("tMBM", 2);
    AddRemoveObjectUndoRecord objectRecord(data, sticker, kRemoveObjectAction);
    // The sticker pointer dangles from here on; the record has to find out that its object is gone
    // without reading through it.
    data->DeleteAllObjects();
    EXPECT_EQ(objectRecord.Apply(), 0);

    RSoundPageObject* sound = AddSound(1, 1);
    AddRemoveObjectUndoRecord addRecord(data, sound, kRemoveObjectAction);
    ChangeSoundUndoRecord soundRecord(data, sound, 1, kRemoveObjectAction);
    PageUndoRecord pageRecord(data);
    // Deletes the page data too, so both data and sound are dangling and only the records may be
    // used below.
    page.reset();
    EXPECT_EQ(addRecord.GetPage(), nullptr);
    EXPECT_EQ(addRecord.Apply(), 0);
    EXPECT_EQ(soundRecord.Apply(), 0);
    EXPECT_EQ(pageRecord.Apply(), 0);
    EXPECT_TRUE(easel.messages.empty());
}

} // namespace
