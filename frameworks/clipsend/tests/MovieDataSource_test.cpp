// The data sources of a conversion, driven by a recording component as an
// export component would drive them: the fixture movie's pictures and
// sound handed over, compared with the movie layer's own decode; the ends
// of data of DV and MPEG-4 conversions; progress and cancelling; the
// sample buffer's growth and its cap; refusals.

#include "frameworks/clipsend/MovieDataSource.h"

#include "frameworks/clipsend/ClipsendWorkingFolder.h"
#include "frameworks/clipsend/tests/ClipsendTestSupport.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/movie/tests/SoundMatch.h"
#include "platform/audio/SoundFile.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>

namespace {

using plat::testing::correlation;

using clipsend_test::statusOf;

// Twenty pictures at ten a second make a fixture of 2.0 seconds, which is the source of the
// expected lengths below: 88200 sound frames at 44.1 kHz, 96000 at 48 kHz. The count also bounds
// the colours of the pictures, so raising it means looking at the arithmetic there.
constexpr int kFrames = 20, kRate = 10, kWidth = 64, kHeight = 48;

// The red and blue values shift by 12 with each picture, so two neighbours differ in each pixel
// and a swapped or repeated picture shows up in a byte comparison. The values stay inside a byte
// only for the present constants: picture 19 has red 228 and blue 27, and the last column has
// green 63 * 4 = 252.
plat::SurfaceRef picture(int i) {
    auto s = plat::Surface::create(kWidth, kHeight, 32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            s->setPixel(x, y, s->valueOf({uint8_t(12 * i), uint8_t(x * 4), uint8_t(255 - 12 * i)}));
    return s;
}

// Interleaved stereo with the same 330 Hz value in both channels. The frame count is cut to a
// whole number before it is doubled, so the size is even: 44100 at 2.0 seconds gives 88200 frames
// and 176400 values.
std::vector<int16_t> tone(int rate, double seconds) {
    std::vector<int16_t> out(size_t(rate * seconds) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] = int16_t(8000 * std::sin(2 * std::numbers::pi * 330 * double(i) / rate));
    return out;
}

// Asks each data source for its pictures or sound from time 0 until its
// end of data, keeping what it was handed.
class RecordingComponent : public MovieExportComponent {
  public:
    // What one source handed over, with one entry per answer in each of the three vectors. Width
    // and height are 16.16 fixed-point numbers and are asked for picture tracks only. The end
    // status stays noErr unless the source itself announced its end of data, so a test can tell a
    // finished track from one stopped by the loop's guard.
    struct Track {
        OSType type = 0;
        std::vector<std::vector<uint8_t>> samples;
        std::vector<TimeValue> times;
        std::vector<TimeValue> durations;
        uint32_t width = 0, height = 0;
        OSStatus end = noErr;
    };

    // Writes the settings that the sources look up, in the layout that goes with the subtype. The
    // MPEG-4 layout keeps size and sound rate under 'vide' and 'soun' parents; the DV layout keeps
    // its values at the root and has no size at all. Tests rely on both differences: the missing
    // size makes the picture's own size the answer, and the rate under 'soun' is not the one used
    // for the sound.
    explicit RecordingComponent(OSType subtype) : MovieExportComponent(subtype, fourCC("test")) {
        auto& root = settings_.root();
        if (subtype == kMPEG4ExportSubtype) {
            auto& video = QTAtomContainer::insertChild(root, kVideoMediaType, 1);
            QTAtomContainer::insertChild(video, fourCC("wdth"), 1, QTAtomContainer::bigEndian(320u << 16));
            QTAtomContainer::insertChild(video, fourCC("hegt"), 1, QTAtomContainer::bigEndian(240u << 16));
            auto& sound = QTAtomContainer::insertChild(root, kSoundMediaType, 1);
            QTAtomContainer::insertChild(sound, fourCC("ssrt"), 1, QTAtomContainer::bigEndian(44100u << 16));
        } else {
            QTAtomContainer::insertChild(root, fourCC("dvcv"), 1, QTAtomContainer::bigEndian(1, 1));
            QTAtomContainer::insertChild(root, fourCC("ssrt"), 1, QTAtomContainer::bigEndian(48000u << 16));
            QTAtomContainer::insertChild(root, fourCC("lock"), 1, QTAtomContainer::bigEndian(0, 1));
        }
    }

    // Plays the component's part without writing anything, so the path is ignored. Sources are
    // drained one after the other in the order they were added. An error or a cancel returns at
    // once, and the track being read is then not kept, while tracks finished before it are.
    OSStatus fromProceduresToFile(const std::string&) override {
        for (const DataSource& s : sources_) {
            Track t;
            t.type = s.trackType;
            if (s.trackType == kVideoMediaType) {
                if (OSStatus st = s.getProperty(s.refcon, s.trackID, fourCC("wdth"), &t.width)) return st;
                if (OSStatus st = s.getProperty(s.refcon, s.trackID, fourCC("hegt"), &t.height)) return st;
            }
            TimeValue time = 0;
            // The bound keeps a source that never ends from hanging the test; the track's end
            // status then stays noErr and the checks on it fail.
            for (int guard = 0; guard < 10000; ++guard) {
                MovieExportGetDataParams p;
                p.requestedTime = time;
                const OSStatus st = s.getData(s.refcon, &p);
                if (st == kClipsendEndOfData) {
                    t.end = st;
                    break;
                }
                if (st) return st;
                EXPECT_EQ(p.trackID, s.trackID);
                EXPECT_EQ(p.descType, s.trackType);
                EXPECT_EQ(p.descSeed, 1);
                // The bytes are copied because the pointer belongs to the source, which may use
                // the same memory for its next answer.
                const auto* bytes = static_cast<const uint8_t*>(p.dataPtr);
                t.samples.emplace_back(bytes, bytes + p.dataSize);
                t.times.push_back(p.actualTime);
                t.durations.push_back(p.durationPerSample);
                // Picture times are in the movie's units, so the next request is the end of the
                // picture just received; a duration of 0 still moves on by one unit, or the same
                // picture would be asked for again. Sound times count sample frames, so there the
                // step is the number of frames received.
                time = s.trackType == kVideoMediaType ? p.actualTime + std::max<TimeValue>(p.durationPerSample, 1)
                                                      : p.actualTime + p.actualSampleCount;
            }
            tracks.push_back(std::move(t));
        }
        return noErr;
    }

    // Finds the first track of a type, or null when no such source was drained. The pointer leads
    // into the vector, so it holds only as long as no track is added.
    const Track* track(OSType type) const {
        for (const Track& t : tracks)
            if (t.type == type) return &t;
        return nullptr;
    }

    std::vector<Track> tracks;
};

struct Progress {
    int16_t message;
    int16_t operation;
    Fixed fraction;
};

// The procedure is static to fit the callback's signature, and the log travels as the refcon. Each
// call is stored before the answer is chosen, so the cancelled call is in the log too: with
// cancelAfter at 5 the sixth call is answered with the cancel. A negative value never cancels.
struct ProgressLog {
    std::vector<Progress> calls;
    int cancelAfter = -1;
    static OSStatus record(plat::Movie*, int16_t message, int16_t operation, Fixed fraction, intptr_t refcon) {
        auto* log = reinterpret_cast<ProgressLog*>(refcon);
        log->calls.push_back({message, operation, fraction});
        return log->cancelAfter >= 0 && int(log->calls.size()) > log->cancelAfter ? iMovieExportErrCanceled : noErr;
    }
};

class DataSources : public ::testing::Test {
  protected:
    // Encodes the pictures, and the tone on request, and writes the bytes into the test's folder.
    // The tone's length is computed from the picture constants, so both tracks last equally long.
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // can be opened right away.
    std::string writeFixture(const std::string& name, bool withSound) {
        std::vector<plat::SurfaceRef> frames;
        for (int i = 0; i < kFrames; ++i) frames.push_back(picture(i));
        plat::MovieSound sound;
        sound.rate = 44100;
        sound.samples = tone(44100, double(kFrames) / kRate);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(plat::writeMovie(frames, kRate, plat::MovieCodec::Mpeg4, &bytes, withSound ? &sound : nullptr),
                  plat::kStatusOK);
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::unique_ptr<plat::Movie> open(const std::string& path) {
        std::unique_ptr<plat::Movie> movie;
        EXPECT_EQ(plat::Movie::openFile(path, &movie), plat::kStatusOK);
        return movie;
    }

    // The provider's steps: sources prepared, added, the conversion, unprepared.
    OSStatus convert(plat::Movie* movie, RecordingComponent& component, ProgressLog* log,
                     std::string* temporary = nullptr) {
        // A silent movie yields no sound source, hence the checks on it at each step. Both sources
        // are prepared before either is added, and the sound is added first, so the component
        // drains it first.
        auto sound = AudioFromMovieDataSource::dataSourceFromMovie(movie);
        auto video = VideoFromMovieDataSource::dataSourceFromMovie(movie);
        if (log) video->setupProgressProc(ProgressLog::record, reinterpret_cast<intptr_t>(log));
        OSStatus status = clipsend_test::statusOf([&] {
            if (sound) sound->prepareForExport();
            video->prepareForExport();
            if (sound) sound->addSelfToExporter(component);
            video->addSelfToExporter(component);
        });
        // The name has to be read while the sound source is still around, since the test later
        // checks that the file is gone. It is read even when a step before it failed.
        if (sound && temporary) *temporary = sound->temporaryFileName();
        if (status == noErr) status = component.fromProceduresToFile((folder / "out.dv").string());
        // Only a finished conversion is unprepared by hand. After a failure or a cancel the
        // sources simply go out of scope on return.
        if (status == noErr) {
            if (sound) sound->unprepareForExport();
            video->unprepareForExport();
        }
        return status;
    }

    plat::testing::TempFolder folder;
};

TEST_F(DataSources, TheMoviesPicturesAndSoundReachTheComponent) {
    auto movie = open(writeFixture("fixture.mov", true));
    RecordingComponent component(kDVStreamExportSubtype);
    ProgressLog log;
    std::string temporary;
    ASSERT_EQ(convert(movie.get(), component, &log, &temporary), noErr);

    // Every picture, as the movie layer decodes it on its own.
    const auto* video = component.track(kVideoMediaType);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->end, kClipsendEndOfData);
    ASSERT_EQ(video->samples.size(), size_t(kFrames));
    EXPECT_EQ(video->width, uint32_t(kWidth) << 16) << "the picture's own size when the settings have none";
    EXPECT_EQ(video->height, uint32_t(kHeight) << 16);
    // The reference is a second file with its own movie object, so nothing the conversion did to
    // the first one, such as its decoding position, can influence the expected pictures.
    auto reference = open(writeFixture("again.mov", true));
    const auto& times = reference->frameTimes();
    TimeValue sum = 0;
    for (int i = 0; i < kFrames; ++i) {
        plat::SurfaceRef expected;
        // The picture is fetched at the time the source reported, so a wrong time shows up as a
        // wrong picture. Sizes are compared first because memcmp reads the handed number of bytes
        // from both sides.
        ASSERT_EQ(reference->pictureAtTime(video->times[size_t(i)], &expected, nullptr), plat::kStatusOK);
        ASSERT_EQ(video->samples[size_t(i)].size(), expected->rowBytes() * size_t(kHeight));
        EXPECT_EQ(std::memcmp(video->samples[size_t(i)].data(), expected->data(), video->samples[size_t(i)].size()), 0)
            << "picture " << i;
        sum += video->durations[size_t(i)];
    }
    EXPECT_EQ(times.size(), size_t(kFrames));
    EXPECT_EQ(sum, movie->duration()) << "the pictures' durations fill the movie";

    // The sound, at the component's rate (48 kHz), 16-bit big-endian stereo.
    const auto* sound = component.track(kSoundMediaType);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->end, kClipsendEndOfData);
    // Joins the big-endian byte pairs of all chunks into one run of samples. The length may differ
    // from the direct decode by 960 values, which is 10 ms of 48 kHz stereo, and the correlation
    // then compares the shape and not the exact values.
    std::vector<int16_t> handed;
    for (const auto& chunk : sound->samples)
        for (size_t i = 0; i + 1 < chunk.size(); i += 2) handed.push_back(int16_t(chunk[i] << 8 | chunk[i + 1]));
    std::vector<int16_t> decoded;
    ASSERT_EQ(reference->readSound(48000, 2, 1u << 22, &decoded), plat::kStatusOK);
    EXPECT_NEAR(double(handed.size()), double(decoded.size()), 2 * 48000 * 0.01);
    EXPECT_GT(correlation(handed, decoded, decoded.size()), 0.99);
    // Half a second is 24000 frames of 4 bytes, so 96000 bytes: too much for the first limit of
    // 65536 and within the doubled one of 131072.
    EXPECT_GT(sound->samples.front().size(), 65536u) << "half a second of sound needs a grown buffer";

    // Only the picture source reported: open, updates, close, all "export".
    ASSERT_GE(log.calls.size(), size_t(kFrames) + 2);
    EXPECT_EQ(log.calls.front().message, movieProgressOpen);
    EXPECT_EQ(log.calls.back().message, movieProgressClose);
    EXPECT_EQ(log.calls.back().fraction, fixed1);
    for (const Progress& p : log.calls) EXPECT_EQ(p.operation, progressOpExportMovie);
    // The comparison starts with the second update and its predecessor, and stops before the last
    // entry, so neither the opening nor the closing report takes part.
    for (size_t i = 2; i + 1 < log.calls.size(); ++i) EXPECT_GE(log.calls[i].fraction, log.calls[i - 1].fraction);

    EXPECT_EQ(std::filesystem::path(temporary).parent_path().string(), iMovieExportGetTemporaryDirectory());
    EXPECT_FALSE(std::filesystem::exists(temporary)) << "the temporary sound goes with the sources";
}

TEST_F(DataSources, AnMpeg4ConversionGetsTheLastPictureThreeTimesMore) {
    auto movie = open(writeFixture("fixture.mov", true));
    RecordingComponent component(kMPEG4ExportSubtype);
    ASSERT_EQ(convert(movie.get(), component, nullptr), noErr);
    const auto* video = component.track(kVideoMediaType);
    ASSERT_TRUE(video);
    // The index loop compares entries 20, 21 and 22 with entry 19, the fixture's last picture. The
    // DV test with the same fixture gets exactly 20, so the repeats belong to the MPEG-4 subtype.
    ASSERT_EQ(video->samples.size(), size_t(kFrames) + 3);
    for (size_t i = kFrames; i < video->samples.size(); ++i)
        EXPECT_EQ(video->samples[i], video->samples[kFrames - 1]) << i;
    EXPECT_EQ(video->end, kClipsendEndOfData);
    EXPECT_EQ(video->width, 320u << 16) << "the settings' own width";
    // The component keeps its rate under 'soun': the sound stays at the
    // AIFF component's own 44.1 kHz.
    const auto* sound = component.track(kSoundMediaType);
    ASSERT_TRUE(sound);
    // A frame of 16-bit stereo takes 4 bytes, so the total divided by 4 should be near 44100 * 20
    // / 10 = 88200 frames; 441 frames, or 10 ms, of difference are allowed.
    size_t bytes = 0;
    for (const auto& chunk : sound->samples) bytes += chunk.size();
    EXPECT_NEAR(double(bytes) / 4, 44100.0 * kFrames / kRate, 44100 * 0.01);
}

TEST_F(DataSources, ACancelAnswerOfTheProgressStopsTheConversion) {
    auto movie = open(writeFixture("fixture.mov", false));
    RecordingComponent component(kDVStreamExportSubtype);
    ProgressLog log;
    log.cancelAfter = 5; // open, then four pictures
    EXPECT_EQ(convert(movie.get(), component, &log), iMovieExportErrCanceled);
    // The sixth call is the one answered with the cancel. The exact count also shows that nothing
    // follows it, not even a closing report.
    EXPECT_EQ(log.calls.size(), 6u);
}

TEST_F(DataSources, AMovieWithoutSoundHasOnlyAPictureSource) {
    auto movie = open(writeFixture("silent.mov", false));
    // A missing sound track is answered with an empty pointer and raises nothing, unlike a null
    // movie, which is refused with a status.
    EXPECT_FALSE(AudioFromMovieDataSource::dataSourceFromMovie(movie.get()));
    RecordingComponent component(kDVStreamExportSubtype);
    ASSERT_EQ(convert(movie.get(), component, nullptr), noErr);
    ASSERT_EQ(component.tracks.size(), 1u);
    EXPECT_EQ(component.tracks[0].samples.size(), size_t(kFrames)) << "no progress procedure: to the end";
}

TEST_F(DataSources, EffectMoviesStepWithoutDurations) {
    // The trailing space in "raw " belongs to the code, which must have four characters. The cast
    // in the loop turns each pointer back into an array of five characters, the form fourCC is
    // given for a literal, so an entry of any other length would break it.
    const std::pair<const char*, bool> formats[] = {{"dslv", true}, {"smpt", true}, {"zoom", true},
                                                    {"blnd", true}, {"mp4v", false}, {"avc1", false},
                                                    {"raw ", false}};
    for (const auto& [format, effect] : formats)
        EXPECT_EQ(VideoFromMovieDataSource::isVideoEffectFormat(fourCC(*reinterpret_cast<const char(*)[5]>(format))),
                  effect)
            << format;
    auto movie = open(writeFixture("fixture.mov", false));
    auto source = VideoFromMovieDataSource::dataSourceFromMovie(movie.get());
    EXPECT_FALSE(dynamic_cast<VedeoEffectDataSource*>(source.get())) << "an MPEG-4 picture track is no effect";

    // The effect source is made directly, since the factory does not choose it for the fixture's
    // MPEG-4 track. It is asked by hand here; the component is only needed for the step of adding
    // the source.
    VedeoEffectDataSource effect(movie.get());
    RecordingComponent component(kDVStreamExportSubtype);
    effect.prepareForExport();
    effect.addSelfToExporter(component);
    MovieExportGetDataParams p;
    p.requestedTime = movie->frameTimes().size() > 1 ? movie->nextFrameTime(0) : 0;
    EXPECT_EQ(effect.getData(&p), noErr);
    // A duration of 0 next to a sample count of 1 is the case for which the recording component
    // moves on by at least one unit.
    EXPECT_EQ(p.durationPerSample, 0);
    EXPECT_EQ(p.actualSampleCount, 1);
    // Clearing the parameters makes sure that the time and pointer checked below come from the
    // second answer and are not left over from the first.
    p = {};
    p.requestedTime = movie->duration() + 100;
    EXPECT_EQ(effect.getData(&p), kClipsendEndOfData);
    EXPECT_EQ(p.actualTime, movie->duration()) << "the answer is filled at the end too";
    EXPECT_NE(p.dataPtr, nullptr);
    effect.unprepareForExport();
}

TEST_F(DataSources, TheSoundExportWritesTheAskedSpanAtTheAskedRate) {
    auto movie = open(writeFixture("fixture.mov", true));
    auto component = openMovieExportComponent(kAIFFExportSubtype, kSoundManufacturer);
    ASSERT_TRUE(component);
    QTAtomContainer settings;
    ASSERT_EQ(component->getSettingsAsAtomContainer(&settings), noErr);
    // The rate is a 4-byte 16.16 number and the channel count a 2-byte one. The sizes passed with
    // them must match the stored atoms, because a different size is refused.
    const auto rate = QTAtomContainer::bigEndian(22050u << 16);
    const auto mono = QTAtomContainer::bigEndian(1, 2);
    QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssrt"), 4, rate.data());
    QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("sscc"), 2, mono.data());
    // The container is edited outside the component, so the changed values count only after they
    // are handed back.
    ASSERT_EQ(component->setSettingsFromAtomContainer(settings), noErr);
    ProgressLog log;
    component->setProgressProc(ProgressLog::record, reinterpret_cast<intptr_t>(&log));

