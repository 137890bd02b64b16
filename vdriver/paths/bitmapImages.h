#pragma once
// Bitmap records turned into images, as the export's frame renderer asks
// of the users and content layer: splitting a record that carries an
// appended second record, decoding a record (a "jpeg" one included) into a
// drawing port, and an immutable image of a port's pixels. The built-in
// forms work over the bitmap layer; the application may install its own
// and tests install doubles.

#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

// The bitmap layer's attachment bit and tag: another record follows the
// record's own data as "tBMP", a big-endian 32-bit length and that record.
constexpr uint16_t kBitmapAppendedFlag = bmAttachedFlag;
constexpr uint32_t kAppendedTag = bmAttachedTag;

constexpr int32_t kBitmapBadArgument = -50;
constexpr int32_t kBitmapUnusable = 10851;
constexpr int32_t kBitmapNoMemory = 10103;

class RBitmapImageServices {
  public:
    virtual ~RBitmapImageServices() = default;
    // New handles from a bitmap handle: with `plain` a copy of the whole
    // handle in *first; otherwise the record's own part, the appended flag
    // cleared, in *first (10851 when its size is unknown) and the appended
    // record in *second (null when there is none). Either output may be
    // null; -50 when both are. On failure both outputs are null.
    virtual int32_t CopyBitmapHandle(memObject* bitmap, memObject** first, memObject** second,
                                     bool plain);
    // Decodes the record (unpacked, a "jpeg" component record decoded) and
    // draws it scaled into the rectangle of the port. 0, -50 for no record
    // or port, 10851 for a record that cannot be decoded, or the drawing's
    // code.
    virtual int32_t DecodeImageRecord(memObject* record, uint16_t port, const dcRect& r);
    // A copy of a 32-bit port's pixels as an image, premultiplied; null
    // for another depth or an unknown port.
    virtual std::shared_ptr<const dcImage> CreateCGImageFromPort(uint16_t port);
};

// The installed services (null: the built-in ones); answers the previous.
RBitmapImageServices* SetBitmapImageServices(RBitmapImageServices* services);
RBitmapImageServices& GetBitmapImageServices();

} // namespace Pictorion
