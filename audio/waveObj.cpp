/*
 * Turns a chunked sound container, held in a memory block or read from a stdio stream, into a
 * reader with a decoder attached. The waveObjRead* functions set up one kind of source in a new
 * waveObj, then a shared chunk walk checks the container, fills in the format and asks for a
 * decoder by encoding. From then on waveObjDecode passes requests to that decoder, and
 * waveObjReadBytes serves sample bytes by offset from the first sample. Memory readers carry a
 * mutex, so waveObjDetachCopy can swap the block for a private copy between two reads. A failed
 * construction frees the reader, notes the error and returns null.
 */
#include "audio/waveObj.h"

#include "archive/resArchive.h"
#include "audio/audioLayer.h"
#include "framework/files/filePath.h"
#include "framework/files/fileRec.h"
#include "framework/memory/memory.h"
#include "vdriver/sound/soundBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using vdsound::be16;
using vdsound::be32;

constexpr uint32_t kMagic = 0x5152564B; // 'QRVK'
constexpr uint32_t kWave = 0x57415645;  // 'WAVE'
constexpr uint32_t kData = 0x44617461;  // 'Data'
constexpr uint32_t kText = 0x54657874;  // 'Text'
constexpr uint32_t kCue = 0x43756523;   // 'Cue#'
constexpr uint32_t kDataHeader = 28;    // chunk header + sample header

// Reads `length` container bytes at `at` from the reader's source, bounded
// by the source's size.
int32_t readSource(waveObj& w, uint64_t at, void* to, uint32_t length) {
    // The length is compared with what remains after `at`, not added to it, so a huge value cannot
    // wrap round and pass.
    if (at > w.sourceSize || length > w.sourceSize - at) return waveErrNotContainer;
    if (w.memory) {
        std::memcpy(to, w.memory + at, length);
        return 0;
    }
    if (!w.stream) return waveErrNoSource;
    // Container offsets count from streamStart, so a resource in the middle of an archive reads as
    // if it began at 0.
    if (fseeko(w.stream, off_t(w.streamStart + at), SEEK_SET) != 0) return waveErrRead;
    if (length && std::fread(to, 1, length, w.stream) != length) return waveErrRead;
    return 0;
}

// Frees the reader, so callers must not touch `w` afterwards. The code is noted last and stays the
// layer's last error even if the release notes one of its own.
int32_t fail(waveObj* w, int32_t code) {
    waveObjRelease(w);
    audioNoteError(code);
    return code;
}

// Parses the 'Cue#' body into markers; false when an entry runs past it.
bool readMarkers(const std::vector<uint8_t>& body, std::vector<waveMarker>& out) {
    if (body.size() < 2) return false;
    const size_t count = be16(body.data());
    size_t at = 2;
    std::vector<waveMarker> markers;
    for (size_t i = 0; i < count; ++i) {
        if (body.size() - at < 5) return false;
        waveMarker m;
        m.position = be32(body.data() + at);
        const size_t n = body[at + 4];
        // `at` never exceeds the body size here, so these subtractions cannot wrap: the check on
        // the padded position below stops the loop before another entry is parsed.
        if (body.size() - at - 5 < n) return false;
        m.name.assign(reinterpret_cast<const char*>(body.data() + at + 5), n);
        // Entries are padded to an even length: "ab" takes 5 + 2 = 7 bytes and advances 8, while
        // "xyz" takes 8 and needs no pad.
        at += 5 + n + ((5 + n) % 2);
        // The last entry may lack its pad byte, so stepping past the end matters only when more
        // entries follow.
        if (at > body.size() && i + 1 < count) return false;
        markers.push_back(std::move(m));
    }
    // Assigned only once the whole list has parsed, so a refused chunk leaves `out` as it was.
    out = std::move(markers);
    return true;
}

