#pragma once
// The picture export of the canvas: the page drawn as the child sees it
// and written as a JPEG, TIFF, BMP, PICT or one-page PDF file. The save
// panel's format popup gives the five codes below.

#include "framework/events/RMessage.h"

#include <cstdint>
#include <span>
#include <string>

class fileSpec;

namespace Pictorion {

class RPageData;

// The popup's format codes.
constexpr uint32_t kPopupJPEG = fourCC("JPGF");
constexpr uint32_t kPopupTIFF = fourCC("TIFF");
constexpr uint32_t kPopupBMP = fourCC("BMPF");
constexpr uint32_t kPopupPDF = fourCC("PDFx");
constexpr uint32_t kPopupPICT = fourCC("PICF");

// Results beside 0 and the file codes of ExportPortToFile.
constexpr int32_t kExportRefusedName = -37; // a name holding "/"
constexpr int32_t kExportUnknownPopup = -9405;
constexpr int32_t kExportNoRoom = 10313; // nothing could be written

// Whether the save panel takes a typed name: not empty and without "/"
// (kExportRefusedName otherwise, shown with the name as "file").
bool IsExportNameAllowed(const std::string& name);

// Stores the canvas into the page, draws the page at the canvas's size
// (with the red and cyan 3-D look when `option` is nonzero) and writes it to the file in the
// popup's format, through a temporary file in the destination's folder renamed over it (an old file
// stays as it was on failure). 0, kExportUnknownPopup, kExportNoRoom for a PDF that came out empty,
// else the writer's file code.
int32_t ExportPicture(RPageData& page, const fileSpec& destination, uint32_t popupFormat,
                      int16_t option = 0);

// The PDF bytes put in place of the file; kExportNoRoom when there are
// none (an empty PDF is no picture).
int32_t WritePdfFile(const fileSpec& destination, std::span<const uint8_t> bytes);

} // namespace Pictorion
