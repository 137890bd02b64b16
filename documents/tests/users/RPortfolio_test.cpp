/*
 * Checks a user's portfolio on a real folder tree: the folders and key of the user, the entries
 * and their saved list, and the opening, deleting and creating of projects, pages and libraries.
 * The fixture installs fakes for the services and the recent documents; start() then prepares the
 * folder layout and makes the portfolio. Tests steer the fakes by setting results before a call
 * and afterwards read what was asked of them. Effects are looked for in the portfolio, on the disk
 * and in the user's preferences. Configuration and bundle contents are put in place before
 * start().
 */
#include "documents/users/RPortfolio.h"

#include "documents/folders/RecentDocuments.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/SavedSlideShows.h"
#include "documents/tests/folders/FoldersFixture.h"

#include "framework/files/FileException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Pictorion::fourCC;
using Pictorion::Paths;
using Pictorion::RPortfolio;
using Pictorion::RPortfolioEntry;
using Pictorion::RPortfolioIterator;

// Documents that load or fail as told, libraries whose files exist or are
// made as told, and pictures refused in the folders the test names.
class FakeServices : public Pictorion::RPortfolioServices {
  public:
    struct Document : Pictorion::RPortfolioDocument {
        explicit Document(FakeServices& owner, std::string path) : owner(owner), path(path) {}
        ~Document() override { ++owner.documentsDeleted; }
        // A load can fail in two ways, by a result other than 0 or by throwing a bare int32_t, and
        // the portfolio answers them differently.
        int32_t LoadSlides(int32_t) override {
            if (owner.throwOnLoad) throw int32_t(owner.throwOnLoad);
            return owner.loadResult;
        }
        void ClearSlides() override { ++cleared; }
        FakeServices& owner;
        std::string path;
        int cleared = 0;
    };
    struct Library : Pictorion::RPortfolioLibrary {
        Library(FakeServices& owner, fileSpec file) : owner(owner), file(file) {}
        bool FileExists() override { return file.isValid() && fileExists(file) == 0; }
        int32_t CreateFile() override {
            if (owner.createResult != 0) return owner.createResult;
            // Leaves an empty file; the stream is a temporary, so the file is closed before
            // returning. It makes no folders, so tests that expect the file create the folder
            // first.
            std::ofstream(file.path()) << "";
            return 0;
        }
        FakeServices& owner;
        fileSpec file;
    };
    struct Page : Pictorion::RUntitledPage {
        explicit Page(fileSpec file) : file(file) {}
        fileSpec GetFile() const override { return file; }
        fileSpec file;
    };

    std::unique_ptr<Pictorion::RPortfolioDocument> MakeDocument(const fileSpec& file) override {
        return std::make_unique<Document>(*this, file.path());
    }
    std::unique_ptr<Pictorion::RPortfolioLibrary>
    MakeLibrary(const fileSpec& file, uint32_t type, int16_t mode, int16_t access) override {
        libraryType = type;
        libraryArgs = {mode, access};
        return std::make_unique<Library>(*this, file);
    }
    std::unique_ptr<Pictorion::RUntitledPage>
    CreateUntitledPageIn(const fileSpec& folder) override {
        // Noted before the refusal, so that folders that were turned down show up in the order of
        // trying as well.
        tried.push_back(folder.path());
        if (refused.count(folder.path())) return nullptr;
        return std::make_unique<Page>(fileSpec(folder, "Untitled.dbx", fileEncodingPOSIX));
    }

    int32_t loadResult = 0;
    int32_t throwOnLoad = 0;
    int32_t createResult = 0;
    int documentsDeleted = 0;
    uint32_t libraryType = 0;
    std::pair<int16_t, int16_t> libraryArgs;
    std::vector<std::string> tried;
    std::set<std::string> refused;
};

class RecordingRecent : public Pictorion::RRecentDocuments {
  public:
    void RemoveUser(const char*) override {}
    void RemoveDocument(const fileSpec& file) override { removed.push_back(file.path()); }
    std::vector<std::string> removed;
};