// Walks the chunks and builds the reader over a source already in `w`;
// its decoder from the registry, or else (`standard`) linear PCM or IMA
// ADPCM.
waveObj* readContainer(waveObj* w, bool standard = false) {
    uint8_t head[12];
    // A source shorter than 12 bytes is reported as not being a container; a real read error keeps
    // its own code.
    if (int32_t e = readSource(*w, 0, head, 12)) return fail(w, e == waveErrRead ? e : waveErrNotContainer), nullptr;
    if (be32(head) != kMagic || be32(head + 8) != kWave) return fail(w, waveErrNotContainer), nullptr;

    uint64_t at = 12;
    uint8_t header[20];
    for (;;) {
        uint8_t chunk[8];
        // This read also ends the walk when there is no 'Data' chunk: the next header would lie
        // past the source and is refused.
        if (int32_t e = readSource(*w, at, chunk, 8)) return fail(w, e), nullptr;
        const uint32_t type = be32(chunk), size = be32(chunk + 4);
        if (type == kData) {
            if (at + kDataHeader > w->sourceSize) return fail(w, waveErrNotContainer), nullptr;
            if (int32_t e = readSource(*w, at + 8, header, 20)) return fail(w, e), nullptr;
            w->samplesAt = uint32_t(at + kDataHeader);
            if (size >= kDataHeader) {
                // The size of 'Data' counts its own 28 header bytes, so it is measured from `at`.
                // The other chunks' sizes cover the body alone and are measured from at + 8.
                if (size > w->sourceSize - at) return fail(w, waveErrNotContainer), nullptr;
                w->sampleBytes = size - kDataHeader;
            } else {
                // Under 28 bytes: refused for linear PCM and IMA ADPCM; a
                // decoder of another encoding (a movie's sound record, whose
                // size field is 8) reads what follows the header.
                if (be16(header + 8) <= 1) return fail(w, waveErrNotContainer), nullptr;
                w->sampleBytes = uint32_t(w->sourceSize - w->samplesAt);
            }
            break;
        }
        // Checked before the body is allocated, so a false size cannot ask for more memory than
        // the source has bytes. The 8-byte header was just read, so the subtraction cannot wrap.
        if (size > w->sourceSize - at - 8) return fail(w, waveErrNotContainer), nullptr;
        if (type != kText) {
            std::vector<uint8_t> body;
            try {
                body.resize(size);
            } catch (const std::bad_alloc&) {
                return fail(w, memErrNoMemory), nullptr;
            }
            if (int32_t e = readSource(*w, at + 8, body.data(), size)) return fail(w, e), nullptr;
            if (type == kCue) {
                if (!readMarkers(body, w->markers)) return fail(w, waveErrNotContainer), nullptr;
            } else {
                if (type == 0x41445043) { // 'ADPC': its entries must fit the chunk
                    // An entry is 4 bytes plus 4 per channel. With size 12 and one channel, (12 -
                    // 4) / 8 = 1 entry fits, so a count of 5 is refused. The test for 4 bytes
                    // comes first because both counts are read from them.
                    if (size < 4 || (size - 4) / (4 + 4 * uint64_t(be16(body.data() + 2))) < be16(body.data()))
                        return fail(w, waveErrNotContainer), nullptr;
                }
                w->extraChunks.push_back({type, std::move(body)});
            }
        }
        at += 8 + uint64_t(size);
    }

    w->rate = be16(header);
    w->frames = be32(header + 2);
    w->bits = header[6];
    w->channels = header[7];
    w->encoding = be16(header + 8);
    w->loopCount = be16(header + 10);
    if (w->loopCount != 0) {
        w->loopStart = be32(header + 12);
        w->loopEnd = be32(header + 16);
    }
    w->format.channels = uint16_t(w->channels);
    w->format.samplesPerSec = uint32_t(w->rate);
    w->format.bitsPerSample = uint16_t(w->bits);
    w->format.blockAlign = uint16_t(w->channels * w->bits / 8);
    w->format.avgBytesPerSec = uint32_t(w->rate) * w->format.blockAlign;
    // Must stay ahead of the time factors below, which divide by the rate.
    if (w->rate <= 0 || w->channels < 1 || w->channels > 2) return fail(w, waveErrFormat), nullptr;

    // Taken after the header fields are stored, since the decoder is made from this copy.
    const pcmXDecFormat f = *w;
    std::span<const uint8_t> block;
    // Stays empty for a stream source.
    if (w->memory) block = {w->memory, w->memorySize};
    w->decoder.reset(audioMakeDecoder(w->encoding, block, w->samplesAt, f));
    if (!w->decoder && standard) w->decoder.reset(audioMakeStandardDecoder(w->encoding, block, w->samplesAt, f));
    if (!w->decoder) return fail(w, waveErrFormat), nullptr;
    w->decoder->SetReader(w, w->sampleBytes);
    // The calls to ClaimChunk are what matters here: each leftover chunk is offered to the decoder
    // before Open.
    std::erase_if(w->extraChunks, [&](const waveExtraChunk& c) { return !w->decoder->ClaimChunk(c.type, c.body); });
    w->extraChunks.clear(); // claimed ones were copied by the decoder
    if (int32_t e = w->decoder->Open(&w->nativeSamples, nullptr)) return fail(w, e), nullptr;

    // Both factors are 16.16 fixed point, rounded down. At 22050 Hz msPerFrame is 65536000 / 22050
    // = 2972, so 22050 frames give (22050 * 2972) >> 16 = 999 ms, not 1000.
    w->framesPerMs = uint32_t((uint64_t(w->rate) << 16) / 1000);
    w->msPerFrame = uint32_t((uint64_t(1000) << 16) / w->rate);
    w->durationMs = uint32_t((uint64_t(w->frames) * w->msPerFrame) >> 16);
    w->looping = w->loopCount != 0;
    // blockAlign can be 0, as for 4-bit mono (1 * 4 / 8), hence the test before dividing.
    w->framesPer4096 = w->format.blockAlign ? 4096u / w->format.blockAlign : 0;
    w->threeSeconds = uint32_t(w->rate) * 3;
    w->position = 0;
    return w;
}

