// The canvas's commands: a picture file brought in as the background; the
// page's sounds played and stopped, the
// objects' own sounds turned down once while the page's sound plays and
// turned up again at the stop, the list of turned-down sounds emptied at
// every stop and on a page change; the colour and the background's kept
// copy.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFakes.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/undo/UndoManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "platform/image/ImageFormat.h"

#include <fstream>

#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace paintzonetest;
using enginefakes::FakeSound;

constexpr uint32_t kPlaySounds = 6653, kStopSounds = 6654, kStopPlaying = 6606;

class CanvasCommands : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        previousMode = SetModeRecord(&mode);
        previousSounds = SetPageSoundMaker(&sounds);
        zone.page = Page("commands.dbx");
        documents.current = zone.page.get();
        previousDocuments = SetDocumentServices(&documents);
        canvas = std::make_unique<RCanvas>(kCanvas);
        canvas->SetUp(nullptr);
    }
    void TearDown() override {
        canvas.reset();
        SetDocumentServices(previousDocuments);
        documents.manager.reset();
        documents.current = nullptr;
        zone.page.reset();
        SetPageSoundMaker(previousSounds);
        SetModeRecord(previousMode);
        RCanvas::SetPageSoundsPlaying(false);
        PaintZoneTest::TearDown();
    }
    std::unique_ptr<RPage> Page(const char* name) {
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) / "canvas-commands";
        std::filesystem::create_directories(folder);
        return std::make_unique<RPage>(fileSpec((folder / name).c_str(), fileEncodingPOSIX),
                                       nullptr, 0, SlideSettings{}, true, 0);
    }
    // A sound object of the kind on the current page (0: an object's own
    // sound), with its fake sound.
    FakeSound* Sound(int16_t kind) {
        RPageData* data = zone.page->GetPageData();
        const dcRect r{120, 60, 140, 80};
        auto* object = static_cast<RSoundPageObject*>(
            CreatePageObject(data->NextObjectId(kSoundObjectType), kSoundObjectType, &r, 0,
                             nullptr, data));
        object->SetSoundKind(kind);
        data->AppendObject(object);
        object->CreateRuntime(0);
        return static_cast<FakeSound*>(object->GetSound());
    }
    // A pixel of the stage's canvas port at a point of the stage.
    static uint32_t StagePixel(int x, int y) {
        return dcPortAt(StageCanvasPort())->pixMap()->pixel(x, y) & 0xFFFFFF;
    }
    void Send(uint32_t id, void* data = nullptr) {
        RMessage message(id, data, 0);
        canvas->ListenToMessage(message, 0);
    }

    RAppState mode;
    RAppState* previousMode = nullptr;
    enginefakes::FakeSoundMaker sounds;
    RPageSoundMaker* previousSounds = nullptr;
    pagetest::SavingEasel documents;
    RDocumentServices* previousDocuments = nullptr;
    std::unique_ptr<RCanvas> canvas;
};

TEST_F(CanvasCommands, AnObjectsSoundIsTurnedDownOnceWhileThePagesSoundPlays) {
    FakeSound* own = Sound(0);
    FakeSound* page = Sound(1);
    const int32_t lowered = FixedMul(fixed1, Fixed(0.7 * fixed1));

    Send(kPlaySounds);
    Send(kPlaySounds);
    EXPECT_TRUE(own->playing && page->playing);
    EXPECT_EQ(own->volume, lowered);
    EXPECT_EQ(page->volume, fixed1);
    EXPECT_EQ(canvas->LoweredSounds().size(), 1u);
    EXPECT_TRUE(RCanvas::PageSoundsPlaying());
    EXPECT_TRUE(RCanvas::SomethingStarted());

    Send(kStopSounds);
    EXPECT_FALSE(own->playing || page->playing);
    EXPECT_NEAR(own->volume, fixed1, 2);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
    EXPECT_FALSE(RCanvas::PageSoundsPlaying());
    // A second stop turns nothing up again.
    Send(kStopPlaying);
    EXPECT_NEAR(own->volume, fixed1, 2);
}

TEST_F(CanvasCommands, SoundsPlayAtTheirVolumeAloneAndNotAtAllWhenSwitchedOff) {
    FakeSound* own = Sound(0);
    mode.attachedSounds = 0;
    Send(kPlaySounds);
    EXPECT_FALSE(own->playing);
    EXPECT_FALSE(RCanvas::PageSoundsPlaying());
    mode.attachedSounds = 3;
    Send(kPlaySounds);
    EXPECT_TRUE(own->playing);
    EXPECT_EQ(own->volume, fixed1);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
}

// The page's sounds die with its runtimes: nothing of the old page is kept
// to be turned up later.
TEST_F(CanvasCommands, APageChangeForgetsTheTurnedDownSounds) {
    Sound(0);
    Sound(1);
    Send(kPlaySounds);
    ASSERT_EQ(canvas->LoweredSounds().size(), 1u);
    std::unique_ptr<RPage> other = Page("other.dbx");
    RMessage change(6610, other.get(), 0);
    canvas->ListenToMessage(change, 0);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
    zone.page = std::move(other);
    documents.current = zone.page.get();
    Send(kStopSounds);
    EXPECT_TRUE(canvas->LoweredSounds().empty());
}

