#pragma once
// The resources of one item of an art library: its data under the library's
// content type, its companion (the thumbnail 'tTHM', or the text 'tATX' of a
// text item), the thumbnail made for it, and the item drawn into a port.

#include "archive/objects/RQVKFile.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace Pictorion {

// Sides of a library thumbnail.
constexpr int16_t kLibraryThumbnailSide = 48;
// The standard picture of a sound item: 'tBMP' of the open archives.
constexpr uint16_t kSoundThumbnailId = 31501;

// How DrawLibraryItem places a bitmap in the port.
enum : int16_t {
    kLibraryDrawFit = 0,     // scaled to fit, proportions kept, centred
    kLibraryDrawStretch = 1, // over the whole port, transparent
    kLibraryDrawNatural = 2, // at its own size, centred where it is smaller
};

// Writes the item's data under its type and id and, when given, the
// companion its type has (the thumbnail of Flash, sound, frame and bitmap
// items, the text of text items). 0 or the archive's failure.
int32_t WriteLibraryItem(RQVKFile& library, uint32_t type, uint16_t id, const void* data,
                         uint32_t size, memObject* thumbnail, memObject* text);
// Removes the item's data, 'tTHM' and 'tATX' resources of the id and writes
// the archive; 0 or the first failure.
int32_t RemoveLibraryItem(RQVKFile& library, uint32_t type, uint16_t id);

// A 48 x 48 thumbnail for an item: frame, moveable bitmap, Flash and bitmap
// items from the port's rectangle as a JPEG image record (32 bits); sounds
// the standard sound picture; none for stamps and other types. *outSize
// receives its size.
memObject* MakeLibraryThumbnail(uint32_t type, uint16_t port, const dcRect& source,
                                uint32_t* outSize);

// Erases the current port and draws the item's data into it: bitmaps by the
// mode (an image record decoded first), Flash and 3D animations at the
// frame into the rectangle.
int32_t DrawLibraryItem(memObject* data, uint32_t size, uint32_t type, const dcRect& r,
                        int32_t frame, int16_t mode);

} // namespace Pictorion
