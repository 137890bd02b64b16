// Placing on the canvas: the paste position, what the canvas can paste,
// the placing mode's messages, a movie without its placing mark, a placed
// movable bitmap committed (one "pImG" step) or cancelled (a puff), the
// delete keys while placing, and a bitmap clip pasted over one that
// floats.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/frames/RBMP.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "painting/effects/RPuffEffect.h"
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
#include "framework/cursors/dcCursor.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "framework/text/tString.h"
#include "interface/modules/RModule.h"
#include "interface/panels/RPanel.h"
#include "platform/image/ImageFormat.h"
#include "platform/textedit/Scrap.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace paintzonetest {

namespace {

constexpr uint32_t kTiff = fourCC("TIFF");

// The cases' pages and pictures: a folder of this process's own, gone when
// the process ends.
const std::filesystem::path& placingFolder() {
    static const std::filesystem::path folder = plat::testing::processFolder("canvas-placing");
    return folder;
}

struct Zone : FakePaintZone {
    bool IsAutoHelpActive() override { return autoHelp; }
    void SetModalMenus(bool modal) override { calls.push_back(modal ? "modal" : "unmodal"); }
    void ShowRestrictedMenus() override { calls.push_back("restricted"); }
    bool autoHelp = false;
    std::vector<std::string> calls;
};

struct FakePuff : RPuffEffect {
    void Play(const dcRect& r) override {
        played.push_back(r);
        cursors.push_back(dcGetCursor());
    }
    std::vector<dcRect> played;
    std::vector<dcCursorRef> cursors;
};

// A panel of the easel: what it heard and how its frames went.
struct FakePanel : RPanel {
    explicit FakePanel(bool library) : RPanel(nullptr, fourCC("fpnl")), library(library) {}
    bool IsLibraryPanel() const override { return library; }
    void ListenToMessage(RMessage& m, int) override {
        heard.push_back({m.messageId, m.data, m.value});
    }
    int16_t EndObjectEdit() override {
        calls.push_back("end edit");
        return 0;
    }
    int16_t DeleteFrameMaker() override {
        calls.push_back("delete maker");
        return 1;
    }
    void CreateFrameMaker() override { calls.push_back("new maker"); }
    struct Heard {
        uint32_t id;
        void* data;
        int16_t value;
    };
    bool library;
    std::vector<Heard> heard;
    std::vector<std::string> calls;
};

// A canvas whose frame maker, panel and page-object limits are the test's;
// the page refuses what it is given while `refusal` is set. The objects it
// is asked to place (5570) are kept by the test unless `placeThem` is set.
struct PlacingCanvas : RCanvas {
    using RCanvas::RCanvas;
    REditFrameMaker* PlacingFrameMaker() const override { return maker; }
    int16_t CanAddObject(uint32_t) override { return 1; }
    RPanel* CurrentPanel() const override { return panel; }
    RPageObject* AddToPage(RPageData& data, RPageObject* object, const dcRect& position,
                           int32_t* failure) override {
        if (refusal == 0) return RCanvas::AddToPage(data, object, position, failure);
        *failure = refusal;
        return nullptr;
    }
    void ListenToMessage(RMessage& m, int value) override {
        if (m.messageId == kMsgPlaceObject && m.data && !placeThem) {
            placed.emplace_back(static_cast<RPageObject*>(m.data));
            return;
        }
        RCanvas::ListenToMessage(m, value);
    }
    REditFrameMaker* maker = nullptr;
    RPanel* panel = nullptr;
    int32_t refusal = 0;
    bool placeThem = false;
    std::vector<std::unique_ptr<RPageObject>> placed;
};

// The alerts shown: the key of their text, kind, option and "file".
struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t option, const tString*, int16_t,
                     int16_t) override {
        const std::string shown = text.cfString() ? text.cfString()->utf8() : std::string();
        std::string key = "?";
        for (const char* candidate : {"PictureFullMemErr", "CantPerformOperation_SystemDiskFull",
                                      "CantImportFile_TooBigResource"}) {
            tString t;
            GetLocalizedString(t, "FileStrings", candidate);
            if (t.cfString() && t.cfString()->utf8() == shown) key = candidate;
        }
        const plat::StringRef file = RParamText::Find("file");
        keys.push_back(key + (file ? " [" + file->utf8() + "]" : ""));
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(option, 0x8000);
        return 1;
    }
    std::vector<std::string> keys;
};

