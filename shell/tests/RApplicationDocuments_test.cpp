// Documents reaching the running program, over screens that log what they
// are told: which screen a document opens in, the open- and print-documents
// events, and mailing a picture through a mail program the test plays.

#include "shell/tests/AppFixture.h"

#include "framework/events/wkxApplication.h"
#include "framework/files/filePath.h"
#include "platform/fs/UserFolders.h"
#include "platform/launch/Launcher.h"
#include "platform/toolbox/AppleEvent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>

namespace {

using namespace Pictorion;
using Pictorion::test::ServicesTest;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The application once the framework runs its loop.
class RunningApplication : public RApplication {
  public:
    RunningApplication() : RApplication(tString("Daubery", 0)) {}
    // With false here the application acts on document events at once. A plain RApplication, as
    // used in the test of the starting program, hands them to the framework to keep.
    bool FrameworkStarting() const override { return false; }
};

class PageWithFile final : public RCurrentPage {
  public:
    explicit PageWithFile(std::string path) : path_(std::move(path)) {}
    // The page exists for the sake of this path, which tells the application which picture to
    // bring back after printing.
    fileSpec GetFile() const override { return fileSpec(path_.c_str(), fileEncodingPOSIX); }
    void UpdateEditMenu() override {}

  private:
    std::string path_;
};

class DocumentsTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // This takes the place of the application the base fixture may hold, so it comes after the
        // base SetUp.
        app = std::make_unique<RunningApplication>();
        docs = folder / "docs";
        fs::create_directories(docs);
    }
    void TearDown() override {
        // The spawners set by the mail tests capture local variables of the test body by
        // reference. Those are gone by now, so the spawner must not stay installed.
        plat::setMailSpawner(nullptr);
        ServicesTest::TearDown();
    }
    std::string file(const std::string& name) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(docs / name) << "x";
        return (docs / name).string();
    }
    // The event goes straight to the handler, and the result is the handler's own.
    int16_t openEvent(const std::vector<std::string>& paths) {
        return app->OpenDocuments(plat::makeDocumentsEvent(plat::kAEOpenDocuments, paths), nullptr,
                                  0);
    }
    int16_t printEvent(const std::vector<std::string>& paths) {
        return app->PrintDocuments(plat::makeDocumentsEvent(plat::kAEPrintDocuments, paths),
                                   nullptr, 0);
    }
    void logIn() {
        // The message carries the number of the screen to go to inside its pointer argument, so
        // that pointer is never an address to follow.
        RMessage m(kMsgLoginRequest, reinterpret_cast<void*>(uintptr_t(kMsgGoToPaintZone)), 0);
        app->ListenToMessage(m, 0);
        // Taking the log empties it, so the lines written by logging in do not turn up in a test's
        // comparison. The easel is the current screen from here on.
        screens.take();
    }
    // Whether a screen was handed a document since the last look.
    bool anyOpened() {
        // This look uses up the log: a second call sees just the lines written since the first.
        for (const std::string& line : screens.take())
            if (line.find(" opens ") != std::string::npos) return true;
        return false;
    }
    fs::path docs;
};

TEST_F(DocumentsTest, DocumentsAreClassifiedByTheirTypeAndTheCurrentScreen) {
    // Result 0 comes with the message that leads to the right screen, and 1 means a file of no
    // known kind. 7 means that the current screen already takes this kind, so there is no screen
    // to go to and the message is 0. Capital letters in the extension make no difference.
    const struct {
        const char* name;
        RModuleKind current;
        int16_t result;
        uint32_t message;
    } cases[] = {
        {"story.dbx", RModuleKind::None, 0, kMsgGoToPaintZone},
        {"idea.dbt", RModuleKind::None, 0, kMsgGoToPaintZone},
        {"show.dbp", RModuleKind::None, 0, kMsgGoToPicker},
        {"notes.txt", RModuleKind::None, 1, 0},
        {"STORY.DBX", RModuleKind::Picker, 0, kMsgGoToPaintZone},
        {"story.dbx", RModuleKind::Easel, 7, 0},
        {"show.dbp", RModuleKind::Picker, 7, 0},
        {"show.dbp", RModuleKind::Easel, 0, kMsgGoToPicker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.current)));
        // All rows share one application and nothing switches it back, so the rows with no screen
        // have to come first.
        if (c.current == RModuleKind::Easel) app->SwitchModule(kMsgGoToPaintZone);
        if (c.current == RModuleKind::Picker) app->SwitchModule(kMsgGoToPicker);
        // 99 is no expected value, so a row that expects 0 proves that the message is written for
        // the results 1 and 7 too.
        uint32_t message = 99;
        EXPECT_EQ(app->ClassifyDocument(file(c.name), &message), c.result);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(DocumentsTest, OnlyTheFirstOfTheDroppedDocumentsOpens) {
    logIn();
    const std::string a = file("a.dbx"), b = file("b.dbx"), c = file("c.dbx");
    EXPECT_EQ(openEvent({a, b, c}), 0);
    // The log has a single line: the easel is already current after logging in, so there is no
    // switch, and b and c leave no trace.
    EXPECT_EQ(screens.take(), (Lines{"Easel opens " + a}));
    EXPECT_TRUE(notices.empty());

    // From the picker, the easel is made first.
    app->SwitchModule(kMsgGoToPicker);
    screens.take();
    EXPECT_EQ(openEvent({b}), 0);
    const Lines lines = screens.take();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // logged. The lines before the last come from the change of screen and are not compared.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Easel opens " + b);
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
}

