/*
 * Steps through image scripts record by record, and reads or rewrites their frame entries in
 * place. The walker hands each record to a callback with a pointer into the script itself, so a
 * change made through vdSetFrameEntry lands in the script's own bytes. Lookups by image id go
 * through vdFindRange to a pool index, then vdPoolScript to the bytes.
 */
#include "vdriver/vdScriptRecords.h"

#include "framework/bitmaps/bmRecord.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace {
constexpr uint32_t kFrameEntrySize = 6;
constexpr uint16_t kFrameIdMask = 0x0FFF;
} // namespace

bool vdWalkScriptRecords(uint8_t* script, uint32_t size,
                         const std::function<bool(vdScriptRecord&)>& visit) {
    if (!script || size < kvoFirstRecord) return false;
    uint32_t pos = kvoFirstRecord;
    while (pos + 2 <= size) {
        vdScriptRecord record;
        record.op = script[pos];
        record.data = script + pos;
        if (record.op == kvoOpEnd) return true;
        if (record.op == kvoOpFrames) {
            record.entries = script[pos + 1];
            // A count of 3 gives 2 + 6 * 3 = 20 bytes; a count of 0 still gives 2, so the walk
            // moves on.
            record.size = 2 + kFrameEntrySize * record.entries;
        } else {
            record.size = script[pos + 1];
            if (record.size < 2) return false;
        }
        // The loop condition keeps pos below size, so this subtraction cannot wrap, as pos +
        // record.size might.
        if (record.size > size - pos) return false;
        if (!visit(record)) return true;
        pos += record.size;
    }
    return false;
}

void vdSetFrameEntry(vdScriptRecord& record, int n, int16_t frame, const int16_t* x,
                     const int16_t* y) {
    if (record.op != kvoOpFrames || n < 0 || n >= record.entries) return;
    uint8_t* entry = record.data + 2 + kFrameEntrySize * n;
    const uint16_t word = bmRead16(entry);
    // With word 0x3005 and frame 0x0012 this stores 0x3012.
    bmWrite16(entry, uint16_t((word & ~kFrameIdMask) | (uint16_t(frame) & kFrameIdMask)));
    if (x) bmWrite16(entry + 2, uint16_t(*x));
    if (y) bmWrite16(entry + 4, uint16_t(*y));
}

uint8_t* vdScriptAfterBase(int16_t baseImage, int16_t image, uint32_t* size) {
    if (size) *size = 0;
    int16_t basePool = -1, pool = -1;
    const int16_t range = vdFindRange(baseImage, &basePool, nullptr);
    if (range < 0 || image < baseImage) return nullptr;
    // The image must lie in the base's range for the offset to name it.
    if (vdFindRange(image, &pool, nullptr) != range) return nullptr;
    // The pool index must advance in step with the id: with the base at 40, base + 3 must sit at
    // 43.
    if (pool != basePool + (image - baseImage)) return nullptr;
    uint32_t scriptSize = 0;
    uint8_t* script = vdPoolScript(pool, &scriptSize);
    if (!script || scriptSize < kvdScriptHeaderSize) return nullptr;
    if (size) *size = scriptSize;
    return script;
}

std::vector<int16_t> vdScriptFrameIds(const uint8_t* script, uint32_t size) {
    std::vector<int16_t> ids;
    // The walk only reads; records past the frame record are not needed.
    vdWalkScriptRecords(const_cast<uint8_t*>(script), size, [&](vdScriptRecord& r) {
        if (r.op != kvoOpFrames) return true;
        for (uint32_t k = 0; k < r.entries; ++k)
            ids.push_back(int16_t(bmRead16(r.data + 2 + kFrameEntrySize * k) & kFrameIdMask));
        // Stops the walk, so later frame records add nothing.
        return false;
    });
    return ids;
}

std::vector<int16_t> vdImageFrameIds(int16_t imageId) {
    int16_t pool = -1;
    if (vdFindRange(imageId, &pool, nullptr) < 0) return {};
    uint32_t size = 0;
    const uint8_t* script = vdPoolScript(pool, &size);
    // A null script yields an empty list, since the walk refuses it.
    return vdScriptFrameIds(script, size);
}
