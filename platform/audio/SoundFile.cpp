/*
 * Opens a sound through libsndfile, from a path or from bytes behind a set of callbacks, and
 * delivers its samples. Both ways of opening end in finishOpen(), which accepts or refuses the
 * format and fills the info that the reading methods rely on. Whole-file reads go back to the
 * start and collect pieces, while seek() and read() work from the current position. All of them
 * share the one position of the libsndfile handle, so a whole-file read also moves the place where
 * the next read() goes on.
 */
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace plat {

// The read position over a caller's bytes, for libsndfile's virtual I/O.
struct SoundFile::Memory {
    // Only a view: the bytes belong to the caller and are not copied.
    std::span<const std::byte> bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return sf_count_t(as(self).bytes.size()); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        Memory& m = as(self);
        sf_count_t base = whence == SEEK_CUR   ? m.position
                          : whence == SEEK_END ? sf_count_t(m.bytes.size())
                                               : 0;
        sf_count_t target = base + offset;
        // A refused seek leaves the position as it was. The position thus stays within 0 to the
        // size, the size itself included, and read() never computes a negative remainder.
        if (target < 0 || target > sf_count_t(m.bytes.size())) return -1;
        m.position = target;
        return m.position;
    }
    static sf_count_t read(void* into, sf_count_t count, void* self) {
        Memory& m = as(self);
        if (count <= 0) return 0;
        sf_count_t left = sf_count_t(m.bytes.size()) - m.position;
        // Near the end the count shrinks to what is left: with 100 bytes, position 90 and a
        // request for 32, 10 are copied. At the end the result is 0.
        sf_count_t n = std::min(count, left);
        std::memcpy(into, m.bytes.data() + m.position, size_t(n));
        m.position += n;
        return n;
    }
    // libsndfile's table has a slot for writing; these files are opened for reading only, so it
    // takes nothing.
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return as(self).position; }
    static Memory& as(void* self) { return *static_cast<Memory*>(self); }
};

namespace {

SNDFILE* handleOf(void* handle) {
    return static_cast<SNDFILE*>(handle);
}

int bitsOf(int subtype) {
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

} // namespace

SoundFile::~SoundFile() {
    // This body runs before memory_ is destroyed, so the callbacks still have their state while
    // libsndfile closes the handle.
    if (handle_) sf_close(handleOf(handle_));
}

Status SoundFile::open(const std::filesystem::path& path, std::unique_ptr<SoundFile>& out) {
    out.reset();
    std::error_code error;
    // A directory or other non-regular file gives kAudioParam; a path that does not exist, or
    // cannot be examined, gives kAudioFileNotFound.
    if (!std::filesystem::is_regular_file(path, error))
        return std::filesystem::exists(path, error) ? kAudioParam : kAudioFileNotFound;
    auto file = std::unique_ptr<SoundFile>(new SoundFile());
    SF_INFO info{};
    // Cleared so that a value left by an earlier call is not taken for the reason this open
    // failed.
    errno = 0;
    file->handle_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file->handle_) return errno == EACCES || errno == EIO ? kAudioIO : kAudioParam;
    return finishOpen(file, out);
}

Status SoundFile::openMemory(std::span<const std::byte> bytes, std::unique_ptr<SoundFile>& out) {
    out.reset();
    if (bytes.empty()) return kAudioParam;
    auto file = std::unique_ptr<SoundFile>(new SoundFile());
    file->memory_ = std::make_unique<Memory>();
    file->memory_->bytes = bytes;
    // One table serves all files in memory, because the state of each travels in the Memory
    // pointer passed beside it.
    static SF_VIRTUAL_IO io = {&Memory::length, &Memory::seek, &Memory::read, &Memory::write,
                               &Memory::tell};
    SF_INFO info{};
    file->handle_ = sf_open_virtual(&io, SFM_READ, &info, file->memory_.get());
    if (!file->handle_) return kAudioParam;
    return finishOpen(file, out);
}

// Checks what the header says before anyone relies on it.
Status SoundFile::finishOpen(std::unique_ptr<SoundFile>& file, std::unique_ptr<SoundFile>& out) {
    SF_INFO info{};
    sf_command(handleOf(file->handle_), SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    const int major = info.format & SF_FORMAT_TYPEMASK;
    SoundContainer container = SoundContainer::wave;
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
        container = SoundContainer::wave;
        break;
    case SF_FORMAT_AIFF:
        container = SoundContainer::aiff;
        break;
    case SF_FORMAT_FLAC:
        container = SoundContainer::flac;
        break;
    case SF_FORMAT_OGG:
        container = SoundContainer::ogg;
        break;
    case SF_FORMAT_MPEG:
        container = SoundContainer::mp3;
        break;
    default:
        return kAudioParam;
    }
    if (info.channels < 1 || info.channels > AudioFormat::kMaxChannels) return kAudioParam;
    if (info.samplerate < AudioFormat::kMinRate || info.samplerate > AudioFormat::kMaxRate)
        return kAudioParam;
    if (info.frames < 0) return kAudioParam;

    SoundInfo& ours = file->info_;
    ours.container = container;
    ours.frames = info.frames;
    ours.rate = info.samplerate;
    ours.channels = info.channels;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    ours.bitsPerSample = bitsOf(subtype);
    ours.floatSamples = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    out = std::move(file);
    return kAudioOK;
}

