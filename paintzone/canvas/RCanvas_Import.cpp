// A picture file brought in as the page's background: drawn into the
// canvas by the placing mode, as one undo step that gives the canvas and
// the background back.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"

#include "paintzone/canvas/RCanvasMedia.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/undo/ToolUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "framework/files/FileException.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "interface/panels/RPanel.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Pictorion {

namespace {

// Brings picture, sound and movie files onto the page. FileCommand turns a menu item into the
// host's open dialog or a library panel, and the choice goes on to ImportBackground,
// ImportPictureAsObject or importByFile. ImportBackground draws the picture into the canvas,
// stores the canvas in the page and can then pass a compressed copy to addBackgroundToLibrary.
// Status codes thrown by the host are caught here and answered with alerts or dropped. Where the
// background library lies is asked of a replaceable function held in one pointer for the whole
// program.
constexpr uint32_t kPlacePictureAction = fourCC("pImG");
constexpr uint32_t kBackgroundType = fourCC("tBMP");
constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertContinueCancel = 4102;
constexpr int16_t kAnswerContinue = 16;

// The library's and the file layer's codes the library step answers.
constexpr int32_t kNoAccess = 10300;
constexpr int32_t kLocked = 10307;
constexpr int32_t kNoWrite = 10309;
constexpr int32_t kDiskFull = 10313;
constexpr int32_t kNotOpen = kLibDamagedHeader; // also "archive not open"
constexpr int32_t kDamaged = 10404;
constexpr int32_t kWriteDenied = 10407;

// The file's name without what follows its last ".".
std::string BaseName(const fileSpec& file) {
    if (!file.isValid()) return {};
    std::string name = std::filesystem::path(file.path()).filename().string();
    const size_t dot = name.rfind('.');
    // The position must be above 0 so that a name with only a leading dot is not emptied:
    // "sky.old.png" gives "sky.old", while ".sky" stays as it is.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void ReportLibrary(const char* key, const fileSpec& library) {
    RParamText param("library-file", library.isValid() ? library.path() : "");
    CanvasAlert(kFileStrings, key, kAlertOK);
}

// The picture decoded for the canvas by the mode: a raw record of the
// canvas's size with the picture at *placed (a rectangle of the stage).
memObject* Decode(const fileSpec& file, const dcRect& canvas, int16_t mode, dcRect* placed) {
    uint32_t size = 0;
    dcRect natural{};
    // The size and natural rectangle the importer fills in are not passed on. The caller owns the
    // record and frees it; null means there is no picture.
    return ImportPictureFile(file, &size, mode != kPictureCenter, &natural, canvas, placed, mode, 0,
                             false);
}

// The rectangle of the stage as a rectangle of the canvas-sized record.
dcRect Within(const dcRect& r, const dcRect& canvas) {
    // With the canvas's corner at 100, 40, the stage rectangle 150, 60, 350, 260 becomes 50, 20,
    // 250, 220.
    return {int16_t(r.left - canvas.left), int16_t(r.top - canvas.top),
            int16_t(r.right - canvas.left), int16_t(r.bottom - canvas.top)};
}

// The default source. A current user who is not an RPortfolio has no such library, and the empty
// file spec tells addBackgroundToLibrary to skip the adding without an alert.
fileSpec PortfolioBackgroundLibrary() {
    auto* portfolio = dynamic_cast<RPortfolio*>(GetCurrentUser());
    if (!portfolio) return fileSpec();
    portfolio->OpenLibrary(kBackgroundType);
    return portfolio->GetLibraryFile(kBackgroundType);
}

// Never null, because SetBackgroundLibrarySource puts the portfolio's function in place of a null
// one; it can therefore be called without a check.
RCanvas::BackgroundLibrarySource gBackgroundLibrary = PortfolioBackgroundLibrary;

constexpr uint16_t kBackgroundsTool = 224;

// The picture types whose arrival in the library the backgrounds panel
// shows at once.
bool ShownByBackgroundsPanel(uint32_t type) {
    static constexpr uint32_t kTypes[] = {
        fourCC("PSD "), fourCC("PICT"), fourCC("JPEG"), fourCC("BMPf"), fourCC("PDF "),
        fourCC("PNGf"), fourCC("TIFF"), fourCC(".SGI"), fourCC("TPIC"), fourCC("GIFf")};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

} // namespace

// Answers the source that was in force, so that a caller can put it back afterwards. Null brings
// back the portfolio's own library.
RCanvas::BackgroundLibrarySource
RCanvas::SetBackgroundLibrarySource(BackgroundLibrarySource source) {
    return std::exchange(gBackgroundLibrary, source ? source : PortfolioBackgroundLibrary);
}

// True means the picture was added or there was no library to add it to; false means the adding
// itself failed. The caller keeps *picture except in the damaged case, where it is freed and set
// to null. *again is only ever set to true here, so the caller must clear it before the call.
bool RCanvas::addBackgroundToLibrary(const fileSpec& file, memObject** picture,
                                     const dcRect& bounds, const char* caption, bool* again) {
    fileSpec path;
    try {
        // The source may open the library to find its path, so file errors can already arise here.
        // A status other than the three tested ends the adding without an alert.
        path = gBackgroundLibrary();
    } catch (const FileException& e) {
        // Without a library the picture still becomes the background.
        if (e.status() == kNoAccess || e.status() == kLocked)
            ReportLibrary("CantAddFileToLibrary_NoAccess", e.spec());
        else if (e.status() == kDiskFull)
            ReportLibrary("CantAddBackgroundToLibrary_DiskFull", e.spec());
        return true;
    }
    if (!path.isValid()) return true;
    // Adding an item writes to a file that is also read, so both rights are asked for before the
    // library is opened.
    if (::access(path.path(), R_OK | W_OK) != 0) {
        ReportLibrary("CantOpenLibrary_NoAccess", path);
        return true;
    }
    // A null or empty caption falls back on the file's name without its extension.
    const std::string name = caption && *caption ? std::string(caption) : BaseName(file);
    const uint32_t type = GetFileTypeCode(file);
    int32_t result = 0;
    {
        // The block destroys the library object before the switch below, where the panel may open
        // the same file again or MoveLibraryAside may move it.
        RLibrary library(path, kBackgroundType, false, true);
        result = library.ReadHeader();
        if (result == 0) {
            int16_t id = 0;
            result =
                library.AddItem(type, kBackgroundType, nullptr, memDerefHandle(*picture),
                                uint32_t(memGetHandleSize(*picture)), bounds, 0, name.c_str(), &id);
        }
        // A failed header read skips AddItem, and a failure of either step skips the flush and
        // reaches the switch as the one result.
        if (result == 0) library.Flush();
    }
    switch (result) {
    case 0:
        // The backgrounds panel, when it is showing, opens the library
        // again with the new picture in it.
        if (REasel* easel = currentEasel();
            easel && easel->CurrentTool() == kBackgroundsTool && ShownByBackgroundsPanel(type)) {
            if (RPanel* panel = easel->GetCurrentPanel(); panel && panel->IsLibraryPanel()) {
                RMessage open(REasel::kMsgLibraryOpen, const_cast<char*>(path.path()),
                              int16_t(kLibUser));
                panel->ListenToMessage(open, int(kBackgroundType));
            }
        }
        // Posted after every successful adding, whether or not the backgrounds panel was showing.
        PostLibraryChanged(path);
        return true;
    case kNoAccess:
    case kNoWrite:
    case kWriteDenied:
        ReportLibrary("CantAddFileToLibrary_NoAccess", path);
        return false;
    case kDiskFull:
        ReportLibrary("CantAddBackgroundToLibrary_DiskFull", path);
        return false;
    case kNotOpen:
    case kDamaged: {
        // The picture is given up before the question is asked; a second try gets a fresh one from
        // ImportBackground.
        memFreeHandle(*picture);
        *picture = nullptr;
        // A new try needs both the continue answer and a library that was really moved aside. In
        // any other case *again stays unset and the picture is not added.
        RParamText param("library-file", path.path());
        if (CanvasAlert(kFileStrings, "CantAddFileToLibrary_Damaged", kAlertContinueCancel) ==
                kAnswerContinue &&
            MoveLibraryAside(path))
            *again = true;
        return false;
    }
    default:
        plat::logf(plat::LogLevel::Error, "canvas: %s not added to %s (%d)", file.path(),
                   path.path(), int(result));
        ReportLibrary("GeneralErrorOccured", path);
        return false;
    }
}

// Answers 0 on every path. Without a page, or when the first decoding gives nothing, it returns
// before the undo record is made and the canvas erased, so the picture on the page stays as it
// was.
int32_t RCanvas::ImportBackground(const fileSpec& file, int16_t addToLibrary, int16_t mode,
                                  const char* caption) {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data) return 0;
    dcRect placed{};
    memObject* picture = Decode(file, mCanvasRect, mode, &placed);
    if (!picture) return 0;

