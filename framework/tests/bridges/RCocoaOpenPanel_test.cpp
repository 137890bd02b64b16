/*
 * Runs the open panel controller against scripted file dialogs: a test sets the input options,
 * pushes the steps a user would take, calls the modal run, and then reads the output options and
 * the record the dialog service kept. The script has to be pushed before the run that uses it. The
 * last two tests leave the file dialogs aside and present errors through a replaceable presenter
 * or alert service. Dialog service, presenter and alert service are set globally, so whoever
 * installs one also takes it out again.
 */
#include "framework/bridges/RCocoaOpenPanelController.h"
#include "framework/bridges/RCocoaPresentError.h"

#include "framework/global/NeighbourServices.h"
#include "framework/tests/windows/WindowTestSetup.h"

#include "platform/fs/FileRef.h"
#include "platform/navigation/ScriptedNav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using plat::NavStep;
using plat::Value;
using plat::ValueRef;

// A folder of a.png, c.PNG, b.txt and the folder sub, and the scripted file
// dialogs.
struct OpenPanel : WindowFixture {
    fs::path folder;
    // Kept here as well as in the platform, so that tests can push scripts and read records while
    // the service is installed.
    std::shared_ptr<plat::ScriptedNavService> nav;
    void SetUp() override {
        WindowFixture::SetUp();
        // One folder per test process: ctest runs the cases side by side.
        folder = fs::path(testing::TempDir()) / ("open_panel_test-" + std::to_string(getpid()));
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        fs::remove_all(folder);
        // Creates the folder itself along with sub, which the file writes below depend on.
        fs::create_directories(folder / "sub");
        for (const char* name : {"a.png", "c.PNG", "b.txt"})
            std::ofstream(folder / name) << "x";
        // Has to follow the creation, because canonical fails on a missing path. With links
        // resolved, the path can be compared as text with the one the dialog reports.
        folder = fs::canonical(folder);
        nav = std::make_shared<plat::ScriptedNavService>();
        plat::setNavService(nav);
        // Needed for the test that opens the panel through a window handle by class name; TearDown
        // takes the name out again.
        RCocoaOpenPanelController::registerByName();
    }
    void TearDown() override {
        RCocoaWindowController::unregisterClass(RCocoaOpenPanelController::kClassName);
        plat::setNavService(nullptr);
        fs::remove_all(folder);
        WindowFixture::TearDown();
    }
    std::string url(const fs::path& p, bool isFolder = false) const {
        return plat::FileURL::fromPath(p.string(), isFolder)->string();
    }
    // Builds a new dictionary on each call, so runs don't share one.
    ValueRef options() const {
        return Value::dictionary({
            {kRunForDirectoryKey, Value::string(url(folder, true))},
            {kFileTypesKey, Value::array({Value::string("png")})},
            {kOpenPanelTitleKey, Value::string("Pick a picture")},
            {kDefaultButtonTitleKey, Value::string("Choose")},
        });
    }
};

TEST_F(OpenPanel, OpensByNameAndAnswersTheChosenFile) {
    Pictorion::RCocoaWindowHandle handle(RCocoaOpenPanelController::kClassName);
    // The handle gives the controller by its base type; the cast proves that the name led to the
    // open panel and gives access to its panel fields.
    auto* controller = dynamic_cast<RCocoaOpenPanelController*>(handle.controller());
    ASSERT_NE(controller, nullptr);
    handle.SetInputOptions(options());
    // Title and prompt are already in place before the modal run.
    EXPECT_EQ(controller->panel().title, "Pick a picture");
    EXPECT_EQ(controller->panel().prompt, "Choose");

    nav->push({NavStep::select({"a.png"}), NavStep::accept()});
    EXPECT_EQ(handle.RunModal(), kRCocoaOpenPanelOK);
    ValueRef out = handle.OutputOptions();
    ASSERT_TRUE(out && out->get(kUsersSelectionKey));
    // The answer is the file's URL as text, not its path.
    EXPECT_EQ(out->get(kUsersSelectionKey)->asUTF8(), url(folder / "a.png"));

    ASSERT_EQ(nav->records().size(), 1u);
    const plat::NavRecord& record = *nav->records()[0];
    EXPECT_EQ(record.kind, plat::NavDialogKind::GetFile);
    EXPECT_EQ(record.options.windowTitle, "Pick a picture");
    // The folder went in as a URL and reaches the dialog as a plain path.
    EXPECT_EQ(record.initialLocation, folder.string());
    // Folders are listed to move through; files only of the types, in any case.
    EXPECT_EQ(record.listed, (std::vector<std::string>{"a.png", "c.PNG", "sub"}));
    EXPECT_EQ(record.hidden, (std::vector<std::string>{"b.txt"}));
}

