// Pages saved and loaded again: a new page with a painted background,
// objects, a text and two sounds round-trips; a movie keeps its loop, the
// background its composite blocks, an object its path animation; the
// program's own saves are no outside change, a touched file is; shared
// page data, unsavable pages, faults at each step of the replacement,
// damaged headers, pages copied into another folder; the names of new
// pictures and of temporary files.
#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/tests/pages/SavingFixture.h"

#include "framework/saving/safeSaving.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace pagetest;
using picturebytes::HeaderV12;

// A sticker's picture: two colours side by side.
Bytes Sticker() {
    const uint32_t a = 0xFFFF8040, b = 0xFF40A0FF;
    return BitmapRecord(4, 2, {a, a, b, b, a, a, b, b});
}
const Bytes kFlash{'F', 'W', 'S', 6, 16, 0, 0, 0, 1, 2, 3, 4};
const Bytes kBirdSong(40, 'b');
const Bytes kMusic(60, 'm');

class PageSaving : public SavingTest {
  protected:
    // A new page in the temporary folder, current in the easel.
    std::unique_ptr<RPage> Untitled() {
        auto page = NewPage(spec(""));
        EXPECT_NE(page, nullptr);
        app.current = page.get();
        app.easel = true;
        return page;
    }
    // A sticker, the page's music and a sound of an object (the music
    // first) copied from a library, and a Flash animation the page made
    // with its data.
    void Decorate(RPageData& page) {
        auto sticker = Loose(kMoveableBitmapObjectType, 9, {150, 100, 154, 102}, Sticker());
        auto music = Loose(kSoundObjectType, 7, {200, 60, 216, 76}, kMusic, 1);
        auto song = Loose(kSoundObjectType, 8, {220, 60, 236, 76}, kBirdSong, 0);
        for (RPageObject* source : {sticker.get(), music.get(), song.get()}) {
            int32_t error = -5;
            EXPECT_NE(AddCopy(page, *source, nullptr, &error), nullptr)
                << TypeName(source->GetType());
            EXPECT_EQ(error, 0);
        }
        const dcRect r{300, 200, 340, 230};
        auto* flash = static_cast<RVectorGraphicPageObject*>(
            CreatePageObject(0, kFlashObjectType, &r, 0x00300040, nullptr, &page));
        flash->SetSource(HandleOf(kFlash));
        EXPECT_EQ(page.AddObject(kFlashObjectType, nullptr, 0, flash, nullptr, 0, true, 1, nullptr,
                                 nullptr),
                  flash);
        const dcRect words{60, 380, 260, 420};
        auto* text = static_cast<RTextPageObject*>(
            CreatePageObject(0, kTextObjectType, &words, 0, nullptr, &page));
        text->BuildRecord(words, 0x00204080, enginefakes::Style("Comic Neue", 0, 0, 0), 0, 18, 0,
                          "Hello", 5);
        textRecord =
            Bytes(static_cast<const uint8_t*>(text->GetContent()),
                  static_cast<const uint8_t*>(text->GetContent()) + text->GetContentSize());
        EXPECT_EQ(page.AddObject(kTextObjectType, nullptr, 0, text, nullptr, 0, true, 1, nullptr,
                                 nullptr),
                  text);
    }
    Bytes textRecord;
};

