// The easel's pictures and projects: saving the current picture (through
// the save dialog when it needs one, in place otherwise), the question
// before changes are lost, opening a picture file, the open dialog, the
// small-kids save under a typed name, adding the picture to the slide show
// and saving the slide-show project. Every failure reaches the child as an
// alert; a failed picture save leaves the picture as modified as it was.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"

#include "documents/DocumentServices.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/pages/DrawnPage.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "framework/events/wkxApplication.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/printing/dcPrint.h"
#include "framework/windows/wkxWindow.h"
#include "documents/clipboard/ClipList.h"
#include "documents/files/FileTypes.h"
#include "documents/folders/OpenDialogStuff.h"
#include "documents/folders/Paths.h"
#include "documents/folders/RSaveAs.h"
#include "documents/prefs/RUserFile.h"
#include "documents/prefs/SavedSlideShows.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/navigation/wkxCustomFile.h"
#include "framework/text/RParamText.h"
#include "painting/manager/RToolMgr.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RPrintJob.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

namespace Pictorion {

namespace {

// The file-error code of a picture that cannot be read.
constexpr int32_t kCannotOpenPicture = 10300;

// The main window takes the keys and the screen again once a dialog of
// its own window has gone.
void selectMainWindow() {
    // Does nothing when there is no application or when its main window is not a wkxWindow, so
    // callers need no check of their own.
    if (wkxApplication* app = wkxGetApplication())
        if (auto* window = dynamic_cast<wkxWindow*>(app->mainWindow())) window->select();
}

} // namespace

// A missing page or a page without data counts as unmodified, so callers that ask about unsaved
// changes simply go on in that case.
bool REasel::IsPageModified() const {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    return data && data->IsModified() != 0;
}

namespace {

// The easel's picture as a print job sees it: the page drawn as the child
// sees it, with the canvas stored into the page first.
class EaselPrintSource final : public RPrintSource {
  public:
    // Only a reference is kept, so the page data must outlive the job. Print() keeps both the page
    // and this source alive by running the job before it returns.
    explicit EaselPrintSource(RPageData& data) : data_(data) {}
    // The job is named after the file without folder or extension: "/a/Tree.ext" gives "Tree". A
    // page with no valid file gives an empty name.
    std::string JobName() override {
        const fileSpec file = data_.GetFile();
        return file.isValid() ? std::filesystem::path(file.path()).stem().string()
                              : std::string();
    }
    // The page number is ignored because the source has one picture. The first call draws it and
    // later calls hand out the same port, so pages asked for again match the first one.
    bool RenderPage(uint16_t, uint16_t* port, dcRect* canvas) override {
        if (!drawn_) {
            // The canvas must be stored before DrawnPage is built, because DrawnPage draws from
            // the page data and would otherwise miss what is still only on the canvas.
            data_.StoreCanvas(0);
            drawn_ = std::make_unique<DrawnPage>(data_);
        }
        *port = drawn_->port;
        *canvas = drawn_->canvas;
        // A port of 0 means the drawing could not be made, and the print job is told so by false.
        return drawn_->port != 0;
    }
    // Runs after the job whatever its result. The window is selected again and the whole canvas
    // area redrawn at once, since dialogs may have covered it.
    void Finished(const std::string& jobName, int32_t result) override {
        selectMainWindow();
        vdInvalidateRect(GetAppCanvasRect());
        vdScreenUpdate(true);
        plat::logf(plat::LogLevel::Info, "easel: printed %s (%d)", jobName.c_str(), int(result));
    }

