// The export job's way to the video editor: its panel (the television
// standard, the kind of project, opening it when done, the 3-D look) and
// the hand-over of the page or slide show to the project writer.
#include "media/IMovieProjectWriter.h"
#include "media/PictureExport.h"
#include "media/import/MediaImportTypes.h"
#include "media/RExporter.h"
#include "media/export/ExportProgress.h"

#include "documents/files/FileMediaServices.h"
#include "documents/folders/OpenDialogStuff.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "framework/files/filePath.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/core/Log.h"
#include "slideshow/document/RDocument.h"

#include <filesystem>
#include <unistd.h>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kAlertOK = 4;
constexpr int16_t kKindVideoEditor = 14;
// Both limits compare with std::string::size(), so they count bytes: a name with accented letters
// in UTF-8 reaches them with fewer visible characters.
constexpr size_t kEditorNameLimit = 245;
constexpr size_t kEditorComponentLimit = 251;

// Whether the video editor is there, and whether it takes project bundles
// (version 5.0 or later); looked up once.
struct EditorPresence {
    bool installed = false;
    bool bundles = false;
};

// atoi reads just the leading digits, so "10.1.2" gives 10 and passes for 5, while "4.9" gives 4
// and fails. Text without leading digits counts as 0.
bool VersionAtLeast(const std::string& version, int major) {
    return !version.empty() && std::atoi(version.c_str()) >= major;
}

// The lookup runs on the first call and its result stays for the life of the process, so
// findApplication has to be filled in before the panel first asks. An editor installed later is
// not noticed until the next start.
const EditorPresence& Editor() {
    static const EditorPresence presence = [] {
        EditorPresence p;
        std::string version;
        // Calling an empty std::function throws, hence the test before each lookup. The second
        // identifier is tried only when the first finds nothing, and that branch leaves bundles
        // false whatever version it reports.
        const auto& find = GetExporterSeams().findApplication;
        if (find && find("com.apple.iMovie", &version)) {
            p.installed = true;
            p.bundles = VersionAtLeast(version, 5);
        } else if (find && find("com.apple.iMovie3", &version)) {
            p.installed = true;
        }
        return p;
    }();
    return presence;
}

// The video-editor panel: the standard radios, open-when-done, the kind of
// project and the 3-D box. Kind 14 remembers the standard (formatChoice),
// open-when-done (exportBytes[0]), the project bundle (exportBytes[1]) and
// the 3-D box (secondOption).
class EditorPanel : public FileDesignator {
  public:
    // The panel owns none of these pointers, and they must outlive it. Clicks write straight into
    // the caller's request and flag, so both may have changed even when the panel is cancelled.
    // The kind may be null; then nothing is loaded or remembered.
    EditorPanel(IMovieRequest* request, bool* openWhenDone, OpenDialogStuff* kind)
        : FileDesignator(0, 0), request_(request), open_(openWhenDone), kind_(kind) {}

    void Prepare(const std::string& name) {
        options_.windowTitle = "Daubery" + LocalizedText("NavigationStrings", "exportToiMovieDlgTitle");
        options_.actionButtonLabel = LocalizedText("NavigationStrings", "exportBtnTitle");
        options_.saveFileName = name;
        if (kind_) {
            // Any stored value other than 2 falls back to standard 1, so a choice never saved (0)
            // still selects one of the two radios.
            request_->standard = kind_->formatChoice == 2 ? 2 : 1;
            request_->projectBundle = kind_->exportBytes[1] ? 1 : 0;
            *open_ = kind_->exportBytes[0] != 0;
            request_->option = kind_->secondOption ? 1 : 0;
        }
    }

    // Called only after the name has been accepted, so a cancelled or refused panel leaves the
    // earlier choices as they were.
    void Remember() const {
        if (!kind_) return;
        kind_->formatChoice = int16_t(request_->standard);
        kind_->exportBytes[0] = *open_ ? 1 : 0;
        kind_->exportBytes[1] = request_->projectBundle;
        kind_->secondOption = request_->option;
    }

