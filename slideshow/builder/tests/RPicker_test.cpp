// The slide-show builder over a real stage with its archive, the
// portfolio's slide show in a folder of the test's own, and fake alerts,
// dialogs and application queue: playing, quitting, adding pictures, the
// slide clipboard with its undo steps, moving by the strip, saving and
// opening.

#include "slideshow/builder/RPicker.h"

#include "interface/tests/BuilderFixture.h"
#include "slideshow/builder/tests/BuilderProbes.h"
#include "slideshow/builder/tests/PickerServices.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/undo/UndoManager.h"
#include "documents/users/RPortfolio.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "documents/pages/RPage.h"
#include "framework/text/RParamText.h"
#include "slideshow/document/RDocument.h"
#include "framework/printing/dcPrint.h"
#include "framework/tests/printing/PrintTestSetup.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/tests/FakeSpawner.h"
#include "platform/print/tests/PdfReadBack.h"

#include <deque>
#include <filesystem>
#include <fstream>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

class Builder : public buildertest::BuilderTest {
  protected:
    void SetUp() override {
        buildertest::BuilderTest::SetUp();
        // The program's answers in place of the fixture's fake show.
        SetSlideShowBuilderServices(nullptr);
        InstallSlideShowBuilderServices();
        previousDocuments = SetDocumentServices(&documents);
        folder = builderprobes::testFolder("daubery-builder-");
        portfolio = std::make_unique<RPortfolio>(nullptr);
        host.alert = [this](const std::string& text, int16_t kind) {
            alerts.push_back(text + " " + std::to_string(kind));
            if (answers.empty()) return int16_t(0);
            const int16_t answer = answers.front();
            answers.pop_front();
            return answer;
        };
        host.chooseSaveFile = [this](const std::string& name) {
            saveDialogs.push_back(name);
            return saveAs;
        };
        host.chooseOpenFile = [this](int16_t kind) {
            openDialogs.push_back(kind);
            if (picks.empty()) return chosen;
            const std::string next = picks.front();
            picks.pop_front();
            return next;
        };
        host.isPicture = [](const fileSpec& file) {
            return fs::path(file.path()).extension() == ".dbx";
        };
        host.thumbnail = [](const fileSpec&) { return static_cast<void*>(nullptr); };
        host.post = [this](uint32_t id, std::shared_ptr<void>, void*, int16_t value) {
            posted.push_back(std::to_string(id) + " " + std::to_string(value));
        };
        host.chooseMovieFile = [this](const std::string& name) {
            movieDialogs.push_back(name);
            return movieAs;
        };
        host.writeMovie = [this](RDocument& show, const std::string& file) {
            moviesWritten.push_back(file + " " + std::to_string(show.Slides().size()));
            return std::make_pair(int32_t(movieText.empty() ? 0 : 1), movieText);
        };
        host.chooseSong = [this](fileSpec* song, plat::ValueRef* options) {
            ++musicPanels;
            if (songThrows) throw RMediaStatus{songThrows};
            if (this->song.empty()) return false;
            *song = fileSpec(this->song.c_str(), fileEncodingPOSIX);
            *options = songOptions;
            return true;
        };
        host.openMusicLibrary = [this] {
            ++musicFolderShown;
            return musicFolderOpens;
        };
        host.chooseMedia = [this](int16_t kind, int32_t folderKind) {
            mediaDialogs.push_back(std::to_string(kind) + " " + std::to_string(folderKind));
            RPicker::ChosenMedia media;
            if (!mediaChosen.empty()) media.file = fileSpec(mediaChosen.c_str(), fileEncodingPOSIX);
            return media;
        };
        host.importMedia = [this](const RPicker::ChosenMedia& media) -> std::unique_ptr<RPage> {
            imported.push_back(media.file.path());
            if (importFails) return nullptr;
            return std::make_unique<RPage>(spec("untitled.dbx"), nullptr, 0, SlideSettings{}, true, 1);
        };
        host.savePage = [this](RPage&, const fileSpec& file) {
            pagesSaved.push_back(fs::path(file.path()).filename().string());
            if (saveFails != 0) return saveFails;
            // A page's save ends its undo steps: the top manager goes.
            std::ofstream(file.path()) << "page";
            PopUndoManager();
            return 0;
        };
        host.picturesFolder = [this] {
            fs::create_directories(folder / "Pictures");
            return fileSpec((folder / "Pictures").c_str(), fileEncodingPOSIX);
        };
        GetClipList().Clear();
        RPicker::ResetNewSlideDefaults();
    }
    void TearDown() override {
        picker.reset();
        GetClipList().Clear();
        documents.numbers.clear();
        RPicker::ResetNewSlideDefaults();
        portfolio.reset();
        SetDocumentServices(previousDocuments);
        RemoveSlideShowBuilderServices();
        SetSlideShowBuilderServices(&builder);
        std::error_code error;
        fs::remove_all(folder, error);
        buildertest::BuilderTest::TearDown();
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    fileSpec spec(const std::string& name) const {
        return fileSpec(path(name).c_str(), fileEncodingPOSIX);
    }
    std::string picture(const std::string& name) {
        std::ofstream(path(name)) << "x";
        return path(name);
    }
    // The portfolio's show with picture "n.dbx" as slide n for each number,
    // and the builder over it with its strip.
    RDocument& show(std::initializer_list<int16_t> numbers, const char* file = "show.dbp") {
        auto document = std::make_unique<RDocument>(spec(file), true);
        document->SetNewProjectItems();
        for (int16_t n : numbers)
            document->AddSlidePage(spec(std::to_string(n) + ".dbx"), n, SlideSettings{});
        for (int16_t n : numbers) picture(std::to_string(n) + ".dbx");
        RDocument& made = *document;
        portfolio->SetDocument(document.release());
        picker = std::make_unique<RPicker>(host);
        picker->RebuildStrip();
        return made;
    }
    RDocument& document() { return *picker->Document(); }
    // The pictures by place ("1 _ 3").
    std::string places() { return builderprobes::places(document()); }
    void select(int16_t cell) { picker->Strip()->SelectSlide(cell); }
    // A saved show of pictures "n.dbx" (the pictures left out are not
    // written), in the portfolio.
    void savedShow(const std::string& name, std::initializer_list<int16_t> numbers,
                   std::initializer_list<int16_t> missing = {}) {
        RDocument document(spec(name), true);
        document.SetNewProjectItems();
        for (int16_t n : numbers) {
            document.AddSlidePage(spec(std::to_string(n) + ".dbx"), n, SlideSettings{});
            if (std::find(missing.begin(), missing.end(), n) == missing.end())
                picture(std::to_string(n) + ".dbx");
        }
        ASSERT_EQ(document.SaveToFile(spec(name), false), 0);
        portfolio->AddEntry(std::make_unique<RPortfolioEntry>(spec(name), kUserDocumentType));
    }
    // The tray's entry of that name, chosen.
    void chooseOnTray(const std::string& name) {
        ASSERT_TRUE(builderprobes::chooseOnTray(*picker, name)) << name << " is not on the tray";
        run(50);
    }
    // The tray's names in order.
    std::string trayNames() { return builderprobes::trayNames(*picker); }
    // The tray's entry of that name dragged onto the trash.
    void dropOnTrash(const std::string& name) {
        RBBitmapScroller* tray = picker->Tray();
        ASSERT_TRUE(tray);
        for (int16_t n = 0; n < tray->ButtonCount(); ++n)
            if (tray->GetEntry(n)->name == name) {
                auto record = std::make_shared<DragRecord>();
                record->kind = DragRecord::kDropped;
                record->origin = DragRecord::kFromPictureButtons;
                record->entry = tray->GetEntry(n);
                RMessage message(RScroller::kItemPicked, record.get(), 0);
                message.owned = record;
                picker->ListenToMessage(message, 0);
                return;
            }
        FAIL() << name << " is not on the tray";
    }
    bool alerted(const std::string& part) const { return builderprobes::anyHas(alerts, part); }
    void say(uint32_t id) {
        RMessage message(id, nullptr, 0);
        picker->ListenToMessage(message, 0);
    }

    pickertest::FakeDocuments documents;
    RDocumentServices* previousDocuments = nullptr;
    fs::path folder;
    std::unique_ptr<RPortfolio> portfolio;
    RPicker::Host host;
    std::unique_ptr<RPicker> picker;
    std::vector<std::string> alerts, saveDialogs, posted;
    std::deque<int16_t> answers;
    // The open dialogs' choices in turn, then `chosen`.
    std::deque<std::string> picks;
    std::vector<int16_t> openDialogs;
    std::string saveAs, chosen;
    // File > Export as a Movie…: the names proposed, the chosen file, the
    // movies written and the text a write answers.
    std::vector<std::string> movieDialogs, moviesWritten;
    std::string movieAs, movieText;
    // The music panel: the song it gives (none: cancelled) with its
    // options, or the code it throws; the Music folder's opening.
    std::string song;
    plat::ValueRef songOptions;
    int32_t songThrows = 0;
    int musicPanels = 0, musicFolderShown = 0;
    bool musicFolderOpens = true;
    // The import dialog's kinds and choice, the files imported (or not)
    // and the pages saved (their names) with the save's answer.
    std::vector<std::string> mediaDialogs, imported, pagesSaved;
    std::string mediaChosen;
    bool importFails = false;
    int32_t saveFails = 0;
};

TEST(PickerLabels, ASlideShowsItsTimeOrHowItWaits) {
    const std::vector<std::string> labels = {"sec", "click", "key", "after talking",
                                             "after the sounds", "at once"};
    struct Case {
        float interval;
        uint8_t advance;
        const char* label;
    };
    const Case cases[] = {{7.0f, 0, "7.0 sec"}, {12.25f, 0, "12.2 sec"}, {0.5f, 0, "0.5 sec"},
                          {7.0f, 1, "click"},   {7.0f, 5, "at once"},     {7.0f, 9, ""}};
    for (const Case& c : cases) {
        SlideSettings settings;
        settings.interval = c.interval;
        settings.advanceFlag = c.advance;
        EXPECT_EQ(RPicker::SlideLabel(settings, labels), c.label) << c.interval << " " << int(c.advance);
    }
}

TEST_F(Builder, PlayStartsTheShowOnlyWhenACellHoldsASlide) {
    show({});
    say(RPicker::kMsgPlay);
    EXPECT_TRUE(posted.empty());
    show({96});
    EXPECT_EQ(picker->SlideCount(), 1);
    say(RPicker::kMsgPlay);
    EXPECT_EQ(posted, std::vector<std::string>{"5570 0"});
}

TEST_F(Builder, QuittingAsksToQuitOrToSave) {
    show({});
    answers = {2};
    EXPECT_EQ(picker->RequestQuit(), 0) << "Cancel stays";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(" 4112"), std::string::npos) << alerts[0];

