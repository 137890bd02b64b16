/*
 * Drives the custom open and save dialogs against a scripted navigation service, then checks two
 * NavigationBase helpers that need no dialog. A dialog runs to its end inside its constructor, so
 * a test pushes its steps and fills its log first, and reads the results afterwards. During the
 * run the service plays the steps, the dialog turns them into numbered notices, and a static
 * callback stores these in the log passed as the user pointer. What the service itself saw, such
 * as start folder, control lists and hidden files, is kept as one record per dialog. The open and
 * save notices are numbered separately: the one after the run is 10 for open but 8 for save.
 */
#include "framework/navigation/wkxCustomFile.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"
#include "framework/global/NeighbourServices.h"
#include "framework/tests/events/ModalApplication.h"
#include "framework/tests/navigation/HomeTree.h"
#include "framework/tests/windows/WindowTestSetup.h"
#include "platform/navigation/ScriptedNav.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using plat::NavStep;

namespace {

// A copy of the notice fields that the tests compare, so they can be read after the run, when the
// notice itself is gone.
struct Seen {
    int16_t code;
    int16_t value;
    wkxNavControlRef control;
    std::string file; // the name, empty for none
};

// Gives the last part of the path, so "/x/pics/a.png" becomes "a.png". An invalid spec gives ""
// without its path being asked for.
std::string nameOf(const fileSpec& f) {
    return f.isValid() ? fs::path(f.path()).filename().string() : "";
}

// Records an open dialog and also decides its answers. Set hideNames, drewPreview and onNotice
// before the dialog is made, because the callback already runs in its constructor.
struct GetLog {
    std::vector<Seen> notices;
    std::vector<std::string> hideNames; // files the callback hides
    // The answer given to the preview notice; the service keeps it in its record's previews.
    bool drewPreview = true;
    plat::NavDialogCreationOptions before; // as notice 7 saw them
    // Optional hook that runs inside the notice, for tests that must change something in the
    // middle of a run.
    std::function<void(wkxGetFileNotice&)> onNotice;

    // Leaves out the questions about listed items, since their number depends on what the folder
    // holds. What remains is the order of the dialog's own steps.
    std::vector<int16_t> codes() const {
        std::vector<int16_t> out;
        for (const Seen& s : notices)
            if (s.code != kwkxGetFileShowFile && s.code != kwkxGetFileShowFolder)
                out.push_back(s.code);
        return out;
    }
    // Static because the dialog takes a plain function and a user pointer. The notice is stored
    // before the hook runs, so the log holds it as it arrived.
    static bool callback(wkxGetFileNotice& n, void* user) {
        auto* log = static_cast<GetLog*>(user);
        log->notices.push_back({n.code, n.value, n.control, nameOf(n.file)});
        if (log->onNotice) log->onNotice(n);
        // The parameters are read as creation options for this one code. They are copied after the
        // hook, so changes made by the hook would show in the copy.
        if (n.code == kwkxGetFileBeforeCreate)
            log->before = *static_cast<plat::NavDialogCreationOptions*>(n.parameters);
        // True shows the file and false hides it. With hideNames {"b.txt"}, b.txt is found and
        // gives false, while a.png is not found and gives true.
        if (n.code == kwkxGetFileShowFile)
            return std::find(log->hideNames.begin(), log->hideNames.end(), nameOf(n.file)) ==
                   log->hideNames.end();
        if (n.code == kwkxGetFilePreview) return log->drewPreview;
        // Folders end up here too, so hideNames cannot hide a folder.
        return true;
    }
};

// The two vectors grow together: parameters[i] belongs to notices[i].
struct PutLog {
    std::vector<Seen> notices;
    std::vector<void*> parameters;
    static bool callback(wkxPutFileNotice& n, void* user) {
        auto* log = static_cast<PutLog*>(user);
        log->notices.push_back({n.code, n.value, n.control, nameOf(n.file)});
        log->parameters.push_back(n.parameters);
        return true;
    }
    // Nothing is filtered here, so a position in this list is also the position in notices.
    std::vector<int16_t> codes() const {
        std::vector<int16_t> out;
        for (const Seen& s : notices)
            out.push_back(s.code);
        return out;
    }
};

// Takes the place of the alert service and answers at once, so a test never waits for a button
// press.
struct Alerts : Pictorion::RAlertService {
    std::vector<std::pair<std::string, int16_t>> shown;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        // A text without a string behind it is stored as "", which keeps one entry per alert.
        shown.emplace_back(text.cfString() ? text.cfString()->utf8() : "", kind);
        return 1;
    }
};

