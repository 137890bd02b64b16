#include "documents/pages/CompositeParts.h"

#include "framework/bitmaps/bmRecord.h"

namespace Pictorion {

bool ReadPlacementList(const uint8_t* script, uint32_t size, std::vector<dcPoint>* entries) {
    bool found = false;
    if (!script) return false;
    uint32_t at = kScriptFirstRecord;
    while (at + 2 <= size) {
        const uint8_t kind = script[at];
        const uint8_t length = script[at + 1];
        if (kind == 0 || length == 0) break;
        const uint32_t taken = kind == kPlacementListKind ? 2u + 6u * length : length;
        if (taken > size - at) break;
        if (kind == kPlacementListKind) {
            found = true;
            if (entries) {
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
    const uint32_t room = size >= 8 ? (size - 8) / 4 : 0;
    return uint16_t(stored < room ? stored : room);
}

PartFit LocateCompositePart(const uint8_t* parts, uint32_t size, uint16_t k, CompositePart* out) {
    const uint16_t count = CompositePartCount(parts, size);
    if (k < 1 || k > count) return PartFit::Skip;
    const uint32_t start = bmRead32(parts + 4 + 4 * uint32_t(k));
    const uint32_t end = k < count ? bmRead32(parts + 4 + 4 * (uint32_t(k) + 1)) : size;
    if (end == start) return PartFit::Empty;
    if (start > size || end > size || end < start || end - start < bmHeaderSize)
        return PartFit::Skip;
    if (out) {
        out->offset = start;
        out->size = end - start;
        out->width = bmRead16(parts + start);
        out->height = bmRead16(parts + start + 2);
    }
    return PartFit::Fits;
}

} // namespace Pictorion