    // With a slide added the question is about saving.
    alerts.clear();
    chosen = picture("new.dbx");
    say(RPicker::kMsgAddPicture);
    answers = {2};
    EXPECT_EQ(picker->RequestQuit(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(" 4095"), std::string::npos) << alerts[0];
    EXPECT_TRUE(saveDialogs.empty());
}

TEST_F(Builder, APictureGoesIntoTheSelectedCellOrIntoTheFirstFreeCell) {
    show({1, 3});
    chosen = picture("new.dbx");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(openDialogs, std::vector<int16_t>{116});
    EXPECT_EQ(places(), "1 new 3") << "no selection: the first free place";
    EXPECT_EQ(document().FindSlide(2)->settings.transitionEffect, 4);
    EXPECT_EQ(picker->Strip()->GetSelectedItem(), -1) << "the selection stays as it was";
    chosen = picture("next.dbx");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "1 new 3 next") << "still none: the next free place";
    // The selected cell takes it, in place of its slide.
    chosen = picture("instead.dbx");
    select(0);
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "instead new 3 next");
    // Not a picture: told, nothing added.
    chosen = picture("notes.txt");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "instead new 3 next");
    ASSERT_FALSE(alerts.empty());
    // Cancelled: nothing.
    chosen.clear();
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "instead new 3 next");
}

TEST_F(Builder, TheFirstSlideComesOnWithoutAnEffectAndAFullShowTakesNoMore) {
    show({});
    chosen = picture("first.dbx");
    say(RPicker::kMsgAddPicture);
    ASSERT_TRUE(document().FindSlide(1));
    EXPECT_EQ(document().FindSlide(1)->settings.transitionEffect, 30);
    EXPECT_EQ(document().FindSlide(1)->settings.transitionSound, 30);

    RDocument& full = show({});
    for (int16_t n = 1; n <= RDocument::kMaxSlides; ++n)
        full.AddSlidePage(spec("first.dbx"), n, SlideSettings{});
    chosen = picture("more.dbx");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(picker->SlideCount(), RDocument::kMaxSlides);
    EXPECT_EQ(picker->PlaceForNewSlide(), 0);
}

TEST_F(Builder, ACutClosesUpTheLaterSlidesInOneStepThatUndoBringsBack) {
    show({1, 2, 3});
    select(1);
    say(RPicker::kMsgCut);
    EXPECT_EQ(places(), "1 3");
    EXPECT_TRUE(picker->SlideAfterSelectionExists()) << "the next slide came into the cell";
    ASSERT_TRUE(documents.undo.CanUndo());
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 2 3");
    EXPECT_FALSE(documents.undo.CanUndo()) << "the cut and the closing up are one step";
    say(RPicker::kMsgRedo);
    EXPECT_EQ(places(), "1 3");
    // The cut slide pastes into another cell; onto itself nothing changes.
    select(3);
    say(RPicker::kMsgPaste);
    EXPECT_EQ(places(), "1 3 _ 2");
    say(RPicker::kMsgPaste);
    EXPECT_EQ(places(), "1 3 _ 2");
    // Copy keeps the slide; Close the Gaps closes up, in one undo step.
    select(0);
    say(RPicker::kMsgCopy);
    EXPECT_EQ(places(), "1 3 _ 2");
    say(RPicker::kMsgCompactCells);
    EXPECT_EQ(places(), "1 3 2");
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 3 _ 2");
    // An empty cell: nothing to cut.
    select(2);
    say(RPicker::kMsgCut);
    EXPECT_EQ(places(), "1 3 _ 2");
    // The last slide cut leaves its cell empty, the placeholder in it.
    select(3);
    say(RPicker::kMsgCut);
    EXPECT_EQ(places(), "1 3");
    EXPECT_FALSE(picker->SlideAfterSelectionExists());
    EXPECT_EQ(picker->Strip()->SlideName(3), picker->Strip()->SlideName(50)) << "an empty cell's name";
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 3 _ 2");
}