class PortfolioTest : public FoldersFixture {
  protected:
    void SetUp() override {
        FoldersFixture::SetUp();
        // Both are installed before any portfolio exists. TearDown goes the other way: the
        // portfolio is destroyed while the fakes are still installed, and only then are the
        // earlier ones put back.
        previousServices = Pictorion::SetPortfolioServices(&services);
        previousRecent = Pictorion::SetRecentDocuments(&recent);
    }
    void TearDown() override {
        portfolio.reset();
        Pictorion::SetRecentDocuments(previousRecent);
        Pictorion::SetPortfolioServices(previousServices);
        FoldersFixture::TearDown();
    }
    // The program's start: the folder layout, then the portfolio for the user.
    void start(const char* name = "Ada") {
        // The portfolio is given the paths as a bare pointer, so an earlier portfolio is dropped
        // before open() prepares the layout again.
        portfolio.reset();
        open();
        portfolio = std::make_unique<RPortfolio>(paths.get(), name);
    }
    std::string projects() const { return home("Documents/Daubery/Users/Ada/Slide Shows"); }
    // Puts a file on the disk without telling the portfolio. The folder has to exist already,
    // which it does once the user is set.
    void project(const std::string& name) const {
        std::ofstream(projects() + "/" + name) << "project";
    }
    // The program's own configuration, with its library folders and values.
    void kitConfiguration() {
        std::ifstream in(DAUBERY_KIT_CONFIGURATION, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        configuration(text.str());
    }
    std::vector<std::string> entryNames() const {
        std::vector<std::string> names;
        RPortfolioIterator it;
        while (RPortfolioEntry* entry = portfolio->NextEntry(it))
            names.push_back(entry->GetName());
        return names;
    }
    // A multiset, so the order does not matter but a path saved twice still shows. An item that is
    // not text counts as "?" and makes the comparison fail; a missing list reads as empty.
    std::multiset<std::string> saved() const {
        Pictorion::RUserFile prefs;
        std::multiset<std::string> paths;
        plat::ValueRef array = prefs.CopyUserValue(Pictorion::kSavedSlideShowKey);
        if (array && array->asArray())
            for (const plat::ValueRef& item : *array->asArray())
                paths.insert(item->asUTF8().value_or("?"));
        return paths;
    }
    void setSaved(const std::vector<std::string>& items) const {
        plat::Array array;
        for (const std::string& item : items)
            array.push_back(plat::Value::string(item));
        Pictorion::RUserFile().SetUserValue(plat::Value::array(std::move(array)),
                                            Pictorion::kSavedSlideShowKey);
    }

    FakeServices services;
    RecordingRecent recent;
    Pictorion::RPortfolioServices* previousServices = nullptr;
    Pictorion::RRecentDocuments* previousRecent = nullptr;
    std::unique_ptr<RPortfolio> portfolio;
};

// ---- the user ---------------------------------------------------------------------------

TEST_F(PortfolioTest, SetUserMakesTheFoldersAndListsTheOtherOnes) {
    // Starting without a name gives a portfolio that is already the current one but has no user,
    // so the folders below can be made before SetUser lists them.
    start(nullptr);
    EXPECT_EQ(Pictorion::GetCurrentUser(), portfolio.get());
    EXPECT_FALSE(portfolio->HasUser());
    const std::string ada = home("Documents/Daubery/Users/Ada");
    fs::create_directories(ada + "/Drawings");
    fs::create_directories(ada + "/.hidden");
    // This name is written in decomposed form, a letter and a separate accent; the expected set
    // has the same name precomposed.
    fs::create_directories(ada + "/Zo\x65\xCC\x81");
    portfolio->SetUser("Ada");
    EXPECT_STREQ(portfolio->UserName(), "Ada");
    EXPECT_EQ(portfolio->GetUserKey(), "Ada");
    EXPECT_TRUE(fs::is_directory(ada + "/Pictures"));
    EXPECT_TRUE(fs::is_directory(projects()));
    // Pictures is left out; the others in precomposed form; no hidden folder.
    std::set<std::string> names(portfolio->FolderNames().begin(), portfolio->FolderNames().end());
    EXPECT_EQ(names,
              (std::set<std::string>{"Drawings", "Slide Shows", "Temporary Slides", "Zo\xC3\xA9"}));
    // A folder listed twice would vanish in the set, so the count is checked too: two folders made
    // above and two made by SetUser, with Pictures and the hidden one left out.
    EXPECT_EQ(portfolio->FolderCount(), 4);
}

TEST_F(PortfolioTest, TheKeyIsPrecomposedAndAnEmptyNameIsIgnored) {
    start("Zoe\xCC\x81");
    // The name stays as it was given while the key, and with it the folder, uses the precomposed
    // form, so both spellings lead to one user. Null and empty names leave the user as it was.
    EXPECT_EQ(portfolio->GetUserName(), "Zoe\xCC\x81");
    EXPECT_EQ(portfolio->GetUserKey(), "Zo\xC3\xA9");
    EXPECT_TRUE(fs::is_directory(home("Documents/Daubery/Users/Zo\xC3\xA9/Pictures")));
    portfolio->SetUser("");
    portfolio->SetUser(nullptr);
    EXPECT_EQ(portfolio->GetUserKey(), "Zo\xC3\xA9");
}

TEST_F(PortfolioTest, TheUsersDefaultsAreRegisteredUnderTheNewKey) {
    bundleList("UserDefaults.plist",
               plat::Value::dictionary({{"Greeting", plat::Value::string("hello")}}));
    start("Ada");
    plat::ValueRef greeting = Pictorion::RUserFile().CopyUserValue("Greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->asUTF8(), "hello");
}

TEST_F(PortfolioTest, TheCurrentFolderIsKeptAndTheProjectSizeRead) {
    std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/DBSX.cfg", std::ios::binary);
    std::stringstream text;
    // The line break in front keeps the new section apart from a last line of the fixture that
    // lacks one. The negative size shows that the value comes through as written, without a lower
    // bound.
    text << in.rdbuf() << "\n[PortfolioSettings]\nMaxProjectSize=-7\n";
    configuration(text.str());
    const fileSpec here(tree.folder("here").c_str(), fileEncodingPOSIX);
    ASSERT_EQ(fileSetCurrentDirectory(here), 0);
    start("Ada");
    portfolio->ScanProjects();
    EXPECT_EQ(fs::current_path(), fs::path(here.path()));
    EXPECT_EQ(portfolio->GetMaxProjectSize(), -7);
}

// ---- entries ----------------------------------------------------------------------------

TEST_F(PortfolioTest, EntryNames) {
    struct Case {
        const char* file;
        uint32_t type;
        const char* name;
    };
    // Only the last extension of a user document is cut, so "My.trip.dbp" gives "My.trip"; without
    // one the name stays whole. The file of another type keeps its extension.
    const Case cases[] = {
        {"My.trip.dbp", Pictorion::kUserDocumentType, "My.trip"},
        {"Zoo.dbp", Pictorion::kUserDocumentType, "Zoo"},
        {"plain", Pictorion::kUserDocumentType, "plain"},
        {"Zoo.dbp", fourCC("tBMP"), "Zoo.dbp"},
    };
    for (const Case& c : cases) {
        RPortfolioEntry entry(spec(c.file), c.type);
        EXPECT_EQ(entry.GetName(), c.name) << c.file;
    }
    // Two entries are equal when both name and file are: the constructor used makes no difference,
    // but the case of the name and the folder do.
    EXPECT_EQ(RPortfolioEntry(spec("a.dbp"), Pictorion::kUserDocumentType),
              RPortfolioEntry("a", spec("a.dbp")));
    EXPECT_FALSE(RPortfolioEntry(spec("a.dbp"), Pictorion::kUserDocumentType) ==
                 RPortfolioEntry("A", spec("a.dbp")));
    EXPECT_FALSE(RPortfolioEntry("a", spec("a.dbp")) == RPortfolioEntry("a", spec("b/a.dbp")));
}

TEST_F(PortfolioTest, NewestEntryFirstAndRemovalByIdentity) {
    start("Ada");
    portfolio->ScanProjects();
    portfolio->AddEntry(std::make_unique<RPortfolioEntry>("one", spec("one.dbp")));
    portfolio->AddEntry(std::make_unique<RPortfolioEntry>("two", spec("two.dbp")));
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"two", "one"}));
    // Equal to the second entry but another object. ContainsEntry compares values and finds it;
    // RemoveEntry goes by address, so it returns 1 and removes nothing. The front entry itself is
    // removed with 0.
    RPortfolioEntry lookalike("two", spec("two.dbp"));
    EXPECT_TRUE(portfolio->ContainsEntry(lookalike));
    EXPECT_EQ(portfolio->RemoveEntry(&lookalike), 1);
    RPortfolioIterator it;
    EXPECT_EQ(portfolio->RemoveEntry(portfolio->NextEntry(it)), 0);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(portfolio->EntryCount(), 1);
}

