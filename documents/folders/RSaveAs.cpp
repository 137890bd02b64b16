/*
 * Runs two save dialogs: Run() only picks a path for the caller, while SaveAsTemplate() also saves
 * through the hooks and may pass the file on to CopyIntoIdeaMachine(). Both reach the rest of the
 * program through one process-wide Hooks object, whose defaults report no open document and a
 * failing save until SetHooks() replaces them. Each sets the plain Undo titles on entry and brings
 * them up to date on every way out. The Idea Machine alias is paired in the same way, by Run()
 * itself or by the idea dialog's start and terminate events.
 */
#include "documents/folders/RSaveAs.h"

#include "documents/DocumentServices.h"
#include "documents/files/CopyObjectRecursive.h"
#include "documents/files/FileTypes.h"
#include "documents/files/ReportFileError.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/folders/OpenDialogStuff.h"
#include "framework/config/shellServices.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/UserFolders.h"

#include <strings.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kAnyType = 0x2A2A2A2A; // '****'
constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertYesNo = 4098;
constexpr int16_t kAlertTryAgain = 4118;
constexpr int16_t kAnswerYes = 16;
// The custom area of the dialog that saves an idea.
constexpr int16_t kTemplateItems = 147;
// The file layer's "no file chosen".
constexpr int32_t kNoFileChosen = 10354;

RSaveAs::Hooks& hooks() {
    static RSaveAs::Hooks h;
    return h;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined counts as no folder.
    return !path.empty() && fs::is_directory(path, ec);
}

// The extension with its dot; empty for none.
std::string extensionOf(const std::string& name) {
    return fs::path(name).extension().string();
}

// The bundle's name ("CFBundleName"), "Daubery" when it has none.
std::string bundleName() {
    const std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main();
    const plat::ValueRef name = bundle ? bundle->infoValue("CFBundleName") : nullptr;
    const std::optional<std::string> text = name ? name->asUTF8() : std::nullopt;
    return text && !text->empty() ? *text : "Daubery";
}

