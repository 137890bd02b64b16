// The backgrounds panel on an opened easel with the bundle's own libraries:
// what it places where, and what it tells the child of a damaged library.

#include "panels/RAudioPanel.h"
#include "panels/RLibraryPanels.h"

#include "audio/RRecord.h"
#include "audio/VoiceInputMonitor.h"
#include "platform/audio/headless_capture.h"

#include "documents/library/RLibrary.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "vdriver/ShellServices.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkMessageQueue.h"
#include "interface/tests/FakeScreenParts.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"
#include "vdriver/vObject.h"
#include "platform/toolbox/EventManager.h"

#include <filesystem>
#include <functional>

namespace {

using namespace paintzonetest;
namespace fs = std::filesystem;

// The canvas's part the panel places through: the place messages it hears.
struct PlacingCanvas : CListener {
    void ListenToMessage(RMessage& m, int) override {
        heard.push_back({m.messageId, m.data});
        if (m.messageId != RLibPanel::kMsgPlace) return;
        places.push_back(m.tag);
        m.replyCode = 0;
    }
    std::vector<uint32_t> places;
    std::vector<std::pair<uint32_t, void*>> heard;
};

struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back(text.cString());
        kinds.push_back(kind);
        return answer;
    }
    std::vector<std::string> shown;
    std::vector<int16_t> kinds;
    int16_t answer = 1;
};

// A maker of a panel of the kind, opened on the content type (0: its own).
template <class Panel, class... Args>
std::function<std::unique_ptr<RLibPanel>()> opening(uint32_t type, Args... args) {
    return [=] {
        auto p = std::make_unique<Panel>(args...);
        if (type) p->OpenWithContentType(type);
        else p->Open();
        return std::unique_ptr<RLibPanel>(std::move(p));
    };
}

// A hint id of a hot spot or a stage object: {automatic, extended}.
std::pair<int16_t, int16_t> hints(RHotSpotItem* spot) {
    if (!spot) return {-99, -99};
    return {static_cast<RAutoHelpItem*>(spot)->helpId, static_cast<RExtendedHelpItem*>(spot)->helpId};
}
std::pair<int16_t, int16_t> hints(int16_t sprite) {
    vObject* o = sprite ? voFindById(sprite) : nullptr;
    if (!o || !o->autoHelp || !o->extendedHelp) return {-99, -99};
    return {o->autoHelp->helpId, o->extendedHelp->helpId};
}

class LibraryPlacing : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        screens->parts.resources[18901] = {18900, 18902, 18905};
        screens->parts.resources[RAudioPanel::kTabButtons] = {18924, 18927};
        screens->parts.resources[RAudioPanel::kRecorderButtons] = {18942, 18944, 18946, 18948, 18951};
        screens->parts.resources[RAudioPanel::kToolButtons] = {18955, 18958, 18961, 18964,
                                                               18967, 18970, 18973};
        ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
        previousAlerts = SetAlertService(&alerts);
        panel = std::make_unique<RBackgroundPanel>(easel.get(), &canvas, nullptr, false);
        panel->OpenWithContentType(fourCC("tBMP"));
    }
    void TearDown() override {
        panel.reset();
        SetAlertService(previousAlerts);
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        vdAnimUnload(REasel::kContentId);
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }
    static std::string library(const char* name) {
        return std::string(DAUBERY_PAINTING_TEST_BUNDLE) + "/Contents/Resources/Library/Backgrounds/" +
               name;
    }

    BundleContent content;
    BundleContent panels{"LibraryPanels.qvk"};
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
    PlacingCanvas canvas;
    Alerts alerts;
    RAlertService* previousAlerts = nullptr;
    std::unique_ptr<RBackgroundPanel> panel;
};

