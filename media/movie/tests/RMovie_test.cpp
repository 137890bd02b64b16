// The movie manager's playback objects: where they go, playing, looping,
// stepping, the enabled sound, drawing, and the pictures following the
// sound's clock on the null device.

#include "media/movie/MovieClock.h"
#include "media/movie/RMovie.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/RPageMovie.h"

#include "audio/audioLayer.h"
#include "documents/pages/RMoviePageObject.h"
#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "vdriver/vObject.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/wav_sink.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/movie/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace Pictorion {
namespace {

// The time in milliseconds that the movie clock sees. It moves only when a test adds to it, so
// playback times come out exact.
uint32_t gNow = 0;
uint32_t now() {
    return gNow;
}

// Neighbouring pictures differ by at least 40 in red and 35 in green, so a tolerance of 24 absorbs
// the codec's losses and still tells them apart. Picture 0 is {30, 220, 60} and picture 2 is {110,
// 150, 100}; the colours repeat after six pictures.
plat::RGB colourOf(int i) {
    return {uint8_t(30 + 40 * (i % 6)), uint8_t(220 - 35 * (i % 6)), uint8_t(60 + 20 * (i % 3))};
}

// Interleaved stereo with the same sample on both sides. The slow 3 Hz swell moves the peak
// between 4000 and 12000, which fits 16 bits and gives the tone a shape that a shifted copy does
// not match as well.
std::vector<int16_t> tone(int rate, double seconds) {
    std::vector<int16_t> out(size_t(rate * seconds) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] =
            int16_t(8000 * std::sin(2 * std::numbers::pi * 330 * double(i) / rate) *
                    (1 + 0.5 * std::sin(2 * std::numbers::pi * 3 * double(i) / rate)));
    return out;
}

// Gives each test a manager with a 400 x 300 view, a folder for its movie files and a clock moved
// by hand. The clock's source is shared by the whole process, so the former one is put back in
// TearDown.
class MovieObjects : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        previousSource = RMovieClock::SetMillisecondsSource(now);
        // The variable is global and keeps what the last test added, so it is set anew.
        gNow = 1000;
    }
    void TearDown() override { RMovieClock::SetMillisecondsSource(previousSource); }

    // A movie of `pictures` tenths of a second, each its own colour.
    std::string writeMovie(int pictures, const plat::MovieSound* sound = nullptr,
                           bool disableSound = false) {
        std::vector<plat::SurfaceRef> frames;
        // Written at 10 pictures a second, so picture i shows from i * 100 ms.
        for (int i = 0; i < pictures; ++i) {
            plat::SurfaceRef s = plat::Surface::create(32, 16, 32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) s->setPixel(x, y, s->valueOf(colourOf(i)));
            frames.push_back(s);
        }
        std::vector<uint8_t> bytes;
        EXPECT_EQ(plat::writeMovie(frames, 10, plat::MovieCodec::Mpeg4, &bytes, sound), plat::kStatusOK);
        if (disableSound) {
            size_t at = 0;
            // The loop keeps the last track header it finds, which belongs to the sound when the
            // movie has both tracks. Four type bytes and a version byte come before the three flag
            // bytes, so at + 7 is the lowest flag byte, whose bit 0 means enabled.
            for (size_t i = 0; i + 4 <= bytes.size(); ++i)
                if (std::memcmp(bytes.data() + i, "tkhd", 4) == 0) at = i;
            bytes[at + 7] &= 0xFE;
        }
        // The counter gives each movie of a test its own file, so a later one does not overwrite
        // one still open.
        const std::string path = (folder / ("m" + std::to_string(count++) + ".mov")).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    RPageMovie* open(const std::string& path) {
        RPageMovie* m = RMovieLayer::OpenFileMovie(path);
        EXPECT_NE(m, nullptr);
        // The fixture owns the movie; tests use the plain pointer and must not delete it.
        movies.emplace_back(m);
        return m;
    }

    RMovieClock::MillisecondsSource previousSource = nullptr;
    plat::testing::TempFolder folder;
    int count = 0;
    std::vector<std::unique_ptr<RPageMovie>> movies;
    // Declared after the movies and so destroyed before them: playback objects left over at the
    // end of a test still point to their movies.
    RMovie manager{0, {0, 0, 400, 300}};
};