// ---- the projects -----------------------------------------------------------------------

TEST_F(PortfolioTest, TheFolderIsScannedOncePerUser) {
    // Two of the four files count: the extension is matched in either case, while "notes.txt" has
    // the wrong one and ".dbp" has no name in front of it.
    start("Ada");
    project("Trip.DBP");
    project("Zoo.dbp");
    project("notes.txt");
    project(".dbp");
    portfolio->ScanProjects();
    std::vector<std::string> names = entryNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Trip", "Zoo"}));
    EXPECT_EQ(saved(),
              (std::multiset<std::string>{projects() + "/Trip.dbp", projects() + "/Zoo.dbp"}));
    // This flag is what later scans go by: once it is set, only the saved list is read and the
    // folder is not searched again.
    EXPECT_EQ(Pictorion::RUserFile().CopyUserValue(Pictorion::kFolderScannedKey)->asBoolean(),
              true);

    // A file another program puts there later is known only once saved.
    project("Later.dbp");
    portfolio->Rescan();
    EXPECT_EQ(portfolio->EntryCount(), 2);
    Pictorion::AddSavedSlideShow(spec("Documents/Daubery/Users/Ada/Slide Shows/Later.dbp"));
    portfolio->Rescan();
    EXPECT_EQ(portfolio->EntryCount(), 3);
    EXPECT_TRUE(portfolio->ContainsDocument(projects() + "/Later.dbp"));
}

