/*
 * Moves pictures between files, TIFF handles, ports and bitmap records by way of 32-bit surfaces.
 * An import decodes the file, lays any background into a surface of the target's size, draws the
 * picture through placePicture and turns the surface into a record. PlaceImageRecord goes through
 * the same placePicture, so a preview follows the rules of an import. An export copies the port
 * into a scratch port, encodes that in memory and only then writes the file.
 */
#include "documents/pictures/PictureFiles.h"

#include "documents/pictures/MediaServices.h"
#include "documents/pictures/PictureGeometry.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/pictures/PictureSurfaces.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "framework/saving/safeWrite.h"
#include "platform/core/SafeFile.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/ImageScale.h"
#include "platform/image/TiffCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Pictorion::pictures;

namespace {

constexpr int16_t kFileAlertKind = 4;
constexpr const char* kFileStrings = "FileStrings";
// ImportPictureFile chooses its alert by this code; any other non-zero status counts as an invalid
// picture.
constexpr int32_t kStatusNoImporter = -2003;
constexpr int32_t kStatusParam = -50;
// Above this side a picture's tile is a quarter of it.
constexpr int kLargeTileSide = 200;

// The alert of a file-strings text whose "$file$" stands for the name.
void reportFileAlert(const char* key, const fileSpec& file) {
    tString text;
    GetLocalizedString(text, kFileStrings, key);
    // When no localized text comes back, the key itself is shown.
    std::string message = text.cfString() ? text.cfString()->utf8() : std::string(key);
    char name[1024] = "";
    file.getName(name, sizeof name);
    const std::string placeholder = "$file$";
    // The search goes on behind the inserted name, so a file whose own name contains the
    // placeholder is not expanded again and the loop ends.
    for (size_t at = message.find(placeholder); at != std::string::npos;
         at = message.find(placeholder, at + std::strlen(name)))
        message.replace(at, placeholder.size(), name);
    VDriverRunAlertC(message.c_str(), kFileAlertKind, 0, nullptr, 1, 1);
}

// The picture of a file, or why there is none: -2003 when it cannot be
// opened or is of no known kind, -50 when its picture cannot be read. A
// JPEG is decoded straight at the least scale that still covers `need`;
// *ownWidth and *ownHeight receive the picture's own size.
int32_t readPicture(const fileSpec& file, plat::SurfaceRef* out, plat::JpegNeed need, int* ownWidth,
                    int* ownHeight) {
    std::vector<uint8_t> bytes;
    // An invalid file specification and a failed read give the same code, so the user sees one
    // alert for both.
    if (!file.isValid() ||
        plat::readWholeFile(file.path(), plat::kMaxImageFileBytes, &bytes) != plat::kStatusOK)
        return kStatusNoImporter;
    char name[1024] = "";
    file.getName(name, sizeof name);
    const plat::ImageKind kind = plat::imageKindOf(bytes, name);
    if (kind == plat::ImageKind::Unknown) return kStatusNoImporter;
    // Success without a surface counts as a failure too, so callers may use *out whenever the
    // status is 0.
    if (plat::decodeImage(bytes, kind, out, need, ownWidth, ownHeight) != plat::kStatusOK || !*out)
        return kStatusParam;
    return 0;
}

// Keeps a length within the 16-bit corners of a dcRect: 40000 becomes 32767. The lower end of 1
// matters as well, since ScaleRectToFit leaves an empty rectangle untouched.
int16_t side(int v) {
    return int16_t(std::clamp(v, 1, 32767));
}

// Draws the picture, whose own size is ownWidth x ownHeight (it may have
// been decoded smaller), into the world by the mode at `ratio` of that size
// (the preview's scale; 1 for imports) and answers where it went.
dcRect placePicture(const plat::Surface& picture, int ownWidth, int ownHeight, plat::Surface& world,
                    int16_t mode, bool scale, double ratio) {
    const int W = world.width(), H = world.height();
    const dcRect all{0, 0, side(W), side(H)};
    // Truncation could leave nothing of a thin picture: 3 pixels at a ratio of 0.25 give 0.75,
    // which is raised to 1.
    const int pw = std::max(1, int(ownWidth * ratio));
    const int ph = std::max(1, int(ownHeight * ratio));
    // A mode outside 5 to 8 is placed as a fit.
    if (mode < kPictureStretch || mode > kPictureTile) mode = kPictureFit;
    // Centring holds only while the picture fits on both sides. A 400 x 100 picture in a 200 x 200
    // world is fitted instead: it shrinks to 200 x 50 and ends up at top 75.
    if ((pw > W || ph > H) && mode == kPictureCenter) {
        mode = kPictureFit;
        scale = true;
    }
    dcRect r = all;
    switch (mode) {
    case kPictureFit:
        r = {0, 0, side(pw), side(ph)};
        // Only a picture that fits may grow; a larger one shrinks to fit.
        ScaleRectToFit(&r, all, !(scale && pw <= W && ph <= H));
        break;
    case kPictureCenter:
        r = {0, 0, side(pw), side(ph)};
        break;
    case kPictureTile: {
        // The tile is the picture, or a quarter of a large one (a side
        // under 8 then being 2), scaled like the rest.
        int tw = ownWidth, th = ownHeight;
        // One side above the limit quarters both: 300 x 20 becomes 75 x 5, and the 5 then becomes
        // 2. The whole picture is drawn into each tile, so this makes tiles smaller and does not
        // crop them.
        if (tw > kLargeTileSide || th > kLargeTileSide) {
            tw /= 4, th /= 4;
            if (tw < 8) tw = 2;
            if (th < 8) th = 2;
        }
        // The least side of 2 also keeps the loops below moving; a step of 0 would never reach the
        // world's edge. At a ratio of 0.5 the 75 x 2 tile becomes 37 x 2.
        tw = std::max(2, int(tw * ratio)), th = std::max(2, int(th * ratio));
        for (int y = 0; y < H; y += th)
            for (int x = 0; x < W; x += tw)
                plat::drawScaled(picture, world, {x, y, x + tw, y + th}, world.bounds());
        // The tiles are already drawn, so the single draw at the end must not follow.
        return all;
    }
    // Only the stretch mode comes here and keeps the whole world as its rectangle.
    default:
        break;
    }
    // Shrinking in ScaleRectToFit keeps the top-left corner, so the centring is done here. Growing
    // centres by itself, and this step then changes its place by no more than rounding.
    if (mode != kPictureStretch) {
        // Centred in the world.
        const int w = r.right - r.left, h = r.bottom - r.top;
        r = {int16_t((W - w) / 2), int16_t((H - h) / 2), int16_t((W - w) / 2 + w),
             int16_t((H - h) / 2 + h)};
    }
    plat::drawScaled(picture, world, rectToPlat(r), world.bounds());
    return r;
}

// The file layer's codes of the system failures the exporter reports as
// its own.
bool isReportedAsExportFailure(int32_t code) {
    // ExportPortToFile passes codes not listed here on unchanged.
    return code == fileErrDiskFull || code == fileErrAccess || code == fileErrWriteProtected ||
           code == fileErrNotPermitted || code == memErrNoMemory || code == fileErrBusy;
}

} // namespace

