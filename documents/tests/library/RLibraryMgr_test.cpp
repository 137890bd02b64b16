/*
 * Runs RLibraryMgr over real folders that hold one installed library folder for each kind, and the
 * folders of a logged-in user. The tests place files by name, then ask the manager to list them,
 * find one or give a folder. The fake application stands in for the document services and counts
 * the save questions, which shows whether a call prompted the user. The last two tests remove an
 * installed folder and follow the path from the save question to the request to quit. Loop state
 * and exit status are shared by the whole process, so the test that changes them puts them back.
 */
#include "documents/library/RLibraryMgr.h"
#include "documents/prefs/RUserFile.h"
#include "documents/tests/content/ContentFixture.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/folders/Paths.h"

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "platform/toolbox/EventManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace librarytest {
namespace {

namespace fs = std::filesystem;
using namespace content_test;
using namespace Pictorion;

// This table and kTypes are read with the same index, a Paths::LibraryKind, so their rows must
// stay in step with that enum. For example, Paths::kToons picks "Animations" here and the type
// tSWA there.
const char* const kFolders[Paths::kLibraryKindCount] = {
    "Backgrounds", "Sounds", "Stamps", "Stickers", "Animations", "Ideas", "Movies", "Frames"};
const uint32_t kTypes[Paths::kLibraryKindCount] = {
    kContentBitmap, kContentSound, kContentStamp, kContentFlash,
    fourCC("tSWA"), kIdeaGeneratorType, kContentMovie, kContentFrames};

// The application as the manager sees it: a current module that may be the
// easel, whose save question answers from a list.
struct FakeApplication : RDocumentServices {
    bool module = true;
    bool easel = true;
    std::vector<int16_t> saveAnswers;
    int asked = 0;
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return nullptr; }
    bool HasCurrentModule() override { return module; }
    bool IsEaselCurrent() override { return easel; }
    // Answers are used up in order, and once the list has run out the answer is 0. The count goes
    // on rising past the end, so a test can tell how often it was asked.
    int16_t ConfirmEaselSaveChanges() override {
        const int16_t answer = size_t(asked) < saveAnswers.size() ? saveAnswers[size_t(asked)] : 0;
        ++asked;
        return answer;
    }
};

// The folder layout over the program's own configuration, a user logged
// in, and library files placed by name.
class LibraryManager : public ContentFixture {
  protected:
    void SetUp() override {
        ContentFixture::SetUp();
        std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The configuration text and the installed folders are in place before open() and the
        // login, so that the layout is opened over them.
        configuration(text.str());
        for (const char* folder : kFolders)
            fs::create_directories(base("Library/" + std::string(folder)));
        open();
        ASSERT_EQ(logIn("Ann"), 0);
        previousApp = SetDocumentServices(&app);
        // The manager gets a plain pointer to the fixture's paths and does not own them.
        manager = std::make_unique<RLibraryMgr>(paths.get());
        manager->ReadLibraryPostfix();
    }
    void TearDown() override {
        // The manager goes before the base fixture takes down the paths it points to. The earlier
        // services are put back because app is a member of this fixture and ends with it.
        manager.reset();
        SetDocumentServices(previousApp);
        ContentFixture::TearDown();
    }
    std::string userFolder(Paths::LibraryKind kind) {
        fileSpec f = paths->GetLibraryLocationPath(kind, Paths::kUserLocation, false);
        // EXPECT_TRUE records a failure but does not stop the function, so the path is asked for
        // only when the spec is valid.
        EXPECT_TRUE(f.isValid());
        return f.isValid() ? f.path() : "";
    }
    // The files hold just the word "library" and no archive, so tests that use them depend on
    // names and places alone.
    void place(const std::string& folder, std::initializer_list<const char*> names) {
        fs::create_directories(folder);
        for (const char* name : names)
            std::ofstream(folder + "/" + name) << "library";
    }
    void installed(Paths::LibraryKind kind, std::initializer_list<const char*> names) {
        place(base("Library/" + std::string(kFolders[kind])), names);
    }
    // The whole listing: "name@location" from position 0.
    std::vector<std::string> listing(uint32_t type) {
        std::vector<std::string> out;
        // A fresh iterator starts at position 0, which makes the manager read the folders again,
        // so files placed since the last listing are seen. The final false in the call keeps a
        // missing folder from prompting.
        RIterator it;
        char name[kLibNameBytes];
        int32_t location = 0;
        while (manager->GetNextLibraryFile(it, type, name, &location, false))
            out.push_back(std::string(name) + "@" + std::to_string(location));
        return out;
    }

