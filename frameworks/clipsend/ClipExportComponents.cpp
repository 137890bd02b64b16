/*
 * Turns a movie, or pictures and sound pulled from data sources, into a DV stream or an MPEG-4
 * file. The shared base class first gets the whole sound as stereo at the writer's rate, then
 * walks the pictures and drives the subclass through begin, addPicture and finish. Each subclass
 * keeps its open file in writing_, which begin sets and finish takes away, so addPicture and
 * finish answer kClipsendParamError without a begin. DV pictures are encoded on a worker thread
 * fed through a bounded queue; MPEG-4 pictures are scaled and written on the calling thread.
 */
#include "frameworks/clipsend/ClipExportComponents.h"

#include "platform/audio/Resampler.h"
#include "platform/movie/DVStream.h"
#include "platform/movie/Movie.h"
#include "platform/movie/MovieFileWriter.h"
#include "platform/movie/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr OSType kDVStandardSetting = fourCC("dvcv");
constexpr OSType kSoundRateSetting = fourCC("ssrt");
constexpr OSType kLockSetting = fourCC("lock");

// Takes settings of one, two or four bytes alike: {0x01, 0x02} gives 258. An empty atom gives 0,
// and of more than four bytes the last four remain.
uint32_t readBigEndian(const std::vector<uint8_t>& bytes) {
    uint32_t v = 0;
    for (uint8_t b : bytes) v = v << 8 | b;
    return v;
}

// Interleaved samples of `channels` to stereo.
std::vector<int16_t> toStereo(std::vector<int16_t> pcm, int channels) {
    if (channels == 2) return pcm;
    std::vector<int16_t> stereo;
    // The max keeps a channel count of 0 from dividing by zero. A trailing partial frame is
    // dropped by the division.
    const size_t frames = pcm.size() / size_t(std::max(channels, 1));
    stereo.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        stereo.push_back(pcm[i * size_t(channels)]);
        // Mono repeats its one sample on both sides. Above two channels only the first two of each
        // frame survive: with six, values 0 and 1, then 6 and 7.
        stereo.push_back(pcm[i * size_t(channels) + (channels > 1 ? 1 : 0)]);
    }
    return stereo;
}

} // namespace

// ---- the shared conversion

uint32_t ClipMovieExportComponent::setting(OSType parent, OSType type) const {
    const QTAtomContainer::Atom* under = &settings_.root();
    if (parent != 0) under = QTAtomContainer::findChild(settings_.root(), parent);
    // A missing parent leaves a null pointer here and so answers 0; the search does not fall back
    // to the root.
    const auto* atom = under ? QTAtomContainer::findChild(*under, type) : nullptr;
    return atom ? readBigEndian(atom->data) : 0;
}

