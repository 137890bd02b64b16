/*
 * Creates an AIFF file through libsndfile and appends float frames, which the library converts to
 * the chosen encoding. The order is create(), any number of write() calls, then close(); after
 * that, write() fails with kAudioIO. Callers who need to know whether the file was completed must
 * call close() themselves, as the destructor drops its result.
 */
#include "platform/audio/SoundFileWriter.h"

#include <sndfile.h>

namespace plat {

Status SoundFileWriter::create(const std::filesystem::path& path, int rate, int channels,
                               AiffEncoding encoding, std::unique_ptr<SoundFileWriter>& out) {
    out.reset();
    // Checked before the file is opened, so bad arguments leave an existing file at the path
    // untouched.
    if (rate < AudioFormat::kMinRate || rate > AudioFormat::kMaxRate || channels < 1 ||
        channels > AudioFormat::kMaxChannels)
        return kAudioParam;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    switch (encoding) {
    case AiffEncoding::pcm16:
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG;
        break;
    case AiffEncoding::pcm8:
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_S8;
        break;
    case AiffEncoding::pcm16Little:
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
        break;
    case AiffEncoding::ulaw:
        info.format = SF_FORMAT_AIFF | SF_FORMAT_ULAW;
        break;
    }
    SNDFILE* handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!handle) return kAudioIO;
    // Floats beyond -1 ... 1 are clipped, not wrapped.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::unique_ptr<SoundFileWriter> writer(new SoundFileWriter);
    writer->handle_ = handle;
    writer->channels_ = channels;
    out = std::move(writer);
    return kAudioOK;
}

SoundFileWriter::~SoundFileWriter() {
    close();
}

Status SoundFileWriter::write(const float* samples, size_t frames) {
    if (!handle_) return kAudioIO;
    if (frames == 0) return kAudioOK;
    const sf_count_t written =
        sf_writef_float(static_cast<SNDFILE*>(handle_), samples, sf_count_t(frames));
    return written == sf_count_t(frames) ? kAudioOK : kAudioIO;
}

Status SoundFileWriter::close() {
    if (!handle_) return kAudioOK;
    SNDFILE* handle = static_cast<SNDFILE*>(handle_);
    // Forgotten before closing, so the handle is closed once: the destructor after an explicit
    // close(), or a second close(), finds null and returns kAudioOK, even when the first one
    // failed.
    handle_ = nullptr;
    sf_write_sync(handle);
    return sf_close(handle) == 0 ? kAudioOK : kAudioIO;
}

} // namespace plat
