// Writing byte ranges, updating the directory and compacting an archive.

#include "archive/resMap.h"

#include "framework/memory/memory.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint32_t kCopyChunk = 1024;

// Copies bytes inside the file front to back in chunks; safe when the
// target lies before the source.
int32_t copyWithin(resStore& file, uint64_t from, uint64_t to, uint32_t count) {
    uint8_t chunk[kCopyChunk];
    for (uint32_t done = 0; done < count;) {
        uint32_t n = std::min(kCopyChunk, count - done);
        int32_t code = file.read(from + done, chunk, n);
        if (code == 0) code = file.write(to + done, chunk, n);
        if (code) return code;
        done += n;
    }
    return 0;
}

bool directoryEndsFile(const resMap& map) { return map.dirOffset + map.dirSpace == map.endOfData; }

} // namespace

uint32_t resPlaceNew(const resMap& map) {
    return directoryEndsFile(map) ? map.dirOffset : map.endOfData;
}

// A range written into a resource never shrinks it. A resource that must
// grow and does not end the file moves: into the directory's place when the
// directory ends the file (the directory is rewritten at the next update),
// else to the end of the file.
int32_t resWriteRange(resMap& map, uint16_t index, const void* data, uint32_t count,
                      int64_t offset) {
    resEntry& e = map.dir.entries[index - 1];
    uint64_t start = offset < 0 ? e.size : uint64_t(offset);
    uint64_t newSize = std::max<uint64_t>(e.size, start + count);
    if (newSize > resMaxResourceSize) return resErrTooBig;
    if (map.readOnly) return resErrReadOnly;

    uint32_t place = e.offset;
    bool grows = newSize > e.size || start >= e.size;
    if (grows && uint64_t(e.offset) + e.size != map.endOfData) {
        if (directoryEndsFile(map)) {
            int32_t code = map.file->setLength(map.dirOffset);
            if (code) return resFileFailure(code);
            map.endOfData = map.dirOffset;
            map.dirSpace = 0;
            map.dirty = true;
        }
        place = map.endOfData;
        uint32_t keep = uint32_t(std::min<uint64_t>(start, e.size));
        int32_t code = copyWithin(*map.file, e.offset, place, keep);
        if (code) return resFileFailure(code);
    }
    // The file grows to the resource's new end even when no byte lands
    // there (an empty range past the end).
    uint64_t end = uint64_t(place) + newSize;
    if (end > UINT32_MAX) return resErrTooBig;   // archive offsets are 32-bit
    if (end > map.endOfData) {
        int32_t code = map.file->setLength(end);
        if (code) return resFileFailure(code);
        map.endOfData = uint32_t(end);
        map.dirty = true;
    }
    if (count > 0) {
        int32_t code = map.file->write(place + start, data, count);
        if (code) return resFileFailure(code);
    }
    if (place != e.offset) {
        e.offset = place;
        map.attributes = resAttrMayHoldDeadSpace;
        map.dirty = true;
    }
    if (newSize != e.size) map.dirty = true;
    e.size = uint32_t(newSize);
    return 0;
}

// The directory goes where it was when it still fits or when it ended the
// file; otherwise to the end of the file, leaving dead space behind.
int32_t resWriteDirectory(resMap& map) {
    std::vector<uint8_t> types = map.dir.typeTableBytes();
    std::vector<uint8_t> files = map.dir.fileTableBytes();
    uint32_t size = uint32_t(types.size() + files.size());
    if (size <= map.dirSpace) {
        // Same place, the file keeps its length.
    } else if (map.dirSpace > 0 && directoryEndsFile(map)) {
        map.endOfData = map.dirOffset + size;
    } else {
        map.dirOffset = map.endOfData;
        map.endOfData += size;
        map.attributes = resAttrMayHoldDeadSpace;
    }
    map.dirSpace = size;

    resHeader h{map.attributes, map.endOfData, map.dirOffset, uint16_t(types.size()),
                uint16_t(files.size())};
    uint8_t header[resHeaderSize];
    resWriteHeader(h, header);
    int32_t code = map.file->setLength(map.endOfData);
    if (code == 0) code = map.file->write(0, header, resHeaderSize);
    if (code == 0) code = map.file->write(map.dirOffset, types.data(), uint32_t(types.size()));
    if (code == 0)
        code = map.file->write(map.dirOffset + types.size(), files.data(), uint32_t(files.size()));
    return code ? resFileFailure(code) : 0;
}

int32_t resUpdate(resMap& map) {
    if (!map.dirty && map.changedCount == 0) return 0;
    for (size_t i = 0; i < map.dir.entries.size() && map.changedCount > 0; ++i) {
        uint16_t& attr = map.attrs[i];
        if ((attr & (resAttrLoaded | resAttrChanged)) != (resAttrLoaded | resAttrChanged)) continue;
        uint8_t flags = map.dir.entries[i].flags;
        if (flags & resFlagFixed) return resErrFixed;
        if (flags & resFlagProtected) return resErrProtected;
        memObject* h = map.data[i];
        uint32_t size = memGetHandleSize(h);
        const void* bytes = size ? memDerefHandle(h) : nullptr;
        if (size && !bytes) return memGetLastError();
        int32_t code = resWriteRange(map, uint16_t(i + 1), bytes, size, 0);
        if (code) return code;
        // The whole data was written: the resource now has exactly its size.
        if (map.dir.entries[i].size != size) map.dirty = true;
        map.dir.entries[i].size = size;
        attr &= ~resAttrChanged;
        --map.changedCount;
    }
    if (map.readOnly) return resErrReadOnly;
    int32_t code = resWriteDirectory(map);
    if (code == 0) map.dirty = false;
    return code;
}

// Packs the live data towards the header in offset order, leaving protected
// resources where they are, and drops removed entries (which renumbers the
// resources, so it runs only while the archive closes).
int32_t resCompact(resMap& map) {
    std::vector<resEntry>& entries = map.dir.entries;
    std::vector<uint16_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        if (entries[a].removed() != entries[b].removed()) return entries[b].removed();
        return entries[a].offset < entries[b].offset;
    });
    std::vector<uint16_t> newIndex(entries.size(), 0);
    std::vector<resEntry> packed;
    std::vector<uint16_t> attrs;
    std::vector<memObject*> data;
    for (uint16_t old : order) {
        if (entries[old].removed()) continue;
        packed.push_back(entries[old]);
        attrs.push_back(map.attrs[old]);
        data.push_back(map.data[old]);
        newIndex[old] = uint16_t(packed.size());
    }
    map.dir.renumber(newIndex);
    entries = std::move(packed);
    map.attrs = std::move(attrs);
    map.data = std::move(data);
    map.dir.freeHead = 0;

    // The running end never goes back, so moved data never lands on data
    // already in place, even in an archive whose blocks overlap.
    uint64_t end = resHeaderSize;
    bool complete = true;
    for (resEntry& e : entries) {
        if (end < e.offset && !(e.flags & resFlagProtected)) {
            if (copyWithin(*map.file, e.offset, end, e.size) != 0) {
                complete = false;
                break;
            }
            e.offset = uint32_t(end);
        }
        end = std::max<uint64_t>(end, uint64_t(e.offset) + e.size);
    }
    if (complete) {
        map.endOfData = uint32_t(end);
        map.attributes = resAttrNoDeadSpace;
    }
    map.dirSpace = 0;
    map.dirty = true;
    return resWriteDirectory(map);
}
