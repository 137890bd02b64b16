// The easel's picture and project operations over a started stage: when a
// picture save needs the dialog, how each save failure is reported and
// what it leaves, the question about changes, the slide-show project's
// save loop, the small-kids save under a typed name, opening picture files
// and adding the picture to the slide show. The folders, dialogs and page
// writes follow the scripts of a fake host.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselPictureFakes.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RPageData.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkMessageQueue.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "framework/text/RParamText.h"
#include "interface/tests/FakeScreenParts.h"

#include <deque>
#include <filesystem>
#include <fstream>

namespace {

using namespace paintzonetest;
namespace fs = std::filesystem;

constexpr int32_t kOutside = FakeProject::kOutside;
constexpr int32_t code(const char (&c)[5]) { return int32_t(fourCC(c)); }

// The paint zone with scripted answers of the file-error alert (Cancel, 1,
// when the script has run out) and new pages made in a folder.
struct PicturesZone : FakePaintZone {
    int16_t ReportFileError(int32_t c, int32_t) override {
        plat::StringRef file = RParamText::Find("file");
        fileErrors.push_back(c);
        errorFiles.push_back(file ? file->utf8() : std::string());
        if (answers.empty()) return 1;
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }
    std::unique_ptr<RPage> CreateUntitledPage() override {
        ++newPages;
        return NewPage(folder);
    }
    std::deque<int16_t> answers;
    std::vector<std::string> errorFiles;
    fileSpec folder;
    int newPages = 0;
};

// Alerts answered from a script (0 when it has run out); the texts are
// written down with their "$file$" and "$picture$" filled in.
struct ScriptedAlerts : RAlertService {
    ScriptedAlerts() : previous(SetAlertService(this)) {}
    ~ScriptedAlerts() override { SetAlertService(previous); }
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        std::string shown = text.cfString() ? text.cfString()->utf8() : std::string();
        for (const char* name : {"file", "picture"}) {
            const std::string mark = std::string("$") + name + "$";
            plat::StringRef value = RParamText::Find(name);
            if (const size_t at = shown.find(mark); at != std::string::npos && value)
                shown.replace(at, mark.size(), value->utf8());
        }
        texts.push_back(std::to_string(kind) + " " + shown);
        if (answers.empty()) return 0;
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }
    bool saw(const std::string& part) const {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
    std::deque<int16_t> answers;
    RAlertService* previous;
};

struct Documents : RDocumentServices {
    Documents() : previous(SetDocumentServices(this)) {}
    ~Documents() override { SetDocumentServices(previous); }
    uint32_t GetPictureFileType() override { return kDefaultPictureFileType; }
    uint32_t GetTemplateFileType() override { return kDefaultTemplateFileType; }
    UndoManager* GetUndoManager() override { return nullptr; }
    void PopUndoManager() override { ++pops; }
    bool PostToApplication(RMessage& message) override {
        posted.push_back(message.messageId);
        return true;
    }
    int pops = 0;
    std::vector<uint32_t> posted;
    RDocumentServices* previous;
};

class EaselPictures : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        root = fs::path(pictureFolder("easel-pictures").path());
        for (const char* f : {"own", "easel", "projects", "slides", "ideas"})
            fs::create_directories(root / f);
        pz.canvasRect = GetAppCanvasRect();
        pz.offscreenPort = zone.offscreenPort;
        pz.folder = specAt(root / "own");
        previous = SetPaintZoneServices(&pz);
        host.easelFolder = specAt(root / "easel");
        host.projectFolder = specAt(root / "projects");
        host.slidesFolder = specAt(root / "slides");
        host.ideaFolder = specAt(root / "ideas");
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        pz.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
        REasel::SetSavePromptFlag(false);
        drainQueue();
    }
    void TearDown() override {
        pz.module = nullptr;
        easel.reset();
        screens.reset();
        pz.page.reset();
        host.kept.reset();
        drainQueue();
        wkxResetLoopState();
        SetPaintZoneServices(previous);
        PaintZoneTest::TearDown();
    }
    void tell(uint32_t id, void* data = nullptr, int16_t value = 0) {
        RMessage message(id, data, value);
        easel->ListenToMessage(message, 0);
    }
    // The ids of the posted messages, taken off the queue.
    std::vector<uint32_t> drainQueue() {
        std::vector<uint32_t> ids;
        RMessage m(0, nullptr, 0);
        while (wkMessageQueue::Global().Pop(m))
            ids.push_back(m.messageId);
        return ids;
    }
    // A modified picture of the folder, written to its file first unless
    // it should be missing.
    RPage* picture(const char* name, bool onDisk = true, const char* folder = "own") {
        pz.page = std::make_unique<RPage>(specAt(root / folder / name), nullptr, 0, SlideSettings{},
                                          true, 0);
        if (onDisk) {
            EXPECT_EQ(pz.page->Save(false), 0);
        }
        pz.page->SetModified(1);
        return pz.page.get();
    }
    RPageData* data() const { return pz.page ? pz.page->GetPageData() : nullptr; }
    std::string path(const char* relative) const { return (root / relative).string(); }
    bool saved() { return easel->Pictures().SaveBeforeSwitch(*easel, saveMessage, false); }

    fs::path root;
    PicturesZone pz;
    RPaintZoneServices* previous = nullptr;
    Documents documents;
    ScriptedAlerts alerts;
    FakePictureHost host;
    QuittingApplication app;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
    RMessage saveMessage{REasel::kMsgSave, nullptr, 0};
};

