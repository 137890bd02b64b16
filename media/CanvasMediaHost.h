#pragma once
// The media host of the canvas's and the builder's commands: the import
// commands' open dialog with its preview and the importer of sounds,
// movies and Flash files (the media import job), the photo and music
// library panels, and the export job (its save panels and writers, the
// video editor). The media windows are not here yet: each answers with
// the text the canvas shows for a missing window.

#include "media/RExporter.h"
#include "paintzone/canvas/RCanvasMedia.h"

#include "framework/files/filePath.h"

#include <memory>
#include <cstdint>
#include <string>

namespace Pictorion {

class RMediaImporter;

class CanvasMediaHost : public RCanvasMedia {
  public:
    CanvasMediaHost();
    ~CanvasMediaHost() override;
    bool ChooseFile(fileSpec* path, uint32_t* type, int16_t menuItem, int16_t* mode,
                    int16_t dialogKind, memObject* preview, int16_t* checkBox) override;
    void ImportFile(const fileSpec& path, uint32_t type, int16_t mode, int16_t checkBox) override;
    bool ImportFromMusicLibrary(fileSpec* path, int16_t* checkBox) override;
    bool ImportSongFromMusicLibrary(fileSpec* path, int16_t* checkBox,
                                    plat::ValueRef* options) override;
    void ImportSong(const fileSpec& path, uint32_t type, int16_t mode, int16_t checkBox,
                    const plat::ValueRef& options) override;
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
    std::unique_ptr<RMediaImporter> importer_;
    // The export job of the last panel, whose choice the export then
    // writes.
    RExporter exporter_;
};

// Installs the host as the canvas's media (the application at start-up)
// and takes it away again.
void InstallCanvasMediaHost();
void RemoveCanvasMediaHost();

} // namespace Pictorion