// Asks the source for block after block, each request starting where the last block ended, until
// it reports the end of data. The rate and channel count of the last block are applied to the
// whole sound, so a source has to keep one format throughout.
OSStatus ClipMovieExportComponent::pullSound(const DataSource& source, std::vector<int16_t>* stereo) {
    std::vector<int16_t> pcm;
    int rate = 0, channels = 0;
    TimeValue at = 0;
    for (;;) {
        MovieExportGetDataParams params;
        params.trackID = source.trackID;
        params.requestedTime = at;
        const OSStatus status = source.getData(source.refcon, &params);
        if (status == kClipsendEndOfData) break;
        if (status != noErr) return status;
        const auto* description = dynamic_cast<const SoundDescription*>(params.desc);
        // An empty block is refused because it would not move the requested time on, and the loop
        // would ask for it again.
        if (!description || description->sampleSize != 16 || params.actualSampleCount <= 0)
            return kClipsendParamError;
        // The rate is 16.16 fixed point; the shift keeps the whole hertz.
        rate = int(description->sampleRate >> 16);
        channels = description->numChannels;
        // 16-bit big-endian samples.
        const auto* bytes = static_cast<const uint8_t*>(params.dataPtr);
        // A negative size counts as no data, and an odd last byte is left out.
        const size_t have = pcm.size(), count = size_t(std::max(params.dataSize, 0)) / 2;
        pcm.resize(have + count);
        // Going through uint16_t before int16_t brings the sign back: bytes 0xFF 0xFE make 0xFFFE,
        // which is -2.
        for (size_t i = 0; i < count; ++i) pcm[have + i] = int16_t(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
        // A sample duration of 0 counts as 1 so that time still advances. A block at 2048 with
        // 1024 samples of duration 1 puts the next request at 3072.
        at = params.actualTime + params.actualSampleCount * std::max<TimeValue>(params.durationPerSample, 1);
    }
    // A source without samples is no failure: the caller's vector stays as it was and the export
    // goes on without sound.
    if (pcm.empty() || channels < 1) return noErr;
    *stereo = toStereo(std::move(pcm), channels);
    if (rate != soundRate()) {
        std::vector<int16_t> resampled;
        if (plat::Status st = plat::resample(*stereo, 2, rate, soundRate(), resampled)) return st;
        *stereo = std::move(resampled);
    }
    return noErr;
}

// The source decides when the pictures end: the loop runs until getData reports the end of data or
// something fails. The sound is pulled completely beforehand because begin takes it whole.
OSStatus ClipMovieExportComponent::fromProceduresToFile(const std::string& path) {
    const DataSource* video = nullptr;
    const DataSource* sound = nullptr;
    for (const DataSource& source : sources_) {
        // The first source of each kind is used; further ones are ignored.
        if (source.trackType == kVideoMediaType && !video) video = &source;
        if (source.trackType == kSoundMediaType && !sound) sound = &source;
    }
    // Pictures are required, sound is not. The scale is a divisor below, so it must be positive.
    if (!video || video->scale <= 0) return kClipsendParamError;
    std::vector<int16_t> stereo;
    if (sound)
        if (OSStatus st = pullSound(*sound, &stereo)) return st;
    // The movie's length: pictures handed over again after it (as the
    // MPEG-4 picture source does) add nothing.
    TimeRecord length;
    // Without a usable length from the source, nothing is cut.
    TimeValue end = std::numeric_limits<TimeValue>::max();
    if (video->getProperty(video->refcon, video->trackID, fourCC("dura"), &length) == noErr &&
        length.scale > 0)
        end = length.value * video->scale / length.scale;
    if (OSStatus st = begin(path, std::move(stereo))) return st;

    // At scale 600 a step of 1/30 second gives 20. At scale 10 it would round to 0, so the minimum
    // of 1 applies.
    const auto step = std::max<TimeValue>(1, TimeValue(std::lround(pictureStep() * video->scale)));
    const double scale = video->scale;
    TimeValue at = 0;
    for (;;) {
        MovieExportGetDataParams params;
        params.trackID = video->trackID;
        params.sourceTimeScale = video->scale;
        params.requestedTime = at;
        params.requestedSampleCount = 1;
        const OSStatus status = video->getData(video->refcon, &params);
        if (status == kClipsendEndOfData) break;
        const auto* description = dynamic_cast<const ImageDescription*>(params.desc);
        // The picture is checked only when the call succeeded; a failing status is handled after
        // the picture that may have come with it.
        if (status == noErr && (!description || !params.dataPtr || description->depth != 32))
            return kClipsendParamError;
        // A picture without a duration (an effect's) lasts one output picture.
        const TimeValue shown = params.durationPerSample > 0 ? params.durationPerSample : step;
        const TimeValue until = std::min(params.actualTime + shown, end);
        // Skips a picture that starts at or after the movie's length; one that crosses it is
        // shortened to it.
        if (description && params.dataPtr && until > params.actualTime) {
            auto picture = plat::Surface::wrap(const_cast<void*>(params.dataPtr), description->width,
                                               description->height, 32, size_t(description->rowBytes));
            if (!picture) return kClipsendParamError;
            if (OSStatus st = addPicture(*picture, double(params.actualTime) / scale, double(until) / scale))
                return st;
        }
        // The source's answer: a cancel from its progress stops here.
        if (status != noErr) return status;
        // Uses the uncut duration and moves at least one unit, so a source that answers with an
        // earlier picture cannot hold the loop in place: at 40, an answer of 10 + 20 still gives
        // 41.
        at = std::max(at + 1, params.actualTime + shown);
    }
    return finish();
}

// Exports the part of the movie from start to start + duration, with its times moved so that the
// file begins at 0.
OSStatus ClipMovieExportComponent::toFile(const std::string& path, plat::Movie& movie, TimeValue start,
                                          TimeValue duration) {
    const TimeScale scale = movie.timeScale();
    if (scale <= 0 || start < 0 || duration <= 0) return kClipsendParamError;
    std::vector<int16_t> stereo;
    if (movie.hasSound()) {
        // The sound is read from the movie's beginning and its head cut off afterwards. With start
        // 600, duration 1200, scale 600 and 48000 Hz, 144000 frames are read and the first 96000
        // values, one second of stereo, are erased. The min covers a sound that ends before start:
        // all of it goes.
        const auto frames = size_t(double(start + duration) * soundRate() / scale);
        if (movie.readSound(soundRate(), 2, frames, &stereo) == plat::kStatusOK)
            stereo.erase(stereo.begin(),
                         stereo.begin() + std::min<long>(long(stereo.size()),
                                                         2 * long(double(start) * soundRate() / scale)));
    }
    // Reported before begin, so an observer that cancels here does so before the output is opened.
    if (OSStatus st = reportProgress(&movie, movieProgressOpen, 0)) return st;
    if (OSStatus st = begin(path, std::move(stereo))) return st;
    const TimeValue end = start + duration;
    for (TimeValue at = start; at < end;) {
        plat::SurfaceRef picture;
        if (plat::Status st = movie.pictureAtTime(at, &picture, nullptr)) return st;
        if (!picture) return kClipsendParamError;
        const TimeValue next = movie.nextFrameTime(at);
        // A negative next time means that no further frame follows, so the current picture lasts
        // to the end of the range.
        const TimeValue until = next < 0 ? end : std::min(next, end);
        if (OSStatus st = addPicture(*picture, double(at - start) / scale, double(until - start) / scale))
            return st;
        // The product is formed in 64 bits because the span times fixed1 can exceed 32. Halfway
        // through, the value is fixed1 / 2.
        if (OSStatus st = reportProgress(&movie, movieProgressUpdatePercent,
                                         Fixed(int64_t(until - start) * fixed1 / duration)))
            return st;
        // Guards against a next time that is not later than the current one, which would repeat
        // the same picture endlessly.
        at = std::max(until, at + 1);
    }
    // The closing report is sent only once the file has been finished successfully.
    if (OSStatus st = finish()) return st;
    return reportProgress(&movie, movieProgressClose, fixed1);
}

// ---- DV streams

// The DV writer runs on a thread of its own, behind the data sources: the
// next picture is read and drawn while the last one is encoded. Pictures
// cross as copies, in order, at most kWaiting of them queued; copies
// already encoded are used again. The writer's first failure stops it and
// is answered by the next picture or by the end. The sound goes to the
// writer a little ahead of the pictures it belongs to rather than all at
// the start, so that the writer's queue of it stays short.
struct DVStreamMovieExportComponent::Writing {
    static constexpr size_t kWaiting = 2;
    struct Picture {
        plat::SurfaceRef surface;
        int repeat = 0;
    };

    std::unique_ptr<plat::DVStreamWriter> writer;
    plat::DVFormat format;
    int soundRate = 48000;
    double framesPerSecond = 25;
    // DV frames already covered by queued pictures. Only the calling side uses it, while
    // soundGiven and framesGiven are touched only by the worker once it runs, so none of them
    // needs the lock.
    int64_t done = 0;
    // Interleaved stereo; the sample frames handed to the writer so far.
    std::vector<int16_t> sound;
    size_t soundGiven = 0;
    int64_t framesGiven = 0;

    // Guards queue, spare, status, closing and stopping while the worker runs.
    std::mutex lock;
    // Serves both directions, the worker waiting for pictures and add waiting for room, hence
    // notify_all everywhere.
    std::condition_variable changed;
    std::deque<Picture> queue;
    std::vector<plat::SurfaceRef> spare;
    OSStatus status = noErr;
    bool closing = false;  // no more pictures come
    bool stopping = false; // the queue is left as it is
    std::thread worker;

    // Abandons whatever is still queued and waits for the picture being encoded. The join is
    // required: destroying a joinable std::thread ends the process. After drain there is nothing
    // left to join.
    ~Writing() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }

    OSStatus start() {
        try {
            // The thread holds this pointer, so the object must stay at its address. Handing the
            // unique_ptr on to writing_ does not move the object itself.
            worker = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return kClipsendMemoryError;
        }
        return noErr;
    }

    void run() {
        for (;;) {
            Picture picture;
            {
                std::unique_lock guard(lock);
                changed.wait(guard, [&] { return stopping || closing || !queue.empty(); });
                // With closing set, the worker leaves only when the queue is empty, so queued
                // pictures are still encoded; stopping leaves at once.
                if (stopping || queue.empty()) return;
                picture = std::move(queue.front());
                queue.pop_front();
            }
            OSStatus st = noErr;
            // Encoding happens outside the lock so that the caller can queue the next picture
            // meanwhile. Running out of memory becomes a status, since an exception leaving the
            // thread function would end the process.
            try {
                framesGiven += picture.repeat;
                // The sound has to go in before the picture that needs it.
                st = giveSound(framesGiven);
                if (st == noErr) st = writer->addFrame(*picture.surface, picture.repeat);
            } catch (const std::bad_alloc&) {
                st = kClipsendMemoryError;
            }
            {
                std::lock_guard guard(lock);
                if (st != noErr) status = st;
                // The buffer returns to the spare list even after a failure; the notification
                // below then wakes an add that waits for room or for the status.
                spare.push_back(std::move(picture.surface));
            }
            changed.notify_all();
            if (st != noErr) return;
        }
    }

    // The writer takes the sound up to one picture past those it has: the
    // sound up to two pictures past `frames` covers that.
    OSStatus giveSound(int64_t frames) {
        const int64_t perFrames = int64_t(soundRate) * format.rateDenominator;
        // Rounds up to whole sample frames. At 30000/1001 pictures a second and 48000 Hz, frames =
        // 1 gives 3 * 48048000 / 30000 = 4804.8, so 4805.
        const auto upTo = size_t(((frames + 2) * perFrames + format.rateNumerator - 1) / format.rateNumerator);
        // Stops at the end of the sound. In the other direction, sound beyond this lead over the
        // last picture is never handed over.
        const size_t until = std::min(upTo, sound.size() / 2);
        if (until <= soundGiven) return noErr;
        // soundGiven counts sample frames while the vector holds two values for each, hence the
        // factor 2 on the pointer but not on the count.
        const plat::Status st = writer->addSound(sound.data() + 2 * soundGiven, until - soundGiven);
        soundGiven = until;
        return st;
    }

    OSStatus add(const plat::Surface& picture, int repeat) {
        plat::SurfaceRef copy;
        {
            std::unique_lock guard(lock);
            // Blocks the caller while the queue is full. A failure must wake it too, because the
            // worker has then gone and would never make room.
            changed.wait(guard, [&] { return status != noErr || queue.size() < kWaiting; });
            if (status != noErr) return status;
            // A copy of the same layout as the picture, so that the writer's
            // conversion sees the very same rows.
            auto fits = [&](const plat::SurfaceRef& s) {
                return s->width() == picture.width() && s->height() == picture.height() &&
                       s->rowBytes() == picture.rowBytes();
            };
            auto it = std::find_if(spare.begin(), spare.end(), fits);
            if (it != spare.end()) {
                copy = std::move(*it);
                spare.erase(it);
            }
        }
        if (!copy) copy = plat::Surface::create(picture.width(), picture.height(), 32, picture.rowBytes());
        if (!copy) return kClipsendMemoryError;
        // Copies whole rows with their padding in one go, which works only because both surfaces
        // have the same rowBytes. Allocation and copy run without the lock, so the worker is not
        // held up.
        std::memcpy(copy->data(), picture.data(), picture.rowBytes() * size_t(picture.height()));
        {
            std::lock_guard guard(lock);
            queue.push_back({std::move(copy), repeat});
        }
        changed.notify_all();
        return noErr;
    }

    // Waits for the queued pictures; the writer's failure, if any.
    OSStatus drain() {
        {
            std::lock_guard guard(lock);
            closing = true;
        }
        changed.notify_all();
        // Once joined, the worker can no longer write status, so it is read without the lock.
        if (worker.joinable()) worker.join();
        return status;
    }
};