TEST_F(PageSaving, ANewPageRoundTripsItsObjectsAndItsBackgroundPixelForPixel) {
    auto page = Untitled();
    RPageData& data = *page->GetPageData();
    EXPECT_EQ(data.IsModified(), 0);
    EXPECT_EQ(data.SetUntitled(-1), 1);
    Paint(Canvas(), 0xFFF0C8);
    Paint({150, 120, 260, 200}, 0x3080F0);
    Paint({400, 300, 401, 301}, 0x010203);
    data.MarkModified(1);
    Decorate(data);
    const std::vector<Listed> before = Objects(data);
    const std::vector<uint32_t> painted = CanvasPixels();

    ASSERT_EQ(page->Save(true), 0);
    EXPECT_EQ(data.IsModified(), 0);
    EXPECT_EQ(History().RecordCount(), 0u);

    // The sounds are ids 1 and 2 by their kinds, the music being the page's.
    std::vector<Listed> expected = before;
    for (Listed& o : expected)
        if (std::get<0>(o) == "tWAV") std::get<1>(o) = std::get<2>(o).left == 200 ? 2 : 1;
    EXPECT_EQ(Objects(data), expected);

    const fileSpec path = data.GetFile();
    page.reset();
    app.current = nullptr;
    auto again = PageOn(path);
    RPageData& loaded = *again->GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    std::vector<Listed> objects = Objects(loaded);
    // The whole picture is an object of the file too.
    ASSERT_GE(objects.size(), 2u);
    EXPECT_EQ(std::get<0>(objects[1]), "tBMP");
    EXPECT_EQ(std::get<1>(objects[1]), kWholePictureId);
    objects.erase(objects.begin() + 1);
    expected = ByKey(expected);
    EXPECT_EQ(ByKey(objects), expected);
    EXPECT_EQ(loaded.FindSoundObject(1)->GetId(), 2);
    EXPECT_EQ(loaded.FindSoundObject(0)->GetId(), 1);
    EXPECT_EQ(Resource(path, "tWAV", 2), kMusic);
    EXPECT_EQ(Resource(path, "tWAV", 1), kBirdSong);
    RPageObject* flash = nullptr;
    ASSERT_EQ(loaded.FindObject(kFlashObjectType, -1, &flash), 0);
    EXPECT_EQ(Resource(path, "tSWF", flash->GetId()), kFlash);
    RPageObject* text = nullptr;
    ASSERT_EQ(loaded.FindObject(kTextObjectType, -1, &text), 0);
    EXPECT_EQ(Resource(path, "tTXT", text->GetId()), textRecord);

    // The thumbnail is the preview, 96 by 72.
    memObject* preview = nullptr;
    ASSERT_EQ(loaded.ReadPreview(&preview, 1), 0);
    const bmHeader thumbnail = bmReadHeader(BytesOf(preview).data());
    memFreeHandle(preview);
    EXPECT_EQ(thumbnail.width, 96);
    EXPECT_EQ(thumbnail.height, 72);

    RBitMapPageObject* background = loaded.GetBackground();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->CreateRuntime(0), 0);
    const std::vector<uint32_t> shown = Decoded(background->GetWorkingBitmap());
    EXPECT_TRUE(shown == painted) << FirstDifference(shown, painted,
                                                     Canvas().right - Canvas().left);

    // The whole picture shows the painted canvas where no object lies (a
    // JPEG: near the colours).
    memObject* whole = nullptr;
    ASSERT_EQ(loaded.GetPictureHandle(&whole, 0), 0);
    const std::vector<uint32_t> picture = Decoded(whole);
    memFreeHandle(whole);
    const int width = Canvas().right - Canvas().left;
    for (const auto& [x, y] : {std::pair{205, 160}, std::pair{500, 100}, std::pair{30, 450}}) {
        const size_t at = size_t(y - Canvas().top) * size_t(width) + size_t(x - Canvas().left);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(picture[at] >> shift & 0xFF), int(painted[at] >> shift & 0xFF), 12)
                << x << "," << y;
    }
    EXPECT_EQ(loaded.IsModified(), 0);
}

// The background's composite blocks go with it and come back with their
// ids; once the background has none, a save removes them.
TEST_F(PageSaving, TheBackgroundsCompositeBlocksGoAndComeBackWithIt) {
    auto page = Untitled();
    RPageData& data = *page->GetPageData();
    RBitMapPageObject* background = data.GetBackground();
    ASSERT_NE(background, nullptr);
    const Bytes script(12, 's'), parts(20, 'p');
    background->SetHasComposite(true);
    background->SetScriptId(4);
    background->SetPartsId(5);
    background->SetScriptHandle(HandleOf(script));
    background->SetPartsHandle(HandleOf(parts));
    data.MarkModified(1);
    ASSERT_EQ(page->Save(false), 0);
    const fileSpec path = data.GetFile();
    EXPECT_EQ(Resource(path, "tSCR", 4), script);
    EXPECT_EQ(Resource(path, "tBMH", 5), parts);
    app.current = nullptr;
    page.reset();

    auto again = PageOn(path);
    RPageData& loaded = *again->GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    RBitMapPageObject* read = loaded.GetBackground();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->HasComposite(), 1);
    EXPECT_EQ(read->GetScriptId(), 4);
    EXPECT_EQ(read->GetPartsId(), 5);

    read->SetHasComposite(false);
    loaded.MarkModified(1);
    ASSERT_EQ(again->Save(false), 0);
    EXPECT_TRUE(Resource(path, "tSCR", 4).empty());
    EXPECT_TRUE(Resource(path, "tBMH", 5).empty());
}

