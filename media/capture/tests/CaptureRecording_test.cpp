/*
 * Records clips from a generated test camera and tone through CaptureRecording, then reopens the
 * files with the movie reader to check length, size, pictures and sound. The fixture gives the
 * tests a scratch folder and a helper that runs one whole recording: begin, a picture and its
 * sound for each step, finish. Other tests drive the recorder directly, for its failures and for
 * pictures of another size. The last one plays a recording through the page's movie manager, on
 * clocks the test moves by hand.
 */
#include "media/capture/CaptureRecording.h"

#include "platform/movie/Camera.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

using Pictorion::CaptureRecording;
namespace fs = std::filesystem;

struct Recording : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path folder = fs::temp_directory_path() / ("capture-rec-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // `ms` of the test camera at 25 pictures a second with a 440 Hz tone.
    int64_t record(const fs::path& file, int64_t ms, plat::Status* status) {
        std::unique_ptr<plat::CameraStream> camera;
        // The helper returns a value, so it can't use ASSERT, which needs a void function;
        // failures are noted here and the finish status goes out through the pointer.
        EXPECT_EQ(plat::CameraStream::open("lavfi:testsrc", 640, 480, 25, &camera), 0);
        CaptureRecording recording;
        EXPECT_EQ(recording.begin(file.string()), 0);
        size_t soundFrames = 0;
        for (int64_t t = 0; t < ms; t += 40) {
            plat::SurfaceRef picture;
            EXPECT_EQ(camera->read(&picture), 0);
            EXPECT_EQ(recording.addPicture(*picture, t), 0);
            // Sound due by the end of this picture, counted from the start of the recording: 1764
            // frames after the first, 3528 after the second. The running soundFrames keeps the
            // tone unbroken from one block to the next.
            const size_t due = size_t((t + 40) * 44100 / 1000);
            std::vector<float> tone;
            for (; soundFrames < due; ++soundFrames) {
                const float v = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(soundFrames) / 44100.0));
                // The same sample goes to left and right, so the frame count passed below is half
                // the vector's size.
                tone.push_back(v), tone.push_back(v);
            }
            recording.addSound(tone.data(), tone.size() / 2);
        }
        int64_t kept = 0;
        *status = recording.finish(ms, &kept);
        return kept;
    }
};

TEST_F(Recording, TheLastHalfSecondIsCutUnlessThatIsAll) {
    // A 1000 ms take keeps 500: the pictures at 0 to 480 make 13, and the count expected below is
    // (500 + 39) / 40 + 1 = 14.
    struct Case {
        int64_t ms, kept;
    } cases[] = {{400, 400}, {500, 500}, {1000, 500}, {3000, 2500}, {10000, 9500}};
    for (const Case& c : cases) {
        const fs::path file = folder / ("take" + std::to_string(c.ms) + ".mov");
        plat::Status status = -1;
        EXPECT_EQ(record(file, c.ms, &status), c.kept) << c.ms;
        ASSERT_EQ(status, 0);
        std::unique_ptr<plat::Movie> movie;
        ASSERT_EQ(plat::Movie::openRange(file.string(), 0, fs::file_size(file), {}, &movie), 0) << c.ms;
        EXPECT_EQ(movie->width(), 640);
        EXPECT_EQ(movie->height(), 480);
        // A picture every 40 ms up to the cut, and the writer's copy of
        // the last one just before the end.
        EXPECT_EQ(int64_t(movie->frameTimes().size()), (c.kept + 39) / 40 + 1) << c.ms;
        EXPECT_NEAR(double(movie->durationMs()), double(c.kept), 60.0) << c.ms;
        ASSERT_TRUE(movie->hasSound());
        std::vector<int16_t> sound;
        // Twenty seconds is more than the longest kept take, 9.5 s, so the limit does not shorten
        // the count.
        ASSERT_EQ(movie->readSound(44100, 1, 44100 * 20, &sound), 0);
        EXPECT_NEAR(double(sound.size()), c.kept * 44.1, 44100 * 0.1) << c.ms;
        double energy = 0;
        for (int16_t v : sound) energy += double(v) * v;
        // A sine at half of full scale has an RMS near 11600 in 16-bit samples, so 5000 leaves
        // room for coding loss but fails on silence.
        EXPECT_GT(std::sqrt(energy / double(sound.size())), 5000.0) << "the tone is heard";
    }
}

