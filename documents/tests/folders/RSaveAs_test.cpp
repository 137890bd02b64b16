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
#include <fstream>
#include <iterator>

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

// Saving an idea: into the remembered ideas folder, and with the box
// ticked (a press on the dialog's first custom control) into the Idea
// Machine too, where an idea of that name is replaced only when the user
// agrees, and never lost when the replace fails.
class RSaveAsTemplateTest : public RSaveAsTest {
  protected:
    void SetUp() override {
        RSaveAsTest::SetUp();
        fileSpec base;
        ASSERT_EQ(fileSetToBaseFolder(&base), 0);
        machine = fs::path(base.path()) / "Ideas.dbx";
        fs::create_directories(machine);
        OpenDialogStuff::ResetAllDefaultFolders();
        RSaveAs::Hooks hooks;
        hooks.saveTemplate = [this](const std::string& path) {
            saved.push_back(path);
            tree.write(fs::relative(path, tree.root()).string(), "new idea");
            return int32_t(0);
        };
        RSaveAs::SetHooks(hooks);
    }
    void TearDown() override {
        RSaveAs::SetHooks({});
        fs::remove_all(machine);
        RSaveAsTest::TearDown();
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path machine;
    std::vector<std::string> saved;
};

TEST_F(RSaveAsTemplateTest, AnIdeaIsSavedAndPutIntoTheIdeaMachineWhenTheBoxIsTicked) {
    service->push({NavStep::mouseDown({5, 5}, 1000), NavStep::accept("sun")});
    std::string out;
    EXPECT_EQ(RSaveAs::SaveAsTemplate(&out), 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(fs::path(out).filename(), "sun.dbt");
    EXPECT_EQ(service->records().back()->controlLists, (std::vector<int16_t>{147}));
    EXPECT_EQ(contents(machine / "sun.dbt"), "new idea");
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(OpenDialogStuff::ForKind(19)->copyToIdeaMachine, 1);

    // Without the box nothing goes there; a cancelled dialog saves nothing.
    fs::remove(machine / "sun.dbt");
    service->push({NavStep::mouseDown({5, 5}, 1000), NavStep::accept("moon")});
    EXPECT_EQ(RSaveAs::SaveAsTemplate(&out), 1);
    EXPECT_FALSE(fs::exists(machine / "moon.dbt"));
    service->push({NavStep::cancel()});
    EXPECT_EQ(RSaveAs::SaveAsTemplate(&out), 0);
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(RSaveAsTemplateTest, AnIdeaOfTheSameNameIsReplacedOnlyWhole) {
    const std::string fresh = tree.folder("mine") + "/sun.dbt";
    tree.write("mine/sun.dbt", "new idea");
    tree.write(fs::relative(machine / "sun.dbt", tree.root()).string(), "old idea");

    alerts.answer = 1; // keep the old one
    EXPECT_EQ(RSaveAs::CopyIntoIdeaMachine(fresh), 0);
    EXPECT_EQ(contents(machine / "sun.dbt"), "old idea");
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].second, 4098);

    // The replace fails (its temporary name is taken by a folder): the old
    // idea stays and the user hears it is busy.
    alerts.shown.clear();
    alerts.answer = 16;
    fs::create_directories(machine / ".sun.dbt.new" / "held");
    EXPECT_EQ(RSaveAs::CopyIntoIdeaMachine(fresh), 0);
    EXPECT_EQ(contents(machine / "sun.dbt"), "old idea");
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].second, 4118);
    EXPECT_EQ(alerts.shown[1].first, "FileStrings.CanrReplaceTemplate_Busy");

    fs::remove_all(machine / ".sun.dbt.new");
    alerts.shown.clear();
    EXPECT_EQ(RSaveAs::CopyIntoIdeaMachine(fresh), 0);
    EXPECT_EQ(contents(machine / "sun.dbt"), "new idea");
    EXPECT_FALSE(fs::exists(machine / ".sun.dbt.new"));
}

} // namespace
