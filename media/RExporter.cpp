// The export job: the save panels of the picture and the slide show, the
// writers behind them and what each failure shows; the video-editor panel
// and the hand-over to the project writer.
#include "media/RExporter.h"

#include "media/IMovieProjectWriter.h"
#include "media/PictureExport.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageMovieExport.h"
#include "media/export/SlideShowMovieExport.h"
#include "media/import/MediaImportTypes.h"

#include "documents/pictures/PictureFiles.h"

#include "documents/DocumentServices.h"
#include "documents/files/DeleteObjectRecursive.h"
#include "documents/files/FileMediaServices.h"
#include "documents/folders/OpenDialogStuff.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "framework/config/shellServices.h"
#include "framework/files/filePath.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/core/Log.h"
#include "slideshow/document/RDocument.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace Pictorion {

const std::array<ExportPopupEntry, 6> kExportPopup = {{
    {1, "BMP", "bmp", kPopupBMP},
    {kExportPopupJPEG, "JPEG", "jpg", kPopupJPEG},
    {3, "PDF", "pdf", kPopupPDF},
    {4, "PICT", "pict", kFormatPICT},
    {5, "TIFF", "tif", kPopupTIFF},
    {7, "Movie", "mov", kFormatPageMovie},
}};

const std::array<ExportPopupEntry, 2> kSlideShowPopup = {{
    {1, "exportKindMovie", "mov", kFormatSlideShowMovie},
    {kSlideShowPopupProject, "exportKindProject", "", 0},
}};

