// Sound export: the samples decoded in full, then rendered slice by slice
// into the file output unit, which writes the AIFF file; each slice is
// shaped by the fade and reported as progress, which may cancel.
#include "audio/SoundExport.h"

#include "audio/engine/FileOutputUnit.h"
#include "frameworks/extrabase/CAExceptionStatus.h"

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
    // Both are fractions of the length of `samples`; 0 and 1 together mean no fade.
    double fadeIn = 0.0;
    double fadeOutStart = 1.0;
};

// What a render answers once the progress record cancelled.
constexpr plat::UnitStatus kExportRenderCancelled = -8888;

// A non-zero answer asks to cancel; without a record or a function the export simply goes on.
// Write sends code 0 before the work, 1 after each slice and 2 at the end.
int16_t Report(const audioExportProgress* progress, int32_t code, double fraction) {
    if (!progress || !progress->function) return 0;
    return progress->function(code, fraction, progress->value);
}

// The error code overload keeps a failed removal from throwing, so the export's own status is what
// the caller gets.
void RemoveQuietly(const char* path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// A file type of 0 counts as AIFF. The bits matter for the native format alone, where 8 gives
// 8-bit samples and any other size 16-bit; on an error `out` is left as it was.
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

// The unit's input: the job's samples slice by slice, each shaped by the
// fade's gain at its start and reported as progress; the last slice as
// long as what is left, then silence.
struct ExportFeed {
    // Held by reference, so the job must outlive the feed; Write's caller keeps it until the
    // render is over.
    const ExportJob& job;
    const audioExportProgress* progress;
    // The total and the place reached, both in frames; a frame holds one float per channel.
    int64_t frames = 0;
    int64_t at = 0;
    bool fades = false;
    bool cancelled = false;

    static plat::UnitStatus Render(void* refCon, uint32_t& flags, const plat::UnitTimeStamp&,
                                   uint32_t, uint32_t count, plat::UnitBufferList& io) {
        auto* self = static_cast<ExportFeed*>(refCon);
        if (self->cancelled) return kExportRenderCancelled;
        const ExportJob& job = self->job;
        // With 1000 frames in all and 960 done, a request for 512 gets 40. The next call finds
        // nothing left and flags its slice as silence.
        const int64_t n = std::min<int64_t>(count, self->frames - self->at);
        if (n <= 0 || io.count == 0) {
            flags |= plat::kRenderOutputIsSilence;
            return 0;
        }
        const float* from = job.samples.data() + self->at * job.channels;
        auto* into = static_cast<float*>(io.buffers[0].data);
        // One gain serves the whole slice, so a fade moves in steps: fading in over 1000 frames
        // with slices of 512, the first slice gets 0 and the second 0.512.
        const float gain = self->fades ? float(ExportFadeGain(self->at, 0, self->frames,
                                                              job.fadeIn, job.fadeOutStart))
                                       : 1.0f;
        for (int64_t i = 0; i < n * job.channels; ++i)
            into[i] = from[i] * gain;
        // Tells the unit how much of the buffer is filled: 40 stereo frames make 320 bytes.
        io.buffers[0].byteSize = uint32_t(n * job.channels * int64_t(sizeof(float)));
        // Moved on before the report, so the last slice reports exactly 1.0.
        self->at += n;
        if (Report(self->progress, 1, double(self->at) / double(self->frames)) != 0) {
            self->cancelled = true;
            return kExportRenderCancelled;
        }
        return 0;
    }
};

// The file output unit, registered once as the default of its kind.
std::unique_ptr<plat::UnitBase> OpenFileOutput() {
    static const plat::ComponentId registered = FileOutputUnit::Register();
    if (!registered) return nullptr;
    return plat::openUnit(TSYFileOutputDescription());
}

// The unit's settings record with the file's sound parameters.
void PutSoundSettings(QTAtomContainer& settings, const ExportJob& job) {
    // 8-bit and big-endian 16-bit samples share 'twos'; the sample size put below tells them
    // apart.
    const OSType compression = job.encoding == plat::AiffEncoding::ulaw          ? kExportUlaw
                               : job.encoding == plat::AiffEncoding::pcm16Little ? kExportSowt
                                                                                 : fourCC("twos");
    const auto put = [&](const char (&parameter)[5], uint32_t value, int32_t size) {
        const std::vector<uint8_t> bytes = QTAtomContainer::bigEndian(value, size_t(size));
        QT_AtomContainerSetParameter(settings, fourCC("soun"), fourCC(parameter), size,
                                     bytes.data());
    };
    put("ssct", compression, 4);
    // The rate is 16.16 fixed point: 44100 becomes 0xAC440000. It has to stay below 65536 to fit
    // the 32 bits.
    put("ssrt", uint32_t(job.rate) << 16, 4);
    put("sscc", uint32_t(job.channels), 2);
    put("ssss", job.encoding == plat::AiffEncoding::pcm8 ? 8 : 16, 2);
}

// Writes the job through the file output unit on this thread: custom
// tracks with the file's settings, the job's floats interleaved as input.
int32_t Write(const ExportJob& job, const char* destination, const audioExportProgress* progress) {
    if (Report(progress, 0, 0.0) != 0) return kExportCancelled;
    ExportFeed feed{job, progress};
    feed.frames = int64_t(job.samples.size()) / job.channels;
    feed.fades = job.fadeIn != 0.0 || job.fadeOutStart != 1.0;
    int32_t status = CACatchStatus([&]() -> OSStatus {
        std::unique_ptr<plat::UnitBase> owned = OpenFileOutput();
        // The cast of a null pointer is null too, so one test covers a unit that did not open and
        // one of another class. The unit is borrowed; `owned` frees it when the lambda ends.
        auto* unit = dynamic_cast<FileOutputUnit*>(owned.get());
        if (!unit) return -1;
        const auto set = [&](uint32_t id, uint32_t scope, const auto& value) {
            return unit->setProperty(id, scope, 0, &value, uint32_t(sizeof value));
        };
        const plat::StreamFormat in =
            plat::makePCMStreamFormat(job.rate, uint32_t(job.channels), 32, true, true);
        // The callback holds a plain pointer to the local feed, so no render may run after this
        // function returns.
        const plat::UnitRenderCallback callback{&ExportFeed::Render, &feed};
        const uint8_t unthreaded = 0;
        const uint32_t customTracks = 0;
        if (OSStatus s = set(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, in)) return s;
        if (OSStatus s = set(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, callback))
            return s;
        // The value handed over is the pointer itself, not the characters it points to.
        if (OSStatus s = set(kFileOutputPropPath, plat::kUnitScopeOutput, destination)) return s;
        if (OSStatus s = set(kFileOutputPropFileType, plat::kUnitScopeGlobal, kFileOutputAIFF))
            return s;
        if (OSStatus s = set(kFileOutputPropThreaded, plat::kUnitScopeGlobal, unthreaded)) return s;
        if (OSStatus s = set(kFileOutputPropTrackMode, plat::kUnitScopeGlobal, customTracks))
            return s;
        QTAtomContainer* read = nullptr;
        uint32_t size = sizeof read;
        if (OSStatus s =
                unit->getProperty(kFileOutputPropSettings, plat::kUnitScopeGlobal, 0, &read, size))
            return s;
        // The record read from the unit is freed here, at the end of the lambda, so it is still
        // alive when its pointer is handed back below.
        std::unique_ptr<QTAtomContainer> settings(read);
        PutSoundSettings(*settings, job);
        const QTAtomContainer* applied = settings.get();
        if (OSStatus s = set(kFileOutputPropSettings, plat::kUnitScopeGlobal, applied)) return s;
        if (OSStatus s = unit->initialize()) return s;
        // The samples reach the unit as floats; the file's own samples are
        // integers at the job's rate and channels.
        unit->SetFileFormat(plat::makePCMStreamFormat(job.rate, uint32_t(job.channels), 16, false,
                                                      true));
        // The stop is sent even when the start failed; its own result is dropped and the start's
        // is returned.
        const OSStatus started = unit->dispatch(plat::kUnitSelectorStart);
        unit->dispatch(plat::kUnitSelectorStop);
        return started;
    });
    // Whatever status the unit made of the refused render, the caller sees the one code for a
    // cancelled export.
    if (feed.cancelled) status = kExportCancelled;
    // Sent after success, failure and a cancel during the render alike; the answer is ignored, as
    // there is nothing left to cancel.
    Report(progress, 2, 1.0);
    return status;
}

// A failed or cancelled export leaves no partial file at the destination, as far as it can be
// removed.
int32_t Finish(int32_t status, const char* destination) {
    if (status != 0) RemoveQuietly(destination);
    return status;
}

} // namespace