TEST_F(MovieObjects, AMovieOutsideTheViewMovesToItsTopLeftWithItsPageObject) {
    RPageMovie* movie = open(writeMovie(3));
    // One visible corner is enough to stay: the second case overlaps the view by 10 x 10 pixels
    // and is not moved. Only a rectangle wholly outside goes to 0, 0, keeping its size.
    struct Case {
        dcRect given;
        dcRect expected;
    } cases[] = {
        {{10, 20, 42, 36}, {10, 20, 42, 36}},         // inside
        {{390, 290, 422, 306}, {390, 290, 422, 306}}, // partly inside
        {{500, 20, 532, 36}, {0, 0, 32, 16}},         // right of the view
        {{-100, -50, -68, -34}, {0, 0, 32, 16}},      // above and left
    };
    for (const Case& c : cases) {
        RMoviePageObject page(kMoviePageObjectType, 1, 0);
        page.SetBounds(c.given);
        MovieObj* o = manager.CreateMovieObject(movie, &page, false);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->displayRect, c.expected);
        EXPECT_EQ(page.GetBounds(), c.expected);
        // The movie's own rectangle starts at 0, 0 wherever the object is placed.
        EXPECT_EQ(o->rect, (dcRect{0, 0, 32, 16}));
        EXPECT_EQ(manager.GetMovieRect(o), c.expected);
        manager.RemoveMovieObject(o);
    }
    EXPECT_TRUE(manager.Objects().empty());
}

TEST_F(MovieObjects, AMovieWithoutPicturesThrowsAndLeavesNoObject) {
    RPageMovie empty;
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the error's value and throws it on, since EXPECT_THROW
                // looks only at its type.
                manager.CreateMovieObject(&empty, &page, false);
            } catch (int32_t e) {
                EXPECT_EQ(e, kMovieNoHandler);
                throw;
            }
        },
        int32_t);
    EXPECT_TRUE(manager.Objects().empty());
    // The layer answers no player for it.
    RMovieLayer layer(&manager);
    EXPECT_EQ(layer.MakePlayer(&empty, &page, 0), nullptr);
    // A file that is no movie opens as none.
    const std::string junk = (folder / "junk.mov").string();
    std::ofstream(junk) << "not a movie at all";
    EXPECT_EQ(RMovieLayer::OpenFileMovie(junk), nullptr);
}

TEST_F(MovieObjects, PlayingFollowsTheClockAndTheEndLoopsOrStops) {
    RPageMovie* movie = open(writeMovie(5));
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    page.SetBounds({0, 0, 32, 16});
    MovieObj* o = manager.CreateMovieObject(movie, &page, false);
    EXPECT_EQ(o->loop, 1);
    // Objects start with looping on, so it has to be turned off to see the movie stop at its end.
    manager.SetLoop(o, 0);
    manager.Play(o);
    EXPECT_TRUE(o->playing);
    EXPECT_EQ(o->tickStep, 10);
    gNow += 250;
    manager.Tick(o, nullptr);
    EXPECT_EQ(o->TimeMs(), 250);
    ASSERT_TRUE(o->Picture());
    // The third picture (200 ms) shows at 250 ms.
    const plat::RGB shown = o->Picture()->colorOf(o->Picture()->pixel(8, 8));
    EXPECT_NEAR(shown.r, colourOf(2).r, 24);
    // Past the end without loop: it stops there.
    gNow += 400;
    // 650 ms have now passed on a movie of 500 ms.
    manager.Tick(o, nullptr);
    EXPECT_FALSE(o->playing);
    EXPECT_TRUE(o->IsDone());
    // Played again after its end, it starts at 0.
    manager.Play(o);
    EXPECT_EQ(o->TimeMs(), 0);
    // With loop it plays again from the start at its end.
    manager.SetLoop(o, 1);
    gNow += 600;
    manager.Tick(o, nullptr);
    EXPECT_TRUE(o->playing);
    // 600 ms passed on a movie of 500 ms, yet the time must be below 100: the overshoot is not
    // carried into the new round.
    EXPECT_LT(o->TimeMs(), 100);
    manager.Stop(o);
    const int64_t at = o->TimeMs();
    gNow += 1000;
    // Read without a Tick: a stopped object's time must not follow the clock.
    EXPECT_EQ(o->TimeMs(), at);
    EXPECT_FALSE(o->playing);
}