// An item is placed when at least half of it, each way, lies on the
// canvas: exactly half is enough, a pixel less is not.
TEST_F(LibraryPlacing, AnItemHalfOnTheCanvasIsPlacedLessIsNot) {
    ASSERT_EQ(panel->OpenLibraryFile(library("Backgrounds.dlb"), fourCC("tBMP"), true, false), 0);
    ASSERT_EQ(panel->Entries().size(), 2u);
    const RLibItemEntry& meadow = panel->Entries()[0];
    const int16_t w = int16_t(meadow.slot.right - meadow.slot.left);
    const int16_t h = int16_t(meadow.slot.bottom - meadow.slot.top);
    ASSERT_GT(w, 0);
    const dcRect c = GetCanvasRect();
    const struct {
        int x, y;
        bool placed;
    } cases[] = {
        {c.right - w / 2, c.top + 10, true},
        {c.right - w / 2 + 1, c.top + 10, false},
        {c.left - w / 2, c.top + 10, true},
        {c.left - w / 2 - 1, c.top + 10, false},
        {c.left + 10, c.bottom - h / 2, true},
        {c.left + 10, c.bottom - h / 2 + 1, false},
        {c.left + 10, c.top - h / 2 - 1, false},
    };
    for (const auto& k : cases) {
        canvas.places.clear();
        EXPECT_EQ(panel->PlaceItem(meadow, {int16_t(k.x), int16_t(k.y)}), k.placed) << k.x << "," << k.y;
        EXPECT_EQ(canvas.places.size(), k.placed ? 1u : 0u) << k.x << "," << k.y;
    }
}

// A double click places the item 25 pixels right of and below the canvas's
// top-left corner.
TEST_F(LibraryPlacing, ADoubleClickPlacesAtTheCanvasCornerAndTwentyFive) {
    ASSERT_EQ(panel->OpenLibraryFile(library("ColouringPages.dlb"), fourCC("tBMP"), true, false), 0);
    panel->ChooseItem(1, true);
    ASSERT_EQ(canvas.places.size(), 1u);
    const dcRect c = GetCanvasRect();
    EXPECT_EQ(PackedX(int32_t(canvas.places[0])), c.left + 25);
    EXPECT_EQ(PackedY(int32_t(canvas.places[0])), c.top + 25);
    EXPECT_EQ(panel->CurrentItem(), 2);
    EXPECT_EQ(panel->Caption(), "House");
    EXPECT_FALSE(panel->DoubleClickPlacement()) << "the flag is the placement's only";
}

// The chosen item's caption is drawn on its own picture under the name, in
// that picture's text area; the easel's word before another library clears
// it, and the one after keeps the same caption object.
TEST_F(LibraryPlacing, TheCaptionLiesUnderTheNameAndGoesBeforeAnotherLibrary) {
    ASSERT_EQ(panel->OpenLibraryFile(library("ColouringPages.dlb"), fourCC("tBMP"), true, false), 0);
    panel->ChooseItem(1, true);
    EXPECT_EQ(panel->Caption(), "House");
    const int16_t id = panel->CaptionObject();
    vObject* caption = voFindById(id);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->imageId, RLibPanel::kCaptionImage);
    voUpdate(caption, state.dirtyRegion);
    const dcRect area = voArea(caption), text = RLibPanel::CaptionTextRect();
    const dcRect name = panel->Button(0)->Rect();
    EXPECT_GE(area.top, name.bottom) << "under the name";
    EXPECT_LT(text.left, text.right);
    EXPECT_GT(text.left, area.left);
    EXPECT_LT(text.right, area.right);
    EXPECT_GE(text.top, area.top);
    EXPECT_LE(text.bottom, area.bottom);

    RMessage before(RLibPanel::kMsgSwitch, nullptr, 0);
    panel->ListenToMessage(before, 0);
    EXPECT_EQ(panel->Caption(), "");
    RMessage after(RLibPanel::kMsgSwitch, nullptr, 1);
    panel->ListenToMessage(after, 0);
    EXPECT_EQ(panel->CaptionObject(), id);
}