memObject* ImportPictureFile(const fileSpec& file, uint32_t* outSize, bool scale,
                             dcRect* natural, const dcRect& target, dcRect* placed, int16_t mode,
                             uint16_t backgroundPort, bool compress) {
    // Set first, so that every early NULL return leaves a size of 0. On success the caller owns
    // the returned handle.
    if (outSize) *outSize = 0;
    // Only the tiles need the picture's own detail; every other mode draws
    // it no larger than the target.
    const int W = target.right - target.left, H = target.bottom - target.top;
    // The decoded surface may be smaller than the picture, so the placing below goes by ownWidth
    // and ownHeight and not by the surface's size.
    const plat::JpegNeed need =
        mode == kPictureTile ? plat::JpegNeed{} : plat::JpegNeed{std::max(W, 1), std::max(H, 1)};
    plat::SurfaceRef picture;
    int ownWidth = 0, ownHeight = 0;
    const int32_t status = readPicture(file, &picture, need, &ownWidth, &ownHeight);
    // readPicture shows nothing itself; the alerts belong here, which lets ImportPictureFileAsJPEG
    // fail silently.
    if (status == kStatusNoImporter) {
        reportFileAlert("CantOpenFile_NoAccess", file);
        return nullptr;
    }
    if (status != 0) {
        reportFileAlert("CantImportFile_Invalid", file);
        return nullptr;
    }
    if (natural) *natural = {0, 0, int16_t(ownWidth), int16_t(ownHeight)};
    // A negative side is passed as 0, because its direct conversion to an unsigned type would give
    // an enormous size.
    plat::SurfaceRef world = plat::newImageSurface(uint64_t(std::max(W, 0)), uint64_t(std::max(H, 0)));
    if (!world) return nullptr;
    if (dcPort* background = dcPortAt(backgroundPort)) {
        // The world starts as the background port's target rectangle.
        if (plat::Surface* pixels = background->pixMap()) {
            // The target is in the port's own coordinates; toDevice and the world's dx and dy
            // carry it over to those of the pixel map.
            const dcRect from = background->toDevice(target);
            plat::copyBits(*pixels, *world,
                           {rectToPlat(from).offset(background->world()->dx(),
                                                    background->world()->dy()),
                            world->bounds()});
        }
    }
    const dcRect where = placePicture(*picture, ownWidth, ownHeight, *world, mode, scale, 1.0);
    // The world begins at 0, 0, so the target's corner is added: a picture drawn at top 75 for a
    // target whose top is 20 is reported at 95.
    if (placed)
        *placed = {int16_t(where.left + target.left), int16_t(where.top + target.top),
                   int16_t(where.right + target.left), int16_t(where.bottom + target.top)};
    // With `compress` the record holds PNG data, otherwise plain rows.
    return CompressPixMapToJPEG(*world, outSize,
                                compress ? kPictureLosslessQuality : kPictureRawQuality);
}

