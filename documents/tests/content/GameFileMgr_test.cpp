/*
 * Runs the content manager over a temporary bundle, data folder and scripted discs. The fixture
 * writes the table of contents first, because the manager needs it on construction; a test then
 * makes the manager and goes through the free functions, which work on the current one. Alerts
 * take their answers from a queue that must be filled before the call that shows them. The end of
 * the program arrives as a thrown ProgramEnded, so a test can see it and go on. The cases cover
 * where files are found, how a missing disc is waited for, and what each error code leads to.
 */
#include "documents/content/GameFileMgr.h"
#include "documents/tests/content/ContentFixture.h"

#include "framework/files/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace content_test;
using Pictorion::GameFileMgr;

constexpr uint32_t kText = 0x74545854; // 'tTXT'
// Codes the scripted alerts are answered with. An alert with no answer queued gets 0, which is
// none of these.
constexpr int16_t kRetry = 8, kCancel = 1, kYes = 16, kNo = 2;

// The manager with the questions HandleError was asked recorded.
class RecordingMgr : public GameFileMgr {
  public:
    // The code is recorded before the real handler runs, since that may leave by throwing
    // ProgramEnded.
    bool HandleError(int32_t code) override {
        asked.push_back(code);
        return GameFileMgr::HandleError(code);
    }
    std::vector<int32_t> asked;
};

