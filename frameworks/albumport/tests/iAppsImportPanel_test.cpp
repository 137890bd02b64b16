// The panel base, its model controller and the functions the program calls,
// over the tests' own import panel registered directly (its scripted window
// ends each run as its "TestAnswer" option says).

#include "frameworks/albumport/iAppsImport.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"

#include "frameworks/albumport/tests/LibraryFixture.h"

#include "platform/core/foundation/Exception.h"
#include "platform/fs/FileSystem.h"

// Drives the panel functions, the model controller behind a panel and the comparison of folders.
// The fixture fills the panel registry before each of its tests and clears it afterwards, and a
// panel is then made by class name. Its options begin with the bundle's defaults, are replaced by
// merging a given set over those defaults, and are stored for the next panel when a run ends with
// OK. The model reports changes to its window controller, for which a counting one is put in. The
// model and folder tests build their objects directly and need no registry.
extern "C" int AlbumportRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi);

namespace library_test {
namespace {

// The name under which the panel class is registered; its stored options are found under the same
// name with "Options" added.
const CFStringRef kPanelName = plat::makeString("TestImportPanel");

// Gives each test a freshly filled registry and disposes of the one panel made by makePanel. A
// test that makes a second panel has to dispose of that one itself.
class PanelTest : public LibraryFixture {
  protected:
    // Null until makePanel is called. TearDown passes it on either way, as disposing of no panel
    // is allowed.
    iAppsImportPanelRef panel = nullptr;