TEST_F(PortfolioTest, SavedSlideShowsAreTakenOnceAndWrittenBackOnce) {
    start("Ada");
    // Marked as scanned, so the entries can come only from the saved list. The test makes none of
    // the files, so a path is taken without looking for its file.
    Pictorion::RUserFile().SetUserValue(plat::Value::boolean(true), Pictorion::kFolderScannedKey);
    const std::string a = projects() + "/A.dbp", b = tree.folder("elsewhere") + "/B.dbp";
    // From the back: the relative path is dropped, the last A is added, B goes in front of it, and
    // the first A is already there. That gives B, A, and the list is written back with the two
    // paths.
    setSaved({a, b, a, "relative/C.dbp"});
    portfolio->ScanProjects();
    // Last to first, each in front; the repeated path counts where it is last.
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(saved(), (std::multiset<std::string>{a, b}));
}

TEST_F(PortfolioTest, AMissingProjectsFolderLeavesNoEntries) {
    start("Ada");
    setSaved({projects() + "/A.dbp"});
    fs::remove_all(projects());
    portfolio->ScanProjects();
    EXPECT_EQ(portfolio->EntryCount(), 0);
}

TEST_F(PortfolioTest, AddProjectFile) {
    start("Ada");
    portfolio->ScanProjects();
    struct Case {
        std::string path;
        bool added;
    };
    // A file is refused for lying outside the projects folder, for its extension, for having no
    // name before it, or for being listed already.
    const Case cases[] = {
        {home("elsewhere/Out.dbp"), false}, {projects() + "/Notes.txt", false},
        {projects() + "/.DBP", false},      {projects() + "/In.DBP", true},
        {projects() + "/In.DBP", false}, // already there
    };
    for (const Case& c : cases) {
        const uint16_t before = portfolio->EntryCount();
        // A refused file gives 0 as well, so only the count tells whether it was added. The last
        // case depends on the one before it having gone in.
        EXPECT_EQ(portfolio->AddProjectFile(fileSpec(c.path.c_str(), fileEncodingPOSIX)), 0);
        EXPECT_EQ(portfolio->EntryCount(), before + (c.added ? 1 : 0)) << c.path;
    }
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"In"}));
    EXPECT_EQ(saved(), (std::multiset<std::string>{projects() + "/In.DBP"}));
}

TEST_F(PortfolioTest, MakeProjectPathIsInTheProjectsFolder) {
    start("Ada");
    EXPECT_STREQ(portfolio->MakeProjectPath("Trip").path(), (projects() + "/Trip.dbp").c_str());
}

