// Pages saved and loaded again: a new page with a painted background,
// objects and two sounds round-trips; a movie keeps its loop; the program's
// own saves are no outside change, a touched file is; shared page data,
// unsavable pages, faults at each step of the replacement, damaged headers;
// the names of new pictures and of temporary files.
#include "documents/pages/RMoviePageObject.h"
#include "documents/tests/pages/SavingFixture.h"

#include "framework/saving/safeSaving.h"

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
    }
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

    RBitMapPageObject* background = loaded.GetBackground();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->CreateRuntime(0), 0);
    const std::vector<uint32_t> shown = Decoded(background->GetWorkingBitmap());
    EXPECT_TRUE(shown == painted) << FirstDifference(shown, painted, Canvas().right - Canvas().left);
    EXPECT_EQ(loaded.IsModified(), 0);
}

} // namespace
