// Sound export: the samples decoded in full, shaped slice by slice and
// written through the AIFF writer; progress and cancel between slices.
#include "audio/SoundExport.h"

#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundFileWriter.h"
#include "vdriver/audioObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace audiolayer {

namespace {

// What is written: interleaved floats at a rate and channel count, with
// the fade's range (whole frames of `samples`) and fractions.
struct ExportJob {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    plat::AiffEncoding encoding = plat::AiffEncoding::pcm16;
    double fadeIn = 0.0;
    double fadeOutStart = 1.0;
};

int16_t Report(const audioExportProgress* progress, int32_t code, double fraction) {
    if (!progress || !progress->function) return 0;
    return progress->function(code, fraction, progress->value);
}

void RemoveQuietly(const char* path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

int32_t EncodingFor(uint32_t fileType, uint32_t format, int bits, plat::AiffEncoding* out) {
    if (fileType != kExportAiff && fileType != 0) return kExportBadFormat;
    switch (format) {
    case kExportNative:
        *out = bits == 8 ? plat::AiffEncoding::pcm8 : plat::AiffEncoding::pcm16;
        return 0;
    case kExportUlaw:
        *out = plat::AiffEncoding::ulaw;
        return 0;
    case kExportSowt:
        *out = plat::AiffEncoding::pcm16Little;
        return 0;
    default:
        return kExportBadFormat;
    }
}

int32_t Write(const ExportJob& job, const char* destination, const audioExportProgress* progress) {
    if (Report(progress, 0, 0.0) != 0) return kExportCancelled;
    std::unique_ptr<plat::SoundFileWriter> writer;
    if (plat::Status status = plat::SoundFileWriter::create(destination, job.rate, job.channels,
                                                            job.encoding, writer))
        return status;
    const int64_t frames = int64_t(job.samples.size()) / job.channels;
    const bool fades = job.fadeIn != 0.0 || job.fadeOutStart != 1.0;
    std::vector<float> slice;
    int32_t status = 0;
    for (int64_t at = 0; at < frames && status == 0; at += kExportSliceFrames) {
        const int64_t count = std::min<int64_t>(kExportSliceFrames, frames - at);
        const float* from = job.samples.data() + at * job.channels;
        slice.assign(from, from + count * job.channels);
        if (fades) {
            const float gain = float(ExportFadeGain(at, 0, frames, job.fadeIn, job.fadeOutStart));
            for (float& sample : slice)
                sample *= gain;
        }
        status = writer->write(slice.data(), size_t(count));
        if (status == 0 && Report(progress, 1, double(at + count) / double(frames)) != 0)
            status = kExportCancelled;
    }
    if (plat::Status closed = writer->close(); status == 0) status = closed;
    writer.reset();
    Report(progress, 2, 1.0);
    return status;
}

int32_t Finish(int32_t status, const char* destination) {
    if (status != 0) RemoveQuietly(destination);
    return status;
}

} // namespace

ExportFileFormat ExportFormatFor(int rate, int channels, int bits) {
    ExportFileFormat f;
    f.rate = rate > 0 && rate <= 44100 && 44100 % rate == 0 ? rate : 44100;
    f.bits = bits > 0 && bits <= 16 ? bits : 16;
    f.channels = channels >= 1 && channels <= 2 ? channels : 2;
    return f;
}

double ExportFadeGain(int64_t frame, int64_t start, int64_t end, double fadeIn,
                      double fadeOutStart) {
    const int64_t length = end - start;
    const int64_t a = start + int64_t(double(length) * fadeIn);
    const int64_t b = start + int64_t(double(length) * fadeOutStart);
    if (frame < a && a != start)
        return std::clamp(double(frame - start) / double(a - start), 0.0, 1.0);
    if (frame < b || b == end) return 1.0;
    return std::clamp(1.0 - double(frame - b) / double(end - b), 0.0, 1.0);
}

int32_t ExportDecodedSound(const DecodedSound& sound, const char* destination, uint32_t fileType,
                           uint32_t format, const audioExportProgress* progress) {
    if (!destination || !*destination) return kExportBadFormat;
    ExportJob job;
    if (int32_t status = EncodingFor(fileType, format, 16, &job.encoding)) return status;
    job.rate = sound.rate;
    job.channels = sound.channels;
    job.samples.reserve(sound.samples.size());
    for (int16_t s : sound.samples)
        job.samples.push_back(float(s) / 32768.0f);
    return Finish(Write(job, destination, progress), destination);
}

int32_t ExportSoundFile(const char* source, const char* destination, uint32_t fileType,
                        uint32_t format, const audioExportProgress* progress, double start,
                        double end, double fadeIn, double fadeOutStart) {
    if (!source || !destination || !*destination) return kExportBadFormat;
    std::unique_ptr<plat::SoundFile> file;
    if (plat::Status status = plat::SoundFile::open(source, file)) return status;
    const plat::SoundInfo& info = file->info();
    const ExportFileFormat written = ExportFormatFor(info.rate, info.channels, info.bitsPerSample);
    ExportJob job;
    if (int32_t status = EncodingFor(fileType, format, written.bits, &job.encoding)) return status;

    std::vector<float> all;
    if (plat::Status status = file->readFloat(all)) return status;
    const int64_t frames = int64_t(all.size()) / info.channels;
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, start, 1.0);
    const int64_t first = int64_t(double(frames) * start);
    const int64_t last = int64_t(double(frames) * end);