  protected:
    // Customizing and a click on one of the panel's own controls end here; other events go on to
    // the base class, which still has to run the dialog itself.
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog();
        switch (selector) {
        case plat::kNavCBCustomize:
            FitRectToDialogResource(kVideoEditorPanelItems, parameters.customRect);
            return;
        case plat::kNavCBStart:
            if (d) {
                AddCustomControls(kVideoEditorPanelItems, d);
                applyRules(*d);
            }
            break;
        case plat::kNavCBEvent:
            if (parameters.event.what == plat::kMouseDown && d && clicked(*d, parameters)) return;
            break;
        case plat::kNavCBAccept:
            // Taken before the base class handles the accept, because the slash test in
            // ChooseIMovieDestination needs the name exactly as it was entered.
            if (d) typed = d->saveFileName();
            break;
        default:
            break;
        }
        FileDesignator::HandleNavEvent(selector, parameters);
    }

  private:
    // A bundle can be opened only by an editor that takes bundles, a classic project by either one
    // found. With version 4 installed the answer is true for classic and false for a bundle.
    bool openUsable() const {
        return request_->projectBundle ? Editor().bundles : Editor().installed;
    }

    bool clicked(plat::NavDialog& d, const plat::NavCBRec& parameters) {
        // Subtracting the first control's ID turns the hit into the panel's own numbering: with a
        // first ID of 10, a hit on 13 gives 3, the open-when-done box. Anything unmatched returns
        // false and is left to the base class.
        switch (int16_t(d.hitItem(parameters.event.where) - d.firstControlID())) {
        case kEditorStandard1:
            request_->standard = 1;
            break;
        case kEditorStandard2:
            request_->standard = 2;
            break;
        case kEditorOpenWhenDone:
            if (openUsable()) *open_ = !*open_;
            break;
        case kEditorClassicProject:
            request_->projectBundle = 0;
            break;
        case kEditorProjectBundle:
            request_->projectBundle = 1;
            break;
        case kEditorOption:
            request_->option = request_->option ? 0 : 1;
            break;
        default:
            return false;
        }
        applyRules(d);
        return true;
    }

    // Brings the request into a consistent state first, then redraws the controls from it, so the
    // dialog shows what will be returned.
    void applyRules(plat::NavDialog& d) {
        // The tick is dropped, not hidden: choosing a bundle that cannot be opened clears it, and
        // going back to the classic project enables the box again but leaves it unticked.
        if (!openUsable()) *open_ = false;
        const int16_t first = d.firstControlID();
        const auto set = [&](int16_t item, bool on) {
            d.setControlValue(int16_t(first + item), on ? 1 : 0);
        };
        set(kEditorStandard1, request_->standard != 2);
        set(kEditorStandard2, request_->standard == 2);
        set(kEditorOpenWhenDone, *open_);
        d.setControlEnabled(int16_t(first + kEditorOpenWhenDone), openUsable());
        set(kEditorClassicProject, !request_->projectBundle);
        set(kEditorProjectBundle, request_->projectBundle != 0);
        set(kEditorOption, request_->option != 0);
    }

    IMovieRequest* request_;
    bool* open_;
    OpenDialogStuff* kind_;

  public:
    // The name as typed, before the designator makes it a file name.
    std::string typed;
};

// "The name … is already used": the standard alert with the name in it.
void NameAlreadyUsed(const std::string& name) {
    std::string text = LocalizedText("RDlgWarnings", "NameAlreadyUsed");
    // Only the first placeholder is replaced; a text without one is shown unchanged.
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    VDriverRunAlertC(text.c_str(), kAlertOK, 0, nullptr, 1, 1);
}

// The application told that a modal dialog begins (1) or ended (0).
void TellModal(uint32_t message, int16_t value) {
    if (RPaintZoneServices* services = GetPaintZoneServices()) {
        RMessage m(message, reinterpret_cast<void*>(intptr_t(1)), value);
        services->TellApplication(m);
    }
}

// The info pointer must be the std::string that ExportToIMovie puts in the observer, since the
// cast from void* is unchecked. A null one reports an empty name.
int32_t DiskSpaceReporter(void* info, double bytes) {
    return ReportIMovieDiskSpace(info ? static_cast<const std::string*>(info)->c_str() : "",
                                 bytes);
}

} // namespace

bool RExporter::ChooseIMovieDestination(fileSpec* location, IMovieRequest* request,
                                        bool* openWhenDone, const std::string& name) {
    mode_ = kKindVideoEditor;
    IMovieExportFramework* framework = GetExporterSeams().videoEditor;
    *request = IMovieRequest{};
    // The framework's own DV audio settings replace the defaults of IMovieRequest; without a
    // framework 44100 Hz and unlocked audio remain.
    if (framework) {
        const DVStreamDescription dv = framework->GetDefaultDVStreamDescription();
        request->audioSampleRate = dv.audioSampleRate;
        request->audioIsLocked = dv.audioIsLocked;
    }
    *openWhenDone = false;
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(kKindVideoEditor);
    EditorPanel panel(request, openWhenDone, stuff);
    panel.Prepare(name);
    fileSpec folder;
    if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid())
        panel.SetStartLocation(folder.path());
    if (panel.Run() != 0 || !panel.replyValid()) return false;
    const plat::NavReply& reply = panel.reply();
    // A slash would split the name into path components, so it is looked for in the typed text,
    // not only in the reply, whose name may already have been altered.
    if (panel.typed.find('/') != std::string::npos || !IsExportNameAllowed(reply.saveFileName)) {
        RParamText param("file", panel.typed.empty() ? reply.saveFileName.c_str()
                                                     : panel.typed.c_str());
        CanvasAlert(kFileStrings, "CantExportFile", kAlertOK);
        return false;
    }
    panel.Remember();
    // Accepted but without a folder: the result is true with an empty location, which
    // ExportToIMovie turns into kVideoEditorNoLocation.
    if (reply.selection.empty()) {
        *location = fileSpec();
        return true;
    }
    std::string chosen = reply.saveFileName;
    // For a bundle "Film.mov" becomes "Film.iMovieProject"; a classic project keeps the name as
    // given.
    if (request->projectBundle) chosen = WithExportExtension(chosen, "iMovieProject");
    const fileSpec chosenFolder(reply.selection.front().c_str(), fileEncodingPOSIX);
    if (stuff) stuff->SetFolder(chosenFolder);
    *location = fileSpec((fs::path(reply.selection.front()) / chosen).c_str(), fileEncodingPOSIX);
    return true;
}