TEST_F(DocumentsTest, AMissingDocumentOrOneWithAColonIsReportedAsNotFound) {
    logIn();
    // This file really exists, so the refusal below is due to the colon in its name and not to a
    // missing file.
    const std::string colon = file("a:b.dbx");
    for (const std::string& path : {(docs / "gone.dbx").string(), colon}) {
        SCOPED_TRACE(path);
        notices.clear();
        // The event counts as handled even though the document was refused; the user learns of it
        // from the notice.
        EXPECT_EQ(openEvent({path}), 0);
        EXPECT_FALSE(anyOpened());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], "That file can't be opened.");
    }
    // An existing file of no kind the program opens.
    notices.clear();
    EXPECT_EQ(openEvent({file("notes.txt")}), 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The picture \"notes.txt\" cannot be opened.");
}

TEST_F(DocumentsTest, SlideShowsAreRefusedInSmallKidsMode) {
    logIn();
    app->GetAppState()->smallKidsMode = 1;
    const std::string show = file("show.dbp");
    EXPECT_EQ(openEvent({show}), 0);
    // The refusal comes before any change of screen, so the easel stays current and the picker is
    // not made.
    EXPECT_EQ(app->GetCurrentModuleKind(), RModuleKind::Easel);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "\"show.dbp\" is a slide show.");
    // Given by another route (a start document), the printing text.
    notices.clear();
    // Unlike the event handler, which answered 0 for the same refusal, OpenDocument reports it to
    // its caller with 1.
    EXPECT_EQ(app->OpenDocument(show), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "\"show.dbp\" is a slide show.");
}

// Every document is printed; the picture open before comes back after each
// other one, and a picture that has gone meanwhile is announced instead.
TEST_F(DocumentsTest, PrintingEveryDocumentBringsTheEarlierPictureBack) {
    logIn();
    const std::string earlier = file("earlier.dbx"), a = file("a.dbx"), b = file("b.dbx");
    // This makes earlier.dbx the picture that is open when printing starts, and so the one to
    // return to.
    app->SetCurrentPage(std::make_shared<PageWithFile>(earlier));
    EXPECT_EQ(printEvent({a, earlier, b}), 0);
    // a and b each give three lines: open, print and open the earlier picture again. The earlier
    // picture is itself the second document and gives two, since nothing has to be brought back
    // after it. That makes 3 + 2 + 3 = 8.
    EXPECT_EQ(screens.take(),
              (Lines{"Easel opens " + a, "Easel prints", "Easel opens " + earlier,
                     "Easel opens " + earlier, "Easel prints", "Easel opens " + b, "Easel prints",
                     "Easel opens " + earlier}));

    fs::remove(earlier);
    EXPECT_EQ(printEvent({a}), 0);
    // With its file gone the earlier picture cannot be opened again, so the third step is the
    // message 6603 to the easel.
    EXPECT_EQ(screens.take(), (Lines{"Easel opens " + a, "Easel prints", "Easel 6603 0"}));
}

TEST_F(DocumentsTest, WhileStartingTheDocumentsAreCollectedForLater) {
    logIn();
    const std::string a = file("a.dbx");
    // Still starting: the framework collects them for later.
    app = std::make_unique<RApplication>(tString("Daubery", 0));
    EXPECT_EQ(printEvent({a}), 0);
    EXPECT_EQ(wkxDocumentKind(), kwkxPrintDocuments);
    EXPECT_EQ(wkxDocumentCount(), 1);
    // The collected documents belong to the framework and not to the application object, so they
    // are freed here and do not reach a later test.
    wkxFreeDocuments();
    EXPECT_FALSE(anyOpened());
}

class MailTest : public DocumentsTest {
  protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The mail copies go in the test's own cache, never the user's.
        cache.emplace("XDG_CACHE_HOME", (folder / "cache").c_str());
        picture = file("My Daubery Picture.jpg");
        // written is read when the export is called, so a test can change what the next export
        // seems to have produced.
        AppSeams().exportPictureAsJPEG = [this](const RPageRef&, const std::string& name) {
            names.push_back(name);
            return written;
        };
        written = {picture};
    }
    void TearDown() override {
        DocumentsTest::TearDown();
        // The variable is released last, so whatever the base TearDown does still sees the test's
        // cache folder.
        cache.reset();
    }
    std::optional<plat::testing::ScopedEnv> cache;
    std::string picture;
    std::vector<std::string> written, names;
};

