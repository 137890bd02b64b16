/*
 * Checks where Paths puts a user's folders, using a temporary home and comparing both the answers
 * and what is really on disk. A test first sets the configuration text if it needs its own, then
 * open() makes paths for the layout with or without log-in, logIn() makes the folders, and
 * navigation() gives the path for a number. Chosen folders are kept in the preference stores, so
 * tests about a later session reset paths, call restart() and open again, in that order. The later
 * tests cover listing users, deleting a user's folder, and panel values that outlive a session.
 */
#include "documents/folders/EnumPath.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/prefs/RPanelPrefs.h"
#include "documents/tests/folders/FoldersFixture.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Pictorion::Paths;
using N = Pictorion::Paths::NavigationID;

class PathsTest : public FoldersFixture {};

TEST_F(PathsTest, EveryNavigationFolderWithLogIn) {
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    const std::string root = home("Documents/Daubery");
    const std::string ada = root + "/Users/Ada";
    const std::string support = home(".local/share/daubery");
    // The position in the table is the navigation number, so an entry out of place shifts all that
    // follow.
    const std::string expected[Paths::kNavigationCount] = {
        root,                              // RootFolderPath
        root + "/Users",                   // UsersPath
        ada,                               // UserPath
        ada,                               // DBXDocumentsPath: the user's folder
        ada + "/Pictures",                 // EaselDocumentsPath
        ada + "/Slide Shows",              // PickerDocumentsPath
        ada + "/Temporary Slides",         // TemporarySlidesPath
        ada + "/Pictures",                 ada + "/Pictures",
        ada + "/Slide Shows",              ada + "/Slide Shows",
        support + "/Idea Machine/Ideas.dbx", // OpenIdeaMachinePath
        home("Pictures"),                  home("Pictures"),
        home("Videos"),                    home("Videos"),
        home("Music"),                     // ImportSoundPath
        home("Pictures"),                  // 17 reads the key of 12
        root + "/Shared",                  // 18 follows the configured value
        root,                              // UserDocumentsPath
        support + "/Templates",            // UserTemplatePath
        support + "/Support",              // UserSupportPath
        home(".cache/daubery/Temporary Items"),
        home("Music"),                     home("Videos"),
    };
    for (int32_t id = 0; id < Paths::kNavigationCount; ++id)
        EXPECT_EQ(navigation(N(id)), expected[id]) << id;
    // The folders up to 10 are made; the idea machine's folder, not its item.
    for (int32_t id = 0; id <= Paths::kPickerSaveDocumentPath; ++id)
        EXPECT_TRUE(fs::is_directory(expected[id])) << id;
    // For the idea machine the path names a file. Logging in makes the folder around it and leaves
    // the file to others.
    EXPECT_TRUE(fs::is_directory(support + "/Idea Machine"));
    EXPECT_FALSE(fs::exists(expected[Paths::kOpenIdeaMachinePath]));
    EXPECT_TRUE(fs::is_directory(expected[Paths::kUserSupportPath]));
    // The home's own Pictures folder is answered for several numbers, yet logging in does not make
    // it.
    EXPECT_FALSE(fs::exists(home("Pictures")));

    char name[64];
    paths->GetNavigationFolderName(Paths::kUserPath, name, sizeof name);
    EXPECT_STREQ(name, "Ada");
    // compare() gives 0 for equal specs.
    EXPECT_EQ(paths->GetBundleItemPath(Paths::kApplicationResourcesPath).compare(
                  fileSpec(resources.c_str(), fileEncodingPOSIX)),
              0);
    // A bundle item that does not exist is answered and never made.
    EXPECT_EQ(std::string(paths->GetBundleItemPath(Paths::kDataPath).path()), resources + "/Data");
    EXPECT_FALSE(fs::exists(resources + "/Data"));
    // Unlike the data folder above, this item answers with an invalid spec.
    EXPECT_FALSE(paths->GetBundleItemPath(Paths::kSoundTransitionsFilePath).isValid());
}