  private:
    RPageData& data_;
    // Owns the port handed out by RenderPage, so that port stays valid only as long as this source
    // exists.
    std::unique_ptr<DrawnPage> drawn_;
};

} // namespace

// The picture through the run's print settings: the child's page format
// (landscape until page setup says otherwise) and the layout chosen last.
int16_t REasel::Print() {
    RPaintZoneServices* services = GetPaintZoneServices();
    RPage* page = services ? services->GetCurrentPage() : nullptr;
    RPageData* data = page ? page->GetPageData() : nullptr;
    // Without a page there is nothing to print, and the answer is the nonzero 1 rather than a
    // result from the print store.
    if (!data) return 1;
    PrintSettingsStore& store = PrintSettingsStore::Get();
    // The store is shared, so the user is set before each run. Without this the settings of
    // whoever was set before would be used.
    store.SetUser(RUserFile::CopyCurrentUserKey());
    EaselPrintSource source(*data);
    return store.Print(kPrintModePictures, source);
}

int16_t REasel::PageSetup() {
    PrintSettingsStore& store = PrintSettingsStore::Get();
    store.SetUser(RUserFile::CopyCurrentUserKey());
    return store.PageSetup();
}

namespace {

// Names of the string tables that textWith looks keys up in.
constexpr const char* kFileStrings = "FileStrings";
constexpr const char* kSmallKidsStrings = "SmallKidsUserMessages";
constexpr const char* kContentStrings = "ContentStrings";

// Alert kinds and their answers.
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertSaveCancelDontSave = 4095; // SAVE 1, Cancel 2, Don't Save 3
constexpr int16_t kAlertAnswerSave = 1;
constexpr int16_t kAlertAnswerDontSave = 3;
// Answer numbers belong to the alert kind: 2 is Cancel for kind 4095 but Don't Save for this one.
// An answer must be compared only with the constants of the kind that was shown.
constexpr int16_t kAlertSaveAsCancelDontSave = 4121; // SAVE AS 16, Cancel 1, Don't Save 2
constexpr int16_t kAlertAnswerSaveAsOfThree = 16;
constexpr int16_t kAlertAnswerDontSaveOfThree = 2;
// ReportFileError's SAVE AS answer (kind 4118).
constexpr int16_t kAlertAnswerSaveAs = 4;

// File codes.
constexpr int32_t kStatusNotSaved = 1;
constexpr int32_t kErrOutOfMemory = 10103;
constexpr int32_t kErrLocked = 10300;
constexpr int32_t kErrNoAccess = 10301;
constexpr int32_t kErrFileBusy = -47;
constexpr int32_t kErrPathTooLong = 10310;
// This is also what fileSpec::exists() is expected to return for a free name; CheckTypedName turns
// it into 0.
constexpr int32_t kErrNotFound = 10309;
constexpr int32_t kErrDiskFull = 10313;
constexpr int32_t kErrReportTooLong = 10354;
constexpr int32_t kErrProjectOther = 10355;
constexpr int32_t kErrBadName = 10356;
constexpr int32_t kErrProjectValueTooLong = 10606;
// Negative and small enough to survive the cast to int16_t that CheckTypedName makes for the
// dialog.
constexpr int32_t kErrNameDialogNoAccess = -5000;
// The four-character codes from here on select the text of a file-error alert. They are mostly
// passed to reportFor in place of the raw result, though some are also returned as the failure.
constexpr int32_t kFailNoName = int32_t(fourCC("FsNs"));
constexpr int32_t kFailModifiedOutside = int32_t(fourCC("FSMO"));
constexpr int32_t kFailDiskFull = int32_t(fourCC("SPdf"));
constexpr int32_t kFailProjectDiskFull = int32_t(fourCC("SSdf"));
constexpr int32_t kFailProjectAccess = int32_t(fourCC("SSlf"));
constexpr int32_t kFailSave = int32_t(fourCC("SvEr"));

// Document kinds of the save dialog, open-dialog kinds.
constexpr int kPictureSaveKind = 1;
constexpr int kProjectSaveKind = 11;
constexpr int16_t kIdeaFolderKind = 4;
constexpr int16_t kPictureFolderKind = 1;
constexpr int16_t kOpenPicturesDialog = 116;
constexpr int16_t kOpenIdeasDialog = 239;
// Folders of the layout.
constexpr int32_t kEaselDocumentsFolder = Paths::kEaselDocumentsPath;
constexpr int32_t kPickerDocumentsFolder = Paths::kPickerDocumentsPath;
constexpr int32_t kTemporarySlidesFolder = Paths::kTemporarySlidesPath;

// Messages.
constexpr uint32_t kMsgNameDialogReply = 1444;
constexpr uint32_t kMsgNewPageNow = 248;
constexpr uint32_t kMsgGoToSlideShow = 5567;
constexpr uint32_t kCanvasStop = 6606;
constexpr uint32_t kCanvasStoreEdits = 6644;
constexpr uint32_t kToolBorn = fourCC("born");
constexpr int16_t kNameDialogPrompt = 7211;
constexpr int16_t kNameTakenWarning = 7541;
constexpr int16_t kDialogOK = 1396;
// The name check's answer for a name in use.
constexpr int16_t kNameTaken = 1;
// The longest typed name, in bytes, and the slides' base name.
constexpr size_t kMaxTypedName = 512;
constexpr const char* kSlideBaseName = "Daubery";
// Upper limit handed to MakeUniquePageFileName wherever a free picture name is looked for.
constexpr size_t kMaxPageName = 251;

namespace fs = std::filesystem;

// A string without an underlying value reads as empty, so the result can be used without a null
// check.
std::string utf8(const tString& text) {
    return text.cfString() ? text.cfString()->utf8() : std::string();
}

std::string nameOf(const fileSpec& file) {
    return file.isValid() ? fs::path(file.path()).filename().string() : std::string();
}

fileSpec specOf(const std::string& path) { return fileSpec(path.c_str(), fileEncodingPOSIX); }

// An invalid spec equals nothing, not even another invalid one. fs::equivalent also matches two
// paths that reach one file through links. It fails for files that do not exist, and then the
// normalised paths are compared, so "/a/./b" still matches "/a/b".
bool sameFile(const fileSpec& a, const fileSpec& b) {
    if (!a.isValid() || !b.isValid()) return false;
    std::error_code error;
    if (fs::equivalent(a.path(), b.path(), error)) return true;
    return fs::path(a.path()).lexically_normal() == fs::path(b.path()).lexically_normal();
}

// fileSpec::exists() returns a code in which 0 means the file is there, hence the comparison. Use
// this helper for a yes or no answer.
bool exists(const fileSpec& file) { return file.isValid() && file.exists() == 0; }

// The text of a table with "%@" replaced by the value; "$name$" parameters
// are the alert's to fill.
tString textWith(const char* table, const char* key, const std::string& value) {
    tString format;
    GetLocalizedString(format, table, key);
    std::string text = utf8(format);
    // Only the first "%@" is replaced. An empty value removes the mark, and a text without the
    // mark is left as it is.
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, value);
    return tString(text.c_str(), text.size());
}

int16_t alert(const char* table, const char* key, int16_t kind, const char* parameter = nullptr,
              const std::string& value = {}) {
    // The parameter object has to stay alive until the alert has run, so it is held at function
    // scope and not inside the if. The same value fills both "%@" and the named parameter.
    std::unique_ptr<RParamText> named;
    if (parameter) named = std::make_unique<RParamText>(parameter, value.c_str());
    return VDriverRunAlert(textWith(table, key, value), kind, 0, nullptr, 0, 0);
}

// The file-error alert for the code with the file's name as "file".
int16_t reportFor(int32_t code, const std::string& file) {
    // Named on purpose: a temporary would be gone before the alert on the next line reads the
    // "file" parameter.
    const RParamText named("file", file.c_str());
    return PaintZoneReportFileError(code, 0);
}

// ---- the program's host ----

REaselNameDialogMaker& nameDialogMaker() {
    // Held in a function-local static and returned by reference, so the maker can be read here and
    // exchanged by SetEaselNameDialogMaker, at any point of program start.
    static REaselNameDialogMaker maker;
    return maker;
}

RDocumentMaker& documentMaker() {
    static RDocumentMaker maker;
    return maker;
}

// Null when nobody is logged in or the current user is not an RPortfolio. The host methods below
// each have an answer for that case.
RPortfolio* portfolio() { return dynamic_cast<RPortfolio*>(GetCurrentUser()); }

// Lists folders and the program's pictures and templates.
bool listPictures(wkxGetFileNotice& notice, void*) {
    // Folders are always listed so that the child can move through them. Notices other than the
    // two kinds handled here are answered with false.
    if (notice.code == kwkxGetFileShowFolder) return true;
    if (notice.code != kwkxGetFileShowFile) return false;
    const uint32_t type = GetFileTypeCode(notice.file);
    return type == GetPictureFileType() || type == GetTemplateFileType();
}

class ProgramHost final : public REaselPictureHost {
  public:
    fileSpec NavigationFolder(int32_t id) override {
        RPaintZoneServices* services = GetPaintZoneServices();
        Paths* paths = services ? services->GetFolderLayout() : nullptr;
        // An invalid spec stands for "no such folder", also when the services are not there yet.
        // Callers test it with isValid() or exists().
        return paths ? paths->GetNavigationPath(Paths::NavigationID(id)) : fileSpec();
    }
    fileSpec DialogFolder(int16_t kind) override {
        OpenDialogStuff* stuff = OpenDialogStuff::ForKind(kind);
        fileSpec folder;
        if (!stuff || stuff->GetFolder(&folder) != 0) return fileSpec();
        return folder;
    }
    int32_t RunSaveDialog(int kind, const std::string& name, const std::string& extension,
                          std::string* chosen) override {
        plat::logf(plat::LogLevel::Info, "easel: save dialog for \"%s\"", name.c_str());
        RSaveAs dialog;
        const int32_t result = dialog.Run(kind, name, extension, false);
        selectMainWindow();
        // The chosen path is filled in only when the dialog returned 0. A result of 0 can still
        // come with an empty name, which SavePicture and SaveProject check separately.
        if (result == 0) *chosen = dialog.ChosenFile();
        return result;
    }
    bool IsSaveDialogRunning() override { return NavigationBase::IsDialogRunning(); }
    int32_t WritePage(RPage& page, const fileSpec& path, bool checkOutside) override {
        return page.SaveAs(path, 0, checkOutside);
    }
    fileSpec RunOpenDialog(int16_t dialogKind) override {
        // The ideas dialog starts in the ideas folder and other kinds start in the pictures
        // folder. When that folder is unknown, the dialog gets a null start.
        const fileSpec start =
            DialogFolder(dialogKind == kOpenIdeasDialog ? kIdeaFolderKind : kPictureFolderKind);
        plat::logf(plat::LogLevel::Info, "easel: open dialog %d", int(dialogKind));
        wkxCustomGetFile dialog(nullptr, 0, start.isValid() ? &start : nullptr, listPictures,
                                nullptr);
        selectMainWindow();
        return dialog.chosenFile();
    }
    std::unique_ptr<REaselNameDialog> MakeNameDialog(CListener* owner, uint32_t reply) override {
        // Null when no maker has been installed; OpenNameDialog logs this and gives up.
        return nameDialogMaker() ? nameDialogMaker()(owner, reply) : nullptr;
    }
    REaselProject* KeptDocument() override {
        RPortfolio* user = portfolio();
        return user ? dynamic_cast<REaselProject*>(user->GetClosedDocument()) : nullptr;
    }
    void KeepDocument(std::unique_ptr<REaselProject> document) override {
        RPortfolio* user = portfolio();
        if (!user) return;
        // The same pointer goes into both slots of the user. KeptDocument reads it back from the
        // closed-document slot.
        REaselProject* kept = document.release();
        user->SetDocument(kept);
        user->SetClosedDocument(kept);
    }
    void DeleteKeptDocument() override {
        RPortfolio* user = portfolio();
        // Acts only when the closed document really is an easel project, so a document of another
        // type is left in place.
        if (!user || !KeptDocument()) return;
        user->SetClosedDocument(nullptr);
        user->SetDocument(nullptr);
    }
    std::unique_ptr<REaselProject> MakeDocument(const fileSpec& path) override {
        return documentMaker() ? documentMaker()(path) : nullptr;
    }
    int32_t MaxProjectSize() override {
        RPortfolio* user = portfolio();
        // Without a user the limit is 0, which AddToSlideShow takes as "no limit".
        return user ? user->GetMaxProjectSize() : 0;
    }
    std::string UntitledProjectName() override {
        RPortfolio* user = portfolio();
        char name[256] = {0};
        if (user) user->GetUntitledProjectName(name);
        return name;
    }
    bool AddProjectEntry(const fileSpec& path) override {
        RPortfolio* user = portfolio();
        // Answers true without a user, so ProjectSaved still adds the project to the saved slide
        // shows. False means one thing only: the portfolio already has this entry.
        if (!user) return true;
        auto entry = std::make_unique<RPortfolioEntry>(path, kUserDocumentType);
        if (user->ContainsEntry(*entry)) return false;
        user->AddEntry(std::move(entry));
        return true;
    }
    // The namespace qualifier is needed. The bare name would find this method again and recurse
    // without end.
    void AddSavedSlideShow(const fileSpec& path) override { Pictorion::AddSavedSlideShow(path); }
    std::string UserText(const char* key) override {
        const RUserFile preferences;
        const plat::ValueRef value = preferences.CopyUserValue(key);
        // A preference that is missing or is not a string reads as an empty text.
        const plat::StringRef* text = value ? value->asString() : nullptr;
        return text && *text ? (*text)->utf8() : std::string();
    }
    void SynchronizePreferences() override { RUserFile::Synchronize(); }
};

// Not owned. Null selects the program's own host; otherwise whoever set the host must keep it
// alive while it is installed.
REaselPictureHost* gHost = nullptr;

REaselPictureHost& host() {
    static ProgramHost program;
    return gHost ? *gHost : program;
}

// ---- the operations ----

class ProgramPictures final : public REaselPictures {
  public:
    bool SaveBeforeSwitch(REasel& easel, RMessage& message, bool forceDialog) override;
    bool RunOpenDialog(REasel& easel, bool ideaMode) override;
    bool ConfirmSaveProject(REasel& easel, const char* textKey) override;
    void SetSlidesFolder(REasel& easel) override;
    void OpenNameDialog(REasel& easel) override;
    void NameDialogReply(REasel& easel, RMessage& message) override;
    void AddToSlideShow(REasel& easel) override;
    // -1 means that no slide show is kept, while 0 is a kept show without pages. OpenFile tells
    // the two apart with count >= 0.
    int16_t KeptSlideShowPageCount() override {
        REaselProject* kept = host().KeptDocument();
        return kept ? kept->GetPageCount() : int16_t(-1);
    }
    void ForgetKeptSlideShowPicture() override {
        if (REaselProject* kept = host().KeptDocument()) kept->ForgetCurrentPicture();
    }
    void OpenKeptSlideShowPicture(REasel& easel) override {
        REaselProject* kept = host().KeptDocument();
        // The picture is opened through REasel::OpenFile, so the question about unsaved changes
        // can still stop it.
        if (kept && kept->GetCurrentPicture().isValid()) easel.OpenFile(kept->GetCurrentPicture());
    }
    void DeleteKeptSlideShow() override { host().DeleteKeptDocument(); }
    bool IsSaveDialogRunning() override { return host().IsSaveDialogRunning(); }
    int32_t KeepForQuit(REasel& easel) override;

