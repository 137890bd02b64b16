/*
 * The doubles for pictures, warnings, alerts and documents write down what the easel asks of them
 * and answer from public fields, which a test may change between steps because they are read at
 * the time of the call. Those for warnings, alerts and documents install themselves in a global
 * slot when constructed and put back what they found there when destroyed. Two of the same kind
 * must therefore end in the reverse order of their construction, and each must outlive the easel
 * code that may still call it. The library manager and the bundle content supply files instead:
 * the first only invents paths, the second opens a real archive.
 */
#pragma once
// Doubles the easel's tests share: the pictures' operations written down,
// the warning dialog and the alerts answered from a script, and the
// application's undo managers and message box.

#include "paintzone/easel/REasel.h"
#include "paintzone/easel/REaselWarning.h"

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "documents/DocumentServices.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/undo/UndoManager.h"
#include "framework/global/NeighbourServices.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace paintzonetest {

using namespace Pictorion;

// The pictures' operations, each call written down.
struct RecordingPictures : REaselPictures {
    // Only the message's id is kept: message 280 gives "save 280", or "save 280 dialog" when the
    // dialog is forced.
    bool SaveBeforeSwitch(REasel&, RMessage& message, bool forceDialog) override {
        calls.push_back("save " + std::to_string(message.messageId) +
                        (forceDialog ? " dialog" : ""));
        return saves;
    }
    bool RunOpenDialog(REasel&, bool ideaMode) override {
        calls.push_back(ideaMode ? "open idea" : "open");
        return opens;
    }
    bool ConfirmSaveProject(REasel&, const char* key) override {
        calls.push_back(std::string("project ") + key);
        return keepGoing;
    }
    void SetSlidesFolder(REasel&) override { calls.push_back("slides folder"); }
    void OpenNameDialog(REasel&) override { calls.push_back("name dialog"); }
    void NameDialogReply(REasel&, RMessage&) override { calls.push_back("name reply"); }
    void AddToSlideShow(REasel&) override { calls.push_back("add to slide show"); }
    // This question and IsSaveDialogRunning leave no entry in calls, so however often the easel
    // asks them, a test's expected list stays the same.
    int16_t KeptSlideShowPageCount() override { return kept; }
    void ForgetKeptSlideShowPicture() override { calls.push_back("forget picture"); }
    void OpenKeptSlideShowPicture(REasel&) override { calls.push_back("open kept"); }
    void DeleteKeptSlideShow() override { calls.push_back("delete kept"); }
    bool IsSaveDialogRunning() override { return saveDialog; }
    int32_t KeepForQuit(REasel&) override {
        calls.push_back("keep for quit");
        return keepResult;
    }

    std::vector<std::string> calls;
    bool saves = true, opens = false, keepGoing = true, saveDialog = false;
    int16_t kept = -1;
    int32_t keepResult = 0;
};

// The warning dialog: the warning asked is written down, and the scripted
// answer comes back at once (as the real one does without sound), or when
// the test says so.
struct ScriptedWarnings {
    // Keeps a reference to the script, which must outlive every dialog made from it.
    struct Dialog : REaselWarning {
        Dialog(ScriptedWarnings& script, CListener* owner, uint32_t reply)
            : script(script), owner(owner), reply(reply) {}
        // Clears live whichever dialog ends, so the script serves one dialog at a time; a null
        // live tells a test that the easel has let go of it.
        ~Dialog() override { script.live = nullptr; }
        void Open(int16_t warningId) override {
            script.asked.push_back(warningId);
            // The owner hears the answer before Open returns.
            if (script.answerAtOnce) Answer(script.answer);
        }
        void Answer(int16_t code) {
            // Stored before the owner is told, since the owner may read Answer() while it handles
            // the message. Telling the owner stays the last step: nothing of the dialog is touched
            // afterwards, in case the owner destroys it in response.
            answer = code;
            RMessage message(reply, this, 0);
            owner->ListenToMessage(message, 0);
        }
        int16_t Answer() const override { return answer; }
        const void* Identity() const override { return this; }
        ScriptedWarnings& script;
        CListener* owner;
        uint32_t reply;
        int16_t answer = 0;
    };
    ScriptedWarnings() {
        // The maker captures this script by address. The caller owns the dialog it gets; live is
        // only a borrowed pointer to it.
        previous = SetEaselWarningMaker([this](CListener* owner, uint32_t reply) {
            auto dialog = std::make_unique<Dialog>(*this, owner, reply);
            live = dialog.get();
            return std::unique_ptr<REaselWarning>(std::move(dialog));
        });
    }
    ~ScriptedWarnings() { SetEaselWarningMaker(std::move(previous)); }
    std::vector<int16_t> asked;
    int16_t answer = REasel::kAnswerCancel;
    // When false, Open only notes the warning and the test answers later through
    // live->Answer(code).
    bool answerAtOnce = true;
    Dialog* live = nullptr;
    REaselWarningMaker previous;
};

