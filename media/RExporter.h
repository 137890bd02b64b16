#pragma once
// The export job: the save panel that chooses where and in which form the
// picture or the slide show goes (pictures, a page movie, a slide-show
// movie or a project folder), the writer of that form with the mapping of
// every failure to the text the child is shown, and the video-editor
// export (its panel and the project writer behind it).

#include "paintzone/canvas/RCanvasMedia.h"

#include "media/PictureExport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class fileSpec;

namespace Pictorion {

class RDocument;
class RPage;
class IMovieExportFramework;

// The export formats beside the picture codes of PictureExport.h.
constexpr uint32_t kFormatPICT = kPopupPICT;
constexpr uint32_t kFormatPageMovie = fourCC("QTXF");
constexpr uint32_t kFormatSlideShowMovie = fourCC("DMOV");
// The project folder's format: the program's project file type.
uint32_t ProjectExportFormat();

// An entry of a save panel's popup. `index` is the entry's number in its
// full list (the number each kind remembers); `extension` is what the
// chosen name ends in (none: the name loses its extension).
struct ExportPopupEntry {
    int16_t index;
    const char* title;
    const char* extension;
    uint32_t format;
};
// The picture popup (panel 137): BMP, JPEG, PDF, PICT, TIFF, the page as a
// movie. Its format 0 is never used: the page movie's entry is last.
extern const std::array<ExportPopupEntry, 6> kExportPopup;
constexpr int16_t kExportPopupJPEG = 2;
// The slide-show popup (panel 142): the movie and the project folder (its
// format is ProjectExportFormat(), filled in when the panel runs). Its
// titles are keys of "NavigationStrings".
extern const std::array<ExportPopupEntry, 2> kSlideShowPopup;
constexpr int16_t kSlideShowPopupProject = 2;

// The export panels' own controls, counted from their first custom control
// (the format popup is the dialog's list of kinds): the "option" box (the
// red and cyan 3-D look), the "small" box (a small movie for portable
// players) and their labels.
enum : int16_t {
    kExportOptionBox = 0,
    kExportSmallBox = 1,
    kExportOptionLabel = 2,
    kExportSmallLabel = 3,
};
// The item lists of those controls: the picture panel's and the slide
// show's.
constexpr int16_t kExportPanelItems = 137;
constexpr int16_t kSlideShowPanelItems = 142;

// The video-editor panel's controls (panel 145), counted the same way.
enum : int16_t {
    kEditorStandard1 = 1,
    kEditorStandard2 = 2,
    kEditorOpenWhenDone = 3,
    kEditorClassicProject = 5,
    kEditorProjectBundle = 6,
    kEditorOption = 8,
};
constexpr int16_t kVideoEditorPanelItems = 145;

// The name with the extension of the entry in place of its own (compared
// without case; a name without one gets it). An empty extension takes the
// name's own away.
std::string WithExportExtension(const std::string& name, const char* extension);

// The results of the export job beside the callers' kExportLocked and
// kExportChangedOutside.
constexpr int16_t kExportNoPath = 10306;
constexpr int16_t kExportItemInTheWay = 10302;
constexpr int16_t kExportException = 1;

// A failed picture export's code for the file-error alert: 10302
// 'R_bs', full disk or memory 'EPdf', 10356 'FeNs', 10300 itself (the
// locked file's text), a file the writer could not write 'EPnP', any
// other 'SvEr'.
int32_t MapPictureFailure(int32_t status);

// The slide show written as a movie into the file (with the 3-D look
// and small as the request has them): 0 or the status, its failure already
// shown. None: the slide-show movie of media/export.
using SlideShowMovieWriter =
    std::function<int32_t(RDocument& show, const fileSpec& file, int16_t option, int16_t small)>;

// What the job asks of the program around it. Every field has a working
// default; the program fills what it has.
struct ExporterSeams {
    // The slide show open in the builder, none elsewhere.
    std::function<RDocument*()> currentShow = [] { return static_cast<RDocument*>(nullptr); };
    SlideShowMovieWriter slideShowMovie;
    // Opens a file with the desktop's handler for it; 0 when it opened.
    std::function<int32_t(const std::string& path)> openFile;
    // The application registered for the bundle identifier, with its
    // version; false when there is none.
    std::function<bool(const std::string& bundleId, std::string* version)> findApplication =
        [](const std::string&, std::string*) { return false; };
    // The video-editor export framework; none: the video editor is not
    // available.
    IMovieExportFramework* videoEditor = nullptr;
    // The progress dialog's callback for the video-editor export (true:
    // cancel), as the observer table takes it.
    bool (*exportProgress)(void* info, int32_t processCode, const char* name,
                           const char* description, int32_t notification, int32_t doneBy,
                           int16_t* progressState) = nullptr;
    // The question "ReplaceToGO" (the folder's name in it) answered; 16
    // replaces. The alert of kind 4098 by default.
    std::function<int16_t(const std::string& folderName)> askReplace;
};
ExporterSeams& GetExporterSeams();

// The mail flag: set while the mail command's picture is exported. A
// failed picture export then shows "CantMailObject_DiskSpaceRequired".
void SetMailExport(bool on);
bool IsMailExport();

// The video-editor request the panel fills.
struct IMovieRequest {
    int32_t standard = 1;
    double audioSampleRate = 44100.0;
    uint8_t audioIsLocked = 0;
    uint8_t projectBundle = 0;
    uint8_t option = 0;
};

class RExporter {
  public:
    RExporter();
    ~RExporter();
    RExporter(const RExporter&) = delete;
    RExporter& operator=(const RExporter&) = delete;

    // The save panel of the dialog kind (3 and 17 pictures, 13 and 18 the
    // slide show): true with the destination and the request filled,
    // false when cancelled or refused (the refusal shown).
    bool ChooseDestination(fileSpec* destination, ExportRequest* request, int16_t kind);
    // Writes the request, reporting its own failures: 0 (also after a
    // cancel and for an unknown format), kExportLocked, kExportChangedOutside.
    int16_t Export(const fileSpec& destination, const ExportRequest& request, int16_t dontOpen);
    // The picture written in the format; its failure shown (the mail text
    // while the mail flag is set). 0 or the mapped code.
    int32_t ExportPicture(const fileSpec& destination, uint32_t format, int16_t option);
    // The current page or slide show to the video editor: 0, 'FeTL',
    // kVideoEditorNoLocation, kVideoEditorChangedOutside,
    // kVideoEditorNoAccess, kVideoEditorMissing.
    int32_t ExportToIMovie(fileSpec* destination);
    // The video-editor panel: true with the project's location and the
    // request, false when cancelled or refused.
    bool ChooseIMovieDestination(fileSpec* location, IMovieRequest* request, bool* openWhenDone,
                                 const std::string& name);

    int16_t PanelMode() const { return mode_; }

  private:
    int16_t exportMovie(const fileSpec& destination, const ExportRequest& request,
                        int16_t dontOpen);
    int16_t exportProject(const fileSpec& destination);
    int16_t mode_ = 0;
};

// The disk-space report of the video-editor export: the size in MB shown
// with the project's name; 0.
int32_t ReportIMovieDiskSpace(const std::string& projectName, double estimatedBytes);

} // namespace Pictorion
