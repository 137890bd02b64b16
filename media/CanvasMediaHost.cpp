// The canvas's media host: the open dialog of the import commands, the
// export job, and the answers of what is not here yet.
#include "media/CanvasMediaHost.h"

#include "media/PictureExport.h"
#include "media/capture/CaptureWindows.h"
#include "media/export/ExportDestination.h"
#include "media/export/PageMovieExport.h"
#include "media/import/MediaImportTypes.h"
#include "media/import/RMediaImporter.h"
#include "media/library/ImportPanels.h"
#include "media/publish/RYouTubePublishWindowController.h"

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

namespace {

// Connects the canvas's media commands to the jobs that carry them out, with little logic of its
// own. Import commands go through one importer made when first needed, library commands to free
// functions of the namespace, and export commands to exporter_, where ChooseDestination comes
// before Export. Commands reach all this through the single gHost, once InstallCanvasMediaHost has
// handed it to SetCanvasMedia.
constexpr const char* kImportExport = "ImportExport";
constexpr int16_t kAlertOK = 4;

} // namespace

// StageCanvasPort is asked at the first call, not while gHost is constructed during static
// initialisation; later calls keep the importer made with that port.
RMediaImporter& CanvasMediaHost::importer() {
    // The canvas's one job, made on first use.
    if (!importer_) importer_ = std::make_unique<RMediaImporter>(nullptr, StageCanvasPort());
    return *importer_;
}

bool CanvasMediaHost::ChooseFile(fileSpec* path, uint32_t* type, int16_t menuItem, int16_t* mode,
                                 int16_t dialogKind, memObject* preview, int16_t* checkBox) {
    // The importer wants a 32-bit placement while callers pass a 16-bit mode, so locals stand
    // between. `mode` and `checkBox` are written only after an accepted dialog, and either may be
    // null.
    int32_t placement = kPictureCenter;
    int16_t addToLibrary = 0;
    if (!importer().ChooseFile(path, type, menuItem, &placement, dialogKind, preview,
                               &addToLibrary))
        return false;
    if (mode) *mode = int16_t(placement);
    if (checkBox) *checkBox = addToLibrary;
    // An accepted dialog still answers false when the path it left is not valid.
    return path->isValid();
}

void CanvasMediaHost::ImportFile(const fileSpec& path, uint32_t type, int16_t mode,
                                 int16_t checkBox) {
    ImportSong(path, type, mode, checkBox, nullptr);
}

void CanvasMediaHost::ImportSong(const fileSpec& path, uint32_t type, int16_t mode,
                                 int16_t checkBox, const plat::ValueRef& options) {
    // With type 0 the code is worked out from the path. The local copy gives the importer a
    // pointer without exposing the caller's value.
    uint32_t fileType = type ? type : GetFileTypeCode(path);
    importer().ImportFile(path, &fileType, mode, checkBox, nullptr, 1, SongNameOfOptions(options));
}

bool CanvasMediaHost::ImportFromMusicLibrary(fileSpec* path, int16_t* checkBox) {
    return ImportSongFromMusicLibrary(path, checkBox, nullptr);
}

bool CanvasMediaHost::ImportSongFromMusicLibrary(fileSpec* path, int16_t* checkBox,
                                                 plat::ValueRef* options) {
    return Pictorion::ImportFromMusicLibrary(path, checkBox, options);
}

bool CanvasMediaHost::ImportFromPhotoLibrary(fileSpec* path, int16_t* checkBox,
                                             int16_t* objectOrBackground, int16_t* placement) {
    return Pictorion::ImportFromPhotoLibrary(path, checkBox, objectOrBackground, placement);
}

bool CanvasMediaHost::OpenPhotoLibrary() {
    // Without the qualifier the name would find this member first and call itself without end.
    return Pictorion::OpenPhotoLibrary();
}

bool CanvasMediaHost::OpenMusicLibrary() {
    return Pictorion::OpenMusicLibrary();
}

bool CanvasMediaHost::ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) {
    return exporter_.ChooseDestination(path, request, kind);
}

int16_t CanvasMediaHost::Export(const fileSpec& path, const ExportRequest& request,
                                int16_t dontOpen) {
    // The exporter compares the file with what ChooseDestination remembered and answers
    // kExportChangedOutside, writing nothing, when it has changed since.
    return exporter_.Export(path, request, dontOpen);
}

int32_t CanvasMediaHost::ExportToIMovie(fileSpec* path) {
    return exporter_.ExportToIMovie(path);
}

bool CanvasMediaHost::RunWindow(const char* className) {
    // The publishing window is there only while the installation's
    // service settings are.
    if (std::strcmp(className, RYouTubePublishWindowController::kClassName) == 0)
        RYouTubePublishWindowController::registerByName();
    RCocoaWindowHandle window(className);
    if (!window.controller()) {
        plat::logf(plat::LogLevel::Info, "media: no window %s", className);
        CanvasAlert(kImportExport, "MediaWindowMissing", kAlertOK);
        return false;
    }
    window.RunModal();
    // True says only that the window ran; what the user did in it is not passed on.
    return true;
}

bool CanvasMediaHost::RunMovieFrameWindow(int32_t* frameId, fileSpec* library) {
    return RunMovieFrameWindowFor(frameId, library);
}

// Defined here, where RMediaImporter is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete one.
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
    // Another host installed in the meantime stays in place.
    if (GetCanvasMedia() == &gHost) SetCanvasMedia(nullptr);
}

} // namespace Pictorion
