// The document half of the main road: a new page in a temporary folder is
// painted with a stroke through the tool manager, given a sticker, a text
// and two sounds and saved; loaded again it has the same objects and its
// background pixel for pixel. The stroke could be undone and redone before
// the save; after it the history is empty. When DAUBERY_SAVED_PICTURE
// names a path, the saved picture is copied there for the archive tool to
// list.
#include "painting/tests/ToolTestSupport.h"

#include "documents/pages/RPage.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/tests/pages/PageFakes.h"
#include "documents/tests/pages/PageListing.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/saving/safeSaving.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace painttest;
using pagetest::Listed;

// Left, top, right and bottom, so the canvas is 600 wide and 452 high. The row length 600 handed
// to FirstDifference at the end of the test has to follow this width.
constexpr dcRect kCanvas{20, 14, 620, 466};

class PictureRoundTrip : public ToolTest {
  protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The base fixture has just set the canvas to the whole stage, so the smaller rectangle
        // goes in after it and before driver.use, which resets the tool manager's canvas
        // rectangle.
        SetCanvasRect(kCanvas);
        SetMainInputList(&inputs);
        app.drags = &drags;
        previousDocuments = SetDocumentServices(&app);
        // Enables the manager with no tool; Stroke brings in the dot tool when it is needed.
        driver.use(nullptr);
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body early and destroys its page while this pointer is
        // still set, so it is cleared here as well.
        app.current = nullptr;
        app.manager.reset();
        SetDocumentServices(previousDocuments);
        SetMainInputList(nullptr);
        ToolTest::TearDown();
    }
    // Row by row from the top left, 600 * 452 = 271200 values. Decoded uses the same order, so
    // canvas pixel (20, 14) and picture pixel (0, 0) share index 0 and the two vectors can be
    // compared directly.
    std::vector<uint32_t> CanvasPixels() const {
        std::vector<uint32_t> out;
        for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
            for (int x = kCanvas.left; x < kCanvas.right; ++x)
                out.push_back(canvasPixel(x, y));
        return out;
    }
    // A picture record decoded onto the canvas rectangle.
    static std::vector<uint32_t> Decoded(memObject* record) {
        const uint16_t port = NewOffscreenPort(kCanvas.right - kCanvas.left,
                                               kCanvas.bottom - kCanvas.top, 32, nullptr, 0);
        // The bytes are used only between lock and unlock, so both the header and the image are
        // read before the handle is let go.
        const auto* bytes = static_cast<const uint8_t*>(memLockHandle(record));
        const bmHeader h = bmReadHeader(bytes);
        // The target takes the record's own width and height rather than the canvas's, so a
        // picture of the wrong size is not stretched into a match.
        DecodeImageRecordToPort(bytes, memGetHandleSize(record), port,
                                {0, 0, int16_t(h.width), int16_t(h.height)}, {});
        memUnlockHandle(record);
        std::vector<uint32_t> out;
        const plat::Surface* s = dcPortAt(port)->pixMap();
        for (int y = 0; y < kCanvas.bottom - kCanvas.top; ++y)
            for (int x = 0; x < kCanvas.right - kCanvas.left; ++x)
                out.push_back(s->pixel(x, y));
        // Unlocks until the call returns something other than 0, and only then disposes of the
        // port; the pixels are already in out.
        while (dcUnlockPort(port) == 0) {
        }
        dcDisposePort(port);
        return out;
    }
    // A library's object with its data in memory.
    static std::unique_ptr<RPageObject> Library(uint32_t type, const dcRect& r,
                                                const std::vector<uint8_t>& bytes,
                                                int16_t soundKind = 0) {
        RPageObject* o = CreatePageObject(1, type, &r, 0, nullptr, nullptr);
        memObject* data = nullptr;
        NewHandleFromData(&data, bytes.data(), uint32_t(bytes.size()));
        // The object's class decides how it takes the data: a sound also needs the length and its
        // kind, a bitmap just the handle.
        if (auto* sound = dynamic_cast<RSoundPageObject*>(o)) {
            sound->SetContent(data, uint32_t(bytes.size()));
            sound->SetSoundKind(soundKind);
        } else if (auto* bitmap = dynamic_cast<RBitMapPageObject*>(o)) {
            bitmap->ReplaceDataHandle(data);
        }
        return std::unique_ptr<RPageObject>(o);
    }
    void Paint(const dcRect& r, dcColor color) {
        const int32_t previous = dcSetPort(state.backdropPort);
        dcFillRect(r, color, 0);
        // A previous port of zero or below is put back as port 0, since the parameter is unsigned.
        dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    // The tool is made current and bound to the backdrop before the press. Each move comes 20 ms
    // later on the virtual clock, because the manager's idle pass is given that clock's time and
    // it stands still otherwise.
    void Stroke() {
        driver.tell(RToolMgr::kBornMessage, &dots);
        dots.BeginUseRect(state.backdropPort, -1, kCanvas);
        driver.press(at(150, 100));
        for (int32_t p : {at(180, 110), at(220, 160), at(300, 170)}) {
            advanceMs(20);
            driver.move(p);
        }
        driver.release(at(300, 170));
    }

    pagetest::SavingEasel app;
    pagetest::FakeDrags drags;
    RDocumentServices* previousDocuments = nullptr;
    RInputObjectList inputs;
    ToolDriver driver;
    DotTool dots;
    plat::testing::TempFolder pictures;
};

