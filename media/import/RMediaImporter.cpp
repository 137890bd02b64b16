// The media import job: recognising a chosen file and putting it on the
// page and into the child's library.
#include "media/import/RMediaImporter.h"

#include "media/import/MediaImportTypes.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/RPageMovie.h"

#include "documents/files/FileTypes.h"
#include "documents/files/ImportMediaFile.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/files/FileException.h"
#include "framework/global/NeighbourServices.h"
#include "framework/memory/PolyBuf.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "paintzone/easel/REasel.h"
#include "platform/core/Log.h"
#include "vdriver/audioObj.h"

#include <filesystem>
#include <utility>
#include <system_error>
#include <unistd.h>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

// Sorts a file by its type code and takes it to the page, telling the application when the job
// begins and ends. ImportFile sends movies to ImportMovie, which opens them from their path;
// sounds, pictures and 'SWFL' files are first read into one PolyBuf. That buffer goes to
// ImportIntoLibrary if asked for, then to PutOnPage, and is disposed of by ImportFile. The library
// step comes first because it can call off the page step. The library's location comes from a
// source shared by all importers.
constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kAlertOK = 4;
constexpr int32_t kAlertLarge = 0x8000;
constexpr int16_t kAlertContinueCancel = 4102;
// Any other answer to the continue or cancel alert counts as continue.
constexpr int16_t kAnswerCancel = 1;

// The library's and the file layer's codes.
constexpr int32_t kNoAccess = 10300;
constexpr int32_t kLocked = 10307;
constexpr int32_t kNoWrite = 10309;
// ImportIntoLibrary treats both damaged codes alike: found on its first look at the header, they
// lead to the offer of a new library.
constexpr int32_t kDamagedHeader = 10357;
constexpr int32_t kDamaged = 10404;
constexpr int32_t kWriteDenied = 10407;

bool IsMovie(uint32_t t) {
    return t == fourCC("MooV") || t == fourCC("mpeg") || t == fourCC("mpg4");
}

// Wider than the open dialog's picture list, as it takes 'PSD ' too.
bool IsPicture(uint32_t t) {
    for (uint32_t p : {fourCC("PICT"), fourCC("JPEG"), fourCC("GIFf"), fourCC("BMPf"),
                       fourCC("PNGf"), fourCC("TIFF"), fourCC(".SGI"), fourCC("TPIC"),
                       fourCC("PDF "), fourCC("PSD ")})
        if (t == p) return true;
    return false;
}

// 'band' is absent because ImportFile has already swapped a song package for the AIFC sound inside
// it.
bool IsSound(uint32_t t) {
    for (uint32_t s : {fourCC("AIFF"), fourCC("AIFC"), fourCC("WAVE"), fourCC("SND "),
                       fourCC("AU  "), fourCC("ULAW"), fourCC("ALAW"), fourCC("Mp3 "),
                       fourCC("CDDA"), fourCC("M4A "), fourCC("M4B "), fourCC("M4P "),
                       fourCC("MPG3"), fourCC("RMAP")})
        if (t == s) return true;
    return false;
}

// Gives a single space for an invalid or nameless file, so the alert's parameter is not an empty
// string.
std::string NameOf(const fileSpec& file) {
    const std::string name = file.isValid() ? fs::path(file.path()).filename().string() : "";
    return name.empty() ? std::string(" ") : name;
}

// The file's name without its last extension (a.b.wav: a.b).
std::string ItemName(const fileSpec& file) {
    std::string name = fs::path(file.path()).filename().string();
    const size_t dot = name.rfind('.');
    // A dot in first place is no extension: ".wav" stays whole instead of becoming an empty name.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void FileAlert(const char* key, const fileSpec& file, int32_t option = 0,
               const char* table = kFileStrings) {
    // Held in a local so that the name is still in place while the alert runs.
    RParamText param("file", NameOf(file).c_str());
    CanvasAlert(table, key, kAlertOK, option);
}