TEST_F(Builder, ASlideMovedInTheStripIsOneUndoStep) {
    show({1, 2, 3});
    picker->Strip()->MoveSlide(2, 0, true);
    EXPECT_EQ(places(), "3 1 2");
    run(50); // the strip's record reaches the builder
    ASSERT_TRUE(documents.undo.CanUndo());
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 2 3");
    // The strip shows the restored order once the record's notice comes.
    say(RPicker::kMsgSlidesRestored);
    EXPECT_EQ(picker->Strip()->SlideName(0), "1");
    EXPECT_EQ(picker->Strip()->SlideName(2), "3");
}

TEST_F(Builder, ANewShowIsSavedUnderANameThenInPlaceAndOpensAgain) {
    show({1, 2}, "Untitled.dbp");
    document().SetSavedFlag(0);
    saveAs = path("Trip.dbp");
    EXPECT_EQ(picker->SaveProject(false), 0);
    EXPECT_EQ(saveDialogs, std::vector<std::string>{"Untitled"});
    EXPECT_TRUE(fs::exists(path("Trip.dbp")));
    EXPECT_FALSE(document().IsModified());
    ASSERT_EQ(portfolio->EntryCount(), 1);
    // Saved once, it saves in place.
    select(0);
    say(RPicker::kMsgCut);
    say(RPicker::kMsgSave);
    EXPECT_EQ(saveDialogs.size(), 1u);
    // A cancelled dialog saves nothing.
    saveAs.clear();
    EXPECT_EQ(picker->SaveProject(true), 1);

    // Another show, then the saved one again, with its slide 1 cut.
    show({5});
    EXPECT_EQ(picker->OpenProjectFile(spec("Trip.dbp"), false), 0);
    EXPECT_EQ(places(), "2");
    EXPECT_EQ(picker->OpenProjectFile(spec("missing.dbp"), false), 1);
    EXPECT_EQ(places(), "2");
    // Not a project: told, the shown one stays.
    std::ofstream(path("junk.dbp")) << "[Other]\r";
    EXPECT_EQ(picker->OpenProjectFile(spec("junk.dbp"), false), 1);
    EXPECT_EQ(places(), "2");
}

TEST_F(Builder, TheTrayListsTheSavedShowsByNameAndOpensTheChosenOne) {
    for (const char* name : {"zoo", "Beach"}) {
        show({1}, (std::string(name) + ".dbp").c_str());
        ASSERT_EQ(document().SaveToFile(spec(std::string(name) + ".dbp"), false), 0);
        portfolio->AddEntry(std::make_unique<RPortfolioEntry>(spec(std::string(name) + ".dbp"),
                                                              kUserDocumentType));
    }
    std::ofstream(path("gone.dbp")) << "";
    fs::remove(path("gone.dbp"));
    portfolio->AddEntry(std::make_unique<RPortfolioEntry>(spec("gone.dbp"), kUserDocumentType));
    show({2, 3}, "new.dbp");
    picker->FillTray();
    RBBitmapScroller* tray = picker->Tray();
    ASSERT_TRUE(tray);
    EXPECT_EQ(trayNames(), "Beach gone zoo") << "a missing file stays listed";
    // The shown show has changes: the question comes first; Cancel keeps it.
    answers = {2};
    RMessage chosen(RPicker::kMsgTrayEntry, const_cast<RPictureEntry*>(tray->GetEntry(2)), 2);
    picker->ListenToMessage(chosen, 0);
    run(50);
    EXPECT_EQ(places(), "_ 2 3");
    // The tray was filled again (the shown show reselected): its entry now.
    ASSERT_EQ(picker->Tray()->ButtonCount(), 3);
    answers = {3}; // Don't Save
    chosen.data = const_cast<RPictureEntry*>(picker->Tray()->GetEntry(2));
    picker->ListenToMessage(chosen, 0);
    run(50);
    EXPECT_EQ(std::string(document().GetFile().path()), path("zoo.dbp"));
    EXPECT_EQ(places(), "1");
}

TEST_F(Builder, CommandsWhoseWindowsComeLaterSaySoAndChangeNothing) {
    show({1, 2});
    select(0);
    for (uint32_t id : {RPicker::kMsgTransitionDialog, RPicker::kMsgTimingDialog,
                        RPicker::kMsgOptionsDialog, RPicker::kMsgPublish}) {
        alerts.clear();
        say(id);
        EXPECT_EQ(alerts.size(), 1u) << id;
        EXPECT_TRUE(posted.empty()) << id;
    }
    EXPECT_EQ(places(), "1 2");
    EXPECT_FALSE(documents.undo.CanUndo());
}

// File > Print… prints the show's slides through the run's print settings:
// the slide pane with the remembered slide layout (one a page), one sheet
// (the test's pictures are not real ones: it stays white).
TEST_F(Builder, PrintPrintsTheShowsSlides) {
    show({1, 2, 3});
    plat::testing::FakeSpawner cups;
    dcSetPrintSessionOptions(smallSheetOptions(&cups));
    auto dialog = std::make_shared<plat::ScriptedPrintDialog>();
    plat::ScriptedPrintDialog::Answer a;
    a.destination = plat::PrintDestination::File;
    a.outputPath = path("show.pdf");
    dialog->push(a);
    plat::setPrintDialog(dialog);
    PrintPaneContext& pane = *getPDECallbackContext(nullptr);
    pane = PrintPaneContext{};
    say(RPicker::kMsgPrint);
    const int32_t layout = pane.layout;
    plat::setPrintDialog(nullptr);
    dcSetPrintSessionOptions({});
    EXPECT_EQ(1, dialog->shown());
    EXPECT_EQ(2, pane.mode) << "a slide show's pane";
    EXPECT_EQ(4, layout);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(1, plat::testing::pdfPageCount(path("show.pdf")));
    EXPECT_EQ(places(), "1 2 3") << "printing changes nothing";
}

TEST_F(Builder, LoggingInWithAChangedShowAsksToSaveFirst) {
    show({1});
    chosen = picture("new.dbx");
    say(RPicker::kMsgAddPicture);
    answers = {2}; // Cancel
    say(RPicker::kMsgLogin);
    EXPECT_TRUE(posted.empty());
    answers = {3}; // Don't Save
    say(RPicker::kMsgLogin);
    EXPECT_EQ(posted, std::vector<std::string>{"5576 1437"});
    EXPECT_TRUE(saveDialogs.empty());
}

TEST_F(Builder, EditingASlideHandsItsPictureToTheEasel) {
    show({1, 2});
    select(1);
    say(RPicker::kMsgEditSlide);
    EXPECT_EQ(posted, std::vector<std::string>{"5598 2"});
    EXPECT_EQ(std::string(document().GetCurrentPicture().path()), path("2.dbx"));
    // Leaving for the easel opens that picture there.
    posted.clear();
    say(RPicker::kMsgToEasel);
    EXPECT_EQ(posted, std::vector<std::string>{"5599 0"});
}

