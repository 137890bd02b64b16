#include "platform/speech/Speech.h"

#include "platform/audio/null_device.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnv;

TEST(RecordingSpeech, KeepsEachTextAndSpeaksItForItsLengthOnTheClock) {
    VirtualClock clock;
    RecordingSynthesizer speech(clock);
    EXPECT_EQ(speech.voiceCount(), 1);
    EXPECT_FALSE(speech.isSpeaking());
    ASSERT_EQ(speech.speak("Title. Message"), kStatusOK);
    EXPECT_TRUE(speech.isSpeaking());
    clock.advance(std::chrono::milliseconds(14 * RecordingSynthesizer::kMillisPerCharacter - 1));
    EXPECT_TRUE(speech.isSpeaking());
    clock.advance(1ms);
    EXPECT_FALSE(speech.isSpeaking());

    // A new text stops the one being spoken; stop ends it at once.
    speech.speak("one");
    speech.speak("two");
    EXPECT_EQ(speech.stopCount(), 1u);
    speech.stop();
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(speech.stopCount(), 2u);
    EXPECT_EQ(speech.spoken(), (std::vector<std::string>{"Title. Message", "one", "two"}));
}

TEST(RecordingSpeech, RefusesTextThatIsNotUTF8) {
    VirtualClock clock;
    RecordingSynthesizer speech(clock);
    EXPECT_EQ(speech.speak("caf\xE9"), kStatusParam);
    EXPECT_EQ(speech.speak(std::string("a\0b", 3)), kStatusParam);
    EXPECT_EQ(speech.speak("caf\xC3\xA9"), kStatusOK);
    EXPECT_EQ(speech.spoken().size(), 1u);
}

TEST(SpeechChoice, TheSettingNamesTheForm) {
    VirtualClock clock;
    NullAudioDevice device(clock);
    {
        ScopedEnv none("DAUBERY_SPEECH", "none");
        EXPECT_EQ(chooseSpeechSynthesizer(&device, clock), nullptr);
    }
    {
        ScopedEnv record("DAUBERY_SPEECH", "record");
        auto s = chooseSpeechSynthesizer(nullptr, clock);
        EXPECT_NE(dynamic_cast<RecordingSynthesizer*>(s.get()), nullptr);
    }
    {
        ScopedEnv espeak("DAUBERY_SPEECH", "espeak");
        EXPECT_EQ(chooseSpeechSynthesizer(nullptr, clock), nullptr); // no device
    }
}

// The null device, counting the samples that are not silence.
class CountingDevice final : public NullAudioDevice {
  public:
    using NullAudioDevice::NullAudioDevice;
    ~CountingDevice() override { shutdown(); }
    std::atomic<size_t> sounding{0};

  protected:
    void framesPlayed(uint64_t, const void* data, size_t frames) override {
        const auto* s = static_cast<const int16_t*>(data);
        for (size_t i = 0; i < frames; ++i)
            if (s[i] != 0) ++sounding;
    }
};

// Waits in real time (the worker thread synthesises) while the clock moves.
template <class Done> bool within(VirtualClock& clock, CountingDevice& device, Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        clock.advance(20ms);
        device.pump();
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

TEST(EspeakSpeech, SpeaksThroughTheOutputDeviceAndStops) {
    VirtualClock clock;
    CountingDevice device(clock);
    auto speech = makeEspeakSynthesizer(device);
    ASSERT_NE(speech, nullptr) << "espeak-ng did not start (libespeak-ng1 and its data)";
    EXPECT_GT(speech->voiceCount(), 0);
    EXPECT_EQ(makeEspeakSynthesizer(device), nullptr); // one at a time
    // The English voice and its variants, each chosen with any settings.
    const std::vector<SpeechVoice> voices = speech->voices();
    ASSERT_EQ(voices.size(), size_t(speech->voiceCount()));
    EXPECT_EQ(voices.front().name, "English");
    EXPECT_LT(speech->defaultVoice(), speech->voiceCount());
    EXPECT_TRUE(speech->setVoice(voices.size() - 1, SpeechSettings{54, 148, 100}));
    EXPECT_FALSE(speech->setVoice(voices.size(), SpeechSettings{}));
    EXPECT_TRUE(speech->setVoice(size_t(speech->defaultVoice()), SpeechSettings{}));

    ASSERT_EQ(speech->speak("Hello, painter."), kStatusOK);
    EXPECT_TRUE(speech->isSpeaking());
    EXPECT_TRUE(within(clock, device, [&] { return !speech->isSpeaking(); }));
    EXPECT_GT(device.sounding.load(), 1000u);

    // Stopped mid-way: nothing more comes.
    ASSERT_EQ(speech->speak("This is a long sentence that takes a good while to say aloud."),
              kStatusOK);
    EXPECT_TRUE(within(clock, device, [&] { return device.sounding.load() > 3000u; }));
    speech->stop();
    EXPECT_FALSE(speech->isSpeaking());
    const size_t stoppedAt = device.sounding.load();
    for (int i = 0; i < 20; ++i) {
        clock.advance(20ms);
        device.pump();
    }
    EXPECT_EQ(device.sounding.load(), stoppedAt);
    EXPECT_EQ(speech->speak("bad\xFF"), kStatusParam);
}

} // namespace
} // namespace plat
