// The builder's file side: the save prompt for a show changed on the disk,
// what a failed save tells and asks, the shows that ask for a name when
// saved, the tray's shows that cannot be read, a pasted slide whose
// picture went, and the slides read again before they are played or
// exported.

#include "slideshow/builder/tests/BuilderFilesFixture.h"

#include "documents/undo/UndoManager.h"

#include <iterator>

namespace {

using namespace builderfiles;

// Turns a four-character literal into the signed number that SaveProject is compared with. The
// parameter takes an array of five, the four characters and the closing zero, so a literal of
// another length does not compile.
constexpr int32_t code(const char (&c)[5]) {
    return int32_t(fourCC(c));
}

// The show has no unsaved changes in any of these cases, so what brings the question up is the
// file on the disk alone. AskToSave gives 0 when the caller may go on and 1 when the show has to
// stay.
TEST_F(BuilderFiles, AShowChangedOnDiskWithoutChangesHereOffersToSaveUnderAnotherName) {
    struct Case {
        const char* name;
        bool changedOnDisk;
        // The number of the button that the alert gives back. The last case asks nothing, so its 0
        // stays in the queue unused.
        int16_t answer;
        int32_t result;
        const char* savedAs; // "" when nothing is saved
    };
    const Case cases[] = {
        {"SAVE AS: a name is asked", true, 16, 0, "Mine.dbp"},
        {"Cancel", true, 1, 1, ""},
        {"Don't Save", true, 2, 0, ""},
        {"not changed anywhere: no question", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSaved("Trip.dbp", {1});
        if (c.changedOnDisk) changeOnDisk("Trip.dbp");
        alerts.clear();
        saveDialogs.clear();
        // Both queues are assigned anew and not added to: Cancel and Don't Save leave the name for
        // the save dialog untaken, and it must not reach the next case.
        answers = {c.answer};
        saveAs = {"Mine.dbp"};
        EXPECT_EQ(picker->AskToSave(), c.result);
        EXPECT_EQ(alerted("SaveFilePromptModified 4121"), c.changedOnDisk);
        EXPECT_EQ(alerts.size(), c.changedOnDisk ? 1u : 0u);
        EXPECT_EQ(saveDialogs.size(), *c.savedAs ? 1u : 0u);
        EXPECT_EQ(fs::exists(path("Mine.dbp")), *c.savedAs != 0);
        std::error_code error;
        // The next case checks whether this file exists, so one left from here would make a case
        // that saves nothing look as if it had saved.
        fs::remove(path("Mine.dbp"), error);
    }
}

// A failed write ends in one of three ways: another name is asked for, the child gives up, or an
// error is told and handed back. In all of them the show's own file stays, and unless a write
// succeeds the show still counts as changed.
TEST_F(BuilderFiles, ASaveThatFailsIsToldAndOffersAnotherNameWhereThatHelps) {
    struct Case {
        const char* name;
        bool askName;
        // The results of the write attempts in turn: {10300, 0} fails the first and lets the
        // second through.
        std::deque<int32_t> writes;
        std::deque<int16_t> answers;
        std::deque<std::string> saveAs;
        // 0 when saved and 1 when the child gave up. Otherwise it is the error: 10313 comes back
        // as SSdf and 10309 as SvEr, while 10103 comes back unchanged.
        int32_t result;
        std::vector<std::string> told;
        // How many times a name is asked for. With {10606, 0} under a new name the first dialog
        // gives Long.dbp, whose write fails, and the second gives Short.dbp, which is saved: two
        // dialogs, result 0 and nothing told.
        size_t dialogs;
        const char* savedAs; // "" when the show is not saved
        std::vector<std::string> gone; // files that are not left behind
    };
    const Case cases[] = {
        {"locked: SAVE AS asks a name", false, {10300, 0}, {4}, {"Other.dbp"}, 0, {"SSlf Trip.dbp"}, 1,
         "Other.dbp", {}},
        {"not writable, Cancel", false, {10355}, {1}, {}, 1, {"SSlf Trip.dbp"}, 0, "", {}},
        {"not writable, the alert closed otherwise", false, {10300}, {0}, {}, 1, {"SSlf Trip.dbp"}, 0, "", {}},
        {"not writable under a new name: that file goes", true, {10355}, {1}, {"New.dbp"}, 1,
         {"SSlf New.dbp"}, 1, "", {"New.dbp"}},
        {"too long under a new name: that file goes, a name is asked again", true, {10606, 0}, {},
         {"Long.dbp", "Short.dbp"}, 0, {}, 2, "Short.dbp", {"Long.dbp"}},
        {"too long in place: a name is asked", false, {10606, 0}, {}, {"Short.dbp"}, 0, {}, 1, "Short.dbp", {}},
        {"disk full", false, {10313}, {}, {}, code("SSdf"), {"SSdf Trip.dbp"}, 0, "", {}},
        {"disk full under a new name: that file goes", true, {10313}, {}, {"New.dbp"}, code("SSdf"),
         {"SSdf New.dbp"}, 1, "", {"New.dbp"}},
        {"out of memory", false, {10103}, {}, {}, 10103, {"10103 Trip.dbp"}, 0, "", {}},
        {"anything else", false, {10309}, {}, {}, code("SvEr"), {"SvEr Trip.dbp"}, 0, "", {}},
        {"changed on disk: SAVE AS asks a name", false, {kChangedOnDisk, 0}, {4}, {"Mine.dbp"}, 0,
         {"FSMO Trip.dbp"}, 1, "Mine.dbp", {}},
        {"changed on disk, Cancel", false, {kChangedOnDisk}, {1}, {}, 1, {"FSMO Trip.dbp"}, 0, "", {}},
        {"the dialog cancelled", true, {}, {}, {}, 1, {}, 1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with a new portfolio and an empty folder. Names such as Short.dbp and
        // New.dbp come up in more than one case, and an old file would spoil the checks on what
        // exists.
        closeBuilder();
        portfolio = std::make_unique<RPortfolio>(nullptr);
        std::error_code error;
        fs::remove_all(folder, error);
        fs::create_directories(folder);
        openSaved("Trip.dbp", {1});
        // A change after the save, so that the checks on IsModified below can tell a show that was
        // saved from one that was not.
        document().SetBackgroundColor(3);
        ASSERT_TRUE(document().IsModified());
        writes = c.writes;
        fileErrors.answers = c.answers;
        fileErrors.told.clear();
        saveAs = c.saveAs;
        saveDialogs.clear();
        alerts.clear();
        EXPECT_EQ(picker->SaveProject(c.askName), c.result);
        EXPECT_EQ(fileErrors.told, c.told);
        // These failures are told through fileErrors and not through the ordinary alerts. The
        // message is built only when the check fails, so alerts[0] is not read from an empty list.
        EXPECT_TRUE(alerts.empty()) << alerts[0];
        EXPECT_EQ(saveDialogs.size(), c.dialogs);
        // A save under another name also moves the open show to that file, and later saves in
        // place go there.
        if (*c.savedAs) {
            EXPECT_EQ(std::string(document().GetFile().path()), path(c.savedAs));
            EXPECT_FALSE(document().IsModified());
            EXPECT_TRUE(fs::exists(path(c.savedAs)));
        } else {
            EXPECT_TRUE(document().IsModified()) << "the changes stay to be saved";
        }
        for (const std::string& name : c.gone) EXPECT_FALSE(fs::exists(path(name))) << name;
        EXPECT_TRUE(fs::exists(path("Trip.dbp"))) << "the show's own file stays";
    }
}

// The question before quitting, opening or a new show: Save that does not
// save keeps the show, so the caller does not go on and lose the changes.
TEST_F(BuilderFiles, ASaveAskedForThatFailsKeepsTheShowFromBeingLeft) {
    struct Case {
        const char* name;
        std::deque<int32_t> writes;
        std::deque<int16_t> fileAnswers;
        // AskToSave turns every failure here into 1, also where SaveProject hands back an error of
        // its own: a full disk is SSdf there and 1 here.
        int32_t result;
    };
    const Case cases[] = {
        {"saved", {0}, {}, 0},
        {"anything else goes wrong", {10309}, {}, 1},
        {"disk full", {10313}, {}, 1},
        {"not writable, Cancel", {10300}, {1}, 1},
        {"changed on disk, Cancel", {kChangedOnDisk}, {1}, 1},
    };
    // Raised before each use, so the cases set 3, 4, 5 and so on. The first case saves its colour,
    // and setting that same one again might not count as a change.
    int16_t colour = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSaved("Trip.dbp", {1});
        document().SetBackgroundColor(++colour);
        ASSERT_TRUE(document().IsModified());
        answers = {1}; // Save
        writes = c.writes;
        fileErrors.answers = c.fileAnswers;
        EXPECT_EQ(picker->AskToSave(), c.result);
        EXPECT_EQ(document().IsModified(), c.result != 0);
    }
}

// With the real writer: a folder that is not there cannot take the show.
TEST_F(BuilderFiles, ASaveIntoAFolderThatIsNotThereIsToldAndLeavesNothing) {
    show({1});
    saveAs = {"gone/Show.dbp"};
    fileErrors.answers = {1};
    EXPECT_NE(picker->SaveProject(true), 0);
    ASSERT_EQ(fileErrors.told.size(), 1u);
    // Only the file's name after the first space is compared. The code in front of it depends on
    // what the real write reports, so it is left open.
    EXPECT_EQ(fileErrors.told[0].substr(fileErrors.told[0].find(' ')), " Show.dbp") << fileErrors.told[0];
    EXPECT_NE(saveDialogs.size(), 0u);
    EXPECT_TRUE(document().IsModified());
    EXPECT_FALSE(fs::exists(path("gone/Show.dbp")));
}

TEST_F(BuilderFiles, SavingOverAShowAnotherProgramChangedAsksForANewName) {
    struct Case {
        int16_t answer;
        bool saved;
    };
    for (const Case c : {Case{4, true}, Case{1, false}}) {
        SCOPED_TRACE(c.answer);
        openSaved("Trip.dbp", {1, 2});
        // Cutting the first of two slides is the change at stake: slide 2 closes up, and a file
        // saved from here holds one slide.
        select(0);
        say(RPicker::kMsgCut);
        ASSERT_EQ(places(), "2");
        changeOnDisk("Trip.dbp");
        // Measured after the other program's change, so a save that wrote over that file would
        // show as a different size.
        const std::uintmax_t theirs = fs::file_size(path("Trip.dbp"));
        fileErrors.told.clear();
        fileErrors.answers = {c.answer};
        saveDialogs.clear();
        saveAs = {"Mine.dbp"};
        EXPECT_EQ(picker->SaveProject(false), c.saved ? 0 : 1);
        EXPECT_EQ(fileErrors.told, std::vector<std::string>{"FSMO Trip.dbp"});
        EXPECT_EQ(saveDialogs, c.saved ? std::vector<std::string>{"Trip"} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(path("Mine.dbp")), c.saved);
        EXPECT_EQ(document().IsModified(), !c.saved) << places();
        EXPECT_EQ(fs::file_size(path("Trip.dbp")), theirs) << "their file is left as they wrote it";
        if (c.saved) {
            // Reads the new file back from the disk: one slide shows that the cut was saved, and
            // not just the show as it was opened.
            RDocument mine(spec("Mine.dbp"), false);
            mine.LoadSlides(0);
            EXPECT_EQ(mine.Slides().size(), 1u);
        }
        std::error_code error;
        fs::remove(path("Mine.dbp"), error);
    }
}

TEST_F(BuilderFiles, AShowWhosePicturesWereFoundElsewhereAsksForANameWhenSaved) {
    savedShow("Trip.dbp", {1});
    // The show's pictures were written down in a folder of the same name on
    // another disk: they are read from beside the show.
    std::string text;
    {
        // The stream closes at the end of this block, before the file is removed and written
        // again.
        std::ifstream in(path("Trip.dbp"));
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string here = folder.string();
    const std::string there = "/Volumes/Old/" + folder.filename().string();
    // The search goes on behind the text just put in, so a replaced path is not looked at twice.
    for (size_t at = text.find(here); at != std::string::npos; at = text.find(here, at + there.size()))
        text.replace(at, here.size(), there);
    // Written anew, as another program saves.
    fs::remove(path("Trip.dbp"));
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before OpenProjectFile reads it.
    std::ofstream(path("Trip.dbp")) << text;
    show({});
    ASSERT_EQ(picker->OpenProjectFile(spec("Trip.dbp"), false), 0);
    ASSERT_TRUE(document().GetConfig().Relocated()) << text;
    EXPECT_EQ(places(), "1");
    saveAs = {"Found.dbp"};
    // Passing false asks for a save in place, yet the dialog comes with the name Trip, because the
    // show counts as relocated.
    EXPECT_EQ(picker->SaveProject(false), 0);
    EXPECT_EQ(saveDialogs, std::vector<std::string>{"Trip"});
    EXPECT_TRUE(fs::exists(path("Found.dbp")));
}

TEST_F(BuilderFiles, ATrayShowThatCannotBeReadIsTakenOffUnlessItOnlyLacksItsSettings) {
    struct Case {
        const char* name;
        std::string content;
        bool stays;
    };
    // The second content needs its length, since a string made from the bare literal would end at
    // the first zero byte. The two lines take 12 and 18 characters, the written zeros 3 and the
    // literal's own end 1, together 34.
    const Case cases[] = {
        {"no slide show's settings", "[Other]\rkey=1\r", true},
        {"not text", std::string("[SlideShow]\rBackgroundColor=1\r\0\0\0", 34), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeBuilder();
        portfolio = std::make_unique<RPortfolio>(nullptr);
        savedShow("Beach.dbp", {1});
        std::error_code error;
        fs::remove(path("Broken.dbp"), error);
        std::ofstream(path("Broken.dbp"), std::ios::binary) << c.content;
        portfolio->AddEntry(std::make_unique<RPortfolioEntry>(spec("Broken.dbp"), kUserDocumentType));
        show({2});
        picker->FillTray();
        ASSERT_EQ(trayNames(), "Beach Broken");
        alerts.clear();
        // The question about the shown show comes before the chosen file is read. Even after Don't
        // Save the shown show stays when that file cannot be opened.
        answers = {3}; // Don't Save the shown show
        chooseOnTray("Broken");
        EXPECT_TRUE(alerted("CantOpenProject_InvalidFile 4")) << (alerts.empty() ? "" : alerts.back());
        EXPECT_EQ(trayNames(), c.stays ? "Beach Broken" : "Beach") << ::testing::PrintToString(alerts);
        EXPECT_EQ(portfolio->EntryCount(), c.stays ? 2 : 1);
        EXPECT_EQ(places(), "_ 2") << "the shown show stays";
        EXPECT_TRUE(fs::exists(path("Broken.dbp"))) << "its file is not thrown away";
    }
}

TEST_F(BuilderFiles, APastedSlideWhosePictureWentIsWarnedAboutAndMakesNoSlide) {
    show({1, 2});
    select(0);
    say(RPicker::kMsgCopy);
    ASSERT_TRUE(picker->HasClip());
    // The picture goes after the copy, so the builder still has a clip and the paste is what finds
    // the file missing.
    fs::remove(path("1.dbx"));
    // Cells count from 0, so this is the fourth place. The paste that works below therefore leaves
    // the third one empty: "1 2 _ 2".
    select(3);
    say(RPicker::kMsgPaste);
    run(50); // the warning is posted
    EXPECT_EQ(alerts, std::vector<std::string>{"RDlgWarnings.CannotPasteSlide 4"});
    EXPECT_EQ(places(), "1 2");
    EXPECT_FALSE(documents.undo.CanUndo());
    // A picture that is there pastes.
    select(1);
    say(RPicker::kMsgCopy);
    select(3);
    say(RPicker::kMsgPaste);
    run(50);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(places(), "1 2 _ 2");
}

// Playing, exporting and the message of its own read the slides again
// first: a picture gone meanwhile is asked about (REMOVE takes its slide
// off) before anything else happens.
TEST_F(BuilderFiles, PlayAndExportReadTheSlidesAgainFirst) {
    struct Case {
        uint32_t message;
        std::vector<std::string> posted;
    };
    // Of these messages only Play posts something to the application, and it does so after the
    // question about the missing picture has been answered.
    const Case cases[] = {
        {RPicker::kMsgPlay, {"5570 0"}},
        {RPicker::kMsgRevertToSaved, {}},
        {RPicker::kMsgExport, {}},
        {RPicker::kMsgExportMovie, {}},
        {RPicker::kMsgVideoEditor, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // REMOVE has emptied the second place of the last show, so each message gets a new one
        // with three slides.
        show({1, 2, 3});
        fs::remove(path("2.dbx"));
        alerts.clear();
        posted.clear();
        answers = {2}; // REMOVE
        say(c.message);
        ASSERT_FALSE(alerts.empty());
        // Only the first alert is compared: the question about the picture has to come before
        // anything the command itself may say.
        EXPECT_EQ(alerts[0], "FileStrings.CantOpenSlideshowPage_NotFound 4108");
        // The removed slide leaves its place empty, and the later ones do not close up as they do
        // after a cut.
        EXPECT_EQ(places(), "1 _ 3");
        EXPECT_EQ(posted, c.posted);
    }
}

} // namespace