TEST_F(Builder, NewSlidesTakeTheChildsPreferencesAndTheFirstOneComesOnPlainlyUnlessCustomised) {
    documents.numbers = {{"Transition Effect", 12}, {"Transition Sound Effect", 3},
                         {"Slide Show Interval", 2.5}};
    RPicker::ResetNewSlideDefaults();
    show({});
    struct Case {
        bool customised;
        int16_t firstEffect, firstSound;
    };
    for (const Case c : {Case{false, 30, 30}, Case{true, 12, 3}}) {
        show({});
        if (c.customised) RPicker::SetNewSlideDefaults(RPicker::NewSlideDefaults(), true);
        for (const char* name : {"one.dbx", "two.dbx"}) {
            chosen = picture(name);
            say(RPicker::kMsgAddPicture);
        }
        ASSERT_TRUE(document().FindSlide(1) && document().FindSlide(2));
        EXPECT_EQ(document().FindSlide(1)->settings.transitionEffect, c.firstEffect) << c.customised;
        EXPECT_EQ(document().FindSlide(1)->settings.transitionSound, c.firstSound) << c.customised;
        const SlideSettings& second = document().FindSlide(2)->settings;
        EXPECT_EQ(second.transitionEffect, 12);
        EXPECT_EQ(second.transitionSound, 3);
        EXPECT_FLOAT_EQ(second.interval, 2.5f);
    }
    // A new show reads the preferences again and is not customised.
    documents.numbers.clear();
    say(RPicker::kMsgNewShowNoAsk);
    EXPECT_FALSE(RPicker::NewSlideDefaultsCustomised());
    EXPECT_EQ(RPicker::NewSlideDefaults().transitionEffect, 4);
    EXPECT_FLOAT_EQ(RPicker::NewSlideDefaults().interval, 7.0f);
}

TEST_F(Builder, AShowWithAMissingPictureAsksAboutItWhenItIsRead) {
    savedShow("Trip.dbp", {1, 2, 3}, {2});
    show({5});
    answers = {2}; // REMOVE
    ASSERT_EQ(picker->OpenProjectFile(spec("Trip.dbp"), false), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerted("CantOpenSlideshowPage_NotFound 4108")) << alerts[0];
    EXPECT_EQ(places(), "1 _ 3");
    // FIND: the chosen picture takes the slide's place.
    savedShow("Zoo.dbp", {4, 5}, {4});
    alerts.clear();
    answers = {1};
    chosen = picture("found.dbx");
    ASSERT_EQ(picker->OpenProjectFile(spec("Zoo.dbp"), false), 0);
    EXPECT_EQ(openDialogs, std::vector<int16_t>{116});
    EXPECT_EQ(places(), "_ _ _ found 5");
}

TEST_F(Builder, AShowWhoseFileWentIsTakenOffTheTrayOrFound) {
    savedShow("Beach.dbp", {1});
    savedShow("Gone.dbp", {1});
    fs::remove(path("Gone.dbp"));
    show({2}, "Shown.dbp");
    picker->FillTray();
    ASSERT_EQ(trayNames(), "Beach Gone");
    // REMOVE takes it off the tray and the portfolio.
    answers = {1};
    chooseOnTray("Gone");
    EXPECT_TRUE(alerted(" 4106"));
    EXPECT_EQ(trayNames(), "Beach");
    EXPECT_EQ(portfolio->EntryCount(), 1);
    EXPECT_EQ(places(), "_ 2") << "the shown show stays";

    // FIND: a show already on the tray is refused and the dialog comes again;
    // then the chosen one replaces the missing entry and opens.
    savedShow("Lost.dbp", {1});
    fs::rename(path("Lost.dbp"), path("Moved.dbp"));
    picker->FillTray();
    alerts.clear();
    answers = {2, 4, 3}; // FIND, OK to "already here", Don't Save the shown show
    picks = {path("Beach.dbp"), path("Moved.dbp")};
    chooseOnTray("Lost");
    EXPECT_TRUE(alerted("SSFileAlredyInTray")) << "Beach is on the tray already";
    EXPECT_EQ(openDialogs, (std::vector<int16_t>{101, 101}));
    EXPECT_EQ(std::string(document().GetFile().path()), path("Moved.dbp"));
    EXPECT_EQ(trayNames(), "Beach Moved");
}

TEST_F(Builder, AShowDraggedOntoTheTrashIsThrownAwayAfterTheQuestion) {
    savedShow("Apple.dbp", {1});
    savedShow("Berry.dbp", {1, 2});
    savedShow("Cherry.dbp", {3});
    show({});
    ASSERT_EQ(picker->OpenProjectFile(spec("Berry.dbp"), false), 0);
    picker->FillTray();
    ASSERT_EQ(trayNames(), "Apple Berry Cherry");
    // Cancel keeps it.
    answers = {2};
    dropOnTrash("Apple");
    EXPECT_TRUE(fs::exists(path("Apple.dbp")));
    EXPECT_EQ(trayNames(), "Apple Berry Cherry");
    // DELETE: the file goes, and so does its entry.
    answers = {1};
    dropOnTrash("Apple");
    EXPECT_FALSE(fs::exists(path("Apple.dbp")));
    EXPECT_EQ(trayNames(), "Berry Cherry");
    EXPECT_EQ(places(), "1 2");
    // The shown show thrown away: the next one on the tray opens.
    answers = {1};
    dropOnTrash("Berry");
    EXPECT_EQ(trayNames(), "Cherry");
    EXPECT_EQ(std::string(document().GetFile().path()), path("Cherry.dbp"));
    // The last one: a new, empty show.
    answers = {1};
    dropOnTrash("Cherry");
    EXPECT_EQ(trayNames(), "");
    EXPECT_EQ(picker->SlideCount(), 0);
    // A show that cannot be thrown away (its file went): the warning.
    savedShow("Gone.dbp", {1});
    fs::remove(path("Gone.dbp"));
    picker->FillTray();
    alerts.clear();
    answers = {1};
    dropOnTrash("Gone");
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(alerted("CannotDeleteProject 4")) << alerts.back();
    EXPECT_EQ(trayNames(), "Gone");
}

TEST_F(Builder, ACutSlideWaitsOnTheClipboardForTheNextBuilderUntilTheShowIsSaved) {
    show({1, 2});
    select(1);
    say(RPicker::kMsgCut);
    picker.reset();
    EXPECT_TRUE(GetClipList().FindClipOfType(kSlideClipType)) << "handed to the clipboard";
    // The next builder pastes it (its strip's images loaded again, as its
    // screen does when it opens).
    ASSERT_GE(vdAnimLoad(buildertest::kStripLayout, 232, 0, false, -1), 0);
    picker = std::make_unique<RPicker>(host);
    picker->RebuildStrip();
    EXPECT_TRUE(picker->HasClip());
    select(2);
    say(RPicker::kMsgPaste);
    EXPECT_EQ(places(), "1 _ 2");
    // Saved, the show lets go of it.
    saveAs = path("Kept.dbp");
    ASSERT_EQ(picker->SaveProject(true), 0);
    EXPECT_FALSE(picker->HasClip());
    EXPECT_FALSE(GetClipList().FindClipOfType(kSlideClipType));
}

TEST_F(Builder, TheSavePromptIsAskedAlsoWithoutAnOpenBuilder) {
    show({1});
    chosen = picture("new.dbx");
    say(RPicker::kMsgAddPicture);
    picker.reset();
    ASSERT_FALSE(RPicker::Current());
    struct Case {
        int16_t answer;
        int32_t result;
        bool saved;
    };
    for (const Case c : {Case{2, 1, false}, Case{3, 0, false}, Case{1, 0, true}}) {
        answers = {c.answer};
        saveAs = path("Later.dbp");
        alerts.clear();
        EXPECT_EQ(RPicker::AskToSaveShow("SaveProjectPrompt", host), c.result) << c.answer;
        EXPECT_EQ(alerts.size(), 1u) << c.answer;
        EXPECT_EQ(fs::exists(path("Later.dbp")), c.saved) << c.answer;
        EXPECT_FALSE(RPicker::Current());
    }
}

