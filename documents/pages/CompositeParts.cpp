/*
 * Turns the raw bytes of the two composite resources into points and byte ranges, without copying
 * any bitmap data. The script walk and the part lookup do not depend on each other, and both test
 * an offset against the size before reading through it. LocateCompositePart takes its upper limit
 * for k from CompositePartCount, so a loop from 1 to that count asks only for table entries that
 * can be read.
 */
#include "documents/pages/CompositeParts.h"

#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"

namespace Pictorion {

bool ReadPlacementList(const uint8_t* script, uint32_t size, std::vector<dcPoint>* entries) {
    bool found = false;
    if (!script) return false;
    uint32_t at = kScriptFirstRecord;
    while (at + 2 <= size) {
        const uint8_t kind = script[at];
        const uint8_t length = script[at + 1];
        // Kinds other than the list advance by their length byte alone, so a 0 there would keep
        // the walk on the same record forever.
        if (kind == 0 || length == 0) break;
        // A list with length byte 2 takes 14 bytes, its points at record offsets 4 and 10.
        const uint32_t taken = kind == kPlacementListKind ? 2u + 6u * length : length;
        if (taken > size - at) break;
        if (kind == kPlacementListKind) {
            found = true;
            if (entries) {
                // Dropping the earlier points lets the last list win; without any list the
                // caller's vector stays as it was.
                entries->clear();
                for (uint32_t i = 0; i < length; ++i) {
                    const uint8_t* entry = script + at + 2 + 6 * i;
                    entries->push_back(
                        {int16_t(bmRead16(entry + 2)), int16_t(bmRead16(entry + 4))});
                }
            }
        }
        at += taken;
    }
    return found;
}

uint16_t CompositePartCount(const uint8_t* parts, uint32_t size) {
    if (!parts || size < 2) return 0;
    const uint32_t stored = bmRead16(parts);
    // Entry k ends at byte 8 + 4k: 20 bytes have room for 3 entries, so a stored count of 5
    // becomes 3.
    const uint32_t room = size >= 8 ? (size - 8) / 4 : 0;
    return uint16_t(stored < room ? stored : room);
}

// A part's bytes run to where the next part starts when that lies after it
// inside the resource, else to the resource's end; its record must fit in
// them with its own size (the offsets need not increase).
PartFit LocateCompositePart(const uint8_t* parts, uint32_t size, uint16_t k, CompositePart* out) {
    const uint16_t count = CompositePartCount(parts, size);
    if (k < 1 || k > count) return PartFit::Skip;
    const uint32_t start = bmRead32(parts + 4 + 4 * uint32_t(k));
    const bool hasNext = k < count;
    const uint32_t next = hasNext ? bmRead32(parts + 4 + 4 * (uint32_t(k) + 1)) : size;
    // Tested before the range check, so equal offsets end the composite even when they lie outside
    // the resource.
    if (hasNext && next == start) return PartFit::Empty;
    if (start > size || size - start < bmHeaderSize) return PartFit::Skip;
    // With size 1000 and start 400, a next of 700 leaves 300 bytes, while a next of 300 leaves
    // 600.
    const uint32_t end = next > start && next <= size ? next : size;
    const uint32_t available = end - start;
    const uint8_t* record = parts + start;
    const bool packed = bmCompression(bmReadHeader(record).format) != bmCompressNone;
    if (packed && available < bmComponentDataOffset) return PartFit::Skip;
    const uint32_t own = bmGetDataSize(record);
    if (own < bmHeaderSize || own > available) return PartFit::Skip;
    if (out) {
        out->offset = start;
        // The whole range up to the end, which can be longer than the record's own size.
        out->size = available;
        out->width = bmRead16(record);
        out->height = bmRead16(record + 2);
    }
    return PartFit::Fits;
}

} // namespace Pictorion