// The movie layer with the movies' stops counted, and the players asked
// after they were let go.
struct StoppingMovies : enginefakes::FakeMovieLayer {
    void Stop(RPageMoviePlayer* p) override {
        afterDetach += Of(p)->detached ? 1 : 0;
        Of(p)->playing = false;
        ++stops;
    }
    bool IsPlaying(RPageMoviePlayer* p) override {
        afterDetach += Of(p)->detached ? 1 : 0;
        return FakeMovieLayer::IsPlaying(p);
    }
    int stops = 0, afterDetach = 0;
};

// The application's undo managers, the Edit items the movie keeps, and a
// canvas picture that may be missing (the page cannot store it then).
struct PlacingDocuments : pagetest::SavingEasel {
    void GetEditItemsEnabled(uint8_t out[4]) override { std::memcpy(out, items, 4); }
    void SetEditItemsEnabled(const uint8_t in[4]) override { std::memcpy(items, in, 4); }
    uint16_t GetCanvasPicturePort() override {
        return noPicture ? 0 : SavingEasel::GetCanvasPicturePort();
    }
    uint8_t items[4] = {};
    bool noPicture = false;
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
        placingZone.page =
            std::make_unique<RPage>(fileSpec((placingFolder() / "placing.dbx").c_str(), fileEncodingPOSIX),
                                    nullptr, 0, SlideSettings{}, true, 0);
        data = placingZone.page->GetPageData();
        documents.current = placingZone.page.get();
        previousDocuments = SetDocumentServices(&documents);
        previousPuff = RPuffEffect::Install(&puff);
        previousAlerts = SetAlertService(&alerts);
        previousMovies = SetPageMovieLayer(&movies);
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
        SetAlertService(previousAlerts);
        SetDocumentServices(previousDocuments);
        documents.manager.reset();
        documents.current = nullptr;
        host.pageData = nullptr;
        placingZone.page.reset();
        SetPageMovieLayer(previousMovies);
        SetPaintZoneServices(previousZone);
        EditFrameTest::TearDown();
    }
    static uint32_t pixel(int x, int y) {
        return dcPortAt(StageCanvasPort())->pixMap()->pixel(x, y);
    }
    // A movie on its player, of no page yet, as the importer hands it to
    // placing: marked, its first use still to come.
    RMoviePageObject* importedMovie(const dcRect& r) {
        auto* movie = new RMoviePageObject(kMoviePageObjectType, 5, 0);
        movie->SetBounds(r);
        movie->SetOwner(data);
        movie->CreateRuntime(0);
        movie->SetFirstUse(0);
        movie->SetPlacingMarked(true);
        return movie;
    }
    // A sticker (a Flash object of one frame) of the page's, with its data.
    RVectorGraphicPageObject* sticker(const dcRect& r) {
        auto* flash = static_cast<RVectorGraphicPageObject*>(
            CreatePageObject(1, kFlashObjectType, &r, 0, nullptr, data));
        const uint8_t header[13] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12, 1, 0};
        memObject* bytes = nullptr;
        NewHandleFromData(&bytes, header, sizeof header);
        flash->SetSource(bytes);
        return flash;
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
    PlacingDocuments documents;
    RDocumentServices* previousDocuments = nullptr;
    FakePuff puff;
    RPuffEffect* previousPuff = nullptr;
    Alerts alerts;
    RAlertService* previousAlerts = nullptr;
    StoppingMovies movies;
    RPageMovieLayer* previousMovies = nullptr;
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

fileSpec pictureFile(const char* name, int width, int height);

// The key word a key-down of the virtual key code and character makes, as
// the main window hands it on.
wkxKeyWord keyWord(uint8_t virtualCode, uint8_t character, uint16_t modifiers = 0) {
    plat::EventRecord event;
    event.what = plat::kKeyDown;
    event.message = uint32_t(virtualCode) << 8 | character;
    event.modifiers = modifiers;
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    return wkxPackKeyWord(key);
}