TEST_F(Builder, AShowIsKeptWithoutDialogsWhenTheProgramEndsWithoutAQuestion) {
    // How the show stands when the window closes, and where it is kept.
    struct Case {
        const char* name;
        std::function<void()> before;
        int32_t result;
        const char* kept; // the file that holds the show now, "" for none
    };
    const Case cases[] = {
        {"never saved: its own name", [] {}, 0, "Untitled.dbp"},
        {"never saved, its name taken: a free one beside it",
         [this] { std::ofstream(path("Untitled.dbp")) << "not a show"; }, 0, "Untitled 2.dbp"},
        {"saved before: in place",
         [this] {
             saveAs = path("Trip.dbp");
             ASSERT_EQ(picker->SaveProject(true), 0);
             select(0);
             say(RPicker::kMsgCut);
         },
         0, "Trip.dbp"},
        {"no changes: nothing", [this] { document().SetSavedFlag(1); picker->SaveProject(false); },
         0, ""},
        {"its folder gone: not kept",
         [this] { std::error_code e; fs::remove_all(folder, e); }, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        show({1, 2}, "Untitled.dbp");
        document().SetSavedFlag(0);
        c.before();
        const size_t entries = size_t(portfolio->EntryCount());
        const fs::file_time_type untouched = fs::exists(path("Untitled.dbp"))
                                                 ? fs::last_write_time(path("Untitled.dbp"))
                                                 : fs::file_time_type();
        saveDialogs.clear();
        alerts.clear();
        EXPECT_EQ(RPicker::KeepShowForQuit(host), c.result);
        EXPECT_TRUE(saveDialogs.empty());
        EXPECT_TRUE(alerts.empty());
        if (*c.kept) {
            const fileSpec kept = spec(c.kept);
            EXPECT_FALSE(document().IsModified());
            EXPECT_EQ(document().GetFile().compare(kept), 0);
            RDocument read(kept, true);
            EXPECT_EQ(read.GetSlideTotal(), document().GetSlideTotal());
            RPortfolioEntry entry(kept, kUserDocumentType);
            EXPECT_TRUE(portfolio->ContainsEntry(entry));
        } else {
            EXPECT_EQ(size_t(portfolio->EntryCount()), entries);
        }
        // A file of that name that is not the show is left alone.
        if (std::string(c.kept) == "Untitled 2.dbp") {
            EXPECT_EQ(fs::last_write_time(path("Untitled.dbp")), untouched);
        }
        picker.reset();
        portfolio.reset();
        portfolio = std::make_unique<RPortfolio>(nullptr);
        std::error_code error;
        fs::remove_all(folder, error);
    }
}

TEST_F(Builder, SaveAnsweredWhileTheProgramEndsKeepsANeverSavedShowWithoutTheDialog) {
    show({1}, "Untitled.dbp");
    document().SetSavedFlag(0);
    picker.reset();
    host.dialogsRun = [] { return false; };
    answers = {1};
    EXPECT_EQ(RPicker::AskToSaveShow("SaveProjectPrompt", host), 0);
    EXPECT_EQ(alerts.size(), 1u) << "the question is still asked";
    EXPECT_TRUE(saveDialogs.empty());
    EXPECT_TRUE(fs::exists(path("Untitled.dbp")));
    EXPECT_EQ(portfolio->EntryCount(), 1);
}

TEST_F(Builder, TheStripsViewSwitchesIsKeptThroughAShowAndForgottenForTheEasel) {
    show({1, 2});
    const auto mode = [this] { return picker->Strip()->ControlsMode(); };
    EXPECT_EQ(picker->StripView(), 0);
    EXPECT_EQ(mode(), RBMOBitmapScroller::kButtonsOnAll);
    // Each of the three messages switches it, to and fro.
    for (uint32_t id : {RPicker::kMsgToggleStripView, RPicker::kMsgFirstStripView,
                        RPicker::kMsgSecondStripView}) {
        const int16_t before = picker->StripView();
        say(id);
        EXPECT_NE(picker->StripView(), before) << id;
        EXPECT_EQ(mode(), picker->StripView() == 1 ? RBMOBitmapScroller::kButtonsOnHover
                                                   : RBMOBitmapScroller::kButtonsOnAll)
            << id;
    }
    ASSERT_EQ(picker->StripView(), 1);
    // A strip built again (an undo, another show) keeps the view.
    picker->RebuildStrip();
    EXPECT_EQ(mode(), RBMOBitmapScroller::kButtonsOnHover);
    // Play remembers it for the builder that comes back; the easel forgets it.
    say(RPicker::kMsgPlay);
    EXPECT_EQ(RPicker::RememberedStripView(), 1);
    say(RPicker::kMsgToEasel);
    EXPECT_EQ(RPicker::RememberedStripView(), 0);
    say(RPicker::kMsgRememberStripView);
    EXPECT_EQ(RPicker::RememberedStripView(), 1);
    say(RPicker::kMsgToggleStripView);
    say(RPicker::kMsgPlay);
    EXPECT_EQ(RPicker::RememberedStripView(), 0);
}

TEST_F(Builder, TheThreeFriendsTakeTurnsEveryThreeToSevenSeconds) {
    show({});
    picker->StartCharacters();
    const RandomPeriodicTimer& timer = picker->CharacterTimer();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.MessageId(), RPicker::kMsgCharacterTimeOut);
    EXPECT_EQ(timer.LeastUnits(), 30u);
    EXPECT_EQ(timer.GreatestUnits(), 70u);
    const int16_t rest[3] = {RPicker::kCatRest, RPicker::kSnailRest, RPicker::kBirdRest};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(picker->CharacterImage(k), rest[k]) << k;
    // The timer's message sets one of them going.
    say(RPicker::kMsgCharacterTimeOut);
    int acting = 0;
    for (int k = 0; k < 3; ++k) acting += picker->CharacterImage(k) != rest[k];
    EXPECT_EQ(acting, 1);
    struct Case {
        int which;
        std::vector<int16_t> acts;
    };
    const Case cases[] = {{0, {RPicker::kCatWaves}},
                          {1, {RPicker::kSnailPeeks}},
                          {2, {RPicker::kBirdFlaps, RPicker::kBirdSings}}};
    for (const Case& c : cases) {
        const int16_t image = picker->CharacterActs(c.which);
        EXPECT_NE(std::find(c.acts.begin(), c.acts.end(), image), c.acts.end()) << c.which;
        EXPECT_EQ(picker->CharacterImage(c.which), image) << c.which;
    }
    EXPECT_EQ(picker->CharacterActs(3), 0) << "there are three";
}

TEST_F(Builder, ExportWritesTheShowWithItsPicturesIntoAFolderOfTheChosenName) {
    show({1, 2});
    saveAs = path("Trip.dbp");
    say(RPicker::kMsgExport);
    EXPECT_EQ(saveDialogs, std::vector<std::string>{"show"});
    EXPECT_TRUE(fs::exists(path("Trip/Trip.dbp")));
    EXPECT_TRUE(fs::exists(path("Trip/1.dbx")));
    EXPECT_TRUE(fs::exists(path("Trip/2.dbx")));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(std::string(document().GetFile().path()), path("show.dbp")) << "the show stays itself";
    // Cancelled: nothing written.
    saveAs.clear();
    say(RPicker::kMsgExport);
    EXPECT_FALSE(fs::exists(path(".dbp")));
    // A file where the folder would go: told, the file left alone.
    std::ofstream(path("Taken")) << "mine";
    saveAs = path("Taken.dbp");
    say(RPicker::kMsgExport);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerted("CantSaveFile"));
    EXPECT_TRUE(fs::is_regular_file(path("Taken")));
}

