#pragma once
// What an audio stream carries (rate, channels, sample type) and the status
// codes of the audio service. The device codes are the numbers the sound
// layer reports for an output it cannot use, so they pass through unchanged.

#include <cstddef>
#include <cstdint>

namespace plat {

using Status = int;

inline constexpr Status kAudioOK = 0;
inline constexpr Status kAudioNoDevice = 10700;          // no output device at all
inline constexpr Status kAudioDeviceUnavailable = 10701; // a device exists but cannot be opened
inline constexpr Status kAudioFormatUnsupported = 10702; // the device refuses the stream's format
inline constexpr Status kAudioParam = -50;               // an argument or data the call cannot use
inline constexpr Status kAudioIO = -36;                  // a read or write failed
inline constexpr Status kAudioFileNotFound = -43;        // no such file
inline constexpr Status kAudioMemory = -108;             // too large to hold in memory
inline constexpr Status kAudioEndOfData = -39;           // a stream has given all its sound

enum class SampleType : uint8_t {
    int16,   // signed 16-bit, host byte order
    float32, // 32-bit float, -1.0 to 1.0
};

// Interleaved frames: one sample per channel, channel 0 first.
struct AudioFormat {
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;
    static constexpr int kMaxChannels = 8;

    int rate = 44100;
    int channels = 2;
    SampleType sampleType = SampleType::int16;

    size_t bytesPerSample() const { return sampleType == SampleType::int16 ? 2 : 4; }
    size_t bytesPerFrame() const { return bytesPerSample() * size_t(channels); }
    bool valid() const {
        return rate >= kMinRate && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels &&
               (sampleType == SampleType::int16 || sampleType == SampleType::float32);
    }
    bool operator==(const AudioFormat&) const = default;
};

} // namespace plat
