// Placing on the canvas: the paste position, what the canvas can paste,
// the placing mode's messages, a movie without its placing mark, a placed
// movable bitmap committed (one "pImG" step) or cancelled (a puff), the
// delete keys while placing, and a bitmap clip pasted over one that
// floats.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/frames/RBMP.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RPuffEffect.h"
#include "paintzone/tests/frames/EditFrameFixture.h"

#include "documents/clipboard/ClipList.h"
#include "documents/clipboard/PageClip.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFakes.h"
#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "interface/modules/RModule.h"
#include "platform/image/ImageFormat.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace paintzonetest {

namespace {

constexpr uint32_t kTiff = fourCC("TIFF");

struct Zone : FakePaintZone {
    bool IsAutoHelpActive() override { return autoHelp; }
    void SetModalMenus(bool modal) override { calls.push_back(modal ? "modal" : "unmodal"); }
    void ShowRestrictedMenus() override { calls.push_back("restricted"); }
    bool autoHelp = false;
    std::vector<std::string> calls;
};

struct FakePuff : RPuffEffect {
    void Play(const dcRect& r) override { played.push_back(r); }
    std::vector<dcRect> played;
};

// A canvas whose frame maker and page-object limits are the test's.
// The objects it is asked to place (5570) are kept by the test.
struct PlacingCanvas : RCanvas {
    using RCanvas::RCanvas;
    REditFrameMaker* PlacingFrameMaker() const override { return maker; }
    int16_t CanAddObject(uint32_t) override { return 1; }
    void ListenToMessage(RMessage& m, int value) override {
        if (m.messageId == kMsgPlaceObject && m.data) {
            placed.emplace_back(static_cast<RPageObject*>(m.data));
            return;
        }
        RCanvas::ListenToMessage(m, value);
    }
    REditFrameMaker* maker = nullptr;
    std::vector<std::unique_ptr<RPageObject>> placed;
};

struct Listener : CListener {
    void ListenToMessage(RMessage& m, int) override { heard.push_back({m.messageId, m.value}); }
    std::vector<std::pair<uint32_t, int16_t>> heard;
};

class Placing : public EditFrameTest {
  protected:
    void SetUp() override {
        EditFrameTest::SetUp();
        previousZone = SetPaintZoneServices(&placingZone);
        placingZone.canvasRect = kCanvas;
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) / "canvas-placing";
        std::filesystem::create_directories(folder);
        placingZone.page =
            std::make_unique<RPage>(fileSpec((folder / "placing.dbx").c_str(), fileEncodingPOSIX),
                                    nullptr, 0, SlideSettings{}, true, 0);
        data = placingZone.page->GetPageData();
        documents.current = placingZone.page.get();
        previousDocuments = SetDocumentServices(&documents);
        previousPuff = RPuffEffect::Install(&puff);
        canvas = std::make_unique<PlacingCanvas>(kCanvas);
        canvas->SetUp(nullptr);
        host.pageData = data;
        maker =
            std::make_unique<REditFrameMaker>(nullptr, EFrameMakerOwner::kCanvas, nullptr, &host);
        canvas->maker = maker.get();
        RBMP::Get()->SetCanvasRect(kCanvas);
        RCanvas::ResetPastePosition();
        plat::scrap().clear();
        GetClipList().Clear();
    }
    void TearDown() override {
        canvas.reset();
        maker.reset();
        GetClipList().Clear();
        plat::scrap().clear();
        RPuffEffect::Install(previousPuff);
        SetDocumentServices(previousDocuments);
        documents.manager.reset();
        documents.current = nullptr;
        host.pageData = nullptr;
        placingZone.page.reset();
        SetPaintZoneServices(previousZone);
        EditFrameTest::TearDown();
    }
    static uint32_t pixel(int x, int y) {
        return dcPortAt(StageCanvasPort())->pixMap()->pixel(x, y);
    }
    RMoveableBMPPageObject* placeBall(uint32_t argb) {
        return canvas->PlaceMovableBitmap(solidBitmap(40, 30, argb), {200, 100, 240, 130});
    }
    void putBitmapClip(uint32_t argb) {
        RBitMapPageObject square(kBitmapObjectType, 7);
        square.SetBounds({0, 0, 20, 20});
        square.ReplaceDataHandle(solidBitmap(20, 20, argb));
        GetClipList().AddClip(std::make_unique<PageClip>(&square, nullptr));
        const uint32_t one = 1;
        plat::scrap().put(kClipWaitingFlavor, &one, 4, plat::kScrapSenderOnly);
    }