DVStreamMovieExportComponent::DVStreamMovieExportComponent()
    : ClipMovieExportComponent(kDVStreamExportSubtype, kClipsendManufacturer) {
    auto& root = settings_.root();
    const uint8_t ntsc = 1, unlocked = 0;
    QTAtomContainer::insertChild(root, kDVStandardSetting, 1, {&ntsc, 1});
    // The unsigned literal matters: 44100 shifted by 16 is 2890137600, more than a signed 32-bit
    // int holds.
    QTAtomContainer::insertChild(root, kSoundRateSetting, 1, QTAtomContainer::bigEndian(44100u << 16));
    // Locked sound has no FFmpeg option: the stream's sound is never locked.
    QTAtomContainer::insertChild(root, kLockSetting, 1, {&unlocked, 1});
}

// Defined here rather than in the header because unique_ptr needs the complete Writing type to
// destroy it.
DVStreamMovieExportComponent::~DVStreamMovieExportComponent() = default;

int DVStreamMovieExportComponent::soundRateFor(bool pal, double wished) {
    if (!pal) return 48000;
    // Rounds first, so that a wish of 47999.6 still counts as 48000.
    const long rate = std::lround(wished);
    return rate == 48000 || rate == 44100 || rate == 32000 ? int(rate) : 44100;
}