    // The second half of the movie.
    const std::string path = (folder / "half.aiff").string();
    const TimeValue half = movie->duration() / 2;
    ASSERT_EQ(component->toFile(path, *movie, half, half), noErr);
    std::unique_ptr<plat::SoundFile> file;
    ASSERT_EQ(plat::SoundFile::open(path, file), 0);
    EXPECT_EQ(file->info().container, plat::SoundContainer::aiff);
    EXPECT_EQ(file->info().rate, 22050);
    EXPECT_EQ(file->info().channels, 1);
    EXPECT_EQ(file->info().bitsPerSample, 16);
    EXPECT_NEAR(double(file->info().frames), 22050.0 * kFrames / kRate / 2, 2);
    std::vector<int16_t> written, decoded;
    ASSERT_EQ(file->readInt16(written), 0);
    ASSERT_EQ(movie->readSound(22050, 1, 1u << 20, &decoded), plat::kStatusOK);
    // The movie is decoded whole, then cut at the front until it is as long as the written file,
    // which leaves its second half. At 22050 Hz mono that drops about 22050 of 44100 samples. The
    // subtraction needs the decoded sound to be at least as long as the written one.
    decoded.erase(decoded.begin(), decoded.begin() + long(decoded.size() - written.size()));
    EXPECT_GT(correlation(written, decoded, written.size()), 0.99);
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls.front().message, movieProgressOpen);
    // The entry before the last is the final update, so the export has to reach the full fraction
    // before it closes, and not only by closing.
    EXPECT_EQ(log.calls[log.calls.size() - 2].fraction, fixed1);
    EXPECT_EQ(log.calls.back().message, movieProgressClose);

    // Only 16-bit 'twos' is written.
    const auto eight = QTAtomContainer::bigEndian(8, 2);
    QT_AtomContainerSetParameter(settings, kSoundMediaType, fourCC("ssss"), 2, eight.data());
    component->setSettingsFromAtomContainer(settings);
    EXPECT_EQ(component->toFile((folder / "eight.aiff").string(), *movie, 0, half), kClipsendParamError);
    EXPECT_FALSE(std::filesystem::exists(folder / "eight.aiff"));
}

