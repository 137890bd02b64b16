#include "vdriver/vdScriptRecords.h"

#include "framework/bitmaps/bmRecord.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

bool vdWalkScriptRecords(uint8_t* script, uint32_t size,
                         const std::function<void(vdScriptRecord&)>& visit) {
    if (!script || size < kvoFirstRecord) return false;
    uint32_t pos = kvoFirstRecord;
    while (pos + 2 <= size) {
        vdScriptRecord record;
        record.op = script[pos];
        record.data = script + pos;
        if (record.op == kvoOpEnd) return true;
        if (record.op == kvoOpFrames) {
            record.entries = script[pos + 1];
            record.size = 2 + 6u * record.entries;
        } else {
            record.size = script[pos + 1];
            if (record.size < 2) return false;
        }
        if (record.size > size - pos) return false;
        visit(record);
        pos += record.size;
    }
    return false;
}

void vdSetFrameEntry(vdScriptRecord& record, int n, int16_t frame, const int16_t* x,
                     const int16_t* y) {
    if (record.op != kvoOpFrames || n < 0 || n >= record.entries) return;
    uint8_t* entry = record.data + 2 + 6 * n;
    const uint16_t word = bmRead16(entry);
    bmWrite16(entry, uint16_t((word & 0xF000) | (uint16_t(frame) & 0x0FFF)));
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
    if (pool != basePool + (image - baseImage)) return nullptr;
    uint32_t scriptSize = 0;
    uint8_t* script = vdPoolScript(pool, &scriptSize);
    if (!script || scriptSize < kvdScriptHeaderSize) return nullptr;
    if (size) *size = scriptSize;
    return script;
}