// When the program comes to the front again the panel tells itself so
// through the queue; then it reads the libraries afresh and keeps the
// library, the chosen item and its caption.
TEST_F(LibraryPlacing, BackInFrontThePanelKeepsItsLibraryAndItem) {
    ASSERT_EQ(panel->OpenLibraryFile(library("ColouringPages.dlb"), fourCC("tBMP"), true, false), 0);
    panel->ChooseItem(1, true);
    const std::string path = panel->LibraryPath();
    plat::EventTarget& app = plat::events().applicationTarget();
    bool told = false;
    auto watch = app.install({{RLibPanel::kReactivateClass, RLibPanel::kReactivateKind}},
                             [&](plat::EventHandlerCall& call, plat::CarbonEvent& e) {
                                 told = true;
                                 return call.callNext(e);
                             });
    plat::CarbonEvent activated(plat::kClassApplication, plat::kAppKindActivated);
    app.send(activated);
    EXPECT_FALSE(told) << "not at once: through the queue";
    plat::EventRecord record;
    while (plat::events().waitNextEvent(plat::kEveryEvent, 0, &record)) {
    }
    EXPECT_TRUE(told);
    plat::EventTarget::remove(watch);
    EXPECT_EQ(panel->LibraryPath(), path);
    EXPECT_EQ(panel->CurrentItem(), 2);
    EXPECT_EQ(panel->Caption(), "House");
    EXPECT_EQ(panel->Page(), 1);
}

// The backgrounds' strip lies on their own board, the stickers' on the
// library panels' board, the sounds' strip on the sounds board laid in its
// place.
TEST_F(LibraryPlacing, TheStripLiesOnTheLibraryBoard) {
    vObject* board = voFindById(panel->BoardObject());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->imageId, RBackgroundPanel::kBoardImage);
    const dcRect backgrounds = voArea(board);
    panel.reset();
    {
        RStickersPanel stickers(easel.get(), &canvas, nullptr);
        stickers.OpenWithContentType(fourCC("tSWF"));
        vObject* plain = voFindById(stickers.BoardObject());
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->imageId, RLibPanel::kBoardImage);
        const dcRect area = voArea(plain);
        EXPECT_EQ(area.left, backgrounds.left) << "the backgrounds' board covers the same place";
        EXPECT_EQ(area.bottom, backgrounds.bottom);
    }
    RAudioPanel sounds(easel.get(), &canvas, nullptr);
    sounds.Open();
    vObject* soundsBoard = voFindById(sounds.BoardObject());
    ASSERT_NE(soundsBoard, nullptr);
    EXPECT_EQ(soundsBoard->imageId, RAudioPanel::kSoundsBoard);
}

// The page number shows the strip's page in its two digits, on the library
// row right of the name and the caption, clear of the strip; it stays there
// when its pictures restart for another page.
TEST_F(LibraryPlacing, ThePageNumberShowsThePageOnTheLibraryRow) {
    ASSERT_EQ(panel->OpenLibraryFile(library("Backgrounds.dlb"), fourCC("tBMP"), true, false), 0);
    vObject* number = voFindById(panel->PageNumberObject());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->imageId, 1078);
    const dcRect name = panel->Button(0)->Rect();
    vObject* captionObject = voFindById(panel->CaptionObject());
    ASSERT_NE(captionObject, nullptr);
    voUpdate(captionObject, state.dirtyRegion);
    const dcRect caption = voArea(captionObject);
    // The digits shown, as the frames past the "0" the first page's tens
    // show.
    number->onStep(number, state.dirtyRegion);
    const int16_t zero = number->images[0].frame;
    auto shown = [&] {
        number->onStep(number, state.dirtyRegion);
        return std::to_string(number->images[0].frame - zero) +
               std::to_string(number->images[1].frame - zero);
    };
    EXPECT_EQ(shown(), "01");
    for (const auto& [scrolledTo, digits] : {std::pair{11, "12"}, {2, "03"}}) {
        RMessage scrolled(RScroller::kScrolled, nullptr, scrolledTo);
        scrolled.sender = panel->Scroller();
        panel->ListenToMessage(scrolled, 0);
        EXPECT_EQ(shown(), digits) << scrolledTo;
        EXPECT_EQ(panel->Page(), scrolledTo + 1);
        const dcRect at = voArea(number);
        EXPECT_EQ(at.left, RLibPanel::kPageNumberAt.x) << scrolledTo;
        EXPECT_GE(at.left, std::max(name.right, caption.right));
        EXPECT_GE(at.top, name.top);
        EXPECT_LE(at.bottom, caption.bottom);
        EXPECT_LE(at.right, 722) << "the right-hand tray begins there";
    }
}