TEST_F(Recording, FailuresLeaveNoFile) {
    // One object goes through all the failures, which also shows that begin works again after a
    // failed finish and a failed begin.
    CaptureRecording recording;
    const fs::path file = folder / "empty.mov";
    ASSERT_EQ(recording.begin(file.string()), 0);
    // Starts at 1 so that the zero below must come from finish.
    int64_t kept = 1;
    // Nothing recorded: no movie.
    EXPECT_EQ(recording.finish(2000, &kept), plat::kStatusParam);
    EXPECT_EQ(kept, 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(recording.recording());
    // A folder that does not exist.
    EXPECT_NE(recording.begin((folder / "no" / "such.mov").string()), 0);
    EXPECT_FALSE(recording.recording());
    plat::SurfaceRef picture = plat::Surface::create(640, 480, 32);
    EXPECT_EQ(recording.addPicture(*picture, 0), plat::kStatusParam);
    // Abandoned midway: the file goes.
    ASSERT_EQ(recording.begin(file.string()), 0);
    EXPECT_EQ(recording.addPicture(*picture, 0), 0);
    recording.abandon();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Recording, PicturesOfAnotherSizeAreScaled) {
    CaptureRecording recording;
    const fs::path file = folder / "small.mov";
    ASSERT_EQ(recording.begin(file.string()), 0);
    plat::SurfaceRef small = plat::Surface::create(320, 240, 32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) small->setPixel(x, y, 0xFF0000FFu); // opaque blue
    for (int64_t t = 0; t < 1200; t += 40) ASSERT_EQ(recording.addPicture(*small, t), 0);
    int64_t kept = 0;
    ASSERT_EQ(recording.finish(1200, &kept), 0);
    std::unique_ptr<plat::Movie> movie;
    ASSERT_EQ(plat::Movie::openRange(file.string(), 0, fs::file_size(file), {}, &movie), 0);
    plat::SurfaceRef shown;
    int64_t at = 0;
    ASSERT_EQ(movie->pictureAt(100, &shown, &at), 0);
    // This point lies outside 320 by 240, so it is blue only if the picture was stretched over the
    // whole frame. The limits are loose because coding shifts colours slightly.
    const uint32_t p = shown->pixel(600, 440);
    EXPECT_LT((p >> 16) & 0xFF, 40u);
    EXPECT_GT(p & 0xFF, 200u) << "blue to the far corner";
}

} // namespace

// A recording plays on the page: its sound drives the movie's clock to the
// end, where it stops.
namespace {
uint32_t gNow = 0;
uint32_t now() { return gNow; }
} // namespace

#include "audio/audioLayer.h"
#include "documents/pages/RMoviePageObject.h"
#include "media/movie/MovieClock.h"
#include "media/movie/RMovie.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/RPageMovie.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"

namespace {

TEST_F(Recording, ARecordingPlaysOnThePageToItsEnd) {
    const fs::path file = folder / "page.mov";
    plat::Status status = -1;
    ASSERT_EQ(record(file, 2500, &status), 2000);
    ASSERT_EQ(status, 0);
    auto previous = Pictorion::RMovieClock::SetMillisecondsSource(now);
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::WavSinkDevice>(clock, folder / "out");
    // The audio layer takes ownership of the device on the next line; this pointer is for pumping
    // it and must not be used after the shutdown.
    plat::WavSinkDevice* sink = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    {
        // The inner scope destroys the movie, manager and page before the audio layer shuts down.
        std::unique_ptr<Pictorion::RPageMovie> movie(Pictorion::RMovieLayer::OpenFileMovie(file.string()));
        ASSERT_TRUE(movie);
        Pictorion::RMovie manager{0, {0, 0, 400, 300}};
        Pictorion::RMoviePageObject page(Pictorion::kMoviePageObjectType, 1, 0);
        page.SetBounds({0, 0, 200, 150});
        Pictorion::MovieObj* o = manager.CreateMovieObject(movie.get(), &page, false);
        manager.SetLoop(o, 0);
        manager.Play(o);
        int64_t latest = 0;
        // At most 400 steps of 10 ms, 4 seconds for a 2 second movie, so a movie that never stops
        // fails the test instead of hanging it.
        for (int step = 0; step < 400 && o->playing; ++step) {
            // The device's clock and the movie's millisecond source move by the same 10 ms, then
            // the sound is pumped before the tick looks at the time.
            clock.advance(std::chrono::milliseconds(10));
            gNow += 10;
            sink->pump();
            manager.Tick(o, nullptr);
            latest = std::max(latest, o->TimeMs());
        }
        EXPECT_FALSE(o->playing);
        EXPECT_GT(latest, 1800);
        manager.RemoveMovieObject(o);
    }
    audioLayerShutdown();
    Pictorion::RMovieClock::SetMillisecondsSource(previous);
}

} // namespace
