// The canvas's export commands: the picture through the export save
// panel, the page sent to the video editor, the page kept as an idea, the
// publishing and recording windows and the movie-frame window.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasMedia.h"

#include "documents/folders/RSaveAs.h"
#include "documents/library/RLibrary.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "framework/files/filePath.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "platform/core/Log.h"
#include "vdriver/packedPoint.h"
#include "vdriver/t3da.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Pictorion {

namespace {

// Runs the canvas's outgoing commands and the placing of movie frames, leaving the dialogs and the
// writing to the installed media host. Each command returns at once without a host or a page with
// data; otherwise it calls DeactivateHotSpot, works and ends with RefreshHotSpot. The two exports
// go round again while an alert answers kAnswerExportAs. A frame chosen in the window goes through
// placeMovieFrame, which gets its rectangle with the help of GetInnerFrameBounds and
// PlaceFrameOverTarget.
constexpr uint32_t kMsgExportAsMovieToo = 6616;
constexpr uint32_t kMovieExportFormat = fourCC("QTXF");
constexpr int16_t kKindPicture = 3;
constexpr int16_t kKindPictureFromMenu = 17;
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertExportAs = 4119;
constexpr int16_t kAnswerExportAs = 4;
constexpr const char* kFileStrings = "FileStrings";
// The frames library holds 3-D animations.
constexpr uint32_t kFrameLibraryType = fourCC("tSWA");

std::string NameOf(const fileSpec& file) {
    return file.isValid() ? std::filesystem::path(file.path()).filename().string() : std::string();
}

// The page's name: its file's name without the extension.
std::string PageName(const RPage& page) {
    return page.GetPageData()
               ? std::filesystem::path(page.GetPageData()->GetFile().path()).stem().string()
               : std::string();
}

} // namespace

void RCanvas::ExportCommand(uint32_t message, int16_t value) {
    RCanvasMedia* media = GetCanvasMedia();
    RPage* page = PaintZoneCurrentPage();
    if (!media || !page || !page->GetPageData()) return;
    DeactivateHotSpot();
    // The page's own file is the first destination offered. It is declared outside the loop, so a
    // further round starts from the last choice, while the request is built anew each time.
    fileSpec destination = page->GetPageData()->GetFile();
    const std::string name = PageName(*page);
    for (;;) {
        ExportRequest request;
        // A non-zero value presets the movie format: option and fixed become 1 and small stays 0.
        if (value != 0) request = {kMovieExportFormat, 1, 1, 0};
        {
            // The inner blocks bound the life of the named texts. Placeholders are filled from the
            // texts alive at the call, so those of the panel are gone before the writer's are set.
            RParamText picture("picture", name.c_str());
            if (!media->ChooseDestination(&destination, &request,
                                          message == kMsgExportAsMovieToo ? kKindPicture
                                                                          : kKindPictureFromMenu))
                break;
        }
        const std::string chosen = NameOf(destination);
        int16_t result;
        {
            RParamText picture("picture", name.c_str());
            RParamText object("object-name", chosen.c_str());
            result = media->Export(destination, request, 0);
        }
        int16_t answer = 0;
        RParamText file("file", chosen.c_str());
        // Any other result leaves the answer 0 and ends the loop without an alert, since Export
        // has reported its own failures.
        if (result == kExportLocked)
            answer = PaintZoneReportFileError(kExportLocked, 0);
        else if (result == kExportChangedOutside)
            answer = CanvasAlert(kFileStrings, "CantExportFile_ModifiedOutside", kAlertExportAs);
        // Only "export under another name" brings the save panel back.
        if (answer != kAnswerExportAs) break;
    }
    RefreshHotSpot();
}

void RCanvas::VideoEditorExport() {
    RCanvasMedia* media = GetCanvasMedia();
    RPage* page = PaintZoneCurrentPage();
    if (!media || !page || !page->GetPageData()) return;
    DeactivateHotSpot();
    fileSpec destination = page->GetPageData()->GetFile();
    // The title comes from a "picture" text that is already alive when the command runs; without
    // one the object name is empty.
    const plat::StringRef picture = RParamText::Find("picture");
    RParamText object("object-name", picture ? picture->utf8().c_str() : "");
    for (;;) {
        const int32_t result = media->ExportToIMovie(&destination);
        if (result == 0) break;
        RParamText file("file", NameOf(destination).c_str());
        // Another round hands the host the same destination variable, which it receives by pointer
        // and may change.
        if (result == kVideoEditorChangedOutside) {
            if (CanvasAlert(kFileStrings, "CantExportFile_ModifiedOutside", kAlertExportAs) ==
                kAnswerExportAs)
                continue;
        } else if (result == kVideoEditorNoLocation) {
            CanvasAlert(kFileStrings, "CantSaveFile_TooLongPath", kAlertOK);
        } else if (result == kVideoEditorMissing) {
            CanvasAlert2("iMovie", "noiMovie", "noiMovieExplanation", kAlertOK);
        } else if (result == kVideoEditorNoAccess) {
            CanvasAlert(kFileStrings, "CantExportPage_NoAccess", kAlertOK);
        } else {
            // "Name too long" and any other failure reach the child too,
            // instead of ending silently.
            PaintZoneReportFileError(result, 0);
        }
        // Reached after every failure except a changed file answered with kAnswerExportAs, so one
        // alert ends the command.
        break;
    }
    RefreshHotSpot();
}