// ---- the picture save ----

// The dialog comes when forced, for an erased picture, a missing file, a
// picture in the idea folder while it exists, and a template; otherwise
// the picture is written in place with the check for outside changes.
TEST_F(EaselPictures, TheSaveDialogComesOnlyWhenThePictureNeedsIt) {
    struct Case {
        const char* what;
        const char* name;
        const char* folder;
        bool onDisk, erased, forced, ideasGone, dialog;
    };
    const Case cases[] = {
        {"in place", "a.dbx", "own", true, false, false, false, false},
        {"forced", "b.dbx", "own", true, false, true, false, true},
        {"erased", "c.dbx", "own", true, true, false, false, true},
        {"missing file", "d.dbx", "own", false, false, false, false, true},
        {"idea folder", "e.dbx", "ideas", true, false, false, false, true},
        {"idea folder gone", "f.dbx", "ideas", true, false, false, true, false},
        {"template", "g.dbt", "own", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.saveDialogs.clear();
        host.writes.clear();
        host.ideaFolder = specAt(root / (c.ideasGone ? "nowhere" : "ideas"));
        picture(c.name, c.onDisk, c.folder);
        if (c.erased) data()->SetErased(1);
        const std::string target = path("own/chosen.dbx");
        host.saveChoices = {target};
        RMessage save(c.forced ? 282u : uint32_t(REasel::kMsgSave), nullptr, 0);
        EXPECT_TRUE(easel->Pictures().SaveBeforeSwitch(*easel, save, c.forced));
        EXPECT_EQ(host.saveDialogs.size(), c.dialog ? 1u : 0u);
        const std::string own = path((std::string(c.folder) + "/" + c.name).c_str());
        ASSERT_EQ(host.writes.size(), 1u);
        EXPECT_EQ(host.writes[0], c.dialog ? target : own + " checked");
        ASSERT_TRUE(data());
        EXPECT_EQ(data()->IsModified(), 0);
        EXPECT_EQ(data()->GetErased(), 0);
        EXPECT_TRUE(pz.fileErrors.empty());
        fs::remove(target);
    }
}

// An erased picture is offered a fresh default name; another one its own.
TEST_F(EaselPictures, TheDialogProposesTheOwnNameOrAFreshOneForAnErasedPicture) {
    picture("Rocket.dbx");
    host.saveChoices = {""};
    easel->Pictures().SaveBeforeSwitch(*easel, saveMessage, true);
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    EXPECT_EQ(host.saveDialogs[0], "1 Rocket.dbx");
    data()->SetErased(1);
    host.saveChoices = {""};
    easel->Pictures().SaveBeforeSwitch(*easel, saveMessage, false);
    ASSERT_EQ(host.saveDialogs.size(), 2u);
    EXPECT_NE(host.saveDialogs[1], "1 Rocket.dbx");
}

// A template saved as a picture is opened again from its new path.
TEST_F(EaselPictures, ASavedTemplateIsReopenedFromItsNewPath) {
    picture("idea.dbt");
    host.saveChoices = {path("own/mine.dbx")};
    EXPECT_TRUE(saved());
    ASSERT_TRUE(data());
    EXPECT_EQ(std::string(data()->GetFile().path()), path("own/mine.dbx"));
    EXPECT_EQ(pz.page->IsTemplate(), 0);
}

// Each failure of the write is reported once with the file's name; the
// picture stays as modified as it was. Locked, no access and busy offer
// SAVE AS: Cancel ends without a second alert, SAVE AS shows the dialog.
TEST_F(EaselPictures, SaveFailuresAreReportedAndLeaveThePictureModified) {
    struct Case {
        int32_t write;
        std::vector<int16_t> answers;
        std::vector<int32_t> reported;
        bool saved;
        size_t dialogs;
    };
    const Case cases[] = {
        {10300, {1}, {10300}, false, 0},
        {10301, {1}, {code("FSMO")}, false, 0},
        {-47, {1}, {code("FSMO")}, false, 0},
        {10300, {4}, {10300}, true, 1},
        {10313, {}, {code("SPdf")}, false, 0},
        {10356, {}, {code("FsNs")}, false, 0},
        {10103, {}, {10103}, false, 0},
        {-36, {}, {code("SvEr")}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        pz.fileErrors.clear();
        pz.errorFiles.clear();
        host.saveDialogs.clear();
        picture("p.dbx");
        host.writeResults = {c.write};
        host.saveChoices = {path("own/other.dbx")};
        pz.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(saved(), c.saved);
        EXPECT_EQ(pz.fileErrors, c.reported);
        EXPECT_EQ(pz.errorFiles.front(), "p.dbx");
        EXPECT_EQ(host.saveDialogs.size(), c.dialogs);
        ASSERT_TRUE(data());
        EXPECT_EQ(data()->IsModified(), c.saved ? 0 : 1);
        fs::remove(path("own/other.dbx"));
    }
}

// A cancelled dialog saves nothing and keeps the changes; a path too long
// reports 10354.
TEST_F(EaselPictures, ACancelledOrTooLongDialogSavesNothing) {
    picture("p.dbx", false);
    host.saveChoices = {""};
    EXPECT_FALSE(saved());
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(data()->IsModified(), 1);
    EXPECT_TRUE(pz.fileErrors.empty());

    host.saveChoices = {"!10310"};
    EXPECT_FALSE(saved());
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(pz.fileErrors, std::vector<int32_t>{10354});
    EXPECT_EQ(data()->IsModified(), 1);
}

// A file changed outside the program: SAVE AS saves through the dialog;
// Cancel leaves the picture unsaved and modified, and the command that
// asked for the save does not go on as if it had been saved.
TEST_F(EaselPictures, AnOutsideChangeIsSavedOnlyThroughTheDialog) {
    picture("p.dbx");
    host.writeResults = {kOutside};
    pz.answers = {1};
    EXPECT_FALSE(saved());
    EXPECT_EQ(pz.fileErrors, std::vector<int32_t>{code("FSMO")});
    EXPECT_EQ(data()->IsModified(), 1);

    host.writeResults = {kOutside};
    pz.answers = {4};
    host.saveChoices = {path("own/copy.dbx")};
    EXPECT_TRUE(saved());
    EXPECT_TRUE(fs::exists(path("own/copy.dbx")));
    EXPECT_EQ(data()->IsModified(), 0);
}

// A new picture whose name another copy of the program has saved under
// meanwhile: the save says so, and its SAVE AS proposes a free name beside
// that file, which stays as the other copy wrote it.
TEST_F(EaselPictures, ANameSavedByAnotherCopyIsReportedAndAFreeOneProposed) {
    picture("Sun.dbx", false);
    const std::string theirs = path("own/Sun.dbx");
    std::ofstream(theirs) << "the other copy's picture";
    pz.answers = {4};
    host.saveChoices = {""};
    EXPECT_FALSE(saved());
    EXPECT_EQ(pz.fileErrors, std::vector<int32_t>{code("FSMO")});
    EXPECT_EQ(host.saveDialogs, std::vector<std::string>{"1 Sun1.dbx"});
    EXPECT_EQ(data()->IsModified(), 1);
    std::ifstream in(theirs);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the other copy's picture");
}

// ---- the question about changes ----

TEST_F(EaselPictures, ConfirmSaveChangesAnswersByTheChoiceAndTheSave) {
    EXPECT_EQ(easel->ConfirmSaveChanges(), 0);
    struct Case {
        int16_t answer;
        int32_t write;
        int16_t result;
        bool written;
    };
    const Case cases[] = {{2, 0, 1, false}, {3, 0, 0, false}, {1, 0, 0, true}, {1, -36, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        picture("Castle.dbx");
        host.writes.clear();
        host.writeResults = {c.write};
        alerts.texts.clear();
        alerts.answers = {c.answer};
        EXPECT_EQ(easel->ConfirmSaveChanges(), c.result);
        ASSERT_EQ(alerts.texts.size(), 1u);
        EXPECT_NE(alerts.texts[0].find("4095 Save \"Castle\"?"), std::string::npos)
            << alerts.texts[0];
        EXPECT_EQ(host.writes.size(), c.written ? 1u : 0u);
    }
    pz.page->SetModified(0);
    alerts.texts.clear();
    EXPECT_EQ(easel->ConfirmSaveChanges(), 0);
    EXPECT_TRUE(alerts.texts.empty());
}

// ---- the slide-show project ----

class EaselProject : public EaselPictures {
  protected:
    FakeProject& keep(bool onDisk) {
        const fs::path file = root / "projects/Show.dbp";
        if (onDisk) std::ofstream(file) << "[Pages]\n";
        host.kept = std::make_unique<FakeProject>(specAt(file));
        host.project()->unsaved = true;
        return *host.project();
    }
    bool confirm() {
        alerts.answers.push_front(1); // SAVE
        return easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow");
    }
};

// The save loop: in place with the outside check, else through the dialog
// (".dbp", kind 11); each result's report and where the loop goes.
TEST_F(EaselProject, TheProjectSaveLoopFollowsEachResult) {
    struct Case {
        const char* what;
        bool onDisk;
        std::vector<int32_t> results;
        std::vector<int16_t> answers;
        std::vector<std::string> choices;
        bool goesOn;
        std::vector<int32_t> reported;
        size_t dialogs;
        int16_t savedFlag;
    };
    const std::string other = path("projects/Other.dbp");
    const Case cases[] = {
        {"in place", true, {0}, {}, {}, true, {}, 0, 1},
        {"file vanished", false, {0}, {}, {other}, true, {}, 1, 1},
        {"dialog cancelled", false, {}, {}, {""}, false, {}, 1, 0},
        {"locked, save as", true, {10300, 0}, {4}, {other}, true, {10300}, 1, 1},
        {"no access, cancel", true, {10355}, {1}, {}, false, {code("SSlf")}, 0, 0},
        {"outside, cancel", true, {kOutside}, {1}, {}, true, {code("FSMO")}, 0, 0},
        {"outside, save as", true, {kOutside, 0}, {4}, {other}, true, {code("FSMO")}, 1, 1},
        {"too long with dialog", false, {10606, 0}, {}, {other, other}, true, {}, 2, 1},
        {"too long in place", true, {10606}, {}, {}, false, {code("SvEr")}, 0, 0},
        {"disk full", true, {10313}, {}, {}, false, {code("SSdf")}, 0, 0},
        {"other", true, {-36}, {}, {}, false, {code("SvEr")}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(other);
        fs::remove(root / "projects/Show.dbp");
        FakeProject& project = keep(c.onDisk);
        project.results.assign(c.results.begin(), c.results.end());
        pz.fileErrors.clear();
        pz.answers.assign(c.answers.begin(), c.answers.end());
        host.saveDialogs.clear();
        host.saveChoices.assign(c.choices.begin(), c.choices.end());
        host.entries.clear();
        EXPECT_EQ(confirm(), c.goesOn);
        EXPECT_EQ(pz.fileErrors, c.reported);
        EXPECT_EQ(host.saveDialogs.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(host.saveDialogs[0], "11 Show.dbp");
        }
        EXPECT_EQ(project.savedFlag, c.savedFlag);
        if (c.onDisk && !project.saves.empty()) {
            EXPECT_EQ(project.saves[0], path("projects/Show.dbp") + " checked");
        }
        EXPECT_EQ(host.entries.size(), c.savedFlag ? 1u : 0u);
    }
}

// A failed save under a new name leaves no file of that name behind.
TEST_F(EaselProject, AFailedSaveUnderANewNameRemovesTheFileWritten) {
    FakeProject& project = keep(false);
    const std::string other = path("projects/Other.dbp");
    project.results = {10606, 10313};
    host.saveChoices = {other, other};
    EXPECT_FALSE(confirm());
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(pz.fileErrors, std::vector<int32_t>{code("SSdf")});
}

// A saved project's entry and saved slide show are added once.
TEST_F(EaselProject, ASavedProjectIsEnteredOnce) {
    keep(true);
    EXPECT_TRUE(confirm());
    host.project()->unsaved = true;
    EXPECT_TRUE(confirm());
    EXPECT_EQ(host.entries.size(), 1u);
    EXPECT_EQ(host.savedShows.size(), 1u);
    EXPECT_EQ(host.synchronized, 2);
}

// Without changes but changed outside, the three-button question; without
// either, nothing is asked. The Cancel of the changes question stops.
TEST_F(EaselProject, TheProjectQuestionFollowsTheProjectsState) {
    EXPECT_FALSE(easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow"));
    FakeProject& project = keep(true);
    alerts.answers = {2};
    EXPECT_FALSE(easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow"));
    alerts.answers = {3};
    EXPECT_TRUE(easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow"));
    EXPECT_TRUE(project.saves.empty());

    project.unsaved = false;
    project.outside = true;
    struct Case {
        int16_t answer;
        bool goesOn;
        size_t saves;
    };
    for (const Case& c : {Case{16, true, 1}, Case{2, true, 1}, Case{1, false, 1}}) {
        alerts.texts.clear();
        alerts.answers = {c.answer};
        EXPECT_EQ(easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow"),
                  c.goesOn);
        ASSERT_EQ(alerts.texts.size(), 1u);
        EXPECT_EQ(alerts.texts[0].rfind("4121 \"Show.dbp\"", 0), 0u) << alerts.texts[0];
        EXPECT_EQ(project.saves.size(), c.saves);
    }
    project.outside = false;
    alerts.texts.clear();
    EXPECT_TRUE(easel->Pictures().ConfirmSaveProject(*easel, "QuitWithCurrentSlideShow"));
    EXPECT_TRUE(alerts.texts.empty());
}

// ---- keeping the work when the program ends without a question ----

// The picture is written with no dialog and no alert: over its own file
// (checked for outside changes), a new one under its untitled name, and
// anything else (a template, an idea, an erased picture, a file changed
// outside or refused) under a free name in the easel's pictures folder.
// Only when that fails too is the failure answered, the picture still
// modified.
TEST_F(EaselPictures, TheQuitWithoutQuestionsKeepsThePictureSomewhere) {
    // The first write: none, over the own file with the check, or without.
    enum First { kNone, kChecked, kUnchecked };
    struct Case {
        const char* what;
        const char* name;
        const char* folder;
        bool onDisk, erased, modified;
        std::vector<int32_t> writes;
        First first;
        // A write under a free name in the easel folder follows.
        bool relocated;
        int32_t result;
    };
    const Case cases[] = {
        {"in place", "a.dbx", "own", true, false, true, {}, kChecked, false, 0},
        {"new picture", "b.dbx", "own", false, false, true, {}, kUnchecked, false, 0},
        {"template", "d.dbt", "own", true, false, true, {}, kNone, true, 0},
        {"idea", "e.dbx", "ideas", true, false, true, {}, kNone, true, 0},
        {"erased", "f.dbx", "own", true, true, true, {}, kNone, true, 0},
        {"changed outside", "g.dbx", "own", true, false, true, {kOutside}, kChecked, true, 0},
        {"refused", "h.dbx", "own", true, false, true, {10301}, kChecked, true, 0},
        {"nowhere", "i.dbx", "own", true, false, true, {10301, 10313}, kChecked, true, 10313},
        {"unchanged", "j.dbx", "own", true, false, false, {}, kNone, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "easel");
        fs::create_directories(root / "easel");
        host.writes.clear();
        host.writeResults.assign(c.writes.begin(), c.writes.end());
        picture(c.name, c.onDisk, c.folder);
        if (c.erased) data()->SetErased(1);
        if (!c.modified) pz.page->SetModified(0);
        EXPECT_EQ(easel->Pictures().KeepForQuit(*easel), c.result);
        ASSERT_EQ(host.writes.size(), (c.first != kNone ? 1u : 0u) + (c.relocated ? 1u : 0u));
        if (c.first != kNone) {
            const std::string own = path((std::string(c.folder) + "/" + c.name).c_str());
            EXPECT_EQ(host.writes[0], own + (c.first == kChecked ? " checked" : ""));
        }
        if (c.relocated) {
            const std::string& moved = host.writes.back();
            EXPECT_EQ(moved.rfind(path("easel/"), 0), 0u) << moved;
            EXPECT_EQ(moved.find(" checked"), std::string::npos) << moved;
            EXPECT_EQ(fs::exists(moved), c.result == 0) << moved;
        }
        ASSERT_TRUE(data());
        EXPECT_EQ(data()->IsModified(), c.result == 0 ? 0 : 1);
        EXPECT_TRUE(host.saveDialogs.empty());
        EXPECT_TRUE(pz.fileErrors.empty());
        EXPECT_TRUE(alerts.texts.empty());
    }
}

// A kept slide show with changes is written to its own file (checked when
// it is there) and entered as any saved one; a failure is answered, and
// neither asks anything.
TEST_F(EaselProject, TheQuitWithoutQuestionsKeepsTheSlideShow) {
    struct Case {
        const char* what;
        bool onDisk, unsaved;
        int32_t result;
        const char* save;
        int16_t savedFlag;
    };
    const std::string own = path("projects/Show.dbp");
    const Case cases[] = {
        {"in place", true, true, 0, " checked", 1},
        {"new", false, true, 0, "", 1},
        {"changed outside", true, true, kOutside, " checked", 0},
        {"unchanged", true, false, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root / "projects/Show.dbp");
        host.entries.clear();
        FakeProject& project = keep(c.onDisk);
        project.unsaved = c.unsaved;
        if (c.result) project.results = {c.result};
        const int32_t kept = easel->Pictures().KeepForQuit(*easel);
        EXPECT_EQ(kept != 0, c.result != 0);
        EXPECT_EQ(project.saves,
                  c.save ? std::vector<std::string>{own + c.save} : std::vector<std::string>{});
        EXPECT_EQ(project.savedFlag, c.savedFlag);
        EXPECT_EQ(host.entries.size(), c.savedFlag ? 1u : 0u);
        EXPECT_TRUE(host.saveDialogs.empty());
        EXPECT_TRUE(pz.fileErrors.empty());
        EXPECT_TRUE(alerts.texts.empty());
    }
}

// ---- small-kids mode ----

class EaselSmallKids : public EaselPictures {
  protected:
    FakeNameDialog* openDialog() {
        picture("Dino.dbx");
        tell(REasel::kMsgNewPicture);
        return host.nameDialog;
    }
    void reply(FakeNameDialog* dialog, const std::string& typed, int16_t answer = 1396) {
        dialog->typed = typed;
        dialog->answer = answer;
        RMessage message(host.nameReply, dialog, 0);
        easel->ListenToMessage(message, 0);
    }
};

// The check of the typed name: taken (1), free (0), and anything that is
// not one plain name in the easel documents folder refused as no access.
TEST_F(EaselSmallKids, TheNameCheckTakesOnePlainNameInTheFolder) {
    pz.smallKids = true;
    FakeNameDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(host.nameReply, 1444u);
    EXPECT_EQ(dialog->prompt, 7211);
    EXPECT_EQ(dialog->takenWarning, 7541);
    EXPECT_EQ(dialog->initial, "Dino");
    std::ofstream(root / "easel/Taken.dbx") << "x";
    struct Case {
        const char* name;
        int16_t check;
    };
    const Case cases[] = {{"Taken", 1},     {"Taken.dbx", 1}, {"Free", 0},  {"a/b", -5000},
                          {"..", -5000},    {".x", -5000},    {".", -5000}, {"", -5000},
                          {"../Taken", -5000}};
    for (const Case& c : cases)
        EXPECT_EQ(dialog->check(c.name), c.check) << c.name;
}

// A free name is written into the easel documents folder and a new page
// follows; a name that leaves the folder writes nothing.
TEST_F(EaselSmallKids, AFreeNameIsSavedInTheFolderAndANewPageFollows) {
    pz.smallKids = true;
    FakeNameDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    const int before = pz.newPages;
    reply(dialog, "Free");
    EXPECT_TRUE(fs::exists(root / "easel/Free.dbx"));
    EXPECT_EQ(pz.newPages, before + 1);
    EXPECT_TRUE(alerts.texts.empty());

    for (const char* bad : {"a/b", "..", ".x"}) {
        SCOPED_TRACE(bad);
        alerts.texts.clear();
        host.writes.clear();
        dialog = openDialog();
        ASSERT_TRUE(dialog);
        reply(dialog, bad);
        EXPECT_TRUE(host.writes.empty());
        ASSERT_EQ(alerts.texts.size(), 1u);
        EXPECT_EQ(alerts.texts[0].rfind("4 Your work can't be saved", 0), 0u) << alerts.texts[0];
    }
    EXPECT_FALSE(fs::exists(root / "a"));
    dialog = openDialog();
    const int pages = pz.newPages;
    reply(dialog, "Free", 1395);
    EXPECT_EQ(pz.newPages, pages);
}

// The save's result gives its text: in small-kids mode with OK only;
// otherwise SAVE saves through the dialog and Don't Save drops the changes,
// each followed by a new page.
TEST_F(EaselSmallKids, TheSavesResultGivesItsText) {
    struct Case {
        int32_t result;
        const char* text;
    };
    const Case cases[] = {{1, "There is no room"},
                          {10313, "There is no room"},
                          {-5000, "Your work can't be saved"},
                          {-36, "\"Free.dbx\" can't be saved"}};
    pz.smallKids = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        alerts.texts.clear();
        FakeNameDialog* dialog = openDialog();
        host.writeResults = {c.result};
        const int pages = pz.newPages;
        reply(dialog, "Free");
        ASSERT_EQ(alerts.texts.size(), 1u);
        EXPECT_EQ(alerts.texts[0].rfind("4 ", 0), 0u) << alerts.texts[0];
        EXPECT_NE(alerts.texts[0].find(c.text), std::string::npos) << alerts.texts[0];
        EXPECT_EQ(pz.newPages, pages);
    }

    // The name dialog of the page-name command outside small-kids mode.
    pz.smallKids = false;
    picture("Dino.dbx");
    ProgramEaselPictures().OpenNameDialog(*easel);
    FakeNameDialog* dialog = host.nameDialog;
    host.writeResults = {-36};
    alerts.answers = {3};
    const int pages = pz.newPages;
    RPage* before = pz.page.get();
    reply(dialog, "Free");
    ASSERT_EQ(alerts.texts.back().rfind("4095 ", 0), 0u) << alerts.texts.back();
    EXPECT_EQ(pz.newPages, pages + 1);
    EXPECT_NE(pz.page.get(), before);

    picture("Dino.dbx");
    ProgramEaselPictures().OpenNameDialog(*easel);
    dialog = host.nameDialog;
    host.writeResults = {-36};
    alerts.answers = {1};
    host.saveChoices = {path("own/Saved.dbx")};
    reply(dialog, "Free");
    EXPECT_TRUE(fs::exists(root / "own/Saved.dbx"));
    EXPECT_EQ(pz.newPages, pages + 2);
}

// ---- opening ----

// The current picture's own file is read again from disk: changes made
// since are gone.
TEST_F(EaselPictures, OpeningTheCurrentPicturesFileReloadsIt) {
    picture("Mine.dbx");
    RPage* before = pz.page.get();
    const fileSpec file = data()->GetFile();
    pz.page->SetModified(1);
    EXPECT_EQ(easel->OpenFile(file), 0);
    ASSERT_TRUE(pz.page);
    EXPECT_NE(pz.page.get(), before);
    EXPECT_EQ(data()->IsModified(), 0);
    EXPECT_EQ(std::string(data()->GetFile().path()), file.path());
}

// With the save-prompt flag, a modified picture is asked about first, and
// Cancel stops the open.
TEST_F(EaselPictures, TheSavePromptAsksBeforeOpening) {
    picture("Other.dbx");
    RPage* other = pz.page.get();
    pz.page.release();
    picture("Mine.dbx");
    REasel::SetSavePromptFlag(true);
    alerts.answers = {2};
    EXPECT_EQ(easel->OpenFile(other->GetPageData()->GetFile()), 1);
    EXPECT_EQ(std::string(data()->GetFile().path()), path("own/Mine.dbx"));
    delete other;
}

// A file of another type asks for a new picture; a picture that cannot be
// read shows its text, and a new page follows when the old one had gone.
TEST_F(EaselPictures, OpeningAnotherTypeOrABadFile) {
    picture("Mine.dbx");
    std::ofstream(root / "own/notes.txt") << "hello";
    const int pages = pz.newPages;
    EXPECT_EQ(easel->OpenFile(specAt(root / "own/notes.txt")), 1);
    drainQueue();
    EXPECT_EQ(pz.newPages, pages + 1);
    EXPECT_TRUE(alerts.texts.empty());

    picture("Mine.dbx");
    std::ofstream(root / "own/Broken.dbx") << "not a picture";
    RPage* kept = pz.page.get();
    EXPECT_EQ(easel->OpenFile(specAt(root / "own/Broken.dbx")), 1);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0].rfind("4 The picture \"Broken.dbx\" cannot be opened.", 0), 0u)
        << alerts.texts[0];
    EXPECT_EQ(pz.page.get(), kept);

    // The current picture's own file, damaged on disk since.
    std::ofstream(root / "own/Mine.dbx") << "damaged";
    const int before = pz.newPages;
    EXPECT_EQ(easel->OpenFile(specAt(root / "own/Mine.dbx")), 1);
    EXPECT_EQ(pz.newPages, before + 1);
}

// A picture of the idea folder and a template start their page sounds
// (6653 to the canvas); another picture does not.
TEST_F(EaselPictures, IdeasAndTemplatesStartTheirSounds) {
    struct Case {
        const char* name;
        const char* folder;
        bool sounds;
    };
    for (const Case& c : {Case{"p.dbx", "own", false}, Case{"i.dbx", "ideas", true},
                          Case{"t.dbt", "own", true}}) {
        SCOPED_TRACE(c.name);
        picture(c.name, true, c.folder);
        const fileSpec file = data()->GetFile();
        picture("Current.dbx");
        drainQueue();
        EXPECT_EQ(easel->OpenFile(file), 0);
        const std::vector<uint32_t> posted = drainQueue();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), REasel::kMsgPageSounds),
                  c.sounds ? 1 : 0);
    }
}

// The open dialog: the pictures' or the idea folder's; a chosen file is
// opened, the kept slide show forgets its picture, and the save-prompt
// flag is set.
TEST_F(EaselPictures, TheOpenDialogOpensTheChosenPicture) {
    picture("Chosen.dbx");
    const fileSpec chosen = data()->GetFile();
    picture("Current.dbx");
    host.kept = std::make_unique<FakeProject>(specAt(root / "projects/Show.dbp"));
    host.project()->current = chosen;
    host.openChoice = chosen;
    EXPECT_TRUE(easel->Pictures().RunOpenDialog(*easel, false));
    EXPECT_EQ(std::string(data()->GetFile().path()), chosen.path());
    EXPECT_FALSE(host.project()->current.isValid());
    EXPECT_TRUE(REasel::SavePromptFlag());
    host.openChoice = fileSpec();
    EXPECT_FALSE(easel->Pictures().RunOpenDialog(*easel, true));
    EXPECT_EQ(host.openDialogs, (std::vector<int16_t>{116, 239}));
}

// ---- the slide show ----

// At "MaxProjectSize" pages the child is told and no file is written;
// below it the picture is written into the slides folder and added to a
// new project in the picker documents folder.
TEST_F(EaselPictures, AddingASlideWritesItUnlessTheShowIsFull) {
    easel->Pictures().SetSlidesFolder(*easel);
    picture("Pic.dbx");
    tell(301);
    ASSERT_TRUE(host.project());
    EXPECT_TRUE(host.project()->newItems);
    EXPECT_EQ(std::string(host.project()->GetFile().path()),
              path("projects/My Slide Show.dbp"));
    ASSERT_EQ(host.project()->pages.size(), 1u);
    EXPECT_TRUE(fs::exists(host.project()->pages[0]));
    EXPECT_EQ(fs::path(host.project()->pages[0]).parent_path(), root / "slides");
    EXPECT_EQ(easel->PageNumberText().empty(), false);

    host.maxProjectSize = 1;
    const auto files = std::distance(fs::directory_iterator(root / "slides"), {});
    tell(301);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("Your slide show is full"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "slides"), {}), files);
    EXPECT_EQ(host.project()->pages.size(), 1u);
}

