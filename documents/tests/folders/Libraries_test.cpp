#include "documents/folders/Paths.h"
#include "documents/tests/content/ContentFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace content_test;
using Pictorion::Paths;

constexpr int16_t kTryAgain = 8, kQuit = 2, kCancel = 1;

// The folder names of the program's own configuration, by kind.
const char* const kFolders[Paths::kLibraryKindCount] = {
    "Backgrounds", "Sounds", "Stamps", "Stickers", "Animations", "Ideas", "Movies", "Frames"};
// The six the content check looks for.
const Paths::LibraryKind kChecked[] = {Paths::kBackgrounds, Paths::kStickers, Paths::kToons,
                                       Paths::kSounds,      Paths::kStamps,   Paths::kMovies};

// The folder layout over the program's own configuration.
class Libraries : public ContentFixture {
  protected:
    void SetUp() override {
        ContentFixture::SetUp();
        std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        configuration(text.str());
    }
    std::string installed(const std::string& below = "") const {
        return base("Library") + (below.empty() ? "" : "/" + below);
    }
    void install(std::initializer_list<Paths::LibraryKind> kinds) const {
        for (Paths::LibraryKind kind : kinds)
            fs::create_directories(installed(kFolders[kind]));
    }
    void installAll() const {
        for (Paths::LibraryKind kind : kChecked)
            fs::create_directories(installed(kFolders[kind]));
    }
    // A disc holding the test tree's libraries and lock file, mounted.
    void insertDisc(const std::string& name) {
        fs::create_directories(volume(name));
        fs::copy(std::string(DAUBERY_TEST_FIXTURES) + "/disc", volume(name),
                 fs::copy_options::recursive);
        ASSERT_EQ(plat::scriptMount(volume(name)), 0);
    }
    std::string path(const fileSpec& spec) const { return spec.isValid() ? spec.path() : ""; }
    // How many of the process's open files are this one.
    static int openCount(const std::string& file) {
        int count = 0;
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd", error))
            if (fs::read_symlink(fd.path(), error) == file) ++count;
        return count;
    }
    std::string folder(Paths::LibraryKind kind, int32_t location, bool ask = false) {
        return path(paths->GetLibraryLocationPath(kind, location, ask));
    }
};

TEST_F(Libraries, SixInstalledFoldersMakeTheLibrariesInstalled) {
    installAll();
    insertDisc(Pictorion::kDauberyDiscName); // there, but not looked at
    open();
    EXPECT_TRUE(paths->AreLibrariesInstalled(true));
    EXPECT_FALSE(paths->IsContentVolumeHeld());
    EXPECT_EQ(paths->CheckContent(0, 1), 0);
    EXPECT_FALSE(paths->IsContentVolumeHeld());
    for (Paths::LibraryKind kind : kChecked)
        EXPECT_EQ(folder(kind, Paths::kCommonLocation, true), installed(kFolders[kind])) << kind;
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kCommonLocation)), installed());
    // Idea generators and frames are not part of the check.
    EXPECT_FALSE(fs::exists(installed("Ideas")));
    EXPECT_FALSE(fs::exists(installed("Frames")));
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(Libraries, AnyOfTheSixMissingMeansNotInstalled) {
    for (Paths::LibraryKind missing : kChecked) {
        SCOPED_TRACE(kFolders[missing]);
        fs::remove_all(installed());
        installAll();
        fs::remove_all(installed(kFolders[missing]));
        open();
        EXPECT_FALSE(paths->AreLibrariesInstalled(false));
        EXPECT_FALSE(paths->AreLibrariesInstalled(false)); // asked again, still false
    }
}

// With nothing installed, the disc is found by its name's beginning and the
// common libraries come from it while its lock file is held.
TEST_F(Libraries, TheDiscIsFoundByItsNamePrefixAndHeldWhileItsLibrariesAreUsed) {
    const std::string disc = "Daubery Studio Second Edition";
    insertDisc(disc);
    open();
    EXPECT_FALSE(paths->AreLibrariesInstalled(false));
    EXPECT_EQ(paths->CheckContent(0, 1), 0);
    EXPECT_TRUE(paths->IsContentVolumeHeld());
    EXPECT_EQ(openCount(volume(disc, "Disc.lock")), 1);
    EXPECT_EQ(folder(Paths::kStamps, Paths::kCommonLocation, true), volume(disc, "Library/Stamps"));
    EXPECT_EQ(folder(Paths::kFrames, Paths::kDiscLocation), volume(disc, "Library/Frames"));
    EXPECT_EQ(path(paths->GetLibraryDefaultItemPath(Paths::kStamps, Paths::kDiscLocation)),
              volume(disc, "Library/Stamps/Stamps.dlb"));
    EXPECT_EQ(path(paths->GetLibraryDefaultItemPath(Paths::kIdeaGenerators, Paths::kDiscLocation)),
              "");
    // Installed later (the libraries copied from the disc): released.
    installAll();
    paths->Reload();
    EXPECT_TRUE(paths->AreLibrariesInstalled(true));
    EXPECT_FALSE(paths->IsContentVolumeHeld());
    EXPECT_EQ(openCount(volume(disc, "Disc.lock")), 0);
    // Holding again without a lock file holds nothing.
    fs::remove(volume(disc, "Disc.lock"));
    EXPECT_EQ(paths->HoldContentVolume(true), 0);
    EXPECT_FALSE(paths->IsContentVolumeHeld());
    EXPECT_TRUE(alerts.shown.empty());
}