    FakeApplication app;
    RDocumentServices* previousApp = nullptr;
    std::unique_ptr<RLibraryMgr> manager;
};

TEST_F(LibraryManager, TheInstalledFolderOfEveryKindNeedsNoPrompt) {
    for (int kind = 0; kind < Paths::kLibraryKindCount; ++kind) {
        SCOPED_TRACE(kFolders[kind]);
        fileSpec folder;
        EXPECT_EQ(manager->GetInstalledFolder(kTypes[kind], &folder, true), 0);
        ASSERT_TRUE(folder.isValid());
        // The manager's path is compared with the canonical form, since a temporary folder may be
        // reached through a symbolic link.
        EXPECT_EQ(fs::path(folder.path()), fs::canonical(base("Library/" + std::string(kFolders[kind]))));
    }
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(app.asked, 0);
    fileSpec none;
    // No row of kTypes holds tTXT, and the result is still 0. A result of 0 therefore does not
    // prove that a folder was found; the spec's isValid() tells that.
    EXPECT_EQ(manager->GetLocationFolder(fourCC("tTXT"), kLibFirstLocation, &none), 0);
}

TEST_F(LibraryManager, UserLibrariesComeFirstButForStamps) {
    place(userFolder(Paths::kBackgrounds), {"A.dlb", "B.dlb"});
    installed(Paths::kBackgrounds, {"C.dlb"});
    // Location 2 is the user's folder and 1 the installed one. The name "-." is a separator
    // between the two groups and is returned like a file, with location 2, so code that walks the
    // list must expect it.
    EXPECT_EQ(listing(kContentBitmap), (std::vector<std::string>{"A.dlb@2", "B.dlb@2", "-.@2", "C.dlb@1"}));
    place(userFolder(Paths::kStamps), {"A.dlb", "B.dlb"});
    installed(Paths::kStamps, {"C.dlb"});
    // For stamps the installed library leads and no separator is put in, although both groups have
    // files.
    EXPECT_EQ(listing(kContentStamp), (std::vector<std::string>{"C.dlb@1", "A.dlb@2", "B.dlb@2"}));
    // No user library, no separator.
    installed(Paths::kSounds, {"Farm.dlb"});
    EXPECT_EQ(listing(kContentSound), (std::vector<std::string>{"Farm.dlb@1"}));
}

TEST_F(LibraryManager, OnlyNamesEndingInThePostfixAreLibraries) {
    // The postfix matches in upper or lower case, but something must stand before it: ".dlb" alone
    // is no library, and neither are "dlb" without its dot nor the shortened "a.dl".
    installed(Paths::kStickers, {"x.dlb", ".dlb", "Moon.DLB", "Sun.Dlb", "notes.txt", "dlb", "a.dl"});
    std::vector<std::string> got = listing(kContentFlash);
    // The order within the folder is not the point here, so both sides are compared in byte order,
    // where capitals come before small letters.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Moon.DLB@1", "Sun.Dlb@1", "x.dlb@1"}));
    EXPECT_FALSE(RLibraryMgr::HasLibraryPostfix(nullptr));
}