// A slide the document refuses, or a page that cannot be written, is
// reported and leaves no file behind.
TEST_F(EaselPictures, AFailedSlideIsReportedAndRemoved) {
    easel->Pictures().SetSlidesFolder(*easel);
    picture("Pic.dbx");
    host.kept = std::make_unique<FakeProject>(specAt(root / "projects/Show.dbp"));
    host.project()->refuseAdd = true;
    tell(301);
    EXPECT_EQ(alerts.texts.size(), 1u);
    EXPECT_TRUE(fs::is_empty(root / "slides"));

    host.project()->refuseAdd = false;
    host.writeResults = {10313};
    tell(301);
    EXPECT_EQ(pz.fileErrors, std::vector<int32_t>{code("SPdf")});
    EXPECT_TRUE(host.project()->pages.empty());

    host.kept.reset();
    host.makeDocuments = false;
    tell(301);
    EXPECT_EQ(pz.fileErrors.back(), code("SvEr"));
    EXPECT_TRUE(fs::is_empty(root / "slides"));
}

// The slides folder: the user's own when it exists, else the layout's.
TEST_F(EaselPictures, TheSlidesFolderIsTheUsersWhenItExists) {
    picture("Pic.dbx");
    fs::create_directories(root / "mine");
    host.userSlidesPath = (root / "mine").string();
    easel->Pictures().SetSlidesFolder(*easel);
    host.kept = std::make_unique<FakeProject>(specAt(root / "projects/Show.dbp"));
    tell(301);
    ASSERT_EQ(host.project()->pages.size(), 1u);
    EXPECT_EQ(fs::path(host.project()->pages[0]).parent_path(), root / "mine");

    host.userSlidesPath = (root / "gone").string();
    easel->Pictures().SetSlidesFolder(*easel);
    tell(301);
    ASSERT_EQ(host.project()->pages.size(), 2u);
    EXPECT_EQ(fs::path(host.project()->pages[1]).parent_path(), root / "slides");
}