FILE* openStream(const fileSpec& spec) {
    const char* path = spec.path();
    if (!path || std::strlen(path) > 1024) return nullptr;
    return std::fopen(path, "r");
}

// Does nothing for a memory source or a time of 0 or less. At 22050 Hz framesPerMs is 1445068, so
// 250 ms gives (250 * 1445068) >> 16 = 5512 frames.
int32_t prefetch(waveObj* w, int32_t prefetchMs) {
    if (prefetchMs <= 0 || w->memory) return 0;
    w->prefetchFrames = uint32_t((uint64_t(prefetchMs) * w->framesPerMs) >> 16);
    return w->decoder->Prefetch(w->prefetchFrames);
}

} // namespace

waveObj::~waveObj() {
    // The decoder goes first because it was given the block and a pointer to this reader; the
    // memory and stream must outlast it.
    decoder.reset();
    // A detach has already unlocked the handle, so unlocking again here would upset its lock
    // count.
    if (memoryHandle && !isDetached) memUnlockHandle(memoryHandle);
    if (stream) std::fclose(stream);
}

void waveObjRelease(waveObj* reader) { delete reader; }

namespace {
// The block is borrowed, not copied: it must stay valid until the reader is released or detached.
waveObj* readBlock(std::span<const uint8_t> block, bool standard) {
    auto* w = new (std::nothrow) waveObj;
    if (!w) return audioNoteError(memErrNoMemory), nullptr;
    w->memory = block.data();
    w->memorySize = uint32_t(std::min<size_t>(block.size(), 0xFFFFFFFFu));
    w->sourceSize = w->memorySize;
    w->memoryGuard = std::make_unique<std::mutex>();
    return readContainer(w, standard);
}
} // namespace

waveObj* waveObjReadBlock(std::span<const uint8_t> block) {
    return readBlock(block, false);
}

waveObj* waveObjReadBlockStandard(std::span<const uint8_t> block) {
    return readBlock(block, true);
}

waveObj* waveObjReadPath(const char* path) {
    if (!path) return audioNoteError(waveErrNoSource), nullptr;
    auto* w = new (std::nothrow) waveObj;
    if (!w) return audioNoteError(memErrNoMemory), nullptr;
    w->stream = std::fopen(path, "r");
    if (!w->stream) return fail(w, waveErrNoSource), nullptr;
    if (fseeko(w->stream, 0, SEEK_END) != 0) return fail(w, waveErrRead), nullptr;
    w->sourceSize = uint64_t(ftello(w->stream));
    return readContainer(w);
}

// Exactly one of the three sources must be given; none or several is waveErrNoSource. A memory
// handle stays locked for the reader's life or until a detach, and prefetchMs has no effect on it.
waveObj* waveObjReadContainer(memObject* memory, const resObject* resource, fileRec* file, int32_t prefetchMs) {
    if (int(memory != nullptr) + int(resource != nullptr) + int(file != nullptr) != 1)
        return audioNoteError(waveErrNoSource), nullptr;
    waveObj* w = nullptr;
    if (memory) {
        const uint32_t size = memGetHandleSize(memory);
        auto* bytes = static_cast<const uint8_t*>(memLockHandle(memory));
        if (!bytes) return audioNoteError(memGetLastError()), nullptr;
        w = new (std::nothrow) waveObj;
        if (!w) {
            memUnlockHandle(memory);
            return audioNoteError(memErrNoMemory), nullptr;
        }
        w->memory = bytes;
        w->memorySize = size;
        w->memoryHandle = memory;
        w->sourceSize = size;
        w->memoryGuard = std::make_unique<std::mutex>();
        // If this fails, the reader's destructor unlocks the handle, so no unlock is needed here.
        return readContainer(w);
    }
    w = new (std::nothrow) waveObj;
    if (!w) return audioNoteError(memErrNoMemory), nullptr;
    if (resource) {
        fileRec* archiveFile = nullptr;
        uint32_t offset = 0, size = 0;
        if (int32_t e = resGetLocation(*resource, &archiveFile, &offset, &size)) return fail(w, e), nullptr;
        if (!archiveFile) return fail(w, waveErrNoSource), nullptr;
        // The reader opens a stream of its own on the archive's path and closes it itself;
        // streamStart and sourceSize confine it to the resource's region.
        w->stream = openStream(archiveFile->spec());
        w->streamStart = offset;
        w->sourceSize = size;
    } else {
        w->stream = openStream(file->spec());
        if (w->stream && fseeko(w->stream, 0, SEEK_END) == 0) w->sourceSize = uint64_t(ftello(w->stream));
    }
    if (!w->stream) return fail(w, waveErrNoSource), nullptr;
    // The failed reader is already freed and its error noted, so calling fail here would free it
    // twice.
    if (!readContainer(w)) return nullptr;
    if (int32_t e = prefetch(w, prefetchMs)) return fail(w, e), nullptr;
    return w;
}

