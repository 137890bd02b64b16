// Objects put on a page: the page's own objects and copies of library
// objects, one background and one sound of each kind, undo records, the
// selection, and what a failed add leaves behind.
#include "documents/tests/pages/SavingFixture.h"

#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/RMoviePageObject.h"

#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/BitmapPageObjectUndoRecord.h"
#include "documents/undo/ChangeSoundUndoRecord.h"

#include <cstdlib>
#include <functional>

namespace {

using namespace pagetest;

// An owner that is neither a page nor a library.
struct ForeignOwner : RPageObjectOwner {
    RQVKFile* GetArchive() override { return nullptr; }
    int16_t GetOwnerKind() const override { return 5; }
};

// A data source whose reading fails.
struct FailingSource : PolyBufAddr {
    explicit FailingSource(void* address) : PolyBufAddr(address) {}
    // Fails without setting a handle. The value -108 should come back unchanged as the error of
    // AddObject.
    int32_t toHandle(memObject**, uint32_t, bool) override { return -108; }
};

class AddingObjects : public NewPageTest {
  protected:
    // A library's movie, opened from the library's archive.
    std::unique_ptr<RMoviePageObject> LibraryMovie(enginefakes::InstalledEngines& engines,
                                                   const dcRect& r,
                                                   const Bytes& bytes = {0, 0, 9, 0x60, 'm'}) {
        // The caller owns the object, and the fake engines passed in must outlive it. The movie is
        // set already open, so adding it to a page shows who holds it afterwards.
        auto movie = std::make_unique<RMoviePageObject>(kMoviePageObjectType, 1, 0);
        movie->SetBounds(r);
        movie->SetMovie(engines.movies.NewMovie(bytes));
        return movie;
    }
    // Gives null for an empty history, where subtracting 1 from the count would wrap around. The
    // record still belongs to the undo manager, so use the pointer before the history changes.
    const UndoRecord* LastRecord() {
        UndoManager& undo = History();
        return undo.RecordCount() ? undo.RecordAt(undo.RecordCount() - 1) : nullptr;
    }
};

// The adding rules that matter most, one case each.
TEST_F(AddingObjects, TheEdgeCasesOfAdding) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a background added to a page that has one refills it, with a bitmap undo record",
         [this] {
             RBitMapPageObject* background = data->GetBackground();
             ASSERT_NE(background, nullptr);
             // Painting alone changes the canvas. StoreCanvas puts the result into the
             // background's working bitmap, so there is a picture for the undo record to keep.
             Paint(Canvas(), 0x102030);
             data->MarkModified(1);
             ASSERT_EQ(data->StoreCanvas(0), 0);
             memObject* painted = background->GetWorkingBitmap();
             auto library =
                 Loose(kBitmapObjectType, 40, {0, 0, 4, 3}, BitmapRecord(4, 3, {0xFF00FF00}));
             // Both outputs start at 7, so the zeros expected below must have been written by
             // AddObject.
             int16_t added = 7;
             int32_t error = 7;
             RPageObject* result = data->AddObject(kBitmapObjectType, nullptr, 0, library.get(),
                                                   nullptr, 0, true, 1, &added, &error);
             EXPECT_EQ(result, background);
             // The background is refilled in place: the existing object is returned, the number
             // added is 0 and the page still has one object. Code that needs the object must use
             // the result and not the count.
             EXPECT_EQ(added, 0);
             EXPECT_EQ(error, 0);
             EXPECT_EQ(data->ObjectCount(), 1u);
             EXPECT_NE(background->GetWorkingBitmap(), painted);
             // The record holds the very handle that was the working bitmap, not a copy. The
             // background must therefore take a new handle and leave the old one to the record.
             EXPECT_EQ(dynamic_cast<const BitmapPageObjectUndoRecord*>(LastRecord())
                           ->GetHandle(BitmapPageObjectUndoRecord::kWorking),
                       painted);
             EXPECT_EQ(Decoded(background->GetWorkingBitmap()).front(), 0xFF00FF00u);
         }},
        {"a sound of a kind the page has replaces it, restorably; the other kind coexists",
         [this] {
             // The last argument is the kind of sound: 0 for the first two, 1 for the music. A
             // page holds one sound of each kind.
             auto first = Loose(kSoundObjectType, 1, {10, 10, 20, 20}, Bytes(8, '1'), 0);
             auto second = Loose(kSoundObjectType, 1, {30, 10, 40, 20}, Bytes(8, '2'), 0);
             auto music = Loose(kSoundObjectType, 1, {50, 10, 60, 20}, Bytes(8, '3'), 1);
             RPageObject* a = AddCopy(*data, *first);
             RPageObject* b = AddCopy(*data, *second);
             ASSERT_TRUE(a && b);
             // The replaced sound is marked removed and kept in the trash, so its pointer stays
             // valid and undo can bring back the same object.
             EXPECT_TRUE(a->IsRemoved());
             EXPECT_TRUE(data->IsInTrash(a));
             EXPECT_EQ(data->FindSoundObject(0), b);
             EXPECT_NE(dynamic_cast<const ChangeSoundUndoRecord*>(LastRecord()), nullptr);
             RPageObject* m = AddCopy(*data, *music);
             EXPECT_EQ(data->FindSoundObject(1), m);
             EXPECT_EQ(data->FindSoundObject(0), b);
             // Undo runs backwards. The first step takes away the music; the second removes b and
             // restores a together, so a replacement is a single step for the user.
             History().Undo(); // the music
             History().Undo(); // the second sound
             EXPECT_EQ(data->FindSoundObject(0), a);
             EXPECT_TRUE(b->IsRemoved());
             EXPECT_EQ(data->FindSoundObject(1), nullptr);
             // Sounds are not selected outside the audio panel.
             EXPECT_EQ(data->GetSelectedObject(), nullptr);
         }},
        {"an object of an owner neither page nor library adds nothing, without error",
         [this] {
             // Declared before the sticker so that it outlives the object that points to it.
             ForeignOwner owner;
             auto sticker = Loose(kMoveableBitmapObjectType, 1, {0, 0, 4, 2},
                                  BitmapRecord(4, 2, {0xFF000000}));
             sticker->SetOwner(&owner);
             int16_t added = 7;
             int32_t error = 7;
             // A null result is not by itself an error here: the error is 0, and the page keeps
             // just its background and an empty history.
             EXPECT_EQ(data->AddObject(kMoveableBitmapObjectType, nullptr, 0, sticker.get(),
                                       nullptr, 0, true, 1, &added, &error),
                       nullptr);
             EXPECT_EQ(added, 0);
             EXPECT_EQ(error, 0);
             EXPECT_EQ(data->ObjectCount(), 1u);
             EXPECT_EQ(History().RecordCount(), 0u);
         }},
        {"a vector graphic from a library is centred on an empty page, the next placed beside "
         "it, one with a position translated by it",
         [this] {
             enginefakes::InstalledEngines engines;
             const Bytes swf = enginefakes::SwfWithFrames(3);
             auto flash = Loose(kFlashObjectType, 4, {0, 0, 40, 30}, swf);
             RPageObject* first = AddCopy(*data, *flash);
             ASSERT_NE(first, nullptr);
             const dcRect canvas = Canvas();
             const int cx = (canvas.left + canvas.right) / 2, cy = (canvas.top + canvas.bottom) / 2;
             const dcRect centred = first->GetBounds();
             EXPECT_EQ(centred.right - centred.left, 40);
             EXPECT_EQ(centred.bottom - centred.top, 30);
             // Halving whole numbers drops a half when a sum is odd, so the midpoints may differ
             // by 1.
             EXPECT_LE(std::abs((centred.left + centred.right) / 2 - cx), 1);
             EXPECT_LE(std::abs((centred.top + centred.bottom) / 2 - cy), 1);
             // The engine's movie must be moved along with the object, or the graphic would play
             // at its old rectangle.
             EXPECT_EQ(engines.flash.movies.back()->rect, centred);
             RPageObject* second = AddCopy(*data, *flash);
             ASSERT_NE(second, nullptr);
             EXPECT_GE(second->GetBounds().left, centred.right);
             EXPECT_EQ(second->GetBounds().top, centred.top);
             // The size of this rectangle is ignored and its corner is used as an offset: {0, 0,
             // 40, 30} moved by 100 and 50 gives {100, 50, 140, 80}.
             const dcRect at{100, 50, 101, 51};
             RPageObject* placed = AddCopy(*data, *flash, &at);
             ASSERT_NE(placed, nullptr);
             EXPECT_EQ(placed->GetBounds(), (dcRect{100, 50, 140, 80}));
             EXPECT_EQ(engines.flash.movies.back()->rect, placed->GetBounds());
             // One that already has a place, put at its own rectangle, stays.
             auto framed = Loose(kFlashObjectType, 5, {120, 60, 160, 90}, swf);
             // Moving by its own corner a second time would give {240, 120, 280, 150}, so a
             // rectangle equal to the object's own must not be added again.
             const dcRect own = framed->GetBounds();
             RPageObject* kept = AddCopy(*data, *framed, &own);
             ASSERT_NE(kept, nullptr);
             EXPECT_EQ(kept->GetBounds(), own);
             // The background and the four graphics make five.
             EXPECT_EQ(data->ObjectCount(), 5u);
         }},
        {"a movie from a library as large as the canvas is shrunk by 58 and cascaded by 29 "
         "per object frame; a smaller one keeps its rectangle",
         [this] {
             enginefakes::InstalledEngines engines;
             const dcRect canvas = Canvas();
             app.easel = true;
             app.objectFrames = 17;
             auto large = LibraryMovie(engines, {0, 0, int16_t(canvas.right - canvas.left), 100});
             RPageObject* shrunk = AddCopy(*data, *large);
             ASSERT_NE(shrunk, nullptr);
             // For 17 object frames this is 29 * 1 + 29 = 58. The remainder restarts the cascade
             // after 16 frames, so 16 would give 29 again.
             const int16_t step = 29 * (17 % 16) + 29;
             // Width and height both shrink by 58, so the height of 100 becomes 42. With a step of
             // 58 too, the right edge lands on the canvas's right edge and the bottom at
             // canvas.top + 100.
             EXPECT_EQ(shrunk->GetBounds(),
                       (dcRect{int16_t(canvas.left + step), int16_t(canvas.top + step),
                               int16_t(canvas.left + step + canvas.right - canvas.left - 58),
                               int16_t(canvas.top + step + 100 - 58)}));
             auto small = LibraryMovie(engines, {30, 40, 130, 120});
             RPageObject* kept = AddCopy(*data, *small);
             ASSERT_NE(kept, nullptr);
             EXPECT_EQ(kept->GetBounds(), (dcRect{30, 40, 130, 120}));
             // Both movies were constructed with the same arguments, so the page has to give its
             // copies ids of their own.
             EXPECT_NE(kept->GetId(), shrunk->GetId());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the test body, so each case first tears
        // that page down and builds a new one. The lambdas read data through this when they run
        // and so see the new page. A failed ASSERT leaves just its own lambda, and the remaining
        // cases still run.
        TearDown();
        SetUp();
        c.run();
    }
}