// The movie-frame window's choice: the frame of that id in the frames
// library, placed over the target (an empty target: where the page places
// it) and put on the page as a placed object.
void RCanvas::RunMovieFrameWindow(const dcRect& target) {
    RCanvasMedia* media = GetCanvasMedia();
    RPage* page = PaintZoneCurrentPage();
    if (!media || !page || !page->GetPageData()) return;
    DeactivateHotSpot();
    int32_t frameId = 0;
    fileSpec library;
    // The upper limit protects the cast to 16 bits: an id of 40000 would otherwise become -25536.
    if (media->RunMovieFrameWindow(&frameId, &library) && frameId > 0 && frameId <= INT16_MAX)
        placeMovieFrame(*page->GetPageData(), int16_t(frameId), library, target);
    RefreshHotSpot();
}

// The page's own copy of the library's frame is prepared from the frame's
// animation and placed, as a pasted object is.
void RCanvas::placeMovieFrame(RPageData& data, int16_t id, const fileSpec& file,
                              const dcRect& target) {
    RLibrary library(file, kFrameLibraryType, true, false);
    if (library.ReadHeader() != 0 || !library.GetArchive()) {
        plat::logf(plat::LogLevel::Error, "canvas: the frames library cannot be read");
        return;
    }
    // The library's object only serves as the model for the page's copy and is destroyed when this
    // function returns.
    const std::unique_ptr<RPageObject> frame(library.CreateObject(id));
    void* bytes = nullptr;
    uint32_t size = 0;
    if (!frame || library.GetArchive()->ReadResourceCopy(uint16_t(id), k3DAnimationObjectType,
                                                         &bytes, &size) != 0) {
        plat::logf(plat::LogLevel::Error, "canvas: no frame %d in the frames library", int(id));
        return;
    }
    // The bounds are copied out before the bytes are freed, because the chunk lies inside that
    // buffer. The handle made next is what the page's copy is prepared from.
    InnerFrameBounds inner{};
    const bool hasInner = GetInnerFrameBounds(static_cast<const uint8_t*>(bytes), size, &inner);
    memObject* handle = nullptr;
    const int32_t copied = NewHandleFromData(&handle, bytes, size);
    std::free(bytes);
    const dcRect none{};
    std::unique_ptr<RPageObject> copy(
        copied == 0
            ? CreatePageObject(frame->GetId(), frame->GetType(), &none, 0, frame.get(), &data)
            : nullptr);
    void* runtime = nullptr;
    if (!copy ||
        data.PrepareObjectData(&runtime, copy.get(), nullptr, 0, handle, 1, nullptr, 1) != 0) {
        // Without a copy PrepareObjectData was never called, so the handle still belongs to this
        // function.
        if (!copy && handle) memFreeHandle(handle);
        plat::logf(plat::LogLevel::Error, "canvas: frame %d cannot be prepared", int(id));
        return;
    }
    auto* vector = dynamic_cast<RVectorGraphicPageObject*>(copy.get());
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    // The frame's own rectangle is that of its loaded movie, hence the order: prepare first, then
    // ask. With no Flash layer or no movie it stays empty.
    dcRect placed =
        flash && vector && vector->GetMovie() ? flash->GetHolderRect(vector->GetMovie()) : dcRect{};
    // Three cases: an empty target leaves the position to the page's placement, a frame with inner
    // bounds is scaled so that its opening covers the target, and a frame without them simply
    // takes the target as its rectangle.
    if (rectIsEmpty(target)) {
        data.Placement().NextPosition({placed.left, placed.top}, {placed.right, placed.bottom},
                                      placed);
    } else if (hasInner) {
        placed = PlaceFrameOverTarget(placed, inner, target);
    } else {
        placed = target;
    }
    copy->SetBounds(placed);
    RMessage place(kMsgPlaceObject, copy.get(), 0);
    // The tag carries the final top left corner, so the message is built only after the rectangle
    // is settled.
    place.tag = uint32_t(PackPoint(placed.left, placed.top));
    ListenToMessage(place, 0);
    // Ownership passes to the page only if it really took the object; otherwise the unique_ptr
    // destroys the copy here.
    if (data.HoldsObject(copy.get())) copy.release();
}

// Takes the first eight bytes of the chunk as left, top, width and height. A null container, a
// missing or shorter chunk, or a width or height of 0 or less gives false and leaves *out as it
// was. A null out is allowed when only the answer matters.
bool GetInnerFrameBounds(const uint8_t* container, size_t length, InnerFrameBounds* out) {
    uint32_t size = 0;
    const uint8_t* chunk =
        container ? t3da::FindChunk(container, length, t3da::kTagINFR, &size) : nullptr;
    if (!chunk || size < 8) return false;
    // The cast to int16_t keeps the sign, so the bytes FF F6 read as -10 and not 65526.
    auto be16 = [&](int at) { return int16_t(uint16_t(chunk[at] << 8 | chunk[at + 1])); };
    const InnerFrameBounds bounds{be16(0), be16(2), be16(4), be16(6)};
    if (bounds.width <= 0 || bounds.height <= 0) return false;
    if (out) *out = bounds;
    return true;
}

// The bounds need a non-zero width and height, which GetInnerFrameBounds ensures when it answers
// true. Example: a 200 x 100 frame with bounds 20, 10, 160, 80 and the target 100, 50, 420, 210
// gives the scale 2 on both axes and the result 60, 30, 460, 230.
dcRect PlaceFrameOverTarget(const dcRect& frame, const InnerFrameBounds& bounds,
                            const dcRect& target) {
    const float h = float(target.right - target.left) / float(bounds.width);
    const float v = float(target.bottom - target.top) / float(bounds.height);
    const float left = float(target.left) - float(bounds.left) * h;
    const float top = float(target.top) - float(bounds.top) * v;
    const float right = left + float(frame.right - frame.left) * h;
    const float bottom = top + float(frame.bottom - frame.top) * v;
    // The casts drop the fraction towards zero: 10.9 becomes 10 and -10.9 becomes -10.
    return {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

} // namespace Pictorion