int16_t fileAlert(const char* key, int16_t kind, const std::string& file) {
    const RParamText named("file", plat::makeString(file), true);
    tString text;
    GetLocalizedString(text, "FileStrings", key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

} // namespace

void RSaveAs::SetHooks(Hooks h) {
    hooks() = std::move(h);
}

RSaveAs::RSaveAs() : FileDesignator(kAnyType, kAnyType) {}

// If the type's extension were "abc", "Boat" and "Boat.png" would both become "Boat.abc", while
// "Boat.ABC" stays. An empty name, or a type without an extension, passes through unchanged.
std::string RSaveAs::WithDocumentExtension(int kind, const std::string& name) {
    const uint32_t type = kind == OpenDialogStuff::kProjectSaveKind ? GetProjectFileType()
                          : kind == OpenDialogStuff::kTemplateKind  ? GetTemplateFileType()
                                                                    : GetPictureFileType();
    const std::string wanted = GetExtensionForFileType(type);
    if (wanted.empty() || name.empty()) return name;
    const std::string has = extensionOf(name);
    if (has.size() > 1 && ::strcasecmp(has.c_str() + 1, wanted.c_str()) == 0) return name;
    const std::string stem = has.empty() ? name : name.substr(0, name.size() - has.size());
    return stem + "." + wanted;
}

// Appends where WithDocumentExtension() replaces, so nothing the user typed is lost: with the
// default "Pic.abc", "Boat.v2" becomes "Boat.v2.abc" and "Boat.ABC" stays.
std::string RSaveAs::WithDefaultExtension(const std::string& typed,
                                          const std::string& defaultName) {
    const std::string wanted = extensionOf(defaultName);
    if (wanted.size() < 2) return typed;
    const std::string has = extensionOf(typed);
    if (::strcasecmp(has.c_str(), wanted.c_str()) == 0) return typed;
    return typed + wanted;
}

// A non-zero result can come from SetStartLocation(), before a dialog is run, or from the dialog
// itself. Run() tries another folder only on kNavNotAFolder.
int32_t RSaveAs::runAt(const std::string& folder) {
    if (folder.empty()) {
        ClearStartLocation();
        return FileDesignator::Run();
    }
    const int32_t located = SetStartLocation(folder);
    return located != 0 ? located : FileDesignator::Run();
}

int32_t RSaveAs::Run(int kind, const std::string& defaultName, const std::string& extension,
                     bool silent) {
    hooks().plainUndoTitles();
    extension_ = extension;
    // A path from an earlier run must not survive a cancel: the final return value is read from
    // chosen_.
    chosen_.clear();
    const std::string proposed = WithDocumentExtension(kind, defaultName);
    options_.saveFileName = proposed;
    tString title;
    GetLocalizedString(title, "NavigationStrings", "saveasDlgTitle");
    options_.windowTitle = bundleName() + (title.cfString() ? title.cfString()->utf8() : "");
    options_.optionFlags |= plat::kNavPreserveSaveFileExtension;

    // Where it starts: the kind's folder, or beside the document open now.
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(kind);
    fileSpec folder;
    std::string start;
    if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid()) start = folder.path();
    if (kind == OpenDialogStuff::kTemplateKind) CreateIdeaMachineAlias();
    const std::string current = hooks().currentDocument();
    const fileSpec ideas = GetIdeaMachineFolder();
    // The open document's folder wins over the kind's folder, but only while the Idea Machine
    // folder exists to compare with and the picture was not saved as an idea.
    if (!current.empty() && fs::exists(current) && ideas.isValid() && isFolder(ideas.path()) &&
        !hooks().savedAsTemplate()) {
        const std::string parent = fs::path(current).parent_path().string();
        std::error_code ec;
        // This compares the folders themselves, not their spelling, so a path through a link is
        // still recognised. On an error it gives false and the parent is used.
        if (!fs::equivalent(parent, ideas.path(), ec)) start = parent;
    }
    if (start.empty()) start = plat::documentsFolder();

    int32_t result = runAt(start);
    // Up to three tries: the start, then HOME, then no start at all. Any other result ends the
    // chain at once.
    if (result == plat::kNavNotAFolder) {
        const char* home = std::getenv("HOME");
        result = runAt(home ? home : "");
        if (result == plat::kNavNotAFolder) {
            // With silent set the alert is skipped and the last try follows directly. A refusal
            // has to remove the alias and update the titles here, because it returns before the
            // common cleanup.
            if (!silent &&
                fileAlert("CantSave_PathMissing", kPathMissingAlertKind, defaultName) != kAnswerOK) {
                if (kind == OpenDialogStuff::kTemplateKind) RemoveIdeaMachineAlias();
                hooks().updateUndoTitles();
                return 1;
            }
            result = runAt("");
        }
    }
    // Success without a valid reply leaves chosen_ empty and so returns 1, as does a selection
    // that is not a folder, after its alert.
    if (result == 0 && replyValid()) {
        std::string chosenFolder;
        if (GetNthSelection(0, &chosenFolder) != 0 || !isFolder(chosenFolder)) {
            fileAlert("CantSaveFile", kAlertPlain, reply().saveFileName);
        } else {
            const std::string name = WithDefaultExtension(reply().saveFileName, proposed);
            chosen_ = (fs::path(chosenFolder) / name).string();
            // Ideas are left out; SaveAsTemplate() records their folder itself, once the save has
            // succeeded.
            if (stuff && kind != OpenDialogStuff::kTemplateKind)
                stuff->SetFolder(fileSpec(chosenFolder.c_str(), fileEncodingPOSIX));
        }
    }
    if (kind == OpenDialogStuff::kTemplateKind) RemoveIdeaMachineAlias();
    hooks().updateUndoTitles();
    if (result != 0) return result;
    return chosen_.empty() ? 1 : 0;
}

namespace {

// The save dialog of an idea: its custom area holds the box that also puts
// the idea into the Idea Machine (refused when that folder cannot be
// written), and the Idea Machine's link lives while the dialog does.
class TemplateDesignator final : public FileDesignator {
  public:
    TemplateDesignator(const std::string& name, int16_t copy)
        : FileDesignator(GetTemplateFileType(), kAnyType), copy_(copy) {
        options_.saveFileName = name;
        tString title;
        GetLocalizedString(title, "NavigationStrings", "saveasTemplateDlgTitle");
        options_.windowTitle = bundleName() + (title.cfString() ? title.cfString()->utf8() : "");
        options_.optionFlags |= plat::kNavPreserveSaveFileExtension;
    }
    int16_t copy() const { return copy_; }

