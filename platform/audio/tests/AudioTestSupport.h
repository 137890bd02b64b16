#pragma once
// Helpers for the audio tests: a temporary folder, sound files written with
// libsndfile, sines, and counting zero crossings.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace plat::testing {

class AudioTempFolder {
  public:
    AudioTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubery-audio-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~AudioTempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    AudioTempFolder(const AudioTempFolder&) = delete;
    AudioTempFolder& operator=(const AudioTempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Writes interleaved float samples (-1..1) as a sound file of the given
// libsndfile format; true when it worked.
inline bool writeSoundFile(const std::filesystem::path& path, int format, int rate, int channels,
                           const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return written == sf_count_t(samples.size());
}

// `frames` frames of a sine at `hz`, amplitude `level`; channel c has its
// phase moved by c quarter turns so that the channels differ.
inline std::vector<float> sine(int rate, int channels, size_t frames, double hz,
                               double level = 0.5) {
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double phase = 2 * std::numbers::pi * hz * double(i) / rate + c * std::numbers::pi / 2;
            samples[i * size_t(channels) + size_t(c)] = float(level * std::sin(phase));
        }
    }
    return samples;
}

// Sign changes of one channel of interleaved samples.
template <typename Sample>
int zeroCrossings(const std::vector<Sample>& samples, int channels, int channel = 0) {
    int crossings = 0;
    bool wasNegative = false;
    bool seen = false;
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels)) {
        if (samples[i] == 0) continue;
        bool negative = samples[i] < 0;
        if (seen && negative != wasNegative) ++crossings;
        wasNegative = negative;
        seen = true;
    }
    return crossings;
}

inline std::vector<char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace plat::testing