    Zone placingZone;
    RPaintZoneServices* previousZone = nullptr;
    pagetest::SavingEasel documents;
    RDocumentServices* previousDocuments = nullptr;
    FakePuff puff;
    RPuffEffect* previousPuff = nullptr;
    RPageData* data = nullptr;
    std::unique_ptr<REditFrameMaker> maker;
    std::unique_ptr<PlacingCanvas> canvas;
    // A current module that is not the easel.
    RModule otherModule{"Other"};
};

TEST_F(Placing, PastesLandAtTheCentreThenStepDownAndBackToTheTopLeft) {
    // The canvas is {100, 50, 500, 400}; an object 100 x 60.
    dcPoint p{-1, -1};
    const dcPoint want[] = {{250, 195}, {270, 215}, {290, 235}};
    for (const dcPoint& w : want) {
        RCanvas::NextPastePosition(p, 100, 60);
        EXPECT_EQ(p.x, w.x);
        EXPECT_EQ(p.y, w.y);
    }
    // No room for 100 more to the right: the top-left corner.
    p = {381, 100};
    RCanvas::NextPastePosition(p, 100, 60);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    p = {300, 100};
    RCanvas::NextPastePosition(p, 100, 60);
    EXPECT_EQ(p.x, 320);
}

TEST_F(Placing, CanPasteFollowsTheScrapTheClipListTheDragAndTheHelp) {
    struct Case {
        const char* what;
        bool marker, clip, tiff, dragging, autoHelp;
        int16_t answer;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, false, 0},
        {"marker with a bitmap clip", true, true, false, false, false, 1},
        {"marker without a clip", true, false, true, false, false, 0},
        {"a TIFF picture", false, false, true, false, false, 1},
        {"a sprite dragged", true, true, true, true, false, 0},
        {"automatic help", false, false, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::scrap().clear();
        GetClipList().Clear();
        if (c.clip) putBitmapClip(0xFF00FF00);
        if (!c.marker) plat::scrap().clear();
        const uint32_t one = 1;
        if (c.marker) plat::scrap().put(kClipWaitingFlavor, &one, 4, plat::kScrapSenderOnly);
        const uint8_t tiff[4] = {'I', 'I', 42, 0};
        if (c.tiff) plat::scrap().put(kTiff, tiff, 4, 0);
        vdGetState()->dragCount = c.dragging ? 1 : 0;
        placingZone.autoHelp = c.autoHelp;
        EXPECT_EQ(canvas->CanPaste(), c.answer);
    }
    vdGetState()->dragCount = 0;
}

TEST_F(Placing, ThePlacingModeSwitchesTheHelpAndTheMenusAndTellsOnlyChanges) {
    Listener listener;
    canvas->AddListener(&listener);
    placingZone.smallKids = true;
    canvas->SetPlacing(1);
    canvas->SetPlacing(1);
    EXPECT_EQ(placingZone.application, (std::vector<uint32_t>{5595, 5594, 5595, 5594}));
    EXPECT_EQ(placingZone.calls,
              (std::vector<std::string>{"modal", "restricted", "modal", "restricted"}));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], (std::pair<uint32_t, int16_t>{RCanvas::kMsgPlacingChanged, 1}));
    canvas->SetPlacing(0);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].second, 0);
    canvas->RemoveListener(&listener);
}

