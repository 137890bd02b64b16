// The canvas's media host: the open dialog of the import commands, the
// export save panel and the picture writer, and the answers of what is
// not here yet.
#include "media/CanvasMediaHost.h"

#include "media/PictureExport.h"
#include "media/capture/CaptureWindows.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageMovieExport.h"
#include "media/import/MediaImportTypes.h"
#include "media/import/RMediaImporter.h"
#include "media/library/ImportPanels.h"

#include "documents/files/FileTypes.h"

#include "documents/folders/OpenDialogStuff.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
#include "framework/bridges/RCocoaWindowController.h"
#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/RParamText.h"
#include "paintzone/PaintZoneServices.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace Pictorion {

const std::array<ExportPopupEntry, 5> kExportPopup = {{
    {1, "BMP", "bmp", kPopupBMP},
    {kExportPopupJPEG, "JPEG", "jpg", kPopupJPEG},
    {3, "PDF", "pdf", kPopupPDF},
    {5, "TIFF", "tif", kPopupTIFF},
    {7, "Movie", "mov", kPopupPageMovie},
}};

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileStrings = "FileStrings";
constexpr const char* kImportExport = "ImportExport";
constexpr int16_t kAlertOK = 4;
constexpr int32_t kNoLocation = 10354;
constexpr int32_t kNameTooLong = int32_t(fourCC("FeTL"));

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Localized(const char* table, const char* key) {
    return LocalizedText(table, key);
}

constexpr uint32_t kPageMovieFormat = kPopupPageMovie;

const ExportPopupEntry* EntryOfFormat(uint32_t format) {
    for (const ExportPopupEntry& e : kExportPopup)
        if (e.format == format) return &e;
    return nullptr;
}

const ExportPopupEntry* EntryOfIndex(int16_t index) {
    for (const ExportPopupEntry& e : kExportPopup)
        if (e.index == index) return &e;
    return nullptr;
}

// The export save panel: the picture format popup sets the request's
// format and gives the typed name that format's extension; the two boxes
// below it set the request's option and small fields. Each export kind
// remembers the popup's entry and the boxes from one accepted panel to
// the next, unless the caller fixed the format.
class ExportPanel : public FileDesignator {
  public:
    ExportPanel(ExportRequest* request, OpenDialogStuff* kind)
        : FileDesignator(0, 0), request_(request), kind_(kind) {}

    // The panel's first choice and name; false when the caller fixed a
    // format the popup does not offer.
    bool Prepare(const std::string& name) {
        options_.windowTitle = "Daubery" + Localized("NavigationStrings", "exportDlgTitle");
        options_.actionButtonLabel = Localized("NavigationStrings", "exportBtnTitle");
        options_.popupItems.clear();
        for (const ExportPopupEntry& e : kExportPopup)
            options_.popupItems.push_back(e.title);
        const ExportPopupEntry* entry = nullptr;
        if (request_->fixed) {
            entry = EntryOfFormat(request_->format);
            if (!entry) return false;
        } else {
            entry = kind_ ? EntryOfIndex(kind_->formatChoice) : nullptr;
            const bool remembered = entry != nullptr;
            // Without a remembered entry: JPEG, both boxes off.
            if (!remembered) entry = EntryOfIndex(kExportPopupJPEG);
            request_->format = entry->format;
            request_->option = remembered ? kind_->exportBytes[0] : 0;
            request_->small = remembered ? kind_->exportBytes[1] : 0;
        }
        options_.popupChoice = uint32_t(entry - kExportPopup.data());
        options_.saveFileName = WithExportExtension(name, entry->extension);
        return true;
    }

