// Writing resource data, updating the directory and compacting an archive,
// so that the file always holds a whole archive: the old one until the
// header names the new directory, the new one from then on.

#include "archive/resMap.h"

#include "framework/memory/memory.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr uint32_t kCopyChunk = 1024;
constexpr uint32_t kZeroChunk = 4096;

// Copies bytes from one store to another (or within one, to a place that
// does not overlap the source) front to back in chunks.
int32_t copyBytes(resStore& from, uint64_t source, resStore& to, uint64_t target, uint32_t count) {
    uint8_t chunk[kCopyChunk];
    for (uint32_t done = 0; done < count;) {
        uint32_t n = std::min(kCopyChunk, count - done);
        int32_t code = from.read(source + done, chunk, n);
        if (code == 0) code = to.write(target + done, chunk, n);
        if (code) return code;
        done += n;
    }
    return 0;
}

// Zeros over a range: the file may hold old bytes there.
int32_t writeZeros(resStore& file, uint64_t at, uint64_t count) {
    static const uint8_t zeros[kZeroChunk] = {};
    while (count > 0) {
        uint32_t n = uint32_t(std::min<uint64_t>(kZeroChunk, count));
        if (int32_t code = file.write(at, zeros, n)) return code;
        at += n;
        count -= n;
    }
    return 0;
}