// Resources held in memory, keyed by type and id. A missing pair gives nullopt, which is how a
// test asks for a dialog that does not exist.
struct Resources : plat::ResourceSource {
    std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> data;
    std::optional<std::vector<uint8_t>> get(uint32_t type, int16_t id) const override {
        auto it = data.find({type, id});
        if (it == data.end()) return std::nullopt;
        return it->second;
    }
};

// Gives each test a fresh folder tree, scripted service and alert recorder. The service and the
// recorder are installed globally, so TearDown has to take them out again.
class CustomFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_.make("nav");
        // The folders come before the files, because an ofstream creates a file but not the folder
        // it lies in.
        fs::create_directories(tree_.root() / "pics" / "sub");
        write("pics/a.png");
        write("pics/b.txt");
        service_ = std::make_shared<plat::ScriptedNavService>();
        plat::setNavService(service_);
        previousAlerts_ = Pictorion::SetAlertService(&alerts_);
    }
    void TearDown() override {
        // The alert service points at a member of this fixture, so the earlier one must be back
        // before the fixture is destroyed.
        Pictorion::SetAlertService(previousAlerts_);
        plat::setNavService(nullptr);
        tree_.remove();
    }
    void write(const std::string& rel) { std::ofstream(tree_.root() / rel) << "x"; }
    std::string path(const std::string& rel) const { return tree_.path(rel); }
    // Records are in the order the dialogs ran. With at(), a dialog that never ran ends the test
    // with an exception instead of a read past the end.
    const plat::NavRecord& record(size_t i = 0) const { return *service_->records().at(i); }

    HomeTree tree_;
    std::shared_ptr<plat::ScriptedNavService> service_;
    Alerts alerts_;
    Pictorion::RAlertService* previousAlerts_ = nullptr;
};

// Selecting sends 0 and then the preview notice 4, and accepting sends 9. Notices 2 and 10 close
// the run.
TEST_F(CustomFileTest, OpenWithoutCustomControlsSendsTheLifeNoticesAndAsksAboutEveryItem) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    service_->push({NavStep::select({"a.png"}), NavStep::accept()});
    GetLog log;
    wkxCustomGetFile dialog(nullptr, 0, &start, &GetLog::callback, &log);

    EXPECT_EQ(log.codes(), (std::vector<int16_t>{7, 1, 0, 4, 9, 2, 10})); // 4: the preview
    // Notice 7 hands over options that are already filled in, so the location is set by the time
    // the callback sees it.
    EXPECT_EQ(log.before.location.h, -1);
    EXPECT_EQ(log.before.location.v, -1);
    // Every entry of the folder was asked about: the folder with 6, files with 5.
    std::vector<std::pair<int16_t, std::string>> asked;
    for (const Seen& s : log.notices)
        if (s.code == kwkxGetFileShowFile || s.code == kwkxGetFileShowFolder)
            asked.emplace_back(s.code, s.file);
    // The comparison is ordered, so it also fixes that the entries are asked about by name, with
    // the folder not put first.
    EXPECT_EQ(asked, (std::vector<std::pair<int16_t, std::string>>{
                         {5, "a.png"}, {5, "b.txt"}, {6, "sub"}}));
    // Control list id 0 stands for no custom controls, so nothing is added to the dialog.
    EXPECT_TRUE(record().controlLists.empty());
    EXPECT_EQ(record().initialLocation, path("pics"));
    ASSERT_TRUE(dialog.chosenFile().isValid());
    EXPECT_EQ(std::string(dialog.chosenFile().path()), path("pics/a.png"));
    EXPECT_NE(dialog.chosenURL(), nullptr);
    EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(CustomFileTest, OpenWithCustomControlsReportsTheirIdentifiersAndEachAction) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    service_->push({NavStep::select({"a.png"}), NavStep::mouseDown({10, 20}, 1002),
                    NavStep::popup(0x12345678), NavStep::accept()});
    GetLog log;
    wkxCustomGetFile dialog(nullptr, 143, &start, &GetLog::callback, &log);

    EXPECT_EQ(record().controlLists, (std::vector<int16_t>{143}));
    EXPECT_EQ(log.codes(), (std::vector<int16_t>{7, 1, 0, 4, 3, 8, 9, 2, 10}));
    const int16_t first = 1000;
    // Returns the first notice with that code. When there is none, the code -1 and the empty
    // fields make the expectations fail without reading past the end.
    auto find = [&](int16_t code) {
        for (const Seen& s : log.notices)
            if (s.code == code) return s;
        return Seen{-1, 0, 0, {}};
    };
    EXPECT_EQ(find(kwkxGetFileStart).value, first);
    EXPECT_EQ(find(kwkxGetFileSelect).file, "a.png");
    EXPECT_EQ(find(kwkxGetFileMouseDown).file, "a.png"); // the current selection
    EXPECT_EQ(find(kwkxGetFileMouseDown).control, 1002); // the custom control hit
    // The notice value has 16 bits, so 0x12345678 arrives as its low half, 0x5678.
    EXPECT_EQ(find(kwkxGetFileTypePopup).value, 0x5678);
    // Here 1000 + 4 = 1004, counted from the first identifier that the start notice reported.
    EXPECT_EQ(find(kwkxGetFileAccept).control, first + 4);
    EXPECT_EQ(find(kwkxGetFilePreview).file, "a.png");
    EXPECT_EQ(record().previews, (std::vector<bool>{true}));
}