// A path animation is saved with the page and, loaded again, belongs to
// its object once more.
TEST_F(PageSaving, APathAnimationComesBackWithItsObject) {
    auto page = Untitled();
    RPageData& data = *page->GetPageData();
    auto sticker = Loose(kMoveableBitmapObjectType, 9, {150, 100, 154, 102}, Sticker());
    RPageObject* placed = AddCopy(data, *sticker);
    ASSERT_NE(placed, nullptr);
    const RPathAnimationData path({PackPoint(2, 0), PackPoint(2, 1), PackPoint(0, 3)}, true, false);
    data.GetPathAnimations()->Set(placed, &path);
    ASSERT_EQ(page->Save(false), 0);
    const fileSpec file = data.GetFile();
    app.current = nullptr;
    page.reset();

    auto again = PageOn(file);
    RPageData& loaded = *again->GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    RPageObject* read = nullptr;
    ASSERT_EQ(loaded.FindObject(kMoveableBitmapObjectType, -1, &read), 0);
    const RPathAnimationData* back = loaded.GetPathAnimations()->Find(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSteps(), path.GetSteps());
}

class SavedPicture : public PageSaving {
  protected:
    // A picture holding a background and a looping-off movie, built byte
    // by byte.
    fileSpec Built(const char* name = "movie.dbx") {
        const Bytes header = HeaderV12({
            {"tBMP", 1, 0, 0, 452, 600},
            {"tMOV", 7, 100, 150, 180, 270, 7},
            {"tMLP", 7, 0, 0, 0, 0, 0},
        });
        return Picture(name, {{{"tPcn", 1}, header},
                              {{"tBMP", 1}, BitmapRecord(6, 4, {0xFF20C040})},
                              {{"tMOV", 7}, Bytes(300, 'q')}});
    }
    static RMoviePageObject* Movie(RPageData& page) {
        RPageObject* o = nullptr;
        page.FindObject(kMoviePageObjectType, 7, &o);
        return dynamic_cast<RMoviePageObject*>(o);
    }
    // A page on the picture, its objects loaded.
    std::unique_ptr<RPage> Loaded(const fileSpec& path) {
        auto page = PageOn(path);
        EXPECT_EQ(page->GetPageData()->Load(), 0);
        return page;
    }
};

TEST_F(SavedPicture, AMovieKeepsItsDataAndItsLoopThroughItsLoopEntry) {
    auto page = Loaded(Built());
    ASSERT_NE(Movie(*page->GetPageData()), nullptr);
    EXPECT_EQ(Movie(*page->GetPageData())->GetLoopFlag(), 0);
    const fileSpec copy = spec("copy.dbx");
    ASSERT_EQ(page->SaveAs(copy, 0, true), 0);
    EXPECT_EQ(page->GetPageData()->GetFile().compare(copy), 0);
    page.reset();

    auto again = Loaded(copy);
    RMoviePageObject* movie = Movie(*again->GetPageData());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetLoopFlag(), 0);
    EXPECT_EQ(movie->GetHeaderValue(), 7u);
    EXPECT_EQ(movie->GetBounds(), (dcRect{58, 66, 178, 146}));
    EXPECT_EQ(Resource(copy, "tMOV", 7), Bytes(300, 'q'));
    // Without the canvas the background goes as the file held it.
    EXPECT_EQ(Resource(copy, "tBMP", 1), BitmapRecord(6, 4, {0xFF20C040}));
}

TEST_F(SavedPicture, APageThatIsNotSavableWritesNothing) {
    const fileSpec path = spec("slide.dbx");
    auto page = std::make_unique<RPage>(path, nullptr, kNotASlide, SlideSettings{}, true, 0);
    page->GetPageData()->MarkModified(1);
    EXPECT_EQ(page->Save(true), 0);
    EXPECT_EQ(page->GetPageData()->IsModified(), 0);
    EXPECT_EQ(path.exists(), fileErrNotFound);
    EXPECT_EQ(page->GetPageData()->GetSaveFile(), nullptr);
}