    // The accepted panel's entry and the boxes that could be used, for the
    // kind's next panel.
    void Remember() const {
        if (request_->fixed || !kind_) return;
        if (const ExportPopupEntry* e = EntryOfFormat(request_->format))
            kind_->formatChoice = e->index;
        kind_->exportBytes[0] = request_->option ? 1 : 0;
        if (smallUsable()) kind_->exportBytes[1] = request_->small ? 1 : 0;
    }

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog();
        switch (selector) {
        case plat::kNavCBCustomize:
            FitRectToDialogResource(kExportPanelItems, parameters.customRect);
            return;
        case plat::kNavCBStart:
            if (d) {
                AddCustomControls(kExportPanelItems, d);
                const int16_t first = d->firstControlID();
                d->setControlText(int16_t(first + kExportOptionLabel),
                                  Localized("NavigationStrings", "exportOptionLabel"));
                d->setControlText(int16_t(first + kExportSmallLabel),
                                  Localized("NavigationStrings", "exportSmallLabel"));
                applyRules(*d);
            }
            break;
        case plat::kNavCBPopupMenuSelect:
            if (parameters.popupMenuType < kExportPopup.size()) {
                const ExportPopupEntry& e = kExportPopup[parameters.popupMenuType];
                request_->format = e.format;
                if (d) {
                    d->setSaveFileName(WithExportExtension(d->saveFileName(), e.extension));
                    applyRules(*d);
                }
            }
            return;
        case plat::kNavCBEvent:
            if (parameters.event.what == plat::kMouseDown && d && clicked(*d, parameters)) return;
            break;
        default:
            break;
        }
        FileDesignator::HandleNavEvent(selector, parameters);
    }

  private:
    bool smallUsable() const { return request_->format == kPageMovieFormat; }

    // Whether the press fell on a box (or its label); a box that can be
    // used toggles with its request field.
    bool clicked(plat::NavDialog& d, const plat::NavCBRec& parameters) {
        const int16_t item = int16_t(d.hitItem(parameters.event.where) - d.firstControlID());
        if (item == kExportOptionBox || item == kExportOptionLabel)
            request_->option = request_->option ? 0 : 1;
        else if (item == kExportSmallBox || item == kExportSmallLabel) {
            if (smallUsable()) request_->small = request_->small ? 0 : 1;
        } else {
            return false;
        }
        applyRules(d);
        return true;
    }

    // The option box can always be used; the small box only for a page
    // movie, and it is cleared otherwise.
    void applyRules(plat::NavDialog& d) {
        if (!smallUsable()) request_->small = 0;
        const int16_t first = d.firstControlID();
        const auto show = [&](int16_t box, int16_t label, bool usable, int16_t value) {
            d.setControlEnabled(int16_t(first + box), usable);
            d.setControlEnabled(int16_t(first + label), usable);
            d.setControlValue(int16_t(first + box), value ? 1 : 0);
        };
        show(kExportOptionBox, kExportOptionLabel, true, request_->option);
        show(kExportSmallBox, kExportSmallLabel, smallUsable(), request_->small);
    }

    ExportRequest* request_;
    OpenDialogStuff* kind_;
};

} // namespace

std::string WithExportExtension(const std::string& name, const char* extension) {
    const std::string wanted = std::string(".") + extension;
    const size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    if (dot != std::string::npos && dot > 0) {
        const std::string own = Lower(name.substr(dot));
        // The other spellings of the same kind are kept as typed.
        if (own == wanted || (own == ".jpeg" && wanted == ".jpg") ||
            (own == ".tiff" && wanted == ".tif"))
            return name;
    }
    return stem + wanted;
}

RMediaImporter& CanvasMediaHost::importer() {
    // The canvas's one job, made on first use.
    if (!importer_) importer_ = std::make_unique<RMediaImporter>(nullptr, StageCanvasPort());
    return *importer_;
}

bool CanvasMediaHost::ChooseFile(fileSpec* path, uint32_t* type, int16_t menuItem, int16_t* mode,
                                 int16_t dialogKind, memObject* preview, int16_t* checkBox) {
    int32_t placement = kPictureCenter;
    int16_t addToLibrary = 0;
    if (!importer().ChooseFile(path, type, menuItem, &placement, dialogKind, preview,
                               &addToLibrary))
        return false;
    if (mode) *mode = int16_t(placement);
    if (checkBox) *checkBox = addToLibrary;
    return path->isValid();
}

void CanvasMediaHost::ImportFile(const fileSpec& path, uint32_t type, int16_t mode,
                                 int16_t checkBox) {
    uint32_t fileType = type ? type : GetFileTypeCode(path);
    importer().ImportFile(path, &fileType, mode, checkBox, nullptr, 1);
}

bool CanvasMediaHost::ImportFromMusicLibrary(fileSpec* path, int16_t* checkBox) {
    return Pictorion::ImportFromMusicLibrary(path, checkBox);
}

bool CanvasMediaHost::ImportFromPhotoLibrary(fileSpec* path, int16_t* checkBox,
                                             int16_t* objectOrBackground, int16_t* placement) {
    return Pictorion::ImportFromPhotoLibrary(path, checkBox, objectOrBackground, placement);
}

