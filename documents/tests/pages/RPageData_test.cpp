/*
 * Exercises the page data that pages on one path share: its object list, trash, selection,
 * modified state, text states and path animations, and the page functions built on them. Tests
 * append objects to the page data, act on it, and then read back its state and what the fixture's
 * fake easel and undo list recorded. Removing has two levels: Hide and RemoveObject take an object
 * out of the active ones, while a trashed object stays in the list until EmptyTrash,
 * DeleteObjectNow or DeleteAllObjects deletes it. Many checks therefore compare an active object
 * with a removed one.
 */
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/tests/pages/PageFixture.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/ChangeSoundUndoRecord.h"

#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <chrono>
#include <filesystem>

namespace {

using namespace pagetest;
using picturebytes::Entry;
using picturebytes::HeaderV12;

class PageData : public PageTest {
  protected:
    std::unique_ptr<RPage> page = PageOn(spec("page.dbx"));
    // `data` refers into the page data that `page` holds open, so `page` must be declared first. A
    // test that resets `page` can't go on using `data` unless another page still shares it.
    RPageData& data = *page->GetPageData();

    // AppendObject gives the object to the page data, which deletes it later; the pointer returned
    // is only borrowed and goes stale once the trash is emptied or all objects are deleted.
    RPageObject* Add(const char* type, int16_t id, dcRect r = {200, 100, 260, 140}) {
        RPageObject* o = CreatePageObject(id, Code(type), &r, 0, nullptr, &data);
        data.AppendObject(o);
        return o;
    }
    // Type tBMP with id 1 is what GetBackground answers with; a tBMP with another id is an
    // ordinary object of the list.
    RPageObject* AddBackground() { return Add("tBMP", 1, {112, 48, 712, 500}); }
    // A sound of the page (kind 1) or of an object (0).
    RSoundPageObject* AddSound(int16_t id, int16_t kind) {
        auto* sound = static_cast<RSoundPageObject*>(Add("tWAV", id));
        sound->SetSoundKind(kind);
        return sound;
    }
    RTextPageObject* AddText(int16_t id, FakeEditor* editor) {
        auto* text = static_cast<RTextPageObject*>(Add("tTXT", id));
        text->SetEditor(editor);
        return text;
    }
    // Walks the list with a fresh iterator and keeps its order, so callers can compare order as
    // well as contents. With `active` set, hidden objects are passed over.
    std::vector<std::pair<uint32_t, int16_t>> Listed(uint32_t type = kAnyObjectType,
                                                     bool active = false) const {
        std::vector<std::pair<uint32_t, int16_t>> out;
        RIterator it;
        RPageObject* o = nullptr;
        while (active ? data.GetNextActiveObject(it, &o, type) : data.GetNextObject(it, &o, type))
            out.emplace_back(o->GetType(), o->GetId());
        return out;
    }
};

TEST_F(PageData, TwoPagesOnOnePathShareOnePageData) {
    const fileSpec path = spec("page.dbx");
    auto second = PageOn(path);
    auto other = PageOn(spec("other.dbx"));
    RPageData* shared = page->GetPageData();
    EXPECT_EQ(second->GetPageData(), shared);
    EXPECT_NE(other->GetPageData(), shared);
    EXPECT_EQ(RPage::UseCountOf(shared), 2);
    page.reset();
    EXPECT_EQ(RPage::UseCountOf(shared), 1);
    EXPECT_EQ(RPage::FindOpenPageData(path), shared);
    second.reset();
    EXPECT_EQ(RPage::FindOpenPageData(path), nullptr);
    // The last page has let go, so the page data is no longer registered and its count reads 0.
    EXPECT_EQ(RPage::UseCountOf(shared), 0);
    page = PageOn(path); // for the fixture's own reference
}

// A second page on a file changed since it was read has the header read
// again; the objects loaded stay.
TEST_F(PageData, APageOnAFileChangedOutsideReadsItsHeaderAgain) {
    const fileSpec path =
        Picture("changing.dbx", {{{"tPcn", 1}, HeaderV12({{"tMBM", 3, 100, 200, 140, 260}})}});
    auto first = PageOn(path);
    RPageData* shared = first->GetPageData();
    ASSERT_EQ(shared->Open(0), 0);
    EXPECT_EQ(shared->File().Header().EntryCount(), 1u);
    shared->AppendObject(
        CreatePageObject(3, kMoveableBitmapObjectType, nullptr, 0, nullptr, shared));
    const fileSpec newer =
        Picture("newer.dbx",
                {{{"tPcn", 1},
                  HeaderV12({{"tMBM", 3, 100, 200, 140, 260}, {"tTXT", 4, 300, 200, 340, 260}})}});
    const auto where = std::filesystem::path(path.path());
    std::filesystem::rename(newer.path(), where);
    // Both files may be written within one tick of the file system's clock. Moving the time five
    // seconds on makes the change certain to show.
    std::filesystem::last_write_time(where, std::filesystem::last_write_time(where) +
                                                std::chrono::seconds(5));
    auto second = PageOn(path);
    EXPECT_EQ(second->GetPageData(), shared);
    EXPECT_EQ(shared->File().Header().EntryCount(), 2u);
    EXPECT_EQ(shared->IsFileOpen(), 1);
    // The new header lists two entries, but reading it again creates no object for the added tTXT:
    // the single object appended above remains.
    EXPECT_EQ(shared->ObjectCount(), 1u);
}

TEST_F(PageData, LookupsByTypeAndId) {
    Add("tBMP", 2);
    AddBackground();
    Add("tMBM", 1);
    RPageObject* found = nullptr;
    // An id of -1 matches the first object of the type in list order. Object 2 was added before
    // the background, so it is found first.
    EXPECT_EQ(data.FindObject(kBitmapObjectType, -1, &found), 0);
    EXPECT_EQ(found->GetId(), 2);
    EXPECT_EQ(data.FindObject(kBitmapObjectType, 1, &found), 0);
    EXPECT_EQ(found->GetId(), 1);
    EXPECT_EQ(data.GetBackground(), found);
    EXPECT_EQ(data.FindObject(kSoundObjectType, -1, &found), -1);
    // A failed lookup also clears the result, so the object found before doesn't linger in
    // `found`.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(data.FindObject(kBitmapObjectType, 3, &found), -1);
    EXPECT_EQ(Listed(kBitmapObjectType), (std::vector<std::pair<uint32_t, int16_t>>{
                                             {kBitmapObjectType, 2}, {kBitmapObjectType, 1}}));
}

TEST_F(PageData, NextObjectIdComparesIdsUnsigned) {
    EXPECT_EQ(data.NextObjectId(kTextObjectType), 1);
    Add("tTXT", 3);
    Add("tTXT", 7);
    Add("tMBM", 20);
    // Only ids of the same type count: the highest text id is 7, so 8 is next, whatever the
    // sticker's 20.
    EXPECT_EQ(data.NextObjectId(kTextObjectType), 8);
    Add("tTXT", -2); // 0xFFFE
    // -2 read unsigned is 65534, the highest text id, and the next, 65535, comes back as -1 in 16
    // bits. A signed comparison would have kept 7 as the highest and answered 8 again.
    EXPECT_EQ(data.NextObjectId(kTextObjectType), -1);
}

TEST_F(PageData, SoundsAreFoundByKindAmongActiveObjects) {
    RSoundPageObject* objectSound = AddSound(1, 0);
    RSoundPageObject* pageSound = AddSound(2, 1);
    EXPECT_EQ(data.FindSoundObject(0), objectSound);
    // The argument is only told apart as zero or not zero: 5 finds the sound whose kind is 1.
    EXPECT_EQ(data.FindSoundObject(5), pageSound);
    pageSound->Hide();
    // The object sound is still active, but it doesn't stand in for the hidden page sound.
    EXPECT_EQ(data.FindSoundObject(1), nullptr);
    EXPECT_EQ(Listed(kSoundObjectType, true),
              (std::vector<std::pair<uint32_t, int16_t>>{{kSoundObjectType, 1}}));
}

TEST_F(PageData, IsModifiedTellsFlagBackgroundAndActiveObjects) {
    struct Case {
        const char* what;
        bool savable, flag, background, backgroundChanged, otherChanged, otherRemoved;
        int16_t expected;
    };
    // The rows show which condition wins. A page that can't be saved answers 0 even when flagged,
    // a page without a background answers 1 even when nothing changed, and a change on a removed
    // object doesn't count.
    const Case cases[] = {
        {"not savable", false, true, true, false, true, false, 0},
        {"flagged", true, true, true, false, false, false, 1},
        {"no background", true, false, false, false, false, false, 1},
        {"background changed", true, false, true, true, false, false, 1},
        {"object changed", true, false, true, false, true, false, 1},
        {"removed object changed", true, false, true, false, true, true, 0},
        {"clean", true, false, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        auto p = std::make_unique<RPage>(spec(std::string(c.what) + ".dbx"), nullptr,
                                         c.savable ? 0 : kNotASlide, SlideSettings{}, false, 0);
        RPageData& d = *p->GetPageData();
        if (c.background) {
            const dcRect r{112, 48, 712, 500};
            RPageObject* b = CreatePageObject(1, kBitmapObjectType, &r, 0, nullptr, &d);
            d.AppendObject(b);
            b->SetChanged(c.backgroundChanged, 0);
        }
        RPageObject* other =
            CreatePageObject(4, kMoveableBitmapObjectType, nullptr, 0, nullptr, &d);
        d.AppendObject(other);
        other->SetChanged(c.otherChanged, 0);
        if (c.otherRemoved) other->Hide();
        // The flag is written last, so it holds the row's value whatever the calls before it did
        // to it.
        d.MarkModified(c.flag);
        EXPECT_EQ(d.IsModified(), c.expected) << c.what;
    }
}

TEST_F(PageData, SetModifiedToZeroClearsTheActiveObjectsChanges) {
    AddBackground()->SetChanged(1, 0);
    RPageObject* active = Add("tMBM", 2);
    RPageObject* removed = Add("tMBM", 3);
    active->SetChanged(1, 0);
    removed->SetChanged(1, 0);
    removed->Hide();
    // The return value tells the state before the call: 1 here, because active objects were
    // changed.
    EXPECT_EQ(data.SetModified(0), 1);
    EXPECT_EQ(data.IsModified(), 0);
    EXPECT_EQ(active->IsChanged(), 0);
    // Clearing reaches only active objects. The removed one keeps its mark, yet the page counts as
    // unmodified, since IsModified passes over removed objects.
    EXPECT_EQ(removed->IsChanged(), 1);
    EXPECT_EQ(data.MarkModified(1), 0);
    EXPECT_FALSE(data.IsPristine());
}

class Removing : public PageData {
  protected:
    void SetUp() override {
        PageData::SetUp();
        easel.easel = true;
        background = AddBackground();
        sticker = Add("tMBM", 2);
        data.SetSelectedObject(sticker);
        // Comes last, so that a modified page in these tests is the work of the removal and not of
        // the setup.
        data.SetModified(0);
    }
    RPageObject* background = nullptr;
    RPageObject* sticker = nullptr;
};

TEST_F(Removing, TheBackgroundIsNeverRemoved) {
    // The refusal returns 0 like a successful removal, so a caller can't tell the two apart by the
    // code.
    EXPECT_EQ(data.RemoveObject(kBitmapObjectType, background, 0), 0);
    EXPECT_TRUE(easel.messages.empty());
    EXPECT_EQ(background->IsRemoved(), 0);
    EXPECT_EQ(data.TrashCount(), 0u);
    EXPECT_EQ(undo.RecordCount(), 0u);
}

TEST_F(Removing, AnObjectGoesToTheTrashWithAnUndoRecordAndTheEaselTold) {
    EXPECT_EQ(data.RemoveObject(kMoveableBitmapObjectType, sticker, 0), 0);
    EXPECT_EQ(easel.messages, (std::vector<uint32_t>{244, 244, 280}));
    EXPECT_EQ(sticker->IsRemoved(), 1);
    EXPECT_TRUE(data.IsInTrash(sticker));
    // Being in the trash and being held by the page go together: the object stays in the list,
    // where the undo record can still find it.
    EXPECT_TRUE(data.HoldsObject(sticker));
    EXPECT_EQ(data.GetSelectedObject(), nullptr);
    EXPECT_EQ(data.IsModified(), 1);
    ASSERT_EQ(undo.RecordCount(), 1u);
    EXPECT_TRUE(dynamic_cast<const AddRemoveObjectUndoRecord*>(undo.RecordAt(0)));
    EXPECT_EQ(data.Placement().StepsLeft(), -1);

    // Again: it is in the trash already, so the page stays unmodified.
    data.MarkModified(0);
    easel.messages.clear();
    EXPECT_EQ(data.RemoveObject(kMoveableBitmapObjectType, sticker, 0), 0);
    // The second removal still pushes an undo record, although the trash doesn't grow and the page
    // isn't marked.
    EXPECT_EQ(undo.RecordCount(), 2u);
    EXPECT_EQ(data.IsModified(), 0);
    EXPECT_EQ(data.TrashCount(), 1u);
}

TEST_F(Removing, AnObjectNotOnThePageIsRefusedAfterTheFirstMessage) {
    RBitMapPageObject stranger(kMoveableBitmapObjectType, 9);
    EXPECT_EQ(data.RemoveObject(kMoveableBitmapObjectType, &stranger, 0), kObjectNotOnPage);
    // A removal that succeeds sends 244, 244 and 280. Here the first message is already out when
    // the object turns out not to be on the page, so listeners can't take it as proof of a
    // removal.
    EXPECT_EQ(easel.messages, (std::vector<uint32_t>{244}));
    EXPECT_EQ(undo.RecordCount(), 0u);
}

TEST_F(Removing, QuietTextPushesNothingAndLeavesThePageUnmodified) {
    FakeEditor editor(u"hi", {});
    RTextPageObject* text = AddText(3, &editor);
    // Adding the text comes after the fixture's own reset, so the state is cleared again before
    // the removal is measured.
    data.SetModified(0);
    EXPECT_EQ(data.RemoveObject(kTextObjectType, text, 1), 0);
    EXPECT_EQ(undo.RecordCount(), 0u);
    EXPECT_EQ(text->IsRemoved(), 1);
    EXPECT_TRUE(data.IsInTrash(text));
    EXPECT_EQ(data.IsModified(), 0);
    // A quiet removal of another kind is still recorded.
    EXPECT_EQ(data.RemoveObject(kMoveableBitmapObjectType, sticker, 1), 0);
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_EQ(data.IsModified(), 0);
}

TEST_F(Removing, ASoundIsRecordedAsASoundChangeAndNothingIsToldWithoutTheEasel) {
    easel.easel = false;
    RSoundPageObject* sound = AddSound(1, 1);
    EXPECT_EQ(data.RemoveObject(kSoundObjectType, sound, 0), 0);
    EXPECT_TRUE(easel.messages.empty());
    ASSERT_EQ(undo.RecordCount(), 1u);
    auto* record = dynamic_cast<const ChangeSoundUndoRecord*>(undo.RecordAt(0));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetSound(), sound);
    // The record keeps the sound's kind, 1 as given to AddSound, next to the sound itself.
    EXPECT_EQ(record->GetKind(), 1);
}

TEST_F(Removing, WhileAnUndoRestoresTheObjectIsLeftAlone) {
    data.SetUndoInProgress(true);
    // The call reports success without doing anything, so the restoring undo doesn't have its
    // object trashed again.
    EXPECT_EQ(data.RemoveObject(kMoveableBitmapObjectType, sticker, 0), 0);
    EXPECT_EQ(sticker->IsRemoved(), 0);
    EXPECT_EQ(data.TrashCount(), 0u);
    EXPECT_EQ(data.IsModified(), 0);
}

TEST_F(PageData, TheTrashKeepsObjectsUntilItIsEmptied) {
    AddBackground();
    RPageObject* kept = Add("tMBM", 2);
    RPageObject* dropped = Add("tMBM", 4);
    // The object gets an archive of its own, so that emptying the trash can be seen to delete the
    // stored resource as well. `own` must outlive the object, which EmptyTrash deletes before the
    // test returns.
    auto own = std::make_unique<RQVKFile>(spec("sticker.tmp"), true, false);
    ASSERT_EQ(own->Create(), 0);
    ASSERT_EQ(own->WriteResource(4, kMoveableBitmapObjectType, "abcd", 4), 0);
    dropped->SetArchive(own.get());
    data.GetPathAnimations()->SetSteps(dropped, {0x00010001}, false);
    ASSERT_EQ(data.GetPathAnimations()->Count(), 1u);
    data.SetSelectedObject(dropped);

    EXPECT_EQ(data.MoveToTrash(dropped), 0);
    // The answer 1 means the object was in the trash already; it isn't entered twice.
    EXPECT_EQ(data.MoveToTrash(dropped), 1);
    EXPECT_EQ(data.GetSelectedObject(), nullptr);
    EXPECT_EQ(data.MoveToTrash(kept), 0);
    EXPECT_EQ(data.RestoreFromTrash(kept), 0);
    EXPECT_EQ(data.RestoreFromTrash(kept), kObjectNotOnPage);
    // The trashed object still counts: background, kept and dropped make three. Only EmptyTrash
    // brings the number down to 2.
    EXPECT_EQ(data.ObjectCount(), 3u);

    data.EmptyTrash();
    EXPECT_EQ(data.TrashCount(), 0u);
    EXPECT_EQ(data.ObjectCount(), 2u);
    EXPECT_FALSE(data.HoldsObject(dropped));
    EXPECT_EQ(data.GetPathAnimations()->Count(), 0u);
    uint32_t size = 0;
    // A nonzero answer means the resource is gone from the object's own archive.
    EXPECT_NE(own->GetResourceSize(4, kMoveableBitmapObjectType, &size), 0);
}

TEST_F(PageData, DeletingAllObjectsEmptiesTheTrashAndForgetsTheEditedObject) {
    easel.easel = true;
    AddBackground();
    RPageObject* sticker = Add("tMBM", 2);
    data.MoveToTrash(sticker);
    data.SetSelectedObject(data.GetBackground());
    // Asking for the registry creates it; without this call the null check below would hold even
    // if DeleteAllObjects left the registry alone.
    data.GetPathAnimations();
    data.DeleteAllObjects();
    EXPECT_EQ(data.ObjectCount(), 0u);
    EXPECT_EQ(data.TrashCount(), 0u);
    EXPECT_EQ(data.GetSelectedObject(), nullptr);
    EXPECT_EQ(data.PathAnimationsIfAny(), nullptr);
    EXPECT_EQ(data.AreObjectsLoaded(), 0);
    // The easel is told about both objects, the trashed sticker as well as the background.
    EXPECT_EQ(easel.forgottenFrameObjects.size(), 2u);
    data.EmptyTrash(); // nothing left to delete twice
}

TEST_F(PageData, AnObjectIsDeletedAtOnceExceptABitmap) {
    RPageObject* background = AddBackground();
    RPageObject* text = Add("tTXT", 2);
    data.MoveToTrash(text);
    // Bitmaps of type tBMP are refused without a word, so the background survives. The text goes
    // even though it lies in the trash, and leaves both lists.
    data.DeleteObjectNow(kBitmapObjectType, background);
    EXPECT_TRUE(data.HoldsObject(background));
    data.DeleteObjectNow(kTextObjectType, text);
    EXPECT_FALSE(data.HoldsObject(text));
    EXPECT_EQ(data.TrashCount(), 0u);
}

TEST_F(PageData, TheEaselsCanvasListensToTheNewPathAnimations) {
    RPathAnimationsRegistry* before = data.GetPathAnimations();
    EXPECT_TRUE(easel.listenedRegistries.empty());
    // Deleting the objects drops the registry, so the next request makes a new one, this time with
    // the easel there to listen. Further requests return that same registry and don't register the
    // canvas again.
    data.DeleteAllObjects();
    easel.easel = true;
    RPathAnimationsRegistry* made = data.GetPathAnimations();
    EXPECT_EQ(easel.listenedRegistries, (std::vector<RPathAnimationsRegistry*>{made}));
    EXPECT_EQ(data.GetPathAnimations(), made);
    EXPECT_EQ(easel.listenedRegistries.size(), 1u);
    (void)before;
}

// Sprites follow the stacking order: in front of the object just below,
// or (below the background's place) behind the one just above.
TEST_F(PageData, MovingAnObjectRestacksItsSprite) {
    StartStage();
    AddBackground();
    FakeEditor a(u"a", {}), b(u"b", {}), c(u"c", {});
    RTextPageObject* texts[3];
    FakeEditor* editors[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        // The sprite must exist before AddText, because the text object reaches its sprite through
        // the editor. Creation order gives the starting order on the stage.
        editors[i]->spriteId = voCreate(0, 0, nullptr);
        texts[i] = AddText(int16_t(i + 1), editors[i]);
    }
    const std::vector<int16_t> abc{a.spriteId, b.spriteId, c.spriteId};
    ASSERT_EQ(StageOrder(), abc);

    // The background holds index 0 and has no sprite, so at index 1 there is none below to go in
    // front of; c goes behind a instead. The answer is the index the object had before, 3.
    EXPECT_EQ(data.MoveObjectToIndex(texts[2], 1), 3);
    EXPECT_EQ(data.IndexOf(texts[2]), 1);
    EXPECT_EQ(StageOrder(), (std::vector<int16_t>{c.spriteId, a.spriteId, b.spriteId}));
    EXPECT_EQ(data.MoveObjectToIndex(texts[2], 3), 1);
    EXPECT_EQ(StageOrder(), abc);
    EXPECT_EQ(data.MoveObjectToIndex(texts[0], 2), 1);
    EXPECT_EQ(StageOrder(), (std::vector<int16_t>{b.spriteId, a.spriteId, c.spriteId}));
    // Moving to the place already held changes nothing and answers with that same index.
    EXPECT_EQ(data.MoveObjectToIndex(texts[0], 2), 2);
    RTextPageObject stranger(kTextObjectType, 9);
    EXPECT_EQ(data.MoveObjectToIndex(&stranger, 1), 1);
}

TEST_F(PageData, OnlyTheKindsWithARuntimeHaveOneMade) {
    for (const char* type : {"tMOV", "tTXT", "tWAV", "tSWF", "tBMP", "tMBM", "t3DA"}) {
        std::unique_ptr<RPageObject> o(CreatePageObject(1, Code(type), nullptr, 0, nullptr, &data));
        // No resource is stored for these objects, so 1 says that the kind has a runtime, not that
        // its content was loaded.
        EXPECT_EQ(RPageData::CreatePageObjectRuntime(o.get(), 0), 1) << type;
    }
    RVectorGraphicPageObject flashAnimation(kFlashAnimationObjectType, 1, 0);
    EXPECT_EQ(RPageData::CreatePageObjectRuntime(&flashAnimation, 0), 0);
}

TEST_F(PageData, IsAnyObjectPlayingLeavesOutTextAndObjectSoundsWhenAsked) {
    AddSound(1, 0);
    // A sound counts as playing by being active on the page; nothing here starts it. The second
    // argument leaves out sounds of kind 0.
    EXPECT_EQ(data.IsAnyObjectPlaying(false, false), 1);
    EXPECT_EQ(data.IsAnyObjectPlaying(false, true), 0);
    RSoundPageObject* pageSound = AddSound(2, 1);
    EXPECT_EQ(data.IsAnyObjectPlaying(false, true), 1);
    pageSound->Hide();
    EXPECT_EQ(data.IsAnyObjectPlaying(true, true), 0);
}

TEST_F(PageData, TextIsCollectedTopFirstThenLeft) {
    // Rectangles are left, top, right, bottom. "big" and "sky" share top 100 and are ordered by
    // left, 130 before 400; "sea" at top 300 comes last. The hidden text at top 50 would lead if
    // it were counted.
    FakeEditor lower(u"sea", {120, 300, 200, 340}), left(u"big", {130, 100, 200, 140}),
        right(u"sky", {400, 100, 500, 140}), hidden(u"gone", {100, 50, 200, 90});
    AddText(1, &lower);
    AddText(2, &right);
    AddText(3, &left);
    AddText(4, &hidden)->Hide();
    auto text = page->CollectText();
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->c_str(), "big sky sea ");