TEST_F(SavedPicture, TheProgramsOwnSavesAreNoChangeFromOutsideATouchedFileIs) {
    const fileSpec path = Built();
    auto page = Loaded(path);
    page->GetPageData()->MarkModified(1);
    EXPECT_EQ(page->Save(true), 0);
    page->GetPageData()->MarkModified(1);
    EXPECT_NO_THROW(EXPECT_EQ(page->Save(true), 0));

    Touch(path);
    const Bytes touched = FileBytes(path);
    page->GetPageData()->MarkModified(1);
    try {
        page->Save(true);
        ADD_FAILURE() << "no change from outside";
    } catch (const RPage::PageModifiedOutside& outside) {
        EXPECT_EQ(outside.GetStatus(), 10300);
        EXPECT_EQ(outside.GetPath().compare(path), 0);
    }
    EXPECT_EQ(FileBytes(path), touched);
    EXPECT_EQ(page->GetPageData()->IsModified(), 1);
    // Without the check the file is written over.
    EXPECT_EQ(page->Save(false), 0);
    EXPECT_EQ(page->GetPageData()->IsModified(), 0);
    EXPECT_NO_THROW(page->Save(true));
}

// A slide saved under a new path: its show learns the slide's new picture
// and takes the path and settings into the slide's entry.
TEST_F(SavedPicture, ASlideSavedAsAnotherPictureTellsItsShow) {
    struct Show : RSlideShowDocument {
        std::vector<std::pair<int16_t, std::string>> files, entries;
        int32_t RenumberSlide(int16_t, int16_t) override { return 0; }
        int32_t SetSlideFile(int16_t number, const fileSpec& path) override {
            files.emplace_back(number, path.path());
            return 0;
        }
        int32_t WriteSlideEntry(int16_t number, const fileSpec& path,
                                const SlideSettings&) override {
            entries.emplace_back(number, path.path());
            return 0;
        }
    } show;
    const fileSpec path = Built();
    RPage slide(path, &show, 3, SlideSettings{}, false, 0);
    ASSERT_EQ(slide.GetPageData()->Load(), 0);
    const fileSpec moved = spec("slide three.dbx");
    ASSERT_EQ(slide.SaveAs(moved, 0, false), 0);
    using Told = std::vector<std::pair<int16_t, std::string>>;
    EXPECT_EQ(show.files, (Told{{3, moved.path()}}));
    EXPECT_EQ(slide.UpdateDocumentEntry(), 0);
    EXPECT_EQ(show.entries, (Told{{3, moved.path()}}));
    EXPECT_EQ(Resource(moved, "tMOV", 7), Bytes(300, 'q'));
}

TEST_F(SavedPicture, SaveAsOntoItsOwnPathSavesInPlace) {
    const fileSpec path = Built();
    auto page = Loaded(path);
    RPageData* data = page->GetPageData();
    Touch(path);
    EXPECT_THROW(page->SaveAs(path, 0, true), RPage::PageModifiedOutside);
    EXPECT_EQ(page->SaveAs(path, 0, false), 0);
    EXPECT_EQ(page->GetPageData(), data);
    EXPECT_FALSE(Resource(path, "tTHM", 1).empty());
}

TEST_F(SavedPicture, SaveAsOfSharedDataLeavesTheOtherPageOnTheOldFile) {
    const fileSpec path = Built();
    auto page = Loaded(path);
    auto other = PageOn(path);
    RPageData* shared = page->GetPageData();
    ASSERT_EQ(other->GetPageData(), shared);
    ASSERT_EQ(RPage::UseCountOf(shared), 2);
    const Bytes old = FileBytes(path);
    const std::vector<Listed> objects = Objects(*shared);

    const fileSpec copy = spec("copy.dbx");
    ASSERT_EQ(page->SaveAs(copy, 0, false), 0);
    EXPECT_NE(page->GetPageData(), shared);
    EXPECT_EQ(page->GetPageData()->GetFile().compare(copy), 0);
    EXPECT_EQ(Objects(*page->GetPageData()).size(), objects.size() + 1); // and the whole picture
    EXPECT_EQ(other->GetPageData(), shared);
    EXPECT_EQ(shared->GetFile().compare(path), 0);
    EXPECT_EQ(RPage::UseCountOf(shared), 1);
    EXPECT_EQ(Objects(*shared), objects);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(Resource(copy, "tMOV", 7), Bytes(300, 'q'));
}

TEST_F(SavedPicture, AHeaderReadDamagedIsNotSavedInPlace) {
    Bytes header = HeaderV12({{"tBMP", 1, 0, 0, 452, 600}, {"tMOV", 7, 100, 150, 180, 270}});
    header.resize(header.size() - 30); // the second entry cut
    const fileSpec path = Picture(
        "cut.dbx", {{{"tPcn", 1}, header}, {{"tBMP", 1}, BitmapRecord(2, 2, {0xFF000000})}});
    auto page = Loaded(path);
    ASSERT_TRUE(page->GetPageData()->File().IsHeaderDamaged());
    const Bytes old = FileBytes(path);
    page->GetPageData()->MarkModified(1);
    EXPECT_EQ(page->Save(false), 10300);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(page->GetPageData()->IsModified(), 1);
    // It can still be saved under another name.
    EXPECT_EQ(page->SaveAs(spec("whole.dbx"), 0, false), 0);
}