uint32_t ProjectExportFormat() {
    return GetProjectFileType();
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertReplace = 4098;
constexpr int16_t kAnswerReplace = 16;
constexpr int32_t kNoLocation = 10354;
constexpr int32_t kNameTooLong = int32_t(fourCC("FeTL"));

constexpr int32_t code(const char (&c)[5]) {
    return int32_t(fourCC(c));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string NameOf(const fileSpec& file) {
    return file.isValid() ? fs::path(file.path()).filename().string() : std::string();
}

std::atomic<bool> gMailExport{false};

bool IsPictureFormat(uint32_t format) {
    return format == kPopupBMP || format == kPopupJPEG || format == kPopupPDF ||
           format == kFormatPICT || format == kPopupTIFF;
}

// The panel of a mode: the picture popup (modes 2 and 3) or the slide
// show's.
struct PanelKind {
    const ExportPopupEntry* entries;
    size_t count;
    int16_t items;
    int16_t initialIndex;
    bool picture;
};

PanelKind PanelOfMode(int16_t mode) {
    if (mode == 2 || mode == 3)
        return {kExportPopup.data(), kExportPopup.size(), kExportPanelItems, kExportPopupJPEG, true};
    return {kSlideShowPopup.data(), kSlideShowPopup.size(), kSlideShowPanelItems,
            kSlideShowPopupProject, false};
}

uint32_t FormatOf(const ExportPopupEntry& e) {
    return e.format ? e.format : ProjectExportFormat();
}

// The export save panel: the popup sets the request's format and gives
// the typed name that format's extension; the two boxes below it set the
// request's option and small fields. Each kind remembers the popup's
// entry and the boxes from one accepted panel to the next, unless the
// caller fixed the format.
class ExportPanel : public FileDesignator {
  public:
    ExportPanel(ExportRequest* request, OpenDialogStuff* kind, PanelKind panel)
        : FileDesignator(0, 0), request_(request), kind_(kind), panel_(panel) {}

    // The panel's first choice and name; false when the caller fixed a
    // format the popup does not offer.
    bool Prepare(const std::string& name) {
        options_.windowTitle = "Daubery" + LocalizedText("NavigationStrings", "exportDlgTitle");
        options_.actionButtonLabel = LocalizedText("NavigationStrings", "exportBtnTitle");
        options_.popupItems.clear();
        for (size_t i = 0; i < panel_.count; ++i)
            options_.popupItems.push_back(
                panel_.picture ? std::string(panel_.entries[i].title)
                               : LocalizedText("NavigationStrings", panel_.entries[i].title));
        const ExportPopupEntry* entry = nullptr;
        if (request_->fixed) {
            entry = entryOfFormat(request_->format);
            if (!entry) return false;
        } else {
            entry = kind_ ? entryOfIndex(kind_->formatChoice) : nullptr;
            const bool remembered = entry != nullptr;
            // Without a remembered entry: the first choice, both boxes off.
            if (!remembered) entry = entryOfIndex(panel_.initialIndex);
            request_->format = FormatOf(*entry);
            request_->option = remembered ? kind_->exportBytes[0] : 0;
            request_->small = remembered ? kind_->exportBytes[1] : 0;
        }
        options_.popupChoice = uint32_t(entry - panel_.entries);
        options_.saveFileName = WithExportExtension(name, entry->extension);
        return true;
    }

    // The accepted panel's entry and the boxes that could be used, for the
    // kind's next panel.
    void Remember() const {
        if (request_->fixed || !kind_) return;
        if (const ExportPopupEntry* e = entryOfFormat(request_->format)) kind_->formatChoice = e->index;
        if (optionUsable()) kind_->exportBytes[0] = request_->option ? 1 : 0;
        if (smallUsable()) kind_->exportBytes[1] = request_->small ? 1 : 0;
    }

    const ExportPopupEntry* entryOfFormat(uint32_t format) const {
        for (size_t i = 0; i < panel_.count; ++i)
            if (FormatOf(panel_.entries[i]) == format) return &panel_.entries[i];
        return nullptr;
    }

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog();
        switch (selector) {
        case plat::kNavCBCustomize:
            FitRectToDialogResource(panel_.items, parameters.customRect);
            return;
        case plat::kNavCBStart:
            if (d) {
                AddCustomControls(panel_.items, d);
                const int16_t first = d->firstControlID();
                d->setControlText(int16_t(first + kExportOptionLabel),
                                  LocalizedText("NavigationStrings", "exportOptionLabel"));
                d->setControlText(int16_t(first + kExportSmallLabel),
                                  LocalizedText("NavigationStrings", "exportSmallLabel"));
                applyRules(*d);
            }
            break;
        case plat::kNavCBPopupMenuSelect:
            if (parameters.popupMenuType < panel_.count) {
                const ExportPopupEntry& e = panel_.entries[parameters.popupMenuType];
                request_->format = FormatOf(e);
                if (d) {
                    d->setSaveFileName(WithExportExtension(d->saveFileName(), e.extension));
                    applyRules(*d);
                }
            }
            return;
        case plat::kNavCBEvent:
            if (parameters.event.what == plat::kMouseDown && d && clicked(*d, parameters)) return;
            break;
        case plat::kNavCBAccept:
            // The name as typed, before the designator makes it a file name.
            if (d) typed_ = d->saveFileName();
            break;
        default:
            break;
        }
        FileDesignator::HandleNavEvent(selector, parameters);
    }

  private:
    const ExportPopupEntry* entryOfIndex(int16_t index) const {
        for (size_t i = 0; i < panel_.count; ++i)
            if (panel_.entries[i].index == index) return &panel_.entries[i];
        return nullptr;
    }
    // The picture panel: the option box always, the small box only for
    // the page movie. The slide show's: both for the movie, neither for
    // the project folder.
    bool optionUsable() const {
        return panel_.picture || request_->format == kFormatSlideShowMovie;
    }
    bool smallUsable() const {
        return request_->format == kFormatPageMovie || request_->format == kFormatSlideShowMovie;
    }

    // Whether the press fell on a box (or its label); a box that can be
    // used toggles with its request field.
    bool clicked(plat::NavDialog& d, const plat::NavCBRec& parameters) {
        const int16_t item = int16_t(d.hitItem(parameters.event.where) - d.firstControlID());
        if (item == kExportOptionBox || item == kExportOptionLabel) {
            if (optionUsable()) request_->option = request_->option ? 0 : 1;
        } else if (item == kExportSmallBox || item == kExportSmallLabel) {
            if (smallUsable()) request_->small = request_->small ? 0 : 1;
        } else {
            return false;
        }
        applyRules(d);
        return true;
    }

    // A box that cannot be used is cleared and dimmed with its label.
    void applyRules(plat::NavDialog& d) {
        if (!optionUsable()) request_->option = 0;
        if (!smallUsable()) request_->small = 0;
        const int16_t first = d.firstControlID();
        const auto show = [&](int16_t box, int16_t label, bool usable, int16_t value) {
            d.setControlEnabled(int16_t(first + box), usable);
            d.setControlEnabled(int16_t(first + label), usable);
            d.setControlValue(int16_t(first + box), value ? 1 : 0);
        };
        show(kExportOptionBox, kExportOptionLabel, optionUsable(), request_->option);
        show(kExportSmallBox, kExportSmallLabel, smallUsable(), request_->small);
    }

    ExportRequest* request_;
    OpenDialogStuff* kind_;
    PanelKind panel_;

  public:
    std::string typed_;
};

// Shows the file-error text of the code with the destination's name.
void ShowFileError(int32_t value, const std::string& name) {
    RParamText param("file", name.c_str());
    PaintZoneReportFileError(value, 0);
}

// A file beside the destination, hidden, that the writer fills before it
// is renamed into place.
fs::path BesidePath(const fs::path& destination) {
    static std::atomic<int> counter{0};
    return destination.parent_path() /
           ("." + destination.stem().string() + "-export-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++) + destination.extension().string());
}

// The project folder's failure codes.
int32_t MapProjectFailure(int32_t status) {
    switch (status) {
    case 10103:
        return code("SSmf");
    case 10300:
    case 10301:
    case -47:
        return code("fBsy");
    case 10313:
        return code("ESdf");
    default:
        return code("SvEr");
    }
}

} // namespace

std::string WithExportExtension(const std::string& name, const char* extension) {
    const size_t dot = name.rfind('.');
    const bool hasOwn = dot != std::string::npos && dot > 0;
    const std::string stem = hasOwn ? name.substr(0, dot) : name;
    if (!extension || !*extension) return stem;
    const std::string wanted = std::string(".") + extension;
    if (hasOwn) {
        const std::string own = Lower(name.substr(dot));
        // The other spellings of the same kind are kept as typed.
        if (own == wanted || (own == ".jpeg" && wanted == ".jpg") ||
            (own == ".tiff" && wanted == ".tif") || (own == ".pct" && wanted == ".pict"))
            return name;
    }
    return stem + wanted;
}

ExporterSeams& GetExporterSeams() {
    static ExporterSeams seams;
    return seams;
}

void SetMailExport(bool on) {
    gMailExport = on;
}

bool IsMailExport() {
    return gMailExport;
}

int32_t MapPictureFailure(int32_t status) {
    switch (status) {
    case 0:
        return 0;
    case 10302:
        return code("R_bs");
    case 10313:
    case 10103:
    case -34:
        return code("EPdf");
    case 10356:
        return code("FeNs");
    case 10300:
        return 10300;
    case kExportFailed:
        // The picture writers answer this for a file they could not write
        // (no access, a locked file, no room).
        return code("EPnP");
    default:
        return code("SvEr");
    }
}

RExporter::RExporter() = default;
RExporter::~RExporter() = default;

bool RExporter::ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) {
    mode_ = kind == 17 ? 2 : kind == 18 ? 12 : kind;
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(mode_);
    std::string name = path && path->isValid() ? fs::path(path->path()).stem().string() : "";
    if (name.empty()) name = LocalizedText("PaintMode", "DefaultPageName");
    ExportPanel panel(request, stuff, PanelOfMode(mode_));
    if (!panel.Prepare(name)) {
        // A format the popup does not offer.
        CanvasAlert("ImportExport", "MediaWindowMissing", kAlertOK);
        return false;
    }
    fileSpec folder;
    if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid())
        panel.SetStartLocation(folder.path());
    if (panel.Run() != 0 || !panel.replyValid()) return false;
    panel.Remember();
    const plat::NavReply& reply = panel.reply();
    if (reply.selection.empty()) {
        PaintZoneReportFileError(kNoLocation, 0);
        return false;
    }
    if (panel.typed_.find('/') != std::string::npos ||
        !IsExportNameAllowed(reply.saveFileName)) {
        RParamText param("file", panel.typed_.empty() ? reply.saveFileName.c_str()
                                                      : panel.typed_.c_str());
        CanvasAlert(kFileStrings, "CantExportFile", kAlertOK);
        return false;
    }
    // The name ends in the chosen format's extension, however it was typed.
    std::string chosenName = reply.saveFileName;
    if (const ExportPopupEntry* e = panel.entryOfFormat(request->format))
        chosenName = WithExportExtension(chosenName, e->extension);
    const fileSpec chosenFolder(reply.selection.front().c_str(), fileEncodingPOSIX);
    const fileSpec destination(chosenFolder, chosenName.c_str(), fileEncodingPOSIX);
    if (chosenName.empty() || !destination.isValid()) {
        PaintZoneReportFileError(kNameTooLong, 0);
        return false;
    }
    if (stuff) stuff->SetFolder(chosenFolder);
    *path = destination;
    RememberDestination(destination);
    return true;
}