// Keeps rates that divide 44100 evenly: 22050 and 11025 stay, while 32000 and 48000 become 44100.
// Sizes outside 1 to 16 bits become 16, so 24 becomes 16, and six channels become two.
ExportFileFormat ExportFormatFor(int rate, int channels, int bits) {
    ExportFileFormat f;
    f.rate = rate > 0 && rate <= 44100 && 44100 % rate == 0 ? rate : 44100;
    f.bits = bits > 0 && bits <= 16 ? bits : 16;
    f.channels = channels >= 1 && channels <= 2 ? channels : 2;
    return f;
}

// For frames 0 to 1000 with fractions 0.1 and 0.8, the fade in ends at 100 and the fade out starts
// at 800: frame 50 gets 0.5, frame 400 gets 1 and frame 900 gets 0.5. Where the two overlap, the
// fade in wins.
double ExportFadeGain(int64_t frame, int64_t start, int64_t end, double fadeIn,
                      double fadeOutStart) {
    const int64_t length = end - start;
    const int64_t a = start + int64_t(double(length) * fadeIn);
    const int64_t b = start + int64_t(double(length) * fadeOutStart);
    // A fade in of no length is skipped, as is a fade out that starts at the end; this also keeps
    // both divisions from having a zero divisor.
    if (frame < a && a != start)
        return std::clamp(double(frame - start) / double(a - start), 0.0, 1.0);
    if (frame < b || b == end) return 1.0;
    return std::clamp(1.0 - double(frame - b) / double(end - b), 0.0, 1.0);
}