// A library of the child's whose header is of another kind is damaged: the
// child hears so, and nothing opens.
TEST_F(LibraryPlacing, ADamagedLibraryOfTheChildsSaysSo) {
    const fs::path folder = fs::temp_directory_path() / ("lp-damaged-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Mine.dlb").string();
    {
        RLibrary stickers(fileSpec(path.c_str(), fileEncodingPOSIX), fourCC("tSWF"), false, true);
        ASSERT_EQ(stickers.CreateFile(), 0);
    }
    EXPECT_NE(panel->OpenLibraryFile(path, fourCC("tBMP"), false, true), 0);
    EXPECT_EQ(panel->Library(), nullptr);
    tString damaged;
    GetLocalizedString(damaged, "FileStrings", "CantOpenLibraryFile_Damaged");
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].substr(0, 10), std::string(damaged.cString()).substr(0, 10));
    fs::remove_all(folder);
}

// A stopped recording longer than half a second loses its last half
// second (the press on stop); a shorter one is kept whole.
TEST(Recording, TheLastHalfSecondGoesFromALongerRecording) {
    const struct {
        uint32_t bytes;
        int32_t rate;
        int16_t channels;
        int16_t bits;
        uint32_t kept;
    } cases[] = {
        {0, 44100, 1, 16, 0},          {44098, 44100, 1, 16, 44098}, {44100, 44100, 1, 16, 44100},
        {44102, 44100, 1, 16, 2},      {88200, 44100, 1, 16, 44100}, {352800, 44100, 2, 16, 264600},
        {4000, 22050, 2, 16, 4000},    {22052, 22050, 1, 8, 22052 - 11025},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptBytesOfRecording(c.bytes, c.rate, c.channels, c.bits), c.kept)
            << c.bytes << " at " << c.rate << " x " << c.channels << " x " << c.bits;
}

// The sound panel's recorder: with a microphone a recording is made;
// without one nothing records and the button comes up.
TEST_F(LibraryPlacing, TheRecorderRecordsOnlyWithAMicrophone) {
    for (bool microphone : {true, false}) {
        auto device = std::make_unique<plat::HeadlessCaptureDevice>(*clock);
        if (!microphone) device->simulate(plat::DeviceState::missing);
        audioSetCaptureDevice(std::move(device));
        RAudioPanel sounds(easel.get(), &canvas, nullptr);
        sounds.Open();
        RMessage record(RAudioPanel::kMsgRecord, nullptr, 0);
        sounds.ListenToMessage(record, 0);
        EXPECT_EQ(sounds.IsRecording(), microphone);
        EXPECT_EQ(sounds.IsRecordingOrPending(), microphone);
        advanceMs(1500);
        sounds.Idle(1500);
        RMessage stop(RAudioPanel::kMsgStop, nullptr, 0);
        sounds.ListenToMessage(stop, 0);
        EXPECT_FALSE(sounds.IsRecording());
        EXPECT_EQ(!sounds.Recording().empty(), microphone);
        // A take not saved yet is pending: the easel waits for its question.
        EXPECT_EQ(sounds.IsUnsaved(), microphone);
        EXPECT_EQ(sounds.IsRecordingOrPending(), microphone);
        audioSetCaptureDevice(nullptr);
    }
}