TEST_F(MailTest, ThePictureGoesToTheMailProgramAsACopyInAFolderOfItsOwn) {
    std::vector<std::string> argv;
    plat::MailEnded ended;
    // The spawner reports success and keeps the callback, which lets the test decide later how the
    // mail program ended.
    plat::setMailSpawner([&](const std::vector<std::string>& a, plat::MailEnded e) {
        argv = a;
        ended = std::move(e);
        return plat::kStatusOK;
    });
    app->MailPicture(nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"My Daubery Picture"}));
    // The first five arguments are fixed and compared as a whole. The sixth is a path that differs
    // from run to run, so its parts are checked one by one.
    ASSERT_EQ(argv.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 5),
              (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "My Daubery Picture",
                                        "--attach"}));
    const fs::path copy = argv[5];
    EXPECT_EQ(copy.filename(), "My Daubery Picture.jpg");
    EXPECT_TRUE(fs::exists(copy));
    int error = 0;
    const auto temporary = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, false, error);
    ASSERT_TRUE(temporary);
    // Two steps up from the copy is the temporary folder, so exactly one folder lies between them,
    // the one made for this mail.
    EXPECT_EQ(copy.parent_path().parent_path(), fs::path(*temporary));
    struct stat st;
    ASSERT_EQ(::stat(copy.parent_path().c_str(), &st), 0);
    // st_mode also holds the file type, which the mask removes. 0700 lets the owner alone read,
    // write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(notices.empty());

    // The mail program ends badly: the user hears of it.
    ASSERT_TRUE(ended);
    // A status other than 0 brings the notice, while 0, tried next with the same callback, stays
    // silent.
    ended(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"The mail program didn't start."}));
    notices.clear();
    ended(0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MailTest, NoMailProgramOrNoSingleExportedFile) {
    int spawned = 0;
    plat::setMailSpawner([&](const std::vector<std::string>&, plat::MailEnded) {
        ++spawned;
        return plat::kStatusFileNotFound;
    });
    app->MailPicture(nullptr);
    EXPECT_EQ(notices, (std::vector<std::string>{"Daubery can't find a mail program."}));

    // An export that wrote nothing, or two files, ends quietly.
    notices.clear();
    for (const std::vector<std::string>& w :
         {std::vector<std::string>{}, std::vector<std::string>{picture, picture}}) {
        written = w;
        app->MailPicture(nullptr);
    }
    // The count is still the 1 from the first call: with no file or with two, the mail program is
    // not even tried.
    EXPECT_EQ(spawned, 1);
    EXPECT_TRUE(notices.empty());
}

// Copies older than a day go at start-up; newer ones and other folders stay.
TEST_F(MailTest, OldMailCopiesAreRemoved) {
    int error = 0;
    const auto temporary = plat::findSpecialFolder(plat::SpecialFolder::TemporaryItems, true, error);
    ASSERT_TRUE(temporary);
    const fs::path root = *temporary;
    for (const char* name : {"mail-old", "mail-new", "other-old"})
        fs::create_directories(root / name);
    // last_write_time works with the file clock, so the time is taken from that one. 48 hours is
    // well past the limit of a day.
    const auto twoDays = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // A folder goes if its name starts with "mail-" and it is old: mail-new fails on its age,
    // having just been made, and other-old fails on its name.
    fs::last_write_time(root / "mail-old", twoDays);
    fs::last_write_time(root / "other-old", twoDays);
    RemoveOldMailCopies();
    EXPECT_FALSE(fs::exists(root / "mail-old"));
    EXPECT_TRUE(fs::exists(root / "mail-new"));
    EXPECT_TRUE(fs::exists(root / "other-old"));
}

// A bundle resource by name, type and subfolder; names that are paths
// reach nothing outside the resources.
TEST_F(DocumentsTest, BundleResourcesAreFoundByNameTypeAndSubfolder) {
    const fs::path resources = bundle / "Contents" / "Resources";
    fs::create_directories(resources / "Movies");
    std::ofstream(resources / "Movies" / "intro.mov") << "x";
    std::ofstream(resources / "sendEmail.scpt") << "x";
    // An empty result means not found. The search does not go down into subfolders, so intro
    // without "Movies" gives nothing. From Resources, "x/../../Info" would lead to
    // Contents/Info.plist, and ".." as name or subfolder would climb in the same way, so these
    // rows must stay empty.
    const struct {
        const char *name, *type, *subfolder;
        std::string found;
    } cases[] = {
        {"intro", "mov", "Movies", (resources / "Movies" / "intro.mov").string()},
        {"sendEmail", "scpt", "", (resources / "sendEmail.scpt").string()},
        {"intro", "mov", "", ""},
        {"missing", "mov", "Movies", ""},
        {"..", "", "Movies", ""},
        {"Info", "plist", "..", ""},
        {"x/../../Info", "plist", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBundleResourcePath(c.name, c.type, c.subfolder), c.found) << c.name;
}

} // namespace