void LibraryAlert(const char* key, const fileSpec& library) {
    RParamText param("library-file", library.isValid() ? NameOf(library).c_str() : " ");
    CanvasAlert(kFileStrings, key, kAlertOK);
}

fileSpec PortfolioLibrary(uint32_t content) {
    auto* portfolio = dynamic_cast<RPortfolio*>(GetCurrentUser());
    // Without a current user of the portfolio kind the result is an invalid file, which
    // ImportIntoLibrary takes as having no library, with no alert.
    if (!portfolio) return fileSpec();
    portfolio->OpenLibrary(content);
    return portfolio->GetLibraryFile(content);
}

// Shared by all importers and not left empty: SetLibrarySource puts PortfolioLibrary back when
// given an empty source.
RMediaImporter::LibrarySource gLibrary = PortfolioLibrary;

// Null when the current module is not an easel; the callers then add to the page's data without
// going through a canvas.
REasel* CurrentEasel() {
    return dynamic_cast<REasel*>(PaintZoneCurrentModule());
}

} // namespace

RMediaImporter::RMediaImporter(CListener* owner, uint16_t portIndex)
    : portIndex_(portIndex), owner_(owner) {
    // PutOnPage and ImportMovie place new objects by this rectangle.
    targetRect_ = PaintZoneCanvasRect();
}

RMediaImporter::~RMediaImporter() {
    StopPreviewSound();
}

bool RMediaImporter::MPEG4Available() {
    // The movie layer reads MP4 files through FFmpeg.
    return true;
}

bool RMediaImporter::SupportsAAC() {
    for (uint32_t t : GetSupportedAudioFileTypes())
        if (t == fourCC("M4A ")) return true;
    return false;
}

void RMediaImporter::Broadcast(uint32_t message, void* data) {
    if (RPaintZoneServices* services = GetPaintZoneServices()) {
        RMessage m(message, data, 0);
        services->TellApplication(m);
    }
}

RMediaImporter::LibrarySource RMediaImporter::SetLibrarySource(LibrarySource source) {
    // Hands back the previous source, so a caller can restore it afterwards.
    return std::exchange(gLibrary, source ? std::move(source) : LibrarySource(PortfolioLibrary));
}