// Everything that must not be written over: the header, the ranges the
// directory on disk names and the data of every live resource; sorted and
// merged.
std::vector<resSpan> occupied(const resMap& map) {
    std::vector<resSpan> spans;
    spans.reserve(map.committed.size() + map.dir.entries.size() + 1);
    spans.push_back({0, resHeaderSize});
    spans.insert(spans.end(), map.committed.begin(), map.committed.end());
    for (const resEntry& e : map.dir.entries)
        if (!e.removed() && e.size > 0) spans.push_back({e.offset, e.size});
    std::sort(spans.begin(), spans.end(),
              [](const resSpan& a, const resSpan& b) { return a.offset < b.offset; });
    std::vector<resSpan> merged;
    for (const resSpan& s : spans) {
        if (!merged.empty() && s.offset <= merged.back().end()) {
            uint64_t end = std::max(merged.back().end(), s.end());
            merged.back().size = uint32_t(end - merged.back().offset);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

// The first free place of `size` bytes: a gap between occupied ranges, or
// the end of the last one (beyond it the file holds nothing needed).
uint64_t allocate(const resMap& map, uint32_t size) {
    uint64_t cursor = 0;
    for (const resSpan& s : occupied(map)) {
        if (s.offset >= cursor + size && cursor >= resHeaderSize) return cursor;
        cursor = std::max(cursor, s.end());
    }
    return cursor;
}

// Whether anything lies between the header, the live data and a directory
// at `dir`: dead space.
bool hasGaps(const resMap& map, resSpan dir) {
    std::vector<resSpan> spans{{0, resHeaderSize}, dir};
    for (const resEntry& e : map.dir.entries)
        if (!e.removed() && e.size > 0) spans.push_back({e.offset, e.size});
    std::sort(spans.begin(), spans.end(),
              [](const resSpan& a, const resSpan& b) { return a.offset < b.offset; });
    uint64_t end = 0;
    for (const resSpan& s : spans) {
        if (s.offset > end) return true;
        end = std::max(end, s.end());
    }
    return false;
}

} // namespace

uint32_t resPlaceNew(const resMap& map) { return map.endOfData; }

void resNoteCommitted(resMap& map) {
    map.committed.clear();
    if (map.dirSpace > 0) map.committed.push_back({map.dirOffset, map.dirSpace});
    map.fresh.assign(map.dir.entries.size(), false);
    for (size_t i = 0; i < map.dir.entries.size(); ++i) {
        const resEntry& e = map.dir.entries[i];
        if (e.removed() || e.size == 0) {
            map.fresh[i] = true;
            continue;
        }
        map.committed.push_back({e.offset, e.size});
    }
    std::sort(map.committed.begin(), map.committed.end(),
              [](const resSpan& a, const resSpan& b) { return a.offset < b.offset; });
}

// Data the directory on disk names is never written over: it is rebuilt
// in free space. Data placed since can change in place, and grow in place
// when it ends the archive.
int32_t resPutData(resMap& map, uint16_t index, const void* data, uint32_t count, uint64_t start,
                   uint64_t newSize) {
    resEntry& e = map.dir.entries[index - 1];
    if (newSize > resMaxResourceSize) return resErrTooBig;
    if (map.readOnly) return resErrReadOnly;
    const uint64_t old = e.size, rangeEnd = start + count;
    const bool endsArchive = e.offset + old == map.endOfData;
    const bool inPlace = map.fresh[index - 1] && (newSize <= old || endsArchive);
    resStore& file = *map.file;

    uint64_t place = e.offset;
    if (!inPlace) {
        place = newSize == 0 ? map.endOfData : allocate(map, uint32_t(newSize));
        if (place + newSize > UINT32_MAX) return resErrTooBig;   // archive offsets are 32-bit
        // The old bytes that stay, before and after the range.
        uint64_t head = std::min(start, old);
        if (int32_t code = copyBytes(file, e.offset, file, place, uint32_t(head)))
            return resFileFailure(code);
        uint64_t tailEnd = std::min(old, newSize);
        if (rangeEnd < tailEnd) {
            int32_t code = copyBytes(file, e.offset + rangeEnd, file, place + rangeEnd,
                                     uint32_t(tailEnd - rangeEnd));
            if (code) return resFileFailure(code);
        }
    } else if (place + newSize > UINT32_MAX) {
        return resErrTooBig;
    }
    // Bytes of the new size that neither the old data nor the range gives.
    uint64_t kept = inPlace ? old : std::min(start, old);
    if (start > kept) {
        if (int32_t code = writeZeros(file, place + kept, start - kept)) return resFileFailure(code);
    }
    uint64_t filled = std::max(rangeEnd, inPlace ? old : std::min(old, newSize));
    if (newSize > filled) {
        if (int32_t code = writeZeros(file, place + filled, newSize - filled))
            return resFileFailure(code);
    }
    if (count > 0) {
        if (int32_t code = file.write(place + start, data, count)) return resFileFailure(code);
    }

    if (place != e.offset || !inPlace) {
        map.attributes = resAttrMayHoldDeadSpace;
        map.fresh[index - 1] = true;
        map.dirty = true;
    }
    if (newSize != old) map.dirty = true;
    e.offset = uint32_t(place);
    e.size = uint32_t(newSize);
    map.endOfData = uint32_t(std::max<uint64_t>(map.endOfData, place + newSize));
    return 0;
}

// The new directory goes to free space, never over the one on disk; the
// tables are made durable before the header that names them, and the file
// is cut to its new length only after that.
int32_t resWriteDirectory(resMap& map) {
    const uint32_t size = map.dir.typeTableSize() + map.dir.fileTableSize();
    const uint64_t place = allocate(map, size);
    uint64_t end = place + size;
    for (const resEntry& e : map.dir.entries)
        if (!e.removed() && e.size > 0) end = std::max<uint64_t>(end, uint64_t(e.offset) + e.size);
    if (end > UINT32_MAX) return resErrTooBig;
    // An empty resource names a place too, which must lie in the file.
    for (resEntry& e : map.dir.entries)
        if (!e.removed() && e.size == 0 && e.offset > end) e.offset = uint32_t(end);
    std::vector<uint8_t> types = map.dir.typeTableBytes();
    std::vector<uint8_t> files = map.dir.fileTableBytes();
    uint16_t attributes = map.attributes;
    if (hasGaps(map, {uint32_t(place), size})) attributes = resAttrMayHoldDeadSpace;

    resStore& file = *map.file;
    resHeader h{attributes, uint32_t(end), uint32_t(place), uint16_t(types.size()),
                uint16_t(files.size())};
    uint8_t header[resHeaderSize];
    resWriteHeader(h, header);
    int32_t code = file.write(place, types.data(), uint32_t(types.size()));
    if (code == 0) code = file.write(place + types.size(), files.data(), uint32_t(files.size()));
    if (code == 0) code = file.sync();
    if (code == 0) code = file.write(0, header, resHeaderSize);
    if (code == 0) code = file.sync();
    if (code) return resFileFailure(code);

    // The new archive stands. What lies beyond it is no longer needed; a
    // file left longer (the cut failed) still opens.
    if (file.length() > int64_t(end)) file.setLength(end);
    map.attributes = attributes;
    map.endOfData = uint32_t(end);
    map.dirOffset = uint32_t(place);
    map.dirSpace = size;
    resNoteCommitted(map);
    return 0;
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
        // The whole data replaces the resource, which takes its size.
        if (int32_t code = resPutData(map, uint16_t(i + 1), bytes, size, 0, size)) return code;
        attr &= ~resAttrChanged;
        --map.changedCount;
    }
    if (map.readOnly) return resErrReadOnly;
    int32_t code = resWriteDirectory(map);
    if (code == 0) map.dirty = false;
    return code;
}

// Packs the live data towards the header in offset order, leaving protected
// resources where they are, and drops removed entries, into a new file
// beside the archive that then takes its place in one step. The directory
// goes at the end. When any of it fails the archive stays as the last
// update left it, whole but not packed: that is no failure of the close
// (the file layer's error tells what happened).
int32_t resCompact(resMap& map) {
    int32_t code = 0;
    std::unique_ptr<resStore> packed = map.file->makeSibling(code);
    if (!packed) return resFileFailure(code), 0;

    resDirectory dir = map.dir;
    std::vector<resEntry>& entries = dir.entries;
    std::vector<uint16_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        if (entries[a].removed() != entries[b].removed()) return entries[b].removed();
        return entries[a].offset < entries[b].offset;
    });
    std::vector<uint16_t> newIndex(entries.size(), 0);
    std::vector<resEntry> kept;
    for (uint16_t old : order) {
        if (entries[old].removed()) continue;
        kept.push_back(entries[old]);
        newIndex[old] = uint16_t(kept.size());
    }
    dir.renumber(newIndex);
    entries = std::move(kept);
    dir.freeHead = 0;

    uint64_t end = resHeaderSize;
    for (resEntry& e : entries) {
        // An empty resource has nothing to keep where it is.
        if (e.size == 0) {
            e.offset = uint32_t(std::min<uint64_t>(e.offset, end));
            continue;
        }
        if (end < e.offset && !(e.flags & resFlagProtected)) {
            code = copyBytes(*map.file, e.offset, *packed, end, e.size);
            e.offset = uint32_t(end);
        } else {
            code = copyBytes(*map.file, e.offset, *packed, e.offset, e.size);
        }
        if (code) return resFileFailure(code), 0;
        end = std::max<uint64_t>(end, uint64_t(e.offset) + e.size);
    }
    std::vector<uint8_t> types = dir.typeTableBytes();
    std::vector<uint8_t> files = dir.fileTableBytes();
    const uint64_t fileEnd = end + types.size() + files.size();
    if (fileEnd > UINT32_MAX) return 0;
    // The directory at the end: the word says dead space may exist.
    resHeader h{resAttrMayHoldDeadSpace, uint32_t(fileEnd), uint32_t(end), uint16_t(types.size()),
                uint16_t(files.size())};
    uint8_t header[resHeaderSize];
    resWriteHeader(h, header);
    code = packed->write(end, types.data(), uint32_t(types.size()));
    if (code == 0) code = packed->write(end + types.size(), files.data(), uint32_t(files.size()));
    if (code == 0) code = packed->write(0, header, resHeaderSize);
    if (code == 0) code = packed->setLength(fileEnd);
    if (code == 0) code = packed->sync();
    if (code == 0) code = map.file->replaceWith(std::move(packed));
    if (code) return resFileFailure(code), 0;

    // The map now describes the new file (the archive closes right after).
    std::vector<uint16_t> attrs(dir.entries.size(), 0);
    std::vector<memObject*> data(dir.entries.size(), nullptr);
    for (size_t old = 0; old < newIndex.size(); ++old) {
        if (!newIndex[old]) continue;
        attrs[newIndex[old] - 1] = map.attrs[old];
        data[newIndex[old] - 1] = map.data[old];
    }
    map.dir = std::move(dir);
    map.attrs = std::move(attrs);
    map.data = std::move(data);
    map.attributes = resAttrMayHoldDeadSpace;
    map.endOfData = uint32_t(fileEnd);
    map.dirOffset = uint32_t(end);
    map.dirSpace = uint32_t(types.size() + files.size());
    map.dirty = false;
    resNoteCommitted(map);
    return 0;
}