TEST_F(PathsTest, EveryNavigationFolderWithoutLogIn) {
    // The argument chooses the layout without log-in, which reads its own section. A user name is
    // still set below, but it takes no part in the paths: UserPath is the root folder itself, and
    // temporary slides go below the temporary folder.
    open(true);
    EXPECT_STREQ(paths->SectionName(), "LoginlessDirectoryOrganization");
    ASSERT_EQ(logIn("Ada"), 0);
    const std::string root = home("Documents/Daubery");
    const std::string support = home(".local/share/daubery");
    const std::string tmp = home(".cache/daubery/Temporary Items");
    const std::string expected[Paths::kNavigationCount] = {
        root, root + "/Users", root, root, root + "/Pictures", root + "/Slide Shows",
        tmp + "/Slides", root + "/Pictures", root + "/Pictures", root + "/Slide Shows",
        root + "/Slide Shows", support + "/Idea Machine/Ideas.dbx", home("Pictures"),
        home("Pictures"), home("Videos"), home("Videos"), home("Music"), home("Pictures"),
        root, root, support + "/Templates", support + "/Support", tmp, home("Music"),
        home("Videos"),
    };
    for (int32_t id = 0; id < Paths::kNavigationCount; ++id)
        EXPECT_EQ(navigation(N(id)), expected[id]) << id;
    // Logging in succeeded, yet no folder was made for Ada.
    EXPECT_FALSE(fs::exists(root + "/Users/Ada"));
}

TEST_F(PathsTest, TheProgramsOwnLayoutStaysInTheHome) {
    std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be read leaves the text empty. Stopping here keeps the checks below from
    // running on an empty configuration.
    ASSERT_FALSE(text.str().empty());
    configuration(text.str());
    // The layout without log-in comes last on purpose: the check after the loop still uses it and
    // expects the root folder, and only the next open() brings back a folder for each user.
    for (bool loginless : {false, true}) {
        open(loginless);
        ASSERT_EQ(logIn("Ada"), 0) << loginless;
        for (int32_t id = 0; id < Paths::kNavigationCount; ++id) {
            const std::string path = navigation(N(id));
            // rfind with position 0 asks whether the path begins with the home. The added slash
            // keeps a neighbour such as "/tmp/home2" from passing for "/tmp/home".
            EXPECT_EQ(path.rfind(home() + "/", 0), 0u) << id << " " << path << " " << loginless;
        }
        EXPECT_TRUE(fs::is_directory(navigation(Paths::kEaselDocumentsPath)));
        EXPECT_TRUE(fs::is_directory(navigation(Paths::kPickerDocumentsPath)));
    }
    EXPECT_EQ(navigation(Paths::kUserPath), home("Documents/Daubery"));
    open();
    logIn("Ada");
    EXPECT_EQ(navigation(Paths::kUserPath), home("Documents/Daubery/Artists/Ada"));
}

TEST_F(PathsTest, WithoutItsSectionEverythingIsTheDocumentsFolder) {
    // The text has the section for log-in only, while open(true) reads the other one, so
    // "/elsewhere" must not show up in an answer.
    configuration("[DirectoryOrganization]\nRootFolderPath=/elsewhere\n");
    open(true);
    ASSERT_EQ(logIn("Ada"), 0);
    for (int32_t id = 0; id < Paths::kNavigationCount; ++id) {
        if (id == Paths::kOpenIdeaMachinePath || id == Paths::kUserSupportPath) continue;
        EXPECT_EQ(navigation(N(id)), home("Documents")) << id;
    }
    // The support items go to the application support folder itself.
    EXPECT_EQ(navigation(Paths::kUserSupportPath), home(".local/share/daubery"));
}

TEST_F(PathsTest, TheUsersFolderDefaultsToTheDocumentsFolder) {
    // There is no RootFolderPath here. The users' folder then lies in Documents, not under the
    // configured "/any/where", and the relative "Art" goes below Ada's own folder.
    configuration("[DirectoryOrganization]\nUsersPath=/any/where/Users\nEaselDocumentsPath=Art\n");
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    EXPECT_EQ(navigation(Paths::kUsersPath), home("Documents/Users"));
    EXPECT_EQ(navigation(Paths::kUserPath), home("Documents/Users/Ada"));
    EXPECT_EQ(navigation(Paths::kEaselDocumentsPath), home("Documents/Users/Ada/Art"));
    EXPECT_TRUE(fs::is_directory(home("Documents/Users/Ada/Art")));
    // The configured place must not be made on the way either.
    EXPECT_FALSE(fs::exists("/any"));
}