    // The collection stops at the first text without words.
    right.text.clear();
    text = page->CollectText();
    ASSERT_TRUE(text);
    // "sea" still has words, but the emptied "sky" comes before it in reading order and ends the
    // collection.
    EXPECT_STREQ(text->c_str(), "big ");
    left.text.clear();
    // With the first text empty nothing is collected, and the answer is null rather than an empty
    // string, so callers must check it.
    EXPECT_EQ(page->CollectText(), nullptr);
}

TEST_F(PageData, TheEditorsStatesGoBackToTheirObjectsInOrder) {
    FakeEditor first(u"", {}), twin(u"", {}), other(u"", {});
    first.state = {1, 2, 3};
    twin.state = {4};
    other.state = {};
    AddText(5, &first);
    // Two texts share id 5, so the id alone can't tell whose state is whose; the order in the list
    // decides. The text without an editor and the editor with an empty state must not shift the
    // others.
    AddText(5, &twin);
    RTextPageObject* plain = AddText(6, nullptr);
    AddText(7, &other);
    ASSERT_EQ(data.SaveTextState(), 0);
    // Overwritten after saving, so the bytes received below can only come from the kept copies.
    first.state = twin.state = {9, 9};
    ASSERT_EQ(data.RestoreTextState(), 0);
    EXPECT_EQ(first.received, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(twin.received, (std::vector<uint8_t>{4}));
    EXPECT_TRUE(other.received.empty());
    (void)plain;

    // An editor that cannot give its state ends the keeping with its code.
    other.stateAnswer = 42;
    EXPECT_EQ(data.SaveTextState(), 42);
}

TEST_F(PageData, OpeningAndClosingTheFileBringRuntimesAlong) {
    const fileSpec path = Picture("open.dbx", {{{"tPcn", 1}, HeaderV12({{"tMBM", 3, 1, 2, 3, 4}})},
                                               {{"tMBM", 3}, BitmapRecord(1, 1, {0xFF00FF00})}});
    auto p = PageOn(path);
    RPageData& d = *p->GetPageData();
    RPageObject* o = CreatePageObject(3, kMoveableBitmapObjectType, nullptr, 0, nullptr, &d);
    d.AppendObject(o);
    // The argument 1 makes the objects' runtimes along with opening the file, so the object is
    // appended first.
    ASSERT_EQ(d.Open(1), 0);
    EXPECT_EQ(d.IsFileOpen(), 1);
    EXPECT_EQ(o->IsRuntimeLoaded(), 1);
    int16_t wasActive = 0;
    EXPECT_EQ(d.Close(&wasActive), 0);
    // Close releases the runtimes and reports through its argument that they were active, so a
    // caller can pass the value on when opening again.
    EXPECT_EQ(wasActive, 1);
    EXPECT_EQ(d.IsFileOpen(), 0);
    EXPECT_EQ(o->IsRuntimeLoaded(), 0);
    // The temporary page lives until the end of the full expression, which keeps its page data
    // valid while Open runs.
    EXPECT_NE(PageOn(spec("missing.dbx"))->GetPageData()->Open(0), 0);
}

TEST_F(PageData, APictureIsATemplateByItsExtensionOrItsFolder) {
    const std::string folder = tree.folder("Templates");
    EXPECT_EQ(PageOn(spec("house.dbt"))->IsTemplate(), 1);
    EXPECT_EQ(PageOn(spec("house.DBT"))->IsTemplate(), 1);
    EXPECT_EQ(PageOn(spec("house.dbx"))->IsTemplate(), 0);
    // Lying in a folder called Templates isn't enough: the same path counts only once the easel
    // gives that folder as its template folder.
    EXPECT_EQ(PageOn(spec("Templates/house.dbx"))->IsTemplate(), 0);
    easel.templateFolder = folder;
    EXPECT_EQ(PageOn(spec("Templates/house.dbx"))->IsTemplate(), 1);
    easel.templateFolder = folder + "/none";
    EXPECT_EQ(PageOn(spec("Templates/boat.dbx"))->IsTemplate(), 0);
}

struct FakeShow : RSlideShowDocument {
    std::vector<std::pair<int16_t, int16_t>> renumbered;
    int32_t RenumberSlide(int16_t from, int16_t to) override {
        renumbered.emplace_back(from, to);
        // A value no other path returns, so finding it in SetSlideNumber's answer proves that the
        // show was asked.
        return 77;
    }
};

TEST_F(PageData, SlideNumbersAreKeptOnlyForSlides) {
    FakeShow show;
    RPage slide(spec("slide.dbx"), &show, 3, SlideSettings{}, false, 0);
    EXPECT_EQ(slide.SetSlideNumber(5, true), 77);
    EXPECT_EQ(slide.GetSlideNumber(), 5);
    EXPECT_EQ(show.renumbered, (std::vector<std::pair<int16_t, int16_t>>{{3, 5}}));
    // With false the show isn't told: the answer is 0 and the list of renumberings stays at one
    // entry.
    EXPECT_EQ(slide.SetSlideNumber(6, false), 0);
    EXPECT_EQ(show.renumbered.size(), 1u);
    RPage loose(spec("loose.dbx"), &show, kNotASlide, SlideSettings{}, false, 0);
    // A page that is no slide ignores the number even when asked to tell the show; 0 instead of 77
    // shows that the show wasn't called.
    EXPECT_EQ(loose.SetSlideNumber(2, true), 0);
    EXPECT_EQ(loose.GetSlideNumber(), kNotASlide);
    EXPECT_FALSE(loose.GetPageData()->IsSavable());

    slide.SetDurationToNextSlide(2.5f, 1);
    uint8_t advance = 0;
    EXPECT_FLOAT_EQ(slide.GetDurationToNextSlide(&advance), 2.5f);
    EXPECT_EQ(advance, 1);
    // Without a number from the user the default interval is 0; the easel's value is read at each
    // call, so setting it takes effect at once.
    EXPECT_FLOAT_EQ(RPage::GetDefaultSlideInterval(), 0.0f);
    easel.userNumbers["Slide Show Interval"] = 4.5;
    EXPECT_FLOAT_EQ(RPage::GetDefaultSlideInterval(), 4.5f);
}

TEST_F(PageData, OnlyStillContentWithoutMoviesPathsOrTimedAnimations) {
    AddBackground();
    Add("tMBM", 2);
    EXPECT_EQ(page->HasOnlyStillContent(), 1);
    RPageObject* movie = Add("tMOV", 3);
    EXPECT_EQ(page->HasOnlyStillContent(), 0);
    // Only active objects count, so hiding the movie makes the page still again.
    movie->Hide();
    EXPECT_EQ(page->HasOnlyStillContent(), 1);
    RPageObject* walker = Add("tMBM", 4);
    // A bitmap that is still by itself stops being so once a path is registered for it.
    data.GetPathAnimations()->SetSteps(walker, {0x00010001}, false);
    EXPECT_EQ(page->HasOnlyStillContent(), 0);
}

} // namespace
