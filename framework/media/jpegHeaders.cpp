#include "framework/media/jpegHeaders.h"

#include "platform/gfx/Transfer.h"
#include "platform/image/JpegDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

constexpr uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kDQT = 0xDB, kSOF0 = 0xC0;
constexpr uint8_t kAPP0 = 0xE0;
constexpr uint16_t kJFIFMinVersion = 0x0100;
// An APP0 segment of this many bytes or fewer has no identifier to read.
constexpr uint16_t kShortAppSegment = 15;
constexpr uint32_t kIdentifierSize = 5;

bool isFrameHeader(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers without a segment: start and end of image, restarts, TEM.
bool isStandalone(uint8_t code) {
    return code == kSOI || code == kEOI || (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

// Skips the segment whose length word is at the position.
bool skipSegment(JPEGReader& r) {
    uint16_t length = 0;
    return r.read16(&length) && length >= 2 && r.skip(length - 2u);
}

// The next marker, stepping over the segments of the markers that have
// one; the position of the marker's 0xFF goes to *at.
bool nextSegmentMarker(JPEGReader& r, uint8_t* code, uint32_t* at) {
    if (!r.nextMarker(code)) return false;
    *at = r.position - 2;
    if (isStandalone(*code)) return true;
    JPEGReader segment = r;
    if (skipSegment(segment)) r.position = segment.position;
    return true;
}

// Position of the first marker of the code from the start, -1 for none.
int64_t findMarker(const uint8_t* data, uint32_t length, uint8_t wanted) {
    JPEGReader r{data, 0, length};
    uint8_t code = 0;
    uint32_t at = 0;
    while (nextSegmentMarker(r, &code, &at))
        if (code == wanted) return at;
    return -1;
}

int32_t fixedFromDensity(int64_t numerator, int64_t denominator) {
    int64_t v = numerator * 65536 / denominator;
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// Resolution of a JFIF density: dots per inch as they are, aspect ratios at
// 72 dpi, dots per centimetre times 2.54.
int32_t jfifResolution(uint8_t unit, uint16_t density) {
    switch (unit) {
    case 0:
        return fixedFromDensity(72 * int64_t(density), 1);
    case 2:
        return fixedFromDensity(254 * int64_t(density), 100);
    default:
        return fixedFromDensity(density, 1);
    }
}

int32_t readFrameHeader(JPEGReader& r, ImageDescription* d, plat::Rect* bounds) {
    uint16_t length = 0, height = 0, width = 0;
    uint8_t precision = 0, components = 0;
    if (!r.read16(&length) || !r.read8(&precision) || !r.read16(&height) || !r.read16(&width))
        return kJPEGErrParam;
    if (height == 0 || width == 0) return 0; // nothing to describe yet
    if (height > INT16_MAX || width > INT16_MAX || !r.read8(&components)) return kJPEGErrParam;
    static const char kName[] = "Photo - JPEG";
    d->idSize = kImageDescriptionSize;
    d->cType = kCodecJPEG;
    d->dataRefIndex = 0;
    d->revisionLevel = 0;
    d->vendor = 0;
    d->temporalQuality = 0;
    d->spatialQuality = kQualityNormal;
    d->width = int16_t(width);
    d->height = int16_t(height);
    d->frameCount = 1;
    std::memset(d->name, 0, sizeof d->name);
    d->name[0] = sizeof kName - 1;
    std::memcpy(d->name + 1, kName, sizeof kName - 1);
    d->clutID = -1;
    if (components == 1)
        d->depth = kDepthGrey8;
    else if (components == 3 || components == 4)
        d->depth = 32;
    else
        return kJPEGErrParam;
    if (bounds) *bounds = {0, 0, width, height};
    return 0;
}

// An application segment. JFIF gives the version and resolutions; JFXX
// starts a thumbnail, whose markers are then read in place, as are those
// behind any other long APP0 identifier.
int32_t readAppSegment(JPEGReader& r, uint8_t code, ImageDescription* d, bool* thumbnail) {
    uint32_t start = r.position;
    uint16_t length = 0;
    if (!r.read16(&length) || length < 2) return kJPEGErrParam;
    auto skipWhole = [&] {
        r.position = start;
        return skipSegment(r) ? 0 : kJPEGErrParam;
    };
    if (code != kAPP0 || length <= kShortAppSegment) return skipWhole();
    if (r.length - r.position < kIdentifierSize) return kJPEGErrParam;
    const uint8_t* id = r.data + r.position;
    r.position += kIdentifierSize;
    if (std::memcmp(id, "JFIF", 4) == 0) {
        uint16_t version = 0, xDensity = 0, yDensity = 0;
        uint8_t unit = 0;
        if (!r.read16(&version) || version < kJFIFMinVersion) return kJPEGErrParam;
        if (!r.read8(&unit) || !r.read16(&xDensity) || !r.read16(&yDensity)) return kJPEGErrParam;
        d->version = int16_t(version);
        d->hRes = jfifResolution(unit, xDensity);
        d->vRes = jfifResolution(unit, yDensity);
        return skipWhole();
    }
    if (std::memcmp(id, "JFXX", 4) == 0) {
        uint8_t extension = 0;
        if (!r.read8(&extension)) return kJPEGErrParam;
        if (extension != 0x10 && extension != 0x11 && extension != 0x13) return kJPEGErrParam;
        *thumbnail = true;
    }
    return 0;
}

} // namespace

bool JPEGReader::read8(uint8_t* out) {
    if (!data || position >= length) return false;
    *out = data[position++];
    return true;
}

bool JPEGReader::read16(uint16_t* out) {
    if (!data || length < 2 || position > length - 2) return false;
    *out = uint16_t(data[position] << 8 | data[position + 1]);
    position += 2;
    return true;
}

bool JPEGReader::skip(uint32_t count) {
    if (position > length || count > length - position) return false;
    position += count;
    return true;
}

bool JPEGReader::nextMarker(uint8_t* code) {
    if (!data) return false;
    while (position < length) {
        if (data[position++] != 0xFF) continue;
        while (position < length && data[position] == 0xFF)
            ++position;
        if (position >= length) return false;
        uint8_t c = data[position++];
        if (c == 0) continue; // a stuffed 0xFF
        *code = c;
        return true;
    }
    return false;
}

// The markers one after the other: the first frame header outside a
// thumbnail describes the picture; tables and comments are skipped; a start
// of scan is read through its component list and the search goes on; an
// end of image ends a thumbnail.
int32_t ReadJPEGDescription(JPEGReader& r, ImageDescription* d, plat::Rect* bounds) {
    if (!d || !r.data) return kJPEGErrParam;
    d->dataSize = int32_t(r.length);
    bool thumbnail = false;
    uint8_t code = 0;
    while (r.nextMarker(&code)) {
        if (isFrameHeader(code)) {
            if (!thumbnail) return readFrameHeader(r, d, bounds);
            if (!skipSegment(r)) return kJPEGErrParam;
            continue;
        }
        if (code == 0xC4 || code == 0xCC || code == kDQT || code == 0xFE) {
            if (!skipSegment(r)) return kJPEGErrParam;
        } else if (code == kEOI) {
            thumbnail = false;
        } else if (code == kSOS) {
            uint16_t length = 0, word = 0;
            uint8_t count = 0;
            if (!r.read16(&length) || !r.read8(&count)) return kJPEGErrParam;
            for (uint8_t i = 0; i < count; ++i)
                if (!r.read16(&word)) return kJPEGErrParam;
        } else if (code >= 0xE0 && code <= 0xEF) {
            if (int32_t status = readAppSegment(r, code, d, &thumbnail)) return status;
        }
    }
    return kJPEGErrParam;
}

uint32_t FindJPEGEnd(const JPEGReader& reader) {
    JPEGReader r = reader;
    uint8_t code = 0;
    uint32_t at = 0;
    while (nextSegmentMarker(r, &code, &at))
        if (code == kEOI) return r.position;
    return 0;
}

void FindJPEGTablesAndFrame(const uint8_t* data, uint32_t length, int64_t* tables, int64_t* frame) {
    if (tables) *tables = findMarker(data, length, kDQT);
    if (frame) *frame = findMarker(data, length, kSOF0);
}

uint8_t* MergeJPEGTables(const uint8_t* tables, uint32_t tablesLength, const uint8_t* image,
                         uint32_t imageLength, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    if (!tables || !image || tablesLength < 4 || tables[0] != 0xFF || tables[1] != kSOI)
        return nullptr;
    uint32_t tablesEnd = FindJPEGEnd(JPEGReader{tables, 0, tablesLength});
    int64_t frame = findMarker(image, imageLength, kSOF0);
    if (tablesEnd < 4 || frame < 0) return nullptr;
    uint32_t imageEnd = FindJPEGEnd(JPEGReader{image, uint32_t(frame), imageLength});
    if (imageEnd == 0) imageEnd = imageLength;
    uint32_t middle = tablesEnd - 4; // without the start and end markers
    uint64_t total = uint64_t(frame) + middle + (imageEnd - uint64_t(frame));
    auto* out = static_cast<uint8_t*>(std::malloc(size_t(total)));
    if (!out) return nullptr;
    std::memcpy(out, image, size_t(frame));
    std::memcpy(out + frame, tables + 2, middle);
    std::memcpy(out + frame + middle, image + frame, size_t(imageEnd - frame));
    if (outLength) *outLength = uint32_t(total);
    return out;
}

int32_t DecompressJPEGToGWorld(const uint8_t* data, plat::GraphicsPort* world, uint32_t length,
                               const plat::Rect& destination, const plat::Rect& source) {
    if (!world || !data) return kJPEGErrParam;
    ImageDescription description;
    JPEGReader reader{data, 0, length};
    plat::Rect picture;
    if (int32_t status = ReadJPEGDescription(reader, &description, &picture)) return status;
    if (source.empty() || destination.empty()) return kJPEGErrParam;
    plat::SurfaceRef decoded;
    if (plat::decodeJpeg(std::span<const uint8_t>(data, length), &decoded) != plat::kStatusOK)
        return kJPEGErrParam;
    // The source rectangle, moved to the origin, maps onto the destination;
    // the whole picture is drawn through that mapping.
    auto scale = [](int v, int to, int from) { return int(int64_t(v) * to / from); };
    plat::Rect mapped{
        destination.left, destination.top,
        destination.left + scale(decoded->width(), destination.width(), source.width()),
        destination.top + scale(decoded->height(), destination.height(), source.height())};
    plat::Region drawable = world->drawable();
    plat::CopyRequest request;
    request.srcRect = decoded->bounds();
    request.dstRect = mapped.offset(world->dx(), world->dy());
    request.mask = &drawable;
    plat::copyBits(*decoded, world->surface(), request);
    return 0;
}

int32_t DecompressJPEG(const uint8_t* data, plat::GraphicsPort* world, uint32_t length,
                       const plat::Rect& destination) {
    return DecompressJPEGToGWorld(data, world, length, destination, destination);
}