// A movie on the stage tells the easel when it starts (304) and stops
// (305), once each: playing again while it plays, stopping a stopped one,
// and an edit frame that stops it again when told are not told again; its
// own end is a stop. A movie off the stage tells nothing.
TEST_F(MovieObjects, TheEaselHearsAMovieOnTheStageStartAndStop) {
    struct Easel : CListener {
        void ListenToMessage(RMessage& m, int) override {
            heard.push_back(m.messageId);
            // Calls Stop from within the stop message. The manager must already count the movie as
            // stopped by then, or the message would be sent again and again.
            if (m.messageId == RMovie::kMsgMovieStops && manager) manager->Stop(object);
        }
        std::vector<uint32_t> heard;
        RMovie* manager = nullptr;
        MovieObj* object = nullptr;
    } easel;
    // The listener is shared by all managers and captures a local here, so the previous one is put
    // back before the test returns.
    RMovie::EaselListener previous =
        RMovie::SetEaselListener([&]() -> CListener* { return &easel; });
    RPageMovie* movie = open(writeMovie(5));
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    page.SetBounds({0, 0, 32, 16});
    MovieObj* o = manager.CreateMovieObject(movie, &page, false);
    manager.SetLoop(o, 0);
    manager.Play(o);
    manager.Stop(o);
    EXPECT_TRUE(easel.heard.empty()) << "off the stage";

    vObject stand{};
    // A stage object that is not null is what puts the movie on the stage; its contents are left
    // zeroed.
    o->stageObject = &stand;
    easel.manager = &manager;
    easel.object = o;
    manager.Play(o);
    manager.Play(o);
    manager.Stop(o);
    manager.Stop(o);
    EXPECT_EQ(easel.heard, (std::vector<uint32_t>{304, 305}));
    // Played to its end.
    easel.heard.clear();
    manager.Play(o);
    gNow += 1000;
    manager.Tick(o, nullptr);
    EXPECT_FALSE(o->playing);
    EXPECT_EQ(easel.heard, (std::vector<uint32_t>{304, 305}));
    o->stageObject = nullptr;
    RMovie::SetEaselListener(std::move(previous));
}

TEST_F(MovieObjects, SteppingWrapsAtBothEnds) {
    RPageMovie* movie = open(writeMovie(4));
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    page.SetBounds({0, 0, 32, 16});
    MovieObj* o = manager.CreateMovieObject(movie, &page, false);
    // The steps run on from each other, so their order matters. The four pictures start at 0, 100,
    // 200 and 300 ms.
    struct Step {
        bool forward;
        int64_t expected;
    } steps[] = {{true, 100}, {true, 200}, {true, 300}, {true, 0},   // the end goes to 0
                 {false, 300},                                       // 0 goes to the end
                 {false, 200}, {false, 100}, {false, 0}, {false, 300}};
    for (const Step& s : steps) {
        EXPECT_EQ(s.forward ? manager.StepForward(o) : manager.StepBackward(o), 0);
        EXPECT_EQ(o->TimeMs(), s.expected) << (s.forward ? "forward" : "back");
        const plat::RGB shown = o->Picture()->colorOf(o->Picture()->pixel(8, 8));
        // The expected time divided by 100 is the picture's index: 300 ms must show the colour of
        // picture 3.
        EXPECT_NEAR(shown.g, colourOf(int(s.expected / 100)).g, 24) << s.expected;
    }
    // Played to its end, a step on goes to the start.
    manager.Play(o);
    gNow += 5000;
    // Turned off before the Tick; with looping on, the Tick would start the movie again and it
    // would not be done.
    manager.SetLoop(o, 0);
    manager.Tick(o, nullptr);
    ASSERT_TRUE(o->IsDone());
    EXPECT_EQ(manager.StepForward(o), 0);
    EXPECT_EQ(o->TimeMs(), 0);
    EXPECT_EQ(manager.StepForward(nullptr), -1);
    EXPECT_EQ(manager.StepBackward(nullptr), -1);
}