TEST_F(LibraryManager, PositionZeroBuildsTheListAgain) {
    installed(Paths::kMovies, {"One.dlb"});
    RIterator it;
    char name[kLibNameBytes];
    int32_t location = 0;
    ASSERT_EQ(manager->GetNextLibraryFile(it, kContentMovie, name, &location, false), 1);
    installed(Paths::kMovies, {"Two.dlb"});
    // Going on walks the list as it was built.
    EXPECT_EQ(manager->GetNextLibraryFile(it, kContentMovie, name, &location, false), 0);
    EXPECT_EQ(listing(kContentMovie), (std::vector<std::string>{"One.dlb@1", "Two.dlb@1"}));
}

TEST_F(LibraryManager, FindsTheFirstLibraryByTheBeginningOfItsName) {
    place(userFolder(Paths::kBackgrounds), {"Starry Night.dlb"});
    installed(Paths::kBackgrounds, {"Sea.dlb", "Stars.dlb"});
    fileSpec path;
    int16_t isUser = -1;
    // Both "Starry Night" and "Stars" begin with "Sta". The user's library wins because the user's
    // folder comes first for backgrounds.
    ASSERT_EQ(manager->FindLibraryFile(kContentBitmap, "Sta", &path, &isUser), 0);
    EXPECT_EQ(fs::path(path.path()), fs::canonical(userFolder(Paths::kBackgrounds) + "/Starry Night.dlb"));
    EXPECT_EQ(isUser, 1);
    ASSERT_EQ(manager->FindLibraryFile(kContentBitmap, "Se", &path, &isUser), 0);
    EXPECT_EQ(fs::path(path.path()), fs::canonical(base("Library/Backgrounds/Sea.dlb")));
    EXPECT_EQ(isUser, 0);
    // The results differ: -1 says that no name begins this way, while 1 says that there was no
    // name to look for. An empty text would otherwise match the first library, since each name
    // begins with it.
    EXPECT_EQ(manager->FindLibraryFile(kContentBitmap, "Zoo", &path, &isUser), -1);
    EXPECT_EQ(manager->FindLibraryFile(kContentBitmap, "", &path, &isUser), 1);
    EXPECT_EQ(manager->FindLibraryFile(kContentBitmap, nullptr, &path, &isUser), 1);
}

TEST_F(LibraryManager, TheFirstLibraryIsTheInstalledFoldersFirst) {
    installed(Paths::kToons, {"Dance.dlb"});
    std::string path;
    int32_t location = 0;
    ASSERT_EQ(manager->GetFirstLibraryFile(fourCC("tSWA"), &path, &location), 0);
    EXPECT_EQ(fs::path(path), fs::canonical(base("Library/Animations/Dance.dlb")));
    EXPECT_EQ(location, kLibInstalled);
    // The Frames folder exists but is empty, which gives 1 instead of a path.
    EXPECT_EQ(manager->GetFirstLibraryFile(kContentFrames, &path, &location), 1);
}

// Whether a kind has an installed library is looked at without a prompt:
// an empty folder, a missing one and one holding other files have none.
TEST_F(LibraryManager, AnInstalledLibraryIsLookedForWithoutAPrompt) {
    installed(Paths::kToons, {"Dance.dlb"});
    installed(Paths::kBackgrounds, {"notes.txt"});
    fs::remove_all(base("Library/Frames"));
    EXPECT_TRUE(manager->HasInstalledLibrary(fourCC("tSWA")));
    for (uint32_t type : {kContentSound, kContentBitmap, kContentFrames})
        EXPECT_FALSE(manager->HasInstalledLibrary(type)) << type;
    EXPECT_EQ(app.asked, 0);
    // Just looking must not start the request to quit that GetInstalledFolder makes when it may
    // prompt and the folder is missing.
    EXPECT_NE(wkxLoopState(), kwkxLoopQuitting);
}