TEST_F(OpenPanel, OnlyOneFileIsEverChosen) {
    struct Case {
        const char* name;
        std::vector<NavStep> script;
        bool chosen;
        // Whether the dialog's action button was allowed at the end. It is false only for the
        // folder and for two files; the other cancelled cases end without a choice although the
        // button was allowed.
        bool actionAllowed;
    };
    const Case cases[] = {
        {"cancel", {NavStep::select({"a.png"}), NavStep::cancel()}, false, true},
        {"nothing selected", {NavStep::accept()}, false, true},
        {"a hidden type", {NavStep::select({"b.txt"}), NavStep::accept()}, false, true},
        {"a folder", {NavStep::select({"sub"}), NavStep::accept()}, false, false},
        {"two files", {NavStep::select({"a.png", "c.PNG"}), NavStep::accept()}, false, false},
        {"upper-case type", {NavStep::select({"c.PNG"}), NavStep::accept()}, true, true},
        {"script runs out", {NavStep::select({"a.png"})}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RCocoaOpenPanelController controller;
        controller.setInputOptions(options());
        nav->push(c.script);
        EXPECT_EQ(controller.runModal(), c.chosen ? kRCocoaOpenPanelOK : kRCocoaOpenPanelCancel);
        // The service lives through the whole loop and gains a record with each run, so the last
        // one belongs to this case.
        EXPECT_EQ(nav->records().back()->actionAllowed, c.actionAllowed);
        const ValueRef out = controller.outputOptions();
        ASSERT_TRUE(out && out->asDictionary());
        // A cancelled run still answers a dictionary, but an empty one; a choice adds a single
        // entry.
        EXPECT_EQ(out->asDictionary()->size(), c.chosen ? 1u : 0u);
    }
}

TEST_F(OpenPanel, LaterRunForgetsAnEarlierChoice) {
    RCocoaOpenPanelController controller;
    controller.setInputOptions(options());
    nav->push({NavStep::select({"a.png"}), NavStep::accept()});
    ASSERT_EQ(controller.runModal(), kRCocoaOpenPanelOK);
    // The same controller runs again without new options, so anything left from the first run
    // would show up in its output.
    nav->push({NavStep::cancel()});
    EXPECT_EQ(controller.runModal(), kRCocoaOpenPanelCancel);
    EXPECT_EQ(controller.outputOptions()->get(kUsersSelectionKey), nullptr);
}

TEST_F(OpenPanel, OptionsOfTheWrongTypeAreIgnored) {
    RCocoaOpenPanelController controller;
    controller.setInputOptions(options());
    // These come on top of good options: each value of the wrong type must leave the earlier
    // setting as it was.
    controller.setInputOptions(Value::dictionary({
        {kRunForDirectoryKey, Value::integer(3)},
        {kFileTypesKey, Value::string("txt")},
        {kOpenPanelTitleKey, Value::array()},
    }));
    EXPECT_EQ(controller.directory(), folder.string());
    EXPECT_EQ(controller.fileTypes(), (std::vector<std::string>{"png"}));
    EXPECT_EQ(controller.panel().title, "Pick a picture");
    // Passing something other than a dictionary only has to be survived; the next call shows that
    // the controller still takes options.
    controller.setInputOptions(Value::string("not a dictionary"));
    // Non-string types are skipped, a leading dot is dropped.
    controller.setInputOptions(Value::dictionary(
        {{kFileTypesKey, Value::array({Value::integer(1), Value::string(".TXT")})}}));
    // The new list replaces png instead of adding to it, and ".TXT" is also turned to lower case.
    EXPECT_EQ(controller.fileTypes(), (std::vector<std::string>{"txt"}));
}

TEST_F(OpenPanel, AFolderThatIsNoFolderLeavesTheDialogsOwn) {
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"missing folder", url(folder / "missing", true)},
        {"relative path", "sub"},
        {"not a file URL", "https://example.org/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RCocoaOpenPanelController controller;
        controller.setInputOptions(Value::dictionary({{kRunForDirectoryKey, Value::string(c.value)}}));
        nav->push({NavStep::cancel()});
        EXPECT_EQ(controller.runModal(), kRCocoaOpenPanelCancel);
        // An empty location means that no start folder was passed on. The bad value doesn't stop
        // the dialog from running.
        EXPECT_EQ(nav->records().back()->initialLocation, "");
    }
    // A plain absolute path works as well as a URL.
    RCocoaOpenPanelController controller;
    controller.setInputOptions(Value::dictionary({{kRunForDirectoryKey, Value::string(folder.string())}}));
    nav->push({NavStep::cancel()});
    controller.runModal();
    EXPECT_EQ(nav->records().back()->initialLocation, folder.string());
}