TEST_F(MovieObjects, OnlyAnEnabledSoundTrackIsSound) {
    // Half a second, longer than the three pictures, which last 300 ms.
    plat::MovieSound sound{22050, 2, tone(22050, 0.5)};
    struct Case {
        const char* name;
        const plat::MovieSound* sound;
        bool disable;
        bool expected;
    } cases[] = {{"no sound", nullptr, false, false},
                 {"sound", &sound, false, true},
                 {"disabled sound", &sound, true, false}};
    for (const Case& c : cases) {
        RPageMovie* movie = open(writeMovie(3, c.sound, c.disable));
        RMoviePageObject page(kMoviePageObjectType, 1, 0);
        page.SetBounds({0, 0, 32, 16});
        MovieObj* o = manager.CreateMovieObject(movie, &page, false);
        EXPECT_EQ(manager.HasSound(o), c.expected) << c.name;
        // The manager's answer and the container must agree: a disabled track yields no sound data
        // either.
        EXPECT_EQ(movie->SoundContainer().empty(), !c.expected) << c.name;
        manager.RemoveMovieObject(o);
    }
    EXPECT_FALSE(manager.HasSound(nullptr));
}

TEST_F(MovieObjects, OnlyAnObjectThatIsNotLiveDrawsIntoAPort) {
    RPageMovie* movie = open(writeMovie(2));
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    page.SetBounds({10, 10, 42, 26});
    const uint16_t port = dcNewMemoryPort(100, 100, 32, nullptr, 0);
    ASSERT_NE(port, 0);
    plat::Surface* pixels = dcPortAt(port)->pixMap();
    ASSERT_NE(pixels, nullptr);
    // Taken before any drawing, as the value that untouched pixels must still have later.
    const uint32_t blank = pixels->pixel(20, 20);

    MovieObj* live = manager.CreateMovieObject(movie, &page, false);
    live->live = 1;
    manager.Draw(live, {10, 10}, port);
    // The count of drawn pictures stays at 0 as well, so the refusal shows in the object and not
    // just in the pixels.
    EXPECT_EQ(live->drawn, 0);
    EXPECT_EQ(pixels->pixel(20, 20), blank);

    live->live = 0;
    manager.Draw(live, {10, 10}, port);
    EXPECT_EQ(live->drawn, 1);
    // The point 20, 20 lies inside the movie's rectangle, which runs from 10, 10 to 42, 26.
    const plat::RGB drawn = pixels->colorOf(pixels->pixel(20, 20));
    EXPECT_NEAR(drawn.r, colourOf(0).r, 24);
    EXPECT_NEAR(drawn.g, colourOf(0).g, 24);
    // Outside the movie's rectangle nothing changed.
    EXPECT_EQ(pixels->pixel(60, 60), blank);
    dcDisposePort(port);
}