// Each step of putting the written file in the picture's place failing in
// turn: a step the save went through leaves the old file, the page
// modified, its history and its trash; the next save puts everything in
// place.
TEST_F(SavedPicture, AFaultAtAnyStepOfTheReplacementKeepsEverythingAsItWas) {
    bool anyFailed = false;
    for (const char* step : {"exchange", "rename", "delete", "cleanup", "map", "write"}) {
        SCOPED_TRACE(step);
        const fileSpec path = Built((std::string(step) + ".dbx").c_str());
        auto page = Loaded(path);
        app.current = page.get();
        RPageData& data = *page->GetPageData();
        auto sticker = Loose(kMoveableBitmapObjectType, 3, {40, 40, 44, 42}, Sticker());
        RPageObject* added = AddCopy(data, *sticker);
        ASSERT_NE(added, nullptr);
        RPageObject* movie = Movie(data);
        ASSERT_EQ(data.RemoveObject(kMoviePageObjectType, movie, 0), 0);
        const Bytes old = FileBytes(path);

        SetSaveFaultHookForTesting([step](const std::string& at) { return at == step ? EIO : 0; });
        const int32_t status = page->Save(false);
        SetSaveFaultHookForTesting(nullptr);
        if (status == 0) continue; // a step this save did not take, or one it recovers from
        anyFailed = true;
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_EQ(data.IsModified(), 1);
        EXPECT_EQ(History().RecordCount(), 2u);
        EXPECT_EQ(data.TrashCount(), 1u);
        // The removed movie still comes back whole.
        History().Undo();
        EXPECT_FALSE(movie->IsRemoved());
        memObject* kept = nullptr;
        EXPECT_EQ(LoadPageObjectResource(movie, 7, kMoviePageObjectType, &kept, nullptr), 0);
        EXPECT_EQ(BytesOf(kept), Bytes(300, 'q'));
        if (kept) memFreeHandle(kept);
        History().Redo();
        EXPECT_TRUE(movie->IsRemoved());

        ASSERT_EQ(page->Save(false), 0);
        EXPECT_EQ(data.IsModified(), 0);
        EXPECT_EQ(History().RecordCount(), 0u);
        EXPECT_EQ(data.TrashCount(), 0u);
        page.reset();
        app.current = nullptr;
        auto again = Loaded(path);
        EXPECT_EQ(Movie(*again->GetPageData()), nullptr);
        RPageObject* found = nullptr;
        ASSERT_EQ(again->GetPageData()->FindObject(kMoveableBitmapObjectType, -1, &found), 0);
        EXPECT_FALSE(Resource(path, "tMBM", found->GetId()).empty());
    }
    EXPECT_TRUE(anyFailed);
}

TEST_F(SavedPicture, WhenTheSavedFileCannotBeReadThePageKeepsItsPageData) {
    auto page = Loaded(Built());
    RPageData* data = page->GetPageData();
    data->MarkModified(1);
    const fileSpec copy = spec("copy.dbx");
    bool spoiled = false;
    // Once the written file is in place, it is spoiled before it is read.
    SetSaveFaultHookForTesting([&](const std::string& step) {
        if (step == "delete" && copy.exists() == 0) {
            std::ofstream(copy.path(), std::ios::trunc) << "not a picture";
            spoiled = true;
        }
        return 0;
    });
    const int32_t status = page->SaveAs(copy, 0, false);
    SetSaveFaultHookForTesting(nullptr);
    if (!spoiled) GTEST_SKIP() << "this volume replaces files without exchanging them";
    EXPECT_EQ(status, 1);
    ASSERT_EQ(page->GetPageData(), data);
    EXPECT_EQ(data->GetFile().compare(spec("movie.dbx")), 0);
    EXPECT_EQ(data->IsModified(), 1);
    ASSERT_NE(Movie(*data), nullptr);
    EXPECT_EQ(data->Open(0), 0);
}