// A sound media whose chunks need `need` bytes; it records every limit it
// was given.
class HungryMedia : public SoundMedia {
  public:
    // The size is fixed for the object's life, so the answer depends on the limit alone and never
    // on the requested time.
    explicit HungryMedia(size_t need) : need_(need) {}
    const SoundDescription& description() const override { return description_; }
    TimeScale timeScale() const override { return 44100; }
    TimeValue duration() const override { return 44100; }
    OSStatus sampleAt(TimeValue time, size_t maxBytes, std::vector<uint8_t>& buffer, size_t* bytes,
                      TimeValue* sampleTime, int32_t* count, TimeValue* perSample) override {
        // The limit is noted before the refusal, so the list shows failed tries as well. The
        // growth status is what asks the caller for a larger buffer; the other outputs are filled
        // only on success, with 4 bytes to a frame, so 200000 bytes count as 50000.
        limits.push_back(maxBytes);
        if (need_ > maxBytes) return kClipsendGrowthLimitTooSmall;
        buffer.assign(need_, 0);
        *bytes = need_;
        *sampleTime = time;
        *count = int32_t(need_ / 4);
        *perSample = 1;
        return noErr;
    }
    std::vector<size_t> limits;

  private:
    size_t need_;
    SoundDescription description_;
};

TEST_F(DataSources, TheSampleBufferDoublesUpToItsCap) {
    std::vector<uint8_t> buffer;
    size_t bytes = 0;
    TimeValue at = 0, perSample = 0;
    int32_t count = 0;
    HungryMedia small(200000);
    EXPECT_EQ(readSampleGrowing(small, 0, buffer, &bytes, &at, &count, &perSample), noErr);
    // Two limits are refused and the third, 262144, is the first to hold 200000 bytes.
    EXPECT_EQ(small.limits, (std::vector<size_t>{65536, 131072, 262144}));
    EXPECT_EQ(bytes, 200000u);

    // A broken movie whose sample never fits stops at 16 MiB.
    HungryMedia broken(size_t(1) << 40);
    EXPECT_EQ(readSampleGrowing(broken, 0, buffer, &bytes, &at, &count, &perSample), kClipsendMemoryError);
    // From 65536, which is 2 to the 16th, up to 16 MiB, which is 2 to the 24th, there are nine
    // tries with the cap itself included. The caller then sees a memory error instead of the
    // media's own growth status.
    EXPECT_EQ(broken.limits.back(), kMaxSampleBufferBytes);
    EXPECT_EQ(broken.limits.size(), 9u);
}