TEST_F(PortfolioTest, OpeningAProject) {
    start("Ada");
    RPortfolioEntry entry("A", spec("A.dbp"));
    ASSERT_EQ(portfolio->OpenEntry(&entry), 0);
    auto* first = portfolio->GetDocument();
    ASSERT_NE(first, nullptr);
    // A failing load, or one that throws, keeps the open slide show.
    services.loadResult = 3;
    // A result other than 0 becomes -1 whatever its value, here 3, while a thrown number is
    // returned as it is. loadResult goes back to 0 in between so that only the throw is at work.
    EXPECT_EQ(portfolio->OpenEntry(&entry), -1);
    services.loadResult = 0;
    services.throwOnLoad = -39;
    EXPECT_EQ(portfolio->OpenEntry(&entry), -39);
    EXPECT_EQ(portfolio->GetDocument(), first);
    EXPECT_EQ(portfolio->OpenEntry(nullptr), -1);
    // Closing clears its slides and keeps it aside.
    portfolio->CloseDocument();
    EXPECT_EQ(portfolio->GetDocument(), nullptr);
    EXPECT_EQ(portfolio->GetClosedDocument(), first);
    EXPECT_EQ(static_cast<FakeServices::Document*>(first)->cleared, 1);
    // Setting null makes the portfolio let go without deleting, so the test owns the document and
    // deletes it. The order matters: the other way round the portfolio would hold a dangling
    // pointer.
    portfolio->SetClosedDocument(nullptr);
    delete first;
}

TEST_F(PortfolioTest, DeletingAProject) {
    start("Ada");
    project("A.dbp");
    portfolio->ScanProjects();
    RPortfolioIterator it;
    RPortfolioEntry* entry = portfolio->NextEntry(it);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(portfolio->DeleteEntry(entry), 0);
    EXPECT_FALSE(fs::exists(projects() + "/A.dbp"));
    EXPECT_EQ(recent.removed, (std::vector<std::string>{projects() + "/A.dbp"}));
    EXPECT_TRUE(saved().empty());
    // The entry stays for the caller to remove; a second deletion finds no file.
    EXPECT_EQ(portfolio->EntryCount(), 1);
    // The pointer is still good because the entry was not removed. A file that is gone and a null
    // entry both give 1.
    EXPECT_EQ(portfolio->DeleteEntry(entry), 1);
    EXPECT_EQ(portfolio->DeleteEntry(nullptr), 1);
}

// ---- pictures and libraries ---------------------------------------------------------------

TEST_F(PortfolioTest, UntitledPagesFallBackOverFoldersThatCannotBeUsed) {
    start("Ada");
    const std::string pictures = home("Documents/Daubery/Users/Ada/Pictures");
    const std::string templates = home(".local/share/daubery/Templates");
    const std::string temporary = home(".cache/daubery/Temporary Items");
    const std::string gone = home("gone");
    fs::create_directories(templates);
    fs::create_directories(temporary);
    struct Case {
        const char* what;
        std::string remembered; // the remembered picture folder
        std::set<std::string> refused;
        bool templatesMissing;
        std::vector<std::string> tried;
        bool made;
    };
    // The portfolio asks only for folders that exist: a missing remembered folder gives way to the
    // templates', and that to the temporary one. A refusal is another matter and leads to one more
    // try, in the pictures folder, even if that is the folder just refused; hence pictures twice
    // in the last case.
    const Case cases[] = {
        {"the remembered folder", pictures, {}, false, {pictures}, true},
        {"a missing folder gives the templates'", gone, {}, false, {templates}, true},
        {"then the temporary one", gone, {}, true, {temporary}, true},
        {"a failure there retries the pictures folder",
         home("elsewhere"),
         {home("elsewhere")},
         false,
         {home("elsewhere"), pictures},
         true},
        {"the pictures folder failing twice ends it",
         pictures,
         {pictures},
         false,
         {pictures, pictures},
         false},
    };
    // This folder must exist, otherwise its case would fall back to the templates and never reach
    // the refusal.
    fs::create_directories(home("elsewhere"));
    for (const Case& c : cases) {
        if (c.templatesMissing)
            fs::remove_all(templates);
        else
            fs::create_directories(templates);
        ASSERT_TRUE(paths->SetNavigationPath(Paths::kEaselSaveDocumentPath,
                                             fileSpec(c.remembered.c_str(), fileEncodingPOSIX)));
        services.tried.clear();
        services.refused = c.refused;
        std::unique_ptr<Pictorion::RUntitledPage> page = portfolio->CreateUntitledPage();
        EXPECT_EQ(page != nullptr, c.made) << c.what;
        EXPECT_EQ(services.tried, c.tried) << c.what;
    }
    // The retry remembered the pictures folder.
    EXPECT_EQ(navigation(Paths::kEaselSaveDocumentPath), pictures);
    services.refused.clear();
    std::string name;
    portfolio->MakeUntitledPageName(&name);
    EXPECT_EQ(name, "Untitled.dbx");
}

