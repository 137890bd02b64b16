#pragma once
// Reading sound files (through libsndfile): WAVE, AIFF and AIFC, FLAC, Ogg
// and MP3, from a path or from bytes in memory, as interleaved 16-bit or
// float samples, whole or piece by piece from a position.

#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace plat {

enum class SoundContainer : uint8_t { wave, aiff, flac, ogg, mp3 };

struct SoundInfo {
    SoundContainer container = SoundContainer::wave;
    int64_t frames = 0; // as the file's header gives it
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0; // of the stored samples: 8, 16, 24, 32 or 64; 0 for compressed ones
    bool floatSamples = false;
};

class SoundFile {
  public:
    // Most samples (frames x channels) a read keeps in memory.
    static constexpr size_t kMaxSamples = size_t(1) << 27;

    // kAudioFileNotFound, kAudioIO, or kAudioParam for data that is not a
    // readable sound of one of the containers above, of 1 to
    // AudioFormat::kMaxChannels channels at a rate of AudioFormat::kMinRate
    // to kMaxRate.
    static Status open(const std::filesystem::path& path, std::unique_ptr<SoundFile>& out);
    // Over bytes that must outlive the file object.
    static Status openMemory(std::span<const std::byte> bytes, std::unique_ptr<SoundFile>& out);

    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const SoundInfo& info() const { return info_; }

    // Every frame from the start, interleaved, converted to the sample type
    // (float from -1 to 1). The frames actually there may be fewer than the
    // header said; kAudioMemory past kMaxSamples, kAudioIO on a read error.
    Status readInt16(std::vector<int16_t>& out);
    Status readFloat(std::vector<float>& out);

    // Moves the read position to `frame`, 0 up to info().frames;
    // kAudioParam outside that, kAudioIO when the file cannot go there.
    Status seek(int64_t frame);
    // Reads up to `frames` frames from the read position into `out` (room
    // for frames x channels samples), interleaved floats from -1 to 1, and
    // moves the position on; `got` tells how many were there, fewer than
    // asked only at the end. kAudioIO on a read error.
    Status read(float* out, size_t frames, size_t& got);

  private:
    struct Memory;
    SoundFile() = default;
    static Status finishOpen(std::unique_ptr<SoundFile>& file, std::unique_ptr<SoundFile>& out);
    template <typename Sample> Status readAll(std::vector<Sample>& out);

    void* handle_ = nullptr; // SNDFILE*
    std::unique_ptr<Memory> memory_;
    SoundInfo info_;
};

} // namespace plat