// Two reasons for hiding are checked together: b.txt is refused by the callback, while
// dangling.png is hidden although hideNames does not list it.
TEST_F(CustomFileTest, FilterHidesWhatTheCallbackRefusesAndLinksThatLeadNowhere) {
    fs::create_symlink(tree_.root() / "pics" / "a.png", tree_.root() / "pics" / "link.png");
    // A symlink can be made to a target that does not exist, and gone.png is never created.
    fs::create_symlink(tree_.root() / "pics" / "gone.png", tree_.root() / "pics" / "dangling.png");
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    // The first selection fails because b.txt is hidden. The script goes on, and link.png is what
    // gets accepted.
    service_->push({NavStep::select({"b.txt"}), NavStep::select({"link.png"}), NavStep::accept()});
    GetLog log;
    log.hideNames = {"b.txt"};
    wkxCustomGetFile dialog(nullptr, 0, &start, &GetLog::callback, &log);

    EXPECT_EQ(record().hidden, (std::vector<std::string>{"b.txt", "dangling.png"}));
    EXPECT_EQ(record().refused, (std::vector<std::string>{"b.txt"}));
    // The link was asked about (and chosen) as the file it names.
    for (const Seen& s : log.notices) {
        if (s.code == kwkxGetFileShowFile || s.code == kwkxGetFileSelect) {
            EXPECT_NE(s.file, "link.png");
        }
    }
    ASSERT_TRUE(dialog.chosenFile().isValid());
    // The choice is the link's target, not the path of the link.
    EXPECT_EQ(std::string(dialog.chosenFile().path()), path("pics/a.png"));
}

// Compared with an accepted run, 9 is missing but 2 and 10 still come, so a callback can rely on
// them for its cleanup. The start folder may be null.
TEST_F(CustomFileTest, CancelledOpenLeavesNoChoiceButStillEnds) {
    service_->push({NavStep::cancel()});
    GetLog log;
    wkxCustomGetFile dialog(nullptr, 0, nullptr, &GetLog::callback, &log);
    EXPECT_EQ(log.codes(), (std::vector<int16_t>{7, 1, 2, 10}));
    EXPECT_FALSE(dialog.chosenFile().isValid());
    EXPECT_EQ(dialog.chosenURL(), nullptr);
    EXPECT_FALSE(dialog.replyValid());
}

TEST_F(CustomFileTest, EachRunAnnouncesTheModalState) {
    // Made before the dialogs, since they make their announcements while they are being
    // constructed.
    ModalApplication app;
    service_->push({NavStep::cancel()});
    service_->push({NavStep::cancel()});
    GetLog getLog;
    wkxCustomGetFile open(nullptr, 0, nullptr, &GetLog::callback, &getLog);
    PutLog putLog;
    wkxCustomPutFile save(nullptr, 0, nullptr, &PutLog::callback, &putLog);
    // Each run adds one pair, 5578 with 1 and then 5573 with 0, and the open and the save dialog
    // behave alike.
    EXPECT_EQ(app.heard, (std::vector<std::string>{"5578:1", "5573:0", "5578:1", "5573:0"}));
}