memObject* ImportPictureFileAsJPEG(const fileSpec& file, uint32_t* outSize, dcRect* bounds) {
    if (outSize) *outSize = 0;
    plat::SurfaceRef picture;
    if (readPicture(file, &picture, {}, nullptr, nullptr) != 0) return nullptr;
    // The empty need asks for no reduced decoding, so the surface's size serves as the picture's
    // bounds.
    if (bounds) *bounds = {0, 0, int16_t(picture->width()), int16_t(picture->height())};
    return CompressPixMapToJPEG(*picture, outSize, kPictureLosslessQuality);
}

int32_t ImportTIFFHandle(std::unique_ptr<plat::GraphicsPort>* world, memObject* handle) {
    if (!world || !handle) return kStatusParam;
    // The decoder reads the handle's bytes in place, so the lock lasts until it returns and is
    // released before the status is looked at.
    const auto* bytes = static_cast<const uint8_t*>(memLockHandle(handle));
    plat::SurfaceRef picture;
    const plat::Status status = plat::decodeTiff({bytes, memGetHandleSize(handle)}, &picture);
    memUnlockHandle(handle);
    if (status != plat::kStatusOK) return kStatusNoImporter;
    // A world is made only after the data has been decoded, so unreadable data leaves *world
    // empty. A world that is already there keeps its size, and the picture is drawn unscaled from
    // its top-left corner.
    if (!*world) {
        *world = plat::GraphicsPort::createOffscreen(picture->width(), picture->height(), 32);
        if (!*world) return plat::kStatusMemory;
    }
    plat::GraphicsPort& port = **world;
    plat::copyBits(*picture, port.surface(),
                   {picture->bounds(), {port.area().left, port.area().top,
                                        port.area().left + picture->width(),
                                        port.area().top + picture->height()}});
    return 0;
}

int32_t ExportGWorldToTIFFHandle(const plat::GraphicsPort* world, memObject** handle) {
    if (!world || !handle) return kStatusParam;
    const plat::Rect area = world->area();
    // The copy starts at 0, 0 and has 32 bits whatever the world's origin and depth are.
    plat::SurfaceRef pixels = plat::Surface::create(area.width(), area.height(), 32);
    if (!pixels) return plat::kStatusMemory;
    plat::copyBits(world->surface(), *pixels, {area, pixels->bounds()});
    std::vector<uint8_t> tiff;
    // Encoding comes before the handle is touched: when it fails, *handle is still what the caller
    // passed.
    if (const plat::Status s = plat::encodeTiff(*pixels, &tiff)) return s;
    // Remembers who made the handle. Only one made here is freed on failure; the caller's own
    // stays with the caller.
    const bool fresh = !*handle;
    if (fresh) *handle = memAllocHandle(uint32_t(tiff.size()));
    if (!*handle || memSetHandleSize(*handle, uint32_t(tiff.size())) != 0) {
        if (fresh && *handle) memFreeHandle(*handle), *handle = nullptr;
        return plat::kStatusMemory;
    }
    // The pointer is taken after the resize, since resizing may move the block.
    std::memcpy(memDerefHandle(*handle), tiff.data(), tiff.size());
    return 0;
}

