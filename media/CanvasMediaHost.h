#pragma once
// The media host of the canvas's commands: the import commands' open
// dialog with its preview and the importer of sounds, movies and Flash
// files (the media import job), the photo and music library panels, the
// export save panel with its picture format popup and the picture writer
// behind it. The video editor and the media windows are not here yet:
// each answers with the text the canvas shows for a missing editor or
// window.

#include "paintzone/canvas/RCanvasMedia.h"

#include "framework/files/filePath.h"

#include <array>
#include <memory>
#include <cstdint>
#include <string>

namespace Pictorion {

// The picture format popup, in its order. `index` is the entry's number
// in the full list of picture formats (1 BMP, 2 JPEG, 3 PDF, 4 PICT, 5
// TIFF, 7 movie), the number each kind remembers; PICT is not offered, as
// nothing here writes it. The movie is the page as a movie.
// The page as a movie, the popup's last entry.
constexpr uint32_t kPopupPageMovie = fourCC("QTXF");

struct ExportPopupEntry {
    int16_t index;
    const char* title;
    const char* extension;
    uint32_t format;
};
extern const std::array<ExportPopupEntry, 5> kExportPopup;
constexpr int16_t kExportPopupJPEG = 2;

// The export panel's own controls, counted from its first custom control
// (the format popup is the dialog's list of kinds): the "option" box (the
// red and cyan 3-D look), the "small" box (a small movie for portable
// players, only for a page movie) and their labels.
enum : int16_t {
    kExportOptionBox = 0,
    kExportSmallBox = 1,
    kExportOptionLabel = 2,
    kExportSmallLabel = 3,
};
// The item list of those controls.
constexpr int16_t kExportPanelItems = 137;

// The name with the extension of the entry in place of its own (compared
// without case; a name without one gets it).
std::string WithExportExtension(const std::string& name, const char* extension);

class RMediaImporter;
class RPage;

class CanvasMediaHost : public RCanvasMedia {
  public:
    CanvasMediaHost();
    ~CanvasMediaHost() override;
    bool ChooseFile(fileSpec* path, uint32_t* type, int16_t menuItem, int16_t* mode,
                    int16_t dialogKind, memObject* preview, int16_t* checkBox) override;
    void ImportFile(const fileSpec& path, uint32_t type, int16_t mode, int16_t checkBox) override;
    bool ImportFromMusicLibrary(fileSpec* path, int16_t* checkBox) override;
    bool ImportFromPhotoLibrary(fileSpec* path, int16_t* checkBox, int16_t* objectOrBackground,
                                int16_t* placement) override;
    bool OpenPhotoLibrary() override;
    bool OpenMusicLibrary() override;
    bool ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) override;
    int16_t Export(const fileSpec& path, const ExportRequest& request, int16_t dontOpen) override;
    int32_t ExportToIMovie(fileSpec* path) override;
    bool RunWindow(const char* className) override;
    bool RunMovieFrameWindow(int32_t* frameId, fileSpec* library) override;

  private:
    RMediaImporter& importer();
    // The page as a movie; its failure shown. 10308 or 0.
    int16_t exportPageMovie(RPage& page, const fileSpec& path, const ExportRequest& request);
    std::unique_ptr<RMediaImporter> importer_;
};

// Installs the host as the canvas's media (the application at start-up)
// and takes it away again.
void InstallCanvasMediaHost();
void RemoveCanvasMediaHost();

} // namespace Pictorion
