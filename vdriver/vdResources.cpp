// Fetching the stage's resources: bitmaps, registration tables, image
// scripts and frame blocks, each checked before the stage uses it.

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/memory/memory.h"
#include "vdriver/vdChannelService.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdDecompress.h"

#include <cstring>
#include <vector>

namespace {

bool isNull(const resObject& r) {
    return r.archive == nullptr && r.index == 0;
}

void reset(resObject* cache) {
    cache->index = 0;
    cache->archive = nullptr;
}

// The loaded data locked once more, its size in *size.
uint8_t* lockData(memObject* data, uint32_t* size) {
    uint8_t* p = static_cast<uint8_t*>(memLockHandle(data));
    if (size) *size = p ? memGetHandleSize(data) : 0;
    return p;
}

// Unpacks a packed frame block in its handle: the header's sizes are
// checked against the block, the packed bytes taken out, the handle grown
// to the unpacked size plus the unpacker's room and cut to the payload.
bool unpackFrameBlock(memObject* data) {
    const uint32_t size = memGetHandleSize(data);
    const uint8_t* b = static_cast<const uint8_t*>(memDerefHandle(data));
    if (!b || size < 20) return false;
    if ((b[8] & 0xC0) == 0) return false;
    const uint32_t word = bmRead32(b + 8);
    const uint32_t unpacked = word & 0x3FFFFFFF;
    const bool table = word & 0x40000000;
    const uint32_t packed = bmRead32(b + 12);
    const uint32_t payload = bmRead32(b + 16);
    if (unpacked > kvdMaxFrameBlock || payload > unpacked || packed > size - 20) return false;

    std::vector<uint8_t> source(b + 20, b + 20 + packed);
    if (memSetHandleSize(data, unpacked + kvdFramesSlack) != 0) return false;
    uint8_t* block = static_cast<uint8_t*>(memDerefHandle(data));
    std::span<uint8_t> output(block + 8, unpacked + kvdFramesSlack - 8);
    if (vdUnpackFrames(source, output, payload, table) != kvdUnpackDone) return false;
    return memSetHandleSize(data, 8 + payload) == 0;
}

// Frame count and offsets inside the block, every frame's header and
// record too.
bool framesHoldTogether(const uint8_t* b, uint32_t size) {
    if (size < 8) return false;
    const int16_t count = vdFrameCount(b, size);
    if (uint64_t(count) * 4 + 8 > size) return false;
    for (int n = 1; n <= count; ++n) {
        const uint32_t at = bmRead32(b + 4 + 4 * n);
        if (at < 8 || at > size || size - at < bmHeaderSize) return false;
        const bmHeader h = bmReadHeader(b + at);
        if (h.width == 0 || h.height == 0) continue;
        // A packed record keeps its sizes after the header: they must be
        // inside the block before they are read.
        if (bmCompression(h.format) != bmCompressNone && size - at < bmComponentDataOffset)
            return false;
        const uint32_t need = bmGetDataSize(b + at);
        if (need == 0 || need > size - at) return false;
    }
    return true;
}

} // namespace

bool vdPrepareFrameBlock(memObject* data) {
    const uint8_t* b = static_cast<const uint8_t*>(memDerefHandle(data));
    const uint32_t n = memGetHandleSize(data);
    bool ok = b && n >= 8;
    if (ok && (bmRead16(b + 6) & kvdFramesPacked)) {
        ok = unpackFrameBlock(data);
    } else if (ok) {
        // The record decoding is tried twice before the block is given up.
        ok = DecompressImageHandle(data, 0) == kDecompressImageDone ||
             DecompressImageHandle(data, 0) == kDecompressImageDone;
    }
    return ok && framesHoldTogether(static_cast<const uint8_t*>(memDerefHandle(data)),
                                    memGetHandleSize(data));
}

int16_t vdFrameCount(const uint8_t* block, uint32_t size) {
    if (!block || size < 2) return 0;
    const int16_t count = int16_t(bmRead16(block));
    return count > 0 ? count : 0;
}

const uint8_t* vdFrameRecord(const uint8_t* block, uint32_t size, int n, uint32_t* left) {
    if (n < 1 || n > vdFrameCount(block, size) || uint64_t(n) * 4 + 8 > size) return nullptr;
    const uint32_t at = bmRead32(block + 4 + 4 * n);
    if (at < 8 || at > size || size - at < bmHeaderSize) return nullptr;
    if (left) *left = size - at;
    return block + at;
}