    void SetUp() override {
        LibraryFixture::SetUp();
        iAppsPanelRegistry::shared().clear();
        // Answers 0 on success. Without this step the class name would be unknown and
        // iAppsImportPanelNew would give null.
        ASSERT_EQ(AlbumportRegisterPanels(&iAppsPanelRegistry::shared(), kAlbumportPanelABI), 0);
    }
    void TearDown() override {
        // The reverse of SetUp: the panel goes first, while the registry and the library fixture
        // are still in place.
        iAppsImportPanelDispose(panel);
        iAppsPanelRegistry::shared().clear();
        LibraryFixture::TearDown();
    }
    void makePanel() {
        panel = iAppsImportPanelNew(kPanelName);
        ASSERT_TRUE(panel);
    }
    // The reference handed out by the functions is the address of the panel object, so the cast
    // back reaches methods the functions do not offer, such as modelController and bundleID.
    iAppsImportPanelBase* base() { return reinterpret_cast<iAppsImportPanelBase*>(panel); }
    // Asks the panel for its options at each call, because setting options may replace the
    // dictionary. Gives null when there are no options or the key is missing.
    ValueRef option(const char* key) {
        CFDictionaryRef options = iAppsImportPanelOptions(panel);
        return options ? options->get(key) : nullptr;
    }
};

TEST_F(PanelTest, OptionsAreMergedOverTheBundleDefaultsOnly) {
    makePanel();
    // The 50 comes from DefaultOptions.plist in the bundle, before any options are set.
    EXPECT_EQ(option("Volume")->asInteger(), 50);
    EXPECT_EQ(iAppsImportPanelSetOptions(panel, dict({{"Volume", num(80)}, {"Extra", str("x")}})),
              noErr);
    EXPECT_EQ(option("Volume")->asInteger(), 80);
    // A second partial set starts again from the defaults.
    EXPECT_EQ(iAppsImportPanelSetOptions(panel, dict({{"FadeIn", flag(false)}})), noErr);
    EXPECT_EQ(option("Volume")->asInteger(), 50);
    // The defaults have no such key, so it vanishes together with the set that brought it.
    EXPECT_FALSE(option("Extra"));
    EXPECT_EQ(option("FadeIn")->asBoolean(), false);
    // None: the defaults themselves.
    EXPECT_EQ(iAppsImportPanelSetOptions(panel, nullptr), noErr);
    EXPECT_EQ(option("FadeIn")->asBoolean(), true);
}

TEST_F(PanelTest, MissingDefaultOptionsFailWithoutAStatusAndKeepTheOptions) {
    makePanel();
    // 7 differs from the default of 50, so the last check can tell options that were kept from
    // options that were reset.
    ASSERT_EQ(iAppsImportPanelSetOptions(panel, dict({{"Volume", num(7)}})), noErr);
    // The defaults are read from the bundle at each set, not just when the panel is made, so
    // removing the file now is enough to make the next set fail.
    fs::remove(bundle / "Contents/Resources/DefaultOptions.plist");
    try {
        // Called on the object itself to see the exception, which the function further down turns
        // into -1.
        base()->setOptions(dict({{"Volume", num(9)}}));
        ADD_FAILURE() << "no assertion";
    } catch (const plat::Exception& failure) {
        EXPECT_EQ(failure.reason(),
                  "Invalid parameter not satisfying: [defaultOptions isKindOfClass:[NSDictionary "
                  "class]]");
    }
    // Through the function: a failure without a status is no success.
    EXPECT_EQ(iAppsImportPanelSetOptions(panel, dict({{"Volume", num(9)}})), -1);
    EXPECT_EQ(option("Volume")->asInteger(), 7);
}

TEST_F(PanelTest, ARunEndingWithOKHandsBackTheSongAndStoresTheOptions) {
    writeText(music / "Songs/hum.wav", "hum");
    makePanel();
    // 90 is neither the default 50 nor the 10 of the cancelled run below, so each later reading of
    // the volume shows which set it came from.
    ASSERT_EQ(iAppsImportPanelSetOptions(panel, dict({{"Volume", num(90)}})), noErr);
    // Before a run has been confirmed the answer is null, not an empty array.
    EXPECT_EQ(iAppsImportPanelCopyURLs(panel), nullptr);
    EXPECT_EQ(iAppsImportPanelCopyFilenames(panel), nullptr);
    // A run answers 1 for OK and 0 for Cancel.
    EXPECT_EQ(iAppsImportPanelRunModalForTypes(panel, arr({str("wav")})), 1);
    auto urls = iAppsImportPanelCopyURLs(panel);
    ASSERT_TRUE(urls);
    ASSERT_EQ(urls->size(), 1u);
    EXPECT_EQ(fs::path((*urls)[0]->path()).lexically_normal(),
              (music / "Songs/hum.wav").lexically_normal());
    auto names = iAppsImportPanelCopyFilenames(panel);
    ASSERT_TRUE(names);
    // The file names are full paths, the same as those of the URLs, and not just last components.
    EXPECT_EQ(iApps::textOf(names->at(0)), (*urls)[0]->path());
    // On OK the details of the chosen file join the options under this key; the song's name is the
    // file's name without its extension.
    EXPECT_EQ(iApps::textAt(option("kSelectedFileInfoKey"), "Name"), "hum");
    // The types given to the run end up as the filter of the model.
    EXPECT_TRUE(base()->modelController()->GetDisplayableFileTypes()->count("wav"));

    // Stored in the user's defaults, and taken up by the next panel.
    auto stored = XUserDefaults::standardUserDefaults().objectForKey("TestImportPanelOptions");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("Volume")->asInteger(), 90);
    plat::PreferencesDomain::forgetAll();
    iAppsImportPanelRef second = iAppsImportPanelNew(kPanelName);
    // The new panel was given no options, so 90 in place of 50 shows that stored options take
    // precedence over the bundle's defaults.
    EXPECT_EQ(
        reinterpret_cast<iAppsImportPanelBase*>(second)->modelController()->GetOptionsLongForKey(
            "Volume"),
        90);
    iAppsImportPanelDispose(second);