TEST_F(PathsTest, PairsShareTheirKey) {
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    const fileSpec chosen(tree.folder("Chosen").c_str(), fileEncodingPOSIX);
    // One number of each pair is set and the other is read after reopening: 12 with 17, and 18
    // beside 3.
    EXPECT_TRUE(paths->SetNavigationPath(Paths::kImportPicturePath, chosen));
    EXPECT_TRUE(paths->SetNavigationPath(Paths::kDBXDocumentsPathAgain, chosen));
    // A new object has to read the stored choice, so the answers below do not come from what the
    // first one had cached.
    open();
    logIn("Ada");
    EXPECT_EQ(navigation(Paths::kImportPicturePathAgain), home("Chosen"));
    EXPECT_EQ(navigation(Paths::kImportPicturePath), home("Chosen"));
    EXPECT_EQ(navigation(Paths::kDBXDocumentsPathAgain), home("Chosen"));
    // 3 is the user's folder whatever 18 remembers.
    EXPECT_EQ(navigation(Paths::kDBXDocumentsPath), home("Documents/Daubery/Users/Ada"));
}

TEST_F(PathsTest, RememberedFoldersFromFourOnAcrossARestart) {
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    const fileSpec chosen(tree.folder("Chosen").c_str(), fileEncodingPOSIX);
    for (int32_t id = 0; id < Paths::kNavigationCount; ++id) {
        const std::string before = navigation(N(id));
        // The numbers 0 to 3 follow from the layout and cannot be chosen. The call must return
        // false for them and leave the answer as it was; from 4 on it returns true.
        EXPECT_EQ(paths->SetNavigationPath(N(id), chosen), id >= 4) << id;
        if (id < 4) {
            EXPECT_EQ(navigation(N(id)), before) << id;
        }
    }
    // The object is closed before the stores are made again, as at the end of a real session.
    paths.reset();
    restart();
    open();
    logIn("Ada");
    for (int32_t id = 4; id < Paths::kNavigationCount; ++id) {
        // The support items are no remembered folders.
        if (id == Paths::kOpenIdeaMachinePath || id == Paths::kUserSupportPath) continue;
        EXPECT_EQ(navigation(N(id)), home("Chosen")) << id;
    }
    EXPECT_EQ(navigation(Paths::kUserPath), home("Documents/Daubery/Users/Ada"));
    // Remembered for Ada only.
    logIn("Bob");
    // Bob chose nothing, so he gets the defaults, in his own folder where the layout has one.
    EXPECT_EQ(navigation(Paths::kExportMoviePath), home("Videos"));
    EXPECT_EQ(navigation(Paths::kEaselDocumentsPath), home("Documents/Daubery/Users/Bob/Pictures"));
}

TEST_F(PathsTest, ADeletedFolderIsMadeAgainAtItsDefault) {
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    const std::string pictures = home("Documents/Daubery/Users/Ada/Pictures");
    const fileSpec chosen(tree.folder("Chosen").c_str(), fileEncodingPOSIX);
    paths->SetNavigationPath(Paths::kEaselDocumentsPath, chosen);
    // Both the chosen folder and the default one are removed, so the folder found at the end must
    // have been made by CreateFolders.
    fs::remove_all(home("Chosen"));
    fs::remove_all(pictures);
    // Without creation the cached answer stays.
    EXPECT_EQ(navigation(Paths::kEaselDocumentsPath), home("Chosen"));
    // CreateFolders looks at the disk again: it gives up the lost choice, returns to the default
    // and makes that. The chosen folder is not made again.
    EXPECT_EQ(paths->CreateFolders(), 0);
    EXPECT_EQ(navigation(Paths::kEaselDocumentsPath), pictures);
    EXPECT_TRUE(fs::is_directory(pictures));
    EXPECT_FALSE(fs::exists(home("Chosen")));
}

TEST_F(PathsTest, AFolderThatCannotBeMadeStopsTheWalk) {
    open();
    // With a plain file at the root folder's place no directory can be made there, so logging in
    // has to return an error.
    tree.write("Documents/Daubery", "a file where the root folder goes");
    EXPECT_NE(logIn("Ada"), 0);
}

TEST_F(PathsTest, UserNamesThatAreNoFolderNamesGetNoFolder) {
    open();
    // As folder names these would climb out of the users' folder, be hidden, or reach into a
    // subfolder. UserPath falls back to Documents instead.
    for (const char* name : {"..", ".x", "a/b"}) {
        logIn(name);
        EXPECT_EQ(navigation(Paths::kUserPath), home("Documents")) << name;
    }
    EXPECT_FALSE(fs::exists(home("Documents/Daubery/x")));
    EXPECT_FALSE(fs::exists(home("Documents/Daubery/Users/a")));
    // An iterator equal to the default one is at its end, so the users' folder exists and is
    // empty.
    EXPECT_EQ(fs::directory_iterator(home("Documents/Daubery/Users")), fs::directory_iterator());
}