// A non-zero result means that the file could not be read. Movies, unknown types and failures in
// the library or page step give 0, so a caller learns from outObject whether an object was placed.
int16_t RMediaImporter::ImportFile(const fileSpec& file, uint32_t* type, int32_t placement,
                                   int16_t addToLibrary, RPage* page, int16_t position,
                                   const std::string& songName, RPageObject** outObject) {
    (void)position;
    // Cleared before anything can fail, so that each early return leaves it null.
    if (outObject) *outObject = nullptr;
    Broadcast(kMsgImportBegins);
    // The destructor sends the closing message on every way out, so the application gets an end
    // for each begin.
    struct Ends {
        RMediaImporter* job;
        ~Ends() { job->Broadcast(kMsgImportEnds); }
    } ends{this};

    // A type passed by the caller wins over the one worked out from the file.
    uint32_t fileTypeCode = type ? *type : GetFileTypeCode(file);
    fileSpec source = file;
    if (fileTypeCode == fourCC("band")) {
        // A song package: its mixed-down sound inside.
        source = fileSpec(file, "Output/Output.aif", fileEncodingPOSIX);
        if (!source.isValid() || source.exists() != 0) {
            FileAlert("CantImportFile_Invalid", file);
            return kImportInvalid;
        }
        fileTypeCode = fourCC("AIFC");
        if (type) *type = fileTypeCode;
    }
    if (IsMovie(fileTypeCode)) {
        const int32_t result = ImportMovie(source, placement, outObject, page);
        // A result of 1 shows nothing here: there was no valid file or page, or the canvas refused
        // the object and has told the child itself.
        if (result == kImportDiskFull)
            FileAlert("CantPerformOperation_SystemDiskFull", file);
        else if (result > 1 || result < 0)
            FileAlert("PictureFullMemErr", file);
        return 0;
    }
    uint32_t content = 0;
    if (IsSound(fileTypeCode)) content = fourCC("tWAV");
    else if (fileTypeCode == fourCC("SWFL")) content = fourCC("tSWF");
    else if (IsPicture(fileTypeCode)) content = fourCC("tBMP");
    // An unknown type ends the job quietly, with 0 and no alert.
    if (!content) return 0;

    PolyBuf* data = nullptr;
    dcRect bounds{};
    uint32_t size = 0;
    tString errorText;
    const int32_t opened =
        ImportMediaFile(&data, fileTypeCode, source, &bounds, &size, &errorText, nullptr);
    // Success needs both a zero code and a buffer. A buffer that comes with an error is still ours
    // to dispose of.
    if (opened != 0 || !data) {
        if (data) DisposePolyBuf(data);
        if (errorText.c_str() && *errorText.c_str()) {
            // The opener's own words.
            VDriverRunAlert(errorText, kAlertOK, 4096, nullptr, 1, 1);
        } else if (opened == kImportInvalid || opened == 0 || opened == kImportNoData) {
            FileAlert("CantImportFile_Invalid", file);
        } else if (opened == kImportPasswordProtected) {
            FileAlert("PasswordProtected", file, 0, "AudioErrorStrings");
        } else {
            FileAlert("CantImportFile_DiskFull", file);
        }
        // A zero code without data becomes kImportInvalid, so the caller does not take it for
        // success.
        return int16_t(opened ? opened : kImportInvalid);
    }
    bool stop = false;
    // Without a song name the item is named after the chosen file, so "Tune.band" is stored as
    // "Tune" and not as "Output". A library failure, even a cancelled one, still lets the object
    // go on the page unless stop is set.
    if (addToLibrary)
        ImportIntoLibrary(source, fileTypeCode, content, data, size, bounds,
                          songName.empty() ? ItemName(file) : songName, &stop);
    if (!stop) PutOnPage(page, content, data, size, bounds, outObject);
    DisposePolyBuf(data);
    return 0;
}

int16_t RMediaImporter::PutOnPage(RPage* page, uint32_t content, PolyBuf* data, uint32_t size,
                                  const dcRect& bounds, RPageObject** outObject) {
    // No page given means the current one; the comparison with the current page further down
    // relies on this being settled first.
    if (!page) page = PaintZoneCurrentPage();
    RPageData* pageData = page ? page->GetPageData() : nullptr;
    if (!pageData || !data) return 1;
    memObject* handle = nullptr;
    if (data->toHandle(&handle, size, false) != 0 || !handle) {
        CanvasAlert(kFileStrings, "PictureFullMemErr", kAlertOK, kAlertLarge);
        return 1;
    }
    // The new object is the library's kind of object, which the page takes
    // a copy of as it takes a library's.
    RPageObject* object = nullptr;
    dcRect where = bounds;
    // A sound has no picture size to use, so bounds is ignored and its button is 32 x 32 (from 20
    // to 52).
    if (content == fourCC("tWAV")) {
        auto* sound = new RSoundPageObject(kSoundObjectType, 999, nullptr);
        sound->SetContent(handle, size);
        // The sound's button near the canvas's top-left corner.
        where = {int16_t(targetRect_.left + 20), int16_t(targetRect_.top + 20),
                 int16_t(targetRect_.left + 52), int16_t(targetRect_.top + 52)};
        object = sound;
    } else {
        object = CreatePageObject(999, content, &where, 0, nullptr, nullptr);
        // Once SetContent has the handle it is not freed here; with no object to take it, it must
        // be.
        if (object) object->SetContent(handle, size);
        else memFreeHandle(handle);
    }
    if (!object) {
        CanvasAlert(kFileStrings, "PictureFullMemErr", kAlertOK, kAlertLarge);
        return 1;
    }
    object->SetBounds(where);
    int16_t failure = 0;
    RPageObject* added = nullptr;
    REasel* easel = CurrentEasel();
    RCanvas* canvas = easel ? easel->GetCanvas() : nullptr;
    // The canvas shows the current page, so any other page has to be filled through its data.
    if (canvas && page == PaintZoneCurrentPage()) {
        // The canvas places it as it places a library's, playing the
        // page's sounds.
        failure = canvas->PlaceObject(object);
        // PlaceObject returns a code and no object, so the new one is picked up as the page's
        // selection.
        if (!failure) added = pageData->GetSelectedObject();
    } else {
        int32_t error = 0;
        int16_t appended = 0;
        added = pageData->AddObject(object->GetType(), nullptr, 0, object, &where, 1, true, 1,
                                    &appended, &error);
        // A null object without an error code still has to count as a failure, hence the 1.
        failure = added ? 0 : int16_t(error ? error : 1);
        if (failure == kImportTooBig)
            CanvasAlert(kFileStrings, "CantImportFile_TooBigResource", kAlertOK, kAlertLarge);
        else if (failure)
            CanvasAlert(kFileStrings, "PictureFullMemErr", kAlertOK, kAlertLarge);
    }
    // The page may hold a copy or this very object, and deleting it in the second case would leave
    // the page with a dangling pointer. That is also why outObject gets added and not object.
    if (!pageData->HoldsObject(object)) delete object;
    if (outObject) *outObject = failure ? nullptr : added;
    plat::logf(plat::LogLevel::Info, "import: %s on the page (%d)",
               content == fourCC("tWAV") ? "a sound" : "an object", int(failure));
    return failure;
}