int16_t RExporter::Export(const fileSpec& path, const ExportRequest& request, int16_t dontOpen) {
    int16_t result = 0;
    try {
        if (request.format == ProjectExportFormat()) {
            result = exportProject(path);
        } else if (IsPictureFormat(request.format)) {
            // Someone else wrote the file since the panel chose it: asked
            // again, nothing of theirs is replaced.
            if (DestinationChanged(path)) return kExportChangedOutside;
            // Its failure is shown there (a locked file's text too); the
            // callers have nothing to add.
            ExportPicture(path, request.format, request.option);
        } else if (request.format == kFormatPageMovie || request.format == kFormatSlideShowMovie) {
            result = exportMovie(path, request, dontOpen);
        }
    } catch (const std::exception& e) {
        // Nothing the job throws is left unsaid: the child hears that it
        // was not saved; the old file is still there.
        plat::logf(plat::LogLevel::Error, "export: %s failed: %s", path.path(), e.what());
        RParamText param("file", NameOf(path).c_str());
        CanvasAlert(kFileStrings, "CantSaveFile", kAlertOK);
        result = kExportException;
    }
    vdInvalidateStage();
    vdScreenUpdate(true);
    return result;
}

int32_t RExporter::ExportPicture(const fileSpec& destination, uint32_t format, int16_t option) {
    RPage* page = PaintZoneCurrentPage();
    int32_t status = page && page->GetPageData()
                         ? Pictorion::ExportPicture(*page->GetPageData(), destination, format, option)
                         : int32_t(kExportNoArguments);
    // The picture was written beside the destination and renamed over it:
    // an old file stays as it was on failure.
    if (status == 0) {
        plat::logf(plat::LogLevel::Info, "export: wrote %s", destination.path());
        return 0;
    }
    plat::logf(plat::LogLevel::Error, "export: %s failed (%d)", destination.path(), int(status));
    const int32_t mapped = MapPictureFailure(status);
    const std::string name = NameOf(destination);
    if (IsMailExport()) {
        SetMailExport(false);
        RParamText param("file", name.c_str());
        CanvasAlert(kFileStrings, "CantMailObject_DiskSpaceRequired", kAlertOK);
    } else {
        ShowFileError(mapped, name);
    }
    return mapped;
}

