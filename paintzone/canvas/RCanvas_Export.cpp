// The canvas's export commands: the picture through the export save
// panel, the page sent to the video editor, the page kept as an idea, the
// publishing and recording windows and the movie-frame window.
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/canvas/RCanvasMedia.h"

#include "documents/folders/RSaveAs.h"
#include "documents/pages/RPage.h"
#include "framework/files/filePath.h"
#include "framework/text/RParamText.h"
#include "vdriver/t3da.h"

#include <filesystem>
#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kMsgExportAsMovieToo = 6616;
constexpr uint32_t kMovieExportFormat = fourCC("QTXF");
constexpr int16_t kKindPicture = 3;
constexpr int16_t kKindPictureFromMenu = 17;
constexpr int16_t kAlertOK = 4;
constexpr int16_t kAlertExportAs = 4119;
constexpr int16_t kAnswerExportAs = 4;
constexpr const char* kFileStrings = "FileStrings";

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
    fileSpec destination = page->GetPageData()->GetFile();
    const std::string name = PageName(*page);
    for (;;) {
        ExportRequest request;
        if (value != 0) request = {kMovieExportFormat, 1, 1, 0};
        {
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
    const plat::StringRef picture = RParamText::Find("picture");
    RParamText object("object-name", picture ? picture->utf8().c_str() : "");
    for (;;) {
        const int32_t result = media->ExportToIMovie(&destination);
        if (result == 0) break;
        RParamText file("file", NameOf(destination).c_str());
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
        break;
    }
    RefreshHotSpot();
}

void RCanvas::RunMovieFrameWindow(const dcRect& target) {
    RCanvasMedia* media = GetCanvasMedia();
    int32_t frameId = 0;
    fileSpec library;
    if (!media || !media->RunMovieFrameWindow(&frameId, &library) || frameId <= 0) return;
    (void)target;
}

bool GetInnerFrameBounds(const uint8_t* container, size_t length, InnerFrameBounds* out) {
    uint32_t size = 0;
    const uint8_t* chunk =
        container ? t3da::FindChunk(container, length, t3da::kTagINFR, &size) : nullptr;
    if (!chunk || size < 8) return false;
    auto be16 = [&](int at) { return int16_t(uint16_t(chunk[at] << 8 | chunk[at + 1])); };
    const InnerFrameBounds bounds{be16(0), be16(2), be16(4), be16(6)};
    if (bounds.width <= 0 || bounds.height <= 0) return false;
    if (out) *out = bounds;
    return true;
}

dcRect PlaceFrameOverTarget(const dcRect& frame, const InnerFrameBounds& bounds,
                            const dcRect& target) {
    const float h = float(target.right - target.left) / float(bounds.width);
    const float v = float(target.bottom - target.top) / float(bounds.height);
    const float left = float(target.left) - float(bounds.left) * h;
    const float top = float(target.top) - float(bounds.top) * v;
    const float right = left + float(frame.right - frame.left) * h;
    const float bottom = top + float(frame.bottom - frame.top) * v;
    return {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

} // namespace Pictorion
