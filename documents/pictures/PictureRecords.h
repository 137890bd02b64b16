#pragma once
// Image records: bitmap records whose body is a compressed picture ("jpeg"
// or "png" after the record's 24-byte header), made from pixel maps and
// ports and decoded into ports and images; records carrying an attached
// second record; and pictures composed of two records.
//
// Image record header (big-endian): width, height, row bytes of the
// uncompressed picture (width x bytes a pixel, rounded up to 4), the format
// word 0x0F00 | depth code (2 for 8 bits, 4 for 24 or 32, 3 otherwise), the
// codec name (8 bytes, NUL-padded), the uncompressed size, the compressed
// size; then the compressed data.

#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>

// Qualities: -1 makes a raw record; 1,024 (the highest) is lossless and
// makes a "png" record; lower qualities make "jpeg" records, mapped
// linearly onto libjpeg's 1 to 100 (512 gives 50).
constexpr int32_t kPictureRawQuality = -1;
constexpr int32_t kPictureLosslessQuality = 1024;
constexpr int32_t kPictureNormalQuality = 512;

// A new handle: with quality -1 a raw bitmap record of the pixels (16-bit
// pixels carry bit 15, opaque); otherwise an image record. *outSize (when
// given) receives the handle's size. NULL when there is no memory or the
// picture cannot be encoded (sides of 1..32767, row bytes within 16 bits).
memObject* CompressPixMapToJPEG(const plat::Surface& pixels, uint32_t* outSize, int32_t quality);
// The source rectangle of a port drawn into a scratch port of the target's
// size and depth (16 or 32), then compressed; quality 0 means 1,024.
memObject* CompressPortToJPEG(uint16_t port, const dcRect& source, const dcRect& target,
                              uint32_t* outSize, int32_t quality, uint16_t depth);
// A raw record made into an image record at quality 1,024; NULL for a
// compressed record (and for anything that is not a record).
memObject* RecompressBitmapAsJPEG(memObject* handle);

// Decodes an image record ("jpeg" or "png", in any case) or draws any other
// bitmap record (transparent mode) into the destination rectangle of the
// port, taking the source rectangle of the picture (empty: all of it).
// With a port, NULL is answered; without (port 0), a new 32-bit port of the
// destination's size receives the picture and its pixels come back as a
// raw 32-bit record, or as an image record of quality 1,024 for a "png"
// record. NULL on failure. `size` bounds what is read of the record.
memObject* DecodeImageRecordToPort(const void* record, uint32_t size, uint16_t port,
                                   const dcRect& destination, const dcRect& source);
// The whole record into the rectangle.
memObject* DecodeImageRecord(const void* record, uint32_t size, uint16_t port, const dcRect& r);
memObject* DecodeImageHandle(memObject* handle, uint16_t port, const dcRect& r);

// A 32-bit premultiplied image of any record (decoded first when
// compressed); with `keep` the handle is the image's to free, and is freed.
// NULL for a record that cannot be decoded.
std::shared_ptr<const dcImage> CreateCGImageFromImageRecord(memObject* handle, bool keep);

// ---- attached records ----

// True when the attachment bit is set and "tBMP" follows the first
// record's data inside the handle.
bool HasAttachedBitmap(memObject* handle);
// The first record in *first: the whole handle with `copyRaw`, else the
// first record alone with the attachment bit cleared (10851 when its size
// cannot be computed); the attached record in *attached when present. -50
// when neither output is asked for; on failure both outputs are NULL.
int32_t CopyBitmapHandle(memObject* handle, memObject** first, memObject** attached,
                         bool copyRaw);
// A new handle: the first record with the attachment bit set, "tBMP", the
// second record's size and the second record. NULL when either size cannot
// be computed.
memObject* AttachBitmap(memObject* first, memObject* second);

// ---- composed pictures ----

struct ImageFlips {
    bool horizontal = false;
    bool vertical = false;
};
// A raw 32-bit record of the first record's size: the first drawn whole,
// the second over it in the rectangle, flipped as asked.
memObject* ComposeFlippedImages(memObject* first, memObject* second, const dcRect& r,
                                ImageFlips flips);
// The first record's pixels where the two differ by more than the threshold
// (a fraction of 255; negative means 0.013), the rest transparent, as a raw
// 32-bit record of the size they share.
memObject* DifferenceImage(memObject* first, memObject* second, double threshold);