TEST_F(PortfolioTest, TheStandInPictureIsAFreeNameInTheUsersPictures) {
    bundleStrings({{"PaintMode.DefaultPageName", "My Picture"}});
    // Null brings in the built-in services in place of the fakes; TearDown still restores what was
    // there before the test.
    Pictorion::SetPortfolioServices(nullptr);
    start("Ada");
    const std::string pictures = home("Documents/Daubery/Users/Ada/Pictures");
    // The default name is taken, so another has to be chosen that still begins with it and ends in
    // ".dbx"; which one is left open.
    std::ofstream(pictures + "/My Picture.dbx") << "taken";
    std::unique_ptr<Pictorion::RUntitledPage> page = portfolio->CreateUntitledPage();
    ASSERT_TRUE(page);
    const fs::path file = page->GetFile().path();
    EXPECT_EQ(file.parent_path(), fs::path(pictures));
    EXPECT_EQ(file.extension(), ".dbx");
    EXPECT_NE(file.filename(), "My Picture.dbx");
    EXPECT_EQ(file.filename().string().rfind("My Picture", 0), 0u);
    // Nothing opens slide shows or libraries yet.
    RPortfolioEntry entry("A", spec("A.dbp"));
    EXPECT_EQ(portfolio->OpenEntry(&entry), -1);
    EXPECT_THROW(portfolio->OpenLibrary(fourCC("tBMP")), Pictorion::FileException);
}

TEST_F(PortfolioTest, LibrariesOfOtherTypesAreNamedByTheirCode) {
    kitConfiguration();
    start("Ada");
    const fileSpec root = paths->GetLibraryRootPath(Paths::kUserLocation);
    ASSERT_TRUE(root.isValid());
    fs::create_directories(root.path());
    std::unique_ptr<Pictorion::RPortfolioLibrary> library = portfolio->OpenLibrary(fourCC("tTXT"));
    ASSERT_TRUE(library);
    EXPECT_EQ(services.libraryType, fourCC("tTXT"));
    EXPECT_EQ(services.libraryArgs, (std::pair<int16_t, int16_t>(0, 1)));
    EXPECT_TRUE(fs::exists(std::string(root.path()) + "/tTXT.dlb"));
    // Bytes that are no printable letters become full stops.
    portfolio->OpenLibrary(0x01414243);
    // The byte 0x01 cannot be printed and becomes the full stop, while 0x41, 0x42 and 0x43 are A,
    // B and C; the extension follows.
    EXPECT_TRUE(fs::exists(std::string(root.path()) + "/.ABC.dlb"));
    char untitled[256];
    portfolio->GetUntitledProjectName(untitled);
    EXPECT_STREQ(untitled, "My Slide Show");
}

// The backgrounds are a library file inside the user's backgrounds folder,
// never the folder itself; it is made empty the first time.
TEST_F(PortfolioTest, TheBackgroundsLibraryIsAFileInTheUsersBackgroundsFolder) {
    kitConfiguration();
    start("Ada");
    const fileSpec folder = portfolio->GetLibraryFolder(fourCC("tBMP"));
    const fileSpec file = portfolio->GetLibraryFile(fourCC("tBMP"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(file.isValid());
    // The file has to be the layout's default item for backgrounds, for which compare gives 0, and
    // its parent has to be the folder.
    EXPECT_EQ(
        file.compare(paths->GetLibraryDefaultItemPath(Paths::kBackgrounds, Paths::kUserLocation)),
        0);
    EXPECT_EQ(fs::path(file.path()).parent_path(), fs::path(folder.path()));
    EXPECT_EQ(fs::path(file.path()).extension(), ".dlb");
    fs::create_directories(folder.path());
    ASSERT_TRUE(portfolio->OpenLibrary(fourCC("tBMP")));
    EXPECT_TRUE(fs::is_regular_file(file.path()));
}

TEST_F(PortfolioTest, ALibraryFileThatCannotBeMadeThrows) {
    kitConfiguration();
    start("Ada");
    // The fake returns this before touching the disk, so no library root is needed. The exception
    // must carry the same number, not a general one.
    services.createResult = -5000;
    try {
        portfolio->OpenLibrary(fourCC("tTXT"));
        FAIL() << "no exception";
    } catch (const Pictorion::FileException& e) {
        EXPECT_EQ(e.status(), -5000);
    }
    EXPECT_EQ(portfolio->GetLibraryFolder(fourCC("tBMP"))
                  .compare(paths->GetLibraryLocationPath(Paths::kBackgrounds, Paths::kUserLocation,
                                                         false)),
              0);
}

} // namespace