class ContentManager : public ContentFixture {
  protected:
    // The table is in place before the test body starts, so a test may still change or remove it
    // before calling make.
    void SetUp() override {
        ContentFixture::SetUp();
        std::ifstream in(std::string(DAUBERY_CONTENT_FIXTURES) + "/DBSX.cfg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        configuration(text.str());
    }
    // The manager goes first: its destructor closes archives, and the base class shuts the
    // resource layer and takes the alert and content services away.
    void TearDown() override {
        manager.reset();
        ContentFixture::TearDown();
    }
    // The new manager is constructed before the old one is released, so a test that already has
    // one must reset it first or the constructor throws.
    void make() { manager = std::make_unique<RecordingMgr>(); }
    // Compares names exactly, unlike closing, which ignores case. The record belongs to the
    // manager and is gone once the content is closed.
    const tContents::OpenContent* opened(const char* name) const {
        for (const auto& record : manager->OpenContents())
            if (std::string(record->name.c_str()) == name) return record.get();
        return nullptr;
    }
    // The id tells which archive is open: text 1 comes with alpha and text 2 with beta.
    static bool hasText(uint16_t id) { return resIsValid(resFind(kText, id, nullptr)); }

    std::unique_ptr<RecordingMgr> manager;
};

TEST_F(ContentManager, MadeOverTheTableOfContentsWithItsSettings) {
    EXPECT_EQ(tContents::Current(), nullptr);
    make();
    EXPECT_EQ(tContents::Current(), manager.get());
    EXPECT_EQ(std::string(manager->TableOfContents().path()), base("DBSX.cfg"));
    // No settings in the bundle: an empty file in the data folder.
    EXPECT_EQ(std::string(manager->Settings().path()), data("DBSX.ini"));
    EXPECT_TRUE(fs::is_regular_file(data("DBSX.ini")));
    EXPECT_EQ(fs::file_size(data("DBSX.ini")), 0u);
    EXPECT_FALSE(manager->IsDebug());
    EXPECT_FALSE(fs::exists(base("DBSX.ini")));
    // Needed before the second make below, as two managers cannot exist together.
    manager.reset();
    EXPECT_EQ(tContents::Current(), nullptr);

    // The bundle's settings, with their two flags.
    tree.write("Test.app/Contents/Resources/DBSX.ini", "[TOC]\nDebug=TRUE\nMCD=yes\n");
    // The empty settings file from the first manager is still in the data folder, so this also
    // shows that the bundle's file takes precedence.
    make();
    EXPECT_EQ(std::string(manager->Settings().path()), base("DBSX.ini"));
    EXPECT_TRUE(manager->IsDebug());
    EXPECT_TRUE(manager->IsMultiDisc());
}

TEST_F(ContentManager, ASecondManagerIsRefusedAfterTheFirstIsTold) {
    make();
    try {
        // The constructor throws, so this object never comes to exist and the first manager stays
        // the current one.
        GameFileMgr second;
        FAIL() << "a second manager was made";
    } catch (const tContents::tError& e) {
        EXPECT_EQ(e.code, tContents::kErrorSecondManager);
    }
    // The refusal is reported through the first manager's HandleError, which shows no alert for
    // code 3.
    EXPECT_EQ(manager->asked, (std::vector<int32_t>{3}));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(tContents::Current(), manager.get());
}

TEST_F(ContentManager, WithoutATableOfContentsThereIsNoManager) {
    fs::remove(base("DBSX.cfg"));
    try {
        // The exception leaves the pointer empty, and no half-made manager remains as the current
        // one.
        make();
        FAIL() << "made without a table of contents";
    } catch (const tContents::tError& e) {
        EXPECT_EQ(e.code, tContents::kErrorNoTable);
    }
    EXPECT_EQ(tContents::Current(), nullptr);
    fileSpec found;
    // With no current manager, opening and closing answer 2 and a search finds nothing.
    EXPECT_EQ(Pictorion::OpenContentFile("Alpha", 1), 2);
    EXPECT_EQ(Pictorion::CloseContentFile("Alpha"), 2);
    EXPECT_FALSE(Pictorion::FindContentFile("alpha.qvk", &found));
}

// File_0 and File_1 are opened; the list ends at the missing File_2.
TEST_F(ContentManager, TheListOfFilesEndsAtTheFirstMissingNumber) {
    place("alpha", base("alpha.qvk"));
    place("beta", base("Data/beta.qvk"));
    make();
    ASSERT_EQ(Pictorion::OpenContentFile("Gaps", Pictorion::kContentReadOnly), 0);
    const tContents::OpenContent* gaps = opened("Gaps");
    ASSERT_TRUE(gaps);
    ASSERT_EQ(gaps->archives.size(), 2u);
    EXPECT_EQ(std::string(gaps->specs[1].path()), base("Data/beta.qvk"));
    // Both archives came from the base folder, so no disc is tied to the record.
    EXPECT_EQ(gaps->volume, nullptr);
    EXPECT_TRUE(hasText(1));
    EXPECT_TRUE(hasText(2));
    EXPECT_EQ(std::string(manager->FindInOpenFiles("beta.qvk").path()), base("Data/beta.qvk"));
    // A miss is answered with an invalid spec.
    EXPECT_FALSE(manager->FindInOpenFiles("nothing.qvk").isValid());

    // Closing ignores case; a name not open is closed with nothing changed.
    EXPECT_EQ(Pictorion::CloseContentFile("Alpha"), 0);
    EXPECT_EQ(manager->OpenContents().size(), 1u);
    EXPECT_EQ(Pictorion::CloseContentFile("gAPS"), 0);
    EXPECT_TRUE(manager->OpenContents().empty());
    EXPECT_FALSE(hasText(1));
    EXPECT_FALSE(hasText(2));
}

// Where a file is found: the base folder first, then the data folder, then
// the program's disc.
TEST_F(ContentManager, BaseFolderBeforeDataFolderBeforeDisc) {
    struct Case {
        bool inBase, inData, onDisc;
        const char* from; // "base", "data", "disc"
    } const cases[] = {
        {true, true, true, "base"},
        {false, true, true, "data"},
        {false, false, true, "disc"},
    };
    make();
    // The disc stays mounted through all the cases, so the earlier places win by order and not
    // because there is no disc.
    mount(Pictorion::kDauberyDiscName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Copies left by the previous case would otherwise be found first: the base copy of case
        // one would hide the data copy of case two.
        fs::remove_all(base("Extra"));
        fs::remove_all(data("Extra"));
        fs::remove_all(volume(Pictorion::kDauberyDiscName, "Extra"));
        if (c.inBase) place("beta", base("Extra/beta.qvk"));
        if (c.inData) place("beta", data("Extra/beta.qvk"));
        if (c.onDisc) place("beta", volume(Pictorion::kDauberyDiscName, "Extra/beta.qvk"));
        const std::string expected = std::string(c.from) == "base" ? base("Extra/beta.qvk")
                                     : std::string(c.from) == "data"
                                         ? data("Extra/beta.qvk")
                                         : volume(Pictorion::kDauberyDiscName, "Extra/beta.qvk");
        fileSpec found;
        ASSERT_TRUE(Pictorion::FindContentFile("Extra/beta.qvk", &found));
        EXPECT_EQ(std::string(found.path()), expected);

        ASSERT_EQ(Pictorion::OpenContentFile("OnDisc", 1), 0);
        const tContents::OpenContent* record = opened("OnDisc");
        ASSERT_TRUE(record);
        EXPECT_EQ(std::string(record->specs[0].path()), expected);
        // A volume is recorded only for content that came from the disc; its use count keeps the
        // disc from being ejected.
        EXPECT_EQ(record->volume != nullptr, std::string(c.from) == "disc");
        if (record->volume) {
            EXPECT_EQ(record->volume->useCount, 1);
        }
        EXPECT_EQ(Pictorion::CloseContentFile("OnDisc"), 0);
    }
    EXPECT_TRUE(alerts.shown.empty());
}

// Only an ejectable volume named exactly "Daubery Studio" is the disc.
TEST_F(ContentManager, TheDiscIsAnEjectableVolumeOfExactlyItsName) {
    struct Case {
        const char* name;
        bool ejectable;
        bool isDisc;
    } const cases[] = {
        {"Daubery Studio", true, true},  {"Daubery Studio", false, false},
        {"daubery studio", true, false}, {"Daubery Studio 2", true, false},
        {"Daubery", true, false},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ejectable ? " ejectable" : " fixed"));
        mount(c.name, c.ejectable);
        place("beta", volume(c.name, "Extra/beta.qvk"));
        const std::optional<tContents::VolumeRecord> disc = tContents::FindDisc();
        EXPECT_EQ(disc.has_value(), c.isDisc);
        if (disc) {
            EXPECT_STREQ(disc->name.c_str(), "Daubery Studio");
        }
        fileSpec found;
        // The file is in neither the base nor the data folder, so it can be found only if the
        // volume counts as the disc.
        EXPECT_EQ(Pictorion::FindContentFile("Extra/beta.qvk", &found), c.isDisc);
        // The first two cases share a name, so an ejectable mount left over from the first would
        // make the fixed one seem to pass as the disc.
        plat::clearScriptedMounts();
        fs::remove_all(home("Volumes"));
    }
}

