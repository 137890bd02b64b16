// The canvas's commands: a picture file brought in as the background; the
// page's sounds played and stopped, the
// objects' own sounds turned down once while the page's sound plays and
// turned up again at the stop, the list of turned-down sounds emptied at
// every stop and on a page change; the colour and the background's kept
// copy.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasDialogs.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RToolPanelMakers.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/frames/EditFrameFixture.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/RTextPageObject.h"
#include "framework/files/FileException.h"
#include "framework/global/NeighbourServices.h"
#include "framework/tests/files/TempTree.h"
#include "framework/text/RParamText.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/panels/RPanel.h"
#include "interface/tests/FakeScreenParts.h"
#include "platform/speech/Speech.h"
#include "vdriver/paths/RPathAnimationsController.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/t3da.h"

#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/prefs/RGlobalSave.h"
#include "documents/tests/pages/EngineFakes.h"
#include "documents/tests/pages/PageFakes.h"
#include "documents/undo/PathAnimationUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memPtr.h"
#include "platform/image/ImageFormat.h"

#include <fstream>

#include <deque>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace paintzonetest;
using enginefakes::FakeSound;

// The cases' pages and pictures: a folder of this process's own, gone when
// the process ends.
const std::filesystem::path& commandsFolder() {
    static const std::filesystem::path folder = plat::testing::processFolder("canvas-commands");
    return folder;
}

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
        return std::make_unique<RPage>(fileSpec((commandsFolder() / name).c_str(), fileEncodingPOSIX),
                                       nullptr, 0, SlideSettings{}, true, 0);
    }
    // A sound object of the kind on the current page (0: an object's own
    // sound), with its fake sound.
    FakeSound* Sound(int16_t kind) {
        RPageData* data = zone.page->GetPageData();
        const dcRect r{120, 60, 140, 80};
        auto* object = static_cast<RSoundPageObject*>(CreatePageObject(
            data->NextObjectId(kSoundObjectType), kSoundObjectType, &r, 0, nullptr, data));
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
            surface->setPixel(
                x, y, surface->valueOf({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 0, &bytes), plat::kStatusOK);
    const std::filesystem::path path = commandsFolder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
        ASSERT_EQ(canvas->ImportBackground(PictureFile(c.name, c.width, c.height, kRed), 0, c.mode),
                  0);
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
    EXPECT_EQ(canvas->ImportBackground(fileSpec("/nonexistent/none.png", fileEncodingPOSIX), 0,
                                       kPictureFit),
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
        const uint8_t header[13] = {
            'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12, uint8_t(frames), uint8_t(frames >> 8)};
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

// ---- the import and export commands ----

// What the media host was asked, and its scripted answers.
struct FakeMedia : RCanvasMedia {
    bool ChooseFile(fileSpec* path, uint32_t* type, int16_t item, int16_t* mode, int16_t kind,
                    memObject* preview, int16_t* box) override {
        dialogKinds.push_back(kind);
        previews.push_back(preview != nullptr);
        items.push_back(item);
        if (!chosen.isValid()) return false;
        *path = chosen;
        if (type) *type = 0;
        if (mode) *mode = chosenMode;
        if (box) *box = checkBox;
        return true;
    }
    void ImportFile(const fileSpec& path, uint32_t, int16_t, int16_t) override {
        imported.push_back(path.path());
        if (importThrows) throw RMediaStatus{importThrows};
    }
    bool ImportFromMusicLibrary(fileSpec*, int16_t*) override { throw RMediaStatus{libraryThrows}; }
    bool ImportFromPhotoLibrary(fileSpec*, int16_t*, int16_t*, int16_t*) override {
        throw RMediaStatus{libraryThrows};
    }
    bool ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) override {
        panels.push_back(kind);
        requests.push_back(*request);
        const plat::StringRef picture = RParamText::Find("picture");
        pictureNames.push_back(picture ? picture->utf8() : std::string());
        if (panels.size() > panelsAccepted) return false;
        *path = destination;
        return true;
    }
    int16_t Export(const fileSpec&, const ExportRequest&, int16_t) override {
        const plat::StringRef object = RParamText::Find("object-name");
        objectNames.push_back(object ? object->utf8() : std::string());
        if (exportResults.empty()) return 0;
        const int16_t result = exportResults.front();
        exportResults.pop_front();
        return result;
    }
    int32_t ExportToIMovie(fileSpec*) override {
        ++videoExports;
        if (videoResults.empty()) return 0;
        const int32_t result = videoResults.front();
        videoResults.pop_front();
        return result;
    }
    bool RunWindow(const char* name) override {
        windows.push_back(name);
        return false;
    }
    bool RunMovieFrameWindow(int32_t* id, fileSpec* library) override {
        windows.push_back("RMovieFrameWindowController");
        if (frameId == 0) return false;
        *id = frameId;
        *library = frameLibrary;
        return true;
    }
    int32_t frameId = 0;
    fileSpec frameLibrary;

    fileSpec chosen;
    int16_t chosenMode = kPictureFit, checkBox = 0;
    int32_t importThrows = 0, libraryThrows = -1;
    std::vector<int16_t> dialogKinds, items;
    std::vector<bool> previews;
    std::vector<std::string> imported;
    size_t panelsAccepted = 0;
    fileSpec destination;
    std::vector<int16_t> panels;
    std::vector<ExportRequest> requests;
    std::vector<std::string> pictureNames, objectNames;
    std::deque<int16_t> exportResults;
    std::deque<int32_t> videoResults;
    int videoExports = 0;
    std::vector<std::string> windows;
};

// The alerts shown, by the key of their text, with scripted answers.
struct KeyedAlerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t option, const tString*, int16_t,
                     int16_t) override {
        const std::string shown = text.cfString() ? text.cfString()->utf8() : std::string();
        std::string key = "?";
        for (const char* candidate : kKeys) {
            tString t;
            GetLocalizedString(t, candidate[0] == '#' ? "iMovie" : "FileStrings",
                               candidate[0] == '#' ? candidate + 1 : candidate);
            if (t.cfString() && t.cfString()->utf8() == shown) key = candidate;
        }
        keys.push_back(key);
        kinds.push_back(kind);
        options.push_back(option);
        const plat::StringRef file = RParamText::Find("file");
        files.push_back(file ? file->utf8() : std::string());
        if (answers.empty()) return 1;
        const int16_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    static constexpr const char* kKeys[] = {"CantImportFile_TooBigResource",
                                            "CantImportFile_InvalidQTVer",
                                            "CantImportFromITunes_iTunesNotFound",
                                            "CantImportFromITunes_LibraryIsMissing",
                                            "CantImportFromIPhoto_iPhotoNotFound",
                                            "CantImportFromIPhoto_LibraryIsMissing",
                                            "CantContinue_DiskFull",
                                            "CantExportFile_ModifiedOutside",
                                            "CantSaveFile_TooLongPath",
                                            "CantExportPage_NoAccess",
                                            "CantAddFileToLibrary_Damaged",
                                            "CantAddFileToLibrary_NoAccess",
                                            "CantOpenLibrary_NoAccess",
                                            "#noiMovie"};
    std::vector<std::string> keys, files;
    std::vector<int16_t> kinds;
    std::vector<int32_t> options;
    std::deque<int16_t> answers;
};

class CanvasMediaCommands : public CanvasCommands {
  protected:
    void SetUp() override {
        CanvasCommands::SetUp();
        previousMedia = SetCanvasMedia(&media);
        previousAlerts = SetAlertService(&alerts);
        folder = commandsFolder();
    }
    void TearDown() override {
        SetAlertService(previousAlerts);
        SetCanvasMedia(previousMedia);
        CanvasCommands::TearDown();
    }
    void Command(uint32_t id, int16_t value = 0) {
        RMessage message(id, nullptr, value);
        canvas->ListenToMessage(message, 0);
    }
    fileSpec FileOfSize(const char* name, uintmax_t size) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path).close();
        std::filesystem::resize_file(path, size);
        return fileSpec(path.c_str(), fileEncodingPOSIX);
    }

    FakeMedia media;
    KeyedAlerts alerts;
    RCanvasMedia* previousMedia = nullptr;
    RAlertService* previousAlerts = nullptr;
    std::filesystem::path folder;
};