  protected:
    // Cases that return are dealt with here and do not reach the base class. Clicks outside the
    // box and the other selectors go on to it.
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        switch (selector) {
        case plat::kNavCBCustomize:
            FitRectToDialogResource(kTemplateItems, parameters.customRect);
            return;
        case plat::kNavCBStart:
            AddCustomControls(kTemplateItems, parameters.dialog);
            // A choice remembered from an earlier save is dropped when the folder cannot be
            // written now.
            if (!ideaMachineWritable()) copy_ = 0;
            CreateIdeaMachineAlias();
            return;
        case plat::kNavCBTerminate:
            RemoveIdeaMachineAlias();
            return;
        case plat::kNavCBEvent:
            if (parameters.event.what == plat::kMouseDown && parameters.dialog &&
                parameters.dialog->hitItem(parameters.event.where) ==
                    parameters.dialog->firstControlID()) {
                // Access is tested again at each click, as it can change while the dialog is open.
                // A refused click leaves copy_ as it was.
                if (ideaMachineWritable()) copy_ = copy_ ? 0 : 1;
                return;
            }
            break;
        default:
            break;
        }
        FileDesignator::HandleNavEvent(selector, parameters);
    }

  private:
    static bool ideaMachineWritable() {
        const fileSpec ideas = GetIdeaMachineFolder();
        return ideas.isValid() && ::access(ideas.path(), W_OK) == 0;
    }
    int16_t copy_;
};

// A name free in the folder: the name, else with " 2", " 3" and so on
// before its extension.
std::string uniqueIn(const std::string& folder, const std::string& name) {
    // With "Boat.abc" and "Boat 2.abc" taken, the result is "Boat 3.abc". A name without an
    // extension gets the number at its end.
    const std::string ext = extensionOf(name);
    const std::string stem = name.substr(0, name.size() - ext.size());
    std::string candidate = name;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::path(folder) / candidate, ec) && n < 10000; ++n)
        candidate = stem + " " + std::to_string(n) + ext;
    return candidate;
}

} // namespace

// The result steers the loop in SaveAsTemplate(): 1 shows the dialog again, 0 lets it finish, even
// when no copy was made.
int16_t RSaveAs::CopyIntoIdeaMachine(const std::string& saved) {
    const fileSpec ideas = GetIdeaMachineFolder();
    if (!ideas.isValid()) return 0;
    const std::string name = fs::path(saved).filename().string();
    const fs::path target = fs::path(ideas.path()) / name;
    std::error_code ec;
    // Links are not followed here, so a link whose target is gone still counts as a taken name and
    // the user is asked.
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (fileAlert("IMFileAlreadyExist", kAlertYesNo, name) != kAnswerYes) return 0;
        // A copy beside it, renamed over it: the old idea stays unless the
        // new one is whole.
        const fs::path temporary = fs::path(ideas.path()) / ("." + name + ".new");
        // Without an overwrite option copy_file fails on an existing target, so a leftover
        // temporary has to go first.
        fs::remove(temporary, ec);
        ec.clear();
        fs::copy_file(saved, temporary, ec);
        // Both names are in one folder, so the rename replaces the old idea in a single step.
        // After a failed copy it is skipped and ec keeps the copy's error.
        if (!ec) fs::rename(temporary, target, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return fileAlert("CanrReplaceTemplate_Busy", kAlertTryAgain, name) == kAnswerOK ? 1
                                                                                           : 0;
        }
    } else {
        fileSpec copied;
        const fileSpec source(saved.c_str(), fileEncodingPOSIX);
        if (CopyObjectRecursive(source, ideas, nullptr, nullptr, nullptr, &copied) != 0) return 0;
    }
    // 0x1FD is octal 0775. These bits are added to those the file has and none are taken away; an
    // error here does not change the result.
    fs::permissions(target, fs::perms(0x1FD), fs::perm_options::add, ec);
    return 0;
}