// A page copied into another folder goes on with the copy under a free
// name there; into its own folder nothing is copied.
TEST_F(SavedPicture, APageCopiedIntoAnotherFolderGoesOnWithTheCopy) {
    const fileSpec original = Built("Tree.dbx");
    auto page = Loaded(original);
    RPageData& data = *page->GetPageData();
    ASSERT_EQ(data.CopyIntoFolder(spec("")), 0);
    EXPECT_EQ(data.GetFile().compare(original), 0);

    std::filesystem::create_directory(spec("class").path());
    const fileSpec folder = spec("class");
    ASSERT_EQ(data.CopyIntoFolder(folder), 0);
    const fileSpec copy = data.GetFile();
    EXPECT_EQ(copy.compare(spec("class/Tree1.dbx")), 0);
    EXPECT_EQ(data.GetName(), "Tree1.dbx");
    EXPECT_EQ(FileBytes(copy), FileBytes(original));
    // The page reads from the copy.
    EXPECT_EQ(Resource(copy, "tMOV", 7), Bytes(300, 'q'));
    EXPECT_EQ(data.Load(), 0);
    EXPECT_NE(Movie(data), nullptr);

    // A second copy takes the next free name.
    auto other = Loaded(original);
    ASSERT_EQ(other->GetPageData()->CopyIntoFolder(folder), 0);
    EXPECT_EQ(other->GetPageData()->GetFile().compare(spec("class/Tree2.dbx")), 0);
}

// ---- names ----

TEST(PictureNames, TheExtensionIsAppendedUnlessTheNameEndsInItAfterSomething) {
    const std::pair<std::string, std::string> cases[] = {
        {"cat", "cat.dbx"}, {"dbx", "dbx.dbx"},       {".dbx", ".dbx.dbx"},
        {"a.dbx", "a.dbx"}, {"tree.dbx", "tree.dbx"}, {"tree.dbt", "tree.dbt.dbx"},
        {"", ".dbx"},
    };
    for (auto [name, expected] : cases) {
        AppendPictureExtension(name);
        EXPECT_EQ(name, expected);
    }
}

TEST_F(PageSaving, AFreeNameIsNeverThatOfAnOpenPageOrOfItsTemporaryFile) {
    EXPECT_EQ(MakeUniquePageFileName(spec(""), nullptr, nullptr, 512), 1);
    std::string name;
    fileSpec path;
    ASSERT_EQ(MakeUniquePageFileName(spec(""), &name, &path, 512), 0);
    EXPECT_EQ(name, "My Picture1");
    EXPECT_EQ(path.compare(spec("My Picture1.dbx")), 0);

    // Neither exists on disk.
    auto open = PageOn(spec("Pic1.dbx"));
    auto other = PageOn(spec("Other.dbx"));
    other->GetPageData()->SetSaveFile(new RPcnFile(spec("Pic2.dbx"), true));
    write("Pic3.dbx", "taken");
    name = "Pic";
    ASSERT_EQ(MakeUniquePageFileName(spec(""), &name, &path, 512), 0);
    EXPECT_EQ(name, "Pic4");
    EXPECT_TRUE(RPage::IsPathInUse(spec("Pic2.dbx")));
    EXPECT_FALSE(RPage::IsPathInUse(spec("Pic3.dbx")));
    // A temporary file is in use, but no page shares its page data.
    EXPECT_EQ(RPage::FindOpenPageData(spec("Pic2.dbx")), nullptr);
}

TEST_F(PageSaving, ATemporaryFileIsMadeExclusivelyNeverThroughALink) {
    namespace fs = std::filesystem;
    // A link where the first name would be, to a file that does not exist.
    const std::string target = tree.path("elsewhere");
    fs::create_symlink(target, tree.path("Daubery Saving1"));
    std::unique_ptr<RPcnFile> file(CreateTempFile(spec(""), false));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path().compare(spec("Daubery Saving2")), 0);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(tree.path("Daubery Saving1")));
    EXPECT_EQ(file->Header().EntryCount(), 0u);

    std::unique_ptr<RPcnFile> temp(CreateTempFile(spec(""), true));
    ASSERT_NE(temp, nullptr);
    const std::string made = temp->Path().path();
    EXPECT_EQ(temp->Path().compare(spec("Daubery Saving3")), 0);
    temp.reset();
    EXPECT_FALSE(fs::exists(made));
    file.reset();
    EXPECT_TRUE(fs::exists(tree.path("Daubery Saving2")));
    // No folder, no file.
    EXPECT_EQ(CreateTempFile(spec("missing"), false), nullptr);
}

} // namespace