TEST_F(CanvasCommands, TheChosenColourIsKept) {
    dcColor colour = dcColorFromRGB(0, 187, 249);
    Send(17647, &colour);
    EXPECT_EQ(canvas->CurrentColor(), colour);
    Send(17647);
    EXPECT_EQ(canvas->CurrentColor(), colour);
}

// A picture file of one colour, of the size, in the test's folder.
fileSpec PictureFile(const char* name, int width, int height, uint32_t rgb) {
    auto surface = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface->setPixel(x, y, surface->valueOf({uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                                      uint8_t(rgb)}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 0, &bytes), plat::kStatusOK);
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "canvas-commands" / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

// The canvas is 400 x 350 at (100, 50). A picture placed as wide (or as
// tall) as the canvas keeps its place with white around it; any other is
// stretched over the whole canvas. One undo gives the canvas back.
TEST_F(CanvasCommands, ABackgroundPictureIsPlacedAtItsSizeOrStretched) {
    constexpr uint32_t kRed = 0xD02030, kWhite = 0xFFFFFF;
    const struct Case {
        const char* name;
        int width, height;
        int16_t mode;
        uint32_t corner, centre;
    } cases[] = {
        {"wide.png", 800, 350, kPictureFit, kWhite, kRed},    // 400 x 175, as wide
        {"tall.png", 100, 350, kPictureCenter, kWhite, kRed}, // as tall, centred
        {"small.png", 50, 40, kPictureCenter, kRed, kRed},    // neither: stretched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t before = StagePixel(120, 70);
        ASSERT_EQ(canvas->ImportBackground(PictureFile(c.name, c.width, c.height, kRed), 0, c.mode), 0);
        EXPECT_EQ(StagePixel(120, 70), c.corner);
        EXPECT_EQ(StagePixel(300, 225), c.centre);
        UndoManager* undo = GetUndoManager();
        ASSERT_NE(undo, nullptr);
        undo->Undo();
        EXPECT_EQ(StagePixel(120, 70), before);
        undo->Redo();
        EXPECT_EQ(StagePixel(120, 70), c.corner);
    }
    // A file that is no picture changes nothing.
    const uint32_t kept = StagePixel(300, 225);
    EXPECT_EQ(canvas->ImportBackground(fileSpec("/nonexistent/none.png", fileEncodingPOSIX),
                                       0, kPictureFit),
              0);
    EXPECT_EQ(StagePixel(300, 225), kept);
}

} // namespace

namespace {

// A Flash layer that counts what each movie was told.
struct CountingFlash : enginefakes::FakeFlashLayer {
    std::map<FlashMovieRecord*, std::string> told;
    void Start(FlashMovieRecord* m) override { told[m] += "start "; }
    void Stop(FlashMovieRecord* m) override { told[m] += "stop "; }
    void Rewind(FlashMovieRecord* m) override { told[m] += "rewind "; }
};

class CanvasPlayback : public CanvasCommands {
  protected:
    void SetUp() override {
        CanvasCommands::SetUp();
        previousFlash = SetFlashMovieLayer(&flash);
    }
    void TearDown() override {
        zone.page.reset();
        SetFlashMovieLayer(previousFlash);
        CanvasCommands::TearDown();
    }
    // A Flash sticker of so many frames on the page; its movie.
    FlashMovieRecord* Flash(uint16_t frames) {
        RPageData* data = zone.page->GetPageData();
        const dcRect r{150, 100, 200, 150};
        auto* object = static_cast<RVectorGraphicPageObject*>(CreatePageObject(
            data->NextObjectId(kFlashObjectType), kFlashObjectType, &r, 0, nullptr, data));
        // The smallest movie header: no rectangle bits, 12 frames a second.
        const uint8_t header[13] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12,
                                    uint8_t(frames), uint8_t(frames >> 8)};
        memObject* bytes = nullptr;
        NewHandleFromData(&bytes, header, sizeof header);
        object->SetSource(bytes);
        data->AppendObject(object);
        object->CreateRuntime(0);
        objects.push_back(object);
        return object->GetMovie();
    }
    std::string Told(FlashMovieRecord* m) { return flash.told[m]; }

    CountingFlash flash;
    RFlashMovieLayer* previousFlash = nullptr;
    std::vector<RVectorGraphicPageObject*> objects;
};

TEST_F(CanvasPlayback, PlayingStartsTheAnimationsAndStopStopsThemButNeverAStill) {
    FlashMovieRecord* first = Flash(10);
    FlashMovieRecord* still = Flash(1);
    FlashMovieRecord* second = Flash(24);
    ASSERT_TRUE(first && still && second);

    Send(6609);
    EXPECT_EQ(Told(first), "rewind start ");
    EXPECT_EQ(Told(second), "rewind start ");
    EXPECT_EQ(Told(still), "rewind ");
    EXPECT_TRUE(RCanvas::SomethingStarted());
    Send(6606);
    EXPECT_EQ(Told(first), "rewind start stop ");
    EXPECT_EQ(Told(still), "rewind ");
}

TEST_F(CanvasPlayback, PlayingTheSelectionStartsItAlone) {
    FlashMovieRecord* first = Flash(10);
    FlashMovieRecord* second = Flash(10);
    Send(6608);
    EXPECT_EQ(Told(first) + Told(second), "");
    zone.page->GetPageData()->SetSelectedObject(objects[1]);
    Send(6608);
    EXPECT_EQ(Told(first), "");
    EXPECT_EQ(Told(second), "start ");
}

} // namespace