bool DVStreamMovieExportComponent::pal() const {
    // A missing setting also reads as 0 and therefore selects PAL.
    return setting(0, kDVStandardSetting) == 0;
}

int DVStreamMovieExportComponent::soundRate() const {
    return soundRateFor(pal(), double(setting(0, kSoundRateSetting) >> 16));
}

double DVStreamMovieExportComponent::pictureStep() const {
    const plat::DVFormat format = plat::dvFormatOf(pal() ? plat::DVStandard::PAL : plat::DVStandard::NTSC);
    return double(format.rateDenominator) / format.rateNumerator;
}

OSStatus DVStreamMovieExportComponent::begin(const std::string& path, std::vector<int16_t> stereoSound) {
    const plat::DVStandard standard = pal() ? plat::DVStandard::PAL : plat::DVStandard::NTSC;
    auto writing = std::make_unique<Writing>();
    if (plat::DVStreamWriter::create(path, standard, soundRate(), &writing->writer) != plat::kStatusOK)
        return iMovieExportErrFileSystem;
    writing->format = plat::dvFormatOf(standard);
    writing->soundRate = soundRate();
    writing->framesPerSecond = double(writing->format.rateNumerator) / writing->format.rateDenominator;
    writing->sound = std::move(stereoSound);
    if (OSStatus st = writing->start()) return st;
    // Set last, once the file is open and the thread runs, so a failing begin leaves writing_
    // unchanged.
    writing_ = std::move(writing);
    return noErr;
}