// The place message puts the object itself on the page, with one undo step
// and the selection; without an object nothing happens.
TEST_F(Placing, ThePlaceMessagePutsTheObjectOnThePageWithItsUndoStep) {
    RMessage nothing(RCanvas::kMsgPlaceObject, nullptr, 0);
    canvas->RCanvas::ListenToMessage(nothing, 0);
    EXPECT_NE(nothing.replyCode, 0);
    EXPECT_EQ(data->ObjectCount(), 0u);

    const dcRect r{150, 100, 190, 130};
    RPageObject* ball = CreatePageObject(1, kMoveableBitmapObjectType, &r, 0, nullptr, data);
    ASSERT_NE(ball, nullptr);
    static_cast<RMoveableBMPPageObject*>(ball)->ReplaceDataHandle(solidBitmap(40, 30, 0xFF00FF00));
    RMessage place(RCanvas::kMsgPlaceObject, ball, 0);
    canvas->RCanvas::ListenToMessage(place, 0);
    EXPECT_EQ(place.replyCode, 0);
    EXPECT_TRUE(data->HoldsObject(ball));
    EXPECT_EQ(data->GetSelectedObject(), ball);
    EXPECT_EQ(ball->GetBounds(), r);
    EXPECT_NE(data->IsModified(), 0);
    ASSERT_NE(documents.GetUndoManager(), nullptr);
    EXPECT_TRUE(documents.GetUndoManager()->CanUndo());
}

TEST_F(Placing, AMovieWithoutItsPlacingMarkLeavesNoPlacementBehind) {
    const dcRect r{150, 100, 250, 180};
    auto* unmarked = static_cast<RMoviePageObject*>(
        CreatePageObject(1, kMoviePageObjectType, &r, 0, nullptr, data));
    canvas->BeginPlacing(kMoviePageObjectType, unmarked);
    EXPECT_EQ(canvas->IsPlacingMovie(), 0);
    EXPECT_TRUE(placingZone.calls.empty());
    EXPECT_EQ(documents.pushes, 0);
    // A marked movie after it is still placed.
    auto* marked = static_cast<RMoviePageObject*>(
        CreatePageObject(2, kMoviePageObjectType, &r, 0, nullptr, data));
    marked->SetPlacingMarked(true);
    canvas->BeginPlacing(kMoviePageObjectType, marked);
    EXPECT_EQ(canvas->IsPlacingMovie(), 1);
    EXPECT_EQ(documents.pushes, 1);
    // The movie's frame lets go of it before it goes.
    maker->RemoveFrameOf(marked);
    delete unmarked;
    delete marked;
}

TEST_F(Placing, ACommittedBitmapBecomesCanvasPixelsWithOneUndoStep) {
    RMoveableBMPPageObject* ball = placeBall(0xFF0000FF);
    ASSERT_TRUE(ball);
    EXPECT_EQ(canvas->IsPlacingObject(), 1);
    ASSERT_TRUE(maker->GetEditFrame());
    UndoManager* undo = documents.GetUndoManager();
    const size_t before = undo->RecordCount();
    canvas->FinishPlacing(kMoveableBitmapObjectType, 0);
    EXPECT_EQ(canvas->IsPlacing(), 0);
    EXPECT_EQ(pixel(210, 110), 0xFF0000FFu);
    EXPECT_FALSE(data->HoldsObject(ball));
    ASSERT_EQ(undo->RecordCount(), before + 1);
    EXPECT_TRUE(dynamic_cast<const ToolUndoRecord*>(undo->RecordAt(before)));
    EXPECT_TRUE(puff.played.empty());
    undo->Undo();
    EXPECT_NE(pixel(210, 110), 0xFF0000FFu);
}

