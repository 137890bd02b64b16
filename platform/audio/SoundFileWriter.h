#pragma once
// Writing AIFF sound files (through libsndfile), slice after slice: 16-bit
// linear PCM big-endian (or 8-bit), 16-bit little-endian ("sowt"), or
// μ-law compressed (AIFC "ulaw").

#include "platform/audio/AudioFormat.h"

#include <filesystem>
#include <memory>

namespace plat {

enum class AiffEncoding : uint8_t { pcm16, pcm8, pcm16Little, ulaw };

class SoundFileWriter {
  public:
    // Creates (or replaces) the file. kAudioParam for a rate or channel
    // count outside AudioFormat's limits, kAudioIO when it cannot be made.
    static Status create(const std::filesystem::path& path, int rate, int channels,
                         AiffEncoding encoding, std::unique_ptr<SoundFileWriter>& out);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // Appends whole frames of interleaved floats from -1 to 1 (clipped).
    // kAudioIO when the disk takes fewer.
    Status write(const float* samples, size_t frames);
    // Finishes the header; kAudioIO when that fails. Also done by the
    // destructor, quietly.
    Status close();

  private:
    SoundFileWriter() = default;
    void* handle_ = nullptr; // SNDFILE*
    int channels_ = 0;
};

} // namespace plat