    // The picture save: 0 saved or given up after a follow-up question, 1
    // nothing saved, else the failure (reported). `saved` tells whether
    // the picture was written.
    int32_t SavePicture(REasel& easel, RPage* page, bool* saved, bool forceDialog);
    // What SavePageToFile wrote: nothing, the path, or (after a change made
    // outside the program) the picture through the save dialog, which may
    // have replaced the page.
    enum class Written { Nothing, Path, ThroughDialog };
    // Stores the canvas and writes the page to the path.
    int32_t SavePageToFile(REasel& easel, RPage* page, const fileSpec& path, bool checkOutside,
                           Written* wrote);
    int32_t SaveProject(REaselProject* document, bool askName);

  private:
    // Stores the canvas and writes the page to the path with the panel's
    // frames closed; throws RPage::PageModifiedOutside.
    int32_t WritePageWithFramesClosed(REasel& easel, RPage* page, const fileSpec& path,
                                      bool checkOutside);
    int32_t KeepPictureForQuit(REasel& easel);
    // Writes the page for the quit, reporting nothing; 0 when written.
    int32_t WritePageForQuit(REasel& easel, RPage* page, const fileSpec& path, bool checkOutside);
    int32_t KeepProjectForQuit();
    // What follows a project's successful save to the path.
    void ProjectSaved(REaselProject* document, const fileSpec& path, bool throughDialog);
    bool NeedsDialog(const RPage& page, bool forceDialog);
    int16_t CheckTypedName(const char* name);
    void SmallKidsSaveFailed(REasel& easel, int32_t result, const std::string& name);
    static void StartNewPage(REasel& easel);

