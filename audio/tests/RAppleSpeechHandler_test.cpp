#include "audio/RAppleSpeechHandler.h"
#include "audio/RSound.h"
#include "audio/SoundContainer.h"
#include "audio/audioLayer.h"

#include "framework/events/wkDispatcher.h"
#include "framework/memory/memory.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SoundFile.h"
#include "vdriver/tests/StageFixture.h"
#include "vdriver/tests/sound/FakeSoundServices.h"

#include "platform/audio/null_device.h"
#include "platform/core/runloop/Clock.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/speech/Speech.h"

#include "framework/events/CListener.h"
#include "framework/graphics/InterfaceServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Pictorion {
namespace {

using plat::testing::ScopedEnv;

TEST(SpeechHandler, SpeaksTheBytesItIsGivenThroughItsSynthesizer) {
    plat::VirtualClock clock;
    auto owned = std::make_unique<plat::RecordingSynthesizer>(clock, 2);
    plat::RecordingSynthesizer* speech = owned.get();
    RAppleSpeechHandler handler(std::move(owned));
    EXPECT_EQ(handler.GetVoiceCount(), 2);
    const char text[] = "Title. Message and more";
    EXPECT_EQ(handler.Speak(text, 14, 1, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(handler.IsSpeaking(), 1);
    handler.StopSpeaking();
    EXPECT_EQ(handler.IsSpeaking(), 0);
    EXPECT_EQ(handler.Speak(nullptr, 3, 1, 0, 1, 0, nullptr), -50);
    EXPECT_EQ(handler.Speak("caf\xE9", 4, 1, 0, 1, 1, nullptr), plat::kStatusParam);
    // Nothing to say: nothing is said, and no end awaited.
    EXPECT_EQ(handler.Speak(text, 0, 1, 0, 0, 0, nullptr), 0);
    EXPECT_FALSE(handler.IsWatching());
    EXPECT_EQ(speech->spoken(), std::vector<std::string>{"Title. Message"});

    RAppleSpeechHandler mute(nullptr);
    EXPECT_EQ(mute.GetVoiceCount(), 0);
    EXPECT_EQ(mute.Speak("hi", 2, 1, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(mute.IsSpeaking(), 0);
}

// A voice is chosen by its index; character voices get the presets their
// gender or number names, and an index past the voices changes nothing.
TEST(SpeechHandler, SetVoiceChoosesAVoiceAndACharacterPreset) {
    constexpr uint32_t gala = RAppleSpeechHandler::kCharacterFamily;
    plat::VirtualClock clock;
    std::vector<plat::SpeechVoice> voices = {
        {"Plain", 0, 0}, {"Boy", 1, gala}, {"Girl", 2, gala}, {"Robot", 0, gala},
        {"Fifth", 1, 0}, {"Sixth", 0, 0},  {"Seventh", 0, 0}, {"Eighth", 0, 0}, {"Late", 0, gala},
    };
    auto owned = std::make_unique<plat::RecordingSynthesizer>(clock, voices);
    plat::RecordingSynthesizer* speech = owned.get();
    RAppleSpeechHandler handler(std::move(owned));
    EXPECT_EQ(handler.GetVoiceCount(), 9);
    EXPECT_EQ(handler.GetVoiceNames().front(), "Plain");
    EXPECT_EQ(handler.GetVoiceNames().back(), "Late");
    EXPECT_EQ(handler.GetCurrentVoice(), -1);
    const plat::SpeechSettings plain;
    const struct {
        int16_t index;
        int16_t current;
        int pitch, rate, range; // what espeak-ng is told (-1: the voice's own)
    } cases[] = {
        {0, 1, plain.pitch, plain.rate, plain.range},
        {1, 7, 54, 148, 100}, // a male character: preset 7
        {2, 6, 74, 148, 100}, // a female character: preset 6
        {3, 4, 26, 148, 0},   // neither, number 4: preset 4
        {4, 5, plain.pitch, plain.rate, plain.range}, // a male ordinary voice: as it is
        {8, 9, plain.pitch, plain.rate, plain.range}, // a character numbered 9: as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(handler.SetVoice(c.index), 1);
        EXPECT_EQ(handler.GetCurrentVoice(), c.current);
        EXPECT_EQ(speech->chosenVoice(), c.index);
        EXPECT_EQ(speech->chosenSettings().pitch, c.pitch);
        EXPECT_EQ(speech->chosenSettings().rate, c.rate);
        EXPECT_EQ(speech->chosenSettings().range, c.range);
    }
    // Preset 2's rate is past espeak-ng's fastest.
    EXPECT_EQ(RAppleSpeechHandler::SettingsOf(RAppleSpeechHandler::kPresets[2]).rate, 450);
    EXPECT_EQ(handler.SetVoice(9), 1);
    EXPECT_EQ(handler.GetCurrentVoice(), 9) << "unchanged";
    EXPECT_EQ(speech->chosenVoice(), 8);
    handler.ReleaseChannel();
    EXPECT_EQ(handler.GetCurrentVoice(), -1);
    EXPECT_TRUE(handler.GetVoiceNames().empty());

    RAppleSpeechHandler mute(nullptr);
    EXPECT_EQ(mute.SetVoice(0), 0);
    EXPECT_EQ(mute.GetDefaultVoiceIndex(), 0);
}

TEST(SpeechHandler, TheRunsHandlerSpeaksThroughTheSoundLayerAndGoesWithIt) {
    ScopedEnv record("DAUBERY_SPEECH", "record");
    plat::VirtualClock clock;
    ASSERT_EQ(audioLayerStartupWith(std::make_unique<plat::NullAudioDevice>(clock)), 0);
    ASSERT_NE(audioLayerDevice(), nullptr);
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    EXPECT_GT(handler->GetVoiceCount(), 0);
    EXPECT_NE(dynamic_cast<plat::RecordingSynthesizer*>(handler->Synthesizer()), nullptr);
    audioLayerShutdown();
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    EXPECT_EQ(audioLayerDevice(), nullptr);
}

// The end listener's log.
struct Ears : CListener {
    void ListenToMessage(RMessage& m, int) override { heard.push_back(m.messageId); }
    std::vector<uint32_t> heard;
};

// A speech started without waiting is reported once at its end, on an idle
// pass: 5593, then 244 unless play mode is to go on. Nothing is reported
// for a speech that was waited for, stopped, replaced, or with nobody to
// tell.
TEST(SpeechHandler, TheEndOfASpeechNotWaitedForIsToldOnce) {
    const std::vector<uint32_t> ended{5593, 244}, endedKeepPlaying{5593}, nothing;
    const struct Case {
        const char* what;
        int16_t noWait, keepPlaying;
        bool stop, replace, listener, clearKeepPlaying;
        std::vector<uint32_t> heard;
    } cases[] = {
        {"ends play mode", 1, 0, false, false, true, false, ended},
        {"keeps play mode", 1, 1, false, false, true, false, endedKeepPlaying},
        {"keep-playing cleared", 1, 1, false, false, true, true, ended},
        {"waited for", 0, 0, false, false, true, false, nothing},
        {"stopped", 1, 0, true, false, true, false, nothing},
        {"replaced", 1, 0, false, true, true, false, ended},
        {"nobody to tell", 1, 0, false, false, false, false, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::VirtualClock clock;
        RInputObjectList inputs;
        SetMainInputList(&inputs);
        Ears ears;
        RAppleSpeechHandler::EndListener previous = RAppleSpeechHandler::SetEndListener(
            [&]() -> CListener* { return c.listener ? &ears : nullptr; });
        {
            RAppleSpeechHandler handler(std::make_unique<plat::RecordingSynthesizer>(clock));
            ASSERT_EQ(handler.Speak("sun", 3, c.noWait, 0, c.keepPlaying, 1, nullptr), 0);
            EXPECT_EQ(handler.IsWatching(), c.noWait != 0);
            if (c.replace) {
                ASSERT_EQ(handler.Speak("moon", 4, c.noWait, 0, c.keepPlaying, 1, nullptr), 0);
            }
            if (c.clearKeepPlaying) handler.ClearKeepPlaying();
            // Still speaking: nothing yet.
            inputs.IdleAll(0);
            EXPECT_TRUE(ears.heard.empty());
            if (c.stop) handler.StopSpeaking();
            clock.advance(std::chrono::seconds(2));
            inputs.IdleAll(2000);
            inputs.IdleAll(2050);
            EXPECT_EQ(ears.heard, c.heard);
            EXPECT_FALSE(handler.IsWatching());
            EXPECT_FALSE(inputs.Contains(&handler));
        }
        RAppleSpeechHandler::SetEndListener(std::move(previous));
        SetMainInputList(nullptr);
    }
}

// A handler that logs its shut-down and its deletion.
struct LoggedHandler : RAppleSpeechHandler {
    LoggedHandler(plat::Clock& clock, std::vector<std::string>& log)
        : RAppleSpeechHandler(std::make_unique<plat::RecordingSynthesizer>(clock)), log_(log) {}
    ~LoggedHandler() override { log_.push_back("deleted"); }
    void ShutDown() override {
        log_.push_back(IsSpeaking() ? "shut down while speaking" : "shut down");
        RAppleSpeechHandler::ShutDown();
        log_.push_back(IsSpeaking() || IsWatching() ? "still speaking" : "silent");
    }
    std::vector<std::string>& log_;
};

// Stopping and destroying make no handler and may come twice; a stop keeps
// the handler, which then reports nothing; destroying shuts it down first.
TEST(SpeechHandler, StopAndDestroyTakeOnlyAHandlerThatExists) {
    DestroySpeechHandler();
    StopSpeech();
    DestroySpeechHandler();
    EXPECT_FALSE(RAppleSpeechHandler::Exists());

    plat::VirtualClock clock;
    RInputObjectList inputs;
    SetMainInputList(&inputs);
    Ears ears;
    RAppleSpeechHandler::EndListener previous =
        RAppleSpeechHandler::SetEndListener([&]() -> CListener* { return &ears; });
    std::vector<std::string> log;
    SetSpeechHandler(std::make_unique<LoggedHandler>(clock, log));
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    ASSERT_EQ(handler->Speak("sun", 3, 1, 0, 0, 1, nullptr), 0);
    StopSpeech();
    EXPECT_EQ(handler->IsSpeaking(), 0);
    EXPECT_FALSE(handler->IsWatching());
    EXPECT_EQ(RAppleSpeechHandler::Get(), handler);

    ASSERT_EQ(handler->Speak("moon", 4, 1, 0, 0, 1, nullptr), 0);
    DestroySpeechHandler();
    EXPECT_EQ(log, (std::vector<std::string>{"shut down while speaking", "silent", "deleted"}));
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    DestroySpeechHandler();
    StopSpeech();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(RAppleSpeechHandler::Exists());
    clock.advance(std::chrono::seconds(2));
    inputs.IdleAll(2000);
    EXPECT_TRUE(ears.heard.empty());
    EXPECT_TRUE(inputs.Objects().empty());

    RAppleSpeechHandler::SetEndListener(std::move(previous));
    SetMainInputList(nullptr);
}


// ---- speech as a sound of the mix ----

namespace through {

using namespace vdsoundtest;

// The recording voice's length of a text, in frames at the speech rate.
constexpr size_t framesOf(size_t bytes) {
    return bytes * plat::RecordingSynthesizer::kMillisPerCharacter * plat::kSpeechRate / 1000;
}

class SpeechSoundTest : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        SetMainInputList(&inputs);
        previous = RAppleSpeechHandler::SetEndListener([this]() -> CListener* { return &ears; });
        auto owned = std::make_unique<plat::RecordingSynthesizer>(clock);
        speech = owned.get();
        handler = std::make_unique<RAppleSpeechHandler>(std::move(owned));
    }
    void TearDown() override {
        handler.reset();
        wkDispatcher::DispatchPending();
        RAppleSpeechHandler::SetEndListener(std::move(previous));
        SetMainInputList(nullptr);
        StageTest::TearDown();
    }
    // The sound the speech made last, decoded.
    audiolayer::DecodedSound heard() {
        audiolayer::DecodedSound out;
        memObject* block = layer.sounds.back()->container;
        const auto* bytes = static_cast<const uint8_t*>(memLockHandle(block));
        EXPECT_EQ(audiolayer::decodeSoundContainer({bytes, memGetHandleSize(block)}, out), 0);
        memUnlockHandle(block);
        return out;
    }
    audioObject* made() { return reinterpret_cast<audioObject*>(layer.sounds.back().get()); }

    FakeSoundLayer layer;
    plat::VirtualClock clock;
    RInputObjectList inputs;
    Ears ears;
    RAppleSpeechHandler::EndListener previous;
    plat::RecordingSynthesizer* speech = nullptr;
    std::unique_ptr<RAppleSpeechHandler> handler;
};

// The synthesised samples play as one sound from memory (22050 Hz mono, the
// speech's length), under the master volume; the speech ends when that
// sound does, not when the service's time is up: 5593, and 244 at notify
// mode 0. A stop, or a new speech, stops the sound and nothing is told of
// it (a new one is told of at its own end).
TEST_F(SpeechSoundTest, TheSpeechIsASoundOfTheMixAndEndsWithIt) {
    FakeSoundDriver driver(layer);
    driver.volumeLevel = 8; // half the volume
    const std::vector<uint32_t> ended{5593, 244}, endedKeepPlaying{5593}, nothing;
    const struct Case {
        const char* what;
        int16_t notifyMode;
        bool stop, replace;
        std::vector<uint32_t> told;
    } cases[] = {
        {"ends play mode", 0, false, false, ended},
        {"keeps play mode", 1, false, false, endedKeepPlaying},
        {"stopped", 0, true, false, nothing},
        {"replaced", 0, false, true, endedKeepPlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ears.heard.clear();
        ASSERT_EQ(handler->Speak("Hi, sun", 7, 1, 0, c.notifyMode, 1, nullptr), 0);
        EXPECT_EQ(handler->SpeechDone(), 0);
        EXPECT_EQ(handler->IsSpeaking(), 1);
        const audiolayer::DecodedSound sound = heard();
        EXPECT_EQ(sound.rate, plat::kSpeechRate);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.frames, framesOf(7));
        EXPECT_EQ(layer.sounds.back()->volume, 0x8000);
        EXPECT_TRUE(layer.sounds.back()->state & audioStatePlaying);
        audioObject* first = made();
        // The service's time is up, the sound still plays: still speaking.
        clock.advance(std::chrono::seconds(5));
        inputs.IdleAll(5000);
        EXPECT_EQ(handler->IsSpeaking(), 1);
        EXPECT_TRUE(ears.heard.empty());
        if (c.stop) handler->StopSpeaking();
        if (c.replace) {
            // Keeps play mode going this time.
            ASSERT_EQ(handler->Speak("moon", 4, 1, 0, 1, 1, nullptr), 0);
            EXPECT_EQ(heard().frames, framesOf(4));
        }
        if (c.stop || c.replace) {
            EXPECT_FALSE(fake(first)->state & audioStatePlaying);
            EXPECT_TRUE(fake(first)->disposed || c.stop);
        }
        // The end of the sound that plays now, from the engine's thread.
        if (fake(made())->state & audioStatePlaying) {
            audioObject* playing = made();
            std::thread([&] { layer.send(playing, 1); }).join();
        }
        wkDispatcher::DispatchPending();
        EXPECT_EQ(ears.heard, c.told);
        EXPECT_EQ(handler->IsSpeaking(), 0);
        EXPECT_EQ(handler->SpeechDone(), c.stop ? 0 : 1);
        EXPECT_FALSE(handler->IsWatching());
    }
    EXPECT_EQ(speech->spoken(), (std::vector<std::string>{"Hi, sun", "Hi, sun", "Hi, sun", "Hi, sun",
                                                          "moon"}));
}

// The end of a speech may start the next one (a list read word by word):
// the next plays, and its own end is told in turn.
TEST_F(SpeechSoundTest, TheEndOfASpeechMayStartTheNext) {
    struct Reader : CListener {
        void ListenToMessage(RMessage& m, int) override {
            heard.push_back(m.messageId);
            if (m.messageId == 5593 && words < 2) {
                ++words;
                handler->Speak("next", 4, 1, 0, 1, 1, nullptr);
            }
        }
        RAppleSpeechHandler* handler = nullptr;
        int words = 0;
        std::vector<uint32_t> heard;
    } reader;
    reader.handler = handler.get();
    RAppleSpeechHandler::SetEndListener([&]() -> CListener* { return &reader; });
    ASSERT_EQ(handler->Speak("first", 5, 1, 0, 1, 1, nullptr), 0);
    for (int i = 0; i < 3; ++i) {
        audioObject* playing = made();
        ASSERT_TRUE(fake(playing)->state & audioStatePlaying) << i;
        std::thread([&] { layer.send(playing, 1); }).join();
        wkDispatcher::DispatchPending();
    }
    EXPECT_EQ(reader.heard, (std::vector<uint32_t>{5593, 5593, 5593}));
    EXPECT_EQ(speech->spoken(), (std::vector<std::string>{"first", "next", "next"}));
    EXPECT_EQ(handler->IsSpeaking(), 0);
}

// With an output file the speech is an AIFF file of the synthesised length
// and plays nothing; without waiting its end is told on the next idle pass.
TEST_F(SpeechSoundTest, AnOutputFileGetsTheSpeechAsAiff) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("speech_" + std::to_string(::getpid()) + ".aiff");
    for (const int16_t noWait : {0, 1}) {
        SCOPED_TRACE(noWait);
        ears.heard.clear();
        ASSERT_EQ(handler->Speak("Hello", 5, noWait, 0, 0, 1, path.c_str()), 0);
        EXPECT_TRUE(layer.sounds.empty());
        std::unique_ptr<plat::SoundFile> file;
        ASSERT_EQ(plat::SoundFile::open(path, file), 0);
        EXPECT_EQ(file->info().container, plat::SoundContainer::aiff);
        EXPECT_EQ(file->info().rate, plat::kSpeechRate);
        EXPECT_EQ(file->info().frames, int64_t(framesOf(5)));
        file.reset();
        std::filesystem::remove(path);
        inputs.IdleAll(0);
        EXPECT_EQ(ears.heard, noWait ? (std::vector<uint32_t>{5593, 244}) : std::vector<uint32_t>{});
        EXPECT_EQ(handler->SpeechDone(), 1);
        EXPECT_EQ(handler->IsSpeaking(), 0);
    }
    // A file that cannot be written: the writer's code, nothing played.
    EXPECT_EQ(handler->Speak("Hello", 5, 1, 0, 0, 1, "/no/such/folder/x.aiff"), plat::kAudioIO);
    EXPECT_TRUE(layer.sounds.empty());
}

} // namespace through

// On the run's own sound layer (the null device on a clock): the speech's
// end comes once the mix has played it, and a speech waited for returns
// only then, having told nobody.
TEST(SpeechHandler, TheLayersMixPlaysTheSpeechToItsEnd) {
    ScopedEnv record("DAUBERY_SPEECH", "record");
    plat::SteadyClock clock;
    auto owned = std::make_unique<plat::NullAudioDevice>(clock);
    plat::NullAudioDevice* device = owned.get();
    ASSERT_EQ(audioLayerStartupWith(std::move(owned)), 0);
    device->startThread(std::chrono::milliseconds(5));
    RInputObjectList inputs;
    SetMainInputList(&inputs);
    Ears ears;
    RAppleSpeechHandler::EndListener previous =
        RAppleSpeechHandler::SetEndListener([&]() -> CListener* { return &ears; });
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();

    // "sun": 180 ms of the recording voice.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(handler->Speak("sun", 3, 0, 0, 0, 1, nullptr), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));
    EXPECT_EQ(handler->IsSpeaking(), 0);
    EXPECT_EQ(handler->SpeechDone(), 1);
    wkDispatcher::DispatchPending();
    EXPECT_TRUE(ears.heard.empty());

    ASSERT_EQ(handler->Speak("sun", 3, 1, 0, 0, 1, nullptr), 0);
    ASSERT_NE(handler->Sound(), nullptr);
    EXPECT_NE(handler->Sound()->soundObject(), nullptr);
    for (int i = 0; i < 3000 && ears.heard.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        wkDispatcher::DispatchPending();
    }
    EXPECT_EQ(ears.heard, (std::vector<uint32_t>{5593, 244}));
    EXPECT_EQ(handler->IsSpeaking(), 0);

    RAppleSpeechHandler::SetEndListener(std::move(previous));
    SetMainInputList(nullptr);
    audioLayerShutdown();
}
} // namespace
} // namespace Pictorion