int32_t ExportPortToFile(uint16_t port, const dcRect& source, const dcRect& destination,
                         const fileSpec& file, uint32_t format) {
    // The arguments, the format and the destination are checked in this order before any pixel is
    // copied, and the first failure decides the code.
    if (!dcPortAt(port) || !file.isValid()) return kExportNoArguments;
    const struct {
        uint32_t code;
        plat::ImageKind kind;
    } kFormats[] = {
        {kExportJPEG, plat::ImageKind::Jpeg}, {kExportBMP, plat::ImageKind::Bmp},
        {kExportGIF, plat::ImageKind::Gif},   {kExportPNG, plat::ImageKind::Png},
        {kExportTIFF, plat::ImageKind::Tiff}, {kExportPICT, plat::ImageKind::Pict},
    };
    const auto* found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [&](const auto& f) { return f.code == format; });
    if (found == std::end(kFormats)) return kExportUnknownFormat;
    if (exportCheckOutputFile(file) != 0) return kExportFailed;
    const int16_t w = int16_t(destination.right - destination.left);
    const int16_t h = int16_t(destination.bottom - destination.top);
    // An empty or reversed destination gets no scratch port and so ends as a failed export.
    const uint16_t scratch = w > 0 && h > 0 ? NewOffscreenPort(w, h, 32, nullptr, 0) : 0;
    if (!scratch) return kExportFailed;
    std::vector<uint8_t> bytes;
    int32_t result = dcCopyBitsScaled(scratch, port, {0, 0, w, h}, source, 0, 0);
    if (result == 0) {
        constexpr int kHighestJpegQuality = 100; // quality 1,024
        // The picture is encoded completely in memory, so a failure here happens before the file
        // is written.
        result = plat::encodeImage(*dcPortAt(scratch)->pixMap(), found->kind,
                                   kHighestJpegQuality, &bytes) == plat::kStatusOK
                     ? 0
                     : kExportFailed;
    } else {
        result = kExportFailed;
    }
    // Unlocks until dcUnlockPort reports a non-zero code, so no lock is left when the port is
    // disposed of.
    while (dcUnlockPort(scratch) == 0) {
    }
    dcDisposePort(scratch);
    if (result != 0) return result;
    // Only the encoded bytes are needed from here on; the scratch port is gone on the failing path
    // as well.
    result = WriteBytesSafely(file.path(), bytes.data(), bytes.size(), 0);
    return isReportedAsExportFailure(result) ? kExportFailed : result;
}

int32_t PlaceImageRecord(memObject* record, uint16_t windowPort, const dcRect& pictureRect,
                         const dcRect& target, const dcRect& windowRect, int16_t mode,
                         memObject* background) {
    if (!dcPortAt(windowPort)) return kStatusParam;
    const uint16_t previous = dcGetPort();
    int32_t result = 0;
    if (!record) {
        // dcSetPort answers the previous port, or a negative number on failure, with the reason
        // left in dcGetLastError.
        const int32_t was = dcSetPort(windowPort);
        result = was < 0 ? dcGetLastError() : dcFillRect(target, dcColorWhite, 0);
    } else {
        const int W = target.right - target.left, H = target.bottom - target.top;
        plat::SurfaceRef scratch = plat::newImageSurface(uint64_t(std::max(W, 0)),
                                                         uint64_t(std::max(H, 0)));
        plat::SurfaceRef picture = surfaceOfHandle(record);
        // The window's port is selected only when the scratch picture is finished, so the early
        // returns from here on skip the switch back at the end.
        if (!scratch || !picture) return kStatusParam;
        // White, or the background decoded and stretched over it.
        for (int y = 0; y < H; ++y)
            std::memset(scratch->row(y), 0xFF, size_t(W) * 4);
        // A null background gives a null surface, and the white stays.
        if (plat::SurfaceRef back = surfaceOfHandle(background))
            plat::drawScaled(*back, *scratch, scratch->bounds(), scratch->bounds());
        // The picture at its stated size, scaled as the target is to the window.
        const int windowWidth = windowRect.right - windowRect.left;
        // The widths alone decide the ratio for both axes: a target 100 wide for a window 400 wide
        // gives 0.25, and a centred picture 200 wide is drawn 50 wide. An empty window gives 1.
        const double ratio = windowWidth > 0 ? double(W) / windowWidth : 1.0;
        plat::SurfaceRef sized = picture;
        const int pw = pictureRect.right - pictureRect.left;
        const int ph = pictureRect.bottom - pictureRect.top;
        // The modes judge a picture by its stated size, which may differ from the record's, so it
        // is redrawn at that size first. An empty pictureRect keeps the record's own size.
        if (pw > 0 && ph > 0 && (pw != picture->width() || ph != picture->height())) {
            sized = plat::newImageSurface(uint64_t(pw), uint64_t(ph));
            if (!sized) return kStatusParam;
            plat::drawScaled(*picture, *sized, sized->bounds(), sized->bounds(), {false, false, false});
        }
        // Scaling is always allowed here, so a fitted preview may also grow.
        placePicture(*sized, sized->width(), sized->height(), *scratch, mode, true, ratio);
        memObject* drawn = rawRecordOf(*scratch);
        if (!drawn) return kStatusParam;
        const int32_t was = dcSetPort(windowPort);
        result = was < 0 ? dcGetLastError()
                         : dcDrawBitmapInRect(memLockHandle(drawn), target, 0, 0);
        memUnlockHandle(drawn);
        memFreeHandle(drawn);
    }
    // Also reached when selecting the port or drawing failed.
    dcSetPort(previous);
    return result;
}
