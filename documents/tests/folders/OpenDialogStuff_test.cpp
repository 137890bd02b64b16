// The dialog kinds over the test folder layout: the table of kinds, the
// folders each starts in with their fallbacks, a new log-in resetting them,
// and the Idea Machine's link.

#include "documents/folders/OpenDialogStuff.h"

#include "documents/tests/folders/FoldersFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>

namespace fs = std::filesystem;
using namespace Pictorion;

namespace {

// Runs the dialog kinds over a folder layout with Ada logged in. What a test sets through ForKind
// is still there at the next ForKind call, so tests that need the defaults call
// ResetAllDefaultFolders first.
class OpenDialogStuffTest : public FoldersFixture {
  protected:
    void SetUp() override {
        FoldersFixture::SetUp();
        // The source looks at paths on each call, so it stays right when open() replaces the
        // layout, and gives null until there is one.
        OpenDialogStuff::SetPathsSource([this] { return paths.get(); });
        open();
        // Has to follow open(), because logIn calls into paths. A failed ASSERT in SetUp also
        // keeps the test body from running.
        ASSERT_EQ(logIn("Ada"), 0);
    }
    void TearDown() override {
        // The source holds this fixture's address, so it is taken away before the fixture ends. A
        // later call through it would otherwise reach a destroyed object.
        OpenDialogStuff::SetPathsSource(nullptr);
        FoldersFixture::TearDown();
    }
    // Turns a failure into text such as "(none 0)", the result for code 0 with an invalid folder,
    // so a failed comparison with a path shows the code.
    std::string folderOf(int kind) {
        fileSpec out;
        const int32_t code = OpenDialogStuff::ForKind(kind)->GetFolder(&out);
        return code == 0 && out.isValid() ? out.path() : "(none " + std::to_string(code) + ")";
    }
};

TEST_F(OpenDialogStuffTest, EveryKindHasItsFolderKeyNamesAndOptions) {
    using N = Paths::NavigationID;
    // The row's position is the kind's number, so rows must stay in order. Kinds 5 and 6 share
    // class, key and name, and differ in title and flag.
    const struct {
        const char* type;
        N key;
        const char* name;
        const char* title;
        int16_t flag;
        // Holds 0 for kinds 7, 8, 9 and 16 too, although 1 is expected of them. The check in the
        // loop replaces the value for these four.
        uint8_t shown;
    } table[] = {
        {typeid(MyPixDefaultDir).name(), Paths::kEaselOpenDocumentPath, "Page", "OpenPage", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kEaselSaveDocumentPath, "Page", "SavePage", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kExportPicturePath, "Page", "ExportPage", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kExportMoviePath, "Page", "ExportPage", 0, 0},
        {typeid(IdeaMachineDefaultDir).name(), Paths::kOpenIdeaMachinePath, "Page", "IdeaMachine", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kImportPicturePath, "Image", "ImportBg", 1, 1},
        {typeid(MyPixDefaultDir).name(), Paths::kImportPicturePath, "Image", "AddGraphic", 0, 1},
        {typeid(MoviesDefaultDir).name(), Paths::kImportMoviePath, "QT", "AddMovie", 0, 0},
        {typeid(SoundsDefaultDir).name(), Paths::kImportSoundPath, "Sound", "ImportSound", 1, 0},
        {typeid(SoundsDefaultDir).name(), Paths::kImportGarageBandSoundPath, "Sound", "ImportSound", 1, 0},
        {typeid(MyProjectsDefaultDir).name(), Paths::kPickerOpenDocumentPath, "Project", "OpenProject", 0, 0},
        {typeid(MyProjectsDefaultDir).name(), Paths::kPickerSaveDocumentPath, "Project", "SaveProject", 0, 0},
        {typeid(MyProjectsDefaultDir).name(), Paths::kExportPicturePath, "Project", "ExportProject", 0, 0},
        {typeid(MyProjectsDefaultDir).name(), Paths::kExportMoviePath, "Project", "ExportProject", 0, 0},
        {typeid(MyMoviesDefaultDir).name(), Paths::kExportMoviePath, "Project", "ExportProject", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kEaselOpenDocumentPath, "Page", "LoadPage", 0, 0},
        {typeid(MoviesDefaultDir).name(), Paths::kImportMoviePath, "QT", "LoadMovie", 0, 0},
        {typeid(MyPixDefaultDir).name(), Paths::kDBXDocumentsPath, "Page", "ExportPage", 0, 0},
        {typeid(MyProjectsDefaultDir).name(), Paths::kUserDocumentsPath, "Project", "ExportProject", 0, 0},
        {typeid(MyTemplateDefaultDir).name(), Paths::kUserTemplatePath, "Template", "SaveTemplate", 0, 0},
    };
    // Keeps the table as long as the list of kinds: a kind added without a row would not compile,
    // where the loop would otherwise read past the table's end.
    static_assert(std::size(table) == OpenDialogStuff::kKindCount);
    OpenDialogStuff::ResetAllDefaultFolders();
    for (int kind = 0; kind < OpenDialogStuff::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        OpenDialogStuff* k = OpenDialogStuff::ForKind(kind);
        ASSERT_TRUE(k);
        const auto& row = table[kind];
        // typeid on the object gives its actual class, not OpenDialogStuff, so this shows which
        // derived class serves the kind.
        EXPECT_STREQ(typeid(*k).name(), row.type);
        EXPECT_EQ(k->FolderKey(), row.key);
        EXPECT_STREQ(k->KindName(), row.name);
        EXPECT_STREQ(k->TitleKey(), row.title);
        EXPECT_EQ(k->optionFlag, row.flag);
        // The movie and sound kinds show their options once computed.
        const bool shownLater = kind == 7 || kind == 8 || kind == 9 || kind == 16;
        EXPECT_EQ(k->optionsShown, shownLater ? 1 : row.shown);
    }
    // Valid kinds are 0 to 19, so 20 is the first one past the end. Both sides of the range give
    // null.
    EXPECT_EQ(OpenDialogStuff::ForKind(20), nullptr);
    EXPECT_EQ(OpenDialogStuff::ForKind(-1), nullptr);
}

TEST_F(OpenDialogStuffTest, ADeletedFolderFallsBackToTheKeyThenTheDocumentsThenTheUser) {
    // Read while the folder still exists. It is the folder of kind 1's own key, and so the first
    // fallback.
    const std::string pictures = navigation(Paths::kEaselSaveDocumentPath);
    const std::string chosen = tree.folder("Chosen");
    OpenDialogStuff::ForKind(1)->SetFolder(fileSpec(chosen.c_str(), fileEncodingPOSIX));
    EXPECT_EQ(folderOf(1), chosen);

    // The choice is not withdrawn, its folder just disappears. GetFolder therefore has to notice
    // at the time it is asked.
    fs::remove_all(chosen);
    EXPECT_EQ(folderOf(1), pictures);

    // Without the pictures' folder: the user's documents folder.
    OpenDialogStuff::ForKind(1)->SetFolder(fileSpec(tree.folder("Chosen").c_str(), fileEncodingPOSIX));
    // The choice was set again above, so the search starts from a missing chosen folder once more
    // and now finds the key's folder missing as well.
    fs::remove_all(chosen);
    fs::remove_all(pictures);
    EXPECT_EQ(folderOf(1), navigation(Paths::kDBXDocumentsPath));
}

TEST_F(OpenDialogStuffTest, ALogInResetsEveryKindToThatUsersDefaults) {
    OpenDialogStuff::ResetAllDefaultFolders();
    // Ada's computed default, taken before any choice is made, to compare with after Bob's turn.
    const std::string adaPictures = folderOf(1);
    const std::string chosen = tree.folder("Chosen");
    for (int kind : {0, 1, 10, 11, 19}) {
        OpenDialogStuff::ForKind(kind)->SetFolder(fileSpec(chosen.c_str(), fileEncodingPOSIX));
        // Differs from the 2 expected after the reset, so a choice that was left alone would show.
        OpenDialogStuff::ForKind(kind)->formatChoice = 9;
    }
    EXPECT_EQ(folderOf(0), chosen);

    ASSERT_EQ(logIn("Bob"), 0);
    // The reset comes after the log-in so that the defaults are computed for Bob. In the other
    // order they would be worked out while Ada was still the user.
    OpenDialogStuff::ResetAllDefaultFolders();
    for (int kind : {0, 1, 10, 11}) {
        SCOPED_TRACE(kind);
        // A find result of 0 means the path begins with Bob's folder, so any folder below it
        // passes.
        EXPECT_EQ(folderOf(kind).find(home("Documents/Daubery/Users/Bob")), 0u) << folderOf(kind);
        EXPECT_EQ(OpenDialogStuff::ForKind(kind)->formatChoice, 2);
    }
    // Kind 19 is held to less: its folder need not lie under Bob's, it just must not be the old
    // choice.
    EXPECT_NE(folderOf(19), chosen);
    // And back to Ada: her computed default, not the choice.
    ASSERT_EQ(logIn("Ada"), 0);
    OpenDialogStuff::ResetAllDefaultFolders();
    EXPECT_EQ(folderOf(1), adaPictures);
}

// The Idea Machine folder lies in the base folder; its link is made only
// where nothing is, and removing it never takes a real folder.
TEST_F(OpenDialogStuffTest, TheIdeaMachineLinkNeverReplacesARealFolder) {
    fileSpec base;
    ASSERT_EQ(fileSetToBaseFolder(&base), 0);
    const fs::path machine = fs::path(base.path()) / "Ideas.dbx";
    // Made before the reset, so that kind 4 finds a real folder when its default is worked out.
    fs::create_directories(machine);
    OpenDialogStuff::ResetAllDefaultFolders();
    ASSERT_EQ(folderOf(4), machine.string());

    // The cast is unchecked and relies on kind 4 being an IdeaMachineDefaultDir, as the table of
    // kinds above expects.
    auto* ideas = static_cast<IdeaMachineDefaultDir*>(OpenDialogStuff::ForKind(4));
    const std::string alias = ideas->AliasPath().path();
    CreateIdeaMachineAlias();
    ASSERT_TRUE(fs::is_symlink(alias));
    // Follows the link, so it proves where the link leads, while is_symlink looks at the link
    // itself.
    EXPECT_TRUE(fs::equivalent(alias, machine));
    RemoveIdeaMachineAlias();
    // symlink_status does not follow links. A plain exists on the path would also be false for a
    // link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(alias)));

    // A real folder at the alias path survives both.
    fs::create_directories(alias);
    // tree.write takes a path below the tree's root, so the absolute alias path is made relative
    // first.
    tree.write(fs::relative(fs::path(alias) / "mine.dbx", tree.root()).string(), "x");
    CreateIdeaMachineAlias();
    RemoveIdeaMachineAlias();
    OpenDialogStuff::ResetAllDefaultFolders();
    EXPECT_TRUE(fs::is_directory(alias));
    // A folder removed and made again would pass the check before this one, but its content would
    // be lost.
    EXPECT_TRUE(fs::exists(fs::path(alias) / "mine.dbx"));
    fs::remove_all(machine);
}

} // namespace