    // Set while the typed-name dialog is open. NameDialogReply empties it when the matching reply
    // arrives.
    std::unique_ptr<REaselNameDialog> mNameDialog;
    // Filled by SetSlidesFolder, which has to run before AddToSlideShow; with an invalid folder
    // that method returns without adding anything.
    fileSpec mSlidesFolder;
};

bool ProgramPictures::NeedsDialog(const RPage& page, bool forceDialog) {
    // The data is used unchecked, so callers must have made sure that the page has some.
    // SavePicture and KeepPictureForQuit both do.
    RPageData* data = page.GetPageData();
    // These three cannot be saved in place: the caller wants a name, an erased picture must not
    // overwrite the file it came from, and a template must stay as it is.
    if (forceDialog || data->GetErased() || page.IsTemplate()) return true;
    const fileSpec file = data->GetFile();
    if (!exists(file)) return true;
    const fileSpec ideas = host().DialogFolder(kIdeaFolderKind);
    // A picture lying directly in the ideas folder is not overwritten. Only the parent folder is
    // compared, so a file in a subfolder of the ideas folder does not count as an idea.
    return exists(ideas) && sameFile(specOf(fs::path(file.path()).parent_path().string()), ideas);
}

int32_t ProgramPictures::SavePicture(REasel& easel, RPage* page, bool* saved, bool forceDialog) {
    *saved = false;
    // A null page is allowed here; SmallKidsSaveFailed passes the current page on without checking
    // it.
    if (!page || !page->GetPageData()) return kStatusNotSaved;
    // The first pass may save in place; any retry goes through the dialog. For example, an
    // in-place save that fails with 10300 and is answered SAVE AS (4) reaches the continue below,
    // and the loop step then sets dialog to true.
    for (bool dialog = NeedsDialog(*page, forceDialog);; dialog = true) {
        RPageData* data = page->GetPageData();
        // Remembered before the canvas is stored, because a cancelled dialog or a failed write
        // must leave the picture exactly as modified as it was.
        const int16_t wasModified = data->IsModified();
        const fileSpec file = data->GetFile();
        fileSpec path = file;
        if (dialog) {
            std::string name = fs::path(nameOf(file)).stem().string();
            // A file another program (or another copy of this one) has
            // written under the picture's name since is not offered again:
            // the work goes under a free name like it beside it. An erased
            // picture gets a fresh default name.
            const bool writtenOutside = exists(file) && data->File().HasChangedOnDisk(false);
            if (data->GetErased() || writtenOutside) {
                fileSpec folder = writtenOutside
                                      ? specOf(fs::path(file.path()).parent_path().string())
                                      : host().DialogFolder(kPictureFolderKind);
                // The pictures folder of the dialog may be missing; the easel documents folder is
                // the fallback, so that a free name can still be looked for.
                if (!exists(folder)) folder = host().NavigationFolder(kEaselDocumentsFolder);
                // An outside change seeds the search with the old name, an erased picture with an
                // empty one. If both hold, the outside change wins, here and in the choice of
                // folder.
                std::string unique = writtenOutside ? name : std::string();
                fileSpec uniquePath;
                // When no free name is found, the old stem stays as the proposal. Only the name
                // goes on to the dialog; the folder and uniquePath serve just the search.
                if (MakeUniquePageFileName(folder, &unique, &uniquePath, kMaxPageName) == 0)
                    name = unique;
            }
            std::string chosen;
            const int32_t result = host().RunSaveDialog(kPictureSaveKind, name, kPictureExtension,
                                                        &chosen);
            // The dialog's 10310 is both shown and returned as 10354, so callers see the code of
            // the alert.
            if (result == kErrPathTooLong) {
                reportFor(kErrReportTooLong, name);
                return kErrReportTooLong;
            }
            // Any other nonzero result counts as the child giving up: no alert appears and the
            // caller gets 1.
            if (result != 0) {
                data->SetModified(wasModified);
                return kStatusNotSaved;
            }
            if (chosen.empty()) {
                reportFor(kFailNoName, name);
                return kFailNoName;
            }
            path = specOf(chosen);
        }
        // The canvas's pending edits go into the page first; the history
        // goes with the page's own save once it has succeeded.
        if (RCanvas* canvas = easel.GetCanvas()) {
            RMessage store(kCanvasStoreEdits, nullptr, 0);
            canvas->ListenToMessage(store, 0);
        }
        Written wrote = Written::Nothing;
        // The check for outside changes is asked for only when saving in place. After the dialog
        // the child has just picked the target.
        const int32_t result = SavePageToFile(easel, page, path, !dialog, &wrote);
        if (result == 0) {
            // The nested save has already done its own bookkeeping and may have replaced the page
            // through OpenFile. The page pointer must not be touched any more, so this returns
            // before the code below that uses it.
            if (wrote == Written::ThroughDialog) {
                *saved = true;
                return 0;
            }
            if (wrote == Written::Nothing) {
                // An outside change the child did not save over: nothing was
                // saved, and the command that asked does not go on.
                if (RPageData* now = page->GetPageData()) now->SetModified(wasModified);
                return 0;
            }
            *saved = true;
            // Only saves through the dialog are added to the recent documents; an in-place save
            // does not change the list.
            if (RRecentDocuments* recent = GetRecentDocuments(); recent && dialog)
                recent->AddDocument(path);
            RPage* current = page;
            if (page->IsTemplate()) {
                // A template saved as a picture is the picture at the new
                // path from here on.
                if (easel.OpenFile(path) == 0) current = PaintZoneCurrentPage();
            }
            // Clearing the erased mark lets the next save go in place; NeedsDialog would ask for a
            // name as long as it is set.
            if (current && current->GetPageData()) current->GetPageData()->SetErased(0);
            plat::logf(plat::LogLevel::Info, "easel: saved %s", path.path());
            return 0;
        }
        // The data is fetched again and checked, since the write ran in between.
        if (RPageData* now = page->GetPageData()) now->SetModified(wasModified);
        plat::logf(plat::LogLevel::Error, "easel: %s could not be saved (%d)", path.path(),
                   int(result));
        const std::string name = nameOf(path);
        // These three results offer SAVE AS. Another answer ends the call with 0 although nothing
        // was written, which is why callers must look at *saved and not at the return value alone.
        if (result == kErrLocked || result == kErrNoAccess || result == kErrFileBusy) {
            const int16_t answer =
                reportFor(result == kErrLocked ? kErrLocked : kFailModifiedOutside, name);
            if (answer == kAlertAnswerSaveAs) continue;
            return 0;
        }
        // Only the alert is chosen here. The caller still gets the raw result: a full disk shows
        // the "SPdf" alert but returns 10313.
        const int32_t shown = result == kErrDiskFull   ? kFailDiskFull
                              : result == kErrBadName  ? kFailNoName
                              : result == kErrOutOfMemory ? kErrOutOfMemory
                                                          : kFailSave;
        reportFor(shown, name);
        return result;
    }
}

int32_t ProgramPictures::WritePageWithFramesClosed(REasel& easel, RPage* page, const fileSpec& path,
                                                   bool checkOutside) {
    // Remembers whether frames were closed, so that they are reopened only if there were some.
    const bool hadFrames = easel.CloseCurrentPanel() != 0;
    struct Reopen {
        REasel& easel;
        bool on;
        // A destructor does the reopening because WritePage can leave by an exception. It runs on
        // every way out of the function, after the write has finished.
        ~Reopen() {
            if (on) easel.ReopenCurrentPanel();
        }
    } reopen{easel, hadFrames};
    // Running out of memory is the only result of the store that stops the write.
    if (page->GetPageData()->StoreCanvas(0) == kErrOutOfMemory) return kErrOutOfMemory;
    return host().WritePage(*page, path, checkOutside);
}

int32_t ProgramPictures::SavePageToFile(REasel& easel, RPage* page, const fileSpec& path,
                                        bool checkOutside, Written* wrote) {
    *wrote = Written::Nothing;
    try {
        const int32_t result = WritePageWithFramesClosed(easel, page, path, checkOutside);
        // Set only after a successful write, so a failure leaves Written::Nothing.
        if (result == 0) *wrote = Written::Path;
        return result;
    } catch (const RPage::PageModifiedOutside& outside) {
        // The page was changed outside the program. SAVE AS starts a full save with the dialog
        // forced, and that save does not ask for the outside check again.
        if (reportFor(kFailModifiedOutside, nameOf(outside.GetPath())) == kAlertAnswerSaveAs) {
            bool saved = false;
            SavePicture(easel, page, &saved, true);
            if (saved) *wrote = Written::ThroughDialog;
        }
        // Returns 0 even when nothing was written, because the child has already been asked.
        // *wrote is the only way to tell the cases apart.
        return 0;
    }
}

bool ProgramPictures::SaveBeforeSwitch(REasel& easel, RMessage& message, bool forceDialog) {
    // Open editing is closed before the page is stored, so that unfinished object edits are not
    // left out of the save.
    easel.CloseColorPicker();
    easel.EndObjectEditing();
    // The hot spot is off while the save and its dialogs run. Each return below has to switch it
    // on again.
    easel.SetCanvasHotSpot(false);
    RPage* page = PaintZoneCurrentPage();
    if (!page) {
        easel.SetCanvasHotSpot(true);
        return false;
    }
    bool saved = false;
    SavePicture(easel, page, &saved, forceDialog);
    // The data pointer carries a message number here, not an address, so it is compared as an
    // integer and never followed. The move to the slide show happens only after a real save.
    if (saved && reinterpret_cast<uintptr_t>(message.data) == kMsgGoToSlideShow) {
        easel.CloseCurrentPanel();
        // The page is let go only after the panel has closed, and the message is posted last, when
        // the easel no longer holds a current page.
        if (RPaintZoneServices* services = GetPaintZoneServices()) services->SetCurrentPage(nullptr);
        if (RDocumentServices* documents = GetDocumentServices()) {
            documents->PopUndoManager();
            RMessage go(kMsgGoToSlideShow, nullptr, 0);
            documents->PostToApplication(go);
        }
    }
    easel.SetCanvasHotSpot(true);
    // Reports whether the picture was written, not the result code, since SavePicture also returns
    // 0 when the child gave up.
    return saved;
}

bool ProgramPictures::RunOpenDialog(REasel& easel, bool ideaMode) {
    easel.CloseColorPicker();
    const fileSpec chosen = host().RunOpenDialog(ideaMode ? kOpenIdeasDialog : kOpenPicturesDialog);
    bool opened = false;
    if (chosen.isValid()) {
        opened = easel.OpenFile(chosen) == 0;
        // Once a file has been chosen, the kept slide show forgets its current picture, even if
        // opening the file failed. A cancelled dialog leaves it alone.
        if (REaselProject* kept = host().KeptDocument()) kept->ForgetCurrentPicture();
    }
    // Switches the save question back on for the next OpenFile, after a cancel as well.
    REasel::SetSavePromptFlag(true);
    return opened;
}

// ---- small-kids mode: saving under a typed name ----

void ProgramPictures::StartNewPage(REasel& easel) {
    if (RCanvas* canvas = easel.GetCanvas()) {
        // The message goes straight to the canvas; without a canvas nothing happens.
        RMessage fresh(REasel::kMsgNewPage, nullptr, 0);
        canvas->ListenToMessage(fresh, 0);
    }
}

// Declared ahead because OpenNameDialog uses it before its definition below.
std::optional<fileSpec> typedPath(const fileSpec& folder, const char* typed);

void ProgramPictures::OpenNameDialog(REasel& easel) {
    RPage* page = PaintZoneCurrentPage();
    if (!page) return;
    // A dialog left from an easel that went is replaced.
    mNameDialog = host().MakeNameDialog(&easel, kMsgNameDialogReply);
    if (!mNameDialog) {
        plat::logf(plat::LogLevel::Error, "easel: the name dialog cannot be made");
        return;
    }
    std::string name = fs::path(nameOf(page->GetPageData()->GetFile())).stem().string();
    const fileSpec folder = host().NavigationFolder(kEaselDocumentsFolder);
    // The picture's own name is proposed if it is usable and free. An empty name, one typedPath
    // refuses, or one already on disk is replaced by a free name; if none is found, the original
    // stays.
    if (const std::optional<fileSpec> own = typedPath(folder, name.c_str()); !own || exists(*own)) {
        std::string unique = name;
        fileSpec path;
        if (MakeUniquePageFileName(folder, &unique, &path, kMaxPageName) == 0) name = unique;
    }
    // The callback holds a plain this pointer. That works because this object owns the dialog and
    // is itself a static that lives until the program ends.
    mNameDialog->Open(kNameDialogPrompt, name,
                      [this](const char* typed) { return CheckTypedName(typed); },
                      kNameTakenWarning);
}

// A typed name must name one file inside the easel documents folder: one
// plain component (no "/", no NUL, not "." or "..", no leading "."),
// never a way out of the folder.
std::optional<fileSpec> typedPath(const fileSpec& folder, const char* typed) {
    if (!typed || !folder.isValid()) return std::nullopt;
    // Counting stops at 513 bytes, one past the limit. A longer text is recognised as too long
    // without being read to its end.
    const size_t length = ::strnlen(typed, kMaxTypedName + 1);
    if (length == 0 || length > kMaxTypedName) return std::nullopt;
    std::string name(typed, length);
    // The test for a leading dot also covers "." and "..".
    if (name.front() == '.' || name.find('/') != std::string::npos) return std::nullopt;
    // The extension is added before the path is built, so existence checks and writes use the same
    // final file name.
    AppendPictureExtension(name);
    fs::path base = fs::path(folder.path()).lexically_normal();
    // A folder written as "/a/b/" has an empty last component and would not equal the parent
    // "/a/b" of the full path. Without this step each name in such a folder would be refused.
    if (!base.has_filename()) base = base.parent_path();
    const fs::path full = (base / name).lexically_normal();
    // The normalised result must still lie directly in the folder under the same name; anything
    // else is refused.
    if (full.parent_path() != base || full.filename() != fs::path(name)) return std::nullopt;
    return specOf(full.string());
}

int16_t ProgramPictures::CheckTypedName(const char* typed) {
    const fileSpec folder = host().NavigationFolder(kEaselDocumentsFolder);
    // The folder is tested on each check, so a folder that has become unwritable is noticed before
    // the save. A refused name gets the same code as an unwritable folder.
    if (!folder.isValid() || ::access(folder.path(), W_OK) != 0) return int16_t(kErrNameDialogNoAccess);
    const std::optional<fileSpec> path = typedPath(folder, typed);
    if (!path) return int16_t(kErrNameDialogNoAccess);
    // 0 from exists() means the name is taken and 10309 means it is free. Other codes are passed
    // on as errors; values such as 10301 fit into int16_t.
    const int32_t found = path->exists();
    if (found == 0) return kNameTaken;
    if (found == kErrNotFound) return 0;
    return int16_t(found);
}

void ProgramPictures::NameDialogReply(REasel& easel, RMessage& message) {
    // Replies carry the identity of their dialog. One from a dialog that has since been replaced
    // is ignored, and so is a second reply, because mNameDialog is empty by then.
    if (!mNameDialog || message.data != mNameDialog->Identity()) return;
    // Moving the dialog into a local empties the member first and destroys the dialog at any
    // return below, while its answer and name can still be read.
    const std::unique_ptr<REaselNameDialog> dialog = std::move(mNameDialog);
    RPage* page = PaintZoneCurrentPage();
    vdInvalidateStage();
    vdScreenUpdate(true);
    if (dialog->Answer() != kDialogOK || !page) return;
    const std::string typed = dialog->Name();
    const fileSpec folder = host().NavigationFolder(kEaselDocumentsFolder);
    // The path is built anew from the typed name, with the same rules as in CheckTypedName, so the
    // two cannot disagree about the file.
    const std::optional<fileSpec> path = typedPath(folder, typed.c_str());
    if (!path) {
        SmallKidsSaveFailed(easel, kErrNameDialogNoAccess, typed);
        return;
    }
    page->GetPageData()->StoreCanvas(0);
    int32_t result = 0;
    try {
        // No outside check, because the target is the name just typed and not the file the picture
        // came from.
        result = host().WritePage(*page, *path, false);
    } catch (const RPage::PageModifiedOutside&) {
        // Mapped to a code so that the one failure path below handles it; SmallKidsSaveFailed
        // shows the general "CantSaveFile" text for it.
        result = kErrLocked;
    }
    if (result != 0) {
        SmallKidsSaveFailed(easel, result, nameOf(*path));
        return;
    }
    plat::logf(plat::LogLevel::Info, "easel: saved %s", path->path());
    if (RRecentDocuments* recent = GetRecentDocuments()) recent->AddDocument(*path);
    // Reached only after a successful write. A failure above returns early and keeps the picture
    // on the canvas.
    StartNewPage(easel);
}

void ProgramPictures::SmallKidsSaveFailed(REasel& easel, int32_t result, const std::string& name) {
    plat::logf(plat::LogLevel::Error, "easel: \"%s\" could not be saved (%d)", name.c_str(),
               int(result));
    // Without access the child only gets an OK alert, whatever the mode, and the picture stays.
    if (result == kErrNameDialogNoAccess) {
        alert(kSmallKidsStrings, "CantSaveFile_NoAccess", kAlertOK, "file", name);
        return;
    }
    // A result of 1 is treated like a full disk: 1 and 10313 both show the disk-full text.
    const char* key =
        result == kStatusNotSaved || result == kErrDiskFull ? "CantSaveFile_DiskFull" : "CantSaveFile";
    RPaintZoneServices* services = GetPaintZoneServices();
    // Small-kids mode offers no choice after a failure. Outside it the same text comes with Save,
    // Cancel and Don't Save.
    if (services && services->IsSmallKidsMode()) {
        alert(kSmallKidsStrings, key, kAlertOK, "file", name);
        return;
    }
    const int16_t answer = alert(kSmallKidsStrings, key, kAlertSaveCancelDontSave, "file", name);
    RPage* page = PaintZoneCurrentPage();
    if (answer == kAlertAnswerSave) {
        bool saved = false;
        // The dialog is forced because the typed name has just failed. A new page starts only if
        // the picture really was written this time.
        SavePicture(easel, page, &saved, true);
        if (saved) StartNewPage(easel);
    } else if (answer == kAlertAnswerDontSave) {
        // The changes are given up on purpose, so the mark is cleared before the new page is
        // started.
        if (page) page->SetModified(0);
        StartNewPage(easel);
    }
}

// ---- the slide show ----

void ProgramPictures::SetSlidesFolder(REasel&) {
    std::string chosen = host().UserText("TemporarySlidesPath");
    // An overlong preference is treated as if it were not set.
    if (chosen.size() > kMaxTypedName) chosen.clear();
    std::error_code error;
    if (!chosen.empty() && !(mSlidesFolder.isValid() && sameFile(mSlidesFolder, specOf(chosen))) &&
        fs::is_directory(chosen, error)) {
        mSlidesFolder = specOf(chosen);
        return;
    }
    mSlidesFolder = host().NavigationFolder(kTemporarySlidesFolder);
}

void ProgramPictures::AddToSlideShow(REasel& easel) {
    REaselProject* kept = host().KeptDocument();
    const int32_t limit = host().MaxProjectSize();
    // The limit is tested before anything is written, so a full show leaves no stray slide file. A
    // limit of 0 or less means none.
    if (kept && limit > 0 && kept->GetPageCount() >= limit) {
        alert(kContentStrings, "CannotAddSlideBecauseMaxPageLimit", kAlertOK);
        return;
    }
    RPage* page = PaintZoneCurrentPage();
    if (!page || !mSlidesFolder.isValid() || ::access(mSlidesFolder.path(), W_OK) != 0) return;
    std::string name = kSlideBaseName;
    fileSpec path;
    // The slide gets a free name made from the base name, which keeps slides added earlier from
    // being overwritten.
    int32_t result = MakeUniquePageFileName(mSlidesFolder, &name, &path, kMaxPageName);
    Written wrote = Written::Nothing;
    if (result == 0) result = SavePageToFile(easel, page, path, false, &wrote);
    // A return of 0 is not enough here. Unless the picture was written to this very path, there is
    // no file that could be added as a slide.
    if (result == 0 && wrote != Written::Path) result = kFailSave;
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "easel: the slide could not be written (%d)",
                   int(result));
        reportFor(result == kErrDiskFull ? kFailDiskFull : kFailSave, name);
        return;
    }
    // The first slide creates the slide show. Later ones go into the kept one and skip this block.
    if (!kept) {
        char untitled[256] = {0};
        std::snprintf(untitled, sizeof untitled, "%s", host().UntitledProjectName().c_str());
        std::string projectName = untitled;
        const fileSpec folder = host().NavigationFolder(kPickerDocumentsFolder);
        fileSpec projectPath = folder.isValid()
                                   ? fileSpec(folder, (projectName + kProjectExtension).c_str(),
                                              fileEncodingPOSIX)
                                   : fileSpec();
        // Looks for a free project name: if "Show" is taken, "Show 2" is tried next, then "Show
        // 3". An invalid path does not exist, so the loop is skipped for it.
        for (int n = 2; exists(projectPath) && n < 10000; ++n)
            projectPath = fileSpec(folder,
                                   (projectName + " " + std::to_string(n) + kProjectExtension).c_str(),
                                   fileEncodingPOSIX);
        std::unique_ptr<REaselProject> made =
            projectPath.isValid() ? host().MakeDocument(projectPath) : nullptr;
        if (!made) {
            plat::logf(plat::LogLevel::Error, "easel: no slide show can be made");
            // The slide was already written and no show will refer to it, so its file is removed
            // again.
            path.remove();
            reportFor(kFailSave, name);
            return;
        }
        made->SetNewProjectItems();
        kept = made.get();
        host().KeepDocument(std::move(made));
    }
    if (kept->AddPage(path) != 0) {
        // A page that the show refuses must not leave its file behind in the slides folder.
        path.remove();
        alert(kContentStrings, "CannotAddSlideBecauseMaxPageLimit", kAlertOK);
        return;
    }
    const uint16_t count = uint16_t(kept->GetPageCount());
    easel.UpdatePageNumber(count, count);
    // Only the page number is redrawn; the picture itself has not changed.
    vdInvalidateRect(easel.PageNumberRect());
}