int32_t waveObjReadBytes(waveObj* w, void* destination, uint32_t length, uint32_t offset) {
    if (!w) return waveErrNoSource;
    if (offset > w->sampleBytes || length > w->sampleBytes - offset) return waveErrRead;
    // Only memory sources have a guard, so its presence selects this branch even after a detach
    // has cleared `memory`.
    if (w->memoryGuard) {
        std::lock_guard lock(*w->memoryGuard);
        if (w->isDetached) {
            // Offsets still count from the first sample after a detach. With 300 bytes kept from
            // 1000, a read of 200 at 1100 just fits; one at 900 or of 201 at 1100 fails.
            if (offset < w->detachedAt || offset - w->detachedAt > w->detached.size() ||
                length > w->detached.size() - (offset - w->detachedAt))
                return waveErrRead;
            std::memcpy(destination, w->detached.data() + (offset - w->detachedAt), length);
            return 0;
        }
        if (!w->memory) return waveErrNoSource;
        if (uint64_t(w->samplesAt) + offset + length > w->memorySize) return waveErrRead;
        std::memcpy(destination, w->memory + w->samplesAt + offset, length);
        // Remembered for waveObjDetachCopy, which sizes and places its copy by the last read.
        w->lastReadAt = offset;
        w->lastReadLength = length;
        return 0;
    }
    if (!w->stream) return waveErrNoSource;
    return readSource(*w, uint64_t(w->samplesAt) + offset, destination, length) ? waveErrRead : 0;
}

// Copies up to three times the last read's length, starting where that read started, and lets go
// of the block. If the last read took 1000 bytes at 4000 and the samples end at 6000, it keeps
// min(3000, most, 2000) = 2000 bytes. A second call does nothing and returns 0.
int32_t waveObjDetachCopy(waveObj* w, uint32_t most) {
    if (!w || !w->memoryGuard) return waveErrNoSource;
    std::lock_guard lock(*w->memoryGuard);
    if (w->isDetached) return 0;
    const uint64_t from = w->lastReadAt;
    const uint64_t end = std::min<uint64_t>(w->sampleBytes, w->memorySize - std::min<uint64_t>(w->memorySize, w->samplesAt));
    uint64_t n = std::min<uint64_t>(uint64_t(w->lastReadLength) * 3, most);
    n = std::min(n, end > from ? end - from : 0);
    try {
        // Copied before any state changes, so when memory runs out the reader goes on using the
        // block.
        w->detached.assign(w->memory + w->samplesAt + from, w->memory + w->samplesAt + from + n);
    } catch (const std::bad_alloc&) {
        return memErrNoMemory;
    }
    w->detachedAt = uint32_t(from);
    w->isDetached = true;
    // From here the owner may move or free the block. The guard is still held, so no read through
    // waveObjReadBytes can be halfway through it.
    if (w->memoryHandle) memUnlockHandle(w->memoryHandle);
    w->memoryHandle = nullptr;
    w->memory = nullptr;
    return 0;
}

// -1 means the end, and other negative times mean the start. A time past the end still moves the
// position, to the last frame's end, but returns 10703; landing exactly on the end returns 0.
int32_t waveObjSetPositionMs(waveObj* w, int32_t milliseconds) {
    if (milliseconds == -1) {
        w->position = w->frames;
        return 0;
    }
    const uint64_t frame = (uint64_t(uint32_t(std::max(milliseconds, 0))) * w->framesPerMs) >> 16;
    w->position = uint32_t(std::min<uint64_t>(frame, w->frames));
    return frame > w->frames ? 10703 : 0;
}

// `first` is an absolute frame number; the position set by waveObjSetPositionMs is not consulted
// here.
int32_t waveObjDecode(waveObj* w, int16_t* destination, int32_t count, int32_t first) {
    if (!w || !w->decoder) return waveErrNoSource;
    return w->decoder->Decode(destination, count, first);
}
