// SDL runs here only with its "dummy" audio driver, which plays nothing and
// needs no hardware; a driver name SDL does not know stands for a machine
// without audio, and its "disk" driver with a file it cannot write for a
// device that exists but fails.

#include "platform/audio/sdl_device.h"

#include "platform/core/tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace plat {
namespace {

using namespace std::chrono_literals;

class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        const char* was = std::getenv("SDL_AUDIODRIVER");
        if (was) previous_ = was;
        hadPrevious_ = was != nullptr;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (hadPrevious_)
            ::setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::string previous_;
    bool hadPrevious_ = false;
};

// Silence for `total` frames of 16-bit mono, counting pulls.
struct CountedSilence {
    size_t total;
    std::atomic<size_t> given{0};
    std::atomic<int> pulls{0};
    AudioRender render() {
        return [this](void* out, size_t frames) {
            ++pulls;
            size_t n = std::min(frames, total - given.load());
            std::memset(out, 0, n * 2);
            given += n;
            return n;
        };
    }
};

TEST(SdlAudioDevice, PlaysAStreamToItsEndOnTheDummyDriver) {
    AudioDriver driver("dummy");
    auto device = makeSdlAudioDevice();
    EXPECT_EQ(device->name(), "sdl");
    EXPECT_EQ(device->state(), DeviceState::ready);

    auto notices = std::make_shared<AudioNoticeQueue>();
    CountedSilence source{3000};
    std::unique_ptr<AudioStream> stream;
    ASSERT_EQ(
        device->openStream({{22050, 1, SampleType::int16}, source.render(), notices, 42}, stream),
        kAudioOK);
    EXPECT_EQ(stream->state(), StreamState::idle);
    ASSERT_EQ(stream->start(), kAudioOK);
    ASSERT_TRUE(notices->waitFor(20s));
    EXPECT_EQ(notices->take(), (std::vector<AudioNotice>{{AudioNotice::Kind::ended, 42, 3000}}));
    EXPECT_EQ(stream->state(), StreamState::ended);
    EXPECT_EQ(stream->framesPlayed(), 3000u);
}

TEST(SdlAudioDevice, AfterStopNothingIsPulled) {
    AudioDriver driver("dummy");
    auto device = makeSdlAudioDevice();
    CountedSilence source{SIZE_MAX};
    std::unique_ptr<AudioStream> stream;
    ASSERT_EQ(
        device->openStream({{44100, 2, SampleType::float32}, source.render(), nullptr, 0}, stream),
        kAudioOK);
    stream->start();
    for (int i = 0; i < 2000 && source.pulls.load() == 0; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_GT(source.pulls.load(), 0);
    stream->stop();
    EXPECT_EQ(stream->state(), StreamState::idle);
    int pulls = source.pulls.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(source.pulls.load(), pulls);
}

TEST(SdlAudioDevice, WithoutAnAudioDriverTheDeviceIsMissing) {
    AudioDriver driver("no-such-driver");
    auto device = makeSdlAudioDevice();
    EXPECT_EQ(device->state(), DeviceState::missing);
    CountedSilence source{100};
    std::unique_ptr<AudioStream> stream;
    EXPECT_EQ(
        device->openStream({{22050, 1, SampleType::int16}, source.render(), nullptr, 0}, stream),
        kAudioNoDevice);
    EXPECT_EQ(stream, nullptr);
}

// What the launchers ask before they start the program: only a machine
// where SDL has no output at all counts as without sounds; a device that
// exists but cannot be opened is left to the program's own alert.
TEST(SdlAudioDevice, FindsAnOutputUnlessNoneExists) {
    const struct {
        const char* driver;
        DeviceState state;
        bool found;
    } cases[] = {{"dummy", DeviceState::ready, true},
                 {"disk", DeviceState::busy, true},
                 {"no-such-driver", DeviceState::missing, false}};
    testing::ScopedEnv file("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        AudioDriver driver(c.driver);
        EXPECT_EQ(makeSdlAudioDevice()->state(), c.state);
        EXPECT_EQ(sdlFindsAudioOutput(), c.found);
    }
}

} // namespace
} // namespace plat