int32_t ProgramPictures::SaveProject(REaselProject* document, bool askName) {
    if (!document) return kStatusNotSaved;
    // Stays the same through all retries, so the dialog keeps proposing the project's own name and
    // newName is always judged against it.
    const fileSpec own = document->GetFile();
    // A project that has no file on disk yet needs the dialog even if the caller did not ask for
    // it.
    bool dialog = askName || !exists(own);
    for (;;) {
        fileSpec path = own;
        if (dialog) {
            std::string chosen;
            const std::string name = fs::path(nameOf(own)).stem().string();
            const int32_t run = host().RunSaveDialog(kProjectSaveKind, name, kProjectExtension,
                                                     &chosen);
            if (run != 0) return kStatusNotSaved;
            if (chosen.empty()) {
                reportFor(kErrReportTooLong, name);
                return kErrReportTooLong;
            }
            path = specOf(chosen);
        }
        // True when the target is a file other than the project's own. The failure branches remove
        // only such a target, so the project's own file is never deleted.
        const bool newName = dialog && !sameFile(path, own);
        int32_t result = 0;
        try {
            // As with pictures, the outside check is asked for only when saving in place.
            result = document->SaveToFile(path, !dialog);
        } catch (const REaselProject::ModifiedOutside& outside) {
            if (reportFor(kFailModifiedOutside, nameOf(outside.GetPath())) != kAlertAnswerSaveAs)
                return 0;
            dialog = true;
            continue;
        }
        const std::string name = nameOf(path);
        switch (result) {
        case 0:
            ProjectSaved(document, path, dialog);
            return 0;
        case kErrLocked:
        case kErrProjectOther:
            if (newName) path.remove();
            if (reportFor(result == kErrLocked ? kErrLocked : kFailProjectAccess, name) !=
                kAlertAnswerSaveAs)
                return kStatusNotSaved;
            dialog = true;
            // Inside the switch, continue applies to the for loop, so the dialog opens next.
            continue;
        case kErrProjectValueTooLong:
            // After the dialog a value that is too long just brings the dialog up again, without
            // an alert, because another name can cure it.
            if (dialog) {
                if (newName) path.remove();
                continue;
            }
            // In place there is no other name to try: the save ends, told.
            reportFor(kFailSave, name);
            return result;
        case kErrDiskFull:
            if (newName) path.remove();
            reportFor(kFailProjectDiskFull, name);
            return result;
        default:
            if (newName) path.remove();
            reportFor(kFailSave, name);
            return result;
        }
    }
}