// The file exists when it is selected and is removed during the accept notice, so the dialog meets
// a choice that was good a moment before.
TEST_F(CustomFileTest, ChosenFileThatVanishedShowsTheAlertAndLeavesNoChoice) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    service_->push({NavStep::select({"a.png"}), NavStep::accept()});
    GetLog log;
    const std::string victim = path("pics/a.png");
    log.onNotice = [&](wkxGetFileNotice& n) {
        if (n.code == kwkxGetFileAccept) fs::remove(victim);
    };
    wkxCustomGetFile dialog(nullptr, 0, &start, &GetLog::callback, &log);
    ASSERT_EQ(alerts_.shown.size(), 1u);
    // The text is the string table key itself, not a translated message.
    EXPECT_EQ(alerts_.shown[0].first, "FileStrings.CannotFindFile");
    EXPECT_EQ(alerts_.shown[0].second, 4);
    EXPECT_FALSE(dialog.chosenFile().isValid());
    EXPECT_FALSE(dialog.replyValid());
    EXPECT_EQ(log.codes().back(), kwkxGetFileAfterRun);
}

// The start path exists but is a file, so existence alone is not enough for a start folder.
TEST_F(CustomFileTest, StartFolderThatIsNoFolderFallsBackToDocuments) {
    fs::create_directories(tree_.root() / "home" / "Documents");
    fileSpec notAFolder(path("pics/a.png").c_str(), fileEncodingPOSIX);
    service_->push({NavStep::cancel()});
    GetLog log;
    wkxCustomGetFile dialog(nullptr, 0, &notAFolder, &GetLog::callback, &log);
    EXPECT_EQ(record().initialLocation, path("home/Documents"));
}

TEST_F(CustomFileTest, SaveSendsItsNoticesAndBuildsTheDestination) {
    fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
    // Selecting "sub" does not enter it: the destination below still lies in pics.
    service_->push({NavStep::select({"sub"}), NavStep::mouseDown({1, 1}, 1003), NavStep::popup(2),
                    NavStep::accept("my/picture.png")});
    PutLog log;
    wkxCustomPutFile dialog(plat::makeString("Untitled"), 145, &start, &PutLog::callback, &log);

    EXPECT_EQ(log.codes(), (std::vector<int16_t>{6, 1, 10, 4, 9, 7, 8}));
    EXPECT_EQ(log.notices[1].control, 1001); // the format pop-up
    EXPECT_EQ(log.notices[3].control, 1003); // the custom control the mouse hit
    EXPECT_EQ(log.notices[4].control, 1001);
    // This notice passes the dialog itself as its parameter, and dialog() still returns the same
    // one after the run.
    EXPECT_EQ(log.parameters[4], dialog.dialog());
    EXPECT_EQ(log.notices[5].control, 1001);
    EXPECT_EQ(record().controlLists, (std::vector<int16_t>{145}));
    EXPECT_EQ(record().options.saveFileName, "Untitled");
    EXPECT_EQ(record().options.location.h, -1);
    // Tests this one bit, so other option flags may be set as well.
    EXPECT_NE(record().options.optionFlags & plat::kNavPreserveSaveFileExtension, 0u);
    EXPECT_EQ(record().initialLocation, path("pics"));
    EXPECT_EQ(dialog.fileType(), 0x2A2A2A2Au);
    ASSERT_TRUE(dialog.destination().isValid());
    // "/" in the typed name never reaches the path as a separator.
    EXPECT_EQ(std::string(dialog.destination().path()), path("pics/my_picture.png"));
    EXPECT_EQ(dialog.FormatPopupCommand(0x636D6473), kwkxEventNotHandled);
    // The run sent seven notices and the count is still seven after the call.
    EXPECT_EQ(log.notices.size(), 7u); // another command sends nothing
}