// Alerts answered from a script; the texts are written down.
struct ScriptedAlerts : RAlertService {
    ScriptedAlerts() : previous(SetAlertService(this)) {}
    ~ScriptedAlerts() override { SetAlertService(previous); }
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        // Kind first, then the text: kind 4 with "Full" becomes "4 Full", and a text without a
        // string leaves "4 ".
        shown.push_back(std::to_string(kind) + " " +
                        (text.cfString() ? text.cfString()->utf8() : std::string()));
        return answer;
    }
    std::vector<std::string> shown;
    int16_t answer = 0;
    RAlertService* previous;
};

// The application's undo managers and its message box.
struct FakeDocuments : RDocumentServices {
    FakeDocuments() : previous(SetDocumentServices(this)) {}
    ~FakeDocuments() override { SetDocumentServices(previous); }
    uint32_t GetPictureFileType() override { return kDefaultPictureFileType; }
    uint32_t GetTemplateFileType() override { return kDefaultTemplateFileType; }
    UndoManager* GetUndoManager() override { return undo.get(); }
    // Only counted: the undo manager stays in place, so pointers from GetUndoManager hold until
    // this object ends.
    void PopUndoManager() override { ++pops; }
    bool PostToApplication(RMessage& message) override {
        posted.push_back(message.messageId);
        return true;
    }
    std::unique_ptr<UndoManager> undo = std::make_unique<UndoManager>(nullptr, 201, 248, false);
    int pops = 0;
    std::vector<uint32_t> posted;
    // Declared last because its initialiser installs this object: undo and the other members are
    // already built by then.
    RDocumentServices* previous;
};

// A library manager that finds the libraries of the types it is given.
struct FakeLibraries : RLibraryMgr {
    FakeLibraries() : RLibraryMgr(nullptr) {}
    int16_t GetFirstLibraryFile(uint32_t type, std::string* path, int32_t* location) override {
        // A type that is not listed gives 1 and leaves both outputs untouched; a found one gives
        // 0, and either output may be null. Type 7 is found at "/libs/7.dlb".
        if (!present.count(type)) return 1;
        if (path) *path = "/libs/" + std::to_string(type) + ".dlb";
        if (location) *location = kLibInstalled;
        return 0;
    }
    std::set<uint32_t> present;
};

// A content file of the bundle, open in front of the others while it
// lives.
struct BundleContent {
    explicit BundleContent(const char* file = "Easel.qvk") {
        std::ifstream in(std::string(DAUBERY_PAINTING_TEST_BUNDLE "/Contents/Resources/") + file,
                         std::ios::binary);
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
        // A missing or empty file leaves archive null without any report, so a test that needs the
        // content has to check it.
        if (!bytes->empty()) archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
    }
    ~BundleContent() {
        if (archive) resCloseArchive(archive, false, true);
    }
    // A copy would close the same archive a second time.
    BundleContent(const BundleContent&) = delete;
    BundleContent& operator=(const BundleContent&) = delete;
    resArchive archive = nullptr;
};

} // namespace paintzonetest