    // The canvas as it is now, for undo.
    if (UndoManager* undo = GetUndoManager()) {
        // The snapshot has to be taken before EraseCanvas, or undo would bring back an empty
        // canvas. The record then belongs to the undo manager.
        auto record = std::make_unique<ToolUndoRecord>();
        record->SetActionName(kPlacePictureAction);
        record->SetRect(mCanvasRect);
        record->TakeSnapshot(StageCanvasPort());
        undo->AddRecord(std::move(record));
    }

    const int16_t width = int16_t(mCanvasRect.right - mCanvasRect.left);
    const int16_t height = int16_t(mCanvasRect.bottom - mCanvasRect.top);
    EraseCanvas();
    const uint16_t port = StageCanvasPort();
    const int32_t previous = dcSetPort(port);
    dcLockPort(port);
    // One matching side is enough. On an 800 x 600 canvas a picture placed as 800 x 450 keeps its
    // size, and centred it covers the rows 75 to 525; one placed as 400 x 300 matches neither side
    // and is stretched.
    const bool atOwnSize =
        placed.right - placed.left == width || placed.bottom - placed.top == height;
    // The picture's place relative to the canvas's corner, kept for the library item's bounds: the
    // placed rectangle, or the whole canvas when stretched.
    const dcRect drawn = atOwnSize ? Within(placed, mCanvasRect) : dcRect{0, 0, width, height};
    if (atOwnSize) {
        // As wide or as tall as the canvas: at its own size where the mode
        // placed it, the rest of the canvas white.
        DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture), port, placed,
                                Within(placed, mCanvasRect));
    } else {
        // Anything else is stretched over the whole canvas.
        memFreeHandle(picture);
        // The first record holds the picture at its placed size, so the file is decoded again in
        // stretch mode instead of enlarging that record.
        picture = Decode(file, mCanvasRect, kPictureStretch, &placed);
        if (picture)
            DecodeImageRecordToPort(memDerefHandle(picture), memGetHandleSize(picture), port,
                                    mCanvasRect, {0, 0, width, height});
    }
    dcUnlockPort(port);
    // A previous port of 0 or below is restored as port 0, which also keeps a negative value out
    // of the unsigned cast.
    dcSetPort(uint16_t(previous > 0 ? previous : 0));
    if (picture) memFreeHandle(picture);
    vdInvalidateRect(mCanvasRect);
    data->MarkModified(1);
    // The background takes the canvas; a refusal is told.
    reportRefusal(data->StoreCanvas(1), false);
    if (REasel* easel = currentEasel()) {
        RMessage changed(kMsgEaselEditState, nullptr, 0);
        easel->ListenToMessage(changed, 0);
    }
    // The canvas as the picture left it goes into the child's background
    // library, losslessly compressed; the picture stays on the canvas
    // whatever the library answers. A damaged library moved aside takes
    // it in a fresh one.
    for (int tries = 0; addToLibrary && tries < 2; ++tries) {
        // Compressed inside the loop because the damaged case frees the copy, so the second round
        // needs its own. The source is the port, not the file, so the white around a smaller
        // picture goes into the library too.
        uint32_t size = 0;
        memObject* kept = CompressPortToJPEG(port, mCanvasRect, {0, 0, width, height}, &size,
                                             kPictureLosslessQuality, 32);
        if (!kept) break;
        bool again = false;
        addBackgroundToLibrary(file, &kept, drawn, caption, &again);
        // Null here only after the damaged case, which has already freed the copy; after any other
        // answer it is still owned by this loop.
        if (kept) memFreeHandle(kept);
        if (!again) break;
    }
    return 0;
}