namespace {

// The overloads let readAll() pick the libsndfile call by sample type. The count is in samples,
// not frames.
sf_count_t readInto(SNDFILE* file, int16_t* into, sf_count_t samples) {
    return sf_read_short(file, into, samples);
}
sf_count_t readInto(SNDFILE* file, float* into, sf_count_t samples) {
    return sf_read_float(file, into, samples);
}

} // namespace

// Reads in pieces rather than trusting the header's frame count for the size.
template <typename Sample> Status SoundFile::readAll(std::vector<Sample>& out) {
    out.clear();
    SNDFILE* file = handleOf(handle_);
    // A failed rewind matters only if the header promises frames; a sound without any may refuse
    // to seek and still read as empty.
    if (sf_seek(file, 0, SEEK_SET) < 0 && info_.frames > 0) return kAudioIO;
    const size_t channels = size_t(info_.channels);
    const size_t pieceSamples = 4096 * channels;
    // A header may claim more than the file holds: reserve no more than a piece's worth of it.
    constexpr int64_t kReserveFrames = int64_t(1) << 20;
    out.reserve(size_t(std::clamp<int64_t>(info_.frames, 0, kReserveFrames)) * channels);
    for (;;) {
        if (out.size() >= kMaxSamples) {
            // The limit is reached: one more frame is tried, to tell a sound that fits exactly
            // from one that is too long.
            Sample probe[AudioFormat::kMaxChannels];
            if (readInto(file, probe, sf_count_t(channels)) > 0) {
                out.clear();
                return kAudioMemory;
            }
            break;
        }
        size_t start = out.size();
        size_t want = std::min(pieceSamples, kMaxSamples - start);
        // The vector grows by a full piece to give the library room, then shrinks to what arrived.
        // A short piece ends the loop.
        out.resize(start + want);
        sf_count_t got = readInto(file, out.data() + start, sf_count_t(want));
        if (got < 0) got = 0;
        out.resize(start + size_t(got));
        if (size_t(got) < want) break;
    }
    // End of data and a read error both come back as a short piece; only the error state tells
    // them apart. After an error the samples already read are dropped.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        out.clear();
        return kAudioIO;
    }
    // Whole frames only.
    out.resize(out.size() / channels * channels);
    return kAudioOK;
}

Status SoundFile::readInt16(std::vector<int16_t>& out) {
    if (!info_.floatSamples) return readAll(out);
    // libsndfile would truncate float samples to -1, 0 and 1 (or scale them by
    // the file's own peak): convert at full scale here, clipping what lies
    // beyond -1..1.
    out.clear();
    std::vector<float> floats;
    if (Status status = readFloat(floats); status != kAudioOK) return status;
    out.resize(floats.size());
    for (size_t i = 0; i < floats.size(); ++i) {
        // 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 scales to 32768 and is clipped to
        // 32767. The clamp has to come before the cast, which is undefined for values out of
        // range. readFloat() has already replaced NaN, which a clamp would let through.
        float scaled = std::nearbyint(floats[i] * 32768.0f);
        out[i] = int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    return kAudioOK;
}
namespace {

// A float file may hold NaN or infinities: they become silence.
void silenceNonFinite(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(samples[i])) samples[i] = 0;
}

} // namespace

Status SoundFile::readFloat(std::vector<float>& out) {
    Status status = readAll(out);
    // Integer samples cannot turn into NaN or infinity, so only float files need the pass. After a
    // failure the vector is empty and nothing is touched.
    if (info_.floatSamples) silenceNonFinite(out.data(), out.size());
    return status;
}

Status SoundFile::seek(int64_t frame) {
    // The frame count itself is allowed: it is the end, where the next read() gives 0 frames and
    // kAudioOK.
    if (frame < 0 || frame > info_.frames) return kAudioParam;
    return sf_seek(handleOf(handle_), sf_count_t(frame), SEEK_SET) == frame ? kAudioOK : kAudioIO;
}

Status SoundFile::read(float* out, size_t frames, size_t& got) {
    got = 0;
    if (frames == 0) return kAudioOK;
    if (!out) return kAudioParam;
    SNDFILE* file = handleOf(handle_);
    const sf_count_t read = sf_readf_float(file, out, sf_count_t(frames));
    // A short count without an error is the end of the sound. On an error `got` stays 0, though
    // part of `out` may have been written.
    if (read < 0 || (read < sf_count_t(frames) && sf_error(file) != SF_ERR_NO_ERROR))
        return kAudioIO;
    got = size_t(read);
    if (info_.floatSamples) silenceNonFinite(out, got * size_t(info_.channels));
    return kAudioOK;
}

} // namespace plat
