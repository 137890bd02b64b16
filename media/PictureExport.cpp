// The canvas's picture export: the page drawn into a scratch port at the
// canvas's size, written by the picture writers (JPEG, TIFF, BMP, PICT) or as a
// one-page PDF of the canvas's size at 72 dpi.
#include "media/PictureExport.h"

#include "media/export/PageFrameRenderer.h"

#include "documents/pages/RPageData.h"
#include "documents/pictures/PictureFiles.h"
#include "framework/files/filePath.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/saving/safeWrite.h"
#include "platform/print/PdfWriter.h"
#include "vdriver/ShellServices.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Pictorion {

namespace {

// Draws a page's final frame into a port with PageFrameRenderer and hands the pixels to a writer.
// ExportPicture is the way in: it checks the destination, then the popup's format, and only then
// renders. A PDF goes through ExportPdf and WritePdfFile, the other formats to ExportPortToFile.
// Failures come back as codes for the caller to show.
int32_t ExportPdf(uint16_t port, const fileSpec& destination) {
    const plat::Surface* pixels = dcPortAt(port)->pixMap();
    auto writer = plat::PdfWriter::create("Daubery picture");
    if (!pixels || !writer) return kExportFailed;
    const double width = pixels->width(), height = pixels->height();
    std::vector<uint8_t> bytes;
    if (writer->addPage(width, height, *pixels, {0, 0, width, height}) != plat::kStatusOK ||
        writer->finish(&bytes) != plat::kStatusOK)
        return kExportFailed;
    return WritePdfFile(destination, bytes);
}

} // namespace

bool IsExportNameAllowed(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos;
}

int32_t WritePdfFile(const fileSpec& destination, std::span<const uint8_t> bytes) {
    // Checked before writing, so an empty PDF does not replace an existing file.
    if (bytes.empty()) return kExportNoRoom;
    return WriteBytesSafely(destination.path(), bytes.data(), bytes.size(), 0);
}

int32_t ExportPicture(RPageData& page, const fileSpec& destination, uint32_t popupFormat,
                      int16_t option) {
    if (!destination.isValid()) return kExportNoArguments;
    // The PDF row only makes its code known to the search; its writer 0 is not used, as ExportPdf
    // takes that case before format->writer is read.
    const struct {
        uint32_t popup, writer;
    } kFormats[] = {{kPopupJPEG, kExportJPEG},
                    {kPopupTIFF, kExportTIFF},
                    {kPopupBMP, kExportBMP},
                    {kPopupPICT, kExportPICT},
                    {kPopupPDF, 0}};
    const auto* format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                      [&](const auto& f) { return f.popup == popupFormat; });
    if (format == std::end(kFormats)) return kExportUnknownPopup;

    // The page's final state, as the movie exports draw it.
    PageFrameRenderer renderer;
    renderer.Init(&page, 0, 1000, 0);
    renderer.SetOption(option);
    uint16_t port = 0;
    // A zero status with port 0 counts as a failure too.
    if (renderer.RenderFinalFrame(&port) != 0 || !port) return kExportFailed;
    if (popupFormat == kPopupPDF) return ExportPdf(port, destination);
    const dcRect& c = renderer.FrameRect();
    // The target rectangle is the frame moved to the origin: left 10 and right 650 give a width of
    // 640 starting at 0. The PDF case takes the port's whole pixel map instead.
    return ExportPortToFile(port, c, {0, 0, int16_t(c.right - c.left), int16_t(c.bottom - c.top)},
                            destination, format->writer);
}

} // namespace Pictorion
