/*
 * Writes the sound a null device plays to WAV files through libsndfile. The stream hooks do the
 * work: opening a stream creates its file, each played block is appended, and closing the stream
 * closes the file. The mutex guards the table of open files and the list of paths, which keeps the
 * paths of closed files too.
 */
#include "platform/audio/wav_sink.h"

#include "platform/core/Log.h"

#include <sndfile.h>

namespace plat {

// Owns the libsndfile handle, so removing an entry from the table is what closes its file.
struct WavSinkDevice::File {
    SNDFILE* file = nullptr;
    AudioFormat format;
    ~File() {
        if (file) sf_close(file);
    }
};

WavSinkDevice::WavSinkDevice(Clock& clock, std::filesystem::path folder)
    : NullAudioDevice(clock), folder_(std::move(folder)) {}

WavSinkDevice::~WavSinkDevice() {
    // Called here because the base destructor could no longer reach this class's overrides or
    // members. Whatever is still open afterwards is closed by the clear.
    shutdown();
    std::lock_guard lock(mutex_);
    open_.clear();
}

std::vector<std::filesystem::path> WavSinkDevice::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

Status WavSinkDevice::streamOpened(uint64_t id, const AudioFormat& format) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) return kAudioIO;
    std::filesystem::path path = folder_ / ("stream-" + std::to_string(id) + ".wav");

    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV |
                  (format.sampleType == SampleType::int16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    auto file = std::make_unique<File>();
    file->format = format;
    file->file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file->file) {
        logf(LogLevel::Error, "audio: WAV sink cannot write %s: %s", path.c_str(),
             sf_strerror(nullptr));
        return kAudioIO;
    }
    sf_command(file->file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);

    // The path is listed once the file is open, so a failed open leaves no trace in either table.
    std::lock_guard lock(mutex_);
    open_[id] = std::move(file);
    files_.push_back(path);
    return kAudioOK;
}

void WavSinkDevice::framesPlayed(uint64_t id, const void* data, size_t frames) {
    std::lock_guard lock(mutex_);
    auto found = open_.find(id);
    if (found == open_.end()) return;
    File& file = *found->second;
    const sf_count_t samples = sf_count_t(frames) * file.format.channels;
    sf_count_t written = file.format.sampleType == SampleType::int16
                             ? sf_write_short(file.file, static_cast<const short*>(data), samples)
                             : sf_write_float(file.file, static_cast<const float*>(data), samples);
    // A short write is logged and playback goes on. Samples count all channels: 1102 stereo frames
    // are 2204 samples.
    if (written != samples)
        logf(LogLevel::Error, "audio: WAV sink stream %llu: write failed: %s",
             static_cast<unsigned long long>(id), sf_strerror(file.file));
}

void WavSinkDevice::streamClosed(uint64_t id) {
    std::lock_guard lock(mutex_);
    open_.erase(id);
}

} // namespace plat
