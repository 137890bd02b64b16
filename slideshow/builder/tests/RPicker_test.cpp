// The slide-show builder over a real stage with its archive, the
// portfolio's slide show in a folder of the test's own, and fake alerts,
// dialogs and application queue: playing, quitting, adding pictures, the
// slide clipboard with its undo steps, moving by the strip, saving and
// opening.

#include "slideshow/builder/RPicker.h"

#include "interface/tests/BuilderFixture.h"
#include "slideshow/builder/tests/PickerServices.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "documents/users/RPortfolio.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "slideshow/document/RDocument.h"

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
        folder = fs::temp_directory_path() /
                 ("daubery-builder-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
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
            return chosen;
        };
        host.isPicture = [](const fileSpec& file) {
            return fs::path(file.path()).extension() == ".dbx";
        };
        host.thumbnail = [](const fileSpec&) { return static_cast<void*>(nullptr); };
        host.post = [this](uint32_t id, std::shared_ptr<void>, void*, int16_t value) {
            posted.push_back(std::to_string(id) + " " + std::to_string(value));
        };
    }
    void TearDown() override {
        picker.reset();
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
    std::string places() {
        std::string out;
        for (int16_t n = 1; n <= document().GetHighestSlideNumber(); ++n) {
            const RDocument::SlideEntry* slide = document().FindSlide(n);
            out += (out.empty() ? "" : " ") +
                   (slide ? fs::path(slide->file.path()).stem().string() : std::string("_"));
        }
        return out;
    }
    void select(int16_t cell) { picker->Strip()->SelectSlide(cell); }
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
    std::vector<int16_t> openDialogs;
    std::string saveAs, chosen;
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

TEST_F(Builder, APictureGoesAfterTheSelectionOrIntoTheFirstFreeCell) {
    show({1, 3});
    chosen = picture("new.dbx");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(openDialogs, std::vector<int16_t>{116});
    EXPECT_EQ(places(), "1 new 3") << "no selection: the first free place";
    EXPECT_EQ(document().FindSlide(2)->settings.transitionEffect, 4);
    EXPECT_EQ(picker->Strip()->GetSelectedItem(), 1) << "the new slide is selected";
    // After the selection when that place is free, else the next free one.
    chosen = picture("next.dbx");
    select(0);
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "1 new 3 next");
    // Not a picture: told, nothing added.
    chosen = picture("notes.txt");
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "1 new 3 next");
    ASSERT_FALSE(alerts.empty());
    // Cancelled: nothing.
    chosen.clear();
    say(RPicker::kMsgAddPicture);
    EXPECT_EQ(places(), "1 new 3 next");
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

TEST_F(Builder, ACutLeavesAnEmptyCellThatUndoFillsAgain) {
    show({1, 2, 3});
    select(1);
    say(RPicker::kMsgCut);
    EXPECT_EQ(places(), "1 _ 3");
    EXPECT_FALSE(picker->SlideAfterSelectionExists()) << "the cut cell is empty";
    ASSERT_TRUE(documents.undo.CanUndo());
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 2 3");
    say(RPicker::kMsgRedo);
    EXPECT_EQ(places(), "1 _ 3");
    // The cut slide pastes into another cell; onto itself nothing changes.
    select(3);
    say(RPicker::kMsgPaste);
    EXPECT_EQ(places(), "1 _ 3 2");
    const size_t steps = documents.undo.CanUndo() ? 1 : 0;
    ASSERT_EQ(steps, 1u);
    say(RPicker::kMsgPaste);
    EXPECT_EQ(places(), "1 _ 3 2");
    // Copy keeps the slide; Close the Gaps closes up, in one undo step.
    select(0);
    say(RPicker::kMsgCopy);
    EXPECT_EQ(places(), "1 _ 3 2");
    say(RPicker::kMsgCompactCells);
    EXPECT_EQ(places(), "1 3 2");
    say(RPicker::kMsgUndo);
    EXPECT_EQ(places(), "1 _ 3 2");
    // Nothing selected or an empty cell: nothing to cut.
    select(1);
    say(RPicker::kMsgCut);
    EXPECT_EQ(places(), "1 _ 3 2");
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
    EXPECT_EQ(places(), "_ 2");
    EXPECT_EQ(picker->OpenProjectFile(spec("missing.dbp"), false), 1);
    EXPECT_EQ(places(), "_ 2");
    // Not a project: told, the shown one stays.
    std::ofstream(path("junk.dbp")) << "[Other]\r";
    EXPECT_EQ(picker->OpenProjectFile(spec("junk.dbp"), false), 1);
    EXPECT_EQ(places(), "_ 2");
}

TEST_F(Builder, ASaveThatFailsIsToldAndLeavesTheShowChanged) {
    show({1});
    // A folder that is not there cannot take the file.
    saveAs = path("gone/Show.dbp");
    alerts.clear();
    EXPECT_NE(picker->SaveProject(true), 0);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(document().IsModified());
    EXPECT_FALSE(fs::exists(path("gone/Show.dbp")));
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
    ASSERT_EQ(tray->ButtonCount(), 2) << "a missing file is left out";
    EXPECT_EQ(tray->GetEntry(0)->name, "Beach");
    EXPECT_EQ(tray->GetEntry(1)->name, "zoo");
    // The shown show has changes: the question comes first; Cancel keeps it.
    answers = {2};
    RMessage chosen(RPicker::kMsgTrayEntry, const_cast<RPictureEntry*>(tray->GetEntry(1)), 1);
    picker->ListenToMessage(chosen, 0);
    run(50);
    EXPECT_EQ(places(), "_ 2 3");
    // The tray was filled again (the shown show reselected): its entry now.
    ASSERT_EQ(picker->Tray()->ButtonCount(), 2);
    answers = {3}; // Don't Save
    chosen.data = const_cast<RPictureEntry*>(picker->Tray()->GetEntry(1));
    picker->ListenToMessage(chosen, 0);
    run(50);
    EXPECT_EQ(std::string(document().GetFile().path()), path("zoo.dbp"));
    EXPECT_EQ(places(), "1");
}

TEST_F(Builder, CommandsWhoseWindowsComeLaterSaySoAndChangeNothing) {
    show({1, 2});
    select(0);
    for (uint32_t id : {RPicker::kMsgTransitionDialog, RPicker::kMsgTimingDialog,
                        RPicker::kMsgOptionsDialog, RPicker::kMsgPrint, RPicker::kMsgPageSetup,
                        RPicker::kMsgBackgroundMusic, RPicker::kMsgMusicImport,
                        RPicker::kMsgImportMedia, RPicker::kMsgExport, RPicker::kMsgExportMovie,
                        RPicker::kMsgVideoEditor, RPicker::kMsgPublish}) {
        alerts.clear();
        say(id);
        EXPECT_EQ(alerts.size(), 1u) << id;
        EXPECT_TRUE(posted.empty()) << id;
    }
    EXPECT_EQ(places(), "1 2");
    EXPECT_FALSE(documents.undo.CanUndo());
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

} // namespace