int16_t RExporter::exportMovie(const fileSpec& path, const ExportRequest& request,
                               int16_t dontOpen) {
    if (!path.isValid()) return 0;
    if (DestinationChanged(path)) return kExportChangedOutside;
    // The movie is made beside the destination and renamed over it at the
    // end: a failed export leaves the old movie.
    const fs::path final(path.path());
    const fs::path beside = BesidePath(final);
    const fileSpec work(beside.c_str(), fileEncodingPOSIX);
    // Whatever ends the export (a throwing writer too) leaves no work file.
    struct WorkFile {
        const fs::path& path;
        ~WorkFile() {
            std::error_code e;
            fs::remove(path, e);
        }
    } workFile{beside};
    // A movie walk's failure told with the destination's name; its status
    // (a told failure is one even when the walk answers 0).
    const auto shown = [&](const PageMovieResult& result) {
        if (result.text) {
            RParamText param("file", NameOf(path).c_str());
            CanvasAlert(kFileStrings, result.text, kAlertOK);
        }
        return result.status != 0 ? result.status : result.text ? int32_t(-1) : int32_t(0);
    };
    int32_t status = 0;
    if (request.format == kFormatPageMovie) {
        RPage* page = PaintZoneCurrentPage();
        if (!page || !page->GetPageData()) return 0;
        status = shown(ExportPageAsMovie(*page->GetPageData(), work, request.option, request.small));
    } else {
        RDocument* show = GetExporterSeams().currentShow();
        const SlideShowMovieWriter& writer = GetExporterSeams().slideShowMovie;
        if (!show) return 0;
        if (writer) {
            status = writer(*show, work, request.option, request.small);
        } else {
            status = shown(ExportSlideShowAsMovie(*show, work, request.option, request.small));
        }
    }
    std::error_code ec;
    if (status == 0 && DestinationChanged(path)) status = kExportChangedOutside;
    if (status == 0) {
        fs::rename(beside, final, ec);
        if (ec) {
            status = code("SvEr");
            ShowFileError(status, NameOf(path));
        }
    }
    if (status != 0) {
        fs::remove(beside, ec);
        plat::logf(plat::LogLevel::Error, "export: %s not written (%d)", path.path(), int(status));
        return status == kExportChangedOutside ? kExportChangedOutside : 0;
    }
    plat::logf(plat::LogLevel::Info, "export: wrote %s", path.path());
    if (!dontOpen) {
        const auto& open = GetExporterSeams().openFile;
        // A movie that does not open is no failure of the export.
        if (open) open(final.string());
    }
    return 0;
}