// The prompts of the content check by mode, until the user gives up.
TEST_F(Libraries, TheContentCheckAsksForTheDiscUntilTheUserGivesUp) {
    struct Case {
        int16_t askMode, startUp;
        const char* prompt;
        int16_t giveUp;
    } const cases[] = {
        {0, 1, "4116 ContentStrings.volNotPrsntStartUp", kQuit},
        {0, 0, "4116 ContentStrings.volNotPrsntThree", kQuit},
        {1, 1, "4117 ContentStrings.volNotPrsntTwo", kCancel},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        alerts.shown.clear();
        services.delays.clear();
        alerts.answer(kTryAgain); // no disc yet: asked again
        alerts.answer(c.giveUp);
        EXPECT_EQ(paths->CheckContent(c.askMode, c.startUp), fileErrNotFound);
        EXPECT_EQ(alerts.shown, (std::vector<std::string>{c.prompt, c.prompt}));
        EXPECT_EQ(services.delays, (std::vector<uint32_t>{30}));
        EXPECT_FALSE(paths->IsContentVolumeHeld());
    }
}

TEST_F(Libraries, TheDiscMountedBeforeTryAgainPassesTheCheck) {
    open();
    alerts.answers.push_back([this] {
        insertDisc(Pictorion::kDauberyDiscName);
        return kTryAgain;
    });
    EXPECT_EQ(paths->CheckContent(0, 1), 0);
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(paths->IsContentVolumeHeld());
    EXPECT_TRUE(services.delays.empty());
    // The folder layout's end releases the disc.
    const std::string lock = volume(Pictorion::kDauberyDiscName, "Disc.lock");
    EXPECT_EQ(openCount(lock), 1);
    paths.reset();
    EXPECT_EQ(openCount(lock), 0);
}

// Libraries installed while the start-up prompt is up: TRY AGAIN passes.
TEST_F(Libraries, LibrariesInstalledMeanwhilePassTheStartUpCheck) {
    open();
    alerts.answers.push_back([this] {
        installAll();
        return kTryAgain;
    });
    EXPECT_EQ(paths->CheckContent(0, 1), 0);
    EXPECT_TRUE(paths->AreLibrariesInstalled(false));
}

// Installed libraries that have gone since: the standard alert and 10309.
TEST_F(Libraries, InstalledLibrariesThatHaveGoneStopTheCheck) {
    installAll();
    open();
    ASSERT_TRUE(paths->AreLibrariesInstalled(false));
    fs::remove_all(installed("Sounds"));
    EXPECT_EQ(paths->CheckContent(0, 1), fileErrNotFound);
    EXPECT_EQ(services.standardAlerts, (std::vector<int16_t>{7550}));
    EXPECT_EQ(services.delays, (std::vector<uint32_t>{30}));
}

// A library folder missing at location 0: the installed one is reported
// gone, the disc's is asked for until it is there.
TEST_F(Libraries, AMissingFolderOfTheCommonLibrary) {
    installAll();
    open();
    EXPECT_EQ(folder(Paths::kFrames, Paths::kCommonLocation, false), "");
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(folder(Paths::kFrames, Paths::kCommonLocation, true), "");
    EXPECT_EQ(alerts.shown, (std::vector<std::string>{"4109 ContentStrings.volNotPrsntLocal"}));

    fs::remove_all(installed());
    insertDisc(Pictorion::kDauberyDiscName);
    fs::remove_all(volume(Pictorion::kDauberyDiscName, "Library/Frames"));
    open();
    alerts.shown.clear();
    alerts.answers.push_back([this] {
        fs::create_directories(volume(Pictorion::kDauberyDiscName, "Library/Frames"));
        return kTryAgain;
    });
    EXPECT_EQ(folder(Paths::kFrames, Paths::kCommonLocation, true),
              volume(Pictorion::kDauberyDiscName, "Library/Frames"));
    EXPECT_EQ(alerts.shown, (std::vector<std::string>{"4105 ContentStrings.volNotPrsntThree"}));
    fs::remove_all(volume(Pictorion::kDauberyDiscName, "Library/Movies"));
    paths->Reload();
    alerts.shown.clear();
    alerts.answer(kTryAgain); // the check: the disc lacks Movies
    alerts.answer(kQuit);
    EXPECT_EQ(folder(Paths::kMovies, Paths::kCommonLocation, true), "");
}

