#pragma once
// What the canvas's import and export commands ask of the media layer
// above the paint zone: the open dialog of the import commands, the
// importer of sounds and movies, the photo and music library panels, the
// export save panel and its writer, the video-editor export and the media
// windows opened by class name. The media layer installs its host; tests
// install fakes. Without one nothing is chosen, imported or exported.

#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "platform/core/Value.h"

#include <cstdint>

class fileSpec;
class memObject;

namespace Pictorion {

// A status code thrown by the importer and the library panels.
struct RMediaStatus {
    int32_t code;
};

// The export request the save panel fills and the writer reads; callers
// start it with every field 0.
struct ExportRequest {
    uint32_t format = 0;
    int16_t option = 0;
    // Non-zero: the caller preset `format` and the panel starts on it.
    int16_t fixed = 0;
    int16_t small = 0;
};

// The importer's and the panels' status codes the canvas answers.
constexpr int32_t kMediaNoImporter = -2003;
constexpr int32_t kMediaBadImporterVersion = -2002;
constexpr int32_t kMusicLibraryMissing = -7774;
constexpr int32_t kPhotoLibraryMissing = -7775;
constexpr int32_t kPhotoLibraryDiskFull = -7776;
// The results of the export writer the canvas asks again on.
constexpr int16_t kExportLocked = 10300;
constexpr int16_t kExportChangedOutside = 10308;
// The results of the video-editor export.
constexpr int32_t kVideoEditorChangedOutside = -8880;
constexpr int32_t kVideoEditorNoLocation = -8882;
constexpr int32_t kVideoEditorNoAccess = -8887;
constexpr int32_t kVideoEditorMissing = -10814;
constexpr int32_t kVideoEditorNameTooLong = int32_t(fourCC("FeTL"));

// The photo library's choice and placement results.
constexpr int16_t kPhotoAsObject = 1;
constexpr int16_t kPhotoAsBackground = 2;

class RCanvasMedia {
  public:
    virtual ~RCanvasMedia() = default;

    // ---- importing ----
    // Runs the open dialog of the kind (5 to 9) for the menu item; true
    // with the file, its type code, the placing mode and the dialog's
    // check-box state when one was chosen. The preview (a JPEG of the page,
    // or none) is shown beside the list where the kind has one.
    virtual bool ChooseFile(fileSpec* path, uint32_t* type, int16_t menuItem, int16_t* mode,
                            int16_t dialogKind, memObject* preview, int16_t* checkBox) = 0;
    // Imports a sound or movie file onto the current page; throws
    // RMediaStatus.
    virtual void ImportFile(const fileSpec& path, uint32_t type, int16_t mode,
                            int16_t checkBox) = 0;
    // The music library panel; true with a song. Throws RMediaStatus
    // (kMusicLibraryMissing when there is no library).
    virtual bool ImportFromMusicLibrary(fileSpec* path, int16_t* checkBox) = 0;
    // The same, also with the panel's options (the song's settings and its
    // "kSelectedFileInfoKey" information); none without them.
    virtual bool ImportSongFromMusicLibrary(fileSpec* path, int16_t* checkBox,
                                            plat::ValueRef* options) {
        if (options) *options = nullptr;
        return ImportFromMusicLibrary(path, checkBox);
    }
    // Imports a song the music library gave: as ImportFile, the panel's
    // options naming the library item the song is kept as.
    virtual void ImportSong(const fileSpec& path, uint32_t type, int16_t mode, int16_t checkBox,
                            const plat::ValueRef& options) {
        (void)options;
        ImportFile(path, type, mode, checkBox);
    }
    // The photo library panel; true with a picture, whether it becomes an
    // object (1) or the background (2), and the placement result. Throws
    // RMediaStatus.
    virtual bool ImportFromPhotoLibrary(fileSpec* path, int16_t* checkBox,
                                        int16_t* objectOrBackground, int16_t* placement) = 0;
    // Shows the photo library's folder, or tells the child it cannot;
    // false without a library layer to do either.
    virtual bool OpenPhotoLibrary() { return false; }
    // The Music folder shown (the music answer of the launch alert).
    virtual bool OpenMusicLibrary() { return false; }

    // ---- exporting ----
    // The export save panel of the kind (3 or 17); true with the
    // destination and the request filled, false when cancelled or refused
    // (the refusal already shown).
    virtual bool ChooseDestination(fileSpec* path, ExportRequest* request, int16_t kind) = 0;
    // Writes the request; reports its own failures. 0, or a result the
    // caller may ask again on (kExportLocked, kExportChangedOutside).
    virtual int16_t Export(const fileSpec& path, const ExportRequest& request,
                           int16_t dontOpen) = 0;
    // Sends the current page to the video editor; 0 or a kVideoEditor code.
    virtual int32_t ExportToIMovie(fileSpec* path) = 0;

    // ---- windows ----
    // Runs the window controller of the class name modally; false when the
    // window is not there (the host has told the child).
    virtual bool RunWindow(const char* className) = 0;
    // The movie-frame window: true when a frame was chosen, with its id
    // (above 0) and the frames library it is in.
    virtual bool RunMovieFrameWindow(int32_t* frameId, fileSpec* library) = 0;
};

// The program's alert with the text of the table's key (kind and option
// as the alert takes them); its answer. The named parameters alive at the
// call fill the text's placeholders.
int16_t CanvasAlert(const char* table, const char* key, int16_t kind, int32_t option = 0);
// The same with a second text under the first.
int16_t CanvasAlert2(const char* table, const char* key, const char* secondKey, int16_t kind);

// The inner bounds of a movie frame: the part of the frame the picture
// shows through, as the "INFR" chunk of its multi-frame container holds
// them (four big-endian 16-bit values).
struct InnerFrameBounds {
    int16_t left = 0, top = 0, width = 0, height = 0;
};
// True with the bounds when the container has the chunk (whatever its
// flags say) and they have an area.
bool GetInnerFrameBounds(const uint8_t* container, size_t length, InnerFrameBounds* out);
// The frame's rectangle scaled and moved so that its inner bounds cover
// the target: scale = target size / bounds size on each axis; left = target
// left - bounds left x scale, right = left + frame width x scale (and so
// for top and bottom), in single precision, each truncated.
dcRect PlaceFrameOverTarget(const dcRect& frame, const InnerFrameBounds& bounds,
                            const dcRect& target);

// Installs the media host (null removes it); answers the previous one.
RCanvasMedia* SetCanvasMedia(RCanvasMedia* media);
RCanvasMedia* GetCanvasMedia();

} // namespace Pictorion