// ---- the file commands ----

namespace {

constexpr int16_t kItemImportPicture = 111;
constexpr int16_t kItemImportSound = 112;
constexpr int16_t kItemImportMovie = 113;
constexpr int16_t kItemImportBackground = 115;
constexpr int16_t kItemMusicLibrary = 121;
constexpr int16_t kItemPhotoLibrary = 122;
constexpr int16_t kItemImportMedia = 134;
constexpr int16_t kAlertPhotoLaunch = 4110;
constexpr int16_t kAlertMusicLaunch = 4111;
constexpr int32_t kOptionLarge = 0x8000;
constexpr uint32_t kMovieType = fourCC("tMOV");
constexpr uint32_t kSongType = fourCC("RMAP");

// The dialog kind of each command that runs the open dialog.
int16_t DialogKindOf(int16_t item) {
    // The music and photo library items get 0, as they open a panel and not the dialog;
    // FileCommand does not use the kind for them.
    switch (item) {
    case kItemImportBackground:
        return 5;
    case kItemImportPicture:
        return 6;
    case kItemImportMovie:
        return 7;
    case kItemImportSound:
        return 8;
    case kItemImportMedia:
        return 9;
    default:
        return 0;
    }
}

std::string NameOf(const fileSpec& file) {
    const std::string name =
        file.isValid() ? std::filesystem::path(file.path()).filename().string() : std::string();
    // A single space replaces an empty name, so neither the alert's text parameter nor the
    // remembered movie name is ever an empty string.
    return name.empty() ? std::string(" ") : name;
}

void FileAlert(const char* key, const fileSpec& file, int16_t kind = kAlertOK, int32_t option = 0) {
    RParamText param("file", NameOf(file).c_str());
    CanvasAlert(kFileStrings, key, kind, option);
}

// The placing mode of the photo library's placement result.
int16_t PhotoMode(int16_t placement) {
    // Any result not listed, 0 included, centres the picture.
    switch (placement) {
    case 2:
        return kPictureFit;
    case 4:
        return kPictureTile;
    case 1:
        return kPictureStretch;
    default:
        return kPictureCenter;
    }
}

// A file's size, or 0 when it cannot be read (such a file is taken).
uint64_t SizeOf(const fileSpec& file) {
    if (!file.isValid()) return 0;
    std::error_code ec;
    // This overload reports through ec and does not throw, so a file that vanished after the
    // choice cannot end the command with an exception.
    const uint64_t size = std::filesystem::file_size(file.path(), ec);
    return ec ? 0 : size;
}

bool Readable(const fileSpec& file) {
    return file.isValid() && ::access(file.path(), R_OK) == 0;
}

constexpr const char* kMusicMissing = "CantImportFromITunes_LibraryIsMissing";
constexpr const char* kMusicNotFound = "CantImportFromITunes_iTunesNotFound";
constexpr const char* kPhotoMissing = "CantImportFromIPhoto_LibraryIsMissing";
constexpr const char* kPhotoNotFound = "CantImportFromIPhoto_iPhotoNotFound";

// The library-missing question. Its launch answer shows the photos'
// folder through the library layer (which tells the child itself when it
// cannot); the music has no application to start here, so it ends in the
// not-found text.
void AskToLaunch(const char* missingKey, int16_t kind, const char* notFoundKey,
                 const fileSpec& file) {
    // Declared outside the block so that the answer outlives the "file" text, which is gone before
    // any later alert runs.
    int16_t answer;
    {
        RParamText param("file", NameOf(file).c_str());
        answer = CanvasAlert(kFileStrings, missingKey, kind);
    }
    if (answer != kAnswerContinue) return;
    RCanvasMedia* media = GetCanvasMedia();
    // An opener that answers true ends the matter. The not-found text follows only when there is
    // no host or its opener answers false.
    if (kind == kAlertPhotoLaunch && media && media->OpenPhotoLibrary()) return;
    if (kind == kAlertMusicLaunch && media && media->OpenMusicLibrary()) return;
    CanvasAlert(kFileStrings, notFoundKey, kAlertOK);
}

} // namespace