// The export job's panel and writer, as the program installs them: the
// panels asked for and the writer's answers in turn.
struct FakeExportJob : RCanvasMedia {
    bool ChooseFile(fileSpec*, uint32_t*, int16_t, int16_t*, int16_t, memObject*,
                    int16_t*) override {
        return false;
    }
    void ImportFile(const fileSpec&, uint32_t, int16_t, int16_t) override {}
    bool ImportFromMusicLibrary(fileSpec*, int16_t*) override { return false; }
    bool ImportFromPhotoLibrary(fileSpec*, int16_t*, int16_t*, int16_t*) override { return false; }
    bool ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) override {
        kinds.push_back(kind);
        requests.push_back(*request);
        *path = fileSpec("/tmp/Trip", fileEncodingPOSIX);
        return true;
    }
    int16_t Export(const fileSpec&, const ExportRequest&, int16_t) override {
        const int16_t result = results.empty() ? int16_t(0) : results.front();
        if (!results.empty()) results.pop_front();
        return result;
    }
    int32_t ExportToIMovie(fileSpec* path) override {
        const plat::StringRef show = RParamText::Find("slideshow");
        editorSends.push_back(std::string(path && path->path() ? path->path() : "") + " " +
                              (show ? show->utf8() : std::string()));
        if (path) *path = fileSpec("/tmp/Trip", fileEncodingPOSIX);
        const int32_t result = editorResults.empty() ? 0 : editorResults.front();
        if (!editorResults.empty()) editorResults.pop_front();
        return result;
    }
    bool RunWindow(const char*) override { return false; }
    std::vector<std::string> editorSends;
    std::deque<int32_t> editorResults;
    bool RunMovieFrameWindow(int32_t*, fileSpec*) override { return false; }
    std::vector<int16_t> kinds;
    std::vector<ExportRequest> requests;
    std::deque<int16_t> results;
};

// With the program's export job, Export… runs its panel (kind 18); a
// destination changed meanwhile asks, and EXPORT AS brings the panel back.
TEST_F(Builder, ExportGoesThroughTheExportJobAndAsksAgainAfterAChangedDestination) {
    show({1});
    FakeExportJob job;
    RCanvasMedia* before = SetCanvasMedia(&job);
    job.results = {kExportChangedOutside, 0};
    answers = {4};
    say(RPicker::kMsgExport);
    EXPECT_EQ(job.kinds, (std::vector<int16_t>{18, 18}));
    EXPECT_EQ(job.requests[0].fixed, 0);
    EXPECT_TRUE(alerted("CantExportFile_ModifiedOutside 4119"));
    EXPECT_TRUE(saveDialogs.empty()) << "the builder's own folder export is not used";

    // Asked for the movie: the slide-show movie with the 3-D look, fixed.
    RMessage movie(RPicker::kMsgExport, nullptr, 1);
    picker->ListenToMessage(movie, 0);
    ASSERT_EQ(job.kinds.size(), 3u);
    EXPECT_EQ(job.requests[2].format, fourCC("DMOV"));
    EXPECT_EQ(job.requests[2].option, 1);
    EXPECT_EQ(job.requests[2].fixed, 1);
    SetCanvasMedia(before);
}

// Send to a Video Editor… hands the show to the export job's video-editor
// export (its file and name); each failure is told, a destination changed
// meanwhile asks and EXPORT AS sends again.
TEST_F(Builder, SendToAVideoEditorHandsTheShowToTheExportJob) {
    show({1, 2});
    const std::string file = document().GetFile().path() ? document().GetFile().path() : "";
    const std::string sent = file + " " + document().GetName();
    struct Case {
        std::deque<int32_t> results;
        std::deque<int16_t> answers;
        size_t sends;
        std::string told;
    } cases[] = {
        {{0}, {}, 1, ""},
        {{kVideoEditorMissing}, {}, 1, "noiMovie 4"},
        {{kVideoEditorNoLocation}, {}, 1, "CantSaveFile_TooLongPath 4"},
        {{kVideoEditorNoAccess}, {}, 1, "CantExportProject_NoAccess 4"},
        {{kVideoEditorChangedOutside}, {1}, 1, "CantExportFile_ModifiedOutside 4119"},
        {{kVideoEditorChangedOutside, 0}, {4}, 2, "CantExportFile_ModifiedOutside 4119"},
    };
    for (const Case& c : cases) {
        FakeExportJob job;
        RCanvasMedia* before = SetCanvasMedia(&job);
        job.editorResults = c.results;
        answers = c.answers;
        alerts.clear();
        say(RPicker::kMsgVideoEditor);
        SetCanvasMedia(before);
        ASSERT_EQ(job.editorSends.size(), c.sends) << c.told;
        EXPECT_EQ(job.editorSends[0], sent);
        if (c.sends > 1) {
            EXPECT_EQ(job.editorSends[1], "/tmp/Trip " + document().GetName());
        }
        if (c.told.empty()) {
            EXPECT_TRUE(alerts.empty()) << alerts[0];
        } else {
            ASSERT_EQ(alerts.size(), 1u) << c.told;
            EXPECT_TRUE(alerted(c.told)) << alerts[0];
        }
        EXPECT_TRUE(job.kinds.empty()) << "the export panel is not the video editor's";
    }
    EXPECT_EQ(places(), "1 2");
    EXPECT_FALSE(documents.undo.CanUndo());
}

TEST_F(Builder, ExportAsAMovieNamesTheMovieAfterTheShowAndTellsAFailure) {
    show({1, 2});
    say(RPicker::kMsgExportMovie); // cancelled: nothing written
    movieAs = path("Trip.mov");
    say(RPicker::kMsgExportMovie);
    EXPECT_TRUE(alerts.empty());
    movieText = "CantExportProjectAsMovie";
    say(RPicker::kMsgExportMovie);
    EXPECT_EQ(movieDialogs, (std::vector<std::string>{"show", "show", "show"}));
    EXPECT_EQ(moviesWritten,
              (std::vector<std::string>{path("Trip.mov") + " 2", path("Trip.mov") + " 2"}));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerted("CantExportProjectAsMovie")) << alerts[0];
}

} // namespace

TEST_F(Builder, TheSignHopsWhenASlideIsThrownAwayAndThenRests) {
    show({1, 2});
    picker->PlayLogo(RPicker::kLogoArrives);
    EXPECT_EQ(picker->LogoImage(), RPicker::kLogoArrives);
    EXPECT_FALSE(picker->LogoResting());
    run(400);
    EXPECT_TRUE(picker->LogoResting()) << "its play ends";
    select(0);
    say(RPicker::kMsgCut);
    EXPECT_EQ(picker->LogoImage(), RPicker::kLogoHops);
    EXPECT_FALSE(picker->LogoResting());
    run(400);
    EXPECT_TRUE(picker->LogoResting());
    // A copy throws nothing away.
    select(1);
    say(RPicker::kMsgCopy);
    EXPECT_TRUE(picker->LogoResting());
}

