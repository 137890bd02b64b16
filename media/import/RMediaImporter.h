#pragma once
// The media import job: choosing a file in the open dialog with its
// preview column (the picture, its kind, size and dates, the preview and
// library boxes and the four placement buttons), recognising it, and
// putting it on the current page, into the child's library of its kind,
// or both. The canvas keeps one job for its import commands; other
// callers make short-lived ones.

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class memObject;
class PolyBuf;
struct audioObject;

namespace Pictorion {

class CListener;
class RPage;
class RPageObject;


// Messages the job sends.
constexpr uint32_t kMsgImportBegins = 5581;
constexpr uint32_t kMsgImportEnds = 5582;
constexpr uint32_t kMsgEaselObjectImported = 6653;
constexpr uint32_t kMsgLibraryChanged = 5569;

// The item lists of the dialog's extra controls, by folder kind: 143 for
// pictures and backgrounds, 144 for sounds, 146 for movies.
constexpr int16_t kPictureDialogItems = 143;
constexpr int16_t kSoundDialogItems = 144;
constexpr int16_t kMovieDialogItems = 146;
// The preview column of the dialogs that open the program's documents.
constexpr int16_t kDocumentDialogItems = 148;
// The extra controls, counted from the first.
enum : int16_t {
    kPlacementLabelItem = 0,
    kPreviewFrameItem = 1,
    kPreviewPictureItem = 2,
    kPreviewBoxItem = 3,
    kLibraryBoxItem = 4,
    kFirstPlacementItem = 5, // +5 to +8: placements 5 to 8
};

// Results of the import that callers tell apart.
constexpr int16_t kImportInvalid = 10705;
constexpr int16_t kImportPasswordProtected = 10760;
constexpr int16_t kImportDiskFull = 10313;
constexpr int16_t kImportTooBig = 10450;
constexpr int16_t kImportNoMovie = 10103;

// What the preview column shows of the selected file.
struct MediaPreview {
    std::string path;
    uint32_t type = 0;
    plat::SurfaceRef picture; // the drawn preview area, or none
    std::vector<std::string> lines; // kind, size, created, modified
};

class RMediaImporter {
  public:
    RMediaImporter(CListener* owner, uint16_t portIndex);
    ~RMediaImporter();
    RMediaImporter(const RMediaImporter&) = delete;
    RMediaImporter& operator=(const RMediaImporter&) = delete;

    // Runs the open dialog of the dialog kind (101, 111 ...) in the folder
    // kind's folder; true with a usable file, its type code, the placement
    // choice and the add-to-library state (when asked).
    bool ChooseFile(fileSpec* file, uint32_t* type, int32_t dialogKind, int32_t* placement,
                    int32_t folderKind, memObject* pagePicture, int16_t* addToLibrary);

    // Imports the file (its type may change: a song package becomes
    // 'AIFC') onto the page (none: the current one) and, with the flag,
    // into the child's library of its kind. The song's name, when a music
    // library gave one, names the library item. The error of opening the
    // file, 0 when it opened.
    int16_t ImportFile(const fileSpec& file, uint32_t* type, int32_t placement,
                       int16_t addToLibrary, RPage* page, int16_t position,
                       const std::string& songName = {}, RPageObject** outObject = nullptr);
    // A movie file placed on the page (none: the current one); 0, 1 when
    // there is nothing to place, else the failure.
    int32_t ImportMovie(const fileSpec& file, int32_t placement, RPageObject** outObject,
                        RPage* page = nullptr);

    // Where the child's library of a content type is ('tWAV', 'tBMP',
    // 'tSWF'; made when missing): the current user's portfolio's, or a
    // test's. Throws FileException when it cannot be had. Answers the
    // previous source (none: the portfolio).
    using LibrarySource = std::function<fileSpec(uint32_t contentType)>;
    static LibrarySource SetLibrarySource(LibrarySource source);

    // MPEG-4 movies can be imported (asked once per process).
    static bool MPEG4Available();
    // The sound layer reads AAC files.
    static bool SupportsAAC();

    // The last dialog's results.
    uint32_t FileType() const { return fileType_; }
    int32_t Placement() const { return placement_; }
    int32_t AddToLibrary() const { return addToLibrary_; }
    const fileSpec& ChosenFile() const { return chosenFile_; }
    uint8_t TypeFilter() const { return typeFilter_; }
    const std::vector<uint32_t>& TypeList() const { return typeList_; }

    // ---- the running dialog (its callbacks and its preview item) ----
    // The job whose dialog runs, or none.
    static RMediaImporter* Running();
    const MediaPreview& Preview() const { return preview_; }
    // The area of the preview item the picture fills (item coordinates).
    static dcRect PreviewArea(int itemWidth, int itemHeight);
    // Works the preview of the selected file out again for an item of that
    // size.
    void UpdatePreview(const std::string& path, int itemWidth, int itemHeight);
    // Whether a file of the type is listed now.
    bool Lists(uint32_t type) const;
    // A type-menu choice (from 0).
    void ChooseTypeMenuItem(int32_t item);
    // The preview box, process-wide; starts off.
    static bool PreviewOn();
    static void SetPreviewOn(bool on);
    // The selected sound played as a preview, or stopped.
    void PlayPreviewSound(const std::string& path, uint32_t type);
    void StopPreviewSound();
    bool PreviewSoundPlaying() const { return previewSound_ != nullptr; }
    void SetPlacement(int32_t placement) { placement_ = placement; }
    void SetAddToLibrary(int32_t on) { addToLibrary_ = on; }
    int16_t LibraryAllowed() const { return libraryAllowed_; }
    int32_t DialogKind() const { return dialogKind_; }
    int32_t FolderKind() const { return folderKind_; }

  private:
    class Dialog;
    friend class Dialog;

    bool RunOpenPanel(std::string* chosen);
    int16_t ImportIntoLibrary(const fileSpec& file, uint32_t type, uint32_t content,
                              PolyBuf* data, uint32_t size, const dcRect& bounds,
                              const std::string& songName, bool* stop);
    int16_t PutOnPage(RPage* page, uint32_t content, PolyBuf* data, uint32_t size,
                      const dcRect& bounds, RPageObject** outObject);
    void Broadcast(uint32_t message, void* data = nullptr);

    uint32_t fileType_ = 0;
    int32_t placement_ = 7;
    int32_t addToLibrary_ = 0;
    int16_t libraryAllowed_ = 0;
    memObject* previewPicture_ = nullptr;
    audioObject* previewSound_ = nullptr;
    int32_t folderKind_ = 0;
    std::vector<uint32_t> typeList_;
    uint8_t typeFilter_ = 255;
    int16_t lastTypeMenuItem_ = -1;
    fileSpec chosenFile_;
    dcRect targetRect_{};
    int32_t dialogKind_ = 0;
    uint16_t portIndex_;
    CListener* owner_;
    MediaPreview preview_;
    plat::SurfaceRef pagePictureSurface_;
};

} // namespace Pictorion
