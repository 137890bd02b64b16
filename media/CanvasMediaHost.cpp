// The canvas's media host: the open dialog of the import commands, the
// export save panel and the picture writer, and the answers of what is
// not here yet.
#include "media/CanvasMediaHost.h"

#include "media/PictureExport.h"

#include "documents/folders/OpenDialogStuff.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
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

const std::array<ExportPopupEntry, 4> kExportPopup = {{
    {"JPEG", "jpg", kPopupJPEG},
    {"TIFF", "tif", kPopupTIFF},
    {"BMP", "bmp", kPopupBMP},
    {"PDF", "pdf", kPopupPDF},
}};

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileStrings = "FileStrings";
constexpr const char* kImportExport = "ImportExport";
constexpr int16_t kAlertOK = 4;
constexpr int32_t kNoLocation = 10354;
constexpr int32_t kNameTooLong = int32_t(fourCC("FeTL"));
// No such window, importer or library here.
constexpr int32_t kNotHere = -1;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Which files each import kind lists: pictures for 5 and 6, movies for 7,
// sounds for 8 and 9.
bool Listed(int16_t kind, const std::string& path) {
    static const char* const kPictures[] = {".png", ".jpg",  ".jpeg", ".bmp",
                                            ".tif", ".tiff", ".gif"};
    static const char* const kMovies[] = {".mov", ".mp4", ".m4v", ".avi", ".mkv", ".webm"};
    static const char* const kSounds[] = {".wav", ".aif", ".aiff", ".mp3", ".ogg", ".flac", ".m4a"};
    const std::string extension = Lower(fs::path(path).extension().string());
    auto in = [&](const auto& list) {
        return std::any_of(std::begin(list), std::end(list),
                           [&](const char* e) { return extension == e; });
    };
    if (kind == 5 || kind == 6) return in(kPictures);
    if (kind == 7) return in(kMovies);
    return in(kSounds);
}

std::string Localized(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    return text.cfString() ? text.cfString()->utf8() : std::string(key);
}

// The open dialog of an import kind.
class ImportDialog : public FileGetter {
  public:
    explicit ImportDialog(int16_t kind) : kind_(kind) {}

  protected:
    bool Filter(const plat::NavItem& item, plat::NavFilterMode) override {
        return item.isFolder || Listed(kind_, item.path);
    }

  private:
    int16_t kind_;
};

// The export save panel: the picture format popup sets the request's
// format and gives the typed name that format's extension.
class ExportPanel : public FileDesignator {
  public:
    explicit ExportPanel(ExportRequest* request) : FileDesignator(0, 0), request_(request) {}
    void Prepare(const std::string& name) {
        options_.windowTitle = "Daubery" + Localized("NavigationStrings", "exportDlgTitle");
        options_.actionButtonLabel = Localized("NavigationStrings", "exportBtnTitle");
        options_.popupItems.clear();
        for (const ExportPopupEntry& e : kExportPopup)
            options_.popupItems.push_back(e.title);
        // The list starts on its first entry, JPEG.
        request_->format = kExportPopup[0].format;
        options_.saveFileName = WithExportExtension(name, kExportPopup[0].extension);
    }

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override {
        if (selector == plat::kNavCBPopupMenuSelect &&
            parameters.popupMenuType < kExportPopup.size()) {
            const ExportPopupEntry& e = kExportPopup[parameters.popupMenuType];
            request_->format = e.format;
            if (plat::NavDialog* d = parameters.dialog ? parameters.dialog : dialog())
                d->setSaveFileName(WithExportExtension(d->saveFileName(), e.extension));
            return;
        }
        FileDesignator::HandleNavEvent(selector, parameters);
    }