// A take not saved yet: whatever would lose it asks first. Not saving drops
// the take and carries out what was asked; cancel keeps the take and does
// nothing else. The level meter shows only while the microphone is heard.
TEST_F(LibraryPlacing, AnUnsavedRecordingIsAskedAboutFirst) {
    struct Heard : CListener {
        void ListenToMessage(RMessage& m, int) override { ids.push_back(m.messageId); }
        std::vector<uint32_t> ids;
    };
    enum class Via { panel, fileCommand, deferred };
    const struct {
        const char* what;
        Via via;
        uint32_t id;
    } actions[] = {
        {"the movies tab", Via::panel, RAudioPanel::kMsgShowMovies},
        {"the next library", Via::panel, RLibPanel::kMsgNext},
        {"leaving the recorder", Via::panel, RAudioPanel::kMsgToggleRecorder},
        {"a new take", Via::panel, RAudioPanel::kMsgRecord},
        {"a file command", Via::fileCommand, RAudioPanel::kMsgFileCommand},
        {"another tool, through the easel", Via::deferred, 5585},
    };
    for (const auto& action : actions)
        for (int16_t answer : {RAudioPanel::kAnswerDontSave, REasel::kAnswerCancel}) {
            SCOPED_TRACE(std::string(action.what) + (answer == RAudioPanel::kAnswerDontSave ? ", not saved" : ", cancelled"));
            audioSetCaptureDevice(std::make_unique<plat::HeadlessCaptureDevice>(*clock, 440.0));
            ScriptedWarnings warnings;
            warnings.answerAtOnce = false;
            Heard heard;
            RAudioPanel sounds(easel.get(), &canvas, nullptr);
            sounds.Open();
            RMessage record(RAudioPanel::kMsgRecord, nullptr, 0);
            sounds.ListenToMessage(record, 0);
            ASSERT_TRUE(sounds.IsRecording());
            EXPECT_EQ(sounds.Mode(), RAudioPanel::kRecorderMode);
            ASSERT_NE(sounds.Meter(), 0);
            EXPECT_EQ(voFindById(sounds.Meter())->imageId, RAudioPanel::kMeterImage);
            EXPECT_EQ(hints(sounds.Meter()), std::make_pair(int16_t(48), int16_t(48)));
            EXPECT_NE(sounds.Cover(), 0) << "the strip is covered while recording";
            advanceMs(1500);
            sounds.Idle(1500);
            RMessage stop(RAudioPanel::kMsgStop, nullptr, 0);
            sounds.ListenToMessage(stop, 0);
            ASSERT_TRUE(sounds.IsUnsaved());
            EXPECT_EQ(sounds.Meter(), 0);
            EXPECT_TRUE(warnings.asked.empty());

            RMessage m(action.id, nullptr, 0);
            switch (action.via) {
            case Via::panel: sounds.ListenToMessage(m, 0); break;
            case Via::fileCommand: sounds.TellListener(m, &heard); break;
            case Via::deferred:
                m.target = &heard;
                sounds.DeferMessage(m);
                break;
            }
            EXPECT_EQ(warnings.asked, std::vector<int16_t>{RAudioPanel::kUnsavedWarning});
            EXPECT_TRUE(heard.ids.empty()) << "nothing is carried out before the answer";
            ASSERT_NE(warnings.live, nullptr);
            warnings.live->Answer(answer);
            // What the panel posted reaches its listeners.
            for (RMessage posted; wkMessageQueue::Global().Pop(posted);)
                if (posted.target == &sounds || posted.target == &heard)
                    posted.target->ListenToMessage(posted, posted.value);

            const bool dropped = answer == RAudioPanel::kAnswerDontSave;
            EXPECT_EQ(sounds.IsUnsaved(), !dropped);
            EXPECT_EQ(sounds.Recording().empty(), dropped);
            const bool toListener = action.via != Via::panel;
            EXPECT_EQ(heard.ids, toListener && dropped ? std::vector<uint32_t>{action.id} : std::vector<uint32_t>{});
            // The strip's cover goes with the recorder mode, and only then.
            EXPECT_EQ(sounds.Cover() != 0, sounds.Mode() == RAudioPanel::kRecorderMode);
            if (!dropped) {
                EXPECT_EQ(sounds.Mode(), RAudioPanel::kRecorderMode);
                EXPECT_EQ(sounds.ShownKind(), 0);
            } else if (action.id == RAudioPanel::kMsgRecord) {
                EXPECT_TRUE(sounds.IsRecording()) << "the new take records";
                sounds.ListenToMessage(stop, 0);
            } else {
                EXPECT_EQ(sounds.Mode(), RAudioPanel::kLibraryMode);
                EXPECT_EQ(sounds.ShownKind(), action.id == RAudioPanel::kMsgShowMovies ? 1 : 0);
            }
            audioSetCaptureDevice(nullptr);
        }
}