    // Cancel leaves the last confirmed files and the stored options.
    ASSERT_EQ(iAppsImportPanelSetOptions(
                  panel, dict({{"TestAnswer", str("Cancel")}, {"Volume", num(10)}})),
              noErr);
    // The volume of 10 is in the panel's options by now, but only a run ending with OK may store
    // it, so the stored value has to stay at 90.
    EXPECT_EQ(iAppsImportPanelRunModal(panel), 0);
    ASSERT_TRUE(iAppsImportPanelCopyURLs(panel));
    EXPECT_EQ(iAppsImportPanelCopyURLs(panel)->size(), 1u);
    EXPECT_EQ(XUserDefaults::standardUserDefaults()
                  .objectForKey("TestImportPanelOptions")
                  ->get("Volume")
                  ->asInteger(),
              90);
}

TEST_F(PanelTest, AnOKWithNothingChosenGivesNoFilesAndDropsTheFileInfo) {
    makePanel();
    // Old details are planted first; otherwise the last check would pass for a panel that never
    // had them.
    base()->modelController()->SetLastSelectedInfo(dict({{"Name", str("old")}}));
    // OK is answered with 1 even when nothing is selected, so a caller still has to expect null
    // from the two copy functions.
    EXPECT_EQ(iAppsImportPanelRunModal(panel), 1);
    EXPECT_EQ(iAppsImportPanelCopyURLs(panel), nullptr);
    EXPECT_EQ(iAppsImportPanelCopyFilenames(panel), nullptr);
    EXPECT_FALSE(option("kSelectedFileInfoKey"));
}

TEST_F(PanelTest, TheWindowDescriptionOpensOnceAndAMissingOneEndsTheRun) {
    makePanel();
    AlbumportBundleID* id = base()->bundleID();
    IBNibRef first = id->mainNibReference();
    ASSERT_TRUE(first);
    // The main description is the one named TestPanel, and once opened it is handed out again, so
    // both calls give the same reference.
    EXPECT_EQ(id->namedNibReference("TestPanel"), first);
    EXPECT_TRUE(first->window("ImportPanel"));
    // An empty name quietly gives null, whereas a name without a description throws.
    EXPECT_EQ(id->namedNibReference(""), nullptr);
    try {
        id->namedNibReference("Nowhere");
        ADD_FAILURE() << "no failure";
    } catch (const plat::Exception& failure) {
        EXPECT_EQ(failure.name(), "OSStatusError");
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the text and leaves the rest open.
        EXPECT_EQ(failure.reason().rfind("error -43 in [AlbumportBundleID(", 0), 0u);
    }
    EXPECT_EQ(id->humanReadableActionName(), "Import from my Music folder");

    // The first panel has its description open already; only a fresh panel still has to read the
    // file and so notices that it is gone.
    iAppsImportPanelRef other = iAppsImportPanelNew(kPanelName);
    fs::remove(bundle / "Contents/Resources/TestPanel.plist");
    // A run that cannot open its window gives -2 and thereby differs from Cancel, which is 0.
    EXPECT_EQ(iAppsImportPanelRunModal(other), -2);
    iAppsImportPanelDispose(other);
}

// Without a panel the setters answer noErr, the getters false or null, and a run 0, the same
// answer as for Cancel.
TEST_F(PanelTest, TheFunctionsDoNothingForNoPanel) {
    EXPECT_EQ(iAppsImportPanelDispose(nullptr), noErr);
    EXPECT_EQ(iAppsImportPanelClassName(nullptr), nullptr);
    EXPECT_EQ(iAppsImportPanelSetAllowsMultipleSelection(nullptr, true), noErr);
    EXPECT_FALSE(iAppsImportPanelAllowsMultipleSelection(nullptr));
    EXPECT_EQ(iAppsImportPanelSetCanChooseDirectories(nullptr, true), noErr);
    EXPECT_FALSE(iAppsImportPanelCanChooseDirectories(nullptr));
    EXPECT_EQ(iAppsImportPanelSetCanChooseFiles(nullptr, true), noErr);
    EXPECT_FALSE(iAppsImportPanelCanChooseFiles(nullptr));
    EXPECT_EQ(iAppsImportPanelSetOptions(nullptr, dict({})), noErr);
    EXPECT_EQ(iAppsImportPanelOptions(nullptr), nullptr);
    EXPECT_EQ(iAppsImportPanelRunModal(nullptr), 0);
    EXPECT_EQ(iAppsImportPanelRunModalForTypes(nullptr, arr({})), 0);
    EXPECT_EQ(iAppsImportPanelCopyURLs(nullptr), nullptr);
    EXPECT_EQ(iAppsImportPanelCopyFilenames(nullptr), nullptr);
    // The four empty ones, with a panel too.
    makePanel();
    EXPECT_EQ(iAppsImportCopyAvailableImportPanelClassNames(), nullptr);
    EXPECT_EQ(iAppsImportInfoForImportPanelClass(kPanelName), nullptr);
    EXPECT_EQ(iAppsImportPanelBeginSheetForDirectory(panel, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr),
              noErr);
    // With a panel present this still gives -2, the answer of a run that could not open its
    // window.
    EXPECT_EQ(iAppsImportPanelRunModalForPath(panel, nullptr, nullptr, nullptr), -2);
    // Unknown classes.
    EXPECT_EQ(iAppsImportPanelNew(plat::makeString("Nobody")), nullptr);
    EXPECT_FALSE(iAppsImportSourceApplicationPresents(plat::makeString("Nobody")));
    EXPECT_EQ(utf8(iAppsImportPanelClassName(panel)), "TestImportPanel");
}

TEST_F(PanelTest, FlagsPassThroughAndTheLibrariesAreAskedAfter) {
    makePanel();
    // The starting values are checked first, so that turning these two flags round shows that each
    // setter reaches the flag its getter reads.
    EXPECT_FALSE(iAppsImportPanelAllowsMultipleSelection(panel));
    EXPECT_TRUE(iAppsImportPanelCanChooseFiles(panel));
    EXPECT_EQ(iAppsImportPanelSetAllowsMultipleSelection(panel, true), noErr);
    EXPECT_EQ(iAppsImportPanelSetCanChooseFiles(panel, false), noErr);
    EXPECT_EQ(iAppsImportPanelSetCanChooseDirectories(panel, true), noErr);
    EXPECT_TRUE(iAppsImportPanelAllowsMultipleSelection(panel));
    EXPECT_FALSE(iAppsImportPanelCanChooseFiles(panel));
    EXPECT_TRUE(iAppsImportPanelCanChooseDirectories(panel));

    EXPECT_FALSE(iAppsImportSourceApplicationPresents(kPanelName));
    EXPECT_FALSE(iAppsImportPanelIsThereITunesRecentDatabases());
    EXPECT_EQ(iAppsImportPanelGetITunesApplicationVersion(), 0.0f);
    writeText(music / "a.ogg", "x");
    writeText(pictures / "a.png", "x");
    // One file in each folder turns the answers from false to true and the music version from 0.0
    // to 7.0 within the same panel, so the earlier answers are not remembered.
    EXPECT_TRUE(iAppsImportSourceApplicationPresents(kPanelName));
    EXPECT_TRUE(iAppsImportPanelIsThereITunesRecentDatabases());
    EXPECT_TRUE(iAppsImportPanelIsThereITunesRecentDatabasesAccessWrite());
    EXPECT_TRUE(iAppsImportPanelIsThereIPhotoRecentDatabases());
    EXPECT_EQ(iAppsImportPanelGetIPhotoApplicationVersion(), 6.0f);
    EXPECT_EQ(iAppsImportPanelGetITunesApplicationVersion(), 7.0f);
}

// ---- The model controller ------------------------------------------------------------

class CountingWindowController : public iAppsWindowController {
  public:
    explicit CountingWindowController(iAppsModelController* model) : iAppsWindowController(model) {}
    // Running totals that are not reset between steps; the test compares the sum so far.
    int stateChanges = 0, filterChanges = 0;
    // The tests only count notifications, so this and the other file, folder and icon overrides
    // give back nothing.
    iAppsFileView* NewFileView() override { return nullptr; }
    void ShowFolderFiles(iAppsFolderView::Folder*) override {}
    OSType iAppIconCreator() override { return 0; }
    OSType iAppIconType() override { return 0; }
    void ModelStateChanged() override { ++stateChanges; }
    void FilterStateChanged() override { ++filterChanges; }
    CFURLArrayRef CopySelectedFileURLs() override { return nullptr; }
    CFDictionaryRef CopySelectedFileInfo() override { return nullptr; }

