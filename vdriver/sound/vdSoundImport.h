#pragma once
// Sound import: WAVE and AIFF files, or raw samples, converted into the
// program's sound container of 4-bit IMA ADPCM (stored as 'tWAV'
// resources). The container, every number big-endian:
//   "QRVK", size, "WAVE",
//   "ADPC", a, states (1, or 2 for a looping sound), channels c,
//           per state: its frame, then per channel predicted sample, step index
//   "Data", a + 20 + n, rate, frames, 16, c, encoding 1, loop count,
//           loop start, loop end, then n bytes of codes.

#include <cstdint>

// Result codes.
enum : uint16_t {
    kvdImportDone = 0,
    kvdImportNotSound = 1,  // neither a RIFF nor a FORM file
    kvdImportNoComm = 2,    // AIFF without "COMM"
    kvdImportNoSsnd = 3,    // AIFF without "SSND"
    kvdImportShortData = 4, // the samples are fewer than the sizes say; converted all the same
    kvdImportBothLoops = 5,
    kvdImportNoInput = 6,
    kvdImportEmpty = 7,
    kvdImportNoMemory = 8,
    kvdImportNoFmt = 9,     // WAVE without "fmt "
    kvdImportNoData = 10,   // WAVE without "data"
    kvdImportBadFormat = 11 // a sample format the import cannot take
};

// Options.
enum : uint32_t {
    kvdImportLoop = 1,    // a looping sound
    kvdImportNoLoop = 2,  // a sound that does not loop (the default)
    kvdImportConvert = 4, // convert; without it the file is only checked
};

inline constexpr uint32_t kvdContainerMagic = 0x5152564B; // 'QRVK'
inline constexpr uint32_t kvdContainerWave = 0x57415645;  // 'WAVE'
inline constexpr uint32_t kvdContainerAdpc = 0x41445043;  // 'ADPC'
inline constexpr uint32_t kvdContainerData = 0x44617461;  // 'Data'

// A new memAllocPtr block holding the container of a WAVE or AIFF file
// image, its size in *outSize, or NULL; *outCode gets the result code (the
// block comes back with 0 and 4). Without kvdImportConvert the file is only
// checked and the block is empty. The caller frees it with memFreePtr.
void* vdSoundImportFile(const void* image, uint32_t size, uint32_t options, uint32_t* outSize,
                        uint16_t* outCode);

// The same for raw interleaved samples: 8-bit signed or 16-bit in the
// host's byte order, 1 or 2 channels.
void* vdSoundImportSamples(const void* samples, uint32_t byteCount, int bits, int channels,
                           uint32_t rate, uint32_t options, uint32_t* outSize, uint16_t* outCode);