// The user's own library answers every kind, there or not, and
// CreateFolders makes all eight.
TEST_F(Libraries, TheUsersLibraryIsAnsweredBeforeItIsMade) {
    open();
    user.name = "Ada";
    const std::string own = home("Documents/Daubery/Artists/Ada/My Library");
    fs::create_directories(own);
    for (int32_t kind = 0; kind < Paths::kLibraryKindCount; ++kind) {
        EXPECT_EQ(folder(Paths::LibraryKind(kind), Paths::kUserLocation),
                  own + "/" + kFolders[kind]);
        EXPECT_FALSE(fs::exists(own + "/" + kFolders[kind]));
    }
    // A default item only once its library folder is there.
    EXPECT_EQ(path(paths->GetLibraryDefaultItemPath(Paths::kSounds, Paths::kUserLocation)), "");
    ASSERT_EQ(paths->CreateFolders(), 0);
    for (const char* name : kFolders)
        EXPECT_TRUE(fs::is_directory(own + "/" + name)) << name;
    EXPECT_EQ(path(paths->GetLibraryDefaultItemPath(Paths::kSounds, Paths::kUserLocation)),
              own + "/Sounds/My Sounds.dlb");
}

TEST_F(Libraries, WithoutLogInTheUsersLibraryIsInTheDataFolder) {
    open(true);
    ASSERT_EQ(paths->CreateFolders(), 0);
    for (const char* name : kFolders)
        EXPECT_TRUE(fs::is_directory(data("My Library/") + name)) << name;
}

// The data folder's library is location 2; a reload finds it once.
TEST_F(Libraries, LocationsInTheDataFolderAreCountedOnce) {
    open();
    EXPECT_EQ(paths->GetLibraryLocationCount(), 2);
    fs::create_directories(data("Library/Stamps"));
    paths->Reload();
    paths->Reload();
    EXPECT_EQ(paths->GetLibraryLocationCount(), 3);
    EXPECT_EQ(path(paths->GetLibraryRootPath(2)), data("Library"));
    EXPECT_EQ(folder(Paths::kStamps, 2), data("Library/Stamps"));
    EXPECT_EQ(path(paths->GetLibraryRootPath(3)), "");
}

// The disc's libraries copied into the data folder are the installed ones
// once the copy finished, and then no data location of their own.
TEST_F(Libraries, ACopiedDiscLibraryIsInstalledOnceItsCopyFinished) {
    for (Paths::LibraryKind kind : kChecked)
        fs::create_directories(data("Library/") + kFolders[kind]);
    open();
    EXPECT_FALSE(paths->AreLibrariesInstalled(false));
    EXPECT_EQ(paths->GetLibraryLocationCount(), 3);
    std::ofstream(data("Library/") + Pictorion::kCopyDoneMarker);
    paths->Reload();
    EXPECT_TRUE(paths->AreLibrariesInstalled(false));
    EXPECT_EQ(paths->GetLibraryLocationCount(), 2);
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kInstalledLocation)), data("Library"));
    EXPECT_EQ(folder(Paths::kStamps, Paths::kCommonLocation), data("Library/Stamps"));
}

// A disc offered while the first is still there is not taken; once the
// first has gone, it is. A folder of a disc taken out is looked up again.
TEST_F(Libraries, AnOfferedDiscKeepsTheFirstWhileItIsThere) {
    open();
    const std::string first = volume("Daubery Studio"), second = volume("Daubery Studio 2");
    fs::create_directories(first + "/Library");
    fs::create_directories(second + "/Library");
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), "");
    paths->SetDiscLibraryVolume(first.c_str());
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), first + "/Library");
    paths->SetDiscLibraryVolume(second.c_str());
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), first + "/Library");
    fs::remove_all(first);
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), "");
    paths->SetDiscLibraryVolume(second.c_str());
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), second + "/Library");
    paths->SetDiscLibraryVolume((second + "/gone").c_str()); // not there: ignored
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), second + "/Library");
    // A null offer searches the mounted volumes: none.
    paths->SetDiscLibraryVolume(nullptr);
    fs::remove_all(second);
    EXPECT_EQ(path(paths->GetLibraryRootPath(Paths::kDiscLocation)), "");
}

// The last failure names the missing folder and replaces the one before.
TEST_F(Libraries, TheLastFailureIsReplacedByTheNext) {
    install({Paths::kBackgrounds});
    open();
    EXPECT_EQ(folder(Paths::kSounds, Paths::kInstalledLocation), "");
    const Pictorion::FileException* first = Pictorion::LastLibraryFailure();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status(), fileErrInvalidSpec);
    char name[64];
    ASSERT_EQ(first->spec().getName(name, sizeof name), 0);
    EXPECT_STREQ(name, "Sounds");
    EXPECT_EQ(folder(Paths::kMovies, Paths::kInstalledLocation), "");
    ASSERT_TRUE(Pictorion::LastLibraryFailure());
    ASSERT_EQ(Pictorion::LastLibraryFailure()->spec().getName(name, sizeof name), 0);
    EXPECT_STREQ(name, "Movies");
    EXPECT_EQ(folder(Paths::kBackgrounds, Paths::kInstalledLocation), installed("Backgrounds"));
}

} // namespace