void ProgramPictures::ProjectSaved(REaselProject* document, const fileSpec& path, bool throughDialog) {
    if (throughDialog && GetRecentDocuments()) GetRecentDocuments()->AddDocument(path);
    // A project already in the portfolio is not added to the saved slide shows a second time. The
    // preferences are synchronised afterwards, so the new entry is included.
    if (host().AddProjectEntry(path)) host().AddSavedSlideShow(path);
    host().SynchronizePreferences();
    document->SetSavedFlag(1);
}

// ---- keeping the work when the program ends without a question ----

int32_t ProgramPictures::KeepForQuit(REasel& easel) {
    const int32_t picture = KeepPictureForQuit(easel);
    // The slide show is kept even if the picture failed, so one failure does not cost both. If
    // both fail, the picture's code is returned.
    const int32_t project = KeepProjectForQuit();
    return picture != 0 ? picture : project;
}

int32_t ProgramPictures::KeepPictureForQuit(REasel& easel) {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data || !data->IsModified()) return 0;
    if (RCanvas* canvas = easel.GetCanvas()) {
        RMessage store(kCanvasStoreEdits, nullptr, 0);
        canvas->ListenToMessage(store, 0);
    }
    const fileSpec own = data->GetFile();
    const bool erased = data->GetErased() != 0;
    // A new picture has its untitled name in the child's folder and no
    // file yet: it is written there, as the save dialog would propose.
    const bool fresh = !erased && !page->IsTemplate() && !exists(own) && own.isValid() &&
                       exists(specOf(fs::path(own.path()).parent_path().string()));
    // Starts as "not saved", so a picture that fits neither case below goes straight on to the
    // free name.
    int32_t result = kStatusNotSaved;
    if (!NeedsDialog(*page, false))
        result = WritePageForQuit(easel, page, own, true);
    else if (fresh)
        result = WritePageForQuit(easel, page, own, false);
    // Any failure so far, including a change made outside the program, falls through to the copy
    // under a free name, which leaves the other file untouched.
    if (result == 0) return 0;
    // Anywhere else, nothing is lost: a free name in the pictures folder.
    fileSpec folder = host().DialogFolder(kPictureFolderKind);
    if (!exists(folder)) folder = host().NavigationFolder(kEaselDocumentsFolder);
    // An erased picture no longer belongs to its old name, so the search starts from an empty one.
    std::string name = erased ? std::string() : fs::path(nameOf(own)).stem().string();
    fileSpec path;
    if (!exists(folder) || MakeUniquePageFileName(folder, &name, &path, kMaxPageName) != 0) {
        plat::logf(plat::LogLevel::Error, "easel: no free name to keep the picture in");
        // "Not saved" means that no write was tried, so the general failure code is returned;
        // otherwise the error of the first write is more useful.
        return result == kStatusNotSaved ? kFailSave : result;
    }
    return WritePageForQuit(easel, page, path, false);
}