TEST_F(Builder, ThePlateNamesTheShowsBackgroundSound) {
    struct Case {
        std::string sound, shown;
    };
    const Case cases[] = {{"", "No Sound"},
                          {"/music/Happy Tune.aiff", "Happy Tune"},
                          {"songs/la.la.wav", "la.la"},
                          {"/music/.hidden", ".hidden"}};
    for (const Case& c : cases) {
        RDocument& made = show({1});
        if (!c.sound.empty()) {
            ASSERT_EQ(made.GetConfig().SetBackgroundSound(c.sound, {}, 1), 0);
        }
        picker->ShowBackgroundSound();
        EXPECT_EQ(picker->SoundName(), c.shown) << c.sound;
        picker.reset();
    }
}

namespace {

// Put a Video on the Web… before its window: a show of one slide without a
// transition where nothing moves is refused, slides that wait for the child
// are asked about once, and the answers stop it or go on (here to the
// alert that no service is set up, which stands for the window).
TEST_F(Builder, PublishingChecksTheShowBeforeItsWindow) {
    constexpr uint8_t kInterval = 0, kClick = 1, kKey = 2, kAfterMedia = 4;
    struct Slide {
        int16_t effect;
        uint8_t advance;
    };
    struct Case {
        const char* name;
        std::vector<Slide> slides;
        bool still;
        std::deque<int16_t> answers;
        std::vector<std::string> alerts;
    };
    const std::string window = "ContentStrings.NotReadyYet 4";
    const std::string still = "YouTubePublishing.StillMovie 4";
    const std::string timing = "ContentStrings.InappropriateTransitionCue 4102";
    const Case cases[] = {
        {"no slides", {}, true, {}, {}},
        {"one still slide", {{30, kInterval}}, true, {}, {still}},
        {"one still slide waiting for a click", {{30, kClick}}, true, {}, {still}},
        {"one moving slide", {{30, kInterval}}, false, {}, {window}},
        {"a random transition", {{31, kInterval}}, true, {}, {window}},
        {"a transition", {{5, kInterval}}, true, {}, {window}},
        {"two still slides", {{30, kInterval}, {30, kAfterMedia}}, true, {}, {window}},
        {"waiting for a click, cancelled", {{5, kInterval}, {5, kClick}}, true, {1}, {timing}},
        {"waiting for a click or a key, go on", {{5, kClick}, {5, kKey}}, true, {2}, {timing, window}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = std::make_unique<RDocument>(spec("show.dbp"), true);
        made->SetNewProjectItems();
        int16_t n = 0;
        for (const Slide& s : c.slides) {
            ++n;
            SlideSettings settings;
            settings.transitionEffect = s.effect;
            settings.advanceFlag = s.advance;
            made->AddSlidePage(spec(picture(std::to_string(n) + ".dbx").substr(folder.string().size() + 1)),
                               n, settings);
        }
        picker.reset();
        portfolio->SetDocument(made.release());
        host.onlyStill = [&](const fileSpec&) { return c.still; };
        picker = std::make_unique<RPicker>(host);
        picker->RebuildStrip();
        alerts.clear();
        answers = c.answers;
        say(RPicker::kMsgPublish);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_TRUE(answers.empty());
    }
}

// The slides are read again first: a changed show keeps its changes, and
// a picture gone meanwhile is asked about (REMOVE takes its slide off).
TEST_F(Builder, PublishingReadsTheSlidesAgainKeepingTheChanges) {
    host.onlyStill = [](const fileSpec&) { return false; };
    show({1, 2});
    chosen = picture("new.dbx");
    select(2);
    say(RPicker::kMsgAddPicture);
    ASSERT_EQ(places(), "1 2 new");
    fs::remove(path("2.dbx"));
    answers = {2}; // REMOVE
    say(RPicker::kMsgPublish);
    EXPECT_EQ(alerts, (std::vector<std::string>{"FileStrings.CantOpenSlideshowPage_NotFound 4108", "ContentStrings.NotReadyYet 4"}));
    EXPECT_EQ(places(), "1 _ new");
    EXPECT_TRUE(document().IsModified());

    // A saved show without changes is read from its file.
    savedShow("Trip.dbp", {1, 3});
    ASSERT_EQ(picker->OpenProjectFile(spec("Trip.dbp"), false), 0);
    ASSERT_FALSE(document().IsModified());
    fs::remove(path("3.dbx"));
    alerts.clear();
    answers = {2};
    say(RPicker::kMsgPublish);
    EXPECT_EQ(alerts, (std::vector<std::string>{"FileStrings.CantOpenSlideshowPage_NotFound 4108", "ContentStrings.NotReadyYet 4"}));
    EXPECT_EQ(places(), "1");
    EXPECT_EQ(std::string(document().GetFile().path()), path("Trip.dbp"));
}

// ---- the background music --------------------------------------------------------------

// Background Music… (1369) runs the panel after the current event; its song
// and options become the show's sound entry, its name on the plate. No undo
// step; the show has a change to save.
TEST_F(Builder, TheMusicPanelsSongAndRangeBecomeTheShowsBackgroundSound) {
    using plat::Value;
    struct Case {
        const char* name;
        plat::ValueRef options;
        const char* entry;
    };
    const auto options = [](double start, double stop, double fade, plat::ValueRef looped) {
        plat::Dictionary d{{"kStartTimePercentKey", Value::real(start)},
                           {"kStopTimePercentKey", Value::real(stop)},
                           {"kFadeOutStartPercentKey", Value::real(fade)}};
        if (looped) d["kIsSoundLoopedKey"] = looped;
        return Value::dictionary(std::move(d));
    };
    const Case cases[] = {
        {"no options", nullptr, "0.00,1.00,1,1.00"},
        {"none of the keys", Value::dictionary({{"kRangePresetIndexKey", Value::integer(1)}}),
         "0.00,1.00,1,1.00"},
        {"a range played once", options(0.25, 0.5, 0.9, Value::boolean(false)), "0.25,0.50,0,0.90"},
        {"looped when the key is absent", options(0.1, 0.75, 0.7, nullptr), "0.10,0.75,1,0.70"},
        {"whole numbers", Value::dictionary({{"kStartTimePercentKey", Value::integer(0)},
                                             {"kStopTimePercentKey", Value::integer(1)},
                                             {"kIsSoundLoopedKey", Value::integer(0)}}),
         "0.00,1.00,0,1.00"},
        {"outside the sound", options(-0.5, 1.5, 2.0, Value::boolean(true)), "0.00,1.00,1,1.00"},
    };
    song = path("Happy Tune.wav");
    for (const Case& c : cases) {
        show({1});
        songOptions = c.options;
        say(RPicker::kMsgBackgroundMusic);
        EXPECT_EQ(musicPanels, 0) << c.name << ": the panel waits for the next event";
        run(20);
        EXPECT_EQ(musicPanels, 1) << c.name;
        const char* entry = document().GetConfig().GetEntryText(ProjectConfigFile::List::Sounds, 1);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(std::string(entry), "/" + (folder / "Happy Tune.wav").relative_path().string() + "," + c.entry)
            << c.name;
        EXPECT_EQ(picker->SoundName(), "Happy Tune") << c.name;
        EXPECT_TRUE(document().IsModified()) << c.name;
        EXPECT_FALSE(documents.undo.CanUndo()) << c.name;
        EXPECT_TRUE(alerts.empty()) << c.name;
        musicPanels = 0;
        picker.reset();
    }
}

// A song whose path holds a comma keeps it through the project file.
TEST_F(Builder, ASongsPathWithACommaSurvivesTheProjectFile) {
    show({1});
    song = path("Hello, Sun.wav");
    say(RPicker::kMsgMusicImport);
    ASSERT_EQ(picker->SaveProject(true), 1) << "no name chosen";
    saveAs = path("music.dbp");
    ASSERT_EQ(picker->SaveProject(true), 0);
    RDocument again(spec("music.dbp"), false);
    std::string read;
    again.GetConfig().ForEachBackgroundSound(
        [&](const std::string& p, const BackgroundSoundSettings&, int16_t) { read = p; });
    EXPECT_EQ(read, song);
}

// Without songs the child may open her Music folder; the folder that will
// not open, and any other failure of the panel, say so. Nothing changes.
TEST_F(Builder, NoMusicAsksToOpenTheMusicFolderAndOtherFailuresSaySo) {
    const std::string missing = "FileStrings.CantImportFromITunes_LibraryIsMissing 4111";
    const std::string notFound = "FileStrings.CantImportFromITunes_iTunesNotFound 4";
    struct Case {
        const char* name;
        int32_t code;
        int16_t answer;
        bool opens;
        std::vector<std::string> alerts;
        int shown;
    };
    const Case cases[] = {
        {"no songs, open the folder", kMusicLibraryMissing, 16, true, {missing}, 1},
        {"no songs, the folder will not open", kMusicLibraryMissing, 16, false, {missing, notFound}, 1},
        {"no songs, not now", kMusicLibraryMissing, 1, true, {missing}, 0},
        {"no panel", -7777, 0, true, {notFound}, 0},
        {"cancelled", 0, 0, true, {}, 0},
    };
    for (const Case& c : cases) {
        show({1});
        alerts.clear();
        musicFolderShown = 0;
        songThrows = c.code;
        answers = {c.answer};
        musicFolderOpens = c.opens;
        song.clear();
        const bool modified = document().IsModified();
        say(RPicker::kMsgMusicImport);
        EXPECT_EQ(alerts, c.alerts) << c.name;
        EXPECT_EQ(musicFolderShown, c.shown) << c.name;
        EXPECT_EQ(document().GetConfig().GetEntryText(ProjectConfigFile::List::Sounds, 1), nullptr) << c.name;
        EXPECT_EQ(document().IsModified(), modified) << c.name;
        picker.reset();
    }
}

// 1522 takes the sound away: "No Sound" on the plate, no entry; again it
// changes nothing.
TEST_F(Builder, TakingTheMusicAwayLeavesNoSound) {
    show({1});
    song = path("tune.aiff");
    say(RPicker::kMsgMusicImport);
    ASSERT_EQ(picker->SoundName(), "tune");
    say(RPicker::kMsgRemoveBackgroundSound);
    EXPECT_EQ(picker->SoundName(), "No Sound");
    EXPECT_EQ(document().GetConfig().GetEntryText(ProjectConfigFile::List::Sounds, 1), nullptr);
    EXPECT_EQ(document().RemoveBackgroundSound(), 1) << "none left";
    say(RPicker::kMsgRemoveBackgroundSound);
    EXPECT_EQ(picker->SoundName(), "No Sound");
    EXPECT_TRUE(alerts.empty());
}

// ---- a picture or movie brought in as a slide ------------------------------------------

// Add > A Picture… (111) and A Movie… (113): the import dialog of the
// kind, the file on a new page kept in the pictures folder under its own
// name, which becomes the selected cell's slide in place of the one there;
// one undo step. Other kinds open nothing.
TEST_F(Builder, AnImportedPictureOrMovieBecomesTheSelectedCellsSlide) {
    struct Case {
        int16_t kind;
        int16_t cell;
        const char* dialog;
        const char* chosen;
        const char* places;
    };
    // The pictures folder's names are the file's, numbered.
    const Case cases[] = {{111, 1, "111 15", "beach.jpg", "1 beach1 3"},
                          {113, 2, "113 16", "my dog.mp4", "1 beach1 my dog1"},
                          {111, 3, "111 15", "beach.png", "1 beach1 my dog1 beach2"}};
    // The builder's steps are on a manager of its own, which the pages'
    // saves leave alone.
    UndoManager* builders = PushUndoManager();
    show({1, 2, 3});
    for (const Case& c : cases) {
        mediaDialogs.clear();
        mediaChosen = picture(c.chosen);
        select(c.cell);
        RMessage message(RPicker::kMsgImportMedia, nullptr, c.kind);
        picker->ListenToMessage(message, c.kind);
        EXPECT_EQ(mediaDialogs, std::vector<std::string>{c.dialog});
        EXPECT_EQ(places(), c.places) << c.chosen;
        const RDocument::SlideEntry* slide = document().FindSlide(int16_t(c.cell + 1));
        ASSERT_TRUE(slide) << c.chosen;
        EXPECT_EQ(fs::path(slide->file.path()).parent_path(), folder / "Pictures") << c.chosen;
        EXPECT_TRUE(fs::exists(slide->file.path())) << c.chosen;
        EXPECT_EQ(picker->Strip()->GetSelectedItem(), c.cell);
    }
    EXPECT_EQ(pagesSaved, (std::vector<std::string>{"beach1.dbx", "my dog1.dbx", "beach2.dbx"}));
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(GetUndoManager(), builders);
    // Each import is one undo step.
    say(RPicker::kMsgUndo);
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 beach1 3");
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 2 3");

    mediaDialogs.clear();
    EXPECT_EQ(picker->ImportMediaSlide(112), 1);
    EXPECT_TRUE(mediaDialogs.empty()) << "a sound is no slide";
}

// Nothing selected, cancelled, or the import failed (the importer told the
// child): nothing saved or changed. A failed save is told, 10313 as a full
// disk; the slides stay.
TEST_F(Builder, AnImportThatCannotBeMadeOrKeptChangesNoSlide) {
    show({1});
    mediaChosen = picture("beach.jpg");
    EXPECT_EQ(picker->ImportMediaSlide(111), 1);
    EXPECT_TRUE(mediaDialogs.empty()) << "no selected cell";

    select(0);
    mediaChosen.clear();
    EXPECT_EQ(picker->ImportMediaSlide(111), 1);
    EXPECT_TRUE(imported.empty()) << "cancelled";

    mediaChosen = picture("beach.jpg");
    importFails = true;
    EXPECT_EQ(picker->ImportMediaSlide(113), 1);
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_TRUE(pagesSaved.empty());
    EXPECT_TRUE(alerts.empty()) << "the importer has told the child";
    importFails = false;

    struct Case {
        int32_t code;
        const char* alert;
    };
    const Case cases[] = {{10313, "FileStrings.CantPerformOperation_SystemDiskFull 4"},
                          {10300, "FileStrings.CantSaveFile 4"},
                          {-36, "FileStrings.CantSaveFile 4"}};
    for (const Case& c : cases) {
        alerts.clear();
        saveFails = c.code;
        EXPECT_EQ(picker->ImportMediaSlide(111), c.code);
        EXPECT_EQ(alerts, std::vector<std::string>{c.alert});
        EXPECT_EQ(places(), "1");
        EXPECT_FALSE(documents.undo.CanUndo());
    }
}

} // namespace