// The disc is asked for until it is there; declining asks whether to quit.
TEST_F(ContentManager, AMissingFileAsksForTheDiscUntilItIsMounted) {
    make();
    alerts.answer(kCancel); // not now: "AreYouSureQuit" follows
    alerts.answer(kNo);     // do not quit: the disc is asked for again
    // This answer is a step: it mounts the disc while the alert is being answered, so the search
    // after the retry finds it.
    alerts.answers.push_back([this] {
        mount(Pictorion::kDauberyDiscName);
        place("beta", volume(Pictorion::kDauberyDiscName, "Extra/beta.qvk"));
        return kRetry;
    });
    ASSERT_EQ(Pictorion::OpenContentFile("OnDisc", 1), 0);
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[0], "9 ContentStrings.volNotPrsntTwo");
    EXPECT_EQ(alerts.shown[1], "18 ContentStrings.AreYouSureQuit");
    EXPECT_EQ(alerts.shown[2], "9 ContentStrings.volNotPrsntTwo");
    // Declining reports code 5 once. The "no" to quitting makes HandleError ask for a retry, which
    // brings the disc alert back.
    EXPECT_EQ(manager->asked, (std::vector<int32_t>{5}));
    EXPECT_EQ(services.reloads, 1); // the folder layout sees the disc
    const tContents::OpenContent* record = opened("OnDisc");
    ASSERT_TRUE(record && record->volume);
    EXPECT_EQ(record->volume->discNumber, 1);
    EXPECT_TRUE(hasText(2));
}