// A null name makes the dialog propose the string table's default. The names "..", "." and "" are
// accepted by the service but give no valid reply, and the notice after the run is still sent.
TEST_F(CustomFileTest, SaveDefaultNameAndRefusedNames) {
    struct Case {
        const char* typed;
        bool valid;
    };
    const Case cases[] = {{"ok.png", true}, {"..", false}, {".", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fileSpec start(path("pics").c_str(), fileEncodingPOSIX);
        service_->push({NavStep::accept(c.typed)});
        PutLog log;
        wkxCustomPutFile dialog(nullptr, 0, &start, &PutLog::callback, &log);
        // Each pass adds a record, so the newest one is read; record() would return that of the
        // first pass.
        EXPECT_EQ(service_->records().back()->options.saveFileName,
                  "NavigationStrings.defaultFileName");
        EXPECT_EQ(dialog.replyValid(), c.valid);
        EXPECT_EQ(dialog.destination().isValid(), c.valid);
        EXPECT_EQ(log.codes().back(), kwkxPutFileAfterRun);
    }
}

TEST_F(CustomFileTest, SaveFallsBackToDocumentsThenTheUserFolderThenNone) {
    // A start folder that is gone, with or without Documents and home.
    const struct {
        bool documents, home;
        const char* expected; // the folder the dialog starts in, "" for none
    } cases[] = {{true, true, "home/Documents"}, {false, true, "home"}, {false, false, ""}};
    fileSpec gone(path("pics/nothing-here").c_str(), fileEncodingPOSIX);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clears what the previous case made, otherwise its Documents folder would still be found
        // in the next one.
        fs::remove_all(tree_.root() / "home");
        if (c.home) fs::create_directories(tree_.root() / "home");
        if (c.documents) fs::create_directories(tree_.root() / "home" / "Documents");
        // Records pile up over the loop, so the check below compares with the count from before
        // this dialog.
        const size_t before = service_->records().size();
        service_->push({NavStep::accept("x.png")});
        PutLog log;
        wkxCustomPutFile dialog(nullptr, 0, &gone, &PutLog::callback, &log);
        // One dialog was run, wherever it started.
        ASSERT_EQ(service_->records().size(), before + 1);
        const std::string start = service_->records().back()->initialLocation;
        // An empty expected string means no start folder at all, so it is compared with "" and not
        // turned into a path in the tree.
        EXPECT_EQ(start, *c.expected ? path(c.expected) : std::string());
        EXPECT_EQ(log.codes().back(), kwkxPutFileAfterRun);
        // Without a start folder the destination is left unchecked; that case just has to run one
        // dialog and end normally.
        if (*c.expected) {
            ASSERT_TRUE(dialog.destination().isValid());
            EXPECT_EQ(std::string(dialog.destination().path()),
                      path(std::string(c.expected) + "/x.png"));
        }
    }
}

// The template is 300 wide and 100 high, and width and height are fitted separately. From {10, 10,
// 20, 20} the right edge becomes 10 + 300 = 310 and the bottom 10 + 100 = 110. In the third case
// the width of 400 stays and the height of 50 grows to 100.
TEST_F(CustomFileTest, CustomAreaGrowsToTheDialogButNeverShrinks) {
    Resources resources;
    plat::DialogTemplate t;
    t.bounds = {0, 0, 300, 100}; // left, top, right, bottom
    resources.data[{plat::kDialogResourceType, 143}] = plat::encodeDialogResource(t);
    plat::setResourceSource(&resources);
    struct Case {
        int16_t id;
        plat::Rect proposed;
        plat::Rect expected;
    };
    const Case cases[] = {
        {143, {10, 10, 20, 20}, {10, 10, 310, 110}}, // grows both ways
        {143, {0, 0, 400, 200}, {0, 0, 400, 200}},   // larger already
        {143, {0, 0, 400, 50}, {0, 0, 400, 100}},    // only taller
        {0, {0, 0, 1, 1}, {0, 0, 1, 1}},             // no custom items
        {999, {0, 0, 1, 1}, {0, 0, 1, 1}},           // no such dialog
    };
    for (const Case& c : cases) {
        // The function changes the rectangle in place, so each case works on a copy.
        plat::Rect area = c.proposed;
        NavigationBase::FitRectToDialogResource(c.id, area);
        EXPECT_EQ(area.top, c.expected.top);
        EXPECT_EQ(area.left, c.expected.left);
        EXPECT_EQ(area.bottom, c.expected.bottom);
        EXPECT_EQ(area.right, c.expected.right);
    }
    // The source is a local object, so the global pointer to it must be cleared before the test
    // returns.
    plat::setResourceSource(nullptr);
}

using NavWindows = WindowFixture;

TEST_F(NavWindows, UpdateEventsRedrawOnlyFrameworkWindows) {
    make("w", {10, 10, 60, 60});
    // Drops whatever making the window logged, so that an entry found below comes from the update
    // event.
    log.clear();
    auto update = record(plat::kUpdateEvent, 0, 0);
    // The message of an update event names the window: 1 is the window just made, and 9 matches
    // none.
    update.message = 1;
    EXPECT_TRUE(NavigationBase::UpdateFrameworkWindow(update));
    EXPECT_FALSE(log.empty());
    update.message = 9; // no framework window
    EXPECT_FALSE(NavigationBase::UpdateFrameworkWindow(update));
    // An event of another kind is turned down as well, which leaves it for other handling.
    EXPECT_FALSE(NavigationBase::UpdateFrameworkWindow(record(plat::kMouseDown, 0, 0)));
}

} // namespace