// Each case leaves by break, even when the dialog was cancelled, so the storing and redrawing at
// the end run for every item. Without a host nothing is chosen and only that last step happens.
void RCanvas::FileCommand(int16_t item) {
    RCanvasMedia* media = GetCanvasMedia();
    const int16_t kind = DialogKindOf(item);
    fileSpec file;
    uint32_t type = 0;
    int16_t mode = 0, checkBox = 0;
    switch (item) {
    case kItemImportPicture: {
        // The dialog shows the page as it is beside the files.
        RPage* page = PaintZoneCurrentPage();
        // May be null without a page or when the rendering gives nothing; the dialog then runs
        // with no preview.
        memObject* preview = page ? RenderPageToJPEG(*page) : nullptr;
        const bool chosen =
            media && media->ChooseFile(&file, &type, item, &mode, kind, preview, &checkBox);
        // Freed as soon as the dialog has closed, chosen or not, so the host must not hold on to
        // it.
        if (preview) memFreeHandle(preview);
        if (chosen) ImportPictureAsObject(file, mode);
        break;
    }
    case kItemImportBackground:
        // The check box decides whether the picture also goes into the background library. With no
        // caption given, the item there is named after the file.
        if (media && media->ChooseFile(&file, &type, item, &mode, kind, nullptr, &checkBox))
            ImportBackground(file, checkBox, mode);
        break;
    case kItemImportSound:
    case kItemImportMedia:
        // Both items share one path, but only the sound item resets mMoviePlacing; the media item
        // leaves it as it stands.
        if (media && media->ChooseFile(&file, &type, item, &mode, kind, nullptr, &checkBox))
            importByFile(file, type, mode, checkBox, item == kItemImportSound);
        break;
    case kItemImportMovie: {
        REasel* easel = currentEasel();
        // Asked before the dialog opens, so the child does not pick a movie that the page cannot
        // take.
        if (!media || !easel || !easel->CanAddPageObject(kMovieType)) break;
        if (!media->ChooseFile(&file, &type, item, &mode, kind, nullptr, &checkBox)) break;
        // A file of exactly the limit still passes, and so does one whose size cannot be read,
        // since SizeOf gives 0 for it.
        if (SizeOf(file) > kLargestMovieFile) {
            FileAlert("CantImportFile_TooBigResource", file, kAlertOK, kOptionLarge);
            break;
        }
        importByFile(file, type, mode, checkBox, true);
        // Set whenever importByFile returns, including when the host threw a status, because that
        // is caught inside.
        mLastMovieName = NameOf(file);
        break;
    }
    case kItemMusicLibrary:
        importFromMusicLibrary();
        break;
    case kItemPhotoLibrary:
        importFromPhotoLibrary();
        break;
    default:
        break;
    }
    // The page is asked for again here, since an import may have changed which one is current.
    if (RPage* page = PaintZoneCurrentPage(); page && page->GetPageData()) {
        page->GetPageData()->StoreCanvas(0);
        RedrawPage(page, 1);
    }
}