    // The range, with channels past the second left out.
    std::vector<float> range;
    range.reserve(size_t(last - first) * written.channels);
    for (int64_t f = first; f < last; ++f)
        for (int c = 0; c < written.channels; ++c)
            range.push_back(all[size_t(f) * info.channels + c]);
    all = {};
    if (written.rate != info.rate) {
        if (plat::Status status =
                plat::resample(range, written.channels, info.rate, written.rate, job.samples))
            return status;
    } else {
        job.samples = std::move(range);
    }
    job.rate = written.rate;
    job.channels = written.channels;
    job.fadeIn = fadeIn;
    job.fadeOutStart = fadeOutStart;
    return Finish(Write(job, destination, progress), destination);
}

namespace {

double Fraction(uint32_t fixed) {
    return double(fixed) / double(kExportWhole);
}

int32_t ExportBlock(std::span<const uint8_t> block, const char* destination, uint32_t fileType,
                    uint32_t format, const audioExportProgress* progress) {
    DecodedSound sound;
    if (int32_t status = decodeSoundContainer(block, sound)) return status;
    return ExportDecodedSound(sound, destination, fileType, format, progress);
}

bool IsContainer(std::span<const uint8_t> head) {
    return head.size() >= 12 && std::memcmp(head.data(), "QRVK", 4) == 0 &&
           std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

} // namespace

int32_t ExportSoundFileSpec(const fileSpec& source, const char* destination, uint32_t fileType,
                            uint32_t format, const audioExportProgress* progress, uint32_t start,
                            uint32_t end, uint32_t fadeIn, uint32_t fadeOutStart) {
    if (!source.isValid()) return -43;
    std::ifstream in(source.path(), std::ios::binary);
    if (!in) return source.exists() == 0 ? -54 : -43;
    std::vector<uint8_t> head(12);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    if (IsContainer(head)) {
        // A container goes whole, in its own format.
        in.seekg(0, std::ios::end);
        std::vector<uint8_t> block(size_t(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
        return ExportBlock(block, destination, fileType, format, progress);
    }
    in.close();
    return ExportSoundFile(source.path(), destination, fileType, format, progress, Fraction(start),
                           Fraction(end), Fraction(fadeIn), Fraction(fadeOutStart));
}

int32_t ExportContainerHandle(memObject* container, const char* destination, uint32_t fileType,
                              uint32_t format, const audioExportProgress* progress) {
    if (!container || container == reinterpret_cast<memObject*>(~uintptr_t(0)))
        return audioErrNotContainer;
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(container));
    if (!bytes) return memGetLastError();
    const std::span<const uint8_t> block(bytes, memGetHandleSize(container));
    if (!IsContainer(block)) return audioErrNotContainer;
    return ExportBlock(block, destination, fileType, format, progress);
}

} // namespace audiolayer