TEST_F(AddingObjects, AnAddedStickerIsUndoneAndRedoneSelected) {
    auto sticker =
        Loose(kMoveableBitmapObjectType, 9, {80, 80, 84, 82}, BitmapRecord(4, 2, {0xFF112233}));
    int16_t added = 0;
    // The error output may be null. The library's object is not moved to the page: a copy is made
    // that takes the page's next id, 1, in place of 9.
    RPageObject* copy = data->AddObject(kMoveableBitmapObjectType, nullptr, 0, sticker.get(),
                                        nullptr, 0, true, 1, &added, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sticker.get());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(copy->GetId(), 1);
    EXPECT_EQ(copy->GetOwner(), data);
    EXPECT_EQ(data->GetSelectedObject(), copy);
    EXPECT_EQ(copy->IsChanged(), 1);
    EXPECT_EQ(data->IsModified(), 1);
    EXPECT_NE(dynamic_cast<const AddRemoveObjectUndoRecord*>(LastRecord()), nullptr);
    History().Undo();
    EXPECT_TRUE(copy->IsRemoved());
    // Redo brings back the same object, not a second copy, so the pointer taken before the undo is
    // still good, and the object is selected again.
    History().Redo();
    EXPECT_FALSE(copy->IsRemoved());
    EXPECT_EQ(data->GetSelectedObject(), copy);
}