dcRect vdScriptBounds(const uint8_t* script) {
    const uint8_t* b = script + kvdScriptBoundsOffset;
    return {int16_t(bmRead16(b)), int16_t(bmRead16(b + 2)), int16_t(bmRead16(b + 4)),
            int16_t(bmRead16(b + 6))};
}

void vdSetScriptBounds(uint8_t* script, const dcRect& r) {
    uint8_t* b = script + kvdScriptBoundsOffset;
    bmWrite16(b, uint16_t(r.left));
    bmWrite16(b + 2, uint16_t(r.top));
    bmWrite16(b + 4, uint16_t(r.right));
    bmWrite16(b + 6, uint16_t(r.bottom));
}

int16_t vdResFetch(resObject* cache, uint32_t type, int16_t id, int32_t, bool noLoad) {
    if (!cache) return 0;
    if (isNull(*cache)) *cache = resFind(type, uint16_t(id), nullptr);
    if (!resIsValid(*cache)) {
        reset(cache);
        return 0;
    }
    if (noLoad) return 0;
    memObject* loaded = resGetLoadedData(*cache);
    if (loaded && loaded != resBadData) return 0;
    if (!resLoad(*cache, false)) {
        resReleaseData(*cache, false);
        reset(cache);
        return 0;
    }
    return 1;
}

memObject* vdResLoad(resObject handle) {
    if (!resIsValid(handle)) return nullptr;
    memObject* loaded = resGetLoadedData(handle);
    if (loaded && loaded != resBadData) return loaded;
    return resLoad(handle, false);
}

void vdResRelease(resObject* cache) {
    if (!cache || !resIsValid(*cache)) return;
    memObject* loaded = resGetLoadedData(*cache);
    if (loaded && loaded != resBadData) memSetLockCount(loaded, 0);
    resReleaseData(*cache, false);
    reset(cache);
}

memObject* vdGetBitmap(resObject* cache, int16_t id) {
    vdResFetch(cache, kvdTypeBitmap, id, 0, false);
    memObject* data = vdResLoad(*cache);
    if (!data) return nullptr;
    if (DecompressImageHandle(data, 0) != kDecompressImageDone) {
        vdResRelease(cache);
        return nullptr;
    }
    return data;
}

uint8_t* vdGetRegs(int16_t id, resObject* cache, uint32_t* size) {
    if (!cache) return nullptr;
    reset(cache);
    vdResFetch(cache, kvdTypeRegs, id, 0, false);
    memObject* data = vdResLoad(*cache);
    return data ? lockData(data, size) : nullptr;
}

uint8_t* vdGetScript(resObject* cache, int16_t id, uint32_t* size) {
    if (!cache) return nullptr;
    const bool loadedNow = vdResFetch(cache, kvdTypeScript, id, 0, false) == 1;
    memObject* data = vdResLoad(*cache);
    if (!data) return nullptr;
    if (memGetHandleSize(data) < kvdScriptHeaderSize) {
        vdResRelease(cache);
        return nullptr;
    }
    uint8_t* script = lockData(data, size);
    if (script && loadedNow) {
        // The bounds go through the layout's zones once, when first loaded.
        dcRect r = vdScriptBounds(script);
        Pictorion::MapRectThroughZones(Pictorion::GetLayoutZones(), r, r);
        vdSetScriptBounds(script, r);
    }
    return script;
}

uint8_t* vdGetFrames(int16_t id, resObject* cache, uint32_t* size) {
    if (!cache) return nullptr;
    for (int attempt = 1;; ++attempt) {
        const bool loadedNow = vdResFetch(cache, kvdTypeFrames, id, 0, false) == 1;
        memObject* data = vdResLoad(*cache);
        if (!data) {
            if (attempt == 3) return nullptr;
            // Memory may be held by sounds: stop them and try again.
            vdState* s = vdGetState();
            if (attempt == 1 && s && vdGetChannelService()) vdGetChannelService()->stopAll(*s);
            continue;
        }
        // A block already loaded was unpacked and checked when it came in.
        if (loadedNow && !vdPrepareFrameBlock(data)) {
            vdResRelease(cache);
            return nullptr;
        }
        return lockData(data, size);
    }
}

int16_t vdHasBitmap(int16_t id) {
    if (id == 0) return 0;
    resObject r = resFind(kvdTypeBitmap, uint16_t(id), nullptr);
    return resIsValid(r) && resGetError() == 0 ? 1 : 0;
}