TEST_F(CanvasMediaCommands, AFileValueThatIsNoCommandOnlyStoresAndRedraws) {
    for (int16_t value : {int16_t(0), int16_t(104), int16_t(110), int16_t(135), int16_t(114)}) {
        SCOPED_TRACE(value);
        Command(6660, value);
    }
    EXPECT_TRUE(media.dialogKinds.empty());
    EXPECT_TRUE(alerts.keys.empty());
}

TEST_F(CanvasMediaCommands, EachImportCommandOpensTheDialogOfItsKind) {
    // Cancelled dialogs: nothing follows.
    for (int16_t item : {int16_t(111), int16_t(112), int16_t(115), int16_t(134)})
        Command(6660, item);
    EXPECT_EQ(media.dialogKinds, (std::vector<int16_t>{6, 8, 5, 9}));
    // Only the picture's dialog shows the page beside the files.
    EXPECT_EQ(media.previews, (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(media.imported.empty());
    EXPECT_TRUE(alerts.keys.empty());
}

TEST_F(CanvasMediaCommands, AFileWithoutAnImporterIsRefusedByName) {
    media.chosen = FileOfSize("song.wav", 10);
    for (int32_t status : {kMediaNoImporter, kMediaBadImporterVersion, int32_t(-1)}) {
        SCOPED_TRACE(status);
        media.importThrows = status;
        alerts.keys.clear();
        Command(6660, 112);
        if (status == -1) {
            // Other failures the importer reports itself.
            EXPECT_TRUE(alerts.keys.empty());
        } else {
            EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantImportFile_InvalidQTVer"}));
            EXPECT_EQ(alerts.files.back(), "song.wav");
        }
    }
}

TEST_F(CanvasMediaCommands, TheMusicAndPhotoLibrariesThatAreNotThereSaySo) {
    const struct {
        int16_t item;
        int32_t status;
        std::deque<int16_t> answers;
        std::vector<std::string> keys;
    } cases[] = {
        {121, -1, {}, {"CantImportFromITunes_iTunesNotFound"}},
        {121, kMusicLibraryMissing, {1}, {"CantImportFromITunes_LibraryIsMissing"}},
        {121,
         kMusicLibraryMissing,
         {16},
         {"CantImportFromITunes_LibraryIsMissing", "CantImportFromITunes_iTunesNotFound"}},
        {122, -1, {}, {"CantImportFromIPhoto_iPhotoNotFound"}},
        {122, kPhotoLibraryDiskFull, {}, {"CantContinue_DiskFull"}},
        {122, kPhotoLibraryMissing, {1}, {"CantImportFromIPhoto_LibraryIsMissing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        media.libraryThrows = c.status;
        alerts.keys.clear();
        alerts.answers = c.answers;
        Command(6660, c.item);
        EXPECT_EQ(alerts.keys, c.keys);
    }
    EXPECT_EQ(alerts.kinds[alerts.kinds.size() - 1], 4110);
    EXPECT_TRUE(media.imported.empty());
}

// A press on 6613 reaches the canvas as the file command through the
// current module.
class EaselMediaCommands : public CanvasMediaCommands {
  protected:
    void SetUp() override {
        CanvasMediaCommands::SetUp();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        CanvasMediaCommands::TearDown();
    }
    void ToEasel(uint32_t id, int16_t value) {
        RMessage message(id, nullptr, value);
        easel->ListenToMessage(message, 0);
    }
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

// A path drawn for the selected object, or removed, is announced by the
// page's paths ("pach"): the easel updates its edit state (280).
TEST_F(EaselMediaCommands, ADrawnOrRemovedPathRefreshesTheEasel) {
    Sound(1);
    RPageData* data = zone.page->GetPageData();
    RPageObject* object = data->ObjectAt(0);
    data->SetSelectedObject(object);
    ToEasel(6661, 0);
    zone.menus.clear();
    data->GetPathAnimations()->SetSteps(object, {0x00010001, 0x00010001}, false);
    EXPECT_FALSE(zone.menus.empty());
    zone.menus.clear();
    ToEasel(6662, 0);
    EXPECT_EQ(data->GetPathAnimations()->Find(object), nullptr);
    EXPECT_FALSE(zone.menus.empty());
    easel->GetCanvas()->StopPathCreation();
}

// A panel that writes down what the easel hands it to pass on, and passes
// it on unless told to keep it.
struct PassingPanel : RPanel {
    PassingPanel() : RPanel(nullptr, fourCC("pass")) {}
    void TellListener(RMessage& m, CListener* other) override {
        seen.push_back({m.messageId, m.value});
        if (!keeps) RPanel::TellListener(m, other);
    }
    std::vector<std::pair<uint32_t, int16_t>> seen;
    bool keeps = false;
};

// A file command (6613) reaches the canvas as 6660 through the easel's
// current panel, which has the first look; without a panel it goes
// straight to the canvas.
TEST_F(EaselMediaCommands, AFileCommandPassesThroughTheCurrentPanelToTheCanvas) {
    constexpr uint16_t kTool = 228;
    PassingPanel* panel = nullptr;
    SetToolPanelMaker(kTool, [&panel](const RToolPanelContext&) {
        auto made = std::make_unique<PassingPanel>();
        panel = made.get();
        return std::unique_ptr<RPanel>(std::move(made));
    });
    easel->CreateToolPanel(kTool);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(easel->GetCurrentPanel(), panel);

    ToEasel(6613, 111);
    EXPECT_EQ(panel->seen, (std::vector<std::pair<uint32_t, int16_t>>{{6660, 111}}));
    EXPECT_EQ(media.dialogKinds, std::vector<int16_t>{6});

    // A panel that keeps the command: the canvas opens nothing.
    panel->keeps = true;
    ToEasel(6613, 115);
    EXPECT_EQ(panel->seen.size(), 2u);
    EXPECT_EQ(media.dialogKinds, std::vector<int16_t>{6});

    easel->DeletePanelsAndPickers();
    ASSERT_EQ(easel->GetCurrentPanel(), nullptr);
    ToEasel(6613, 115);
    EXPECT_EQ(media.dialogKinds, (std::vector<int16_t>{6, 5}));
    SetToolPanelMaker(kTool, nullptr);
}

TEST_F(EaselMediaCommands, AMovieFileUpToTheLimitIsTakenAndOneByteMoreRefused) {
    const struct {
        const char* name;
        uintmax_t size;
        bool taken;
    } cases[] = {{"limit.mov", RCanvas::kLargestMovieFile, true},
                 {"over.mov", RCanvas::kLargestMovieFile + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        media.chosen = FileOfSize(c.name, c.size);
        media.imported.clear();
        alerts.keys.clear();
        ToEasel(6613, 113);
        EXPECT_EQ(media.dialogKinds.back(), 7);
        EXPECT_EQ(media.imported.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(easel->GetCanvas()->LastMovieName(), c.name);
            EXPECT_TRUE(alerts.keys.empty());
        } else {
            EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantImportFile_TooBigResource"}));
            EXPECT_EQ(alerts.files.back(), c.name);
            EXPECT_EQ(alerts.options.back(), 0x8000);
        }
        std::filesystem::remove(media.chosen.path());
    }
}

TEST_F(CanvasMediaCommands, TheExportPanelComesBackOnlyWhenTheChildExportsUnderAnotherName) {
    const struct {
        const char* what;
        std::deque<int16_t> results;
        int16_t fileErrorAnswer;
        std::deque<int16_t> alertAnswers;
        size_t panels;
    } cases[] = {
        {"done", {0}, 0, {}, 1},
        {"locked, export as", {kExportLocked, 0}, 4, {}, 2},
        {"locked, cancel", {kExportLocked}, 1, {}, 1},
        {"changed, export as twice",
         {kExportChangedOutside, kExportChangedOutside, 0},
         0,
         {4, 4},
         3},
        {"changed, cancel", {kExportChangedOutside}, 0, {1}, 1},
        {"another failure", {10313}, 4, {4}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        media.panels.clear();
        media.panelsAccepted = 99;
        media.destination = fileSpec((folder / "Boat.jpg").c_str(), fileEncodingPOSIX);
        media.exportResults = c.results;
        zone.fileErrorAnswer = c.fileErrorAnswer;
        zone.fileErrors.clear();
        alerts.answers = c.alertAnswers;
        Command(6615);
        EXPECT_EQ(media.panels.size(), c.panels);
    }
    EXPECT_EQ(zone.fileErrors, (std::vector<int32_t>{}));
    EXPECT_EQ(media.objectNames.back(), "Boat.jpg");
    EXPECT_EQ(media.pictureNames.back(), "commands");
}

TEST_F(CanvasMediaCommands, TheTwoExportItemsAskWithTheirKindsAndAValuePresetsTheMovie) {
    Command(6615);
    Command(6616);
    Command(6616, 1);
    EXPECT_EQ(media.panels, (std::vector<int16_t>{17, 3, 3}));
    EXPECT_EQ(media.requests[0].format, 0u);
    EXPECT_EQ(media.requests[2].format, fourCC("QTXF"));
    EXPECT_EQ(media.requests[2].fixed, 1);
    EXPECT_EQ(media.requests[2].option, 1);
    // Cancelled: nothing written.
    EXPECT_TRUE(media.objectNames.empty());
}

TEST_F(CanvasMediaCommands, EveryVideoEditorResultIsToldAndNoneEndsSilently) {
    const struct {
        int32_t result;
        std::vector<std::string> keys;
        std::vector<int32_t> fileErrors;
    } cases[] = {
        {0, {}, {}},
        {kVideoEditorNoLocation, {"CantSaveFile_TooLongPath"}, {}},
        {kVideoEditorMissing, {"#noiMovie"}, {}},
        {kVideoEditorNoAccess, {"CantExportPage_NoAccess"}, {}},
        {kVideoEditorNameTooLong, {}, {kVideoEditorNameTooLong}},
        {-36, {}, {-36}},
        {kVideoEditorChangedOutside, {"CantExportFile_ModifiedOutside"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        alerts.keys.clear();
        zone.fileErrors.clear();
        media.videoResults = {c.result};
        media.videoExports = 0;
        Command(6617);
        EXPECT_EQ(alerts.keys, c.keys);
        EXPECT_EQ(zone.fileErrors, c.fileErrors);
        EXPECT_EQ(media.videoExports, 1);
    }
    // "Changed outside" answered with EXPORT AS exports again.
    media.videoResults = {kVideoEditorChangedOutside, 0};
    alerts.answers = {4};
    media.videoExports = 0;
    Command(6617);
    EXPECT_EQ(media.videoExports, 2);
}

TEST_F(CanvasMediaCommands, TheMediaWindowsAreAskedForAndAStillPageIsNotPublished) {
    Command(6666);
    Command(6667);
    Command(6668);
    EXPECT_EQ(media.windows, (std::vector<std::string>{"RVideoRecordingWindowController",
                                                       "RMovieFrameWindowController"}));
}

// The user's background library for the library step: a file of the
// test's that is made empty when it is missing.
std::filesystem::path gLibrary;
fileSpec TestLibrary() {
    const fileSpec path(gLibrary.c_str(), fileEncodingPOSIX);
    if (!std::filesystem::exists(gLibrary)) {
        RLibrary library(path, fourCC("tBMP"), false, true);
        if (library.CreateFile() != 0) throw FileException(10313, path);
    }
    return path;
}

class BackgroundLibrary : public CanvasMediaCommands {
  protected:
    void SetUp() override {
        CanvasMediaCommands::SetUp();
        // A folder of this process's: cases run at once in other processes.
        folder = pictureFolder("canvas-library").path();
        gLibrary = folder / "Backgrounds.dlb";
        previousSource = RCanvas::SetBackgroundLibrarySource(TestLibrary);
    }
    void TearDown() override {
        RCanvas::SetBackgroundLibrarySource(previousSource);
        CanvasMediaCommands::TearDown();
    }
    int ItemCount() {
        RLibrary library(fileSpec(gLibrary.c_str(), fileEncodingPOSIX), fourCC("tBMP"), true, true);
        if (library.ReadHeader() != 0) return -1;
        RIterator it;
        int16_t id = 0, value = 0;
        int count = 0;
        while (library.GetNextItem(it, &id, &value))
            ++count;
        return count;
    }
    RCanvas::BackgroundLibrarySource previousSource = nullptr;
};

TEST_F(BackgroundLibrary, ABackgroundKeptInTheLibraryGoesInOnce) {
    const fileSpec picture = PictureFile("kept-once.png", 400, 350, 0x30A040);
    ASSERT_EQ(canvas->ImportBackground(picture, 1, kPictureFit), 0);
    EXPECT_EQ(ItemCount(), 1);
    ASSERT_EQ(canvas->ImportBackground(picture, 0, kPictureFit), 0);
    EXPECT_EQ(ItemCount(), 1);
    EXPECT_TRUE(alerts.keys.empty());
    EXPECT_EQ(StagePixel(300, 225), 0x30A040u);
}

// A damaged library is moved aside, never deleted, and the picture goes
// into a fresh one; Cancel leaves the damaged one where it is.
TEST_F(BackgroundLibrary, ADamagedLibraryIsMovedAsideAndMadeAfresh) {
    const fileSpec picture = PictureFile("kept-damaged.png", 400, 350, 0x30A040);
    std::ofstream(gLibrary) << "not a library at all, but the child's all the same";
    std::ofstream(folder / "Backgrounds.dlb.damaged") << "an older one";

    alerts.answers = {1};
    ASSERT_EQ(canvas->ImportBackground(picture, 1, kPictureFit), 0);
    EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantAddFileToLibrary_Damaged"}));
    EXPECT_EQ(alerts.kinds.back(), 4102);
    EXPECT_FALSE(std::filesystem::exists(folder / "Backgrounds.dlb.damaged-2"));
    EXPECT_EQ(ItemCount(), -1);

    alerts.keys.clear();
    alerts.answers = {16};
    ASSERT_EQ(canvas->ImportBackground(picture, 1, kPictureFit), 0);
    EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantAddFileToLibrary_Damaged"}));
    std::ifstream aside(folder / "Backgrounds.dlb.damaged-2");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a library at all, but the child's all the same");
    EXPECT_EQ(ItemCount(), 1);
    EXPECT_EQ(StagePixel(300, 225), 0x30A040u);
}

TEST_F(BackgroundLibrary, ALibraryThatCannotBeHadStillLeavesThePicture) {
    RCanvas::SetBackgroundLibrarySource(
        []() -> fileSpec { throw FileException(10300, fileSpec()); });
    const fileSpec picture = PictureFile("kept-refused.png", 400, 350, 0x2040C0);
    ASSERT_EQ(canvas->ImportBackground(picture, 1, kPictureFit), 0);
    EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantAddFileToLibrary_NoAccess"}));
    EXPECT_EQ(StagePixel(300, 225), 0x2040C0u);
}

// The picture is on the canvas before the library is asked, so a library
// that refuses it (here a damaged one kept as it is) leaves it there; what
// the library keeps is the canvas as the child sees it, compressed, the
// stretched picture included.
TEST_F(BackgroundLibrary, TheCanvasShowsThePictureWhateverTheLibraryAnswers) {
    const fileSpec picture = PictureFile("kept-shown.png", 400, 350, 0x2050B0);
    std::ofstream(gLibrary) << "damaged";
    alerts.answers = {1};
    ASSERT_EQ(canvas->ImportBackground(picture, 1, kPictureFit), 0);
    EXPECT_EQ(alerts.keys, (std::vector<std::string>{"CantAddFileToLibrary_Damaged"}));
    EXPECT_EQ(StagePixel(300, 225), 0x2050B0u);

    std::filesystem::remove(gLibrary);
    alerts.keys.clear();
    // Smaller than the canvas in its own place: stretched over it.
    ASSERT_EQ(canvas->ImportBackground(PictureFile("kept-small.png", 40, 30, 0x40A020), 1,
                                       kPictureCenter),
              0);
    EXPECT_TRUE(alerts.keys.empty());
    EXPECT_EQ(StagePixel(110, 60), 0x40A020u);
    EXPECT_EQ(ItemCount(), 1);
    // A raw canvas would be 400 x 350 x 4 bytes.
    EXPECT_LT(std::filesystem::file_size(gLibrary), 400u * 350u);
}

// ---- the frame's inner bounds ----

// A multi-frame container of one frame whose chunk area holds the chunks.
std::vector<uint8_t>
Container(uint16_t flags, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& chunks);

// The values as big-endian 16-bit words.
std::vector<uint8_t> be(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) {
        out.push_back(uint8_t(uint16_t(v) >> 8));
        out.push_back(uint8_t(v));
    }
    return out;
}

TEST(InnerFrameBounds, TheChunksFourValuesAreTheBoundsWhateverTheFlags) {
    const struct {
        const char* what;
        uint16_t flags;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> chunks;
        bool found;
        InnerFrameBounds bounds;
    } cases[] = {
        {"flagged",
         t3da::kFlagInnerRect,
         {{t3da::kTagINFR, be({10, 20, 300, 200})}},
         true,
         {10, 20, 300, 200}},
        {"unflagged", 0, {{t3da::kTagINFR, be({5, 6, 7, 8})}}, true, {5, 6, 7, 8}},
        {"after another chunk",
         0,
         {{t3da::kTagGUID, std::vector<uint8_t>(16, 1)}, {t3da::kTagINFR, be({1, 2, 3, 4})}},
         true,
         {1, 2, 3, 4}},
        {"none", t3da::kFlagInnerRect, {{t3da::kTagGUID, std::vector<uint8_t>(16, 1)}}, false, {}},
        {"short", 0, {{t3da::kTagINFR, be({1, 2, 3})}}, false, {}},
        {"no area", 0, {{t3da::kTagINFR, be({1, 2, 0, 4})}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> block = Container(c.flags, c.chunks);
        InnerFrameBounds bounds;
        ASSERT_EQ(GetInnerFrameBounds(block.data(), block.size(), &bounds), c.found);
        if (!c.found) continue;
        EXPECT_EQ(bounds.left, c.bounds.left);
        EXPECT_EQ(bounds.top, c.bounds.top);
        EXPECT_EQ(bounds.width, c.bounds.width);
        EXPECT_EQ(bounds.height, c.bounds.height);
    }
    EXPECT_FALSE(GetInnerFrameBounds(nullptr, 0, nullptr));
}

TEST(InnerFrameBounds, TheFrameIsScaledSoThatItsInnerBoundsCoverTheTarget) {
    const struct {
        dcRect frame;
        InnerFrameBounds bounds;
        dcRect target;
        dcRect placed;
    } cases[] = {
        // The same size: moved so that the bounds sit on the target.
        {{0, 0, 400, 300}, {50, 40, 300, 220}, {150, 90, 450, 310}, {100, 50, 500, 350}},
        // Half as large: every length halves.
        {{0, 0, 400, 300}, {50, 40, 300, 220}, {150, 90, 300, 200}, {125, 70, 325, 220}},
        // A third: truncated, not rounded.
        {{0, 0, 100, 100}, {0, 0, 3, 3}, {0, 0, 1, 1}, {0, 0, 33, 33}},
    };
    for (const auto& c : cases) {
        const dcRect r = PlaceFrameOverTarget(c.frame, c.bounds, c.target);
        EXPECT_EQ(r, c.placed) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

std::vector<uint8_t>
Container(uint16_t flags, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    put32(0);
    put32(16);
    put32(16);
    put32(1);
    put16(1);
    put16(flags);
    put32(0); // shared header
    put32(0);
    const size_t offsetAt = out.size();
    put32(0); // the frame's offset, filled below
    for (const auto& [tag, data] : chunks) {
        put32(tag);
        put32(uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    const uint32_t frameOffset = uint32_t(out.size() - t3da::kOffsetTable);
    for (int i = 0; i < 4; ++i)
        out[offsetAt + size_t(i)] = uint8_t(frameOffset >> (24 - 8 * i));
    out.resize(out.size() + 16 * 16 * 4, 0xFF);
    return out;
}

} // namespace

namespace {

// A page object walking a path plays with the picture and is put back at
// the stop; its path goes with 6662.
TEST_F(CanvasCommands, APathAnimationPlaysWithThePictureAndIsRemovedOnAsk) {
    Sound(1);
    RPageData* data = zone.page->GetPageData();
    RPageObject* object = data->ObjectAt(0);
    data->SetSelectedObject(object);
    RPathAnimationsRegistry* registry = data->GetPathAnimations();
    ASSERT_NE(registry, nullptr);
    registry->SetSteps(object, {0x00010001, 0x00010001, 0x00010001}, false);
    int32_t before = 0, bottomRight = 0;
    object->GetRect(&before, &bottomRight);

    Send(6609);
    ASSERT_NE(canvas->PathPlayer(), nullptr);
    EXPECT_TRUE(canvas->PathPlayer()->IsPlaying());
    EXPECT_TRUE(RCanvas::SomethingStarted());
    Send(kStopPlaying);
    EXPECT_FALSE(canvas->PathPlayer()->IsPlaying());
    int32_t after = 0;
    object->GetRect(&after, &bottomRight);
    EXPECT_EQ(after, before);

    Send(6662);
    EXPECT_EQ(registry->Find(object), nullptr);
    // Nothing left to walk: playing starts no path.
    Send(6609);
    EXPECT_FALSE(canvas->PathPlayer()->IsPlaying());
}

// A path switched off (6663) stays with its object but does not play;
// undo switches it on again, and each switch is one undo step. Without a
// path there is nothing to switch.
TEST_F(CanvasCommands, APathSwitchedOffDoesNotPlayAndUndoSwitchesItBack) {
    RPathAnimationUndoService pathUndo;
    RPathUndoService* previousUndo = SetPathUndoService(&pathUndo);
    Sound(1);
    RPageData* data = zone.page->GetPageData();
    RPageObject* object = data->ObjectAt(0);
    data->SetSelectedObject(object);
    UndoManager* undo = documents.GetUndoManager();

    Send(6663);
    EXPECT_EQ(undo->RecordCount(), 0u);

    RPathAnimationsRegistry* registry = data->GetPathAnimations();
    registry->SetSteps(object, {0x00010001, 0x00010001}, false);
    auto plays = [&] {
        Send(6609);
        const bool playing = canvas->PathPlayer() && canvas->PathPlayer()->IsPlaying();
        Send(kStopPlaying);
        return playing;
    };
    ASSERT_TRUE(plays());

    Send(6663);
    ASSERT_NE(registry->Find(object), nullptr);
    EXPECT_TRUE(registry->Find(object)->IsDisabled());
    EXPECT_EQ(undo->RecordCount(), 1u);
    EXPECT_FALSE(plays());

    undo->Undo();
    ASSERT_NE(registry->Find(object), nullptr);
    EXPECT_FALSE(registry->Find(object)->IsDisabled());
    EXPECT_TRUE(plays());
    undo->Redo();
    EXPECT_TRUE(registry->Find(object)->IsDisabled());

    // On again by the same command, as a step of its own.
    Send(6663);
    EXPECT_FALSE(registry->Find(object)->IsDisabled());
    EXPECT_EQ(undo->RecordCount(), 2u);
    EXPECT_TRUE(plays());
    SetPathUndoService(previousUndo);
}

} // namespace

namespace {

// A dialog that answers as told.
struct AnsweredDialog : RCanvasDialog {
    int16_t answer = kCanvasDialogCancel;
    std::string text;
    std::vector<uint32_t> kinds;
    int16_t Answer() const override { return answer; }
    std::vector<uint32_t> ObjectKinds() const override { return kinds; }
    std::string Text() const override { return text; }
};

class CanvasDialogs : public EaselMediaCommands {
  protected:
    void SetUp() override {
        EaselMediaCommands::SetUp();
        previousMaker = SetCanvasDialogMaker([this](const RCanvasDialogRequest& r) {
            requests.push_back(r);
            if (!opens) return std::unique_ptr<RCanvasDialog>();
            auto dialog = std::make_unique<AnsweredDialog>(next);
            return std::unique_ptr<RCanvasDialog>(std::move(dialog));
        });
    }
    void TearDown() override {
        SetCanvasDialogMaker(previousMaker);
        EaselMediaCommands::TearDown();
    }
    void Canvas(uint32_t id, int16_t value = 0) {
        RMessage message(id, nullptr, value);
        easel->GetCanvas()->ListenToMessage(message, 0);
    }
    // The alphabet text is kept in the settings of a home of the test's.
    TempTree home;
    RCanvasDialogMaker previousMaker;
    std::vector<RCanvasDialogRequest> requests;
    AnsweredDialog next;
    bool opens = true;
};

TEST_F(CanvasDialogs, TheFlattenAnswerGoesOnAndTheEaselHearsOfTheChangeEvenOnCancel) {
    for (int16_t answer : {kCanvasDialogCancel, int16_t(1600), int16_t(1601)}) {
        SCOPED_TRACE(answer);
        next.answer = answer;
        next.kinds = {fourCC("tMBM")};
        Canvas(6651, 225);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().kind, RCanvasDialogKind::Flatten);
        EXPECT_EQ(requests.back().menuItem, 225);
        EXPECT_EQ(requests.back().reply, 6652u);
        zone.menus.clear();
        Canvas(6652);
        EXPECT_FALSE(zone.menus.empty()); // 280: the easel's edit state again
    }
}

// A Flash layer whose movies paint a square of their own colour, in the
// order they were made, where they are drawn.
struct PaintingFlash : enginefakes::FakeFlashLayer {
    std::vector<uint32_t> colours;
    void DrawFrame(FlashMovieRecord* m, uint16_t port, dcPoint p) override {
        FakeFlashLayer::DrawFrame(m, port, p);
        for (size_t k = 0; k < movies.size() && k < colours.size(); ++k)
            if (Of(m) == movies[k].get()) {
                const uint32_t c = colours[k];
                const int32_t previous = dcSetPort(port);
                dcFillRect({p.x, p.y, int16_t(p.x + 20), int16_t(p.y + 20)},
                           dcColorFromRGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)), 0);
                dcSetPort(uint16_t(previous > 0 ? previous : 0));
            }
    }
};

// The flatten answers reach the current panel's frame maker: 1600 stamps
// the edited object when its kind is listed, 1601 every object of the
// listed kinds; the stamped stickers' pixels land in the picture, their
// frames go, and one undo gives each back.
TEST_F(CanvasDialogs, TheFlattenAnswersStampTheEditedObjectOrEveryListedOneIntoThePicture) {
    constexpr uint32_t kRed = 0xD02030, kGreen = 0x20B040;
    PaintingFlash flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    RPanel* panel = easel->GetCurrentPanel();
    ASSERT_NE(dynamic_cast<OneToolPanel*>(panel), nullptr);
    panel->CreateFrameMaker();
    auto* maker = dynamic_cast<REditFrameMaker*>(panel->FrameMaker());
    ASSERT_NE(maker, nullptr);
    RPageData* data = zone.page->GetPageData();
    RMessage redraw(6610, zone.page.get(), 0);
    easel->GetCanvas()->ListenToMessage(redraw, 0);
    auto sticker = [&](const dcRect& r, uint32_t rgb) {
        auto* object = static_cast<RVectorGraphicPageObject*>(CreatePageObject(
            data->NextObjectId(kFlashObjectType), kFlashObjectType, &r, 0, nullptr, data));
        const uint8_t header[13] = {'F', 'W', 'S', 6, 13, 0, 0, 0, 0, 0, 12, 1, 0};
        memObject* bytes = nullptr;
        NewHandleFromData(&bytes, header, sizeof header);
        object->SetSource(bytes);
        data->AppendObject(object);
        flash.colours.push_back(rgb);
        object->CreateRuntime(0);
        return object;
    };
    RPageObject* red = sticker({200, 100, 240, 130}, kRed);
    RPageObject* green = sticker({300, 200, 340, 230}, kGreen);
    maker->AddFrame(green, false);
    maker->AddFrame(red, true);
    ASSERT_TRUE(maker->GetEditFrame());
    UndoManager* undo = documents.GetUndoManager();
    auto answer = [&](int16_t code, std::vector<uint32_t> kinds) {
        next.answer = code;
        next.kinds = std::move(kinds);
        Canvas(6651, 225);
        Canvas(6652);
    };

    // A kind not listed: the edited sticker stays as it is.
    answer(1600, {fourCC("tTXT")});
    EXPECT_FALSE(red->IsRemoved());
    EXPECT_TRUE(maker->GetEditFrame());
    EXPECT_EQ(undo->RecordCount(), 0u);

    answer(1600, {kFlashObjectType});
    EXPECT_TRUE(red->IsRemoved());
    EXPECT_FALSE(green->IsRemoved());
    EXPECT_EQ(StagePixel(210, 110), kRed);
    EXPECT_NE(StagePixel(310, 210), kGreen);
    EXPECT_FALSE(maker->GetEditFrame());
    EXPECT_EQ(maker->FrameCount(), 1u);
    EXPECT_EQ(data->GetSelectedObject(), nullptr);
    ASSERT_EQ(undo->RecordCount(), 1u);
    undo->Undo();
    EXPECT_FALSE(red->IsRemoved());
    EXPECT_NE(StagePixel(210, 110), kRed);

    // Every listed object, the edited one too, as one step.
    maker->AddFrame(red, true);
    answer(1601, {kFlashObjectType});
    EXPECT_TRUE(red->IsRemoved() && green->IsRemoved());
    EXPECT_EQ(StagePixel(210, 110), kRed);
    EXPECT_EQ(StagePixel(310, 210), kGreen);
    EXPECT_EQ(maker->FrameCount(), 0u);
    EXPECT_FALSE(maker->GetEditFrame());
    // The first step was taken back, so this one replaces it.
    EXPECT_EQ(undo->RecordCount(), 1u);
    undo->Undo();
    EXPECT_FALSE(red->IsRemoved() || green->IsRemoved());
    EXPECT_NE(StagePixel(310, 210), kGreen);
    panel->DeleteFrameMaker();
    zone.page.reset();
    SetFlashMovieLayer(previousFlash);
}

TEST_F(CanvasDialogs, TheAlphabetTextIsTheTypedOneOrTheOneThereWas) {
    const struct {
        int16_t answer;
        const char* typed;
        const char* before;
        std::string after;
    } cases[] = {
        {kCanvasDialogOK, "KITE", "ABC", "KITE"},
        {kCanvasDialogOK, "", "ABC", "ABC"},
        {kCanvasDialogCancel, "KITE", "ABC", "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        mode.alphabetText = c.before;
        next.answer = c.answer;
        next.text = c.typed;
        Canvas(6632);
        EXPECT_EQ(requests.back().alphabetText, c.before);
        Canvas(6633);
        EXPECT_EQ(mode.alphabetText, c.after);
    }
    // Nothing typed and none there: the general default.
    mode.alphabetText.clear();
    next = {};
    next.answer = kCanvasDialogOK;
    Canvas(6632);
    Canvas(6633);
    tString fallback;
    GetLocalizedString(fallback, "General", "DefaultABCString");
    EXPECT_EQ(mode.alphabetText, fallback.cfString()->utf8());
    EXPECT_FALSE(mode.alphabetText.empty());
}

TEST_F(CanvasDialogs, TheBackgroundColourIsOnlyForASlideShow) {
    Canvas(6634);
    EXPECT_TRUE(requests.empty());
    // A dialog that cannot open leaves nothing behind to answer.
    opens = false;
    Canvas(6651, 214);
    EXPECT_EQ(requests.size(), 1u);
    zone.menus.clear();
    Canvas(6652);
    EXPECT_FALSE(zone.menus.empty());
}

} // namespace

namespace {

// The button's hot spot on puts the easel's hot spots first in line for
// input; off puts them last.
TEST_F(CanvasCommands, TheButtonHotSpotMovesTheEaselsHotSpotsToTheFrontOrTheEnd) {
    RHotSpotList hotSpots(nullptr);
    RCanvas withList(kCanvas);
    withList.SetUp(&hotSpots);
    hotSpots.Register(1);
    struct Other : RInputObject {
    } other;
    other.Register(1);
    ASSERT_EQ(inputs.Objects().front(), &other);
    RMessage on(6607, nullptr, 1), off(6607, nullptr, 0);
    withList.ListenToMessage(on, 0);
    EXPECT_EQ(inputs.Objects().front(), &hotSpots);
    withList.ListenToMessage(off, 0);
    EXPECT_EQ(inputs.Objects().back(), &hotSpots);
    withList.ListenToMessage(on, 0);
    EXPECT_EQ(inputs.Objects().front(), &hotSpots);
    other.Unregister();
    hotSpots.Unregister();
}

} // namespace

namespace {

// A floating clip announces the hot spot over its shape (6621): the canvas
// puts it in the easel's list, so the pointer over the shape shows the
// clip's cursor; while dragged and once ended, the item is gone.
TEST_F(CanvasCommands, AFloatingClipsShapeGivesTheCursorUntilTheClipEnds) {
    RHotSpotList hotSpots(nullptr);
    RCanvas withList(kCanvas);
    withList.SetUp(&hotSpots);
    const int32_t itemsBefore = hotSpots.ItemCount();
    auto clipItems = [&] {
        std::vector<RHotSpotItem*> found;
        for (int32_t n = 0; n < hotSpots.ItemCount(); ++n)
            if (hotSpots.GetItem(n)->HoverCursor() == RGraphicClip::kShapeCursor)
                found.push_back(hotSpots.GetItem(n));
        return found;
    };
    // An L-shaped clip: the corner at the bottom right is not in the shape.
    memObject* shape = rgnNew();
    rgnSetRect(shape, {200, 100, 260, 120});
    rgnUnionRect(shape, {200, 120, 220, 160});
    RGraphicClip::SetMenuBarHeight(20);
    auto clip = std::make_unique<RGraphicClip>(&withList, 1);
    ASSERT_EQ(clip->Prepare(nullptr, shape, kCanvas, nullptr, true), 0);
    rgnDispose(shape);

    ASSERT_EQ(clipItems().size(), 1u);
    EXPECT_EQ(clipItems()[0], clip->ShapeHotSpot());
    EXPECT_EQ(clipItems()[0]->GetTarget(), &withList);
    EXPECT_EQ(hotSpots.ItemCount(), itemsBefore + 1);
    hotSpots.MouseMoved(0, painttest::at(210, 150));
    EXPECT_EQ(hotSpots.CurrentCursor(), RGraphicClip::kShapeCursor);
    hotSpots.MouseMoved(0, painttest::at(250, 150));
    EXPECT_NE(hotSpots.CurrentCursor(), RGraphicClip::kShapeCursor);

    // Dragged away and dropped: the cursor follows the shape to its place.
    ASSERT_EQ(clip->Press(painttest::at(210, 110), false), 1);
    EXPECT_TRUE(clipItems().empty());
    clip->MouseMoved(0, painttest::at(310, 110));
    clip->MouseUp(0, painttest::at(310, 110));
    ASSERT_EQ(clipItems().size(), 1u);
    hotSpots.MouseMoved(0, painttest::at(210, 150));
    EXPECT_NE(hotSpots.CurrentCursor(), RGraphicClip::kShapeCursor);
    hotSpots.MouseMoved(0, painttest::at(310, 150));
    EXPECT_EQ(hotSpots.CurrentCursor(), RGraphicClip::kShapeCursor);

    clip->End(false);
    EXPECT_TRUE(clipItems().empty());
    EXPECT_EQ(hotSpots.ItemCount(), itemsBefore);
    // Nothing of the clip is under the pointer any more.
    EXPECT_EQ(hotSpots.UpdateCursorAt(painttest::at(310, 150)), nullptr);
    clip.reset();
    RGraphicClip::SetMenuBarHeight(-1);

    // The menu's own 6621 carries no item: nothing joins the list.
    RMessage bare(6621, nullptr, 0);
    withList.ListenToMessage(bare, 0);
    EXPECT_EQ(hotSpots.ItemCount(), itemsBefore);
}

} // namespace

namespace {

// A speech handler that keeps what it was asked to say.
struct HeardSpeech : RAppleSpeechHandler {
    HeardSpeech() : RAppleSpeechHandler(nullptr) {}
    int32_t Speak(const char* text, int32_t length, int16_t, int16_t, int16_t, int16_t,
                  const char*) override {
        said.emplace_back(text, size_t(length));
        return 0;
    }
    void StopSpeaking() override { ++stops; }
    std::vector<std::string> said;
    int stops = 0;
};

// The page's text is read when the mode record's speech word is 1, 3 on
// the easel or 2 elsewhere; 0 never.
TEST_F(EaselMediaCommands, ThePagesTextIsSpokenByTheSpeechWord) {
    auto owned = std::make_unique<HeardSpeech>();
    HeardSpeech* speech = owned.get();
    SetSpeechHandler(std::move(owned));
    enginefakes::FakeTextEditor words(u"sun", {120, 60, 200, 100});
    RPageData* data = zone.page->GetPageData();
    const dcRect r{120, 60, 200, 100};
    auto* text = static_cast<RTextPageObject*>(
        CreatePageObject(data->NextObjectId(fourCC("tTXT")), fourCC("tTXT"), &r, 0, nullptr, data));
    data->AppendObject(text);
    text->SetEditor(&words);

    const struct {
        int16_t word;
        bool onEasel;
        bool spoken;
    } cases[] = {{0, true, false}, {1, true, true}, {1, false, true}, {2, true, false},
                 {2, false, true}, {3, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word * 10 + c.onEasel);
        mode.speechState = c.word;
        zone.module = c.onEasel ? easel.get() : nullptr;
        speech->said.clear();
        RMessage speak(6655, nullptr, 0);
        easel->GetCanvas()->ListenToMessage(speak, 0);
        EXPECT_EQ(speech->said,
                  c.spoken ? std::vector<std::string>{"sun "} : std::vector<std::string>{});
        EXPECT_EQ(easel->GetCanvas()->IsSpeaking(), c.spoken);
    }
    // The selected text alone, whatever the word says.
    mode.speechState = 0;
    data->SetSelectedObject(text);
    speech->said.clear();
    RMessage selected(6629, nullptr, 0);
    easel->GetCanvas()->ListenToMessage(selected, 0);
    EXPECT_EQ(speech->said, std::vector<std::string>{"sun"});
    const int stops = speech->stops;
    RMessage stop(6656, nullptr, 0);
    easel->GetCanvas()->ListenToMessage(stop, 0);
    EXPECT_GT(speech->stops, stops);
    EXPECT_FALSE(easel->GetCanvas()->IsSpeaking());
    zone.module = easel.get();
    text->SetEditor(nullptr);
    DestroySpeechHandler();
}

} // namespace

namespace {

// A voice that speaks until the test lets it end (it hands no sound over).
struct EndingVoice : plat::SpeechSynthesizer {
    int voiceCount() const override { return 1; }
    plat::Status synthesize(const std::string& text, plat::SpeechDone) override {
        said.push_back(text);
        speaking = true;
        return plat::kStatusOK;
    }
    bool isSpeaking() const override { return speaking; }
    void stop() override { speaking = false; }
    std::vector<std::string> said;
    bool speaking = false;
};

// Playing the picture reads its text; at the end of the speech play mode
// ends unless something else was started with it (a page sound, a path)
// and still goes on: the end of the path animations while the text is
// read leaves the end of play mode to the end of the speech.
TEST_F(EaselMediaCommands, PlayModeEndsWithTheSpeechUnlessSomethingElsePlays) {
    const struct {
        const char* what;
        bool sound, path, pathsEnd;
        bool ends;
    } cases[] = {
        {"the text alone", false, false, false, true},
        {"with the page's sound", true, false, false, false},
        {"with a path", false, true, false, false},
        {"with a path that ended", false, true, true, true},
    };
    mode.speechState = 1;
    // The screen's input list, whose idle passes watch the speech.
    auto idle = [](uint32_t now) { GetMainInputList()->IdleAll(now); };
    const dcRect r{120, 60, 200, 100};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enginefakes::FakeTextEditor words(u"sun", r);
        // A page of its own each time: nothing of the last one comes back.
        const std::string name = "speaking-" + std::to_string(++n) + ".dbx";
        std::filesystem::remove(commandsFolder() / name);
        zone.page = Page(name.c_str());
        documents.current = zone.page.get();
        RPageData* data = zone.page->GetPageData();
        auto* text = static_cast<RTextPageObject*>(CreatePageObject(
            data->NextObjectId(fourCC("tTXT")), fourCC("tTXT"), &r, 0, nullptr, data));
        data->AppendObject(text);
        text->SetEditor(&words);
        if (c.sound) Sound(1);
        if (c.path) data->GetPathAnimations()->SetSteps(text, {0x00010001, 0x00010001}, false);
        auto owned = std::make_unique<EndingVoice>();
        EndingVoice* voice = owned.get();
        SetSpeechHandler(std::make_unique<RAppleSpeechHandler>(std::move(owned)));

        ToEasel(243, 0);
        ASSERT_TRUE(easel->IsPlayMode());
        ASSERT_EQ(voice->said, std::vector<std::string>{"sun "});
        if (c.pathsEnd) {
            RMessage ended(6664, nullptr, 0);
            easel->GetCanvas()->ListenToMessage(ended, 0);
            EXPECT_TRUE(easel->IsPlayMode());
        }
        idle(100);
        EXPECT_TRUE(easel->IsPlayMode());
        voice->speaking = false;
        idle(200);
        EXPECT_EQ(easel->IsPlayMode(), !c.ends);

        ToEasel(244, 0);
        EXPECT_FALSE(easel->IsPlayMode());
        text->SetEditor(nullptr);
        DestroySpeechHandler();
    }
    // Another screen than the easel hears nothing of the end.
    zone.page = Page("speaking-other.dbx");
    documents.current = zone.page.get();
    auto owned = std::make_unique<EndingVoice>();
    EndingVoice* voice = owned.get();
    SetSpeechHandler(std::make_unique<RAppleSpeechHandler>(std::move(owned)));
    ToEasel(243, 0);
    RAppleSpeechHandler::Get()->Speak("moon", 4, 1, 0, 0, 1, nullptr);
    zone.module = nullptr;
    voice->speaking = false;
    idle(300);
    zone.module = easel.get();
    EXPECT_TRUE(easel->IsPlayMode());
    ToEasel(244, 0);
    DestroySpeechHandler();
}

} // namespace

namespace {

// A Flash layer whose every movie's holder is 200 by 100.
struct FrameFlash : enginefakes::FakeFlashLayer {
    FlashMovieRecord* AttachMovie(const void*, uint32_t, RPageObject*, int16_t) override {
        movies.push_back(std::make_unique<Movie>());
        movies.back()->frames = 2;
        return reinterpret_cast<FlashMovieRecord*>(movies.back().get());
    }
    dcRect GetHolderRect(FlashMovieRecord*) override { return {0, 0, 200, 100}; }
};

// The frame chosen in the movie-frame window comes from its library and is
// placed by the page (no target), over the target so that its inner frame
// covers it, or, without an inner frame, on the target. A frame the
// library does not hold, or no choice, places nothing.
TEST_F(CanvasMediaCommands, AChosenMovieFrameIsPlacedOverItsTarget) {
    FrameFlash flash;
    RFlashMovieLayer* previousFlash = SetFlashMovieLayer(&flash);
    const fileSpec frames(pictureFolder("canvas-frames").path(), fileEncodingPOSIX);
    const std::filesystem::path file = std::filesystem::path(frames.path()) / "Frames.dlb";
    const fileSpec path(file.c_str(), fileEncodingPOSIX);
    {
        RLibrary library(path, fourCC("tSWA"), false, true);
        ASSERT_EQ(library.CreateFile(), 0);
        ASSERT_EQ(library.ReadHeader(), 0);
        // Frame 7 has an inner frame, frame 8 none.
        const std::vector<uint8_t> framed =
            Container(t3da::kFlagInnerRect, {{t3da::kTagINFR, be({10, 20, 100, 50})}});
        const std::vector<uint8_t> plain = Container(0, {});
        for (const auto& [id, bytes] :
             {std::pair{int16_t(7), framed}, std::pair{int16_t(8), plain}}) {
            int16_t made = 0;
            // A library of animations keeps its items as Flash resources.
            ASSERT_EQ(library.AddItem(0, kFlashObjectType, nullptr, bytes.data(),
                                      uint32_t(bytes.size()), {0, 0, 200, 100}, id, "frame", &made),
                      0);
            ASSERT_EQ(made, id);
            ASSERT_EQ(library.WriteItemResource(id, id, fourCC("t3DA"), bytes.data(),
                                                uint32_t(bytes.size())),
                      0);
        }
        ASSERT_EQ(library.Flush(), 0);
    }
    media.frameLibrary = path;
    RPageData* data = zone.page->GetPageData();
    auto choose = [&](int32_t id, RPageObject* over) -> RPageObject* {
        media.frameId = id;
        data->SetSelectedObject(nullptr);
        RMessage frame(6668, over, 0);
        canvas->ListenToMessage(frame, 0);
        return data->GetSelectedObject();
    };
    const dcRect r{150, 100, 350, 200};
    auto* picture = static_cast<RPageObject*>(
        CreatePageObject(data->NextObjectId(kMoveableBitmapObjectType), kMoveableBitmapObjectType,
                         &r, 0, nullptr, data));
    std::unique_ptr<RPageObject> target(picture);

    // No target: the frame at its own size where the page's placement puts
    // it, inside the canvas.
    RPageObject* placed = choose(7, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetType(), kFlashObjectType);
    const dcRect own = placed->GetBounds();
    EXPECT_EQ(own.right - own.left, 200);
    EXPECT_EQ(own.bottom - own.top, 100);
    EXPECT_TRUE(own.left >= kCanvas.left && own.right <= kCanvas.right && own.top >= kCanvas.top &&
                own.bottom <= kCanvas.bottom);
    // Twice the inner frame's size: the frame grows twofold about it.
    placed = choose(7, target.get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetBounds(), (dcRect{130, 60, 530, 260}));
    placed = choose(8, target.get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetBounds(), r);
    EXPECT_EQ(choose(9, target.get()), nullptr);
    EXPECT_EQ(choose(0, target.get()), nullptr);
    zone.page.reset();
    documents.current = nullptr;
    SetFlashMovieLayer(previousFlash);
}

} // namespace