int32_t RMediaImporter::ImportMovie(const fileSpec& file, int32_t placement,
                                    RPageObject** outObject, RPage* page) {
    if (outObject) *outObject = nullptr;
    if (!file.isValid()) return 1;
    if (!page) page = PaintZoneCurrentPage();
    RPageData* pageData = page ? page->GetPageData() : nullptr;
    if (!pageData) return 1;
    RPageMovie* movie = RMovieLayer::OpenFileMovie(file.path());
    // The wrapper can exist without a movie inside; deleting is harmless when it is null.
    if (!movie || !movie->Movie()) {
        delete movie;
        return kImportNoMovie;
    }
    // Works from the movie's own size, which PlaceMovieRect clamps and may fit to the canvas.
    const dcRect rect =
        PlaceMovieRect(movie->Movie()->width(), movie->Movie()->height(), targetRect_, placement);
    auto* object = new RMoviePageObject(kMoviePageObjectType, 999, 0);
    // The object has the movie from here on, and the later paths do not delete it separately.
    object->SetMovie(movie);
    object->SetBounds(rect);
    int32_t failure = 0;
    REasel* easel = CurrentEasel();
    RCanvas* canvas = easel ? easel->GetCanvas() : nullptr;
    RPageObject* added = nullptr;
    if (canvas && page == PaintZoneCurrentPage()) {
        // The canvas tells the child itself when the page refuses it.
        failure = canvas->PlaceObject(object) ? 1 : 0;
        if (!failure) added = pageData->GetSelectedObject();
    } else {
        int32_t error = 0;
        int16_t appended = 0;
        added = pageData->AddObject(kMoviePageObjectType, nullptr, 0, object, &rect, 1, true, 1,
                                    &appended, &error);
        // Without an error code the failure is reported as a full disk, so that ImportFile has
        // something to tell the child.
        failure = added ? 0 : (error ? error : kImportDiskFull);
    }
    // As in PutOnPage, the object is dropped unless the page kept this very one.
    if (!pageData->HoldsObject(object)) delete object;
    if (outObject) *outObject = failure ? nullptr : added;
    plat::logf(plat::LogLevel::Info, "import: a movie at %d %d %d %d (%d)", rect.left, rect.top,
               rect.right, rect.bottom, int(failure));
    return failure;
}