// The installation offers a kind it has a library of, or one it comes
// with (whose missing file is then a damaged installation's), not others.
TEST_F(LibraryManager, TheLibrariesOfferedAreTheInstalledAndThoseTheInstallationComesWith) {
    installed(Paths::kToons, {"Dance.dlb"});
    installed(Paths::kBackgrounds, {"notes.txt"});
    // The setting lists folder names, so "Backgrounds" stands for the bitmap type. The integer
    // checks that an entry that is not a string does no harm.
    RUserFile::RegisterDefaults(plat::Value::dictionary(
        {{kInstalledLibrariesSetting,
          plat::Value::array({plat::Value::string("Backgrounds"), plat::Value::integer(3)})}}));
    EXPECT_TRUE(manager->OffersLibrary(fourCC("tSWA"))) << "installed, not named";
    EXPECT_TRUE(manager->OffersLibrary(kContentBitmap)) << "named, its file missing";
    EXPECT_FALSE(manager->OffersLibrary(kContentSound)) << "neither";
    EXPECT_EQ(app.asked, 0);
    RUserFile::RegisterDefaults(
        plat::Value::dictionary({{kInstalledLibrariesSetting, plat::Value::array({})}}));
    // The same manager now answers by the new, empty list, so the setting is not held from the
    // earlier call.
    EXPECT_FALSE(manager->OffersLibrary(kContentBitmap));
}

// A missing installed folder: the easel's picture is offered to be saved
// while the user cancels (answer 1) and the folder is looked for again; the
// quit is asked for, but with no application to grant it the program goes
// on without the folder.
TEST_F(LibraryManager, AMissingInstalledFolderEndsNothingUnlessTheQuitIsGranted) {
    fs::remove_all(base("Library/Frames"));
    // Each 1 leads to another look for the folder and another question; the 0 ends the round. With
    // the folder still missing that makes three questions.
    app.saveAnswers = {1, 1, 0};
    fileSpec folder;
    EXPECT_EQ(manager->GetInstalledFolder(kContentFrames, &folder, true), 0);
    EXPECT_FALSE(folder.isValid());
    EXPECT_EQ(app.asked, 3);
    // Without asking the listing just ends.
    RIterator it;
    char name[kLibNameBytes];
    int32_t location = 0;
    EXPECT_EQ(manager->GetNextLibraryFile(it, kContentFrames, name, &location, false), 0);
    // Not the easel: nothing to save, no second look.
    app.easel = false;
    app.asked = 0;
    EXPECT_EQ(manager->GetInstalledFolder(kContentFrames, &folder, true), 0);
    EXPECT_EQ(app.asked, 0);
}

// The application grants the quit or refuses it.
struct QuittingApplication : wkxApplication {
    int16_t allow = 0;
    QuittingApplication() : wkxApplication("Quitting", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
    int16_t mayQuit() override { return allow; }
};

TEST_F(LibraryManager, AGrantedQuitEndsTheProgramWithStatusOne) {
    fs::remove_all(base("Library/Frames"));
    app.module = false;
    // The test never hands this object to the manager: while it exists, the request to quit
    // reaches its mayQuit.
    QuittingApplication quitting;
    fileSpec folder;
    // The refusal runs first, then the grant. Loop state and exit status are reset in each round,
    // so that neither can carry a value over from before.
    for (int16_t allow : {0, 1}) {
        SCOPED_TRACE(allow);
        quitting.allow = allow;
        wkxResetLoopState();
        wkxSetExitStatus(0);
        EXPECT_EQ(manager->GetInstalledFolder(kContentFrames, &folder, true), 0);
        EXPECT_FALSE(folder.isValid());
        // Only the grant sets the loop to quitting and the status to 1. The call returns 0 with an
        // invalid folder both times, so its result does not tell whether the program is ending.
        EXPECT_EQ(wkxLoopState() == kwkxLoopQuitting, allow == 1);
        EXPECT_EQ(wkxExitStatus(), allow == 1 ? 1 : 0);
    }
    // The loop state, the exit status and the event queue outlive this test, and a loop left
    // quitting would disturb the tests that follow.
    wkxResetLoopState();
    wkxSetExitStatus(0);
    plat::events().flushEvents(plat::kEveryEvent);
}

} // namespace
} // namespace librarytest