// Quitting asked for: the program ends with status 1.
TEST_F(ContentManager, DecliningTheDiscAndQuittingEndsTheProgram) {
    make();
    // The first answer declines the disc, the second agrees to quit; the exception then passes out
    // through OpenContentFile.
    alerts.answer(kCancel);
    alerts.answer(kYes);
    try {
        Pictorion::OpenContentFile("OnDisc", 1);
        FAIL() << "the program went on";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.status, 1);
    }
}

// Without quitting allowed, each failure is answered with its code.
TEST_F(ContentManager, FailuresAnswerTheirCodesWhenQuittingIsNotAllowed) {
    place("alpha", base("alpha.qvk"));
    tree.write("Test.app/Contents/Resources/broken.qvk", "not an archive");
    make();
    // Declining the disc now gives code 5 at once, without the question about quitting.
    manager->SetQuitAllowed(false);
    struct Case {
        const char* name;
        int32_t code;
    } const cases[] = {
        {"NoDisc", 6},                  // no "Disc" entry
        {"Nameless", 6}, {"Broken", 7}, // does not open as an archive
        {"Empty", 7},                   // lists no archive
        {"Missing", 5},                 // the disc declined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->asked.clear();
        // Queued for each case, whether or not it shows an alert. The leftovers are all the same
        // answer, so they cannot upset a later case.
        alerts.answer(kCancel);
        EXPECT_EQ(Pictorion::OpenContentFile(c.name, 1), c.code);
        // Exactly one report per failure: none of these is retried.
        EXPECT_EQ(manager->asked, (std::vector<int32_t>{c.code}));
        EXPECT_EQ(opened(c.name), nullptr);
    }
    EXPECT_TRUE(services.standardAlerts.empty());
    EXPECT_TRUE(manager->OpenContents().empty());
}

TEST_F(ContentManager, AContentNameMissingFromTheTableEndsTheProgram) {
    make();
    try {
        Pictorion::OpenContentFile("Nameless", 1);
        FAIL() << "the program went on";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.status, 1);
    }
    // The alert is recorded although the call ended in an exception, so it was shown before the
    // program was ended. With quitting not allowed, the same content just answers 6.
    EXPECT_EQ(services.standardAlerts, (std::vector<int16_t>{7550}));
}

// The answers of HandleError by code and by the user's choice.
TEST_F(ContentManager, ReactionsToErrors) {
    struct Case {
        int32_t code;
        bool quitAllowed;
        int16_t answer;    // the user's, 0 for no alert
        const char* alert; // what was shown, "" for nothing
        bool retry;
        // Code 4 retries or gives up by the user's answer alone, even with quitting not allowed.
        // For code 5 a "no" retries and a "yes" ends the program; without permission to quit it
        // gives up silently.
        bool ends;
    } const cases[] = {
        {4, true, kYes, "18 ContentStrings.EjectOtherCDs", true, false},
        {4, false, kNo, "18 ContentStrings.EjectOtherCDs", false, false},
        {5, true, kNo, "18 ContentStrings.AreYouSureQuit", true, false},
        {5, true, kYes, "18 ContentStrings.AreYouSureQuit", false, true},
        {5, false, 0, "", false, false},
        {6, false, 0, "", false, false},
        {7, true, 0, "", false, true},
        {9, true, 0, "", false, true},
        {1, true, 0, "", false, false},
        {3, true, 0, "", false, false},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        alerts.shown.clear();
        services.standardAlerts.clear();
        manager->SetQuitAllowed(c.quitAllowed);
        // Queued only where an alert is expected, since an unused answer would go to the next case
        // that shows one.
        if (c.answer) alerts.answer(c.answer);
        bool ended = false, retry = false;
        try {
            retry = manager->HandleError(c.code);
        } catch (const ProgramEnded& end) {
            ended = true;
            EXPECT_EQ(end.status, 1);
        }
        EXPECT_EQ(retry, c.retry);
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(alerts.shown.empty() ? std::string() : alerts.shown[0], c.alert);
        // Code 5 has already put its own question, so it ends without a standard alert, while 7
        // and 9 show one first.
        const bool standard = c.ends && c.code != 5;
        EXPECT_EQ(services.standardAlerts.size(), standard ? 1u : 0u);
    }
}

