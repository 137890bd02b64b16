/*
 * Opens a movie stored inside a larger file by reading its moov atom into memory, shifting the
 * chunk offsets there and handing the result to the platform movie as an overlay.
 * OpenMovieFromFileRange finds the atom on disk; PatchChunkOffsets then descends through it with
 * WalkAtoms, one call per nesting level. All the spans point into the same buffer, so an offset
 * patched at the deepest level is already changed in the bytes that become the overlay. The file
 * itself is never written.
 */
#include "framework/media/movieAtoms.h"

#include "framework/files/files.h"

#include <vector>

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint64_t be64(const uint8_t* p) {
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}

void putBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The size of the atom whose header starts at the bytes, given what is left
// of its level (for size 0) and with the header's own size; 0 when the
// header does not fit.
uint64_t atomSize(const uint8_t* header, uint64_t left, uint32_t* headerSize) {
    uint32_t size32 = be32(header);
    *headerSize = 8;
    if (size32 == 0) return left;
    if (size32 != 1) return size32;
    // A 64-bit size needs 16 header bytes. The 0 answered here is below the header size of 8, so
    // both callers reject it with their ordinary size check.
    if (left < 16) return 0;
    *headerSize = 16;
    return be64(header + 8);
}

// A short read counts as a failure, so callers never parse a partly filled buffer.
bool readAt(fileRec* file, int64_t offset, void* buffer, int32_t count) {
    if (fileSeek(file, offset, fileSeekStart) != offset) return false;
    int32_t got = count;
    return fileRead(file, buffer, &got) == 0 && got == count;
}

// stco: version and flags, a 32-bit count at 12, the offsets from 16.
int32_t patchStco(MovieAtom& atom, int64_t delta) {
    if (atom.headerSize != 8 || atom.bytes.size() < 16) return 0;
    uint64_t count = be32(atom.bytes.data() + 12);
    // The stored count is cut to the entries that fit: an atom of 24 bytes has room for (24 - 16)
    // / 4 = 2, whatever its count field says.
    if (count > (atom.bytes.size() - 16) / 4) count = (atom.bytes.size() - 16) / 4;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t* p = atom.bytes.data() + 16 + 4 * i;
        // The sum is made in signed 64 bits because the delta may be negative.
        putBE32(p, uint32_t(int64_t(be32(p)) + delta));
    }
    return 0;
}

} // namespace

int32_t WalkAtoms(std::span<uint8_t> level, const std::function<int32_t(MovieAtom&)>& handler) {
    uint64_t offset = 0;
    while (level.size() - offset >= 8) {
        uint64_t left = level.size() - offset;
        MovieAtom atom;
        uint64_t size = atomSize(level.data() + offset, left, &atom.headerSize);
        // A size of at least the header keeps the walk moving forward, and one within the level
        // keeps offset from passing its end, where the unsigned subtraction in the loop condition
        // would wrap.
        if (size < atom.headerSize || size > left) return 0;
        atom.type = be32(level.data() + offset + 4);
        atom.bytes = level.subspan(size_t(offset), size_t(size));
        if (int32_t answer = handler(atom)) return answer;
        offset += size;
    }
    return 0;
}

int32_t PatchChunkOffsets(std::span<uint8_t> moovContents, int64_t delta) {
    // Each of these levels is walked inside the one before.
    static const uint32_t kPath[] = {kAtomTrak, kAtomMdia, kAtomMinf, kAtomStbl};
    // A std::function rather than auto, since the lambda calls itself by name.
    std::function<int32_t(std::span<uint8_t>, size_t)> walkLevel = [&](std::span<uint8_t> contents,
                                                                       size_t depth) -> int32_t {
        return WalkAtoms(contents, [&](MovieAtom& atom) -> int32_t {
            auto inner = atom.bytes.subspan(atom.headerSize);
            if (depth < std::size(kPath)) {
                return atom.type == kPath[depth] ? walkLevel(inner, depth + 1) : 0;
            }
            // The non-zero answer ends the walk at every level above as well. Tables patched
            // before it stay patched, so the buffer must not be used after this error.
            if (atom.type == kAtomCo64) return kMovieErrOffsets64;
            if (atom.type == kAtomStco) return patchStco(atom, delta);
            return 0;
        });
    };
    return walkLevel(moovContents, 0);
}

int32_t OpenMovieFromFileRange(std::unique_ptr<plat::Movie>* out, fileRec* file, int64_t start,
                               uint32_t /*flags*/, int64_t delta,
                               const plat::ClassicFileSpec* spec) {
    if (!out || !file || start < 0) return -50;
    out->reset();
    int64_t end = fileSeek(file, 0, fileSeekEnd);
    if (end < 0) return fileGetLastError();
    if (fileSeek(file, start, fileSeekStart) != start) return fileGetLastError();

    // Top-level atoms from the start offset until the movie atom.
    int64_t at = start;
    uint64_t moovSize = 0;
    uint32_t headerSize = 8;
    for (;;) {
        uint8_t header[16];
        if (end - at < 8 || !readAt(file, at, header, 8)) return kMovieErrNoMovie;
        uint64_t left = uint64_t(end - at);
        // The second half of the header is read only for a 64-bit size; atomSize looks at those
        // bytes in no other case.
        if (be32(header) == 1 && (left < 16 || !readAt(file, at + 8, header + 8, 8)))
            return kMovieErrNoMovie;
        uint64_t size = atomSize(header, left, &headerSize);
        if (size < headerSize || size > left) return kMovieErrNoMovie;
        if (be32(header + 4) == kAtomMoov) {
            moovSize = size;
            break;
        }
        at += int64_t(size);
    }
    // This limit also keeps the size within the int32_t count that readAt takes.
    if (moovSize > kMaxMovieAtom) return kMovieErrMemory;
    std::vector<uint8_t> moov;
    try {
        moov.resize(size_t(moovSize));
    } catch (const std::bad_alloc&) {
        return kMovieErrMemory;
    }
    if (!readAt(file, at, moov.data(), int32_t(moovSize))) return fileGetLastError();

    // The movie sees the file from `start` on, so its offsets are counted
    // from there: the delta moves them to the file, the start back again.
    std::span<uint8_t> contents(moov);
    // With start 1000 and delta 0, a stored offset of 5000 becomes 4000, counted from start. When
    // delta equals start the offsets stay as they are.
    if (int32_t code = PatchChunkOffsets(contents.subspan(headerSize), delta - start)) return code;

    std::string path;
    if (spec) {
        if (int status = plat::classicFileSpecPath(*spec, path)) return status;
    } else {
        fileSpec own = file->spec();
        if (!own.isValid()) return fileErrInvalidSpec;
        path = own.path();
    }
    // The overlay's position is relative to start, like the patched offsets. The buffer moves away
    // here, so contents must not be used afterwards.
    plat::Movie::Overlay overlay{uint64_t(at - start), std::move(moov)};
    return plat::Movie::openRange(path, uint64_t(start), uint64_t(end - start), std::move(overlay),
                                  out);
}