int16_t RSaveAs::SaveAsTemplate(std::string* out) {
    Hooks& h = hooks();
    h.plainUndoTitles();
    OpenDialogStuff* kind = OpenDialogStuff::ForKind(OpenDialogStuff::kTemplateKind);
    const std::string current = h.currentDocument();
    std::error_code ec;
    const bool hasFile = !current.empty() && fs::exists(current, ec);
    const fileSpec ideas = GetIdeaMachineFolder();

    std::string folder;
    // A document without a file, or one not saved as an idea, starts in the kind's folder. One
    // saved as an idea starts beside its file, unless that is the Idea Machine itself.
    const bool remembered = !hasFile || !h.savedAsTemplate();
    if (remembered) {
        fileSpec f;
        if (kind->GetFolder(&f) == 0 && f.isValid()) folder = f.path();
    } else {
        folder = fs::path(current).parent_path().string();
        if (ideas.isValid() && fs::equivalent(folder, ideas.path(), ec))
            folder = plat::documentsFolder();
    }
    std::string name;
    if (!current.empty()) {
        name = fs::path(current).filename().string();
    } else {
        tString text;
        GetLocalizedString(text, "PaintMode", "DefaultPageName");
        name = text.cfString() ? text.cfString()->utf8() : "Untitled";
    }
    name = WithDocumentExtension(OpenDialogStuff::kTemplateKind, name);
    // Only a document without a path gets a numbered name; one with a path proposes its own, even
    // if taken.
    if (remembered && current.empty() && !folder.empty()) name = uniqueIn(folder, name);

    int16_t copy = kind->copyToIdeaMachine;
    // Each pass shows a new dialog with the same name and folder. A continue asks again; a break
    // ends with 0 and leaves out untouched.
    for (;;) {
        TemplateDesignator dialog(name, copy);
        if (!folder.empty() && dialog.SetStartLocation(folder) != 0) dialog.ClearStartLocation();
        const int32_t ran = dialog.Run();
        // Read before the exit tests, since a further pass builds its dialog from this value and
        // would otherwise lose the user's choice.
        copy = dialog.copy();
        if (ran != 0 || !dialog.replyValid()) break;
        const std::string typed = dialog.reply().saveFileName;
        const std::string chosenFolder =
            dialog.reply().selection.empty() ? std::string() : dialog.reply().selection.front();
        if (chosenFolder.empty() || typed.empty()) {
            ReportFileError(kNoFileChosen, 0);
            break;
        }
        // A slash would act as a folder separator when the path is put together below.
        if (typed.find('/') != std::string::npos) {
            fileAlert("CantExportFile", kAlertPlain, typed);
            break;
        }
        if (::access(chosenFolder.c_str(), W_OK) != 0) {
            fileAlert("CantSaveFile_LocationAccess", kAlertPlain, typed);
            break;
        }
        const std::string saved = (fs::path(chosenFolder) / WithDefaultExtension(typed, name)).string();
        const int32_t code = h.saveTemplate(saved);
        if (code != 0) {
            const RParamText named("file", plat::makeString(typed), true);
            // 10103 and 10300 are reported under their own numbers, the others under one of three
            // four-letter codes. Only 10300 can lead to another try.
            if (code == 10103) {
                ReportFileError(code, 0);
            } else if (code == 10300) {
                if (ReportFileError(code, 0) == kAnswerOK) continue;
            } else {
                const uint32_t failure = code == 10301 || code == -47 ? fourCC("fBsy")
                                         : code == 10313             ? fourCC("SPdf")
                                                                     : fourCC("SvEr");
                ReportFileError(int32_t(failure), 0);
            }
            break;
        }
        // Marking the picture and listing the file follow the save alone; the copy after them may
        // still send the user back to the dialog.
        h.markSavedAsTemplate();
        if (RRecentDocuments* recent = GetRecentDocuments())
            recent->AddDocument(fileSpec(saved.c_str(), fileEncodingPOSIX));
        if (copy && CopyIntoIdeaMachine(saved) == 1) continue;
        if (out) *out = saved;
        kind->SetFolder(fileSpec(chosenFolder.c_str(), fileEncodingPOSIX));
        // Folder and box are remembered only here, so a cancelled or failed pass leaves the kind's
        // settings as they were.
        kind->copyToIdeaMachine = copy;
        h.updateUndoTitles();
        return 1;
    }
    h.updateUndoTitles();
    return 0;
}

} // namespace Pictorion
