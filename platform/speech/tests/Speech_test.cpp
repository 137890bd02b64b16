#include "platform/speech/Speech.h"

#include "platform/audio/SoundFile.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>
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
    // Handed over at once: silence of the text's length.
    SpeechSamples got{1};
    ASSERT_EQ(speech.synthesize("Title. Message", [&](SpeechSamples&& s) { got = std::move(s); }),
              kStatusOK);
    EXPECT_EQ(got.size(), size_t(14 * RecordingSynthesizer::kMillisPerCharacter * kSpeechRate / 1000));
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](int16_t v) { return v == 0; }));
    EXPECT_TRUE(speech.isSpeaking());
    clock.advance(std::chrono::milliseconds(14 * RecordingSynthesizer::kMillisPerCharacter - 1));
    EXPECT_TRUE(speech.isSpeaking());
    clock.advance(1ms);
    EXPECT_FALSE(speech.isSpeaking());

    // A new text stops the one being spoken; stop ends it at once.
    speech.synthesize("one", {});
    speech.synthesize("two", {});
    EXPECT_EQ(speech.stopCount(), 1u);
    speech.stop();
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_EQ(speech.stopCount(), 2u);
    EXPECT_EQ(speech.spoken(), (std::vector<std::string>{"Title. Message", "one", "two"}));
}

TEST(RecordingSpeech, RefusesTextThatIsNotUTF8) {
    VirtualClock clock;
    RecordingSynthesizer speech(clock);
    EXPECT_EQ(speech.synthesize("caf\xE9", {}), kStatusParam);
    EXPECT_EQ(speech.synthesize(std::string("a\0b", 3), {}), kStatusParam);
    EXPECT_EQ(speech.synthesize("caf\xC3\xA9", {}), kStatusOK);
    EXPECT_EQ(speech.spoken().size(), 1u);
}

TEST(SpeechChoice, TheSettingNamesTheForm) {
    VirtualClock clock;
    {
        ScopedEnv none("DAUBERY_SPEECH", "none");
        EXPECT_EQ(chooseSpeechSynthesizer(clock), nullptr);
    }
    {
        ScopedEnv record("DAUBERY_SPEECH", "record");
        auto s = chooseSpeechSynthesizer(clock);
        EXPECT_NE(dynamic_cast<RecordingSynthesizer*>(s.get()), nullptr);
    }
    {
        ScopedEnv espeak("DAUBERY_SPEECH", "espeak");
        auto s = chooseSpeechSynthesizer(clock);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(dynamic_cast<RecordingSynthesizer*>(s.get()), nullptr);
    }
}

// The samples of a text written as an AIFF file read back as they were.
TEST(SpeechFile, TheSamplesGoIntoAnAiffFile) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("speech_test_" + std::to_string(::getpid()) + ".aiff");
    SpeechSamples samples(1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int(i) * 37 - 18000);
    ASSERT_EQ(writeSpeechAiff(path, samples, kSpeechRate), kStatusOK);
    std::unique_ptr<SoundFile> file;
    ASSERT_EQ(SoundFile::open(path, file), kStatusOK);
    EXPECT_EQ(file->info().container, SoundContainer::aiff);
    EXPECT_EQ(file->info().rate, kSpeechRate);
    EXPECT_EQ(file->info().channels, 1);
    SpeechSamples back;
    ASSERT_EQ(file->readInt16(back), kStatusOK);
    EXPECT_EQ(back, samples);
    file.reset();
    std::filesystem::remove(path);
    EXPECT_EQ(writeSpeechAiff(path.parent_path() / "no such folder" / "x.aiff", samples, kSpeechRate),
              kAudioIO);
}

size_t sounding(const SpeechSamples& samples) {
    return size_t(std::count_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; }));
}

TEST(EspeakSpeech, SynthesisesEachTextIntoSamplesAndDropsAStoppedOne) {
    auto speech = makeEspeakSynthesizer();
    ASSERT_NE(speech, nullptr) << "espeak-ng did not start (libespeak-ng1 and its data)";
    EXPECT_GT(speech->voiceCount(), 0);
    EXPECT_EQ(makeEspeakSynthesizer(), nullptr); // one at a time
    // The English voice and its variants, each chosen with any settings.
    const std::vector<SpeechVoice> voices = speech->voices();
    ASSERT_EQ(voices.size(), size_t(speech->voiceCount()));
    EXPECT_EQ(voices.front().name, "English");
    EXPECT_LT(speech->defaultVoice(), speech->voiceCount());
    EXPECT_TRUE(speech->setVoice(voices.size() - 1, SpeechSettings{54, 148, 100}));
    EXPECT_FALSE(speech->setVoice(voices.size(), SpeechSettings{}));
    EXPECT_TRUE(speech->setVoice(size_t(speech->defaultVoice()), SpeechSettings{}));

    // A short text: a second or so of sound, most of it not silence.
    SpeechSamples hello;
    ASSERT_EQ(synthesizeNow(*speech, "Hello, painter.", hello), kStatusOK);
    // The samples are handed over first; the worker then marks the text done.
    for (int i = 0; i < 2000 && speech->isSpeaking(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(speech->isSpeaking());
    EXPECT_GT(hello.size(), size_t(kSpeechRate / 2));
    EXPECT_LT(hello.size(), size_t(kSpeechRate * 3));
    EXPECT_GT(sounding(hello), hello.size() / 4);

    // A text replaced before it is done hands nothing over; the newer one does.
    std::atomic<int> first{0}, second{0};
    std::string longText;
    for (int i = 0; i < 20; ++i)
        longText += "This is a long sentence that takes a good while to say aloud. ";
    ASSERT_EQ(speech->synthesize(longText, [&](SpeechSamples&&) { ++first; }), kStatusOK);
    ASSERT_EQ(speech->synthesize("Hi.", [&](SpeechSamples&& s) { second = int(s.size()); }), kStatusOK);
    for (int i = 0; i < 2000 && speech->isSpeaking(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(speech->isSpeaking());
    EXPECT_GT(second.load(), 0);
    EXPECT_EQ(first.load(), 0);

    // A stop drops the text: nothing comes once it has returned (on a busy
    // machine the text may be done and handed over before the stop).
    std::atomic<bool> stopReturned{false};
    std::atomic<int> stopped{0};
    ASSERT_EQ(speech->synthesize("Stop me now.",
                                 [&](SpeechSamples&&) {
                                     if (stopReturned) ++stopped;
                                 }),
              kStatusOK);
    speech->stop();
    stopReturned = true;
    EXPECT_FALSE(speech->isSpeaking());
    // The worker takes one text after another: once the next is handed over
    // the stopped one is past.
    SpeechSamples after;
    ASSERT_EQ(synthesizeNow(*speech, "Next.", after), kStatusOK);
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(stopped.load(), 0);
    EXPECT_EQ(speech->synthesize("bad\xFF", {}), kStatusParam);
}

} // namespace
} // namespace plat
