// A page turned into pixels: drawn into a port with or without a
// background, texts without editor left out, the whole picture rendered
// once for a canvas of another size and then cached, the stored one as it
// is, the canvas stored into the background only when asked or modified;
// sounds played while drawn as the sound setting says.
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/tests/pages/SavingFixture.h"

namespace {

using namespace pagetest;
using picturebytes::HeaderV12;

// Fixture for turning pages into pixels. It adds to the saving fixture a way to put texts on a
// page without a file, a small picture file to load, and ports that live until the test ends.
class PagePictures : public SavingTest {
  protected:
    // A text object on the page at the rectangle, with the editor (none
    // for null).
    RTextPageObject* Text(RPageData& page, const dcRect& r, RPageTextEditor* editor) {
        // The id comes from the page, so several texts on one page don't clash. The object is only
        // created here; it joins the stacking order with AppendObject, above those appended
        // earlier.
        auto* text = static_cast<RTextPageObject*>(CreatePageObject(
            page.NextObjectId(kTextObjectType), kTextObjectType, &r, 0, nullptr, &page));
        text->SetEditor(editor);
        page.AppendObject(text);
        return text;
    }
    // A picture of a small background, a whole picture of 2 x 2 and a text.
    fileSpec Foreign() {
        // The four numbers are top, left, bottom and right: the background spans 600 x 452 and the
        // text is 100 wide and 40 high. Tests take the text's place from the loaded object, since
        // loading shifts rectangles.
        const Bytes header = HeaderV12({
            {"tBMP", 1, 0, 0, 452, 600},
            {"tBMP", 2, 0, 0, 2, 2},
            {"tTXT", 3, 100, 200, 140, 300},
        });
        // The 3 x 2 background has a single colour, so stretching it can't change a pixel's value.
        // The whole picture is black and 2 x 2, so neither its size nor its colour can be mistaken
        // for a rendering at canvas size.
        return Picture("foreign.dbx", {{{"tPcn", 1}, header},
                                       {{"tBMP", 1}, BitmapRecord(3, 2, {0xFF3050A0})},
                                       {{"tBMP", 2}, BitmapRecord(2, 2, {0xFF000000})},
                                       {{"tTXT", 3}, Bytes(10, 't')}});
    }
    uint16_t Port() {
        const uint16_t port = NewOffscreenPortForRect(Canvas(), 32, nullptr, 0);
        ports.push_back(port);
        return port;
    }
    void TearDown() override {
        // Ports are released here rather than by the tests, so a failed ASSERT leaks none, and
        // before the base fixture takes down what it set up.
        for (uint16_t port : ports)
            DisposeLockedPort(port);
        SavingTest::TearDown();
    }
    std::vector<uint16_t> ports;
};

TEST_F(PagePictures, APageWithoutBackgroundIsTheCanvasColourWithItsObjectsOnTop) {
    auto page = PageOn(spec("bare.dbx"));
    RPageData& data = *page->GetPageData();
    // Right and bottom are exclusive: the 10 x 4 rectangle covers x 100 to 109 and y 100 to 103.
    // The checks below therefore find red at 109,103 and the canvas colour at 110,104.
    PaintingEditor editor(u"hi", {100, 100, 110, 104}, 0xFF0000);
    Text(data, editor.view, &editor);
    const uint16_t port = Port();
    EXPECT_EQ(data.DrawPage(port, false, false), 0);
    const std::vector<uint32_t> pixels = PortPixels(port, Canvas());
    const int width = Canvas().right - Canvas().left;
    // Canvas coordinates needn't start at 0, while the pixels are one array, row by row. The
    // canvas's left top corner gives index 0, its last pixel width * height - 1.
    auto at = [&](int x, int y) {
        return pixels[size_t((y - Canvas().top) * width + x - Canvas().left)];
    };
    EXPECT_EQ(at(Canvas().left, Canvas().top), 0xFFFFFFFFu);
    EXPECT_EQ(at(Canvas().right - 1, Canvas().bottom - 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(100, 100), 0xFFFF0000u);
    EXPECT_EQ(at(109, 103), 0xFFFF0000u);
    EXPECT_EQ(at(110, 104), 0xFFFFFFFFu);
    EXPECT_EQ(editor.draws, 1);
}

// One empty text does not end the drawing: the objects above it are drawn.
TEST_F(PagePictures, ATextWithoutEditorOrTextIsLeftOutAndTheRestDrawn) {
    auto page = PageOn(spec("texts.dbx"));
    RPageData& data = *page->GetPageData();
    PaintingEditor empty(u"", {40, 40, 50, 50}, 0x00FF00);
    PaintingEditor last(u"end", {60, 40, 70, 50}, 0x0000FF);
    // Both texts that can't be drawn lie below the one that can, so a drawing that stopped at
    // either would leave last.draws at 0.
    Text(data, {20, 40, 30, 50}, nullptr);
    Text(data, empty.view, &empty);
    Text(data, last.view, &last);
    EXPECT_EQ(data.DrawPage(Port(), false, false), 0);
    EXPECT_EQ(empty.draws, 0);
    EXPECT_EQ(last.draws, 1);
}

// A page's sound plays while the page is drawn only when asked and where
// the application's setting lets it; asked, it is stopped first in any case.
TEST_F(PagePictures, SoundsPlayWhileDrawnOnlyWhenAskedAndWhereTheSettingSays) {
    struct Case {
        bool play;
        int16_t setting;
        bool builder;
        bool plays;
        int stops;
    };
    // With play set, setting 1 sounds in both modes, 2 only with builder, 3 only without, and 0
    // not at all in the case tried. The stop count follows play alone: 1 even where nothing then
    // sounds.
    const Case cases[] = {
        {false, 1, false, false, 0}, {true, 1, false, true, 1},  {true, 1, true, true, 1},
        {true, 2, false, false, 1},  {true, 2, true, true, 1},   {true, 3, false, true, 1},
        {true, 3, true, false, 1},   {true, 0, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "play " << c.play << ", setting " << c.setting
                                        << ", builder " << c.builder);
        // New engines for each case keep the stop counts apart. Declared before the page, they
        // outlive it.
        enginefakes::InstalledEngines engines;
        auto page = PageOn(spec("sounds.dbx"));
        RPageData& data = *page->GetPageData();
        const dcRect r{10, 10, 26, 26};
        auto* sound = static_cast<RSoundPageObject*>(
            CreatePageObject(1, kSoundObjectType, &r, 0, nullptr, &data));
        data.AppendObject(sound);
        app.soundSetting = c.setting;
        app.builder = c.builder;
        EXPECT_EQ(data.DrawPage(Port(), false, c.play), 0);
        // The object has its engine sound in the silent cases too, so playing can be read in each
        // case.
        ASSERT_NE(sound->GetSound(), nullptr);
        EXPECT_EQ(static_cast<enginefakes::FakeSound*>(sound->GetSound())->playing, c.plays);
        EXPECT_EQ(engines.sounds.stops, c.stops);
        // Live pages on one path share their page data, so this page must be gone before the next
        // case opens the same path.
        page.reset();
    }
}

TEST_F(PagePictures, AWholePictureOfAnotherSizeIsRenderedOnceThenCached) {
    auto page = PageOn(Foreign());
    RPageData& data = *page->GetPageData();
    ASSERT_EQ(data.Load(), 0);
    RPageObject* textObject = nullptr;
    ASSERT_EQ(data.FindObject(kTextObjectType, 3, &textObject), 0);
    // The editor has to be set on the loaded object before the first rendering; later the cached
    // picture would be returned without drawing it.
    PaintingEditor editor(u"x", textObject->GetBounds(), 0xFFFF00);
    static_cast<RTextPageObject*>(textObject)->SetEditor(&editor);
    const size_t objects = data.ObjectCount();

    memObject* first = nullptr;
    // With 1 the picture comes at canvas size, here rendered from the objects; with 0, further
    // down, the stored 2 x 2 record comes back byte for byte.
    ASSERT_EQ(data.GetPictureHandle(&first, 1), 0);
    const bmHeader h = bmReadHeader(memDerefHandle(first));
    EXPECT_EQ(h.width, Canvas().right - Canvas().left);
    EXPECT_EQ(h.height, Canvas().bottom - Canvas().top);
    EXPECT_EQ(editor.draws, 1);
    const std::vector<uint32_t> pixels = Decoded(first);
    const int width = Canvas().right - Canvas().left;
    const dcRect& t = textObject->GetBounds();
    EXPECT_EQ(pixels[size_t((t.top - Canvas().top) * width + t.left - Canvas().left)], 0xFFFFFF00u);
    EXPECT_EQ(pixels[0], 0xFF3050A0u);
    // The page's objects were loaded before and stay.
    EXPECT_EQ(data.ObjectCount(), objects);
    EXPECT_TRUE(data.HoldsObject(textObject));

    memObject* second = nullptr;
    ASSERT_EQ(data.GetPictureHandle(&second, 1), 0);
    // Still one draw after two requests, so the second was served from the cache. The handles
    // differ though their bytes agree: each caller gets its own and frees it.
    EXPECT_EQ(editor.draws, 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(BytesOf(second), BytesOf(first));
    memFreeHandle(first);
    memFreeHandle(second);

    memObject* stored = nullptr;
    ASSERT_EQ(data.GetPictureHandle(&stored, 0), 0);
    EXPECT_EQ(BytesOf(stored), BitmapRecord(2, 2, {0xFF000000}));
    memFreeHandle(stored);
    EXPECT_EQ(data.GetPictureHandle(nullptr, 1), 1);
}

TEST_F(PagePictures, ObjectsLoadedForTheRenderingAreUnloadedAgain) {
    auto page = PageOn(Foreign());
    RPageData& data = *page->GetPageData();
    memObject* picture = nullptr;
    // Nothing was loaded beforehand, so the call has to load the objects itself, and it leaves
    // neither them nor the open file behind.
    ASSERT_EQ(data.GetPictureHandle(&picture, 1), 0);
    memFreeHandle(picture);
    EXPECT_EQ(data.AreObjectsLoaded(), 0);
    EXPECT_EQ(data.ObjectCount(), 0u);
    EXPECT_FALSE(data.File().IsOpen());
}

TEST_F(PagePictures, TheCanvasIsStoredIntoTheBackgroundWhenForcedOrModified) {
    auto page = NewPage(spec(""));
    RPageData& data = *page->GetPageData();
    RBitMapPageObject* background = data.GetBackground();
    ASSERT_NE(background, nullptr);
    Paint(Canvas(), 0x40A040);
    // Painting alone doesn't mark the page modified. Unforced, the call returns 1 and the
    // background stays without a working bitmap.
    EXPECT_EQ(data.StoreCanvas(0), 1);
    EXPECT_EQ(background->GetWorkingBitmap(), nullptr);
    EXPECT_EQ(data.StoreCanvas(1), 0);
    ASSERT_NE(background->GetWorkingBitmap(), nullptr);
    EXPECT_EQ(Decoded(background->GetWorkingBitmap()), CanvasPixels());
    // The canvas must change again here, otherwise the bitmap from the forced store would pass the
    // last comparison even if nothing were stored.
    Paint({100, 100, 120, 120}, 0x000000);
    data.MarkModified(1);
    EXPECT_EQ(data.StoreCanvas(0), 0);
    EXPECT_EQ(Decoded(background->GetWorkingBitmap()), CanvasPixels());
}

TEST_F(PagePictures, APageRenderedAsAnImageIsWhatItsDrawingShows) {
    auto page = PageOn(spec("shown.dbx"));
    RPageData& data = *page->GetPageData();
    PaintingEditor editor(u"hi", {200, 200, 240, 230}, 0x8000FF);
    Text(data, editor.view, &editor);
    memObject* image = RenderPageToJPEG(*page);
    ASSERT_NE(image, nullptr);
    const uint16_t port = Port();
    data.DrawPage(port, false, false);
    // The match must be exact, with no tolerance for colours changed by encoding.
    EXPECT_EQ(Decoded(image), PortPixels(port, Canvas()));
    memFreeHandle(image);
}

} // namespace