// The cancel keys as typed text and as key-downs: the period key (no key
// code of its own), the keypad's, backspace and forward delete.
TEST_F(Placing, TheCancelKeysTakeAPlacedBitmapAwayWithAPuff) {
    const struct Case {
        const char* what;
        std::function<int16_t(RCanvas&)> press;
    } cases[] = {
        {"typed \".\"", [](RCanvas& c) { return c.TextInput('.', nullptr, 0); }},
        {"typed backspace", [](RCanvas& c) { return c.TextInput(8, nullptr, 0); }},
        {"the period key", [](RCanvas& c) { return c.KeyDown(keyWord(0x2F, '.')); }},
        {"the keypad's period", [](RCanvas& c) { return c.KeyDown(keyWord(0x41, '.')); }},
        {"the backspace key", [](RCanvas& c) { return c.KeyDown(keyWord(0x33, 8)); }},
        {"forward delete", [](RCanvas& c) { return c.KeyDown(keyWord(0x75, 127)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        puff.played.clear();
        RMoveableBMPPageObject* ball = placeBall(0xFF00FF00);
        ASSERT_TRUE(ball);
        placingZone.module = &otherModule;
        EXPECT_EQ(c.press(*canvas), 1);
        placingZone.module = nullptr;
        EXPECT_EQ(canvas->IsPlacing(), 0);
        EXPECT_FALSE(data->HoldsObject(ball));
        EXPECT_EQ(puff.played.size(), 1u);
        EXPECT_NE(pixel(210, 110), 0xFF00FF00u);
        EXPECT_FALSE(maker->GetEditFrame());
    }
    // Other keys, Command-period (the dialogs' cancel) and Control-H (the
    // control character 8) leave the placement alone.
    RMoveableBMPPageObject* ball = placeBall(0xFF00FF00);
    ASSERT_TRUE(ball);
    placingZone.module = &otherModule;
    EXPECT_EQ(canvas->KeyDown(keyWord(0x2B, ',')), 0);
    EXPECT_EQ(canvas->KeyDown(keyWord(0x2F, '.', plat::kCmdKey)), 0);
    EXPECT_EQ(canvas->KeyDown(keyWord(0x2F, '>', plat::kShiftKey)), 0);
    EXPECT_EQ(canvas->KeyDown(keyWord(0x04, 8, plat::kControlKey)), 0);
    placingZone.module = nullptr;
    EXPECT_EQ(canvas->IsPlacing(), 1);
    canvas->FinishPlacing(kMoveableBitmapObjectType, 1);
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
        RVectorGraphicPageObject* one = sticker({150, 100, 200, 150});
        data->AppendObject(one);
        one->CreateRuntime(0);
        data->SetSelectedObject(one);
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

// A placed movie has its own undo manager until it is finished; committed,
// it joins the page selected and marked as used, stopped; cancelled, it
// goes with a puff. Either way the Edit items come back as the movie kept
// them and the panel's frames are made anew.
TEST_F(Placing, AMovieIsCommittedOrCancelledWithItsUndoManagerAndNewFrames) {
    FakePanel panel(false);
    canvas->panel = &panel;
    const dcRect r{150, 100, 250, 180};
    for (const int16_t cancel : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(cancel ? "cancelled" : "committed");
        panel.calls.clear();
        puff.played.clear();
        const int pushes = documents.pushes, pops = documents.pops, stops = movies.stops;
        RMoviePageObject* movie = importedMovie(r);
        // It plays in its frame; the frame lets go of it before the
        // cancelled movie's player goes.
        enginefakes::FakeMovieLayer::Player* player = movies.players.back().get();
        player->playing = true;
        const uint8_t kept[4] = {1, 0, 1, 1};
        std::memcpy(documents.items, kept, 4);
        movie->SaveEditMenuState();
        canvas->BeginPlacing(kMoviePageObjectType, movie);
        ASSERT_EQ(canvas->IsPlacingMovie(), 1);
        ASSERT_EQ(canvas->IsPlacingObject(), 1);
        EXPECT_EQ(documents.pushes, pushes + 1);
        std::memset(documents.items, 0, 4);
        canvas->FinishPlacing(kMoviePageObjectType, cancel);
        EXPECT_EQ(documents.pops, pops + 1);
        EXPECT_EQ(canvas->IsPlacingMovie(), 0);
        EXPECT_EQ(canvas->IsPlacing(), 0);
        EXPECT_FALSE(maker->GetEditFrame());
        EXPECT_GT(movies.stops, stops);
        EXPECT_FALSE(player->playing);
        EXPECT_EQ(std::memcmp(documents.items, kept, 4), 0);
        EXPECT_EQ(panel.calls, (std::vector<std::string>{"end edit", "delete maker", "new maker"}));
        if (cancel) {
            EXPECT_FALSE(data->HoldsObject(movie));
            ASSERT_EQ(puff.played.size(), 1u);
            EXPECT_EQ(puff.played[0], r);
        } else {
            EXPECT_TRUE(data->HoldsObject(movie));
            EXPECT_EQ(data->GetSelectedObject(), movie);
            EXPECT_EQ(movie->IsFirstUse(), 1);
            EXPECT_FALSE(movie->IsPlacingMarked());
            EXPECT_TRUE(puff.played.empty());
        }
    }
    EXPECT_TRUE(alerts.keys.empty());
    EXPECT_EQ(movies.afterDetach, 0);
    // A movie in use already counts as taken: nothing is added or stopped.
    RMoviePageObject* used = importedMovie(r);
    canvas->BeginPlacing(kMoviePageObjectType, used);
    used->SetFirstUse(1);
    data->AppendObject(used);
    const size_t count = data->ObjectCount();
    const int stops = movies.stops;
    puff.played.clear();
    canvas->FinishPlacing(kMoviePageObjectType, 0);
    EXPECT_EQ(data->ObjectCount(), count);
    EXPECT_EQ(movies.stops, stops);
    EXPECT_TRUE(puff.played.empty());
    EXPECT_EQ(data->GetSelectedObject(), used);
    canvas->panel = nullptr;
}

// The page's refusals, told by what was refused: a placed object (5570)
// and a committed picture with any failure, a Flash object or a movie only
// with the memory and disk ones, a movie also when it is too big. A
// refused Flash object or movie goes with a puff.
TEST_F(Placing, ThePagesRefusalsAreToldByWhatWasRefused) {
    enginefakes::FakeFlashLayer flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    const dcRect r{150, 100, 230, 160};
    enum What { kPlaced, kFlash, kMovie };
    const struct Case {
        What what;
        int32_t failure;
        const char* told; // none: nothing shown
    } cases[] = {
        {kPlaced, 1, "PictureFullMemErr"},
        {kPlaced, 10103, "PictureFullMemErr"},
        {kPlaced, 10313, "CantPerformOperation_SystemDiskFull"},
        {kPlaced, 77, "CantPerformOperation_SystemDiskFull"},
        {kFlash, 10103, "PictureFullMemErr"},
        {kFlash, -34, "CantPerformOperation_SystemDiskFull"},
        {kFlash, 10313, "CantPerformOperation_SystemDiskFull"},
        {kFlash, 77, nullptr},
        {kMovie, 1, "PictureFullMemErr"},
        {kMovie, 10450, "CantImportFile_TooBigResource [ ]"},
        {kMovie, 77, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.what) + " " + std::to_string(c.failure));
        alerts.keys.clear();
        puff.played.clear();
        canvas->refusal = c.failure;
        const size_t count = data->ObjectCount();
        if (c.what == kPlaced) {
            std::unique_ptr<RPageObject> ball(
                CreatePageObject(1, kMoveableBitmapObjectType, &r, 0, nullptr, data));
            EXPECT_EQ(canvas->PlaceObject(ball.get()), c.failure);
            EXPECT_TRUE(puff.played.empty());
        } else {
            RPageObject* object =
                c.what == kFlash ? static_cast<RPageObject*>(sticker(r)) : importedMovie(r);
            const uint32_t kind = object->GetType();
            canvas->BeginPlacing(kind, object);
            ASSERT_EQ(canvas->IsPlacingObject(), 1);
            canvas->FinishPlacing(kind, 0);
            EXPECT_FALSE(data->HoldsObject(object));
            EXPECT_EQ(puff.played.size(), 1u);
        }
        EXPECT_EQ(data->ObjectCount(), count);
        EXPECT_EQ(alerts.keys,
                  c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
    canvas->refusal = 0;
    SetFlashMovieLayer(previousFlash);
}

// A page that cannot store the canvas refuses a committed movable bitmap
// and a background brought in: the child is told.
TEST_F(Placing, ACanvasThePageCannotStoreIsToldForACommittedOrImportedPicture) {
    const struct Case {
        const char* what;
        std::function<void(PlacingCanvas&)> run;
    } cases[] = {
        {"a committed movable bitmap",
         [this](PlacingCanvas& c) {
             ASSERT_TRUE(placeBall(0xFF00FF00));
             c.FinishPlacing(kMoveableBitmapObjectType, 0);
         }},
        {"a background brought in",
         [](PlacingCanvas& c) {
             c.ImportBackground(pictureFile("background.png", 80, 60), 0, kPictureStretch);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.keys.clear();
        documents.noPicture = true;
        c.run(*canvas);
        documents.noPicture = false;
        EXPECT_EQ(alerts.keys, std::vector<std::string>{"PictureFullMemErr"});
    }
}

// Committing or cancelling shows the watch and puts the cursor back.
TEST_F(Placing, FinishingAPlacementShowsTheWatchAndPutsTheCursorBack) {
    dcSetCursor(dcCursorNumber(dcCursorCross), nullptr, nullptr, 0);
    ASSERT_TRUE(placeBall(0xFF00FF00));
    canvas->FinishPlacing(kMoveableBitmapObjectType, 1);
    ASSERT_EQ(puff.cursors.size(), 1u);
    EXPECT_EQ(puff.cursors[0], dcCursorNumber(dcCursorWatch));
    EXPECT_EQ(dcGetCursor(), dcCursorNumber(dcCursorCross));
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 0);
}

// An object a library gave (no page owns it) that has a frame of its own
// kind has its library panel open that frame (1250, editing) once it is
// placed; the page's own objects, other kinds and other panels do not.
TEST_F(Placing, ALibrarysObjectHasItsPanelOpenItsFrameOncePlaced) {
    enginefakes::FakeFlashLayer flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    const dcRect r{150, 100, 200, 150};
    const struct Case {
        const char* what;
        bool fromLibrary, libraryPanel, flashKind;
        bool told;
    } cases[] = {
        {"a library's sticker", true, true, true, true},
        {"the page's sticker", false, true, true, false},
        {"a library's picture", true, true, false, false},
        {"a sticker beside another panel", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePanel panel(c.libraryPanel);
        canvas->panel = &panel;
        std::unique_ptr<RPageObject> object;
        if (c.flashKind) {
            object.reset(sticker(r));
        } else {
            auto* picture = new RBitMapPageObject(kBitmapObjectType, 3);
            picture->SetBounds(r);
            picture->ReplaceDataHandle(solidBitmap(50, 50, 0xFF00FF00));
            object.reset(picture);
        }
        object->SetOwner(c.fromLibrary ? nullptr : data);
        ASSERT_EQ(canvas->PlaceObject(object.get()), 0);
        RPageObject* added = data->GetSelectedObject();
        ASSERT_TRUE(added);
        ASSERT_EQ(panel.heard.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(panel.heard[0].id, 1250u);
            EXPECT_EQ(panel.heard[0].data, added);
            EXPECT_EQ(panel.heard[0].value, 1);
            EXPECT_NE(added, object.get()) << "the page holds a copy of a library's object";
        }
        if (data->HoldsObject(object.get())) (void)object.release();
        canvas->panel = nullptr;
    }
    SetFlashMovieLayer(previousFlash);
}

// A picture file of one colour, of the size, in the test's folder.
fileSpec pictureFile(const char* name, int width, int height) {
    auto surface = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface->setPixel(x, y, surface->valueOf({200, 30, 40}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 0, &bytes), plat::kStatusOK);
    const std::filesystem::path path = placingFolder() / name;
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
