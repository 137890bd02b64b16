#pragma once
// The sound container reader: parses a container held in memory, stored as
// a resource of an open archive (read as a region of the archive's file,
// never loaded) or kept in a file, and serves its sample bytes to the
// decoder made for its encoding. Every chunk, marker, checkpoint and sample
// range is checked against the source's size, so a damaged container is
// refused (10704) and a read past the samples fails (-39) instead of
// reading beyond the block.

#include "audio/XDecoders.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class memObject;
class fileRec;
struct resObject;

// Codes of the reader besides the memory, archive and file layers' own.
inline constexpr int32_t waveErrNotContainer = 10704; // bad head, or a chunk past the end
inline constexpr int32_t waveErrFormat = 10705;       // rate, channels, or no decoder for the encoding
inline constexpr int32_t waveErrRead = -39;           // a read or seek past the samples, or failing
inline constexpr int32_t waveErrNoSource = -1;

// The samples' layout as decoders are told it.
struct waveFormatRecord {
    uint16_t formatTag = 1;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0; // rate x block align
    uint16_t blockAlign = 0;     // channels x bits / 8
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

struct waveMarker {
    uint32_t position = 0; // in frames
    std::string name;
};

// A chunk the reader does not know, kept for the decoder to claim.
struct waveExtraChunk {
    uint32_t type = 0;
    std::vector<uint8_t> body;
};

// The 'Data' chunk's sample header is the format record the decoders get.
struct waveObj : pcmXDecFormat {
    waveObj() = default;
    ~waveObj();
    waveObj(const waveObj&) = delete;
    waveObj& operator=(const waveObj&) = delete;

    // The source: a memory block (with its handle when it came in one), or
    // a read-only stream over the file with the container's start in it.
    const uint8_t* memory = nullptr;
    uint32_t memorySize = 0;
    memObject* memoryHandle = nullptr;
    std::unique_ptr<std::mutex> memoryGuard; // "waveObject memory guard": memory blocks only
    FILE* stream = nullptr;
    uint64_t streamStart = 0;
    uint64_t sourceSize = 0; // bytes of the container in its source

    // The detached copy, and where it starts among the sample bytes.
    std::vector<uint8_t> detached;
    uint32_t detachedAt = 0;
    bool isDetached = false;
    uint32_t lastReadAt = 0, lastReadLength = 0;

    std::unique_ptr<pcmXDec> decoder;
    int16_t nativeSamples = 0;

    std::vector<waveMarker> markers;
    std::vector<waveExtraChunk> extraChunks;

    waveFormatRecord format;

    uint32_t samplesAt = 0;   // offset of the samples in the container (chunk start + 28)
    uint32_t sampleBytes = 0; // the 'Data' chunk's size field - 28

    uint32_t framesPerMs = 0; // 16.16
    uint32_t msPerFrame = 0;  // 16.16
    uint32_t durationMs = 0;
    bool looping = false;
    uint32_t framesPer4096 = 0;
    uint32_t threeSeconds = 0;
    uint32_t position = 0;
    uint32_t prefetchFrames = 0;
};

// Reads the container of exactly one source: a memory handle, a resource of
// an open archive, or an open file. Null with the layer's last error set.
// The caller keeps a memory block alive while the reader lives (or detaches).
waveObj* waveObjReadContainer(memObject* memory, const resObject* resource, fileRec* file,
                              int32_t prefetchMs);
// The same over a block the caller holds without a handle.
waveObj* waveObjReadBlock(std::span<const uint8_t> block);
// The same for readers outside the sound layer (decoding for a check, a
// tool or a movie): linear PCM and IMA ADPCM are read whether or not the
// layer has registered their decoders.
waveObj* waveObjReadBlockStandard(std::span<const uint8_t> block);
// A reader over a file by its path (what the file form opens).
waveObj* waveObjReadPath(const char* path);
void waveObjRelease(waveObj* reader);

// `length` sample bytes from sample-byte `offset`: 0, -39 past the samples
// or when the stream fails, -1 for a reader with no source.
int32_t waveObjReadBytes(waveObj* reader, void* destination, uint32_t length, uint32_t offset);
// Copies the bytes around the last read so that reads no longer touch the
// memory block; the block may be freed afterwards. `most` limits the copy.
int32_t waveObjDetachCopy(waveObj* reader, uint32_t most);
// Moves the position: -1 to the end; 10703 when the time lay beyond it.
int32_t waveObjSetPositionMs(waveObj* reader, int32_t milliseconds);
// `count` frames from frame `first` through the decoder, 16-bit interleaved.
int32_t waveObjDecode(waveObj* reader, int16_t* destination, int32_t count, int32_t first);