// The sound panel's tools, by the mode, the kind shown and the page: each
// tool hidden (-), shown but resting (s) or live (L), in the order: the
// page's sound off the page, a sound from a file, a song from the music
// folder, a movie from a file, film it, the chosen movie plays, its frame.
// The page's sound that comes off is the one of the open library's kind.
TEST_F(LibraryPlacing, TheSoundToolsFollowTheModeTheKindAndThePage) {
    const fs::path folder = plat::testing::processFolder("sound-tools");
    zone.page = std::make_unique<RPage>(fileSpec((folder / "tools.dbx").c_str(), fileEncodingPOSIX),
                                        nullptr, 0, SlideSettings{}, true, 0);
    RPageData* data = zone.page->GetPageData();
    auto addSound = [&](int16_t kind) {
        const dcRect r{120, 60, 140, 80};
        auto* sound = static_cast<RSoundPageObject*>(CreatePageObject(
            data->NextObjectId(kSoundObjectType), kSoundObjectType, &r, 0, nullptr, data));
        sound->SetSoundKind(kind);
        data->AppendObject(sound);
        return sound;
    };
    const std::string sounds =
        std::string(DAUBERY_PAINTING_TEST_BUNDLE) + "/Contents/Resources/Library/Sounds/Sounds.dlb";
    for (bool smallKids : {false, true}) {
        SCOPED_TRACE(smallKids ? "small kids" : "grown-ups");
        RAudioPanel panel(easel.get(), &canvas, nullptr, smallKids);
        panel.Open();
        ASSERT_EQ(panel.OpenLibraryFile(sounds, fourCC("tWAV"), true, false), 0);
        auto looks = [&] {
            panel.Idle(0);
            std::string out;
            for (int16_t n = 0; n < RAudioPanel::kToolCount; ++n) {
                RButton* tool = panel.ToolButton(n);
                out += !tool || !tool->IsVisible() ? '-' : panel.ToolLive(n) ? 'L' : 's';
            }
            return out;
        };
        auto send = [&](uint32_t id) {
            RMessage m(id, nullptr, 0);
            panel.ListenToMessage(m, 0);
        };
        const std::string files = smallKids ? "ss" : "LL";
        EXPECT_EQ(looks(), "s" + files + "----") << "no sound on the page";
        RSoundPageObject* mine = addSound(1);
        EXPECT_EQ(looks(), "s" + files + "----") << "the page's own sound is another kind's";
        RSoundPageObject* drum = addSound(0);
        EXPECT_EQ(looks(), "L" + files + "----");
        send(RAudioPanel::kMsgRemovePageSound);
        EXPECT_EQ(data->FindSoundObject(0), nullptr) << "the drum is off the page";
        EXPECT_TRUE(data->IsInTrash(drum)) << "kept for undo";
        EXPECT_EQ(data->FindSoundObject(1), mine) << "the other kind's stays";
        EXPECT_EQ(looks(), "s" + files + "----");
        send(RAudioPanel::kMsgRemovePageSound);
        EXPECT_EQ(data->FindSoundObject(1), mine) << "a resting button removes nothing";

        // The recorder shown: the tools go, and come back with the library.
        send(RAudioPanel::kMsgToggleRecorder);
        ASSERT_EQ(panel.Mode(), RAudioPanel::kRecorderMode);
        EXPECT_EQ(looks(), "-------");
        send(RAudioPanel::kMsgToggleRecorder);
        EXPECT_EQ(panel.Mode(), RAudioPanel::kLibraryMode);
        EXPECT_EQ(looks(), "s" + files + "----");

        // Movies: their tools instead; the chosen movie's wait for one.
        send(RAudioPanel::kMsgShowMovies);
        ASSERT_EQ(panel.ShownKind(), 1);
        EXPECT_EQ(looks(), "---" + files + "ss");
        // A movie chosen: its tools wake; its frame is asked of the canvas.
        const dcRect r{150, 80, 230, 140};
        RPageObject* movie = CreatePageObject(data->NextObjectId(kMoviePageObjectType),
                                              kMoviePageObjectType, &r, 0, nullptr, data);
        data->AppendObject(movie);
        data->SetSelectedObject(movie);
        EXPECT_EQ(looks(), "---" + files + "LL");
        canvas.heard.clear();
        send(RAudioPanel::kMsgMovieFrame);
        EXPECT_EQ(canvas.heard, (std::vector<std::pair<uint32_t, void*>>{{6668, movie}}));
        data->SetSelectedObject(nullptr);
        EXPECT_EQ(looks(), "---" + files + "ss");
        canvas.heard.clear();
        send(RAudioPanel::kMsgMovieFrame);
        EXPECT_TRUE(canvas.heard.empty()) << "no movie chosen, no frame asked";
        send(RAudioPanel::kMsgRecord);
        EXPECT_FALSE(panel.IsRecording()) << "movies have no recorder";
        send(RAudioPanel::kMsgShowSounds);
        EXPECT_EQ(looks(), "s" + files + "----");
        data->RemoveObject(kSoundObjectType, mine, 0);
        data->RemoveObject(kMoviePageObjectType, movie, 0);
    }
    zone.page.reset();
}

} // namespace

