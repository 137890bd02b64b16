#include "vdriver/vdScriptRecords.h"

#include "framework/bitmaps/bmRecord.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace {
constexpr uint32_t kFrameEntrySize = 6;
constexpr uint16_t kFrameIdMask = 0x0FFF;
} // namespace

bool vdWalkScript(const uint8_t* script, uint32_t size,
                  const std::function<bool(const vdScriptRecord&)>& visit) {
    if (!script || size < kvdScriptHeaderSize) return false;
    for (uint32_t pos = kvoFirstRecord; pos < size;) {
        if (size - pos < 2) return false;
        vdScriptRecord r;
        r.opcode = script[pos];
        r.count = script[pos + 1];
        if (r.opcode == kvoOpEnd) return true;
        const uint32_t whole = r.opcode == kvoOpFrames ? 2 + kFrameEntrySize * r.count : r.count;
        if (whole < 2 || whole > size - pos) return false;
        r.body = script + pos + 2;
        r.bodySize = whole - 2;
        if (!visit(r)) return true;
        pos += whole;
    }
    return true;
}

std::vector<int16_t> vdScriptFrameIds(const uint8_t* script, uint32_t size) {
    std::vector<int16_t> ids;
    const bool whole = vdWalkScript(script, size, [&](const vdScriptRecord& r) {
        if (r.opcode != kvoOpFrames) return true;
        for (uint32_t k = 0; k < r.count; ++k)
            ids.push_back(int16_t(bmRead16(r.body + kFrameEntrySize * k) & kFrameIdMask));
        return false;
    });
    if (!whole) ids.clear();
    return ids;
}

std::vector<int16_t> vdImageFrameIds(int16_t imageId) {
    int16_t pool = -1;
    if (vdFindRange(imageId, &pool, nullptr) < 0) return {};
    uint32_t size = 0;
    const uint8_t* script = vdPoolScript(pool, &size);
    return vdScriptFrameIds(script, size);
}