// Finds the library, checks access, deals with a damaged or missing file, and only then adds the
// item. An early exit gives 1 and a failed add gives the library's code; stop is set in the
// too-big case alone.
int16_t RMediaImporter::ImportIntoLibrary(const fileSpec& file, uint32_t type, uint32_t content,
                                          PolyBuf* data, uint32_t size, const dcRect& bounds,
                                          const std::string& name, bool* stop) {
    fileSpec path;
    try {
        path = gLibrary(content);
    } catch (const FileException& e) {
        // The alert names the file the exception carries, as path has not been set yet. Other
        // statuses end the library step without a word.
        if (e.status() == kNoAccess || e.status() == kLocked)
            LibraryAlert("CantAddFileToLibrary_NoAccess", e.spec());
        else if (e.status() == kImportDiskFull)
            FileAlert("CantImportFile_DiskFull", file);
        return 1;
    }
    if (!path.isValid()) return 1;
    // A missing library is let through here, because it is created further down.
    if (path.exists() == 0 && ::access(path.path(), R_OK | W_OK) != 0) {
        LibraryAlert("CantOpenLibrary_NoAccess", path);
        return 1;
    }
    // Stays 0 for a missing library, which skips the damage question. The object that reads the
    // header is gone before the file may be moved aside.
    int32_t header = 0;
    if (path.exists() == 0) {
        RLibrary library(path, content, false, true);
        header = library.ReadHeader();
    }
    if (header == kDamagedHeader || header == kDamaged) {
        RParamText param("library-file", NameOf(path).c_str());
        if (CanvasAlert(kFileStrings, "CantAddFileToLibrary_Damaged", kAlertContinueCancel) ==
            kAnswerCancel)
            return 1;
        // Continue: the damaged file is kept aside and a new library made.
        if (!MoveLibraryAside(path)) {
            LibraryAlert("CantAddFileToLibrary_NoAccess", path);
            return 1;
        }
        plat::logf(plat::LogLevel::Info, "import: %s moved aside", path.path());
        try {
            // Asked again because the old file has moved; the source may make or name another one.
            path = gLibrary(content);
        } catch (const FileException&) {
            return 1;
        }
    }
    // Tested afresh, as the library may have been missing from the start or just been moved aside.
    if (path.exists() != 0) {
        RLibrary library(path, content, false, true);
        if (library.CreateFile() != 0) {
            LibraryAlert("CantAddFileToLibrary_NoAccess", path);
            return 1;
        }
    }
    int32_t result = 0;
    {
        RLibrary library(path, content, false, true);
        // The header is read again because this is a new object and the file may have been created
        // since the first look.
        result = library.ReadHeader();
        if (result == 0) {
            int16_t id = 0;
            result = library.AddItem(type, content, nullptr, data->address(), size, bounds, 0,
                                     name.c_str(), &id);
            // Closes the access opened by address() above, whether or not the item was added.
            data->endAccess();
        }
        if (result == 0) library.Flush();
    }
    switch (result) {
    case 0:
        // Sent after the block has flushed and released the library, so whoever reacts finds the
        // finished file.
        PostLibraryChanged(path);
        return 0;
    case kImportDiskFull:
        LibraryAlert(content == fourCC("tBMP")   ? "CantAddBackgroundToLibrary_DiskFull"
                     : content == fourCC("tWAV") ? "CantAddSoundToLibrary_DiskFull"
                                                 : "CantPerformOperation_SystemDiskFull",
                     path);
        return int16_t(result);
    case kImportTooBig:
        FileAlert("CantImportFile_TooBigResource", file, kAlertLarge);
        *stop = true;
        return int16_t(result);
    case kNoAccess:
    case kNoWrite:
    case kWriteDenied:
        LibraryAlert("CantAddFileToLibrary_NoAccess", path);
        return int16_t(result);
    case kDamagedHeader:
    case kDamaged:
        // Damage met this late is passed back without an alert.
        return int16_t(result);
    default:
        LibraryAlert("GeneralErrorOccured", path);
        return int16_t(result);
    }
}

} // namespace Pictorion