  private:
    ExportRequest* request_;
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

bool CanvasMediaHost::ChooseFile(fileSpec* path, uint32_t* type, int16_t, int16_t* mode,
                                 int16_t dialogKind, memObject*, int16_t* checkBox) {
    ImportDialog dialog(dialogKind);
    OpenDialogStuff* kind = OpenDialogStuff::ForKind(dialogKind);
    fileSpec folder;
    if (kind && kind->GetFolder(&folder) == 0 && folder.isValid())
        dialog.SetStartLocation(folder.path());
    if (dialog.Run() != 0 || !dialog.replyValid()) return false;
    std::string chosen;
    if (dialog.GetNthSelection(0, &chosen) != 0 || chosen.empty()) return false;
    *path = fileSpec(chosen.c_str(), fileEncodingPOSIX);
    if (kind) kind->SetFolder(fileSpec(fs::path(chosen).parent_path().c_str(), fileEncodingPOSIX));
    if (type) *type = 0;
    // No placement buttons yet: the choice is the one a dialog starts on.
    if (mode) *mode = kPictureCenter;
    if (checkBox) *checkBox = 0;
    return path->isValid();
}

void CanvasMediaHost::ImportFile(const fileSpec&, uint32_t, int16_t, int16_t) {
    // No sound or movie importer yet: the canvas tells the child that this
    // kind of file cannot be brought in.
    throw RMediaStatus{kMediaNoImporter};
}

bool CanvasMediaHost::ImportFromMusicLibrary(fileSpec*, int16_t*) {
    throw RMediaStatus{kNotHere};
}

bool CanvasMediaHost::ImportFromPhotoLibrary(fileSpec*, int16_t*, int16_t*, int16_t*) {
    throw RMediaStatus{kNotHere};
}

bool CanvasMediaHost::ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) {
    const int16_t mode = kind == 17 ? 2 : kind;
    OpenDialogStuff* stuff = OpenDialogStuff::ForKind(mode);
    std::string name = path && path->isValid() ? fs::path(path->path()).stem().string() : "";
    if (name.empty()) name = Localized("PaintMode", "DefaultPageName");
    ExportPanel panel(request);
    panel.Prepare(name);
    fileSpec folder;
    if (stuff && stuff->GetFolder(&folder) == 0 && folder.isValid())
        panel.SetStartLocation(folder.path());
    if (panel.Run() != 0 || !panel.replyValid()) return false;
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
    for (const ExportPopupEntry& e : kExportPopup)
        if (e.format == request->format) chosenName = WithExportExtension(chosenName, e.extension);
    const fileSpec chosenFolder(reply.selection.front().c_str(), fileEncodingPOSIX);
    const fileSpec destination(chosenFolder, chosenName.c_str(), fileEncodingPOSIX);
    if (!destination.isValid()) {
        PaintZoneReportFileError(kNameTooLong, 0);
        return false;
    }
    if (stuff) stuff->SetFolder(chosenFolder);
    *path = destination;
    rememberDestination(destination);
    return true;
}

int16_t CanvasMediaHost::Export(const fileSpec& path, const ExportRequest& request, int16_t) {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !page->GetPageData()) return 0;
    const bool picture =
        std::any_of(kExportPopup.begin(), kExportPopup.end(),
                    [&](const ExportPopupEntry& e) { return e.format == request.format; });
    // Movies and slide-show folders are not written here.
    if (!picture) return 0;
    // Someone else wrote the file since the panel chose it: asked again,
    // nothing of theirs is replaced.
    if (destinationChanged(path)) return kExportChangedOutside;
    const int32_t result = ExportPicture(*page->GetPageData(), path, request.format);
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

int32_t CanvasMediaHost::ExportToIMovie(fileSpec*) {
    return kVideoEditorMissing;
}

bool CanvasMediaHost::RunWindow(const char* className) {
    plat::logf(plat::LogLevel::Info, "media: no window %s", className);
    CanvasAlert(kImportExport, "MediaWindowMissing", kAlertOK);
    return false;
}

bool CanvasMediaHost::RunMovieFrameWindow(int32_t*, fileSpec*) {
    return RunWindow("RMovieFrameWindowController");
}

void CanvasMediaHost::rememberDestination(const fileSpec& path) {
    remembered_ = path.path();
    rememberedExisted_ = path.exists() == 0;
    std::memset(rememberedStamp_, 0, sizeof rememberedStamp_);
    if (rememberedExisted_) path.getModificationDate(rememberedStamp_);
}

bool CanvasMediaHost::destinationChanged(const fileSpec& path) const {
    if (!path.isValid() || remembered_ != path.path()) return false;
    const bool exists = path.exists() == 0;
    if (!rememberedExisted_) return exists;
    if (!exists) return false;
    uint8_t stamp[6] = {};
    path.getModificationDate(stamp);
    return std::memcmp(stamp, rememberedStamp_, sizeof stamp) != 0;
}

namespace {
CanvasMediaHost gHost;
}

void InstallCanvasMediaHost() {
    SetCanvasMedia(&gHost);
}

void RemoveCanvasMediaHost() {
    if (GetCanvasMedia() == &gHost) SetCanvasMedia(nullptr);
}

} // namespace Pictorion