// Hands a chosen file to the host and then shows the page again. Nothing happens without a host or
// a page with data; in that case mMoviePlacing is left alone too.
void RCanvas::importByFile(const fileSpec& file, uint32_t type, int16_t mode, int16_t checkBox,
                           bool clearMoviePlacing, const plat::ValueRef& songOptions) {
    RCanvasMedia* media = GetCanvasMedia();
    RPage* page = PaintZoneCurrentPage();
    if (!media || !page || !page->GetPageData()) return;
    if (clearMoviePlacing) mMoviePlacing = 0;
    // The canvas goes into the page's data before the host runs, so the import and the ChangePage
    // below work from what is on the canvas now.
    page->GetPageData()->StoreCanvas(0);
    try {
        // Song options exist only for a choice from the music library; a file from the open dialog
        // takes the plain import.
        if (songOptions)
            media->ImportSong(file, type, mode, checkBox, songOptions);
        else
            media->ImportFile(file, type, mode, checkBox);
    } catch (const RMediaStatus& status) {
        // Only the two importer codes bring an alert here. Other codes pass quietly, and in either
        // case the page is still shown again below.
        if (status.code == kMediaNoImporter || status.code == kMediaBadImporterVersion)
            FileAlert("CantImportFile_InvalidQTVer", file);
    }
    ChangePage(PaintZoneCurrentPage());
}