TEST_F(PictureRoundTrip, APaintedDecoratedNewPageIsSavedAndComesBack) {
    std::unique_ptr<RPage> page = NewPage(fileSpec(pictures.path().c_str(), fileEncodingPOSIX));
    ASSERT_NE(page, nullptr);
    app.current = page.get();
    app.easel = true;
    RPageData& data = *page->GetPageData();

    Paint(kCanvas, dcColorFromRGB(255, 250, 235));
    Paint({60, 300, 260, 420}, dcColorFromRGB(90, 200, 90));
    const std::vector<uint32_t> before = CanvasPixels();
    Stroke();
    const std::vector<uint32_t> after = CanvasPixels();
    // Without a visible stroke the undo and redo checks below would prove nothing.
    ASSERT_NE(after, before);
    EXPECT_EQ(services.pageModified, 1);
    // The fake tool services only count the modification, so the page data is marked by hand.
    data.MarkModified(1);

    // The stroke is undone and redone.
    UndoManager& history = *app.GetUndoManager();
    // The press, three moves and release make a single record, and the direct fills made none.
    ASSERT_EQ(history.RecordCount(), 1u);
    history.Undo();
    EXPECT_EQ(CanvasPixels(), before);
    history.Redo();
    EXPECT_EQ(CanvasPixels(), after);

    const std::vector<uint32_t> colours = {0xFFFFD23C, 0xFFFFD23C, 0xFFFF8C00, 0xFFFF8C00};
    // Width 2, height 2 and 8 bytes a row, two pixels of four bytes. The loop appends each colour
    // high byte first: 0xFFFFD23C becomes FF, FF, D2, 3C.
    std::vector<uint8_t> sticker{0, 2, 0, 2, 0, 8, 0, 5};
    for (uint32_t p : colours)
        for (int shift : {24, 16, 8, 0})
            sticker.push_back(uint8_t(p >> shift));
    auto sun = Library(kMoveableBitmapObjectType, {400, 60, 402, 62}, sticker);
    // The left edge 500 identifies the music again when the sound ids are set for the comparison.
    auto music = Library(kSoundObjectType, {500, 30, 516, 46}, std::vector<uint8_t>(64, 'm'), 1);
    auto chirp = Library(kSoundObjectType, {520, 30, 536, 46}, std::vector<uint8_t>(32, 'c'), 0);
    for (RPageObject* source : {sun.get(), music.get(), chirp.get()})
        ASSERT_NE(data.AddObject(source->GetType(), nullptr, 0, source, nullptr, 0, true, 1,
                                 nullptr, nullptr),
                  nullptr);
    // A text made as the text tool makes its record.
    const dcRect words{80, 200, 280, 240};
    auto* text = static_cast<RTextPageObject*>(
        CreatePageObject(0, kTextObjectType, &words, 0, nullptr, &data));
    RTextObjectStyle style;
    std::strncpy(style.fontName, "Comic Neue", sizeof style.fontName - 1);
    // The last argument is the text's length: "Hello Sun" has 9 characters.
    text->BuildRecord(words, dcColorFromRGB(40, 80, 200), style, 0, 20, 0, "Hello Sun", 9);
    ASSERT_EQ(
        data.AddObject(kTextObjectType, nullptr, 0, text, nullptr, 0, true, 1, nullptr, nullptr),
        text);
    // One stroke, three library objects and one text.
    EXPECT_EQ(app.GetUndoManager()->RecordCount(), 5u);
    // Listed now, because the page is destroyed before the saved file is read.
    std::vector<Listed> objects = pagetest::ListObjects(data);

    ASSERT_EQ(page->Save(true), 0);
    EXPECT_EQ(app.GetUndoManager()->RecordCount(), 0u);
    EXPECT_EQ(data.IsModified(), 0);
    // Kept as a separate value, since it is needed after the page is gone.
    const fileSpec path = data.GetFile();
    if (const char* copy = std::getenv("DAUBERY_SAVED_PICTURE")) {
        ASSERT_EQ(CopyFileContents(path, fileSpec(copy, fileEncodingPOSIX)), 0);
    }
    // Cleared first, so the application does not point to a destroyed page.
    app.current = nullptr;
    page.reset();

    RPage again(path, nullptr, 0, SlideSettings{}, false, 0);
    RPageData& loaded = *again.GetPageData();
    ASSERT_EQ(loaded.Load(), 0);
    std::vector<Listed> read = pagetest::ListObjects(loaded);
    read.erase(std::remove_if(
                   read.begin(), read.end(),
                   [](const Listed& o) { return std::get<0>(o) == "tBMP" && std::get<1>(o) == 2; }),
               read.end());
    // The page's music is sound 2, the other sound 1.
    for (Listed& o : objects)
        if (std::get<0>(o) == "tWAV") std::get<1>(o) = std::get<2>(o).left == 500 ? 2 : 1;
    EXPECT_EQ(pagetest::ByKey(read), pagetest::ByKey(objects));
    RBitMapPageObject* background = loaded.GetBackground();
    ASSERT_NE(background, nullptr);
    // The runtime is created before the working bitmap is asked for.
    ASSERT_EQ(background->CreateRuntime(0), 0);
    const std::vector<uint32_t> shown = Decoded(background->GetWorkingBitmap());
    // The background must equal the canvas as it was after the stroke, before any object was
    // added, so the sticker and text must not be painted into it.
    EXPECT_TRUE(shown == after) << pagetest::FirstDifference(shown, after, 600);
    // Neither loading nor creating the background's runtime may count as a change.
    EXPECT_EQ(loaded.IsModified(), 0);
}

} // namespace