// A sound that cannot be added puts back the one it was to replace.
TEST_F(AddingObjects, ASoundThatCannotBeAddedBringsTheReplacedOneBack) {
    auto first = Loose(kSoundObjectType, 1, {10, 10, 20, 20}, Bytes(8, '1'), 0);
    RPageObject* a = AddCopy(*data, *first);
    ASSERT_NE(a, nullptr);
    // Counted after the first sound was added, so a record left behind by the failed replacement
    // would show.
    const size_t records = History().RecordCount();
    // The next sound goes into the sound file, which refuses it.
    RPcnFile* sounds = data->GetTempFile(spec(""), kSoundObjectType);
    ASSERT_NE(sounds, nullptr);
    // If this were the save file, making it read-only would block more than the new sound.
    ASSERT_NE(sounds, data->GetSaveFile());
    sounds->SetReadOnly(true);

    auto second = Loose(kSoundObjectType, 1, {30, 10, 40, 20}, Bytes(8, '2'), 0);
    int32_t error = 0;
    int16_t added = 7;
    EXPECT_EQ(data->AddObject(kSoundObjectType, nullptr, 0, second.get(), nullptr, 0, true, 1,
                              &added, &error),
              nullptr);
    EXPECT_EQ(error, RQVKFile::ReadOnlyResult);
    EXPECT_EQ(added, 0);
    // The old sound has to make room before the new one is written, so the failure must undo that:
    // out of the trash, no longer removed, and with no undo record for a change that did not
    // happen.
    EXPECT_EQ(data->FindSoundObject(0), a);
    EXPECT_FALSE(a->IsRemoved());
    EXPECT_FALSE(data->IsInTrash(a));
    EXPECT_EQ(data->ObjectCount(), 2u);
    EXPECT_EQ(History().RecordCount(), records);
}