// The hints: each kind's name button, caption and items, the strip's arrows;
// the sound panel's caption and items lose theirs while the recorder shows
// and get them back after it.
TEST_F(LibraryPlacing, EachKindHintsAtItsNameCaptionAndItems) {
    using Hint = std::pair<int16_t, int16_t>;
    // The panels' own buttons, with their hot spots, from the content file.
    struct RealButtons : test::FakeScreenParts {
        using FakeScreenParts::FakeScreenParts;
        RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                        int16_t id, uint32_t flags) override {
            return Pictorion::LoadButtonsFromQVK(listener, list, count, id, flags);
        }
    } real{screens->log};
    RScreenParts* fakes = SetScreenParts(&real);
    struct Restore {
        RScreenParts* parts;
        ~Restore() { SetScreenParts(parts); }
    } restore{fakes};
    panel = std::make_unique<RBackgroundPanel>(easel.get(), &canvas, nullptr, false);
    panel->OpenWithContentType(fourCC("tBMP"));
    ASSERT_EQ(panel->OpenLibraryFile(library("Backgrounds.dlb"), fourCC("tBMP"), true, false), 0);
    RDblClckBitmapScroller* strip = panel->Scroller();
    ASSERT_NE(strip, nullptr);
    // The strip keeps its forward arrow first.
    EXPECT_EQ(hints(strip->Arrow(1)->HotSpot()), Hint(159, 29)) << "back";
    EXPECT_EQ(hints(strip->Arrow(0)->HotSpot()), Hint(160, 30)) << "forward";
    for (int16_t c = 0; c < strip->CellCount(); ++c)
        EXPECT_EQ(hints(strip->CellHotSpot(c)), Hint(27, 27)) << c;
    RButton* import = panel->CategoryButton(RBackgroundPanel::kImportButton);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(hints(import->HotSpot()), Hint(16, 16));
    panel.reset();

    RLibraryMgr* none = nullptr;
    const struct {
        const char* kind;
        std::function<std::unique_ptr<RLibPanel>()> make;
        int16_t name, caption, item;
    } kinds[] = {
        {"backgrounds", opening<RBackgroundPanel>(fourCC("tBMP"), easel.get(), &canvas, none, false), 24, 28, 27},
        {"stickers", opening<RStickersPanel>(fourCC("tSWF"), easel.get(), &canvas, none), 31, 35, 34},
        {"animations", opening<RToonsPanel>(fourCC("tSWA"), easel.get(), &canvas, none), 211, 40, 39},
        {"sounds", opening<RAudioPanel>(0, easel.get(), &canvas, none), 41, 201, 47},
    };
    for (const auto& k : kinds) {
        std::unique_ptr<RLibPanel> p = k.make();
        EXPECT_EQ(hints(p->Button(0)->HotSpot()), Hint(k.name, k.name)) << k.kind;
        EXPECT_EQ(hints(p->CaptionObject()), Hint(k.caption, k.caption)) << k.kind;
        EXPECT_EQ(RLibPanel::ItemHelpId(), k.item) << k.kind;
    }

    RAudioPanel sounds(easel.get(), &canvas, nullptr);
    sounds.Open();
    ASSERT_EQ(sounds.OpenLibraryFile(std::string(DAUBERY_PAINTING_TEST_BUNDLE) +
                                         "/Contents/Resources/Library/Sounds/Sounds.dlb",
                                     fourCC("tWAV"), true, false),
              0);
    ASSERT_NE(sounds.Scroller(), nullptr);
    EXPECT_EQ(hints(sounds.Scroller()->CellHotSpot(0)), Hint(47, 47));
    RMessage toggle(RAudioPanel::kMsgToggleRecorder, nullptr, 0);
    sounds.ListenToMessage(toggle, 0);
    ASSERT_EQ(sounds.Mode(), RAudioPanel::kRecorderMode);
    EXPECT_EQ(hints(sounds.CaptionObject()), Hint(-1, -1));
    EXPECT_EQ(hints(sounds.Scroller()->CellHotSpot(0)), Hint(-1, -1));
    EXPECT_FALSE(sounds.Scroller()->CellHotSpot(0)->IsActive()) << "the covered strip sleeps";
    sounds.ListenToMessage(toggle, 0);
    ASSERT_EQ(sounds.Mode(), RAudioPanel::kLibraryMode);
    EXPECT_EQ(hints(sounds.CaptionObject()), Hint(201, 201));
    EXPECT_EQ(hints(sounds.Scroller()->CellHotSpot(0)), Hint(47, 47));
    EXPECT_TRUE(sounds.Scroller()->CellHotSpot(0)->IsActive());
}