int32_t ProgramPictures::WritePageForQuit(REasel& easel, RPage* page, const fileSpec& path,
                                          bool checkOutside) {
    const int16_t wasModified = page->GetPageData()->IsModified();
    int32_t result = 0;
    try {
        result = WritePageWithFramesClosed(easel, page, path, checkOutside);
    } catch (const RPage::PageModifiedOutside&) {
        // No question may be asked while quitting, so the exception becomes a code that
        // KeepPictureForQuit answers with a free name.
        result = kFailModifiedOutside;
    }
    RPageData* now = page->GetPageData();
    if (result != 0) {
        // A failed write may have touched the mark; it is put back so the picture still counts as
        // changed.
        if (now) now->SetModified(wasModified);
        plat::logf(plat::LogLevel::Error, "easel: %s could not be kept (%d)", path.path(),
                   int(result));
        return result;
    }
    if (now) now->SetErased(0);
    if (RRecentDocuments* recent = GetRecentDocuments()) recent->AddDocument(path);
    plat::logf(plat::LogLevel::Info, "easel: saved %s", path.path());
    return 0;
}

int32_t ProgramPictures::KeepProjectForQuit() {
    REaselProject* document = host().KeptDocument();
    if (!document || !document->HasUnsavedChanges()) return 0;
    const fileSpec own = document->GetFile();
    int32_t result = 0;
    try {
        // The outside check makes sense only if the project already has a file; a project never
        // saved is written without it.
        result = document->SaveToFile(own, exists(own));
    } catch (const REaselProject::ModifiedOutside&) {
        result = kFailModifiedOutside;
    }
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "easel: the slide show %s could not be kept (%d)",
                   own.path(), int(result));
        return result;
    }
    ProjectSaved(document, own, false);
    plat::logf(plat::LogLevel::Info, "easel: saved the slide show %s", own.path());
    return 0;
}

bool ProgramPictures::ConfirmSaveProject(REasel&, const char* textKey) {
    REaselProject* document = host().KeptDocument();
    // True means the caller may go on and false that it should stay. Having no kept slide show
    // also gives false.
    if (!document) return false;
    if (document->HasUnsavedChanges()) {
        const int16_t answer =
            VDriverRunAlert(textWith(kFileStrings, textKey, ""), kAlertSaveCancelDontSave, 0,
                            nullptr, 0, 0);
        if (answer == kAlertAnswerSave) return SaveProject(document, false) == 0;
        return answer == kAlertAnswerDontSave;
    }
    // Reached only without unsaved changes of our own: the file was changed by someone else since,
    // and the child is asked about that.
    if (document->IsModifiedOutside()) {
        const int16_t answer = alert(kFileStrings, "SaveFilePromptModified",
                                     kAlertSaveAsCancelDontSave, "file", nameOf(document->GetFile()));
        if (answer == kAlertAnswerSaveAsOfThree) return SaveProject(document, false) == 0;
        // Don't Save is 2 for this alert, not 3 as in the question above.
        return answer == kAlertAnswerDontSaveOfThree;
    }
    return true;
}

