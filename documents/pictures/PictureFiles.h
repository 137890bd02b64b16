#pragma once
// Picture files: importing a picture file into a bitmap record by one of
// the placing modes, exporting a port's rectangle to a picture file, TIFF
// data in handles, and a preview of a record placed in a window's port.

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "platform/gfx/GraphicsPort.h"

#include <cstdint>
#include <memory>

// Placing modes.
constexpr int16_t kPictureStretch = 5; // stretched to the target
constexpr int16_t kPictureFit = 6;     // scaled to fit, centred
constexpr int16_t kPictureCenter = 7;  // centred at its own size
constexpr int16_t kPictureTile = 8;    // tiled over the target

// Export format codes.
constexpr uint32_t kExportJPEG = 0x4A504547; // 'JPEG'
constexpr uint32_t kExportBMP = 0x424D5066;  // 'BMPf'
constexpr uint32_t kExportGIF = 0x47494666;  // 'GIFf'
constexpr uint32_t kExportPNG = 0x504E4766;  // 'PNGf'
constexpr uint32_t kExportTIFF = 0x54494646; // 'TIFF'
constexpr uint32_t kExportPICT = 0x50494354; // 'PICT'

// Codes of the exporter.
constexpr int32_t kExportNoArguments = 9;
constexpr int32_t kExportUnknownFormat = -9405;
constexpr int32_t kExportFailed = 10308;

// The picture file (JPEG, PNG, GIF, BMP or TIFF) drawn into a 32-bit world
// of the target's size by the mode. A picture larger than the target is
// scaled (modes 6 and 7 fit it, mode 5 stretches, mode 8 tiles as always);
// `scale` lets mode 6 also enlarge a smaller picture. With a background
// port the world starts as a copy of that port's target rectangle, else
// clear. The result is an image record of quality 1,024 with `compress`,
// else a raw 32-bit record; *natural receives the picture's own bounds and
// *placed where it was drawn in the world. A file that cannot be opened or
// is of no kind the program reads shows "CantOpenFile_NoAccess", one whose
// picture cannot be read (PICT, PDF, PSD and SGI files too)
// "CantImportFile_Invalid" ("FileStrings", alert kind 4); both give NULL.
memObject* ImportPictureFile(const fileSpec& file, uint32_t* outSize, bool scale,
                             dcRect* natural, const dcRect& target, dcRect* placed, int16_t mode,
                             uint16_t backgroundPort, bool compress);
// The whole picture at its own size as an image record of quality 1,024;
// NULL (without an alert) when the file is missing or cannot be imported.
memObject* ImportPictureFileAsJPEG(const fileSpec& file, uint32_t* outSize, dcRect* bounds);

// TIFF data in the handle drawn into the world, or into a new world of the
// picture's size when *world is empty. -50 for missing arguments, -2003 for
// data that cannot be read.
int32_t ImportTIFFHandle(std::unique_ptr<plat::GraphicsPort>* world, memObject* handle);
// The world's pixels as TIFF data in *handle, or in a new handle when
// *handle is NULL (freed again on failure). -50 for missing arguments.
int32_t ExportGWorldToTIFFHandle(const plat::GraphicsPort* world, memObject** handle);

// The source rectangle of the port copied to a 32-bit scratch port of the
// destination's size and written to the file in the format, at quality
// 1,024. The file is written to a temporary file in its folder and renamed
// into place: a failure leaves any old file as it was. 9 for missing
// arguments, -9405 for an unknown format (nothing written), 10308 for a
// destination the exporter refuses, a scratch port that cannot be made and
// the write failures of a full disk, a locked file, refused access or no
// memory; other file codes as they come.
int32_t ExportPortToFile(uint16_t port, const dcRect& source, const dcRect& destination,
                         const fileSpec& file, uint32_t format);

// A preview in the window's port: a scratch picture of the target's size,
// filled with the background record (when given) or white, receives the
// record by the mode as ImportPictureFile places it, scaled like the target
// to the window (tiles too, at least 2 pixels), and is copied to the
// target rectangle of the port. Without a record the target is filled with
// white. The previous current port is restored.
int32_t PlaceImageRecord(memObject* record, uint16_t windowPort, const dcRect& pictureRect,
                         const dcRect& target, const dcRect& windowRect, int16_t mode,
                         memObject* background);