  protected:
    // Returns at once, so no event loop is entered.
    OSStatus RunModalLoop() override { return noErr; }
};

TEST(ModelController, OnlyChangesTellTheWindow) {
    iAppsModelController model;
    // Kept as a raw pointer to read the counters, and read only before model.Close(), after which
    // the model no longer knows the controller.
    auto* window = new CountingWindowController(&model);
    model.SetWindowController(window);
    // These two are the values a new model already has, so setting them is no change and the count
    // stays at 0.
    model.SetAllowsMultipleSelection(false);
    model.SetCanChooseFiles(true);
    EXPECT_EQ(window->stateChanges, 0);
    model.SetAllowsMultipleSelection(true);
    model.SetCanChooseDirectories(true);
    EXPECT_EQ(window->stateChanges, 2);
    // Neither the dictionary the model already holds nor null counts as a change, so the total
    // stays at 2.
    model.SetOptions(model.GetMutableOptions());
    model.SetOptions(nullptr);
    EXPECT_EQ(window->stateChanges, 2);
    model.SetOptions(dict({{"a", num(1)}}));
    EXPECT_EQ(window->stateChanges, 3);

    auto types = std::make_shared<const std::set<std::string>>(std::set<std::string>{"jpg"});
    model.SetDisplayableFileTypes(types);
    // A second set object with equal contents: the types are compared by content and not by
    // address, so only the first call is reported.
    model.SetDisplayableFileTypes(std::make_shared<const std::set<std::string>>(*types));
    EXPECT_EQ(window->filterChanges, 1);
    // Closing the window controller detaches it from the model.
    model.Close();
    EXPECT_EQ(model.GetWindowController(), nullptr);
}

TEST(ModelController, TypedOptionsReadWrongKindsAsNothing) {
    iAppsModelController model;
    model.SetOptionsObjectForKey("text", str("7"));
    model.SetOptionsLongForKey("long", 12);
    model.SetOptionsDoubleForKey("double", 2.5);
    model.SetOptionsBoolForKey("bool", true);
    // Text is not converted, so "7" reads as false here and as 0 for a long. A number is not taken
    // for a truth value either: 12 reads as false.
    EXPECT_FALSE(model.GetOptionsBoolForKey("text"));
    EXPECT_FALSE(model.GetOptionsBoolForKey("long"));
    EXPECT_EQ(model.GetOptionsLongForKey("text"), 0);
    // Numbers do convert among themselves: 2.5 read as a long is cut to 2, and 12 read as a double
    // is 12.0.
    EXPECT_EQ(model.GetOptionsLongForKey("double"), 2);
    EXPECT_EQ(model.GetOptionsDoubleForKey("long"), 12.0);
    EXPECT_EQ(model.GetOptionsDoubleForKey("missing"), 0.0);
    EXPECT_TRUE(model.GetOptionsBoolForKey("bool"));
    EXPECT_EQ(model.GetOptionsStringForKey("long"), nullptr);
    EXPECT_EQ(utf8(model.GetOptionsStringForKey("text")), "7");
    model.SetFolderSelectedRow(4);
    // The selected row has no place of its own but is an ordinary option under this key.
    EXPECT_EQ(model.GetOptionsLongForKey("kFolderSelectedRowKey"), 4);

    // Each snapshot replaces the model's last one; one still held stays.
    CFDictionaryRef first = model.GetOptions();
    model.SetFileSelectedIndex(3);
    CFDictionaryRef second = model.GetOptions();
    EXPECT_NE(first, second);
    // The index was set after this snapshot was taken, so it may show up only in the second one.
    EXPECT_FALSE(first->get("kFileSelectedIndexKey"));
    EXPECT_EQ(second->get("kFileSelectedIndexKey")->asInteger(), 3);
}

TEST(ModelController, FileTypesByExtensionOrQuotedTypeCode) {
    plat::testing::TempFolder temp;
    writeText(temp / "Photo.JPG", "x");
    writeText(temp / "typed", "x");
    plat::FinderInfo info;
    info.type = plat::osType("JPEG");
    // Not every file system keeps Finder info, so the type is written and read back to find out
    // whether the checks on it can run.
    const bool hasAttributes = plat::writeFinderInfo((temp / "typed").string(), info) == 0 &&
                               plat::readFinderInfo((temp / "typed").string(), info) == 0 &&
                               info.type == plat::osType("JPEG");
    auto url = [&](const char* name) { return plat::FileURL::fromPath((temp / name).string()); };
    iAppsModelController model;
    // As long as no types are set, every file is shown.
    EXPECT_TRUE(model.IsURLTypeDisplayable(url("Photo.JPG")));
    struct Case {
        std::set<std::string> types;
        const char* file;
        bool shown;
    };
    // A plain entry is compared with the extension regardless of case, an entry in single quotes
    // with the file's type code. So JPEG without quotes does not match "typed", which has no
    // extension, and the quoted form does not match Photo.JPG, which was given no type code.
    const Case cases[] = {
        {{"jpg"}, "Photo.JPG", true}, {{"png"}, "Photo.JPG", false},
        {{"jpg"}, "typed", false},    {{"'JPEG'"}, "typed", true},
        {{"JPEG"}, "typed", false},   {{"'JPEG'"}, "Photo.JPG", false},
    };
    for (const Case& c : cases) {
        // Only the case that expects "typed" to be shown needs the stored type code; those
        // expecting it hidden hold without it and still run.
        if (std::string(c.file) == "typed" && c.shown && !hasAttributes) continue;
        model.SetDisplayableFileTypes(std::make_shared<const std::set<std::string>>(c.types));
        EXPECT_EQ(model.IsURLTypeDisplayable(url(c.file)), c.shown)
            << c.file << " with " << *c.types.begin();
    }
    // No URL at all counts as displayable, even with the last case's filter still set.
    EXPECT_TRUE(model.IsURLTypeDisplayable(nullptr));
}

// ---- Folder order -------------------------------------------------------------------

class Folder : public iAppsFolderBase {
  public:
    // A null name stays a null string, which lets a case compare a folder without a name.
    Folder(const char* name, long weight)
        : name_(name ? plat::makeString(name) : nullptr), weight_(weight) {}
    plat::IconRef icon() override { return nullptr; }
    CFStringRef displayName() override { return name_; }
    // The folder is empty, since the comparison is tested on name and weight alone.
    long numberOfSubfolders() override { return 0; }
    iAppsFolder* subfolderAtIndex(long) override { return nullptr; }
    long numberOfFiles() override { return 0; }
    iAppsFile* fileAtIndex(long) override { return nullptr; }
    long sortWeight() override { return weight_; }