int32_t ExportDecodedSound(const DecodedSound& sound, const char* destination, uint32_t fileType,
                           uint32_t format, const audioExportProgress* progress) {
    if (!destination || !*destination) return kExportBadFormat;
    ExportJob job;
    // The decoded samples are 16-bit, so the native format comes out as 16-bit too. The job's fade
    // fractions keep their defaults, so nothing is faded.
    if (int32_t status = EncodingFor(fileType, format, 16, &job.encoding)) return status;
    job.rate = sound.rate;
    job.channels = sound.channels;
    job.samples.reserve(sound.samples.size());
    // Scales to floats from -1.0 up to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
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
    // Checked before the samples are read, so an unknown format costs no decoding.
    if (int32_t status = EncodingFor(fileType, format, written.bits, &job.encoding)) return status;

    std::vector<float> all;
    if (plat::Status status = file->readFloat(all)) return status;
    const int64_t frames = int64_t(all.size()) / info.channels;
    // The start is clamped first because it is the lower bound for the end: 0.6 and 0.2 give an
    // empty range at 0.6, never a negative one.
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, start, 1.0);
    // Of 1000 frames, 0.25 to 0.5 takes frames 250 to 499; the last one is not included.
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
    // The fades are fractions of the range cut out, not of the source file: 0.1 of a two-second
    // range fades in over 0.2 seconds.
    job.fadeIn = fadeIn;
    job.fadeOutStart = fadeOutStart;
    return Finish(Write(job, destination, progress), destination);
}

namespace {

// Fixed point to fraction: kExportWhole gives 1.0 and half of it 0.5.
double Fraction(uint32_t fixed) {
    return double(fixed) / double(kExportWhole);
}

int32_t ExportBlock(std::span<const uint8_t> block, const char* destination, uint32_t fileType,
                    uint32_t format, const audioExportProgress* progress) {
    DecodedSound sound;
    // A block that does not decode returns here, before anything is done to the destination.
    if (int32_t status = decodeSoundContainer(block, sound)) return status;
    return ExportDecodedSound(sound, destination, fileType, format, progress);
}

bool IsContainer(std::span<const uint8_t> head) {
    // The length is tested first, so the compares stay inside the block. Bytes 4 to 7, the size,
    // are not looked at.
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
    // A file of fewer than 12 bytes leaves a shorter head, which IsContainer turns down, so it
    // goes on to ExportSoundFile.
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
    // A null handle and one with all bits set are turned away before being dereferenced.
    if (!container || container == reinterpret_cast<memObject*>(~uintptr_t(0)))
        return audioErrNotContainer;
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(container));
    if (!bytes) return memGetLastError();
    // The span borrows the handle's bytes without a copy, so the handle must keep them in place
    // until the export returns.
    const std::span<const uint8_t> block(bytes, memGetHandleSize(container));
    if (!IsContainer(block)) return audioErrNotContainer;
    return ExportBlock(block, destination, fileType, format, progress);
}

} // namespace audiolayer