// With little memory left the child is asked before an item is added: only
// "ADD ITEM" goes on; with room enough nobody asks.
TEST_F(LibraryPlacing, LittleMemoryLeftAsksBeforeAddingAnItem) {
    ASSERT_EQ(panel->OpenLibraryFile(library("ColouringPages.dlb"), fourCC("tBMP"), true, false), 0);
    const struct {
        bool room;
        int16_t answer;
        bool asked, placed;
    } cases[] = {
        {true, 2, false, true},
        {false, 2, true, false},
        {false, RLibPanel::kAnswerAddItem, true, true},
    };
    for (const auto& k : cases) {
        RLibPanel::SetRoomCheck(k.room ? +[](uint32_t) { return true; }
                                       : +[](uint32_t bytes) { return bytes < RLibPanel::kRoomForItem; });
        alerts.shown.clear();
        alerts.kinds.clear();
        alerts.answer = k.answer;
        canvas.places.clear();
        panel->ChooseItem(1, true);
        RLibPanel::SetRoomCheck(nullptr);
        SCOPED_TRACE(testing::Message() << "room " << k.room << " answer " << k.answer);
        ASSERT_EQ(alerts.shown.size(), k.asked ? 1u : 0u);
        if (k.asked) {
            EXPECT_EQ(alerts.shown[0], "Your canvas is getting full.\rDo you still wish to add this item?");
            EXPECT_EQ(alerts.kinds[0], RLibPanel::kAskRoomKind);
        }
        EXPECT_EQ(canvas.places.size(), k.placed ? 1u : 0u);
    }
}