bool CanvasMediaHost::OpenPhotoLibrary() {
    return Pictorion::OpenPhotoLibrary();
}

bool CanvasMediaHost::ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) {
    const int16_t mode = kind == 17 ? 2 : kind;
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(mode);
    std::string name = path && path->isValid() ? fs::path(path->path()).stem().string() : "";
    if (name.empty()) name = Localized("PaintMode", "DefaultPageName");
    ExportPanel panel(request, stuff);
    if (!panel.Prepare(name)) {
        // A format the popup does not offer (PICT): nothing here writes it.
        CanvasAlert(kImportExport, "MediaWindowMissing", kAlertOK);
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
    if (!IsExportNameAllowed(reply.saveFileName)) {
        RParamText param("file", reply.saveFileName.c_str());
        CanvasAlert(kFileStrings, "CantExportFile", kAlertOK);
        return false;
    }
    // The name ends in the chosen format's extension, however it was typed.
    std::string chosenName = reply.saveFileName;
    if (const ExportPopupEntry* e = EntryOfFormat(request->format))
        chosenName = WithExportExtension(chosenName, e->extension);
    const fileSpec chosenFolder(reply.selection.front().c_str(), fileEncodingPOSIX);
    const fileSpec destination(chosenFolder, chosenName.c_str(), fileEncodingPOSIX);
    if (!destination.isValid()) {
        PaintZoneReportFileError(kNameTooLong, 0);
        return false;
    }
    if (stuff) stuff->SetFolder(chosenFolder);
    *path = destination;
    RememberDestination(destination);
    return true;
}

int16_t CanvasMediaHost::Export(const fileSpec& path, const ExportRequest& request, int16_t) {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !page->GetPageData()) return 0;
    const bool picture = EntryOfFormat(request.format) != nullptr;
    // Slide-show folders are not written here.
    if (!picture) return 0;
    // Someone else wrote the file since the panel chose it: asked again,
    // nothing of theirs is replaced.
    if (DestinationChanged(path)) return kExportChangedOutside;
    if (request.format == kPopupPageMovie) return exportPageMovie(*page, path, request);
    const int32_t result =
        ExportPicture(*page->GetPageData(), path, request.format, request.option);
    if (result == 0) plat::logf(plat::LogLevel::Info, "export: wrote %s", path.path());
    if (const char* text = ExportFailureText(result)) {
        plat::logf(plat::LogLevel::Error, "export: %s failed (%d)", path.path(), int(result));
        char name[1024] = "";
        path.getName(name, sizeof name);
        RParamText param("file", name);
        CanvasAlert(kFileStrings, text, kAlertOK);
    }
    return 0;
}

int16_t CanvasMediaHost::exportPageMovie(RPage& page, const fileSpec& path,
                                         const ExportRequest& request) {
    const PageMovieResult result =
        ExportPageAsMovie(page, path, request.option, request.small);
    if (!result.text) {
        if (result.status == 0) plat::logf(plat::LogLevel::Info, "export: wrote %s", path.path());
        return int16_t(result.status);
    }
    plat::logf(plat::LogLevel::Error, "export: %s failed (%s)", path.path(), result.text);
    char name[1024] = "";
    path.getName(name, sizeof name);
    RParamText param("file", name);
    CanvasAlert(kFileStrings, result.text, kAlertOK);
    return int16_t(result.status);
}

int32_t CanvasMediaHost::ExportToIMovie(fileSpec*) {
    return kVideoEditorMissing;
}

bool CanvasMediaHost::RunWindow(const char* className) {
    RCocoaWindowHandle window(className);
    if (!window.controller()) {
        plat::logf(plat::LogLevel::Info, "media: no window %s", className);
        CanvasAlert(kImportExport, "MediaWindowMissing", kAlertOK);
        return false;
    }
    window.RunModal();
    return true;
}

bool CanvasMediaHost::RunMovieFrameWindow(int32_t* frameId, fileSpec* library) {
    return RunMovieFrameWindowFor(frameId, library);
}

CanvasMediaHost::CanvasMediaHost() = default;
CanvasMediaHost::~CanvasMediaHost() = default;

namespace {
CanvasMediaHost gHost;
}

void InstallCanvasMediaHost() {
    RegisterCaptureWindows();
    SetCanvasMedia(&gHost);
}

void RemoveCanvasMediaHost() {
    if (GetCanvasMedia() == &gHost) SetCanvasMedia(nullptr);
}

} // namespace Pictorion
