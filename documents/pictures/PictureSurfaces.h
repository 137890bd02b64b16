#pragma once
// Inside the picture records: bitmap records to and from 32-bit surfaces.

#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "platform/gfx/Surface.h"

#include <cstdint>

namespace Pictorion::pictures {

// Any bitmap record (raw, packed or an image record) as a 32-bit
// premultiplied surface; NULL when it cannot be decoded.
plat::SurfaceRef surfaceOfRecord(const void* record, uint32_t size);
plat::SurfaceRef surfaceOfHandle(memObject* handle);
// A raw record of the surface's pixels: 32-bit premultiplied (flagged so),
// 16-bit with bit 15 set (opaque), 8 and 1-bit as they are.
memObject* rawRecordOf(const plat::Surface& s);

// DecodeImageRecordToPort with its status: 0, -50 for no record, an empty
// destination or an unknown port, 10851 for a record that cannot be
// decoded, 10103 without memory, or the drawing's code. *result receives
// the record made without a port (NULL may be passed with a port).
int32_t decodeToPort(const void* record, uint32_t size, uint16_t port, const dcRect& destination,
                     const dcRect& source, memObject** result);

// The source rectangle of a port drawn into the destination rectangle of
// another as the lossless record made of that rectangle draws (over what is
// there), without compressing and decoding it in between: 0, -50 for a
// missing port or an empty source, 10103 without memory, or the drawing's
// code.
int32_t drawPortOver(uint16_t from, const dcRect& source, uint16_t port, const dcRect& destination);

} // namespace Pictorion::pictures