// A background whose new picture cannot be read keeps the picture it had.
TEST_F(AddingObjects, ABackgroundThatCannotBeFilledKeepsItsPicture) {
    RBitMapPageObject* background = data->GetBackground();
    Paint(Canvas(), 0xA0B0C0);
    data->MarkModified(1);
    ASSERT_EQ(data->StoreCanvas(0), 0);
    // Both handles and the bytes are remembered, because a handle can stay the same while its
    // contents are overwritten.
    memObject* working = background->GetWorkingBitmap();
    memObject* stored = background->GetStoredRecord();
    const Bytes picture = BytesOf(working);

    const dcRect r = background->GetBounds();
    RPageObject* made = CreatePageObject(1, kBitmapObjectType, &r, 0, nullptr, data);
    char byte = 0;
    // The source needs an address, but reading fails before that byte matters.
    FailingSource unreadable(&byte);
    int32_t error = 0;
    EXPECT_EQ(data->AddObject(kBitmapObjectType, &unreadable, 1, made, nullptr, 0, true, 1, nullptr,
                              &error),
              nullptr);
    // The failed add has not taken over the object, so the caller still has to delete it. When the
    // add succeeds with the page's own object, as for the sound below, the page keeps it.
    delete made;
    EXPECT_EQ(error, -108);
    EXPECT_EQ(background->GetWorkingBitmap(), working);
    EXPECT_EQ(background->GetStoredRecord(), stored);
    EXPECT_EQ(BytesOf(background->GetWorkingBitmap()), picture);
    EXPECT_EQ(History().RecordCount(), 0u);
}