TEST_F(Placing, APressOutsideTheFrameCommitsEvenOutsideTheCanvas) {
    RMoveableBMPPageObject* ball = placeBall(0xFF0000FF);
    ASSERT_TRUE(ball);
    placingZone.module = &otherModule;
    placingZone.application.clear();
    EXPECT_EQ(canvas->MouseDown(0, at(600, 30), 0, 0), 1);
    placingZone.module = nullptr;
    // The help comes back with the placing mode's end.
    EXPECT_EQ(placingZone.application, (std::vector<uint32_t>{5595, 5594}));
    EXPECT_EQ(canvas->IsPlacing(), 0);
    EXPECT_FALSE(data->HoldsObject(ball));
    EXPECT_EQ(pixel(210, 110), 0xFF0000FFu);
    EXPECT_TRUE(puff.played.empty());
    // Not placing, a press outside the canvas is not taken.
    EXPECT_EQ(canvas->MouseDown(0, at(600, 30), 0, 0), 0);
}

TEST_F(Placing, TheCancelKeysTakeAPlacedBitmapAwayWithAPuff) {
    for (uint8_t key : {uint8_t('.'), uint8_t(8)}) {
        SCOPED_TRACE(int(key));
        puff.played.clear();
        RMoveableBMPPageObject* ball = placeBall(0xFF00FF00);
        ASSERT_TRUE(ball);
        placingZone.module = &otherModule;
        EXPECT_EQ(canvas->TextInput(int8_t(key), nullptr, 0), 1);
        placingZone.module = nullptr;
        EXPECT_EQ(canvas->IsPlacing(), 0);
        EXPECT_FALSE(data->HoldsObject(ball));
        EXPECT_EQ(puff.played.size(), 1u);
        EXPECT_NE(pixel(210, 110), 0xFF00FF00u);
        EXPECT_FALSE(maker->GetEditFrame());
    }
}

TEST_F(Placing, BackspaceRemovesAFlashObjectWithAnUndoStepAndAPuffButNotTheBackground) {
    const dcRect r{150, 100, 230, 160};
    RPageObject* flash = CreatePageObject(1, kFlashObjectType, &r, 0, nullptr, data);
    ASSERT_TRUE(flash);
    data->AppendObject(flash);
    data->SetSelectedObject(flash);
    placingZone.module = &otherModule;
    UndoManager* undo = documents.GetUndoManager();
    const size_t before = undo->RecordCount();
    EXPECT_EQ(canvas->KeyDown(8), 1);
    EXPECT_TRUE(flash->IsRemoved());
    EXPECT_EQ(undo->RecordCount(), before + 1);
    ASSERT_EQ(puff.played.size(), 1u);
    EXPECT_EQ(puff.played[0], r);
    // Any other key, and the background, stay.
    RBitMapPageObject* background = data->MakeBackground(kCanvas, false, 0);
    ASSERT_TRUE(background);
    data->SetSelectedObject(background);
    EXPECT_EQ(canvas->KeyDown('x'), 0);
    EXPECT_EQ(canvas->KeyDown(8), 1);
    EXPECT_EQ(data->GetBackground(), background);
    EXPECT_FALSE(background->IsRemoved());
    EXPECT_EQ(puff.played.size(), 1u);
    placingZone.module = nullptr;
}