int16_t RExporter::exportProject(const fileSpec& destination) {
    RDocument* show = GetExporterSeams().currentShow();
    if (!show) return 0;
    const fs::path folder(destination.isValid() ? destination.path() : "");
    const std::string folderName = folder.filename().string();
    int32_t status = 0;
    bool made = false;
    std::error_code ec;
    if (folder.empty()) {
        status = kExportNoPath;
    } else if (DestinationChanged(destination)) {
        status = kExportChangedOutside;
    } else if (!fs::is_directory(folder, ec)) {
        if (fs::exists(fs::symlink_status(folder, ec))) {
            // An item that is no folder stands under the name.
            RParamText param("file", folderName.c_str());
            const auto& ask = GetExporterSeams().askReplace;
            const int16_t answer = ask ? ask(folderName)
                                       : CanvasAlert(kFileStrings, "ReplaceToGO", kAlertReplace);
            if (answer != kAnswerReplace) return 0;
            if (!fs::remove(folder, ec) || ec) fs::remove_all(folder, ec);
            RememberDestination(destination);
        }
        ec.clear();
        made = fs::create_directory(folder, ec);
        if (!made) status = ec == std::errc::no_space_on_device ? 10313 : 10302;
    }
    const fs::path project = folder / (fs::path(folderName).stem().string() + ".dbp");
    if (status == 0) {
        status = show->ExportProjectInto(fileSpec(project.c_str(), fileEncodingPOSIX), destination);
    }
    if (status == 0) {
        plat::logf(plat::LogLevel::Info, "export: project written into %s", folder.c_str());
        return 0;
    }
    plat::logf(plat::LogLevel::Error, "export: project %s not written (%d)", folder.c_str(),
               int(status));
    ShowFileError(MapProjectFailure(status), folderName);
    // A folder the export made goes again; a folder that was there keeps
    // all but what was written.
    if (made)
        fs::remove_all(folder, ec);
    else if (status != kExportChangedOutside && status != kExportNoPath)
        fs::remove(project, ec);
    return status == kExportLocked || status == kExportChangedOutside ? int16_t(status) : 0;
}

int32_t ReportIMovieDiskSpace(const std::string& projectName, double estimatedBytes) {
    const std::string size = std::to_string(int64_t(estimatedBytes / 1024.0 / 1024.0 + 1.0));
    RParamText sizeParam("size", size.c_str());
    RParamText name("object-name", projectName.c_str());
    if (const auto progress = GetExporterSeams().exportProgress) {
        int16_t state = 0;
        progress(nullptr, 0, nullptr, nullptr, 4, 0, &state);
    }
    CanvasAlert(kFileStrings,
                GetFileMediaServices().IsEaselCurrent()
                    ? "CantExportObjectAsIMovie_DiskSpaceRequired"
                    : "CantExportSlideShowAsIMovie_DiskSpaceRequired",
                kAlertOK);
    return 0;
}

} // namespace Pictorion