TEST_F(OpenPanel, NoFileDialogsMeansCancel) {
    // Takes out the service SetUp installed; TearDown setting null once more does no harm.
    plat::setNavService(nullptr);
    RCocoaOpenPanelController controller;
    controller.setInputOptions(options());
    EXPECT_EQ(controller.runModal(), kRCocoaOpenPanelCancel);
    EXPECT_EQ(controller.outputOptions()->asDictionary()->size(), 0u);
}

// ---- presenting errors ----

// Aborted the first `interruptions` times; recovers when asked to.
struct ScriptedPresenter : RCocoaErrorPresenter {
    // Counted down by each call and compared before the decrement: with 1, the first call reports
    // an interruption and the second does not.
    int interruptions = 0;
    bool recovers = false;
    std::vector<std::string> shown;
    // Returns recovers on interrupted calls too, so only the number of entries in shown tells how
    // many rounds there were.
    bool present(RCocoaWindowController&, const RCocoaError& error, bool* interrupted) override {
        shown.push_back(error.description);
        *interrupted = interruptions-- > 0;
        return recovers;
    }
};

struct AlertRecorder : Pictorion::RAlertService {
    std::vector<std::string> texts;
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t,
                     int16_t) override {
        texts.push_back(text.c_str());
        // The same answer for each alert; the test below still expects RCocoaPresentError to
        // return false.
        return 1;
    }
};

TEST(RCocoaPresentErrorTest, ShownAgainAfterEachInterruption) {
    RCocoaWindowController controller;
    for (int interruptions : {0, 1, 3}) {
        SCOPED_TRACE(interruptions);
        ScriptedPresenter presenter;
        presenter.interruptions = interruptions;
        presenter.recovers = true;
        // The presenter lives for one pass of the loop, so the previous one must be put back
        // before the pass ends, or the global pointer would dangle.
        RCocoaErrorPresenter* previous = RCocoaSetErrorPresenter(&presenter);
        EXPECT_TRUE(RCocoaPresentError(controller, {"Disk full", ""}));
        RCocoaSetErrorPresenter(previous);
        // One showing for each interruption plus the one that goes through: 3 interruptions make
        // 4.
        EXPECT_EQ(presenter.shown.size(), size_t(interruptions + 1));
    }
}

TEST(RCocoaPresentErrorTest, TheProgramsAlertShowsTheError) {
    AlertRecorder alerts;
    Pictorion::RAlertService* previous = Pictorion::SetAlertService(&alerts);
    RCocoaWindowController controller;
    // No presenter is set here, so the error arrives at the alert service. Its two texts are
    // joined by a line break.
    EXPECT_FALSE(RCocoaPresentError(controller, {"The file could not be read.", "Try another."}));
    // An empty second text adds no line break.
    EXPECT_FALSE(RCocoaPresentError(controller, {"Plain", ""}));
    Pictorion::SetAlertService(previous);
    EXPECT_EQ(alerts.texts,
              (std::vector<std::string>{"The file could not be read.\nTry another.", "Plain"}));
}

} // namespace