// Asks the panel for a song, checks that its file can be read and imports it through importByFile.
// Cancelling leaves the page and mMoviePlacing untouched.
void RCanvas::importFromMusicLibrary() {
    RCanvasMedia* media = GetCanvasMedia();
    if (!media) return;
    fileSpec song;
    int16_t checkBox = 0;
    plat::ValueRef options;
    bool chosen = false;
    try {
        chosen = media->ImportSongFromMusicLibrary(&song, &checkBox, &options);
    } catch (const RMediaStatus& status) {
        // The panel may have thrown before filling in the song, and the question then shows a
        // blank for its name. Every other code goes straight to the not-found text.
        if (status.code == kMusicLibraryMissing)
            AskToLaunch(kMusicMissing, kAlertMusicLaunch, kMusicNotFound, song);
        else
            CanvasAlert(kFileStrings, kMusicNotFound, kAlertOK);
        return;
    }
    if (!chosen) return;
    mMoviePlacing = 0;
    if (RPage* page = PaintZoneCurrentPage(); page && page->GetPageData())
        page->GetPageData()->StoreCanvas(0);
    if (song.exists() == 0 && !Readable(song)) {
        FileAlert("CantOpenFile_NoAccess", song);
        return;
    }
    // A song that is still unreadable at this point is answered like a missing library, with the
    // same question.
    if (!Readable(song)) {
        AskToLaunch(kMusicMissing, kAlertMusicLaunch, kMusicNotFound, song);
        return;
    }
    // The panel gives no type code, so the song type is passed as a constant. When options came
    // with the song, importByFile chooses ImportSong.
    importByFile(song, kSongType, kPictureCenter, checkBox, true, options);
}

// Asks the panel for a picture and, once its file proves readable, places it as background or
// object. A cancelled panel returns before anything on the page changes.
void RCanvas::importFromPhotoLibrary() {
    RCanvasMedia* media = GetCanvasMedia();
    if (!media) return;
    fileSpec picture;
    int16_t checkBox = 0, as = 0, placement = 0;
    try {
        if (!media->ImportFromPhotoLibrary(&picture, &checkBox, &as, &placement)) return;
    } catch (const RMediaStatus& status) {
        // A full disk is tested first because starting the photo library would not help; only a
        // missing library leads to the launch question.
        if (status.code == kPhotoLibraryDiskFull) {
            CanvasAlert(kFileStrings, "CantContinue_DiskFull", kAlertOK);
            return;
        }
        if (status.code == kPhotoLibraryMissing)
            AskToLaunch(kPhotoMissing, kAlertPhotoLaunch, kPhotoNotFound, picture);
        else
            CanvasAlert(kFileStrings, kPhotoNotFound, kAlertOK);
        return;
    } catch (...) {
        // Exceptions that are not an RMediaStatus stop here as well and are answered with the
        // not-found text, so none leaves the command.
        CanvasAlert(kFileStrings, kPhotoNotFound, kAlertOK);
        return;
    }
    const int16_t mode = PhotoMode(placement);
    if (!Readable(picture)) {
        AskToLaunch(kPhotoMissing, kAlertPhotoLaunch, kPhotoNotFound, picture);
        return;
    }
    // Every value other than kPhotoAsBackground makes an object, 0 included. The check box matters
    // only for a background, where it asks for the library copy.
    if (as == kPhotoAsBackground)
        ImportBackground(picture, checkBox, mode);
    else
        ImportPictureAsObject(picture, mode);
}

} // namespace Pictorion