TEST_F(PathsTest, TheInstalledLibrariesAnswerIsKeptOnClose) {
    open();
    // Closing paths stores the answer; the stores are then made again, so the value read below is
    // the one that was kept.
    paths.reset();
    restart();
    EXPECT_EQ(Pictorion::RUserFile::CopyAppValue(Pictorion::kLibrariesInstalledKey)->asBoolean(),
              false);
}

TEST_F(PathsTest, PascalStrings) {
    char text[301];
    std::string long300(300, 'q');
    // 301 bytes take the closing zero along.
    std::memcpy(text, long300.c_str(), 301);
    EXPECT_EQ(Paths::CopyCStringToPascal(text), text);
    // The conversion works in place: the length goes into the first byte and the text moves up by
    // one. It stops at 254 characters, so of the 300 here 46 are lost.
    EXPECT_EQ(uint8_t(text[0]), 254);
    EXPECT_EQ(std::string(text + 1, 254), std::string(254, 'q'));
    // The array has four bytes. The length byte takes the room of the closing zero, so the result
    // is no longer a C string and is compared by length.
    char shortText[] = "abc";
    Paths::CopyCStringToPascal(shortText);
    EXPECT_EQ(shortText[0], 3);
    EXPECT_EQ(std::string(shortText + 1, 3), "abc");
    EXPECT_EQ(Paths::CopyCStringToPascal(nullptr), nullptr);
}

TEST_F(PathsTest, TheUsersAreListed) {
    open();
    logIn("Ada");
    logIn("Zo\xC3\xA9");
    // Two entries that are no users: a hidden folder, which neither listing shows, and a file,
    // which only kEverything shows.
    tree.folder("Documents/Daubery/Users/.hidden");
    tree.write("Documents/Daubery/Users/notes.txt", "");
    Pictorion::EnumPath listing;
    char** names = listing.Enumerate(paths->GetNavigationPath(Paths::kUsersPath),
                                     Pictorion::EnumPath::kFolders);
    ASSERT_TRUE(names);
    std::vector<std::string> found(names, names + listing.Count());
    // The listing promises no order here, so the names are sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Ada", "Zo\xC3\xA9"}));
    // Count() belongs to the latest listing, so the names are freed before Enumerate runs again
    // and changes it.
    Pictorion::EnumPath::FreeNames(names, listing.Count());
    names = listing.Enumerate(paths->GetNavigationPath(Paths::kUsersPath),
                              Pictorion::EnumPath::kEverything);
    found.assign(names, names + listing.Count());
    EXPECT_EQ(found.size(), 3u); // notes.txt and the two users
    Pictorion::EnumPath::FreeNames(names, listing.Count());
    // An invalid folder gives a count of 0, and the result is still handed to FreeNames.
    names = listing.Enumerate(fileSpec(), Pictorion::EnumPath::kFolders);
    EXPECT_EQ(listing.Count(), 0);
    Pictorion::EnumPath::FreeNames(names, listing.Count());
}

// ---- deleting a user's folder ------------------------------------------------------------------

class RecordingRecent : public Pictorion::RRecentDocuments {
  public:
    // Notes the name instead of removing anything, so a test can see whether and for whom the call
    // came.
    void RemoveUser(const char* name) override { removed.push_back(name); }
    std::vector<std::string> removed;
};

// Bob and Ada both have folders, and Ada, logged in last, is the current user. Bob can therefore
// be deleted while somebody else is working.
class DeleteUserTest : public PathsTest {
  protected:
    void SetUp() override {
        PathsTest::SetUp();
        // The recorder is a member of this fixture, so the former object is kept and put back in
        // TearDown before the recorder ends.
        previousRecent = Pictorion::SetRecentDocuments(&recent);
        open();
        logIn("Bob");
        logIn("Ada");
        users = home("Documents/Daubery/Users");
        // Lies outside the users' folder. If a deletion followed a link, this file would be gone.
        tree.write("outside/keep.txt", "keep");
    }
    void TearDown() override {
        Pictorion::SetRecentDocuments(previousRecent);
        PathsTest::TearDown();
    }
    std::string users;
    RecordingRecent recent;
    Pictorion::RRecentDocuments* previousRecent = nullptr;
};