  private:
    CFStringRef name_;
    long weight_;
};

TEST(FolderOrder, WeightsThenNamesAndTheDecreasingOrderIsTheExactReverse) {
    struct Case {
        const char* a;
        long weightA;
        const char* b;
        long weightB;
        int increase;
    };
    // -1 means that a goes before b. The weight decides first, the higher one leading: zed with 2
    // precedes alpha with 1. Equal weights fall back on the name by code units, so "Apple" (A is
    // 65) precedes "apple" (a is 97), and a missing name precedes any other.
    const Case cases[] = {
        {"Apple", 0, "apple", 0, -1}, // capitals first
        {"apple", 0, "Apple", 0, 1},  {"same", 1, "same", 1, 0},
        {"zed", 2, "alpha", 1, -1}, // the higher weight first
        {"alpha", 0, "zed", 3, 1},    {nullptr, 0, "a", 0, -1},
    };
    for (const Case& c : cases) {
        Folder a(c.a, c.weightA), b(c.b, c.weightB);
        EXPECT_EQ(a.compareIncrease(&b), c.increase) << (c.a ? c.a : "none") << " " << c.b;
        // Negating the expected value covers ties as well, as 0 stays 0.
        EXPECT_EQ(a.compareDecrease(&b), -c.increase) << (c.a ? c.a : "none") << " " << c.b;
    }
    Folder a("a", 0);
    // Comparing with no folder is an error of the caller and throws; it is not given a place in
    // the order.
    EXPECT_THROW(a.compareIncrease(nullptr), plat::Exception);
}

} // namespace
} // namespace library_test