// The destination serves both ways: its stem is the first suggested name, and it is later
// overwritten with the project's path.
int32_t RExporter::ExportToIMovie(fileSpec* destination) {
    IMovieExportFramework* framework = GetExporterSeams().videoEditor;
    if (!framework) return kVideoEditorMissing;
    const bool easel = GetFileMediaServices().IsEaselCurrent();
    std::string name =
        destination && destination->isValid() ? fs::path(destination->path()).stem().string() : "";
    // The canvas is stored into the page's data before the panel opens, so the export does not
    // start from older data.
    if (RPage* page = easel ? PaintZoneCurrentPage() : nullptr) {
        if (RPageData* data = page->GetPageData()) data->StoreCanvas(1);
    }
    fileSpec location;
    IMovieRequest request;
    bool openWhenDone = false;
    // Only a name already in use brings the panel back. Each round resets the request, and the
    // choices survive because the panel remembered them under its kind.
    for (;;) {
        if (!ChooseIMovieDestination(&location, &request, &openWhenDone, name)) {
            plat::logf(plat::LogLevel::Info, "video editor: no project chosen");
            return 0;
        }
        if (!location.isValid()) return kVideoEditorNoLocation;
        const fs::path chosen(location.path());
        const std::string chosenName = chosen.filename().string();
        if (chosenName.size() > kEditorNameLimit) return kVideoEditorNameTooLong;
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // name in use.
        if (fs::exists(fs::symlink_status(chosen, ec))) {
            NameAlreadyUsed(chosenName);
            name = chosen.stem().string();
            continue;
        }
        // Creating an entry in a folder takes both write and search permission on it. The alert
        // has told the user, so the result is 0.
        if (::access(chosen.parent_path().c_str(), W_OK | X_OK) != 0) {
            RParamText object("object-name", chosenName.c_str());
            RParamText what(easel ? "picture" : "slideshow", chosenName.c_str());
            CanvasAlert(kFileStrings, easel ? "CantExportPage_NoAccess" : "CantExportProject_NoAccess",
                        kAlertOK);
            return 0;
        }
        break;
    }
    if (!easel) {
        RDocument* show = GetExporterSeams().currentShow();
        if (!show || show->GetSlideTotal() == 0) return 0;
    }
    fs::path project(location.path());
    if (std::string last = project.filename().string(); last.size() > kEditorComponentLimit)
        project = project.parent_path() / last.substr(0, kEditorComponentLimit);
    *destination = fileSpec(project.c_str(), fileEncodingPOSIX);

    std::string projectName = project.stem().string();
    IMovieProgressObserver observer;
    // The observer keeps only the address, so projectName must live until the writer has returned.
    observer.info = &projectName;
    observer.shouldCancel = GetExporterSeams().exportProgress;
    observer.reportDiskSpace = DiskSpaceReporter;
    IMovieProjectWriter writer(*framework, *this);
    // One bar for the whole send: the video editor's dialog, opened here
    // with a tenth for the clips, so the movie export the send job runs
    // reports into it rather than opening a dialog of its own.
    TellModal(kNavModalBeginsMessage, 1);
    const VideoEditorExportProgress previousDialog =
        SetVideoEditorExportProgress(GetExporterSeams().exportProgress);
    ExportProgress* bar = ExportProgress::Get(ExportProgress::kVideoEditorMode);
    bar->PushStage(10);
    // The status is held back until the stage is popped, the former progress callback restored and
    // the end of the modal state announced, so a failed export is cleaned up like a successful
    // one.
    const int32_t status = writer.Export(project.string(), &observer, request);
    bar->PopStage();
    ExportProgress::ReleaseIfIdle();
    SetVideoEditorExportProgress(previousDialog);
    SetIMovieExporterState(2);
    TellModal(kNavModalEndsMessage, 0);
    plat::logf(plat::LogLevel::Info, "video editor: %s (%d)", project.c_str(), int(status));
    if (status != 0) return status;
    std::error_code ec;
    if (openWhenDone && fs::exists(project, ec)) {
        // A project folder may hold a file of its own name: for "/Movies/Film" that is
        // "/Movies/Film/Film". It is opened if present, otherwise the project path itself.
        const fs::path file = project / project.filename();
        const auto& open = GetExporterSeams().openFile;
        // No opener, or one that fails, gives kVideoEditorMissing although the project has been
        // written and stays on disk.
        if (!open || open(fs::exists(file, ec) ? file.string() : project.string()) != 0)
            return kVideoEditorMissing;
    }
    return 0;
}

} // namespace Pictorion