int32_t at(int x, int y) { return int32_t(uint32_t(uint16_t(y)) << 16 | uint16_t(x)); }

// The pencil goes on painting after a save through the dialog.
TEST_F(EaselPictures, PaintingGoesOnAfterASave) {
    picture("p.dbx", false);
    host.saveChoices = {path("own/elsewhere.dbx")};
    EXPECT_TRUE(saved());
    services.color = dcColorFromRGB(0, 0, 255);
    RCanvas* canvas = easel->GetCanvas();
    canvas->MouseDown(0, at(300, 300), 0, 0);
    canvas->GetToolManager()->MouseUp(0, at(300, 300));
    EXPECT_EQ(canvasPixel(300, 300), 0xFF0000FFu);
}

// The undo history goes with a save that wrote the picture, never with one
// that failed.
TEST_F(EaselPictures, OnlyASuccessfulSaveDropsTheUndoHistory) {
    picture("p.dbx");
    const int before = documents.pops;
    host.writeResults = {10313};
    EXPECT_FALSE(saved());
    EXPECT_EQ(documents.pops, before);
    host.saveChoices = {path("own/q.dbx")};
    EXPECT_TRUE(easel->Pictures().SaveBeforeSwitch(*easel, saveMessage, true));
    EXPECT_GT(documents.pops, before);
}

} // namespace