// The page's own object filled from a data source: a sound goes into a
// temporary file and plays from there.
TEST_F(AddingObjects, ASoundOfThePageIsWrittenIntoATemporaryFile) {
    const dcRect r{10, 10, 20, 20};
    RPageObject* made = CreatePageObject(0, kSoundObjectType, &r, 0, nullptr, data);
    const Bytes voice(24, 'v');
    auto source = Source(voice);
    // With the audio panel open an added sound becomes the selection; without it, as in the
    // replacement case above, nothing is selected.
    app.audioPanel = true;
    RPageObject* sound = data->AddObject(kSoundObjectType, source.get(), uint32_t(voice.size()),
                                         made, nullptr, 0, true, 1, nullptr, nullptr);
    // An object that the page already owns is filled and returned itself, unlike a library object,
    // which is copied.
    ASSERT_EQ(sound, made);
    EXPECT_EQ(sound->GetId(), 1);
    ASSERT_NE(sound->GetOwnArchive(), nullptr);
    EXPECT_EQ(sound->GetOwnArchive(), data->GetSaveFile());
    // The sound's bytes are in the file and not also held in memory, so the object depends on its
    // archive from here on.
    EXPECT_EQ(sound->GetSaveData(), nullptr);
    memObject* stored = nullptr;
    // Loading by id and type goes through the object's own archive and gives a handle that the
    // caller must free.
    ASSERT_EQ(LoadPageObjectResource(sound, 1, kSoundObjectType, &stored, nullptr), 0);
    EXPECT_EQ(BytesOf(stored), voice);
    memFreeHandle(stored);
    EXPECT_EQ(data->GetSelectedObject(), sound);
}

} // namespace

// A movie reaches the page in two ways: a library's movie is taken over
// by the copy, the page's own movie object filled from a data source gets
// a temporary file of its own and opens from there. Both are in the
// picture once it is saved.
TEST_F(AddingObjects, AMovieIsTakenOverOrKeptInItsOwnFileAndSavedWithThePage) {
    enginefakes::InstalledEngines engines;
    const Bytes clip{0, 0, 4, 0xB0, 'c', 'l', 'i', 'p'};
    auto library = LibraryMovie(engines, {30, 40, 130, 120}, clip);
    // Remembered before the add so that the open movie can be followed from the library's object
    // to the copy.
    RPageMovie* shared = library->OpenMovie();
    auto* copy = dynamic_cast<RMoviePageObject*>(AddCopy(*data, *library));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->OpenMovie(), shared);
    // The movie has one holder at a time. If the library's object kept it as well, both would
    // dispose of the same movie.
    EXPECT_EQ(library->OpenMovie(), nullptr);
    EXPECT_FALSE(enginefakes::FakeMovieLayer::Of(shared)->disposed);
    ASSERT_NE(copy->GetPlayer(), nullptr);
    EXPECT_NE(dynamic_cast<const AddRemoveObjectUndoRecord*>(LastRecord()), nullptr);

    const Bytes imported{0, 0, 1, 0x2C, 'o', 'w', 'n'};
    const dcRect r{200, 100, 280, 160};
    RPageObject* made = CreatePageObject(0, kMoviePageObjectType, &r, 0, nullptr, data);
    auto source = Source(imported);
    // Starts at a value other than 0, so that success has to be written and is not just left over.
    int32_t error = -5;
    auto* own = dynamic_cast<RMoviePageObject*>(
        data->AddObject(kMoviePageObjectType, source.get(), uint32_t(imported.size()), made,
                        nullptr, 0, true, 1, nullptr, &error));
    ASSERT_EQ(own, made);
    EXPECT_EQ(error, 0);
    ASSERT_NE(own->GetOwnArchive(), nullptr);
    // A new movie stays out of the picture's file until the page is saved; compare gives 0 for
    // equal paths.
    EXPECT_NE(own->GetOwnArchive()->Path().compare(data->GetFile()), 0);
    ASSERT_NE(own->OpenMovie(), nullptr);
    EXPECT_EQ(enginefakes::FakeMovieLayer::Of(own->OpenMovie())->bytes, imported);
    EXPECT_NE(own->GetId(), copy->GetId());

    ASSERT_EQ(page->Save(false), 0);
    // The page's movie opens from the picture again, which keeps its
    // resource from other readers until it lets go.
    EXPECT_EQ(own->GetReadArchive()->Path().compare(data->GetFile()), 0);
    own->ReleaseRuntime();
    const fileSpec path = data->GetFile();
    // The first movie was handed over already open and the second came from a data source, yet
    // both must be stored byte for byte under their page ids.
    EXPECT_EQ(Resource(path, "tMOV", copy->GetId()), clip);
    EXPECT_EQ(Resource(path, "tMOV", own->GetId()), imported);
}