TEST_F(DeleteUserTest, Refusals) {
    fs::create_directory_symlink(home("outside"), users + "/Eve");
    tree.write("Documents/Daubery/Users/plain", "a file");
    // No name at all gives 1. A name that is no folder name, or whose entry is a link, a file or
    // missing, gives -50.
    struct Case {
        const char* name;
        int32_t code;
    };
    const Case cases[] = {
        {nullptr, 1}, {"..", -50}, {"a/b", -50}, {".x", -50}, {"", -50},
        {"Eve", -50}, // an entry that links outside
        {"plain", -50}, {"Nobody", -50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths->DeleteUserFolder(c.name), c.code) << (c.name ? c.name : "null");
    EXPECT_TRUE(fs::is_symlink(users + "/Eve"));
    EXPECT_TRUE(fs::exists(home("outside/keep.txt")));
    EXPECT_TRUE(fs::is_directory(users + "/Bob"));
    // A refused deletion must not touch the recent lists either.
    EXPECT_TRUE(recent.removed.empty());
    // Without a current user even Bob, who could be deleted, is refused with 1. The fixture's user
    // is put back afterwards.
    Pictorion::SetCurrentUser(nullptr);
    EXPECT_EQ(paths->DeleteUserFolder("Bob"), 1);
    Pictorion::SetCurrentUser(&user);
}

TEST_F(DeleteUserTest, AFolderHoldingALinkOutside) {
    // One link to a folder and one to a file, at different depths. Both must go as links while
    // their targets stay.
    fs::create_directory_symlink(home("outside"), users + "/Bob/Pictures/trip");
    fs::create_symlink(home("outside/keep.txt"), users + "/Bob/note");
    EXPECT_EQ(paths->DeleteUserFolder("Bob"), 0);
    // symlink_status does not follow links, so a dangling link left under this name would be
    // noticed as well.
    EXPECT_FALSE(fs::exists(fs::symlink_status(users + "/Bob")));
    EXPECT_EQ(plat::testing::readText(home("outside/keep.txt")), "keep");
    EXPECT_EQ(recent.removed, (std::vector<std::string>{"Bob"}));
    // Ada is still the one logged in, with her folders.
    EXPECT_EQ(user.name, "Ada");
    EXPECT_EQ(navigation(Paths::kUserPath), users + "/Ada");
    EXPECT_TRUE(fs::is_directory(users + "/Ada/Pictures"));
}

TEST_F(DeleteUserTest, ADecomposedNameFindsTheComposedFolder) {
    logIn("Zo\xC3\xA9");
    logIn("Ada");
    // "e" followed by the combining acute accent CC 81 is the same letter as the single character
    // C3 A9, though the bytes differ. The folder was made with the second form and has to be found
    // by the first.
    EXPECT_EQ(paths->DeleteUserFolder("Zoe\xCC\x81"), 0);
    EXPECT_FALSE(fs::exists(users + "/Zo\xC3\xA9"));
}

// ---- what a user's session leaves for the next ---------------------------------------------

struct PencilSaveData {
    int16_t values[3];
};

TEST_F(PathsTest, PanelValuesAndARememberedFolderSurviveARestart) {
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    const fileSpec chosen(tree.folder("Holiday").c_str(), fileEncodingPOSIX);
    ASSERT_TRUE(paths->SetNavigationPath(Paths::kImportPicturePath, chosen));
    {
        Pictorion::RPanelPrefsTmpl<PencilSaveData> pencil("PencilPanel");
        // Values are written through this pointer into the object's own data, and Save() stores
        // them. The third one is left alone, which is why it reads -1 after the restart.
        int16_t* values = pencil.GetValues();
        values[0] = 2;
        values[1] = 18458;
        pencil.Save();
    }
    // The program ends; its stores are made again by the next start.
    paths.reset();
    restart();
    EXPECT_TRUE(fs::exists(tree.root() / ".config/daubery/org.daubery.Daubery.plist"));
    // Clears the name so that the log-in below starts from nobody, as in a newly started program.
    user.name.clear();
    open();
    ASSERT_EQ(logIn("Ada"), 0);
    EXPECT_EQ(navigation(Paths::kImportPicturePath), home("Holiday"));
    Pictorion::RPanelPrefsTmpl<PencilSaveData> pencil("PencilPanel");
    EXPECT_EQ(pencil.GetValues()[0], 2);
    EXPECT_EQ(pencil.GetValues()[1], 18458);
    EXPECT_EQ(pencil.GetValues()[2], -1);
}

} // namespace