TEST_F(DataSources, WhatTheSourcesRefuse) {
    EXPECT_EQ(statusOf([] { VideoFromMovieDataSource source(nullptr); }), kClipsendParamError);
    EXPECT_EQ(statusOf([] { AudioFromMovieDataSource::dataSourceFromMovie(nullptr); }), kClipsendParamError);
    // The static procedures are what a component calls through a pointer, so they answer a null
    // refcon with a status, while the constructors and factories above raise theirs.
    EXPECT_EQ(MovieDataSource::getDataProc(nullptr, nullptr), kClipsendParamError);
    uint32_t value = 0;
    EXPECT_EQ(MovieDataSource::getPropertyProc(nullptr, 1, fourCC("wdth"), &value), kClipsendParamError);

    auto movie = open(writeFixture("fixture.mov", true));
    auto video = VideoFromMovieDataSource::dataSourceFromMovie(movie.get());
    RecordingComponent component(kDVStreamExportSubtype);
    video->prepareForExport();
    video->addSelfToExporter(component);
    // A property it does not answer, and one the settings lack.
    EXPECT_EQ(video->getProperty(&value, fourCC("ssrt"), 1), kClipsendParamError);
    EXPECT_EQ(video->getProperty(&value, fourCC("ksim"), 1), kClipsendParamError);
    TimeScale scale = 0;
    EXPECT_EQ(video->getProperty(&scale, fourCC("tmsc"), 1), noErr);
    EXPECT_EQ(scale, movie->timeScale());
    video->unprepareForExport();

    // Without the sound export component the sound cannot be converted.
    unregisterMovieExportComponent(kAIFFExportSubtype, kSoundManufacturer);
    auto sound = AudioFromMovieDataSource::dataSourceFromMovie(movie.get());
    // Preparing works without the export component; the failure comes when the source is added.
    sound->prepareForExport();
    EXPECT_EQ(statusOf([&] { sound->addSelfToExporter(component); }), kClipsendGeneralError);
    sound->unprepareForExport();
    // The registry is shared by the whole test program, so the component must be put back for
    // tests that run afterwards. No fatal check stands between the removal and this line, so a
    // failed expectation cannot skip it.
    registerMovieExportComponent(kAIFFExportSubtype, kSoundManufacturer,
                                 [] { return std::unique_ptr<MovieExportComponent>(new AIFFMovieExportComponent); });
}

// The variable exists only so that its initializer registers the environment before the tests
// start. GoogleTest takes ownership of the object and runs its set-up and tear-down around all
// tests of the program, so it must not be deleted here.
const auto* const kTemporaryFolder = ::testing::AddGlobalTestEnvironment(new clipsend_test::PrivateTemporaryFolder);

} // namespace