OSStatus DVStreamMovieExportComponent::addPicture(const plat::Surface& picture, double, double end) {
    if (!writing_) return kClipsendParamError;
    // Each picture fills the DV frames up to its end, counted from the start.
    const int64_t until = std::llround(end * writing_->framesPerSecond);
    if (until <= writing_->done) return noErr;
    if (picture.depth() != 32) return kClipsendParamError;
    if (OSStatus st = writing_->add(picture, int(until - writing_->done))) return st;
    writing_->done = until;
    return noErr;
}

OSStatus DVStreamMovieExportComponent::finish() {
    if (!writing_) return kClipsendParamError;
    // Taken out of the member first, so the component is ready for another begin whichever way
    // this returns.
    auto writing = std::move(writing_);
    // The worker must be done before the writer is finished on this thread, since both use the
    // same writer.
    if (OSStatus st = writing->drain()) return st;
    const plat::Status status = writing->writer->finish();
    if (status != plat::kStatusOK) return status;
    // A stream without a single frame counts as a failure.
    return writing->done > 0 ? noErr : kClipsendParamError;
}

// ---- MPEG-4 files

struct MPEG4MovieExportComponent::Writing {
    std::unique_ptr<plat::MovieFileWriter> writer;
    std::vector<int16_t> sound;
    int width = 320, height = 240;
};