TEST_F(ContentManager, VolumeProblemsAndRequests) {
    struct Case {
        int16_t kind;
        const char* alert;
        int16_t reply;
    } const cases[] = {
        {0, "4 ContentStrings.fatal", 1},           {1, "4 GeneralStrings.AppName", 0},
        {2, "4 ContentStrings.volLocked", 0},       {3, "", 0},
        {4, "4 ContentStrings.volWriteProtect", 0},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        alerts.shown.clear();
        // A value no case expects, so a reply that was never written would be noticed.
        int16_t reply = -1;
        manager->ReportVolumeProblem({c.kind, 0}, &reply);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(alerts.shown.empty() ? std::string() : alerts.shown[0], c.alert);
    }
    int16_t reply = -1;
    manager->HandleVolumeRequest({7, 0}, &reply);
    EXPECT_EQ(reply, 1);
    manager->HandleVolumeRequest({0, 0}, &reply); // fatal: reported, then 1
    EXPECT_EQ(reply, 1);
    // The fatal request above left its alert in the record.
    alerts.shown.clear();
    manager->HandleVolumeRequest({3, -30000}, &reply); // no such known volume
    EXPECT_EQ(reply, 0);
    EXPECT_TRUE(alerts.shown.empty());
}

// Waiting for the disc makes room: the program's disc that no open content
// uses is ejected, one in use stays.
TEST_F(ContentManager, WaitingForADiscEjectsTheProgramDiscNotInUse) {
    mount(Pictorion::kDauberyDiscName);
    place("beta", volume(Pictorion::kDauberyDiscName, "Extra/beta.qvk"));
    make();
    // Each declined wait below then returns 5 and does not go on to ask about quitting.
    manager->SetQuitAllowed(false);
    ASSERT_EQ(Pictorion::OpenContentFile("OnDisc", 1), 0);
    alerts.answer(kCancel);
    // Waiting for the missing disc tries to make room, but "OnDisc" is open and holds the mounted
    // volume.
    EXPECT_EQ(Pictorion::OpenContentFile("Missing", 1), 5);
    EXPECT_TRUE(tContents::FindDisc()); // in use: kept

    // Gives up the last use of the volume, so the same wait now ejects it and drops it from the
    // known volumes.
    EXPECT_EQ(Pictorion::CloseContentFile("OnDisc"), 0);
    alerts.answer(kCancel);
    EXPECT_EQ(Pictorion::OpenContentFile("Missing", 1), 5);
    EXPECT_FALSE(tContents::FindDisc()); // ejected
    EXPECT_TRUE(manager->KnownVolumes().empty());
}

// Reads the handler by swapping in null and putting the old one back, so no handler is installed
// for a moment.
fileErrorHandler currentHandler() {
    const fileErrorHandler handler = fileSetErrorHandler(nullptr);
    fileSetErrorHandler(handler);
    return handler;
}

// Answers 1 where the manager's handler answers 0, so the two can be told apart by calling them.
int askRetry(fileErrorInfo*) {
    return 1;
}

TEST_F(ContentManager, DestructionClosesEverythingAndGivesBackTheFileErrorHandler) {
    place("alpha", base("alpha.qvk"));
    // Installed before the manager is made, so that this is the handler it has to give back.
    const fileErrorHandler before = fileSetErrorHandler(askRetry);
    make();
    // The manager's own never asks for a retry.
    fileErrorInfo info{fileClassOffline, 1};
    ASSERT_NE(currentHandler(), nullptr);
    EXPECT_EQ(currentHandler()(&info), 0);
    ASSERT_EQ(Pictorion::OpenContentFile("Alpha", 1), 0);
    EXPECT_TRUE(hasText(1));
    manager.reset();
    // The content was still open, so it is the destructor that closed its archive.
    EXPECT_FALSE(hasText(1));
    EXPECT_EQ(currentHandler(), askRetry);
    // The handler is global, so the one from before the test is restored for the tests that
    // follow.
    fileSetErrorHandler(before);
}

} // namespace