// Ten seconds of a movie with sound on the null device: the sound reaches
// the sink whole, and the picture on show stays within one picture of the
// sound's clock.
TEST_F(MovieObjects, ThePicturesFollowTheSoundOnTheNullDevice) {
    plat::VirtualClock clock;
    auto device = std::make_unique<plat::WavSinkDevice>(clock, folder.path() / "out");
    // The device itself moves into the audio layer; this pointer is kept to pump it and is not
    // used after the shutdown.
    plat::WavSinkDevice* sink = device.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(device)), 0);
    {
        plat::MovieSound sound{44100, 2, tone(44100, 10.0)};
        RPageMovie* movie = open(writeMovie(100, &sound));
        RMoviePageObject page(kMoviePageObjectType, 1, 0);
        page.SetBounds({0, 0, 32, 16});
        MovieObj* o = manager.CreateMovieObject(movie, &page, false);
        manager.SetLoop(o, 0);
        manager.Play(o);
        int checked = 0;
        // 1100 steps of 10 ms are 11 seconds, one more than the movie lasts. The bound ends the
        // loop if the movie never stops, and the check after it then fails.
        for (int step = 0; step < 1100 && o->playing; ++step) {
            // The sound's clock and the movie's clock advance by the same 10 ms. The sink is
            // pumped before the Tick, so the picture is chosen after the sound has moved on.
            clock.advance(std::chrono::milliseconds(10));
            gNow += 10;
            sink->pump();
            manager.Tick(o, nullptr);
            const int64_t t = o->TimeMs();
            // The moments before the sound has moved and the last picture, where the movie may
            // end, are left out.
            if (o->playing && t > 0 && t < 9900) {
                const std::vector<int64_t>& times = movie->Movie()->frameTimes();
                // At 250 ms the index is 2 and the picture's time 200, which is 50 off and within
                // the 100 allowed.
                const int64_t shownAt = times[size_t(std::min<int64_t>(t / 100, 99))];
                EXPECT_LE(std::abs(shownAt - t), 100) << t;
                const plat::RGB shown = o->Picture()->colorOf(o->Picture()->pixel(8, 8));
                EXPECT_NEAR(shown.r, colourOf(int(t / 100)).r, 24) << t;
                ++checked;
            }
        }
        EXPECT_FALSE(o->playing);
        // At 10 ms a step there are just under 990 moments to check; more than 900 leaves room for
        // a late start, but fails if the loop hardly checked anything.
        EXPECT_GT(checked, 900);
        // Removed while the audio layer still runs, as the object plays its sound through it.
        manager.RemoveMovieObject(o);
    }
    audioLayerShutdown();
    std::unique_ptr<plat::SoundFile> heard;
    std::vector<float> mix;
    ASSERT_EQ(plat::SoundFile::open(folder.path() / "out/stream-1.wav", heard), plat::kAudioOK);
    ASSERT_EQ(heard->readFloat(mix), plat::kAudioOK);
    // The heard left channel against the track, at its best lag.
    const std::vector<int16_t> track = tone(44100, 10.0);
    double best = 0;
    // Tries delays of up to 4095 frames, about 93 ms. The second condition keeps each window
    // inside the recording; with fewer than 400000 frames recorded nothing is compared, best stays
    // 0 and the test fails.
    for (size_t lag = 0; lag < 4096 && 2 * (lag + 400000) <= mix.size(); lag += 1) {
        double xy = 0, xx = 0, yy = 0;
        // The window covers about nine of the ten seconds, so sound that breaks off early lowers
        // the score. Every seventh frame is enough and saves time.
        for (size_t i = 0; i < 400000; i += 7) {
            const double x = mix[2 * (lag + i)], y = track[2 * i];
            xy += x * y, xx += x * x, yy += y * y;
        }
        // Dividing by both energies makes the score independent of loudness, so float samples
        // compare with 16-bit ones. A silent window has no energy and is skipped, to avoid
        // dividing by 0.
        if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
        if (best > 0.99) break;
    }
    EXPECT_GE(best, 0.9);
}

} // namespace
} // namespace Pictorion
