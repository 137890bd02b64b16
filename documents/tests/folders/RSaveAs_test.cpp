// The save dialog of pictures and slide shows over the scripted dialogs and
// the test folder layout: the names it gives, the folder it remembers, and
// its way out when no folder can be had.

#include "documents/folders/RSaveAs.h"

#include "documents/folders/OpenDialogStuff.h"
#include "documents/tests/folders/FoldersFixture.h"
#include "framework/global/NeighbourServices.h"
#include "platform/navigation/ScriptedNav.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace Pictorion;
using plat::NavStep;

namespace {

struct Alerts : RAlertService {
    std::vector<std::pair<std::string, int16_t>> shown;
    int16_t answer = 1;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.emplace_back(text.cfString() ? text.cfString()->utf8() : "", kind);
        return answer;
    }
};

TEST(RSaveAsNames, TheDocumentsExtensionAndTheDefaultsExtension) {
    const struct {
        int kind;
        const char* name;
        const char* named;
    } documents[] = {
        {11, "story", "story.dbp"},  {11, "STORY.DBP", "STORY.DBP"}, {11, "story.dbx", "story.dbp"},
        {1, "sun", "sun.dbx"},       {0, "sun.Dbx", "sun.Dbx"},      {19, "idea", "idea.dbt"},
        {1, "", ""},
    };
    for (const auto& c : documents)
        EXPECT_EQ(RSaveAs::WithDocumentExtension(c.kind, c.name), c.named) << c.name;
    const struct {
        const char* typed;
        const char* defaultName;
        const char* saved;
    } typed[] = {
        {"story", "Untitled.dbp", "story.dbp"},
        {"STORY.DBP", "Untitled.dbp", "STORY.DBP"},
        {"story.txt", "Untitled.dbp", "story.txt.dbp"},
        {"story", "Untitled", "story"},
    };
    for (const auto& c : typed)
        EXPECT_EQ(RSaveAs::WithDefaultExtension(c.typed, c.defaultName), c.saved) << c.typed;
}

class RSaveAsTest : public FoldersFixture {
  protected:
    void SetUp() override {
        FoldersFixture::SetUp();
        service = std::make_shared<plat::ScriptedNavService>();
        plat::setNavService(service);
        previousAlerts = SetAlertService(&alerts);
        OpenDialogStuff::SetPathsSource([this] { return paths.get(); });
        open();
        ASSERT_EQ(logIn("Ada"), 0);
        OpenDialogStuff::ResetAllDefaultFolders();
    }
    void TearDown() override {
        OpenDialogStuff::SetPathsSource(nullptr);
        SetAlertService(previousAlerts);
        plat::setNavService(nullptr);
        FoldersFixture::TearDown();
    }
    std::shared_ptr<plat::ScriptedNavService> service;
    Alerts alerts;
    RAlertService* previousAlerts = nullptr;
};

TEST_F(RSaveAsTest, ATypedNameGetsTheExtensionAndTheFolderIsRemembered) {
    const std::string chosen = tree.folder("Shows");
    const std::string shows = navigation(Paths::kPickerSaveDocumentPath);
    service->push({NavStep::goTo(chosen), NavStep::accept("story")});
    RSaveAs save;
    EXPECT_EQ(save.Run(11, "Untitled", "dbp", false), 0);
    EXPECT_EQ(service->records().back()->options.saveFileName, "Untitled.dbp");
    EXPECT_EQ(service->records().back()->initialLocation, shows);
    EXPECT_EQ(save.ChosenFile(), chosen + "/story.dbp");
    fileSpec folder;
    ASSERT_EQ(OpenDialogStuff::ForKind(11)->GetFolder(&folder), 0);
    EXPECT_EQ(std::string(folder.path()), chosen);

    // Cancelled: nothing chosen, nothing remembered.
    service->push({NavStep::cancel()});
    RSaveAs cancelled;
    EXPECT_EQ(cancelled.Run(1, "sun", "dbx", false), 1);
    EXPECT_TRUE(cancelled.ChosenFile().empty());
}

// No folder of the kind, no Documents, no home: the user is asked; OK runs
// the dialog without a folder, anything else gives the save up. Silently,
// it runs without asking.
TEST_F(RSaveAsTest, WithoutAnyFolderTheUserIsAskedBeforeTheDialogRunsAnywhere) {
    OpenDialogStuff::SetPathsSource(nullptr);
    ::setenv("HOME", (tree.root() / "nobody").c_str(), 1);
    const struct {
        int16_t answer;
        bool silent;
        size_t alerts;
        bool ran;
    } cases[] = {{4, false, 1, true}, {1, false, 1, false}, {1, true, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.silent ? " silent" : ""));
        alerts.shown.clear();
        alerts.answer = c.answer;
        const size_t before = service->records().size();
        RSaveAs save; // a dialog without a script cancels
        save.Run(1, "sun", "dbx", c.silent);
        ASSERT_EQ(alerts.shown.size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts.shown[0].second, RSaveAs::kPathMissingAlertKind);
            EXPECT_EQ(alerts.shown[0].first.find("FileStrings.CantSave_PathMissing"), 0u);
        }
        EXPECT_EQ(service->records().size(), before + (c.ran ? 1 : 0));
        if (c.ran) {
            EXPECT_EQ(service->records().back()->initialLocation, "");
        }
    }
}

// With no folder of its own and no Documents, the dialog starts at home.
TEST_F(RSaveAsTest, AMissingStartFolderFallsBackToHome) {
    OpenDialogStuff::SetPathsSource(nullptr);
    const std::string home = tree.folder("home-only");
    ::setenv("HOME", home.c_str(), 1);
    service->push({NavStep::accept("sun")});
    RSaveAs save;
    EXPECT_EQ(save.Run(1, "Untitled", "dbx", false), 0);
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(service->records().back()->initialLocation, home);
    EXPECT_EQ(save.ChosenFile(), home + "/sun.dbx");
}

} // namespace
