#pragma once
// Writing sounds out as AIFF files: a sound container whole, in its own
// rate and channels, or a sound file over a range with a fade-in and a
// fade-out, converted to a rate that divides 44100 (else 44100), at most
// 16 bits and at most two channels. The writing goes slice by slice and
// reports to a progress record, which may cancel; a failed or cancelled
// export leaves no destination file.

#include "audio/SoundContainer.h"

#include <cstdint>

class fileSpec;
class memObject;

namespace audiolayer {

// The caller's progress record: the function is called with code 0 before
// writing (a nonzero answer cancels), code 1 after each slice with the
// fraction written (a nonzero answer cancels) and code 2 at the end with
// 1.0 (its answer ignored).
struct audioExportProgress {
    int16_t (*function)(int32_t code, double fraction, uint32_t value) = nullptr;
    uint32_t value = 0;
};

// A range or fade as the entry points take it: a fraction in 16.16 fixed
// point (0x10000 is the whole).
constexpr uint32_t kExportWhole = 0x10000;

// Results beside 0 and the file and sound layers' codes.
constexpr int32_t kExportCancelled = -88;
constexpr int32_t kExportBadFormat = -50; // a file type or format code not written here

// Format codes.
constexpr uint32_t kExportNative = 0x4E544956; // 'NTIV': linear PCM by the rate rule
constexpr uint32_t kExportUlaw = 0x756C6177;   // 'ulaw': AIFC μ-law
constexpr uint32_t kExportSowt = 0x736F7774;   // 'sowt': 16-bit little-endian
constexpr uint32_t kExportAiff = 0x41494646;   // 'AIFF', the one file type

// The frames of one render slice: the fade's gain and the progress are
// taken once per slice.
constexpr int kExportSliceFrames = 512;

// The written format of a sound file of the source's rate, channels and
// bits (0 for compressed samples).
struct ExportFileFormat {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
};
ExportFileFormat ExportFormatFor(int rate, int channels, int bits);

// The gain of the fade at `frame` of the range [start, end): up from 0 over
// the first fadeIn of it, 1, then down to 0 from fadeOutStart of it on.
double ExportFadeGain(int64_t frame, int64_t start, int64_t end, double fadeIn,
                      double fadeOutStart);

// A decoded container written whole at its own rate and channels.
int32_t ExportDecodedSound(const DecodedSound& sound, const char* destination, uint32_t fileType,
                           uint32_t format, const audioExportProgress* progress);
// A sound file's range written with its fades; start, end, fadeIn and
// fadeOutStart are fractions (0.0 to 1.0).
int32_t ExportSoundFile(const char* source, const char* destination, uint32_t fileType,
                        uint32_t format, const audioExportProgress* progress, double start,
                        double end, double fadeIn, double fadeOutStart);

// The sound layer's entry points behind audioExportToFile (a file holding
// a sound container is written whole, ranges and fades left aside; the
// fractions in 16.16) and audioExportFromMemory / FromResource (a block
// that is no container: audioErrNotContainer).
int32_t ExportSoundFileSpec(const fileSpec& source, const char* destination, uint32_t fileType,
                            uint32_t format, const audioExportProgress* progress, uint32_t start,
                            uint32_t end, uint32_t fadeIn, uint32_t fadeOutStart);
int32_t ExportContainerHandle(memObject* container, const char* destination, uint32_t fileType,
                              uint32_t format, const audioExportProgress* progress);

} // namespace audiolayer