TEST_F(Placing, ThreePastesOfAStickerLandAtTheCentreThenTwentyAndFortyFurther) {
    enginefakes::FakeFlashLayer flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    {
        const dcRect r{150, 100, 200, 150};
        auto* sticker = static_cast<RVectorGraphicPageObject*>(
            CreatePageObject(1, kFlashObjectType, &r, 0, nullptr, data));
        const uint8_t header[13] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12, 1, 0};
        memObject* bytes = nullptr;
        NewHandleFromData(&bytes, header, sizeof header);
        sticker->SetSource(bytes);
        data->AppendObject(sticker);
        sticker->CreateRuntime(0);
        data->SetSelectedObject(sticker);
        canvas->Copy();
    }
    for (int k = 0; k < 3; ++k)
        canvas->Paste();
    ASSERT_EQ(canvas->placed.size(), 3u);
    const dcRect want[] = {{275, 200, 325, 250}, {295, 220, 345, 270}, {315, 240, 365, 290}};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(canvas->placed[k]->GetBounds(), want[k]) << k;
    // A copy resets the position: the next paste is centred again.
    canvas->Copy();
    canvas->Paste();
    ASSERT_EQ(canvas->placed.size(), 4u);
    EXPECT_EQ(canvas->placed[3]->GetBounds(), want[0]);
    canvas->placed.clear();
    GetClipList().Clear();
    SetFlashMovieLayer(previousFlash);
}

TEST_F(Placing, ABitmapClipPastedWhileAnotherFloatsStampsTheEarlierFirst) {
    putBitmapClip(0xFFFF0000);
    canvas->Paste();
    ASSERT_TRUE(canvas->GetGraphicClip());
    EXPECT_EQ(canvas->GetGraphicClip()->GetSpriteRect(), (dcRect{290, 215, 310, 235}));
    canvas->GetGraphicClip()->MoveCentreTo({150, 100});
    putBitmapClip(0xFF00FF00);
    canvas->Paste();
    ASSERT_TRUE(canvas->GetGraphicClip());
    EXPECT_FALSE(canvas->GetGraphicClip()->IsEnded());
    EXPECT_EQ(pixel(150, 100), 0xFFFF0000u);
    // 6644 stamps the second where it lies.
    RMessage end(RCanvas::kMsgEndCutAndMove, nullptr, 0);
    canvas->ListenToMessage(end, 0);
    EXPECT_FALSE(canvas->GetGraphicClip());
    EXPECT_EQ(pixel(300, 225), 0xFF00FF00u);
}

// A picture file of one colour, of the size, in the test's folder.
fileSpec pictureFile(const char* name, int width, int height) {
    auto surface = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface->setPixel(x, y, surface->valueOf({200, 30, 40}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 0, &bytes), plat::kStatusOK);
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "canvas-placing" / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

TEST_F(Placing, AnImportedPictureIsPlacedAsAMovableBitmapOfItsOwnSize) {
    // The canvas is {100, 50, 500, 400}; centred at its size, a picture
    // keeps 20 pixels from every edge; fitted, a large one fills the canvas.
    const struct Case {
        const char* name;
        int width, height;
        int16_t mode;
        dcRect placed;
    } cases[] = {
        {"small.png", 60, 40, kPictureCenter, {270, 205, 330, 245}},
        {"large.png", 800, 700, kPictureFit, {100, 50, 500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->ImportPictureAsObject(pictureFile(c.name, c.width, c.height), c.mode);
        ASSERT_EQ(canvas->IsPlacingObject(), 1);
        auto* object =
            dynamic_cast<RMoveableBMPPageObject*>(maker->GetEditFrame()->GetPageObject());
        ASSERT_TRUE(object);
        EXPECT_TRUE(data->HoldsObject(object));
        EXPECT_EQ(object->GetBounds(), c.placed);
        const auto* record =
            static_cast<const uint8_t*>(memDerefHandle(object->GetWorkingBitmap()));
        const bmHeader h = bmReadHeader(record);
        EXPECT_EQ(h.width, c.placed.right - c.placed.left);
        EXPECT_EQ(h.height, c.placed.bottom - c.placed.top);
        // Its own pixels, not the white around it: the picture's red.
        EXPECT_EQ(record[bmHeaderSize + 1], 200);
        EXPECT_EQ(record[bmHeaderSize + 4 * size_t(h.width) - 3], 200);
        canvas->FinishPlacing(kMoveableBitmapObjectType, 1);
        EXPECT_FALSE(data->HoldsObject(object));
    }
}

} // namespace

} // namespace paintzonetest