MPEG4MovieExportComponent::MPEG4MovieExportComponent()
    : ClipMovieExportComponent(kMPEG4ExportSubtype, kClipsendManufacturer) {
    auto& video = QTAtomContainer::insertChild(settings_.root(), kVideoMediaType, 1);
    QTAtomContainer::insertChild(video, fourCC("wdth"), 1, QTAtomContainer::bigEndian(320u << 16));
    QTAtomContainer::insertChild(video, fourCC("hegt"), 1, QTAtomContainer::bigEndian(240u << 16));
    // Data rate (bytes a second), frame duration, spatial and temporal quality.
    std::vector<uint8_t> rate;
    for (uint32_t word : {0u, 0u, 0x200u, 0x200u}) {
        const auto bytes = QTAtomContainer::bigEndian(word);
        rate.insert(rate.end(), bytes.begin(), bytes.end());
    }
    QTAtomContainer::insertChild(video, fourCC("drat"), 1, rate);
    auto& sound = QTAtomContainer::insertChild(settings_.root(), kSoundMediaType, 1);
    QTAtomContainer::insertChild(sound, kSoundRateSetting, 1, QTAtomContainer::bigEndian(44100u << 16));
}

MPEG4MovieExportComponent::~MPEG4MovieExportComponent() = default;

// The MPEG-4 writer's AAC sound is 44.1 kHz whatever 'ssrt' wishes.
int MPEG4MovieExportComponent::soundRate() const {
    return plat::kMovieSoundRate;
}

double MPEG4MovieExportComponent::pictureStep() const {
    return 1.0 / 30;
}

OSStatus MPEG4MovieExportComponent::begin(const std::string& path, std::vector<int16_t> stereoSound) {
    auto writing = std::make_unique<Writing>();
    // Even sides of at least 2 pixels, as H.264 4:2:0 needs.
    auto side = [&](OSType type, int fallback) {
        const int v = int(setting(kVideoMediaType, type) >> 16);
        // A missing or zero side takes the fallback, then the range applies and the lowest bit is
        // cleared: 321 gives 320, 1 gives 2, 5000 gives 4096.
        return std::clamp(v > 0 ? v : fallback, 2, 4096) & ~1;
    };
    writing->width = side(fourCC("wdth"), 320);
    writing->height = side(fourCC("hegt"), 240);
    plat::MovieFileSettings settings;
    settings.width = writing->width;
    settings.height = writing->height;
    settings.codec = plat::MovieFileCodec::h264;
    settings.form = plat::MovieFileForm::mp4;
    // A small file for a pocket player: libx264's rate factor 26.
    settings.quality = 512;
    if (plat::MovieFileWriter::create(path, settings, &writing->writer) != plat::kStatusOK)
        return iMovieExportErrFileSystem;
    // Held back until finish, when the length of the pictures is known.
    writing->sound = std::move(stereoSound);
    writing_ = std::move(writing);
    return noErr;
}

OSStatus MPEG4MovieExportComponent::addPicture(const plat::Surface& picture, double start, double end) {
    if (!writing_) return kClipsendParamError;
    plat::SurfaceRef scaled;
    if (plat::Status st = plat::scalePicture(picture, writing_->width, writing_->height, &scaled)) return st;
    // Starts no earlier than the writer's end, so pictures never overlap. With the end at 100, a
    // picture from 98 to 120 is written from 100 with length 20.
    const int64_t from = std::max<int64_t>(std::llround(start * plat::kMovieTimeScale), writing_->writer->end());
    const int64_t until = std::llround(end * plat::kMovieTimeScale);
    // A picture too short to cover one time unit is skipped without an error.
    if (until <= from) return noErr;
    return writing_->writer->addPicture(*scaled, from, until - from);
}

OSStatus MPEG4MovieExportComponent::finish() {
    if (!writing_) return kClipsendParamError;
    auto writing = std::move(writing_);
    if (writing->writer->end() <= 0) return kClipsendParamError;
    // The sound as long as the pictures: cut or filled with silence; no
    // sound at all gives a silent track.
    std::vector<float> stereo;
    if (!writing->sound.empty()) {
        // Multiplies before dividing so that the integer division loses less than one frame. Two
        // seconds at 44100 Hz give 88200 frames; resize then cuts, or appends zeros as silence.
        const auto frames = size_t(writing->writer->end() * plat::kMovieSoundRate / plat::kMovieTimeScale);
        writing->sound.resize(frames * 2);
        stereo.reserve(writing->sound.size());
        // Scales to -1.0 up to just below 1.0: -32768 gives exactly -1.0.
        for (int16_t v : writing->sound) stereo.push_back(float(v) / 32768.0f);
    }
    return writing->writer->finish(stereo);
}