ProgramPictures& programPictures() {
    static ProgramPictures pictures;
    return pictures;
}

} // namespace

REaselPictures& ProgramEaselPictures() { return programPictures(); }

// Returns the maker installed before, so a caller can put it back later. The same holds for the
// two setters below.
REaselNameDialogMaker SetEaselNameDialogMaker(REaselNameDialogMaker maker) {
    return std::exchange(nameDialogMaker(), std::move(maker));
}

RDocumentMaker SetProjectDocumentMaker(RDocumentMaker maker) {
    return std::exchange(documentMaker(), std::move(maker));
}

// Passing null brings back the program's own host. Ownership of the given host stays with the
// caller.
REaselPictureHost* SetEaselPictureHost(REaselPictureHost* pictureHost) {
    return std::exchange(gHost, pictureHost);
}

void LoadTransitionDefaults(SlideSettings& settings) { settings = DefaultSlideSettings(); }

void REasel::PopUndoManager() {
    if (RDocumentServices* documents = GetDocumentServices()) documents->PopUndoManager();
}

int32_t REasel::SaveCurrentPage() {
    if (!PaintZoneCurrentPage()) return 0;
    // The flag is needed by SavePicture but not passed on here. A return of 0 may therefore also
    // mean that there was no page or that the child gave up.
    bool saved = false;
    return programPictures().SavePicture(*this, PaintZoneCurrentPage(), &saved, false);
}

int16_t REasel::ConfirmSaveChanges() {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !IsPageModified()) return 0;
    const int16_t answer =
        VDriverRunAlert(textWith(kFileStrings, "SaveChangesPrompt",
                                 fs::path(nameOf(page->GetPageData()->GetFile())).stem().string()),
                        kAlertSaveCancelDontSave, 0, nullptr, 0, 0);
    // 0 lets the caller go on and 1 makes it stop. Don't Save goes on with the picture still
    // marked as modified.
    if (answer == kAlertAnswerDontSave) return 0;
    // Anything but the two known answers counts as Cancel, so an unexpected value never loses the
    // picture.
    if (answer != kAlertAnswerSave) return 1;
    // The message carries null data, so SaveBeforeSwitch saves without moving on to the slide
    // show.
    RMessage save(kMsgSave, nullptr, 0);
    return mPictures->SaveBeforeSwitch(*this, save, false) ? 0 : 1;
}

// Opens the picture file as the current page: 0 when it is current.
int16_t REasel::OpenFile(const fileSpec& file) {
    // A press and release outside the picture end what the canvas was doing.
    if (mCanvas) {
        mCanvas->MouseDown(0, 0, 0, 0);
        mCanvas->MouseUp(0, 0);
    }
    CloseColorPicker();
    if (HasWarningDialog()) return 1;
    RMessage stop(kCanvasStop, nullptr, 0);
    // The canvas is stopped and its pending edits stored before the modified test below, so the
    // question also covers edits that were not yet in the page.
    ListenToMessage(stop, 0);
    if (mCanvas) {
        RMessage store(kCanvasStoreEdits, nullptr, 0);
        mCanvas->ListenToMessage(store, 0);
    }
    if (RToolMgr* tools = GetToolManager(); tools && tools->CurrentTool()) {
        RMessage born(kToolBorn, tools->CurrentTool(), 0);
        tools->ListenToMessage(born, 0);
    }
    // The question comes only for a modified page while the prompt flag is on. Any answer but
    // going on returns 1 before the current page is touched.
    if (IsPageModified() && SavePromptFlag() && ConfirmSaveChanges() != 0) return 1;
    RPaintZoneServices* services = GetPaintZoneServices();
    RPage* current = PaintZoneCurrentPage();
    bool oldClosed = false;
    // Opening the file that is already current: its page is closed first, so that the old page and
    // the new one do not use the same file at once. oldClosed remembers that no page is left if
    // the opening fails.
    if (current && services && current->GetPageData() &&
        sameFile(current->GetPageData()->GetFile(), file)) {
        services->SetCurrentPage(nullptr);
        oldClosed = true;
    }
    GetClipList().RemoveNonBitmapClips();
    PopUndoManager();
    const uint32_t type = GetFileTypeCode(file);
    // The type is tested before an RPage is made. For any other file a new page is asked for and 1
    // is returned.
    if (type != GetPictureFileType() && type != GetTemplateFileType()) {
        plat::logf(plat::LogLevel::Info, "easel: %s is no picture", file.path());
        RMessage fresh(kMsgNewPageNow, nullptr, 0);
        ListenToMessage(fresh, 0);
        return 1;
    }
    SlideSettings settings;
    LoadTransitionDefaults(settings);
    const bool hadFrames = CloseCurrentPanel() != 0;
    auto page = std::make_unique<RPage>(file, nullptr, 0, settings, false, 0);
    RPageData* data = page->GetPageData();
    // A page without data gets the same code as a file that cannot be read. Load runs only after
    // Open has succeeded.
    int32_t result = data ? data->Open(0) : kCannotOpenPicture;
    if (result == 0) result = data->Load();
    if (result == 0 && services) {
        // The move leaves page empty, so the reset further down destroys a page only when the
        // opening failed. The current page is replaced only after a complete load, which keeps the
        // old one on a failure.
        services->SetCurrentPage(std::move(page));
        ShowCurrentPage();
    }
    // The frames come back after success and failure alike, and only after the new page is shown.
    if (hadFrames) ReopenCurrentPanel();
    // Missing services count as a failure even when the file loaded; with a result of 0 the
    // invalid-file alert is then shown.
    if (result != 0 || !services) {
        page.reset();
        plat::logf(plat::LogLevel::Error, "easel: %s cannot be opened (%d)", file.path(),
                   int(result));
        if (result == kCannotOpenPicture)
            alert(kFileStrings, "CantOpenPage_NoAccess", kAlertOK, "file", nameOf(file));
        else
            alert(kFileStrings, "CantOpenPage_InvalidFile", kAlertOK, "picture", nameOf(file));
        // The old page was closed above for the same file, so the canvas gets a new page instead
        // of being left without one.
        if (oldClosed && mCanvas) {
            RMessage fresh(kMsgNewPage, nullptr, 0);
            mCanvas->ListenToMessage(fresh, 0);
        }
        return 1;
    }
    if (RRecentDocuments* recent = GetRecentDocuments()) recent->AddDocument(file);
    RPage* opened = PaintZoneCurrentPage();
    const fileSpec ideas = host().DialogFolder(kIdeaFolderKind);
    const bool fromIdeas =
        exists(ideas) && sameFile(specOf(fs::path(file.path()).parent_path().string()), ideas);
    // Only templates and pictures lying directly in the ideas folder trigger the page sounds.
    if (mCanvas && (fromIdeas || (opened && opened->IsTemplate())))
        PostToListener(mCanvas.get(), kMsgPageSounds, nullptr, 0);
    if (const int16_t count = mPictures->KeptSlideShowPageCount(); count >= 0)
        UpdatePageNumber(uint16_t(count), uint16_t(count));
    plat::logf(plat::LogLevel::Info, "easel: opened %s", file.path());
    return 0;
}

} // namespace Pictorion
